#include "app/application/WinJXApp.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

#include "TavoAppFramework/app/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/effects/PIEffect.h"
#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/widgets/MultilineEditWidget.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#endif
#include "engine/platform/AssetPathResolver.h"
#include "game/ads/controller/AdController.h"
#include "app/application/AppAds.h"
#include "app/application/AppContent.h"
#include "app/application/AppLiveOps.h"
#include "app/application/AppBoardCheats.h"
#include "app/application/parts/AppMetrics.h"
#include "app/application/parts/AppleSignIn.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/WeeklyLeaderboardHost.h"
#include "app/application/parts/DesignResolution.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/parts/UpdateDialogManager.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/features/liveops/actions/InterstitialActions.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/BoostServices.h"
#include "game/features/boosts/InventoryItems.h"
#include "game/features/store/host/StoreAppHost.h"
#include "game/features/store/StoreController.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/quests/VKQFeature.h"
#include "app/application/AppLiveOps.h"
#include "game/features/liveops/actions/WebViewAction.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/net/DataTask.h"
#include "game/ads/metrics/SessionMetrics.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/NetworkStatusTracker.h"
#include "game/net/URLManager.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/net/NetworkLoader.h"

namespace Tavo {

namespace {

WinJXApp* gWinJXApp = nullptr;

constexpr int32_t kWinJXAppMessages[] = {WinJXApp::kMsgRareGemOfferClosed, WinJXApp::kMsgServerChosen,
                                         WinJXApp::kMsgConsentFlowDone, WinJXApp::kMsgConsentAgain};

// The renderer of the oldest supported GPU, which gets reduced effects.
constexpr const char* kLowEndRenderer = "powervr mbxlite with vgplite";
constexpr float kLowEndParticleDensity = 0.1f;

} // namespace

WinJXApp* WinJXApp::GetInstance()
{
    return gWinJXApp;
}

std::shared_ptr<::NetworkStatusTracker> WinJXServiceHost::CreateNetworkStatusTracker()
{
    return std::make_shared<::NetworkStatusTracker>(GetApp().GetHttpDriver());
}

WinJXApp::WinJXApp(AppPlatform platform, WinJXAppServices services)
    : TavoApp(std::move(platform)), mServices(std::move(services)), mProxy(*this), mServiceHost(*this)
{
    InstallUncaughtExceptionHandler(HookOf(mServices.exceptionReportSender), [] {
        WinJXApp* app = GetInstance();
        return app && app->mServices.data ? app->mServices.data->GetServerUrl() : std::string();
    });
    gWinJXApp = this;
    mContentReadyEvent.Add(Delegate0(this, &WinJXApp::OnContentReady));
    // The update prompt shows through this app's screens and opens the store page through it.
    UpdateDialogManager::GetInstance().Configure(
        mServices.screens, [this](const std::string& url) { return OpenURL(url, false); }, [] {
            return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
        });
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    mBoardCheats = std::make_unique<AppBoardCheatServices>(*this);
    // The cheat screen's registry: the main menu and the board register their cheats with it.
    CheatManager::CreateInstance();
#endif
    SetCrashReportClient(mServices.platform);
    PIEffect::SetLoadStageSink([](const std::string& line) { AddCrashReportLog(line.c_str()); });
    SetCrashReportPlayerIdSource([this] {
        const std::string id = GetCurrentUserId();
        return id == kDefaultUserId ? std::string() : id;
    });

    // Every launch starts with the tracking explainer not yet shown.
    mRegistryKey = mServices.registryRoot.empty() ? std::string(kRegistryRoot) : mServices.registryRoot;
    RegistryWriteBool("ATTExplainerAlreadyDisplayed", false);
    mTitle = GetStringProperty("Vantrelle Krusp", L"Vantrelle Krusp");
    SetBoolProperty("drivers.ios.use_gles20", true);

    int32_t deviceWidth = 0, deviceHeight = 0;
    if (mShell)
        mShell->GetScreenPixelSize(deviceWidth, deviceHeight);
    const DesignSize design = GetDesignResolution(deviceWidth);
    SetScreenSize(design.width, design.height);

    mLastDialogCloseTime = static_cast<int64_t>(std::time(nullptr));
    mHasFocus = true;

    QZ::Messaging::CreateDispatcher();
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        for (int32_t id : kWinJXAppMessages)
            if (!dispatcher->IsSubscribed(this, id))
                dispatcher->Subscribe(this, id, 0);
    }
}

