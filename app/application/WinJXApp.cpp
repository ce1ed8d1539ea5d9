#include "app/application/WinJXApp.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "game/ads/controller/AdController.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "game/ingame/board/debug/GameBoardCheats.h"
#endif
#include "app/application/AppAds.h"
#include "app/application/AppContent.h"
#include "app/application/AppLiveOps.h"
#include "app/application/AppMetricsParts.h"
#include "app/application/parts/AppMetrics.h"
#include "app/application/parts/AppleSignIn.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/WeeklyLeaderboardHost.h"
#include "app/application/parts/DesignResolution.h"
#include "app/application/parts/EventsWebView.h"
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
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/net/DataTask.h"
#include "game/ads/metrics/MetricsWrapper.h"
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

constexpr int32_t kWinJXAppMessages[] = {WinJXApp::kMsgServerChosen, WinJXApp::kMsgConsentFlowDone,
                                         WinJXApp::kMsgConsentAgain};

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

IFileDriver* WinJXServiceHost::GetFileDriver() { return Tavo::GetFileDriver(); }

WinJXServiceHost::~WinJXServiceHost() = default;

void WinJXServiceHost::SetMetrics(std::unique_ptr<MetricsWrapper> metrics) { mMetrics = std::move(metrics); }

WinJXApp::WinJXApp(AppPlatform platform, WinJXAppServices services)
    : TavoApp(std::move(platform)), mServices(std::move(services)), mProxy(*this), mServiceHost(*this)
{
    gWinJXApp = this;
    SetWidgetLayer(&mGameWidgets);
    SetPropertiesParser(&mPropertiesReader);
    if (IFileDriver* files = GetFileDriver()) {
        mProfileDriver = std::make_unique<FilesystemProfileDriver>(*files, nullptr);
        mSaveGameDriver = std::make_unique<FilesystemSaveGameDriver>(*files);
    }
    mContentReadyEvent.Add(Delegate0(this, &WinJXApp::OnContentReady));
    mServices.makeUpdatePrompt(*this, mUpdatePrompt);
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    mServices.makeBoardCheats(*this, mBoardCheats);
#endif
    mServices.makeCrashReports(*this, mCrashReports);
    mServices.makeRareGemOffers(*this, mRareGemOffers);

    // Every launch starts with the tracking explainer not yet shown.
    mRegistryKey = mServices.registryRoot.empty() ? std::string(kRegistryRoot) : mServices.registryRoot;
    RegistryWriteBool("ATTExplainerAlreadyDisplayed", false);
    mTitle = GetStringProperty("Vantrelle Krusp", L"Vantrelle Krusp");
    // The game's name in its version text and statistics, unless the partner properties name
    // another ("ProdName", read once the framework starts).
    SetProductName("Vantrelle Krusp");
    SetBoolProperty("drivers.ios.use_gles20", true);

    int32_t deviceWidth = 0, deviceHeight = 0;
    if (mShell)
        mShell->GetScreenPixelSize(deviceWidth, deviceHeight);
    const DesignSize design = GetDesignResolution(deviceWidth);
    SetScreenSize(design.width, design.height);
    DebugTrace("Device resolution %dx%d best fit %dx%d\n", deviceWidth, deviceHeight, design.width, design.height);

    mLastDialogCloseTime = static_cast<int64_t>(std::time(nullptr));
    mHasFocus = true;

    // The dispatcher is the program's (made before its services); the application takes its own
    // messages from it.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        for (int32_t id : kWinJXAppMessages)
            if (!dispatcher->IsSubscribed(this, id))
                dispatcher->Subscribe(this, id, 0);
    }
}

WinJXApp::~WinJXApp()
{
    // The loading thread runs this application's loading: it ends before any part of it goes.
    if (AppDriver* driver = GetAppDriver())
        driver->FinishLoadingThread();
    mContentReadyEvent.Remove(Delegate0(this, &WinJXApp::OnContentReady));
    if (GetWidgetLayer() == &mGameWidgets)
        SetWidgetLayer(nullptr);
    mUpdatePrompt.Reset();
    if (AppDriver* driver = GetAppDriver())
        driver->mOpenUrlListeners.Remove(Delegate1wRet<bool, const TavoURL&>(this, &WinJXApp::OnOpenURL));
    mEventsWebView.Reset();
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
    mSceneBuilder.Reset();
    DropCurrentScreen();
    mRareGemOffers.Reset();
    mServiceHost.Uninstall();
    // The wrapper reports through the manager, which goes with the metrics below.
    mServiceHost.SetMetrics(nullptr);
    ProcessDeferredDeletes();
    if (mServices.data)
        mServices.data->Shutdown();
    mSessionMetrics.Reset();
    if (mMetrics) {
        if (mMetrics->reports)
            mServices.metrics = nullptr;
        mServices.network = nullptr;
        mMetricsManager = nullptr;
    }
    mMetrics.Reset();
    if (mOwnsDownloadFolders) {
        NetworkServiceManager::SetResumableCacheFolder("");
        NetworkServiceManager::SetDownloadTargetFolders({});
    }
    mSupportLog.Reset();
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    mBoardCheats.Reset();
#endif
    mGameCenter.reset();
    mAppleSignIn.Reset();
    mOfflineLeaderboard.Reset();
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        for (int32_t id : kWinJXAppMessages)
            if (dispatcher->IsSubscribed(this, id))
                dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
    }
    mCrashReports.Reset();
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

