#pragma once

// The client's copy of the player's spins as the server reports them ("$.dailySpin" of the
// client configuration and of every claim reply): paid spins, the free spin, ad spins, the
// progress on the regular and the premium board, plus four values kept in the registry across
// runs (the ids of the boards last shown, the ad reward source and the premium expiry notice).
//
// The spin total that the game shows and checks is paid balance + tutorial spins. Tutorial
// spins are granted locally while the first spin-board tutorial runs and dropped by every
// ParseBalance. The two progress records always exist; parsing resets them, never removes them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/spinboard/records/SpinBoardProgress.h"

namespace Tavo {

// What the balance needs of the application: its clock (server-adjusted seconds), the registry
// and the daily ad-spin limit. Missing functions read as 0 / empty and write nothing.
struct SpinBalanceServices {
    Tavo::Seam<double()> clock{"SpinBalanceServices::clock"};
    Tavo::Seam<std::string(const std::string& key)> registryString{"SpinBalanceServices::registryString"};
    Tavo::Seam<void(const std::string& key, const std::string& value)> setRegistryString{
        "SpinBalanceServices::setRegistryString"};
    Tavo::Seam<int64_t(const std::string& key)> registryInt64{"SpinBalanceServices::registryInt64"};
    Tavo::Seam<void(const std::string& key, int64_t value)> setRegistryInt64{"SpinBalanceServices::setRegistryInt64"};
    // The daily-spin ad limit of the player data cache for spenders (true) or not.
    Tavo::Seam<int32_t(bool spender)> dailySpinAdLimit{"SpinBalanceServices::dailySpinAdLimit"};
    // The player's lifetime spend ("mLifeTimeSpent").
    Tavo::Seam<double()> lifetimeSpent{"SpinBalanceServices::lifetimeSpent"};
};

// The server's count of ad spins used today, per board.
struct SpinAdUsage {
    std::string boardId;
    int32_t count = 0;
    // "boardId" and "count"; the count is decimal text (a JSON number counts as 0, text that is
    // not a decimal number within 32 bits counts as 0); null clears the record.
    void Parse(const StructuredData::Node* node);
};

class SpinBalance {
public:
    static constexpr const char* kAdRewardSourceKey = "AdRewardSource";
    static constexpr const char* kPremiumBoardIdKey = "PremiumBoardId";
    static constexpr const char* kRegularBoardIdKey = "RegularBoardId";
    static constexpr const char* kPremiumExpiryNoticeKey = "PremiumBoardExpiryNotificationTimeStamp";

    explicit SpinBalance(SpinBalanceServices services);

    // Reads a spin-balance object: tutorial spins to 0; "paidBalance" (default unchanged;
    // message 152 when it changes); free spin = "freeBalance" > 0; "nextFree" (default
    // unchanged); "freeAdSpin" (default 0); then ParseBoardProgress("progress").
    void ParseBalance(const StructuredData::Node& node);
    // "regular" into the type-0 record and "premium" into type 1; a missing member (or a null
    // node) resets that record.
    void ParseBoardProgress(const StructuredData::Node* node);
    void ParseAdSpinUsage(const StructuredData::Node* node) { m_adUsage.Parse(node); }

    // Message 152 with a pointer to the new value when it differs.
    void SetPaidBalance(int32_t paid);
    // Store the id and write its registry value when it changed.
    void SetAdRewardSource(const std::string& id);
    void SetPremiumBoardId(const std::string& id);
    void SetRegularBoardId(const std::string& id);
    // Stores and always writes the registry value.
    void SetPremiumBoardExpiryNotificationTime(int64_t time);
    void SetTutorialSpins(int32_t spins) { m_tutorialSpins = spins; }
    // The ad spins a watched ad earned (until the next balance from the server).
    void SetFreeAdSpins(int32_t spins) { m_freeAdSpins = spins; }

    // The free-spin flag, or a scheduled next free time (>= 1) that the clock has reached.
    bool HasFreeSpin() const;
    // The ad spins used for the ad reward source's board (0 when counted for another board).
    int32_t GetAdSpinsUsed() const;
    bool IsAdSpinLimitReached() const;

    // A copy of the type map; the records are shared.
    std::map<int32_t, std::shared_ptr<SpinBoardProgress>> GetBoardProgressMap() const { return m_progress; }
    SpinBoardProgress* GetProgress(int32_t type) const;

    int32_t GetPaidBalance() const { return m_paid; }
    int32_t GetTutorialSpins() const { return m_tutorialSpins; }
    int32_t GetSpinTotal() const { return m_paid + m_tutorialSpins; }
    bool IsFreeSpinFlagSet() const { return m_freeSpin; }
    int64_t GetNextFreeTime() const { return m_nextFree; }
    int32_t GetFreeAdSpins() const { return m_freeAdSpins; }
    const std::string& GetAdRewardSource() const { return m_adRewardSource; }
    const SpinAdUsage& GetAdUsage() const { return m_adUsage; }
    const std::string& GetPremiumBoardId() const { return m_premiumBoardId; }
    const std::string& GetRegularBoardId() const { return m_regularBoardId; }
    int64_t GetPremiumBoardExpiryNotificationTime() const { return m_premiumExpiryNotice; }
    double Now() const { return m_services.clock.CallOr(0.0); }

private:
    void StoreId(std::string& field, const char* key, const std::string& id);

    SpinBalanceServices m_services;
    int32_t m_paid = 0;
    bool m_freeSpin = false;
    int64_t m_nextFree = 0;
    std::map<int32_t, std::shared_ptr<SpinBoardProgress>> m_progress;
    int32_t m_freeAdSpins = 0;
    std::string m_adRewardSource;
    SpinAdUsage m_adUsage;
    std::string m_premiumBoardId;
    int64_t m_premiumExpiryNotice = 0;
    std::string m_regularBoardId;
    int32_t m_tutorialSpins = 0;
};

} // namespace Tavo
