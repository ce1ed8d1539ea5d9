#pragma once

// The player's rare gems in this program: the tracker's state and what it asks of the program
// (the catalogue of the client configuration, the coins, the inventory, the reports), the
// application's pre-round flow over it, and the offer state's screen with its offer controller.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "game/app/AppGameSeams.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "game/core/raregems/catalogue/IRareGemConfigSource.h"
#include "game/core/raregems/catalogue/RareGemInfo.h"
#include "game/core/raregems/offers/RareGemOfferRandom.h"
#include "game/features/raregems/HarvestViewController.h"
#include "game/features/raregems/IRareGemTrackerHost.h"
#include "game/features/raregems/RareGemTracker.h"
#include "game/features/store/InventoryMetricsReporter.h"

namespace Tavo {

class PlayerDataCache;
class WinJXApp;

// The wall clock as the catalogue's time windows read it.
class ProgramWallClock : public IAppClock {
public:
    double GetCurrentTimeSeconds() const override;
};

class ProgramRareGems : public IRareGemTrackerHost,
                        public IRareGemConfigSource,
                        public IRareGemFlow,
                        public IHarvestViewHost,
                        public IInventoryMetricsServices {
public:
    // The player data is not owned and must outlive this object.
    explicit ProgramRareGems(PlayerDataCache* player);

    void SetApp(WinJXApp* app) { mApp = app; }
    // Whether a daily challenge is played now, and the rare gem it plays with.
    void SetDailyChallenge(std::function<bool()> running, std::function<std::string()> gem)
    {
        mDailyChallengeRunning = std::move(running);
        mDailyChallengeGem = std::move(gem);
    }
    RareGemTracker Tracker() { return RareGemTracker(mState, *this); }
    // Rare-gem facts for the offer controller: the catalogue's active group.
    const IRareGemInfo& GetRareGemInfo() const { return mInfo; }
    // The screen of the offer state; the application owns it.
    IFrameworkScreen* CreateOfferScreen(bool launchFlagA, bool launchFlagB);
    // After a round with the gem it played: the streak moves on, and a round with a gem may be
    // shared.
    void OnRoundEnded(const std::string& gem, bool counted);
    const std::string& GetLastRoundGem() const { return mLastRoundGem; }
    // The share flag: set after a round with a rare gem, cleared once its share is queued.
    bool IsShareFlagSet() const { return mShareFlag; }
    void ClearShareFlag() { mShareFlag = false; }
    // Logged in with the social network: the player data's current user is a social one.
    bool IsSocialLoggedIn() const;

    // IRareGemFlow
    std::string GetGemToOffer() override;
    std::string GetActiveRareGem() override { return Tracker().GetActiveRareGem(); }
    int32_t GetActiveRareGemPrice() override { return Tracker().GetRareGemPrice(); }
    void UnequipRareGem() override { Tracker().UnequipRareGem(); }
    std::vector<RareGemDescriptor> GetRareGemDescriptors() override;
    bool IsDailyChallengeRunning() override { return false; }
    void RecordGameStart(const std::string& boostName) override;
    bool IsRareGemSynced() override { return true; }
    int32_t ConvertRareGem(const std::string&) override { return 0; }
    void RefreshRareGem() override {}

    // IRareGemTrackerHost
    const RareGemMenuGroup* GetActiveMenuGroup() override;
    // The configuration of a downloaded gem whose groups are complete on the device (the
    // application's rare-gem content tracker); null for any other gem.
    const RareGemConfig* GetRareGemConfig(const std::string& id) override;
    const RareGemConfig* GetRareGemConfig(const std::string& id) const override;
    // The tutorial round plays no rare gem; a daily challenge plays its own.
    bool IsTutorialRunning() override;
    bool IsDailyChallengeActive() override;
    std::string GetDailyChallengeGem() override;
    bool IsRareGemOfferUnlocked() override { return true; }
    bool GetHarvestLaunchFlagB() override { return mLaunchFlagB; }
    void ClearHarvestLaunchFlags() override { mLaunchFlagA = mLaunchFlagB = false; }
    bool IsFinisherAvailable(const std::string&) override { return false; }
    bool ResourceFileExists(const std::string&) override { return true; }
    void LoadDynamicArt(const std::string&, int32_t) override {}
    void UnloadDynamicArt() override {}
    void LoadResourceGroup(const std::string&, bool) override {}
    void UnloadResourceGroup(const std::string&) override {}
    void RefreshCharacter(const std::string&) override {}
    void DropCharacter(const std::string&) override {}
    void AddPendingCoins(int64_t amount) override;
    bool SpendCoins(int64_t amount, const std::string& gem, const std::string& detail2,
                    const std::string& detail3) override;
    int64_t GetCoinBalance() override;
    void SendRareGemMessage(int32_t messageId, const void* descriptor) override;
    void SetPendingGrant(const InventoryEntryKey& grant) override;
    InventoryEntryKey GetPendingGrant() override;
    void ConsumePendingGrant(const std::string& itemType, const std::string& gem) override;
    RareGemReportContext GetReportContext() override;
    void SendRareGemReport(const RareGemMetricsRecord& record) override;
    void TrackCustomEvent(int32_t eventType, const std::vector<std::pair<int32_t, std::string>>& values) override;
    std::string GetAssetsBaseUrl() override { return std::string(); }
    int32_t GetClientVersionCode() override { return 0; }
    IRareGemOfferRandom& GetOfferRandom() override { return mOfferRandom; }

    // IHarvestViewHost
    void ShowHarvestView(std::shared_ptr<IHarvestOfferController> controller) override;
    void ShowBoostLoadout(const std::string& entryName) override;
    void ReturnToMainMenu() override;
    bool ResourceExists(const std::string& path) override;
    InventoryEntryKey GetInventoryGrant(const std::string& gemId) override;

    // IInventoryMetricsServices
    std::string GetEnvironmentLabel() const override { return std::string(); }
    std::string GetUserId() const override;
    std::string GetSessionId() const override { return std::string(); }
    std::optional<RareGemSlotLimits> FindSlotLimits(const std::string& gemName) const override;
    void SendInventoryEvent(const InventoryMetricsRecord& record) override;

private:
    // The harvested gem and the offer timing live in the player data file: they are read before
    // the offer rules run and written back after.
    void LoadStoredFields();
    void StoreStoredFields();

    PlayerDataCache* mPlayer;
    WinJXApp* mApp = nullptr;
    RareGemTrackerState mState;
    ProgramWallClock mClock;
    RareGemInfo mInfo;
    std::mt19937 mEngine{std::random_device{}()};
    RareGemOfferRandom mOfferRandom{mEngine};
    bool mLaunchFlagA = false;
    bool mLaunchFlagB = false;
    std::string mLastRoundGem;
    bool mShareFlag = false;
    std::function<bool()> mDailyChallengeRunning;
    std::function<std::string()> mDailyChallengeGem;
};

}  // namespace Tavo
