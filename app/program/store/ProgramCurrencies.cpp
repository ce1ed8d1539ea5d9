/*
 * Joins the player data to the currency accounts: balances and deltas are forwarded to the
 * CurrencyManager, saving and the user id to the player data. It holds no amounts itself, so there
 * is no second copy to keep in step. The constructor registers this object with both sides and the
 * destructor withdraws it, so both must outlive it.
 */
#include "app/program/store/ProgramCurrencies.h"

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/features/store/CurrencyManager.h"

namespace Tavo {

ProgramCurrencies::ProgramCurrencies(PlayerDataCache& player, CurrencyManager& accounts)
    : mPlayer(player), mAccounts(accounts)
{
    // The services are read, changed and written back as a whole, which keeps the other entries as
    // they were.
    CurrencyAccountServices services = mAccounts.GetServices();
    services.playerData = this;
    mAccounts.SetServices(services);
    mPlayer.GetUserReport().SetCurrencyDeltas(this);
    mPlayer.SetCurrencyBalances(this);
}

ProgramCurrencies::~ProgramCurrencies()
{
    mPlayer.SetCurrencyBalances(nullptr);
    mPlayer.GetUserReport().SetCurrencyDeltas(nullptr);
    CurrencyAccountServices services = mAccounts.GetServices();
    // If another object has since taken the entry, it stays attached.
    if (services.playerData == this) {
        services.playerData = nullptr;
        mAccounts.SetServices(services);
    }
}

int64_t ProgramCurrencies::GetBalance(int32_t type) const { return mAccounts.GetBalance(type); }

void ProgramCurrencies::SetBalance(int32_t type, int64_t amount) { mAccounts.SetBalance(type, amount); }

int64_t ProgramCurrencies::GetCurrencyDelta(int32_t type) const { return mAccounts.GetCurrencyDelta(type); }

void ProgramCurrencies::SetCurrencyDelta(int32_t type, int64_t delta) { mAccounts.SetCurrencyDelta(type, delta); }

void ProgramCurrencies::TakeBackRefusedChange(int32_t type, int64_t change)
{
    mAccounts.TakeBackRefusedChange(type, change, "Report refused");
}

int64_t ProgramCurrencies::GetAnticipatedDelta(int32_t type) const { return mAccounts.GetAnticipatedDelta(type); }

bool ProgramCurrencies::IsTemporary(int32_t type) const { return mAccounts.IsTemporary(type); }

void ProgramCurrencies::SetAnticipatedDelta(int32_t type, int64_t amount, bool temporary)
{
    mAccounts.SetAnticipatedDelta(type, amount, temporary);
}

void ProgramCurrencies::ResetAllAnticipatedDeltas() { mAccounts.ResetAllAnticipatedDeltas(); }

void ProgramCurrencies::Save()
{
    // A failed save is only logged; the change stays in the accounts.
    if (!mPlayer.Save())
        ConnectionLog::LogInfo(__LINE__, "Wallet", "the player data could not be saved");
}

std::string ProgramCurrencies::GetUserId() const { return mPlayer.GetCurrentUserId(); }

namespace {

// Goes to the CurrencyManager singleton directly, so it needs no ProgramCurrencies object.
class BoardCurrency final : public ICurrencyService {
public:
    void Earn(int32_t currency, const std::string& reason, int64_t amount) override
    {
        // The order differs between the two calls: reason before amount in the interface, amount
        // before reason here.
        CurrencyManager::GetInstance().Earn(currency, amount, reason, "", "", "", true);
    }
    int64_t GetBalance(int32_t currency) const override { return CurrencyManager::GetInstance().GetBalance(currency); }
};

} // namespace

ICurrencyService& ProgramBoardCurrency()
{
    // Created on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static BoardCurrency currency;
    return currency;
}

} // namespace Tavo
