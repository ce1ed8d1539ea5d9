#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/data/RareGemInventory.h"

namespace Tavo {

class IRareGemOfferRandom;
class RareGemConfig;
class RareGemMenuGroup;
struct RareGemMetricsRecord;

// Who the player is, for the rare-gem reports.
struct RareGemReportContext {
    std::string environment;
    std::string userId;
    std::string sessionId;
    std::string deviceId;
    int32_t numPurchases = 0;
    int32_t gamesPlayed = 0;
    // -1 without a current player.
    int64_t totalXp = -1;
    // Nothing without a current player.
    std::optional<double> lifetimeSpend;
};

// Everything the rare-gem tracker asks of the rest of the game: the catalogue and the downloaded
// gems' records, the application's flags, the currencies, the art, the inventory and the reports.
class IRareGemTrackerHost {
public:
    virtual ~IRareGemTrackerHost() = default;

    // The catalogue group active now, or null.
    virtual const RareGemMenuGroup* GetActiveMenuGroup() = 0;
    // The downloaded gem's configuration record, or null.
    virtual const RareGemConfig* GetRareGemConfig(const std::string& id) = 0;

    virtual bool IsTutorialRunning() = 0;
    virtual bool IsDailyChallengeActive() = 0;
    // The gem of the current daily challenge (empty for none).
    virtual std::string GetDailyChallengeGem() = 0;
    // The profile has both "rgunlocked" and "harvestAndInventoryUnlocked" set.
    virtual bool IsRareGemOfferUnlocked() = 0;
    virtual bool GetHarvestLaunchFlagB() = 0;
    virtual void ClearHarvestLaunchFlags() = 0;

    // A finisher of kind 1 with that id exists and its assets are downloaded.
    virtual bool IsFinisherAvailable(const std::string& finisherId) = 0;
    // The resource file of that name exists (scaled lookup).
    virtual bool ResourceFileExists(const std::string& name) = 0;
    // Loads or unloads a gem's art: a downloaded gem's groups by variant (0 offer, 1 round, 2 both),
    // or the named resource group of a built-in gem (empty: none).
    virtual void LoadDynamicArt(const std::string& id, int32_t variant) = 0;
    virtual void UnloadDynamicArt() = 0;
    virtual void LoadResourceGroup(const std::string& group, bool scaled) = 0;
    virtual void UnloadResourceGroup(const std::string& group) = 0;
    // The character manager follows the active gem (its finisher and record), or drops the gem's.
    virtual void RefreshCharacter(const std::string& activeGem) = 0;
    virtual void DropCharacter(const std::string& gem) = 0;

    // Coins (currency 0): a display-only change, and a real spend that is refused (false, nothing
    // changed) when the balance does not cover it.
    virtual void AddPendingCoins(int64_t amount) = 0;
    virtual bool SpendCoins(int64_t amount, const std::string& gem, const std::string& detail2,
                            const std::string& detail3) = 0;
    virtual int64_t GetCoinBalance() = 0;

    // Messages 85 (a gem equipped) and 86 (none), sent at once with the gem's descriptor.
    virtual void SendRareGemMessage(int32_t messageId, const void* descriptor) = 0;
    // The inventory's grant for the next round, and its one-time consumption with its report.
    virtual void SetPendingGrant(const InventoryEntryKey& grant) = 0;
    virtual InventoryEntryKey GetPendingGrant() = 0;
    virtual void ConsumePendingGrant(const std::string& itemType, const std::string& gem) = 0;

    virtual RareGemReportContext GetReportContext() = 0;
    virtual void SendRareGemReport(const RareGemMetricsRecord& record) = 0;
    // A custom tracking event: (value type, value) pairs in order.
    virtual void TrackCustomEvent(int32_t eventType, const std::vector<std::pair<int32_t, std::string>>& values) = 0;

    // The assets base address of the current server environment and the client's version code.
    virtual std::string GetAssetsBaseUrl() = 0;
    virtual int32_t GetClientVersionCode() = 0;

    // The offers' draws.
    virtual IRareGemOfferRandom& GetOfferRandom() = 0;
};

}  // namespace Tavo
