#pragma once

// The player's four currency accounts as the rest of the program sees them. The accounts hold
// the balances and the changes the server has not been told yet; the player data saves and
// restores both (the balances with the player, the unreported changes with its user report),
// and a round's board earns into them. There is no other wallet: every screen shows the
// accounts.

#include <cstdint>
#include <string>

#include "game/data/PlayerDataCache.h"
#include "game/data/UserReport.h"
#include "game/features/store/StoreSeams.h"
#include "game/ingame/board/BoardServices.h"

namespace Tavo {

class CurrencyManager;

class ProgramCurrencies final : public ICurrencyBalances, public ICurrencyDeltas, public IStorePlayerData {
public:
    // Attaches itself to the player data, its user report and the accounts' services.
    ProgramCurrencies(PlayerDataCache& player, CurrencyManager& accounts);
    ~ProgramCurrencies() override;
    ProgramCurrencies(const ProgramCurrencies&) = delete;
    ProgramCurrencies& operator=(const ProgramCurrencies&) = delete;

    int64_t GetBalance(int32_t type) const override;
    void SetBalance(int32_t type, int64_t amount) override;
    int64_t GetCurrencyDelta(int32_t type) const override;
    void SetCurrencyDelta(int32_t type, int64_t delta) override;
    void TakeBackRefusedChange(int32_t type, int64_t change) override;
    int64_t GetAnticipatedDelta(int32_t type) const override;
    bool IsTemporary(int32_t type) const override;
    void SetAnticipatedDelta(int32_t type, int64_t amount, bool temporary) override;
    void ResetAllAnticipatedDeltas() override;

    // An account's change is saved with the player data at once.
    void Save() override;
    std::string GetUserId() const override;

private:
    PlayerDataCache& mPlayer;
    CurrencyManager& mAccounts;
};

// The round board's wallet: what a round earns goes into the accounts.
ICurrencyService& ProgramBoardCurrency();

} // namespace Tavo
