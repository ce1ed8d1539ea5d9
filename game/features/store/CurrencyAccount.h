#pragma once

// The wallet state of one currency: the balance, the change not yet reported
// to the server, the part applied before the server confirmed it and an amount
// shown on top while a reward is flown in.

#include <cstdint>
#include <functional>
#include <string>

#include "game/features/store/StoreSeams.h"

namespace Tavo {

// Sums that saturate instead of overflowing: wallet values come from the server.
int64_t CurrencySaturatingAdd(int64_t a, int64_t b);

// Who hears of a changed shown amount: currency type, shown amount, animate.
using CurrencyChangedListener = std::function<void(int32_t type, int64_t shown, bool animate)>;

struct CurrencyAccountServices {
    IStorePlayerData* playerData = nullptr;
    ICurrencyFlowSink* flows = nullptr;
    CurrencyChangedListener changed;
};

class CurrencyAccount {
public:
    CurrencyAccount(std::string key, const CurrencyAccountServices* services);

    const std::string& GetKey() const { return m_key; }
    int64_t GetBalance() const { return m_balance; }
    void SetBalance(int64_t value, bool animate);
    int64_t GetShownAmount() const { return CurrencySaturatingAdd(m_balance, m_pending); }
    int64_t GetCurrencyDelta() const { return m_currencyDelta; }
    void SetCurrencyDelta(int64_t value) { m_currencyDelta = value; }
    int64_t GetAnticipatedDelta() const { return m_anticipatedDelta; }
    void SetAnticipatedDelta(int64_t value, bool temporary);
    void AddAnticipatedDelta(int64_t delta, bool temporary);
    void ResetAnticipatedDelta() { SetAnticipatedDelta(0, false); }
    bool IsTemporary() const { return m_temporary; }
    void SetTemporary(bool temporary) { m_temporary = temporary; }
    int64_t GetPendingAmount() const { return m_pending; }
    void AddPendingAmount(int64_t amount, bool animate);
    void ClearPendingAmount();

    // Credits amounts of at least 1; returns whether anything was credited.
    bool Earn(int64_t amount, std::string source, const std::string& subtype, const std::string& subtype2,
              const std::string& event, bool animate);
    // Debits the balance. A spend above the balance (or below 1) is refused and
    // changes nothing: a shortfall is never reported as a spend. One above the
    // balance writes "OVER SPENDING <key>" to the support log.
    bool Consume(int64_t amount, std::string source, const std::string& subtype, const std::string& subtype2,
                 const std::string& event, bool animate);
    // The server's total (plus the anticipated delta) becomes the balance; the support log gets
    // "Server <key> Sync : s <new> :l <old> : <difference>".
    void SetCurrencyFromServerTotal(int64_t total, std::string source, const std::string& subtype,
                                    const std::string& subtype2, const std::string& event, bool animate);
    // Takes a change the server refused for good out of the balance (the unreported change is
    // the caller's): the server never counted it, so the balance becomes what the next sync would
    // make it. A refused gain goes, a refused spend comes back. Told as a flow of `source`.
    void TakeBackRefusedChange(int64_t change, std::string source);
    void TrackCurrencyFlow(int64_t amount, std::string source, const std::string& subtype,
                           const std::string& subtype2, const std::string& event);

    static int32_t GetCurrencyTypeFromString(const std::string& key);
    static std::string GetCurrencyKeyFromType(int32_t type);
    // The support log's warning of a currency type outside 0..3, under the asking function's name.
    static void LogUnsupportedType(const char* function);

private:
    void Announce(int64_t shown, bool animate) const;
    void SavePlayerData() const;

    std::string m_key;
    int64_t m_balance = 0;
    int64_t m_currencyDelta = 0;
    int64_t m_anticipatedDelta = 0;
    bool m_temporary = true;
    int64_t m_pending = 0;
    const CurrencyAccountServices* m_services;
};

}  // namespace Tavo