WinJXApp::~WinJXApp()
{
    mContentReadyEvent.Remove(Delegate0(this, &WinJXApp::OnContentReady));
    UpdateDialogManager::GetInstance().Reset();
    if (AppDriver* driver = GetAppDriver())
        driver->mOpenUrlListeners.Remove(Delegate1wRet<bool, const TavoURL&>(this, &WinJXApp::OnOpenURL));
    mEventsWebView.reset();
    mLiveOps.Reset();
    // After the live operations' requests, whose answers the in-house interstitial may await;
    // before the store and the spin board, which its targeting providers refer to.
    mAds.Reset();
    mWeekly.Reset();
    mSpinBoard.Reset();
    mQuests.Reset();
    mTournaments.Reset();
    // The content system's downloads are abandoned while the network service still exists.
    mContent.Reset();
    mBoosts.Reset();
    mStore.Reset();
    mSceneBuilder.reset();
    DropCurrentScreen();
    if (mRareGemOffer) {
        SafeDeleteWidget(mRareGemOffer);
        mRareGemOffer = nullptr;
    }
    mServiceHost.Uninstall();
    ProcessDeferredDeletes();
    if (mServices.data)
        mServices.data->Shutdown();
    if (mOwnMetrics) {
        mSessionMetrics.reset();
        mOwnMetrics.reset();
        mMetricsManager = nullptr;
        MetricsManager::DestroyInstance();
    }
    if (mOwnsNetworkService) {
        NetworkServiceManager::DestroyInstance();
        NetworkServiceManager::SetDefaultHttpDriver(nullptr);
    }
    if (mOwnsDownloadFolders) {
        NetworkServiceManager::SetResumableCacheFolder("");
        NetworkServiceManager::SetDownloadTargetFolders({});
    }
    ConnectionLog::Close();
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    CheatManager::DestroyInstance();
#endif
    // The log's folder, clock and diagnostics belong to this application.
    ConnectionLog::SetCachesFolder("");
    ConnectionLog::SetClock(nullptr);
    ConnectionLog::SetDiagDriver(nullptr);
    mGameCenter.reset();
    mAppleSignIn.reset();
    mOfflineLeaderboard.Clear();
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        for (int32_t id : kWinJXAppMessages)
            if (dispatcher->IsSubscribed(this, id))
                dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
    }
    SetCrashReportPlayerIdSource(nullptr);
    PIEffect::SetLoadStageSink(nullptr);
    SetCrashReportClient(nullptr);
    if (gWinJXApp == this)
        gWinJXApp = nullptr;
}

int32_t WinJXApp::GetScreenSizeClass() const
{
    return Tavo::GetScreenSizeClass(mScreenWidth);
}

uint64_t WinJXApp::GetMillisecondsSinceInit() const
{
    return mShell ? mShell->GetMillisecondClock() - mLaunchTime : 0;
}

