#include "app/program/round/ProgramBoostManager.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/NetworkReachability.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "engine/2d/SpriteFrameCache.h"
#include "app/application/WinJXApp.h"
#include "app/program/liveops/ProgramTournaments.h"
#include "game/data/CommonDataCache.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/data/sync/ContentState.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/BoostMenu.h"
#include "game/features/boosts/BoostServices.h"
#include "game/features/boosts/InventoryItems.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetAppServices.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

// What an inventory card's item does in this application: a gem counts as known when the
// application may play it, USE NOW equips a granted gem through the application's rare gems, and
// a gem picked from the inventory starts the rare-gem tracker's offer streak again (a gem whose
// streak carries over takes back its own).
class AppInventoryItemHost final : public IInventoryItemHost {
public:
    explicit AppInventoryItemHost(WinJXApp& app) : mApp(app) {}
    bool IsInCatalogue(const std::string& gemId) const override
    {
        const auto& available = mApp.GetServices().isRareGemAvailable;
        return available(gemId);
    }
    void EquipRareGem(const std::string& gemId, int32_t, const InventoryEntryKey& key) override
    {
        if (mApp.GetServices().rareGems)
            mApp.GetServices().rareGems->EquipGrantedRareGem(gemId, key);
    }
    void ResetCounters() override
    {
        if (IRareGemFlow* gems = mApp.GetServices().rareGems)
            gems->ResetOfferCounters();
    }
    void RestoreCounters(const std::string& gemId, bool continuousStreak) override
    {
        if (IRareGemFlow* gems = mApp.GetServices().rareGems)
            gems->RestoreContinuousStreak(gemId, continuousStreak);
    }
    // A group the resource manifest does not name is not there to load.
    bool LoadResourceGroup(const std::string& name) override
    {
        IAppResources* resources = mApp.GetServices().resources;
        if (!resources || !resources->IsGroupKnown(name))
            return false;
        mApp.LoadResourceGroup(name);
        return resources->IsGroupLoaded(name);
    }
    void PostSound(const std::string& event) override
    {
        if (IAppSound* sound = mApp.GetServices().sound)
            sound->PostEvent(event);
    }
    void SetHarvestLaunchFlagB(bool value) override { mApp.SetHarvestLaunchFlagB(value); }
    int32_t GetGameState() const override { return mApp.GetGameState(); }
    void SetGameState(int32_t state) override { mApp.SetGameState(state); }
    void ShowRareGemOffer(const std::string& gemId, const InventoryEntryKey&, bool) override
    {
        if (IRareGemOffers* offers = mApp.GetRareGemOffers())
            offers->OfferRareGem(gemId, RareGemOfferRecord(), 0);
    }
    void ShowBoostLoadout(const std::string& source) override { mApp.ShowBoostLoadout(source); }
    bool IsViewVisible(const std::string& view) const override
    {
        CocosSceneManager* manager = CocosSceneManager::GetInstance();
        return manager && manager->IsViewVisible(view);
    }
    void ClosePopup(const std::string& view) override
    {
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
            manager->ClosePopup(view);
    }
    void ShowNotice(const std::string& title, const std::string& message) override
    {
        auto info = CocosGenericPopUpInfo::Create();
        info->SetTitle(title);
        info->SetMessage(message);
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
            manager->ShowPopup("GenericPopup", info);
    }

private:
    WinJXApp& mApp;
};

// The boosts' own art packages in this application: a package is present when the resource pack
// finds its group file, its group loads through the application, and its sheet goes to the
// engine's sprite-frame cache (which reads it from the bundle).
class AppBoostArtResources final : public IBoostArtResources {
public:
    explicit AppBoostArtResources(WinJXApp& app) : mApp(app) {}
    std::string GetArtResolution() const override { return ScreenServiceCalls::ResolutionFolder(); }
    bool IsGroupFilePresent(const std::string& group) const override
    {
        IAppResources* resources = mApp.GetServices().resources;
        RSBResStreamsManager* streams = resources ? resources->GetResStreamsManager() : nullptr;
        std::string path;
        return streams && streams->GetGroupFilePath(group, path);
    }
    void LoadGroup(const std::string& group) override { mApp.LoadResourceGroup(group); }
    void UnloadGroup(const std::string& group) override { mApp.UnloadResourceGroup(group); }
    void AddSpriteSheet(const std::string& plist) override
    {
        cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
        if (!frames->addSpriteFramesWithFile(plist))
            ScreenServiceCalls::Log("boost art: " + frames->getLastError());
    }
    void RemoveSpriteSheet(const std::string& plist) override
    {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    }

private:
    WinJXApp& mApp;
};

