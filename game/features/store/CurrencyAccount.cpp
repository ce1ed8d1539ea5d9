#include "game/features/store/CurrencyAccount.h"

#include <cstdint>

#include "TavoAppFramework/app/ConnectionLog.h"

namespace Tavo {

namespace {

constexpr const char* kCurrencyKeys[] = {"coins", "currency1", "currency2", "currency3"};

}  // namespace

int64_t CurrencySaturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

CurrencyAccount::CurrencyAccount(std::string key, const CurrencyAccountServices* services)
    : m_key(std::move(key)), m_services(services)
{
}

int32_t CurrencyAccount::GetCurrencyTypeFromString(const std::string& key)
{
    for (int32_t type = 0; type < 4; ++type) {
        if (key == kCurrencyKeys[type])
            return type;
    }
    // No warning here: the game asks this of every reward type to tell a currency from the rest;
    // an account's own key outside the table is told when the account announces its balance.
    return -1;
}

std::string CurrencyAccount::GetCurrencyKeyFromType(int32_t type)
{
    return type >= 0 && type < 4 ? std::string(kCurrencyKeys[type]) : std::string();
}

void CurrencyAccount::LogUnsupportedType(const char* function)
{
    ConnectionLog::LogWarning(__LINE__, function, "Currency type not supported ");
}

void CurrencyAccount::Announce(int64_t shown, bool animate) const
{
    // The account's own key is the one place where a key outside the table is a fault (the
    // manager makes none such), so it is told here rather than in every look-up.
    const int32_t type = GetCurrencyTypeFromString(m_key);
    if (type < 0)
        LogUnsupportedType("GetCurrencyTypeFromString");
    if (m_services != nullptr && m_services->changed)
        m_services->changed(type, shown, animate);
}

void CurrencyAccount::SavePlayerData() const
{
    if (m_services != nullptr && m_services->playerData != nullptr)
        m_services->playerData->Save();
}

void CurrencyAccount::SetBalance(int64_t value, bool animate)
{
    m_balance = value;
    Announce(GetShownAmount(), animate);
}

void CurrencyAccount::SetAnticipatedDelta(int64_t value, bool temporary)
{
    SetBalance(CurrencySaturatingAdd(m_balance, CurrencySaturatingAdd(value, -m_anticipatedDelta)), true);
    m_anticipatedDelta = value;
    m_temporary = temporary;
}

void CurrencyAccount::AddAnticipatedDelta(int64_t delta, bool temporary)
{
    if (delta == 0)
        return;
    SetBalance(CurrencySaturatingAdd(m_balance, delta), true);
    m_anticipatedDelta = CurrencySaturatingAdd(m_anticipatedDelta, delta);
    m_temporary = temporary;
}

void CurrencyAccount::AddPendingAmount(int64_t amount, bool animate)
{
    m_pending = CurrencySaturatingAdd(m_pending, amount);
    Announce(GetShownAmount(), animate);
}

void CurrencyAccount::ClearPendingAmount()
{
    m_pending = 0;
    Announce(m_balance, true);
}

bool CurrencyAccount::Earn(int64_t amount, std::string source, const std::string& subtype,
                           const std::string& subtype2, const std::string& event, bool animate)
{
    if (amount < 1)
        return false;
    SetBalance(CurrencySaturatingAdd(m_balance, amount), animate);
    m_currencyDelta = CurrencySaturatingAdd(m_currencyDelta, amount);
    SavePlayerData();
    TrackCurrencyFlow(amount, std::move(source), subtype, subtype2, event);
    return true;
}

bool CurrencyAccount::Consume(int64_t amount, std::string source, const std::string& subtype,
                              const std::string& subtype2, const std::string& event, bool animate)
{
    if (amount < 1)
        return false;
    // A spend above the balance is refused whole rather than cut to the balance: the caller
    // grants what it sells only on a spend that went through, so a cut spend would hand out the
    // item for less than its price. It is written to the support log all the same.
    if (amount > m_balance) {
        ConnectionLog::LogWarning(__LINE__, "Consume", "OVER SPENDING " + m_key);
        return false;
    }
    SetBalance(m_balance - amount, animate);
    m_currencyDelta = CurrencySaturatingAdd(m_currencyDelta, -amount);
    TrackCurrencyFlow(-amount, std::move(source), subtype, subtype2, event);
    return true;
}

void CurrencyAccount::SetCurrencyFromServerTotal(int64_t total, std::string source, const std::string& subtype,
                                                 const std::string& subtype2, const std::string& event,
                                                 bool animate)
{
    const int64_t newBalance = CurrencySaturatingAdd(total, m_anticipatedDelta);
    const int64_t oldBalance = m_balance;
    const int64_t difference = CurrencySaturatingAdd(newBalance, oldBalance == INT64_MIN ? INT64_MAX : -oldBalance);
    ConnectionLog::LogInfo(__LINE__, "SetCurrencyFromServerTotal",
                           "Server " + m_key + " Sync : s " + std::to_string(newBalance) + " :l " +
                               std::to_string(oldBalance) + " : " + std::to_string(difference));
    SetBalance(newBalance, animate);
    if (newBalance != oldBalance)
        TrackCurrencyFlow(difference, std::move(source), subtype, subtype2, event);
    SavePlayerData();
}

void CurrencyAccount::TakeBackRefusedChange(int64_t change, std::string source)
{
    if (change == 0)
        return;
    const int64_t back = change == INT64_MIN ? INT64_MAX : -change;
    ConnectionLog::LogInfo(__LINE__, "TakeBackRefusedChange",
                           "Refused " + m_key + " change " + std::to_string(change) + " taken back from " +
                               std::to_string(m_balance));
    // Counted on the panel, so that the player sees the coins go.
    SetBalance(CurrencySaturatingAdd(m_balance, back), true);
    TrackCurrencyFlow(back, std::move(source), "", "", "");
    SavePlayerData();
}

void CurrencyAccount::TrackCurrencyFlow(int64_t amount, std::string source, const std::string& subtype,
                                        const std::string& subtype2, const std::string& event)
{
    if (source.empty())
        source = "UNKNOWN";
    if (m_services == nullptr || m_services->flows == nullptr)
        return;
    m_services->flows->OnCurrencyFlow(CurrencyFlow{m_key, source, subtype, subtype2, event, amount, m_balance});
}

}  // namespace Tavo