void WinJXApp::StartupStep(const char* name) { mServices.onStartupStep(name); }
// Each page action is handled by a web-view action made for it, which lets only the pages of the
// events host and of the game's page hosts change the game.
void WinJXApp::RunWebPageAction(const std::string& action, const std::string& pageUrl)
{
    WebViewActionServices actions;
    if (mServices.data)
        actions.allowedPageHosts = {TavoURL(mServices.data->GetWebPagesUrl()).GetHost()};
    actions.allowedPageHosts.insert(actions.allowedPageHosts.end(), mServices.pageHosts.begin(),
                                    mServices.pageHosts.end());
    actions.queueWalletSync = [this](bool updateQuestProgress) {
        if (mServices.data)
            mServices.data->QueueWalletSync(updateQuestProgress);
    };
    actions.setGameState = [this](int state) { SetGameState(state); };
    actions.setReturn = [this](const std::string& path, const std::string& gem) {
        if (mEventsWebView)
            mEventsWebView->SetReturn(path, gem);
    };
    actions.profileFlag = [](const std::string& flag) { return FeatureCalls::ProfileFlag(flag); };
    actions.showPopup = [this](const std::string& title, const std::string& message) {
        if (!mServices.screens)
            return;
        GenericPopupInfo popup;
        popup.title = title;
        popup.message = message;
        mServices.screens->ShowGenericPopup(popup);
    };
    // The main menu's pages and the rare-gem offer go as the action words take them.
    actions.setMainMenuPage = [](int page) { GetInterstitialActionServices().setMainMenuPage(page); };
    actions.hasMainMenu = [] { return GetInterstitialActionServices().hasMainMenu(); };
    actions.scrollMainMenu = [](int page, int mode) { GetInterstitialActionServices().scrollMainMenu(page, mode); };
    actions.showTournamentLockedTip = [] { GetInterstitialActionServices().showTournamentLockedTip(); };
    actions.setNextOfferRareGem = [](const std::string& gem) {
        GetInterstitialActionServices().setNextOfferRareGem(gem);
    };
    actions.proceedToPreGame = [this](int offer) { ProceedToPreGame(offer); };
    actions.trackTournamentLogin = [this] {
        TrackTourAction("FTUE_FBLOGIN", "TOURNAMENT_FTUE",
                        mTournaments ? mTournaments->GetController().GetCurrentTourId() : std::string());
    };
    actions.startLogin = [] { GetFeatureServices().startSocialLogin(); };
    // The name stands on the player's record; it is saved with the player data.
    actions.setPlayerName = [this](const std::string& name) {
        PlayerDataCache* player = mServices.playerData ? mServices.playerData : SystemGofer().GetPlayerDataCache();
        if (PlayerRecord* record = player ? UserTracker(*player).GetCurrentUser() : nullptr)
            record->mName = name;
    };
    WebViewAction(actions).parseAndProcessAction(action, pageUrl);
}

