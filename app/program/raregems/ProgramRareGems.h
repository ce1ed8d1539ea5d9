#pragma once

// The player's rare gems in this program: the tracker's state and what it asks of the program
// (the catalogue of the client configuration, the coins, the inventory, the reports), the
// application's pre-round flow over it, and the offer state's screen with its offer controller.

#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "app/application/parts/AppGameSeams.h"
#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "game/core/raregems/catalogue/IRareGemConfigSource.h"
#include "game/core/raregems/catalogue/RareGemInfo.h"
#include "game/core/raregems/offers/RareGemOfferRandom.h"
#include "game/features/raregems/HarvestViewController.h"
#include "game/features/raregems/IRareGemTrackerHost.h"
#include "game/features/raregems/RareGemTracker.h"
#include "game/features/store/InventoryMetricsReporter.h"
#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/finisher/FinisherDecision.h"

namespace Tavo {

class GameProfileSetting;
class LinuxAppResources;
class PlayerDataCache;
class RareGemConfigRecords;
class WinJXApp;


// The server clock as the catalogue's time windows read it.
class ProgramWallClock : public IAppClock {
public:
    double GetCurrentTimeSeconds() const override;
};

class ProgramRareGems : public IRareGemTrackerHost,
                        public IRareGemFlow,
                        public IHarvestViewHost,
                        public IInventoryMetricsServices {
public:
    // The player data is not owned and must outlive this object.
    explicit ProgramRareGems(PlayerDataCache* player);

    void SetApp(WinJXApp* app) { mApp = app; }
    // The resources the offer's pictures are looked up in (not owned; null: no picture shows).
    void SetResources(const LinuxAppResources* resources) { mResources = resources; }
    // The player's profile settings, whose unlock flags open the offers (not owned; null: no
    // offer is unlocked).
    void SetProfile(const GameProfileSetting* profile) { mProfile = profile; }
    // The configured gems' records (not owned; null: no configured gem is ever offered or played).
    void SetConfigRecords(RareGemConfigRecords* records) { mRecords = records; }
    // Reads the records again for the active catalogue group; before offers and rounds.
    void RefreshConfigRecords();
    const IRareGemConfigSource* GetConfigSource() const { return &mConfigSource; }
    // The gem character a gem's configuration links ("" for none).
    std::string GetLinkedCharacter(const std::string& gem) { return Tracker().GetLinkedFinisherName(gem); }
    // The player's record of the gem a round plays, as its gem character reads it: the plays its
    // configuration grants a round (".character" ".repeat") and the meter of its ".condition".
    // The program pays for the gem as its round starts, so the round's gem is the owned one. Null
    // for no gem or a gem without a configured character. A record stays where it is while the
    // program runs (the character manager holds it through the round).
    OwnedCharacterRecord* FindOwnedRareGem(const std::string& gem);
    // A consumable gem is one the server's catalogue defines, played from its configuration; the
    // player's copy of it is that configuration on this device (shipped or downloaded), named by
    // the MD5 of its content. None for a gem without a configuration here.
    bool IsRareGemConsumable(const std::string& gem) { return Tracker().IsDynamicRareGem(gem); }
    std::optional<std::string> OwnedRareGemChecksum(const std::string& gem);
    // Before a round with the gem: the records read again and the gem's round art loaded, which
    // also tells the gem character which gem plays.
    void PrepareRound(const std::string& gem);
    // A replay round plays the recorded round's gem in place of the equipped one, paying nothing;
    // closing the replay puts the player's own gem back as it was, its price with it.
    void OverrideRareGemForReplay(const std::string& gem);
    void RestoreRareGemAfterReplay();
    // Whether the finishers know a gem character (a gem whose character is unknown is not
    // offered), and what the gem character hears when the active gem's art loads or goes.
    void SetCharacterHooks(std::function<bool(const std::string&)> isKnown, std::function<void()> refresh,
                           std::function<void()> drop)
    {
        mIsCharacterKnown = std::move(isKnown);
        mRefreshCharacter = std::move(refresh);
        mDropCharacter = std::move(drop);
    }
    // Whether a daily challenge is played now, and the rare gem it plays with.
    void SetDailyChallenge(std::function<bool()> running, std::function<std::string()> gem)
    {
        mDailyChallengeRunning = std::move(running);
        mDailyChallengeGem = std::move(gem);
    }
    RareGemTracker Tracker() { return RareGemTracker(mState, *this); }
    // A gifted gem: equipped at no price and the next gem offered, which the player data keeps.
    void EquipGiftedGem(const std::string& gem);
    // The gem the next rare-gem offer shows (a link's, a cheat's): kept in the player data, which
    // every offer reads back first.
    void SetNextOfferRareGem(const std::string& gem);
    // Rare-gem facts for the offer controller: the catalogue's active group.
    const IRareGemInfo& GetRareGemInfo() const { return mInfo; }
    // The screen of the offer state; the application owns it.
    IFrameworkScreen* CreateOfferScreen(bool launchFlagA, bool launchFlagB);
    // After a round with the gem it played: a round with a gem may be shared.
    void OnRoundEnded(const std::string& gem);
    // A round is booked, run to its end (`completed`) or quit: its gem's streak moves on, or ends
    // with a quit round. The rounds towards the next offer are counted with the booking.
    void FinishRound(const std::string& gem, bool completed);
    const std::string& GetLastRoundGem() const { return mLastRoundGem; }
    // The share flag: set after a round with a rare gem, cleared once its share is queued.
    bool IsShareFlagSet() const { return mShareFlag; }
    void ClearShareFlag() { mShareFlag = false; }
    // Logged in with the social network: the player data's current user is a social one.
    bool IsSocialLoggedIn() const;

    // IRareGemFlow
    std::string GetGemToOffer() override;
    void ClearNextOfferRareGem() override;
    std::string GetActiveRareGem() override { return Tracker().GetActiveRareGem(); }
    int32_t GetActiveRareGemPrice() override { return Tracker().GetRareGemPrice(); }
    void UnequipRareGem() override { Tracker().UnequipRareGem(); }
    void LoadRareGemResources(const std::string& gemId) override { Tracker().LoadRareGemAssets(gemId, 2); }
    void EquipGrantedRareGem(const std::string& gemId, const InventoryEntryKey& grant) override;
    std::vector<RareGemDescriptor> GetRareGemDescriptors() override;
    void ResetOfferCounters() override { Tracker().ResetCounters(); }
    void RestoreContinuousStreak(const std::string& gemId, bool continuous) override
    {
        Tracker().RestoreContinuousStreak(gemId, continuous);
    }
    bool ActiveRareGemSupportsGemBoosts() override;
    // The catalogue's entry of a gem (its prize table), or null; valid until the catalogue changes.
    const RareGemDescriptor* GetCatalogueEntry(const std::string& id);
    bool IsDailyChallengeRunning() override { return mDailyChallengeRunning(); }
    void RecordGameStart(const std::string& boostName) override;

    // IRareGemTrackerHost
    const RareGemMenuGroup* GetActiveMenuGroup() override;
    const RareGemConfig* GetRareGemConfig(const std::string& id) override;
    // The tutorial round plays no rare gem; a daily challenge plays its own.
    bool IsTutorialRunning() override;
    bool IsDailyChallengeActive() override;
    std::string GetDailyChallengeGem() override;
    // The rare gems' and the item box's tutorials have both unlocked them.
    bool IsRareGemOfferUnlocked() override;
    bool GetHarvestLaunchFlagB() override { return mLaunchFlagB; }
    void ClearHarvestLaunchFlags() override { mLaunchFlagA = mLaunchFlagB = false; }
    bool IsFinisherAvailable(const std::string& character) override { return mIsCharacterKnown(character); }
    // The resource group of that name has its file among the resources (at this design size's
    // resolution), so its art can load.
    bool ResourceFileExists(const std::string& name) override;
    void LoadDynamicArt(const std::string& gem, int32_t variant) override;
    void UnloadDynamicArt() override;
    // A built-in gem's group, at this design size's resolution when it is scaled; a group the
    // resource manifest does not name is not there to load.
    void LoadResourceGroup(const std::string& group, bool scaled) override;
    void UnloadResourceGroup(const std::string& group) override;
    void RefreshCharacter(const std::string&) override { mRefreshCharacter(); }
    void DropCharacter(const std::string&) override { mDropCharacter(); }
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
    // The gems' inventory pictures come from the content server's assets address, under the
    // client version the content is kept for.
    std::string GetAssetsBaseUrl() override;
    int32_t GetClientVersionCode() override;
    IRareGemOfferRandom& GetOfferRandom() override { return mOfferRandom; }

    // IHarvestViewHost
    void ShowHarvestView(std::shared_ptr<IHarvestOfferController> controller) override;
    void ShowBoostLoadout(const std::string& entryName) override;
    void ReturnToMainMenu() override;
    bool ResourceExists(const std::string& path) override;
    std::string PreparePicture(const std::string& resourceId) override;
    InventoryEntryKey GetInventoryGrant(const std::string& gemId) override;

    // IInventoryMetricsServices
    std::string GetEnvironmentLabel() const override;
    std::string GetUserId() const override;
    std::string GetSessionId() const override;
    std::optional<RareGemSlotLimits> FindSlotLimits(const std::string& gemName) const override;
    void SendInventoryEvent(const InventoryMetricsRecord& record) override;

private:
    // The harvested gem and the offer timing live in the player data file: they are read before
    // the offer rules run and written back after.
    void LoadStoredFields();
    void StoreStoredFields();

    // The records as the catalogue's rare-gem facts read them.
    class ConfigSource : public IRareGemConfigSource {
    public:
        explicit ConfigSource(const ProgramRareGems& gems) : mGems(gems) {}
        const RareGemConfig* GetRareGemConfig(const std::string& id) const override;

    private:
        const ProgramRareGems& mGems;
    };

    PlayerDataCache* mPlayer;
    WinJXApp* mApp = nullptr;
    const LinuxAppResources* mResources = nullptr;
    const GameProfileSetting* mProfile = nullptr;
    RareGemConfigRecords* mRecords = nullptr;
    ConfigSource mConfigSource{*this};
    struct OwnedGem {
        OwnedCharacterRecord record;
        std::unique_ptr<CharacterDecisionLogic> meter;
    };
    std::map<std::string, std::unique_ptr<OwnedGem>> mOwned;
    Seam<bool(const std::string&)> mIsCharacterKnown{"ProgramRareGems::isCharacterKnown"};
    Seam<void()> mRefreshCharacter{"ProgramRareGems::refreshCharacter"};
    Seam<void()> mDropCharacter{"ProgramRareGems::dropCharacter"};
    RareGemTrackerState mState;
    // The gem the player had equipped while a replay round plays another (none: no replay).
    std::optional<std::string> mGemBeforeReplay;
    ProgramWallClock mClock;
    RareGemInfo mInfo;
    std::mt19937 mEngine{std::random_device{}()};
    RareGemOfferRandom mOfferRandom{mEngine};
    bool mLaunchFlagA = false;
    bool mLaunchFlagB = false;
    std::string mLastRoundGem;
    bool mShareFlag = false;
    Seam<bool()> mDailyChallengeRunning{"ProgramRareGems::dailyChallengeRunning"};
    Seam<std::string()> mDailyChallengeGem{"ProgramRareGems::dailyChallengeGem"};
};

}  // namespace Tavo