// The tutorial's hold on the classic boosts, read from the running tutorial: a boost waits for the
// flow that unlocks it, counting the rounds that flow waits for. The rounds are the tutorial's own
// count, the one that starts the flow: a card counting other rounds could read "ready" while its
// flow still waits, and its unlock would then lead nowhere.
class AppBoostTutorial final : public IBoostTutorial {
public:
    bool IsFlowCompleted(const std::string& boostId) const override
    {
        FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue == nullptr || ftue->IsBoostFlowCompleted(boostId);
    }
    bool HasBoostRewardFlag() const override
    {
        const FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr && ftue->boostUpgradeRewardGranted;
    }
    bool IsBoostAnnounced(const std::string& boostId) const override
    {
        const FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr && ftue->WasBoostCardOpened(boostId);
    }
    int32_t GetGamesToUnlock(const std::string& boostId) const override
    {
        FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue ? ftue->GetBoostFlowMinGames(boostId) : 0;
    }
    int32_t GetGamesPlayed() const override
    {
        FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue ? ftue->GetTutorialRoundsPlayed() : 0;
    }
};

// What the boosts' making owns: the inventory sync manager it made where none was there for the
// player data, the boost player over that data, the popups, the inventory cards' host, the art,
// and the play session in which the loadout was last shown. The art and the host go first.
struct BoostParts final : AppFeatureParts {
    std::unique_ptr<InventorySyncManager> inventory;
    std::unique_ptr<PlayerDataBoosts> player;
    std::unique_ptr<SceneBoostPopups> popups;
    std::unique_ptr<IInventoryItemHost> itemHost;
    std::unique_ptr<IBoostArtResources> art;
    std::optional<std::string> loadoutShownSession;
    AppBoostTutorial tutorial;
};

} // namespace