void WinJXApp::Init()
{
    mLaunchTime = mShell ? mShell->GetMillisecondClock() : 0;
    TavoApp::Init();
    if (mProfileDriver)
        mProfilesReady = mProfileDriver->Init();
    if (mSaveGameDriver)
        mSaveGameDriver->Init();
    StartupStep("ServiceLocator");
    mServiceHost.SetCommonDataCache(mServices.commonData);
    mServiceHost.SetPlayerDataCache(mServices.playerData);
    mServiceHost.Install();

    StartupStep("UIData");
    mServices.makeSceneBuilder(*this, mSceneBuilder);
    // Every scene the builder makes reads the UI data of the design size; without the file the
    // scenes are empty and the start-up goes on.
    const DesignSize uiSize = GetDesignResolution(GetScreenWidth());
    const bool uiData = mServices.resources && mServices.resources->LoadUIData(uiSize.width, uiSize.height);
    DebugTrace("UIDATA LOAD : %s\n", uiData ? "SUCCESS" : "FAILED");
    StartupStep("OfflineLeaderboard");
    mServices.makeOfflineLeaderboard(*this, mOfflineLeaderboard);

    StartupStep("NetworkService");
    StartupStep("Metrics");
    mServices.makeMetrics(*this, mMetrics);
    if (mMetrics) {
        mServices.network = mMetrics->network;
        if (mMetrics->reports) {
            mServices.metrics = mMetrics->reports.get();
            mMetricsManager = mMetrics->manager;
        }
    }
    // The game's business reports go through the one wrapper the locator hands out, which reads
    // the player, the session and the in-house ad shown through the program's sources.
    if (mMetrics && mMetricsManager)
        mServiceHost.SetMetrics(
            std::make_unique<MetricsWrapper>(*mMetricsManager, std::move(mMetrics->wrapperContext)));

    StartupStep("EventsWebView");
    mServices.makeEventsWebView(*this, mEventsWebView);

    StartupStep("SecondaryId");
    if (mServices.platform)
        mSecondaryId = mServices.platform->LoadSyntheticId();

    StartupStep("ConnectedData");
    if (mServices.data) {
        mServices.data->Init();
        mProxy.SetConnectedData(mServices.data);
    }

    StartupStep("MetricsServer");
    if (mMetrics && mMetrics->connect)
        mMetrics->connect();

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
    mServices.makeSupportLog(*this, mSupportLog);

    StartupStep("StatsSetting");
    if (mServices.data)
        mServices.data->ApplyStatsSetting();

    StartupStep("RevenueSdk");
    if (mServices.revenueSdk)
        mServices.revenueSdk->Init();
    // A run without the SDKs (nobody to ask for consent) has started all it will: the start-up
    // loader, which waits for this step, must not wait for SDKs that never come.
    mPartnerSdksStarted = true;
    ConnectionLog::LogInfo(__LINE__, "Startup",
                           mServices.revenueSdk ? "the partner SDKs started" : "the run goes without the partner SDKs");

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
    bool serverChosenFirst = false;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // The popup waits for the main menu: the way there changes scenes, which closes popups.
    if (mServices.chooseServerFirst && mServices.screens) {
        mServerChoicePending = true;
        serverChosenFirst = true;
    }
#endif
    if (mServices.data && !serverChosenFirst)
        mServices.data->StartSequence("INIT_SYNC_SEQ");

    StartupStep("SessionReport");
    if (mMetricsManager) {
        mServices.makeSessionMetrics(*this, mSessionMetrics);
        // A kept login being resumed reports the session once it is open, under its player.
        if (!SessionStartWaitsForResume())
            SendSessionStartReport();
        mMetricsManager->OnAppBecameActive();
    }

    StartupStep("AgeGate");
    if (mServices.revenueSdk) {
        // With a server to choose, the choice opens the age gate.
        if (!serverChosenFirst)
            mServices.revenueSdk->ShowAgeGate({});
    } else {
        mConsentWithoutSdk = true;
    }
    mSceneState.initialised = true;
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

// ---- update check ------------------------------------------------------------------------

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

} // namespace Tavo
