#pragma once

#include <functional>
#include <string>

#include "game/features/store/StoreSeams.h"

namespace Tavo {

// Every inflow and outflow of a currency account as the game's custom tracking: event 3648
// ("Incoins", "Outgoldbars", ...), then 4100 for an inflow or 4101 for an outflow (or none), with
// the player's lifetime spend and the balance after the change. The tracking sends them only
// while the player allows usage sharing; before the answer and after a refusal nothing leaves.
class ProgramCurrencyFlows final : public ICurrencyFlowSink {
public:
    struct Sources {
        std::function<double()> lifetimeSpend;  // US cents
        std::function<std::string()> deviceId;
        std::function<std::string()> userId;
        std::function<std::string()> sessionId;
    };
    explicit ProgramCurrencyFlows(Sources sources) : mSources(std::move(sources)) {}

    void OnCurrencyFlow(const CurrencyFlow& flow) override;

private:
    Sources mSources;
};

}  // namespace Tavo