void WinJXApp::Init()
{
    mLaunchTime = mShell ? mShell->GetMillisecondClock() : 0;
    TavoApp::Init();
    StartupStep("ServiceLocator");
    mServiceHost.SetCommonDataCache(mServices.commonData);
    mServiceHost.SetPlayerDataCache(mServices.playerData);
    mServiceHost.Install();

    StartupStep("UIData");
    // The UI library's scene builder at this screen-size class, with the art folder to match and
    // the one custom element the game's scenes name.
    mSceneBuilder = std::make_unique<UILibSceneBuilder>(GetScreenSizeClass());
    AssetPathResolver::SetResolutionFolder(AssetPathResolver::GetResolutionFolder(), GetScreenSizeClass());
    mSceneBuilder->SetCreateCallback(&WinJXApp::CreateCustomUIElement);
    // Every scene the builder makes reads the UI data of the design size; without the file the
    // scenes are empty and the start-up goes on.
    const DesignSize uiSize = GetDesignResolution(GetScreenWidth());
    const bool uiData = mServices.resources && mServices.resources->LoadUIData(uiSize.width, uiSize.height);
    DebugTrace("UIDATA LOAD : %s\n", uiData ? "SUCCESS" : "FAILED");
    StartupStep("OfflineLeaderboard");
    LoadOfflineLeaderboard();

    StartupStep("NetworkService");
    if (!mServices.network && GetHttpDriver()) {
        NetworkServiceManager::SetDefaultHttpDriver(GetHttpDriver());
        mServices.network = &NetworkServiceManager::GetInstance();
        mOwnsNetworkService = true;
    }

    StartupStep("Metrics");
    if (mOwnsNetworkService && !mServices.metrics) {
        MetricsManager& metrics = MetricsManager::GetInstance();
        mMetricsManager = &metrics;
        metrics.SetNetworkService(mServices.network, "MTR");
        metrics.SetProductName("VantrelleKrusp");
        if (!mServices.appUrlScheme.empty())
            metrics.SetAppUrlScheme(mServices.appUrlScheme);
        metrics.SetCountrySource(mServices.countryName);
        metrics.SetNetworkStatusSource([reachable = mServices.isNetworkReachable] { return reachable() ? 1 : 0; });
        metrics.ListenToNetworkStatus(GetHttpDriver());
        if (GetUserFolders())
            metrics.RestoreState(GetUserFolders()->GetDocumentsFolder() + "MetricsCache");
        if (mServices.metricsKeychain)
            metrics.ApplySharedKeychainItem(*mServices.metricsKeychain);
        mOwnMetrics = std::make_unique<AppMetrics>(metrics);
        mServices.metrics = mOwnMetrics.get();
    }

    StartupStep("EventsWebView");
    EventsWebViewHost host;
    host.data = mServices.data;
    host.platform = mServices.platform;
    host.sound = mServices.sound;
    host.isThrottleEnabled = HookOf(mServices.isThrottleEnabled);
    host.isNetworkReachable = HookOf(mServices.isNetworkReachable);
    host.isRareGemAvailable = HookOf(mServices.isRareGemAvailable);
    host.isContentReady = [this] { return mContentReady; };
    host.setBrowserOpen = [this](bool open) { SetBrowserOpen(open); };
    host.clearEventsPageFlag = [this] { SetEventsPageFlag(false); };
    // Opening the events page leaves the tournament the player was looking at.
    host.clearCurrentTour = [this] {
        if (mTournaments)
            mTournaments->GetController().ClearCurrentTour();
    };
    host.processAction = [this](const std::string& action, const std::string& pageUrl) {
        RunWebPageAction(action, pageUrl);
    };
    mEventsWebView = std::make_unique<EventsWebView>(std::move(host));

    StartupStep("SecondaryId");
    if (mServices.platform)
        mSecondaryId = mServices.platform->LoadSyntheticId();

    StartupStep("ConnectedData");
    if (mServices.data) {
        mServices.data->Init();
        mProxy.SetConnectedData(mServices.data);
    }

    StartupStep("MetricsServer");
    if (mOwnMetrics) {
        MetricsManager& metrics = MetricsManager::GetInstance();
        if (mServices.data) {
            metrics.SetServerUrl(mServices.data->GetServerUrl());
            metrics.SetClientVersion(mServices.data->GetClientVersionString());
        }
        // The device id of every request: a digest of the synthetic id, never the id itself.
        metrics.MakeDeviceId(mSecondaryId);
        if (!mServices.metricsServerUrl.empty())
            metrics.SetMetricsServerUrl(mServices.metricsServerUrl);
        // The social-network application id goes to the attribution tracker.
        if (mServices.urls)
            metrics.SetAttributionAppId(mServices.urls->GetFacebookAppId());
    }

    StartupStep("Store");
    mServices.makeStore(*this, mStore);

    StartupStep("Tournaments");
    PrepareTournamentController();
    mServices.makeQuests(*this, mQuests);
    mServices.makeLeaderboards(*this, mWeekly);
    mServices.makeSpinBoard(*this, mSpinBoard);

    StartupStep("LiveOps");
    mServices.makeLiveOps(*this, mLiveOps);
    if (mLiveOps)
        mServices.makeAds(*this, mAds);

    StartupStep("MessageCenter");
    if (mServices.messageCenter)
        mServices.messageCenter->CreateConfig();

    StartupStep("SupportLog");
    if (GetUserFolders()) {
        ConnectionLog::SetCachesFolder(GetUserFolders()->GetCachesFolder());
        ConnectionLog::SetBundleVersion(mVersion);
        ConnectionLog::SetDiagDriver(GetDiagDriver());
        IPlatformShell* shell = mShell;
        const uint64_t started = mLaunchTime;
        ConnectionLog::SetClock([shell, started] { return shell ? shell->GetMillisecondClock() - started : 0; });
        ConnectionLog::Open();
    }

    StartupStep("StatsSetting");
    if (mServices.data)
        mServices.data->ApplyStatsSetting();

    StartupStep("RevenueSdk");
    if (mServices.revenueSdk)
        mServices.revenueSdk->Init();
    // The ad controller exists from here on, before any screen or feature asks it for an ad.
    AdController::GetInstance();

    StartupStep("OpenUrlHook");
    if (AppDriver* driver = GetAppDriver())
        driver->mOpenUrlListeners.Add(Delegate1wRet<bool, const TavoURL&>(this, &WinJXApp::OnOpenURL));

    StartupStep("AppUpdateCheck");
    CheckIfAppUpdated();
    if (mServices.data)
        mServices.data->RecordClientVersionCode();

    StartupStep("Resources");
    if (mServices.resources)
        StartResources(ResourceLocations());
    mServices.makeContent(*this, mContent);

    // After the resources: the first configuration comes from the shipped copy until a reply is cached.
    StartupStep("Boosts");
    mServices.makeBoostManager(*this, mBoosts);

    StartupStep("Music");
    mFullEffects = true;
    IsUserPlayingMusic();

    StartupStep("LastLoggedInIds");
    if (mServices.data) {
        const std::string socialId = mServices.data->TakeLastSocialId();
        if (!socialId.empty()) {
            SetCrashReportValue("LastLoggedinFBID", socialId, true);
            mServices.data->LoadUserData(socialId, false);
            mServices.data->SaveUserData(true);
        }
        const std::string appleId = mServices.data->TakeLastAppleId();
        if (!appleId.empty()) {
            SetCrashReportValue("LastLoggedinAppleID", appleId, true);
            mServices.data->LoadUserData(appleId, true);
            if (socialId.empty())
                mServices.data->SaveUserData(true);
        }
        bool deleted = false;
        if (RegistryReadBool("AccountDeletedInLastSession", deleted) && deleted)
            mServices.data->DeleteLocalUserData();
        StartupStep("PlayerSetup");
        mServices.data->SetupForUser(kDefaultUserId, false);
    }

    // The menu configuration of the last run (or the shipped one) serves until the server's arrives.
    StartupStep("StoredMenus");
    if (mServices.data)
        mServices.data->ApplyStoredMenuConfig();

    StartupStep("RegistryFlags");
    bool flag = false;
    if (RegistryReadBool("SeenTutorial", flag))
        mSeenTutorial = flag;

    StartupStep("Engine");
    SetupEngine();
    // The shipped boost configuration is read through the engine's file reading, which exists
    // only from here on: without a cached reply the Boosts step found nothing to read.
    RefreshBoostConfig();

    StartupStep("RendererCheck");
    const std::string renderer = mServices.platform ? mServices.platform->GetRendererName() : std::string();
    if (LowercaseString(renderer) == kLowEndRenderer)
        mFullEffects = false;
    const std::string model = mServices.platform ? mServices.platform->GetDeviceModel() : std::string();
    DebugTrace("RENDERER: %s\nDevice: %s\n", renderer.c_str(), model.empty() ? "Unknown" : model.c_str());
    SetBoolProperty("drivers.ios.use_displaylink", true);
    // A renderer too weak for the full effects spawns a fifth of the particles.
    if (!mFullEffects)
        PIEffect::DensityScale = kLowEndParticleDensity;

    if (RegistryReadBool("SeenScramble", flag))
        mSeenScramble = flag;
    if (RegistryReadBool("SeenDetonator", flag))
        mSeenDetonator = flag;
    int32_t count = 0;
    if (RegistryReadInt("TipZirorOvorCount", count))
        mZirorOvorTipCount = count;
    int64_t stamp = 0;
    if (RegistryReadInt64("LastSeenVKQTimestamp", stamp))
        mLastSeenQuestTimestamp = stamp;
    // An earlier build's clear date of birth is sealed at the first start that can.
    int64_t dateOfBirth = 0;
    ReadDateOfBirth(dateOfBirth);
    mUpdateHoldCounter = 0;

    StartupStep("Session");
    if (mServices.data)
        mServices.data->StartSession(GetCurrentUserId());
    if (mServices.platform)
        mServices.platform->SetIdleTimerEnabled(true);
    mHarvestLaunchA = mHarvestLaunchB = false;
    mEventsPageFlag = false;
    mServerTimeQueued = false;

    StartupStep("FirstSync");
    if (mServices.data)
        mServices.data->StartSequence("INIT_SYNC_SEQ");

    StartupStep("SessionReport");
    if (mOwnMetrics) {
        MetricsManager& metrics = MetricsManager::GetInstance();
        StartSessionMetrics(metrics);
        // A kept login being resumed reports the session once it is open, under its player.
        if (!SessionStartWaitsForResume())
            mSessionMetrics->SendSessionStartReport();
        metrics.OnAppBecameActive();
    }

    StartupStep("AgeGate");
    if (mServices.revenueSdk)
        mServices.revenueSdk->ShowAgeGate({});
    else
        mConsentWithoutSdk = true;
    mSceneState.initialised = true;
}

