#pragma once

#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "game/ads/metrics/MetricsWrapper.h"
#include "game/features/store/StoreSeams.h"

namespace Tavo {

// Every inflow and outflow of a currency account: first the metrics' currency report
// ("GameCurrencyCoins": the server environment, the player, the four labels, the signed amount
// and the balance after the change), then the game's custom tracking: event 3648 ("Incoins",
// "Outgoldbars", ...), then 4100 for an inflow or 4101 for an outflow (or none), with the
// player's lifetime spend and the balance after the change. Both leave only while the player
// allows usage sharing; before the answer and after a refusal nothing leaves.
class ProgramCurrencyFlows final : public ICurrencyFlowSink {
public:
    struct Sources {
        Seam<double()> lifetimeSpend{"ProgramCurrencyFlows::Sources::lifetimeSpend"};  // US cents
        Seam<std::string()> deviceId{"ProgramCurrencyFlows::Sources::deviceId"};
        Seam<std::string()> userId{"ProgramCurrencyFlows::Sources::userId"};
        Seam<std::string()> sessionId{"ProgramCurrencyFlows::Sources::sessionId"};
        // The metrics' currency report of a flow, with the server environment's label filled in.
        Seam<void(CurrencyMetricsEvent report)> currencyReport{"ProgramCurrencyFlows::Sources::currencyReport"};
    };
    explicit ProgramCurrencyFlows(Sources sources) : mSources(std::move(sources)) {}

    void OnCurrencyFlow(const CurrencyFlow& flow) override;

private:
    Sources mSources;
};

}  // namespace Tavo