void MakeProgramBoostManager(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& boosts)
{
    PlayerDataCache* data =
        app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
    if (!data)
        return;
    // The inventory of a boost reply goes through the one inventory sync manager of that data.
    auto parts = std::make_unique<BoostParts>();
    InventorySyncManager* inventory = InventorySyncManager::GetInstance();
    if (!inventory || &inventory->GetPlayerData() != data) {
        parts->inventory = std::make_unique<InventorySyncManager>(*data);
        inventory = parts->inventory.get();
    }
    // The loadout is kept in the player's profile, which is saved with the player data.
    parts->player = std::make_unique<PlayerDataBoosts>(
        *data, inventory, app.GetServices().data ? app.GetServices().data->GetProfile() : nullptr);
    parts->popups = std::make_unique<SceneBoostPopups>();

    BoostManager& manager = BoostManager::GetInstance();
    BoostManagerServices services;
    services.player = parts->player.get();
    services.currency = &CurrencyManager::GetInstance();
    services.popups = parts->popups.get();
    services.requests = app.GetServices().data ? app.GetServices().data->AttachBoosts(manager) : nullptr;
    services.isInRound = [&app] {
        const int32_t state = app.GetGameState();
        return state == kStateGame || state == kStateReplayGame || state == kStateGameOver;
    };
    if (app.GetUserFolders())
        services.documentsFolder = app.GetUserFolders()->GetDocumentsFolder();
    services.readShippedConfig = ReadShippedBoostConfig;
    // An unlock paid in coins must leave the coins of the rare gem the next round plays.
    services.rareGemCoinPrice = [&app] {
        return static_cast<int64_t>(app.GetServices().rareGems ? app.GetServices().rareGems->GetActiveRareGemPrice()
                                                               : 0);
    };
    // The loadout remembers the contest it was chosen for (empty: the normal game).
    services.tournamentId = [&app] {
        return app.GetTourFeature() ? app.GetTourFeature()->GetController().GetCurrentTourId() : std::string();
    };
    services.trackEvent = [](int32_t type, const std::vector<std::pair<int, std::string>>& values) {
        GetNetAppServices().TrackCustomEvent(type, values);
    };
    services.eventContext = [&app] {
        const std::string device = app.GetMetricsManager() ? app.GetMetricsManager()->GetDeviceId() : std::string();
        return std::vector<std::string>{device,
                                        app.GetServices().data ? app.GetServices().data->GetUserId() : std::string(),
                                        GetNetAppServices().GetSessionId()};
    };
    manager.SetServices(std::move(services));
    // The configuration is read at its first use (the loadout, a round): its shipped copy lies in
    // the resources, which the engine's file hooks open only later in the start.

    // The boosts' own art, and the loadout and the inventory screens.
    parts->art = std::make_unique<AppBoostArtResources>(app);
    BoostAssets::GetInstance().SetResources(parts->art.get());
    RegisterBoostScreenReaders();
    parts->itemHost = std::make_unique<AppInventoryItemHost>(app);
    BoostScreenServices& screens = GetBoostScreenServices();
    screens = BoostScreenServices();
    screens.inventory = [inventory] { return inventory; };
    screens.itemHost = parts->itemHost.get();
    // Without a running tutorial (a start that skips it) no boost is held.
    screens.tutorial = [tutorial = &parts->tutorial]() -> const IBoostTutorial* {
        return FTUEManager::GetInstance() ? tutorial : nullptr;
    };
    screens.isRareGemAvailable = app.GetServices().isRareGemAvailable;
    screens.allowContentInstall = [&app](bool allowed) { app.SetContentInventoryShown(allowed); };
    screens.contentInstalledEvent = [&app] { return app.GetContentInstalledEvent(); };
    screens.isTutorialFlowRunning = [] {
        const FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr && ftue->IsFlowRunning();
    };
    screens.isNetworkAvailable = app.GetServices().isNetworkReachable;
    screens.showNoNetworkPopup = [](const std::string& message) {
        ShowNoNetworkConnectionPopup(NarrowToWideString(message));
    };
    // The item box's download line: the content check's state and share done, a configuration
    // request on its way, every downloaded group installed, and whether downloads may run now.
    screens.contentState = [&app] {
        InventoryContentState content;
        content.state = app.GetContentState();
        content.percent = app.GetContentPercent();
        content.configRefreshPending = app.GetServices().data && app.GetServices().data->IsClientConfigQueued();
        content.allInstalled = app.GetServices().commonData && app.GetServices().commonData->AreAllGroupsInstalled();
        constexpr int32_t kWiFi = 2;
        content.downloadPermitted = app.GetContentNetworkStatus() == kWiFi || ContentState::IsCellularAllowed();
        return content;
    };
    // REFRESH: a new client configuration, whose reply starts a new content check. The player
    // asked for fresh data, so the wait before the next refresh sequence is over as well.
    if (app.GetServices().data)
        screens.startConfigRefresh = [&app] {
            app.SetRefreshCooldown(0);
            ConnectionLog::LogInfo(__LINE__, "Inventory", "item box refresh: the client configuration is fetched again");
            app.GetServices().data->StartSequence("FETCH_CONFIG");
        };
    // The loadout's rare-gem panel and its contest buttons.
    screens.activeRareGem = [&app] {
        return app.GetServices().rareGems ? app.GetServices().rareGems->GetActiveRareGem() : std::string();
    };
    screens.activeRareGemPrice = [&app] {
        return static_cast<int64_t>(app.GetServices().rareGems ? app.GetServices().rareGems->GetActiveRareGemPrice()
                                                               : 0);
    };
    // The loadout's warning before a round whose Gemerator or RGDash would not work.
    screens.rareGemSupportsGemBoosts = [&app] {
        return app.GetServices().rareGems && app.GetServices().rareGems->ActiveRareGemSupportsGemBoosts();
    };
    screens.unequipRareGem = [&app] {
        if (app.GetServices().rareGems)
            app.GetServices().rareGems->UnequipRareGem();
    };
    screens.isTournamentMode = [&app] {
        return app.GetTourFeature() && app.GetTourFeature()->GetController().IsInTournamentMode();
    };
    screens.canPlayCurrentTour = [&app] {
        return app.GetTourFeature() && app.GetTourFeature()->GetController().CanPlayCurrentTour();
    };
    screens.isTourLoadoutValid = [&app] {
        return !app.GetTourFeature() || app.GetTourFeature()->GetReferee().IsValid();
    };
    screens.currentTourName = [&app] {
        const auto tour = app.GetTourFeature() ? app.GetTourFeature()->GetController().GetCurrentTourInfo() : nullptr;
        return tour ? tour->GetName() : std::string();
    };
    screens.currentTourId = [&app] {
        return app.GetTourFeature() ? app.GetTourFeature()->GetController().GetCurrentTourId() : std::string();
    };
    screens.currentTourTimeLeft = [&app] {
        const auto tour = app.GetTourFeature() ? app.GetTourFeature()->GetController().GetCurrentTourInfo() : nullptr;
        return tour ? tour->GetTimeLeftText() : std::string();
    };
    screens.currentTourHasBoostRequirements = [&app] {
        const auto tour = app.GetTourFeature() ? app.GetTourFeature()->GetController().GetCurrentTourInfo() : nullptr;
        return tour && tour->HasSpecialRequirements();
    };
    screens.loadRareGemResources = [&app](const std::string& gem) {
        if (app.GetServices().rareGems)
            app.GetServices().rareGems->LoadRareGemResources(gem);
    };
    screens.currentTourState = [&app] {
        const auto tour = app.GetTourFeature() ? app.GetTourFeature()->GetController().GetCurrentTourInfo() : nullptr;
        return tour ? static_cast<int32_t>(tour->GetState()) : -1;
    };
    screens.trackTourAction = [&app](const std::string& action, const std::string& screen) {
        if (app.GetTourFeature())
            TrackTourAction(action, screen, app.GetTourFeature()->GetController().GetCurrentTourId());
    };
    screens.trackTourError = [&app](int32_t code, const std::string& screen) {
        if (app.GetTourFeature())
            TrackTourError(code, screen, app.GetTourFeature()->GetController().GetCurrentTourId());
    };
    screens.playLastGameReplay = [&app] { PlayLastGameReplay(app); };
    // Back to the main menu from the loadout: no events page after it, the rare gem's held coins
    // returned and the contest's entry cost refunded.
    screens.undoPreRoundSpending = [&app] {
        app.SetEventsPageFlag(false);
        if (app.GetServices().rareGems)
            app.GetServices().rareGems->UnequipRareGem();
        if (app.GetTourFeature())
            app.GetTourFeature()->GetEntryCost().RefundEntryCost(CurrencyManager::GetInstance());
    };
    // The inventory's items are described by the rare-gem catalogue.
    screens.descriptors = [&app] {
        return app.GetServices().rareGems ? app.GetServices().rareGems->GetRareGemDescriptors()
                                          : std::vector<RareGemDescriptor>();
    };
    // The round starts on the next update, not inside the button's touch handling.
    screens.playRound = [&app] { app.StartRoundOnNextUpdate(); };
    screens.goHome = [&app] { app.SetGameState(kStateMainMenu); };
    // The loadout's telemetry: its first showing in each play session, with the player's rank and
    // medals.
    screens.takeFirstLoadoutShowing = [shown = &parts->loadoutShownSession] {
        const std::string session = GetNetAppServices().GetSessionId();
        if (*shown && **shown == session)
            return false;
        *shown = session;
        return true;
    };
    screens.playerRank = [data] {
        const PlayerRecord* player = UserTracker(*data).GetCurrentUser();
        return player ? GetPlayerRankFromXP(static_cast<uint64_t>(std::max<int64_t>(player->mXP, 0))) : 0;
    };
    screens.playerMedals = [data] {
        std::vector<std::pair<int32_t, uint32_t>> medals;
        if (const PlayerRecord* player = UserTracker(*data).GetCurrentUser())
            for (const PlayerRecord::MedalEntry& medal : player->mMedals)
                medals.emplace_back(medal.mId, static_cast<uint32_t>(std::max(medal.mCount, 0)));
        return medals;
    };
    // The manager's and the screens' services, and the art, go before the parts.
    boosts.Set(std::move(parts), [] {
        BoostManager::GetInstance().SetServices(BoostManagerServices());
        GetBoostScreenServices() = BoostScreenServices();
        BoostAssets::GetInstance().SetResources(nullptr);
    });
}

} // namespace Tavo