UIBase* WinJXApp::CreateCustomUIElement(const std::string& typeName, UIController* controller)
{
    (void)controller;
    if (typeName == "TaggableMultilineEditWidget")
        return new TaggableMultilineEditWidget();
    return nullptr;
}

void WinJXApp::SetupEngine()
{
    // The screen classes of the network loaders join the framework's own before
    // the first scene is read: the loading screen may open a network loader.
    RegisterNetScreenReaders();
    // The first scene is the loading screen.
    if (mServices.screens)
        mServices.screens->InitAndRunFirstScene();
    SetGameState(kStateLoading);
}

void WinJXApp::RefreshBoostConfig()
{
    if (mBoosts)
        BoostManager::GetInstance().LoadCachedConfig();
}

void WinJXApp::OnLaunchFinished()
{
    TavoApp::OnLaunchFinished();
    if (mServices.data)
        mServices.data->ResumeSequences();
}

// ---- update check and offline leaderboard ----------------------------------------------

void WinJXApp::CheckIfAppUpdated()
{
    if (!GetUserFolders())
        return;
    const std::string path = GetUserFolders()->GetDocumentsFolder() + "cdata_sd.dat";
    Buffer buffer;
    StructuredData data;
    if (ReadBufferFromFile(path, buffer) && data.ReadBinary(buffer) && data.GetRoot()) {
        const char* stored = data.GetRoot()->GetMemberString("ProductVersion", "");
        const std::string version = stored ? stored : "";
        const std::string running = mShell ? mShell->GetDisplayVersion() : std::string();
        mAppUpdated = version.empty() || version != running;
        return;
    }
    if (FileExists(path))
        ConnectionLog::LogError(__LINE__, "CheckIfAppUpdated", "COMMON DATA LOAD FAIL! BAD FORMAT");
    else
        mAppUpdated = true;
}

