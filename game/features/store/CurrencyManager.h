#pragma once

// The one place through which the game reads and changes the player's four
// currencies; every operation goes to the account of the currency type.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/features/store/CurrencyAccount.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class CurrencyManager {
public:
    static constexpr int32_t kCurrencyCount = 4;

    CurrencyManager();
    virtual ~CurrencyManager() = default;
    static CurrencyManager& GetInstance();

    // Player data, flow reports and display listener the accounts use.
    void SetServices(const CurrencyAccountServices& services) { m_services = services; }
    const CurrencyAccountServices& GetServices() const { return m_services; }

    static std::string GetCurrencyString(int32_t type);
    static std::string GetCurrencyKeyForMossel(int32_t type);
    static std::string GetCurrencyDisplayName(const std::string& key);

    // Unknown types read as 0 and change nothing.
    int64_t GetBalance(int32_t type) const;
    void SetBalance(int32_t type, int64_t amount);
    int64_t GetCurrencyDelta(int32_t type) const;
    void SetCurrencyDelta(int32_t type, int64_t delta);
    // See CurrencyAccount::TakeBackRefusedChange.
    void TakeBackRefusedChange(int32_t type, int64_t change, const std::string& reason);
    int64_t GetPendingAmount(int32_t type) const;
    void AddPendingAmount(int32_t type, int64_t amount, bool animate);
    void ClearPendingAmount(int32_t type);
    void ClearAllPendingAmounts();
    int64_t GetAnticipatedDelta(int32_t type) const;
    void SetAnticipatedDelta(int32_t type, int64_t amount, bool temporary);
    void AddAnticipatedDelta(int32_t type, int64_t amount, bool temporary);
    void ResetAllAnticipatedDeltas();
    bool IsTemporary(int32_t type) const;
    void SetTemporary(int32_t type, bool temporary);

    bool Earn(int32_t type, int64_t amount, const std::string& reason, const std::string& detail1,
              const std::string& detail2, const std::string& detail3, bool animate);
    // False, with nothing changed, when the balance does not cover the amount.
    bool Spend(int32_t type, int64_t amount, const std::string& reason, const std::string& detail1,
               const std::string& detail2, const std::string& detail3, bool animate);
    void TrackCurrencyFlow(int32_t type, int64_t amount, const std::string& reason, const std::string& detail1,
                           const std::string& detail2, const std::string& detail3);
    // Applies the server's wallet object (members named by currency key).
    void UpdateBalancesFromServerJson(const StructuredData::Node* wallet, const std::string& reason,
                                      const std::string& detail1, const std::string& detail2,
                                      const std::string& detail3, bool animate);
    void GetAdvertTargetingParams(std::map<std::string, std::string>& params) const;

    CurrencyAccount* GetAccount(int32_t type);
    const CurrencyAccount* GetAccount(int32_t type) const;

private:
    CurrencyAccountServices m_services;
    std::array<std::unique_ptr<CurrencyAccount>, kCurrencyCount> m_accounts;
};

}  // namespace Tavo
