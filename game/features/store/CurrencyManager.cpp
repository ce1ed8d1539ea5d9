/*
 * Forwards currency calls by type number, 0 to 3, to one account object per currency, which does
 * the sums, tells the listener, saves and reports flows. An out-of-range type ends at the null
 * from GetAccount, and the call then returns a default or does nothing. The accounts share the
 * manager's single services struct, so what SetServices stores reaches them at once. Server
 * wallets enter through UpdateBalancesFromServerJson, which lays changes the server has not
 * counted yet over its totals.
 */
#include "game/features/store/CurrencyManager.h"

#include "TavoAppFramework/reflection/types/LeadingNumber.h"

namespace Tavo {

namespace {

struct CurrencyManagerNames {
    const char* display;
    const char* targeting;
};

// Rows are picked by currency type, so they must keep the order of the account's key table: type 1
// has the key currency1, the display name gold bars and the targeting name currency1Balance.
constexpr CurrencyManagerNames kCurrencyNameTable[] = {
    {"coins", "CoinBalance"},
    {"gold bars", "currency1Balance"},
    {"diamonds", "currency2Balance"},
    {"shards", "currency3Balance"},
};

}  // namespace

CurrencyManager::CurrencyManager()
{
    // An account keeps the address of m_services, not a copy, so services set after construction
    // still reach it. The address stays valid because the manager can be neither copied nor moved.
    for (int32_t type = 0; type < kCurrencyCount; ++type)
        m_accounts[type] = std::make_unique<CurrencyAccount>(CurrencyAccount::GetCurrencyKeyFromType(type), &m_services);
}

CurrencyManager& CurrencyManager::GetInstance()
{
    static CurrencyManager instance;
    return instance;
}

std::string CurrencyManager::GetCurrencyString(int32_t type)
{
    if (type < 0 || type >= kCurrencyCount) {
        CurrencyAccount::LogUnsupportedType("GetCurrencyString");
        return std::string();
    }
    return CurrencyAccount::GetCurrencyKeyFromType(type);
}

std::string CurrencyManager::GetCurrencyKeyForMossel(int32_t type)
{
    if (type < 0 || type >= kCurrencyCount) {
        CurrencyAccount::LogUnsupportedType("GetCurrencyKeyForMossel");
        return std::string();
    }
    return std::string(kCurrencyNameTable[type].targeting);
}

std::string CurrencyManager::GetCurrencyDisplayName(const std::string& key)
{
    const int32_t type = CurrencyAccount::GetCurrencyTypeFromString(key);
    // An unknown key yields -1, which must not index the table; it ends as an empty name, without
    // the warning the two look-ups by type write.
    return type >= 0 ? std::string(kCurrencyNameTable[type].display) : std::string();
}

// The forwarding methods rely on this range check, since indexing the array does none. The manager
// keeps ownership of the account.
CurrencyAccount* CurrencyManager::GetAccount(int32_t type)
{
    return type >= 0 && type < kCurrencyCount ? m_accounts[type].get() : nullptr;
}

const CurrencyAccount* CurrencyManager::GetAccount(int32_t type) const
{
    return type >= 0 && type < kCurrencyCount ? m_accounts[type].get() : nullptr;
}

int64_t CurrencyManager::GetBalance(int32_t type) const
{
    const CurrencyAccount* account = GetAccount(type);
    return account != nullptr ? account->GetBalance() : 0;
}

// Replaces the balance without touching the unreported change, saving or reporting a flow. The
// listener still hears the shown amount, pending part included, with animation off.
void CurrencyManager::SetBalance(int32_t type, int64_t amount)
{
    if (CurrencyAccount* account = GetAccount(type))
        account->SetBalance(amount, false);
}

int64_t CurrencyManager::GetCurrencyDelta(int32_t type) const
{
    const CurrencyAccount* account = GetAccount(type);
    return account != nullptr ? account->GetCurrencyDelta() : 0;
}

// The change is passed with its original sign: a refused gain of 50 on a balance of 150 is passed
// as 50, leaves 100 and is reported as a flow of -50.
void CurrencyManager::TakeBackRefusedChange(int32_t type, int64_t change, const std::string& reason)
{
    if (CurrencyAccount* account = GetAccount(type))
        account->TakeBackRefusedChange(change, reason);
}

// Leaves the balance as it is. The next server sync adds this value to the server's total, so a
// change the server has already counted must be taken out here or it counts twice.
void CurrencyManager::SetCurrencyDelta(int32_t type, int64_t delta)
{
    if (CurrencyAccount* account = GetAccount(type))
        account->SetCurrencyDelta(delta);
}

int64_t CurrencyManager::GetPendingAmount(int32_t type) const
{
    const CurrencyAccount* account = GetAccount(type);
    return account != nullptr ? account->GetPendingAmount() : 0;
}

// Raises only the shown amount: with a balance of 100 and 25 pending the listener hears 125, while
// a spend is still checked against 100.
void CurrencyManager::AddPendingAmount(int32_t type, int64_t amount, bool animate)
{
    if (CurrencyAccount* account = GetAccount(type))
        account->AddPendingAmount(amount, animate);
}

void CurrencyManager::ClearPendingAmount(int32_t type)
{
    if (CurrencyAccount* account = GetAccount(type))
        account->ClearPendingAmount();
}

void CurrencyManager::ClearAllPendingAmounts()
{
    for (int32_t type = 0; type < kCurrencyCount; ++type)
        ClearPendingAmount(type);
}

int64_t CurrencyManager::GetAnticipatedDelta(int32_t type) const
{
    const CurrencyAccount* account = GetAccount(type);
    return account != nullptr ? account->GetAnticipatedDelta() : 0;
}

// The balance moves by the difference between the new and the old delta: going from 30 to 10 turns
// a balance of 130 into 110.
void CurrencyManager::SetAnticipatedDelta(int32_t type, int64_t amount, bool temporary)
{
    if (CurrencyAccount* account = GetAccount(type))
        account->SetAnticipatedDelta(amount, temporary);
}

// An amount of 0 returns early in the account, so it does not change the temporary flag either.
void CurrencyManager::AddAnticipatedDelta(int32_t type, int64_t amount, bool temporary)
{
    if (CurrencyAccount* account = GetAccount(type))
        account->AddAnticipatedDelta(amount, temporary);
}

// Setting 0 also takes each anticipated amount back out of its balance, and no currency is left
// marked temporary.
void CurrencyManager::ResetAllAnticipatedDeltas()
{
    for (int32_t type = 0; type < kCurrencyCount; ++type)
        SetAnticipatedDelta(type, 0, false);
}

bool CurrencyManager::IsTemporary(int32_t type) const
{
    const CurrencyAccount* account = GetAccount(type);
    // A type without an account has nothing confirmed: it reads as temporary.
    return account == nullptr || account->IsTemporary();
}

void CurrencyManager::SetTemporary(int32_t type, bool temporary)
{
    if (CurrencyAccount* account = GetAccount(type))
        account->SetTemporary(temporary);
}

// The credit also goes into the unreported change, so a server total that does not include it yet
// will not wipe it out.
bool CurrencyManager::Earn(int32_t type, int64_t amount, const std::string& reason, const std::string& detail1,
                           const std::string& detail2, const std::string& detail3, bool animate)
{
    CurrencyAccount* account = GetAccount(type);
    return account != nullptr && account->Earn(amount, reason, detail1, detail2, detail3, animate);
}

// Spending 30 of 100 leaves 70, lowers the unreported change by 30 and reports a flow of -30.
// Grant what was sold only when this returns true.
bool CurrencyManager::Spend(int32_t type, int64_t amount, const std::string& reason, const std::string& detail1,
                            const std::string& detail2, const std::string& detail3, bool animate)
{
    CurrencyAccount* account = GetAccount(type);
    return account != nullptr && account->Consume(amount, reason, detail1, detail2, detail3, animate);
}

void CurrencyManager::TrackCurrencyFlow(int32_t type, int64_t amount, const std::string& reason,
                                        const std::string& detail1, const std::string& detail2,
                                        const std::string& detail3)
{
    if (CurrencyAccount* account = GetAccount(type))
        account->TrackCurrencyFlow(amount, reason, detail1, detail2, detail3);
}

void CurrencyManager::UpdateBalancesFromServerJson(const StructuredData::Node* wallet,
                                                   const std::string& reason, const std::string& detail1,
                                                   const std::string& detail2, const std::string& detail3,
                                                   bool animate)
{
    if (wallet == nullptr)
        return;
    for (int32_t type = 0; type < kCurrencyCount; ++type) {
        const auto* member = wallet->FindMember(GetCurrencyString(type).c_str());
        int64_t value = 0;
        if (member == nullptr)
            continue;
        // A total may come as a string or as an integer. Any other kind, like a missing member,
        // leaves this currency untouched while the others are still updated.
        if (member->IsString())
            value = Reflection::LeadingDecimal(member->GetStringValue());
        else if (member->IsInt64())
            value = member->GetInt64Value();
        else
            continue;
        // The server's way of saying it does not know this total.
        if (value == -1)
            continue;
        // The unreported change is added here and the account adds its anticipated delta: a server
        // total of 100 with 20 unreported and -5 anticipated gives a balance of 115.
        m_accounts[type]->SetCurrencyFromServerTotal(CurrencySaturatingAdd(value, m_accounts[type]->GetCurrencyDelta()),
                                                     reason, detail1, detail2, detail3, animate);
    }
}

void CurrencyManager::GetAdvertTargetingParams(std::map<std::string, std::string>& params) const
{
    // Overwrites just these entries and keeps whatever else the map holds. The values are plain
    // balances, without pending amounts.
    for (int32_t type = 0; type < kCurrencyCount; ++type)
        params[GetCurrencyKeyForMossel(type)] = std::to_string(GetBalance(type));
}

}  // namespace Tavo