void WinJXApp::LoadOfflineLeaderboard()
{
    mOfflineLeaderboard.Clear();
    std::string text;
    if (!mServices.readOfflineLeaderboard(text))
        return;
    mOfflineLeaderboard.LoadFromText(text, [] { return Rand(); });
}

void WinJXApp::PlaceAmongOfflineOpponents(PlayerDataCache& player) const
{
    PlayerRecord* current = UserTracker(player).GetCurrentUser();
    if (current == nullptr)
        return;
    PlayerRecord own = *current;
    player.mRecords.clear();
    player.mRecords.push_back(std::move(own));
    const uint32_t lastWeek = static_cast<uint32_t>(std::clamp<int64_t>(player.mRecords.front().mHighScoreLastWeek, 0,
                                                                        std::numeric_limits<uint32_t>::max()));
    FillOfflineLeaderboard(lastWeek, [&player](const OfflineBot& bot) {
        PlayerRecord& record = player.mRecords.emplace_back(bot.id);
        record.mName = bot.name;
        record.mHighScore = bot.score;
    });
}

void WinJXApp::FillOfflineLeaderboard(uint32_t highScoreLastWeek,
                                      const std::function<void(const OfflineBot&)>& write) const
{
    if (!write)
        return;
    for (std::size_t index : mOfflineLeaderboard.SelectBots(highScoreLastWeek))
        write(mOfflineLeaderboard.GetBots()[index]);
}

} // namespace Tavo
