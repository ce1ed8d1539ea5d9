#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavoAppFramework/app/application/AppServiceHost.h"
#include "TavoAppFramework/app/application/TavoApp.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/Event.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/files/ProfileDriver.h"
#include "TavoAppFramework/files/SaveGameDriver.h"
#include "TavoAppFramework/files/parsers/PropertiesParser.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "app/application/AppFeatureSlot.h"
#include "app/application/AppRareGemOffers.h"
#include "app/application/parts/AppGameSeams.h"
#include "app/application/AppStore.h"
#include "app/application/parts/DeviceIdentity.h"
#include "app/application/parts/GameStates.h"
#include "app/application/parts/OfflineLeaderboard.h"
#include "app/application/WinJXAppProxy.h"
#include "TavoAppFramework/widgets/ResourceManagerRestarter.h"
#include "game/data/PlatformServices.h"
#include "game/features/content/ResourceGroupTrackers.h"

// The top bar's view of the store's offers (the menus' services).
struct StoreBarOffers;

namespace Tavo {

namespace Content {
class KruspContentDownloaderLogic;
}

class AppleSignIn;
class BoostManager;
struct LiveOpsGrant;
class FileUtilsTavo;
class CommonDataCache;
class IInventoryItemHost;
class InventorySyncManager;
class PlayerDataBoosts;
class PlayerRecord;
class IBoostArtResources;
class SceneBoostPopups;
struct Color;
class EventsWebView;
class Graphics;
class IDataTask;
class INetworkServiceManager;
class IPurchaseDriver;
class ISharedKeychainItem;
class MetricsManager;
class SessionMetrics;
class UIBase;
class UIController;
class UILibSceneBuilder;
class Image;
class PlayerDataCache;
class StoreAppHost;
struct StoreAppServices;
class ICurrencyFlowSink;
class StoreController;
class VKQFeature;
struct LiveOpsParts;
struct MessageCenterHostServices;
struct AppAdParts;
struct AdMetricsSources;
class AdvertTargetingProviderList;
class TourFeature;
class SpinBoardFeature;
class WeeklyLeaderboardHost;
struct AppContent;
struct AppMetricsParts;
class URLManager;
class WinJXApp;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
class BoardCheatServices;
#endif

// The game subsystems and platform services the application works with. The pointers are
// optional and not owned: a missing one skips the steps that need it. The hooks the program's
// assembly sets are seams (Seam.h): one left unset reports itself when called and is in the
// program's listing of unset seams; a hook with a sound default stays a plain std::function, its
// default named beside it.
struct WinJXAppServices {
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // The developers' start: the server-select popup first; its message 133 starts the first sync
    // and the age gate.
    bool chooseServerFirst = false;
#endif
    IAppPlatformServices* platform = nullptr;
    IAppScreens* screens = nullptr;
    IFrameworkScreenFactory* screenFactory = nullptr;
    IConnectedData* data = nullptr;
    IRevenueSdk* revenueSdk = nullptr;
    IAppSound* sound = nullptr;
    IAppResources* resources = nullptr;
    IAppMetrics* metrics = nullptr;
    Seam<bool()> isNetworkReachable{"WinJXAppServices::isNetworkReachable"};
    // The social session's friends, as the weekly leaderboard request sends them (a JSON list of
    // "id" and "name"), and their count.
    Seam<std::string()> socialFriendsJson{"WinJXAppServices::socialFriendsJson"};
    Seam<int32_t()> socialFriendCount{"WinJXAppServices::socialFriendCount"};
    // The server's daily limit of rivals a player may set on the weekly leaderboard (the poke
    // limit comes with the player's data, `data`).
    Seam<int32_t()> maxRivals{"WinJXAppServices::maxRivals"};
    // The weekly leaderboard's social requests: a rival flag (its answer posts 51, then 52 or 53;
    // false: not sent), the invite of the session's friends (false: not started) and whether the
    // session is a limited login.
    Seam<bool(PlayerRecord& player, bool flag)> registerRivalStatus{"WinJXAppServices::registerRivalStatus"};
    Seam<bool()> inviteFriends{"WinJXAppServices::inviteFriends"};
    Seam<bool()> limitedSocialLogin{"WinJXAppServices::limitedSocialLogin"};
    Seam<bool(const std::string& throttle)> isThrottleEnabled{"WinJXAppServices::isThrottleEnabled"};
    // Whether the live operations switch the finishers on (the in-house ads' targeting reports it).
    Seam<bool()> isFinisherSwitchOn{"WinJXAppServices::isFinisherSwitchOn"};
    // Unread messages of the message center, all kinds together.
    Seam<int32_t()> unreadMessageCount{"WinJXAppServices::unreadMessageCount"};
    // Whether the player is new to the game, as the player's profile tells the tutorial (the
    // session's start report counts an install for a new player).
    Seam<bool()> isNewPlayer{"WinJXAppServices::isNewPlayer"};
    Seam<bool(const std::string& gem)> isRareGemAvailable{"WinJXAppServices::isRareGemAvailable"};
    // A configured finisher's (channel 0) or gem character's (channel 1) checksums as a replay
    // names them: its configuration's and its content's; none when it is not configured here or
    // its content is missing.
    Seam<bool(int32_t channel, const std::string& id, std::string& configChecksum, std::string& assetChecksum)>
        finisherReplayChecksums{"WinJXAppServices::finisherReplayChecksums"};
    // A consumable rare gem (one the server defines, played from its downloaded configuration)
    // is named in a replay by the checksum of the player's own copy; false when the gem is not
    // consumable. For a consumable gem, ownedRareGemChecksum gives that checksum, or false when
    // the player has no copy of it here.
    Seam<bool(const std::string& gem)> isRareGemConsumable{"WinJXAppServices::isRareGemConsumable"};
    Seam<bool(const std::string& gem, std::string& checksum)> ownedRareGemChecksum{
        "WinJXAppServices::ownedRareGemChecksum"};
    // The text of "OfflineLeaderboard.xml" from the resource packs (false when absent).
    Seam<bool(std::string& text)> readOfflineLeaderboard{"WinJXAppServices::readOfflineLeaderboard"};
    // Told the name of each start-up step as it runs (the diagnostics of a start that stops).
    Seam<void(const std::string& step)> onStartupStep{"WinJXAppServices::onStartupStep"};
    // Hosts a gift link's inner address may point to (lower case; none: the inner address is not
    // followed).
    std::vector<std::string> giftHosts;
    // Hosts the web pages of server messages (the message center's links) may be on (lower case).
    std::vector<std::string> pageHosts;
    // The key the registry values live under; a platform that kept its
    // settings under another key before may keep using it.
    std::string registryRoot;
    // Sends the report of an uncaught exception within a timeout in seconds; true when it went.
    Seam<bool(const ExceptionReport& report, int timeoutSeconds)> exceptionReportSender{
        "WinJXAppServices::exceptionReportSender"};
    // Makes the platform's leaderboard service on first use; the application owns what it gives
    // (null: none). Linux has no such service: the settings' Game Center entry is hidden, and the
    // README says so.
    Seam<IGameCenter*()> createGameCenter{"WinJXAppServices::createGameCenter", NotOnThisPlatform{}};
    // Sign in with Apple: the platform's sheet and who hears its answers. Linux has neither: the
    // settings' Sign in with Apple entry is hidden, and the README says so (null: the sign-in
    // ends at once, as dismissed).
    IAppleSignInDriver* appleSignIn = nullptr;
    IAppleSignInListener* appleSignInListener = nullptr;
    IMessageCenter* messageCenter = nullptr;
    IRareGemFlow* rareGems = nullptr;
    // Makes the framework's plain dialogs (null: the dialog host's): the classic message boxes
    // of the dialog service, shown over the screens in the tree of the UI library's dialogs.
    IAppDialogFactory* dialogs = nullptr;
    // An image resource by id (null when missing or not an image), and the widget manager's
    // vertical offset (the bars above and below the design area): both only for the mask over a
    // screen's curved corners. A desktop window has square corners, so there is no mask to draw
    // (the README says so).
    Seam<Image*(const std::string& id)> findImage{"WinJXAppServices::findImage", NotOnThisPlatform{}};
    Seam<int32_t()> widgetOffsetY{"WinJXAppServices::widgetOffsetY", NotOnThisPlatform{}};

    // The store. Its purchases go through the platform's purchase driver; its host reads the
    // player data (none: the service locator's). Without a driver or player data there is no
    // store. The product list is requested through `network` (none: the process-wide network
    // service) at the addresses of `urls` (none: the application's own URL manager).
    IPurchaseDriver* purchaseDriver = nullptr;
    // Hears every inflow and outflow of the currency accounts (none: the flows are not reported).
    ICurrencyFlowSink* currencyFlows = nullptr;
    // Where the metrics batches go (checked by the metrics manager; empty: reports stay
    // queued). With an HTTP driver and no `network`, the program's `makeMetrics` makes the
    // process-wide network service and the metrics manager at start-up.
    std::string metricsServerUrl;
    // The app's own link scheme (its bundle identifier) and the display name of the locale's
    // country, for the metrics reports (empty: not known).
    std::string appUrlScheme;
    Seam<std::string()> countryName{"WinJXAppServices::countryName"};
    // The keychain item the metrics manager shares its server and sampling key through (none: not shared).
    ISharedKeychainItem* metricsKeychain = nullptr;
    PlayerDataCache* playerData = nullptr;
    INetworkServiceManager* network = nullptr;
    std::shared_ptr<URLManager> urls;
    // The downloadable finishers and gem characters (the finisher configuration, then the
    // character configuration) as the content trackers follow them. The rare gems come from the
    // player data's catalogue.
    Seam<std::vector<ContentItemDescriptor>()> downloadableFinishers{"WinJXAppServices::downloadableFinishers"};
    // The content group of the finisher a rare gem's configuration names ("" when it names none
    // or that finisher is not downloadable): it downloads in the gem's batch.
    Seam<std::string(const std::string& gem)> gemFinisherGroup{"WinJXAppServices::gemFinisherGroup"};
    // The common data whose downloaded groups the content system records (none: not recorded).
    CommonDataCache* commonData = nullptr;
    // Runs a request task of the store as its own task sequence (the connected-data
    // manager's); none: the store runs its tasks itself in every update (a plain function: that
    // is a sound default, no hook left unset).
    std::function<void(const std::string& name, std::unique_ptr<IDataTask> task)> addTaskSequence;

    // The features the program's assembly makes (app/program/<topic>/Program<Feature>.cpp), each into its
    // slot of the application when the start-up reaches the feature's step (an empty slot: the
    // run goes without the feature).
    // The network service and the metrics manager (without a `network`), and the session
    // metrics over that manager; the UI library's scene builder the screens read their scenes
    // with, and the events pages with the words their pages send back.
    // With the application: the crash reports' hooks and the update prompt (and, with the debug
    // tools, what the board's cheats reach through the application).
    Seam<void(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& crashReports)> makeCrashReports{
        "WinJXAppServices::makeCrashReports"};
    Seam<void(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& updatePrompt)> makeUpdatePrompt{
        "WinJXAppServices::makeUpdatePrompt"};
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    Seam<void(WinJXApp& app, AppFeatureSlot<BoardCheatServices>& cheats)> makeBoardCheats{
        "WinJXAppServices::makeBoardCheats"};
#endif
    // The offline leaderboard's bots, the support log, and the Sign in with Apple sheet (made on
    // its first use).
    Seam<void(WinJXApp& app, AppFeatureSlot<OfflineLeaderboard>& offline)> makeOfflineLeaderboard{
        "WinJXAppServices::makeOfflineLeaderboard"};
    Seam<void(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& supportLog)> makeSupportLog{
        "WinJXAppServices::makeSupportLog"};
    Seam<void(WinJXApp& app, AppFeatureSlot<AppleSignIn>& signIn)> makeAppleSignIn{"WinJXAppServices::makeAppleSignIn"};
    Seam<void(WinJXApp& app, AppFeatureSlot<AppMetricsParts>& metrics)> makeMetrics{"WinJXAppServices::makeMetrics"};
    Seam<void(WinJXApp& app, AppFeatureSlot<SessionMetrics>& session)> makeSessionMetrics{
        "WinJXAppServices::makeSessionMetrics"};
    Seam<void(WinJXApp& app, AppFeatureSlot<UILibSceneBuilder>& builder)> makeSceneBuilder{
        "WinJXAppServices::makeSceneBuilder"};
    Seam<void(WinJXApp& app, AppFeatureSlot<EventsWebView>& events)> makeEventsWebView{
        "WinJXAppServices::makeEventsWebView"};
    Seam<void(WinJXApp& app, AppFeatureSlot<AppStoreParts>& store)> makeStore{"WinJXAppServices::makeStore"};
    Seam<void(WinJXApp& app, AppFeatureSlot<TourFeature>& tournaments)> makeTournaments{
        "WinJXAppServices::makeTournaments"};
    Seam<void(WinJXApp& app, AppFeatureSlot<VKQFeature>& quests)> makeQuests{"WinJXAppServices::makeQuests"};
    Seam<void(WinJXApp& app, AppFeatureSlot<WeeklyLeaderboardHost>& weekly)> makeLeaderboards{
        "WinJXAppServices::makeLeaderboards"};
    Seam<void(WinJXApp& app, AppFeatureSlot<SpinBoardFeature>& spinBoard)> makeSpinBoard{
        "WinJXAppServices::makeSpinBoard"};
    // The live operations (the action words' services, the feature promotions of the main menu,
    // the message center, the grants), and with them the ads: the in-house interstitial over the
    // marketing component with the targeting providers of every subsystem, the rewarded-ad watch
    // tracker and the pending ad reward the screens use.
    Seam<void(WinJXApp& app, AppFeatureSlot<LiveOpsParts>& liveOps)> makeLiveOps{"WinJXAppServices::makeLiveOps"};
    Seam<void(WinJXApp& app, AppFeatureSlot<AppAdParts>& ads)> makeAds{"WinJXAppServices::makeAds"};
    // The downloadable-content system over the app folders, the process-wide network service and
    // the request addresses, with the rare gems' and the finishers' resource-group trackers.
    Seam<void(WinJXApp& app, AppFeatureSlot<AppContent>& content)> makeContent{"WinJXAppServices::makeContent"};
    // The boost manager over the player data, the currency manager, the scene's popups and the
    // connected data's boost requests, with the loadout's and the inventory's screens.
    Seam<void(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& boosts)> makeBoostManager{
        "WinJXAppServices::makeBoostManager"};
    // With the application: the rare-gem offer on the way into a round, whose screen the offer
    // state shows.
    Seam<void(WinJXApp& app, AppFeatureSlot<IRareGemOffers>& offers)> makeRareGemOffers{
        "WinJXAppServices::makeRareGemOffers"};
    // A round has begun (the game state turns to it): the features' own work at its start, such
    // as the current contest's entry, which can no longer be refunded.
    Seam<void(WinJXApp& app)> roundStarted{"WinJXAppServices::roundStarted"};
};

// A seam of the record handed on to a record whose hooks are plain std::function: empty while
// the seam is unset, so that the receiving record's own default for "none" holds.
template <class Signature>
std::function<Signature> HookOf(const Seam<Signature>& seam)
{
    if (!seam)
        return nullptr;
    return seam;
}

// The locator's host with what this layer adds: the network status tracker over the
// application's HTTP driver, whose changes the tournaments hear, and the one metrics wrapper of
// the process, which the host owns.
class WinJXServiceHost : public AppServiceHost {
public:
    using AppServiceHost::AppServiceHost;
    ~WinJXServiceHost() override;
    std::shared_ptr<::NetworkStatusTracker> CreateNetworkStatusTracker() override;
    // The process's file driver, which the profiles and the save games stand on as well.
    IFileDriver* GetFileDriver() override;
    // The wrapper start-up made over the metrics manager (null before that step, and without a
    // manager: the game then reports nothing rather than into a wrapper over nothing).
    MetricsWrapper* GetMetrics() override { return mMetrics.get(); }
    // Set at start-up once the manager exists; cleared (null) before the manager goes.
    void SetMetrics(std::unique_ptr<MetricsWrapper> metrics);

private:
    std::unique_ptr<MetricsWrapper> mMetrics;
};

// The game's application object: the one instance of the application class
// chain. Its start-up runs in a fixed order of steps, at which it has the program
// make each feature into its slot (the services' make<Feature> seams,
// app/program/assembly/ProgramAppFeatures.cpp), and its end empties the slots in the
// reverse order. It keeps the top-level game state, handles the life cycle and
// input the framework hands it, and offers the small services the rest of the
// game calls. Reached through GetInstance.
class WinJXApp : public TavoApp, public QZ::Messaging::IHandler {
public:
    // Messages the application subscribes to.
    static constexpr int32_t kMsgServerChosen = 133;
    static constexpr int32_t kMsgConsentFlowDone = 172;
    static constexpr int32_t kMsgConsentAgain = 173;
    // Messages it sends.
    static constexpr int32_t kMsgSceneChanged = 60;
    static constexpr int32_t kMsgTouchBegan = 76;
    static constexpr int32_t kMsgTouchEnded = 77;
    static constexpr const char* kDefaultUserId = "_DEFAULTUSER_";
    static constexpr const char* kRegistryRoot = "Vexlin\\VtrKrusp";

    WinJXApp(AppPlatform platform, WinJXAppServices services);
    ~WinJXApp() override;
    static WinJXApp* GetInstance();

    // ---- start-up ------------------------------------------------------------
    void Init() override;
    void OnLaunchFinished() override;
    bool IsInitialised() const { return mSceneState.initialised; }
    int32_t GetDesignWidth() const { return mScreenWidth; }
    int32_t GetDesignHeight() const { return mScreenHeight; }
    int32_t GetScreenSizeClass() const;
    float GetUIScale() const { return static_cast<float>(mScreenWidth) / 640.0f; }
    bool IsAppUpdated() const { return mAppUpdated; }
    void SetContentReadyFlag(bool ready) { mContentReady = ready; }
    bool IsContentReady() const { return mContentReady; }
    WinJXAppProxy& GetProxy() { return mProxy; }
    // The metrics manager start-up took (null before that step, or without a network service).
    MetricsManager* GetMetricsManager() const { return mMetricsManager; }
    // The addresses the features' requests go to: the one URL manager the program's assembly
    // gives with the services (null where it gave none: no feature that needs one is made).
    std::shared_ptr<URLManager> GetRequestUrls() const;
    // The label of the game server environment the requests go to (empty without a URL manager).
    std::string GetEnvironmentLabel() const;
    // The UI library's scene builder start-up made (null before).
    UILibSceneBuilder* GetSceneBuilder() const { return mSceneBuilder.get(); }
    EventsWebView* GetEventsWebView() const { return mEventsWebView.get(); }
    const WinJXAppServices& GetServices() const { return mServices; }
    // The store made at start-up (null when the platform has no purchase driver or no player data).
    StoreController* GetStoreController() const { return mStore ? mStore->controller.get() : nullptr; }
    StoreAppHost* GetStoreHost() const { return mStore ? mStore->host.get() : nullptr; }
    // The ads' parts the live operations' step made (null before, or without the ads).
    AppAdParts* GetAdParts() const { return mAds.get(); }
    // The tournaments made at start-up (null without a network service).
    TourFeature* GetTourFeature() const { return mTournaments.get(); }
    // The spin board made at start-up (null without a network service).
    SpinBoardFeature* GetSpinBoardFeature() const { return mSpinBoard.get(); }
    WeeklyLeaderboardHost* GetWeeklyLeaderboard() const { return mWeekly.get(); }
    // The downloadable items the player data knows (null before start-up made the content
    // system). The content downloader hears of the items the player needs by priority when a
    // catalogue arrives: with `publish` the rare gems (kind 0) or the finishers (kind 1).
    RareGemResourceGroups* GetRareGemGroups() const;
    void RefreshRareGemGroups(bool publish);
    void RefreshFinisherGroups(bool publish);
    // The content downloader fetches these groups first (kind 0 rare gems, 1 finishers).
    void SetContentGroupPriorities(int32_t kind, const std::vector<std::string>& names);
    // The content system start-up made (null without a network service or user folders).
    Content::KruspContentDownloaderLogic* GetContentDownloader() const;
    // The network as the content system sees it: 0 none, 1 mobile network, 2 Wi-Fi. This platform
    // knows no mobile network, so a reachable network counts as Wi-Fi (no mobile-network prompt).
    int32_t GetContentNetworkStatus() const;
    // The content download's state (7 failed, 2 to 4 downloading; 0 without a content system),
    // the share of its files done (0 to 100), and the reset of a failed or cancelled state (6, 7)
    // when a new configuration has arrived.
    int32_t GetContentState() const;
    int32_t GetContentPercent() const;
    void ClearFailedContentState();
    // A configuration of this run has been applied: a first content check held until the server's
    // switches and catalogues were known (a new player has none stored) starts now.
    void StartHeldContentCheck();
    // The main menu tells whether it is in front (no popup over it): content that needs no
    // restart installs only then.
    void SetContentMenuOnTop(bool onTop);
    // The inventory is shown (or hidden): content that needs no restart installs while it is; the
    // event fires after each installation without a restart (null without a content system).
    void SetContentInventoryShown(bool shown);
    Event0* GetContentInstalledEvent();
    // The process ends at once, as a crash would end it, after that step of the next content
    // install (UpdateInstallerLogic's step names): an input script cuts an install this way to
    // show that the next start keeps the previous content. Empty: no install is cut.
    void StopAfterInstallStep(const std::string& step) { mStopAfterInstallStep = step; }
    const std::string& GetStopAfterInstallStep() const { return mStopAfterInstallStep; }
    // The content downloads' folders are process-wide: the content system's making says it named
    // them, and the application takes them back at its end, so that nothing later writes into a
    // folder of a finished run.
    void OwnDownloadFolders() { mOwnsDownloadFolders = true; }
    // The exit status of a process cut that way.
    static constexpr int kInstallCutExitStatus = 86;
    // True once, when the main menu shows after content was installed with a restart.
    bool TakeContentInstalledNotice();
    void ShowContentDownloadSuccess();
    // A new client configuration is on its way: the content groups asked for so far are dropped,
    // and the trackers hand over the new catalogue's.
    void ClearQueuedContentRequests();
    // Asks the store for its product list; false when there is no store or it could not ask.
    bool FetchProductList();
    // Store request tasks the application runs itself and that have not ended yet.
    size_t GetPendingStoreTaskCount() const { return mStore ? mStore->tasks.size() : 0; }
    // The frame rate the app driver last measured (0 until the frame-rate meter measured one);
    // the board samples it during a round for its end-of-round report.
    double GetDiagnosticValue() const;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // What the board's cheats reach through the application (daily-challenge selection,
    // sampling key, keep-awake, resource groups).
    BoardCheatServices* GetBoardCheatServices() const { return mBoardCheats.get(); }
#endif

    // Raised by the content agent when all its updates are done.
    Event0 mContentReadyEvent;
    // Fired after every game-state change.
    Event1<const SceneState&> mStateChangeEvent;

    // ---- game states ------------------------------------------------------------
    // Closes the screen manager's popups, then (when the state changes) writes
    // the crash keys, drops the old state's screen and enters the new state.
    void SetGameState(int32_t state);
    int32_t GetGameState() const { return mSceneState.gameState; }
    // Whether the network is there, as the program's services say (false when they cannot tell).
    bool IsNetworkReachable() const { return mServices.isNetworkReachable.CallOr(false); }
    const SceneState& GetSceneState() const { return mSceneState; }
    IFrameworkScreen* GetCurrentFrameworkScreen() const { return mCurrentScreen; }

    // ---- life cycle and input ------------------------------------------------
    void Update() override;
    void DrawEngineFrame() override;
    void OnGotFocus() override;
    void OnLostFocus() override;
    void OnAppWillResignFocusHook() override {}
    void OnBackground() override;
    void OnForeground() override;
    void OnLowMemory() override;
    void OnTerminate() override;
    bool IsOrientationAllowed(int32_t orientation) override;
    void OnTouchBegan(const TouchRecord& touch) override;
    void OnTouchEnded(const TouchRecord& touch) override;
    void OnTouchMoved(const TouchRecord& touch) override;
    void OnTouchesCancelled() override;
    // A gesture goes where the touches it was made of went: the open dialogs, and the framework's
    // screen while it takes the touches.
    void OnSwipe(int32_t direction, int32_t x, int32_t y) override;
    void OnPinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange) override;
    void OnKeyChar(int32_t character) override;
    bool TakeTypedCharacter(int32_t character) override;
    // True for Return, "." and letters or digits.
    bool HandleKeyChar(int32_t character);
    bool OnBackButton();
    void OnDialogOpened(bool modal, bool value) override;
    void OnDialogClosed() override;
    bool OnOpenURL(const TavoURL& url);
    void OnLoadingFinished();
    bool IsFrameworkUIInFront() const;
    void SetInputBlocked(bool blocked) { mFrameworkInputBlocked = blocked; }
    bool IsInputBlocked() const { return mFrameworkInputBlocked; }
    void CancelWidgetTouches();
    void StopLoopingSounds();
    void ResumeLoopingSounds();
    bool HasFocus() const { return mHasFocus; }
    void SetForegroundFlag(bool value) { mSceneState.foreground = value; }
    int32_t GetOpenDialogCount() const { return mOpenDialogCount; }
    int32_t GetLowMemoryCount() const;

    // ---- privacy --------------------------------------------------------------
    static std::string GetStatusNameForTracking(int32_t status);
    std::string GetTrackingAuthorizationStatusName();
    bool IsTrackingConsentApplicable() const;
    bool IsATTDenied();
    void SetATTDenied(bool denied);
    // Erases every registry value of the application (consent, date of birth
    // and all), then writes "QZGDPROptedOut" and "SeenTutorial" false.
    void ResetRegistryAfterAccountDeletion();
    // The player's date of birth (seconds since 1970; the age gate's answer), kept in the
    // registry sealed by the platform (IAppPlatformServices::SealPrivateValue), never in the
    // clear. An earlier build's clear value is read once, sealed and then removed. False: none
    // is known (or none could be sealed, and none is kept).
    bool ReadDateOfBirth(int64_t& seconds);
    bool WriteDateOfBirth(int64_t seconds);

    // ---- update check and offline leaderboard ----------------------------------
    void CheckIfAppUpdated();
    // The offline leaderboard start-up made (null before).
    const OfflineLeaderboard* GetOfflineLeaderboard() const { return mOfflineLeaderboard.get(); }
    // The framework's local player profiles and save games (null without a process file driver).
    IProfileDriver* GetProfileDriver() const { return mProfileDriver.get(); }
    ISaveGameDriver* GetSaveGameDriver() const { return mSaveGameDriver.get(); }
    // What the profile driver's start-up answered: false while no profile factory is installed.
    bool HasProfiles() const { return mProfilesReady; }
    // The data layer's tournament hooks: the feature made (once) at its start-up, the server's
    // switch, and the catalogue and progress asked for after a client configuration.
    void PrepareTournamentController();
    bool AreTournamentsEnabled() const;
    void RefreshTournaments();

    // ---- sound and resources ----------------------------------------------------
    void IsUserPlayingMusic();
    void ApplySoundSettings();
    // Mutes or unmutes the music bus (the sound system's "Mute_Music_Bus" and "Unmute_Music_Bus").
    void SetMusicBusMuted(bool muted);
    // Whether the resources hold the file of the resolution name.
    bool ResourceFileExists(const std::string& name) const;
    void SetFlameLoopIntensity(float intensity);
    void StopFlameLoop();
    bool IsFlameLoopPlaying() const { return mFlameLoopPlaying; }
    void ResumeInGameMusic();
    // The group or file name used at this design size ("_3X" above 1500).
    std::string GetResolutionName(const std::string& name) const;
    void LoadResourceGroup(const std::string& name);
    void UnloadResourceGroup(const std::string& name);
    bool IsResourceGroupLoaded(const std::string& name) const;
    void UnloadResolutionGroup(const std::string& name);
    // The groups a round draws from: loaded at its start, prefetched while the loadout shows.
    inline static const std::vector<std::string> kGameResourceGroups = {"EXP_GAMECORE", "EXP_GAMECOREGEMS",
                                                                        "GameAssets"};
    void LoadGameResourceGroups();
    // Opens the resource bundle at these locations and loads the groups kept from start to end
    // (the text fonts every screen draws with).
    void StartResources(const std::vector<std::string>& locations);
    // The content system's folders: installed content (below Application Support's
    // not-backed-up part), downloads, documents; null before the user folders exist.
    std::shared_ptr<FileUtilsTavo> MakeContentFiles();
    // Where the resources open from: the installed content when it is current, then the
    // bundle. An install a crash interrupted is rolled back first, before anything opens.
    std::vector<std::string> ResourceLocations();
    void UnloadGameResourceGroups();
    // Starts the reload after new content through the resource restarter: a loading picture for
    // 21 updates, the reload (`before` and `after` around it), the hide, then the main menu.
    // Updates do nothing else meanwhile. Ignored while a reload runs.
    void BeginContentReload(std::function<void()> before, std::function<void()> after);
    bool IsContentReloading() const { return mReloadRestarter.IsRunning(); }
    void ReloadContent();

    // ---- game flow ----------------------------------------------------------------
    // The rare-gem offer on the way into a round (null where the program made none).
    IRareGemOffers* GetRareGemOffers() const { return mRareGemOffers.get(); }
    void ShowBoostLoadout(const std::string& boostName);
    const std::string& GetPendingBoostName() const { return mPendingBoostName; }
    void StartGame();
    // A round the player leaves before its end (the pause screen's main menu and restart, a
    // replay closed): the game screen's board is abandoned now, so the game rules end the round
    // while its screen and rare gem are still there, not later when the screen goes. True when a
    // round was running and is now abandoned.
    bool SyncRareGemToLogic();
    void SetEventsPageFlag(bool ask);
    bool IsEventsPageAvailable() const;
    bool IsActiveRareGemPriority() const;
    void SetHarvestLaunchFlagA(bool value) { mHarvestLaunchA = value; mHarvestLaunchB = !value; }
    void SetHarvestLaunchFlagB(bool value) { mHarvestLaunchB = value; mHarvestLaunchA = !value; }
    bool GetHarvestLaunchFlagA() const { return mHarvestLaunchA; }
    bool GetHarvestLaunchFlagB() const { return mHarvestLaunchB; }
    // The loader over the screens with its touch lock; `onDone` runs once the screens take it
    // down (the HideFullScreenLoader that takes down the last loader the application put up, or
    // at once where they show none). Touches are held from a show until its loader is down, so
    // with two shows the first hide holds them still.
    void ShowFullScreenLoader(std::function<void()> onDone);
    void HideFullScreenLoader();
    // The end of a user report (sent, failed or cancelled): the loader the way to the boost
    // loadout put up for it goes, and the loadout follows. Any other report ends nothing.
    void EndUserReportLoader();
    // Touches are held from the game while the loader or the events page is in front (the page
    // takes its own touches before they reach the application).
    bool IsTouchLocked() const { return mLoadersUp > 0 || mBrowserOpen; }
    // The start's partner-SDK step has run: the SDKs started, or the run goes without them.
    bool ArePartnerSdksStarted() const { return mPartnerSdksStarted; }
    // The events page opened in the in-app browser, and closed again.
    void SetBrowserOpen(bool open) { mBrowserOpen = open; }
    bool IsBrowserOpen() const { return mBrowserOpen; }
    void ReportUIBehavior(const std::string& type, const std::string& subtype1, const std::string& subtype2);
    // The daily-challenge button: from the daily challenge back to the menu;
    // otherwise into a ready challenge, or a popup when it could not be had.
    void ToggleDailyChallenge(int32_t which);
    void OnDailyChallengeMissingClosed(const std::string& buttonId);
    // The challenge that was waiting becomes current and is activated, and the daily-challenge
    // state is entered again even from inside it: a new page replaces the open one.
    void EnterNewDailyChallenge();
    // The daily-challenge page's resource groups (its global group and the experience group of
    // this screen's size class): loaded, waiting for each, when the page is entered; unloaded,
    // with the shared groups the page pulled in, when it closes. False when a group did not load.
    bool LoadDailyChallengeAssets();
    void UnloadDailyChallengeAssets();
    void SetDailyChallengeSelection(const std::string& name);
    const std::string& GetDailyChallengeSelection() const { return mDailyChallengeSelection; }
    // The configuration value; a value of exactly "default" stands for the value under "default".
    std::string GetDailyChallengeConfigValue(const std::string& key) const;
    void SetDailyChallengeName(const std::string& name) { mDailyChallengeName = name; }
    const std::string& GetDailyChallengeName() const { return mDailyChallengeName; }
    void ShowMessageCenter(int32_t source);
    void DismissMessageCenter();

    // ---- platform objects, made on first use ----------------------------------------
    void EnsureGameCenter();
    void ReportGameCenterScore(const std::string& leaderboardId, const LeaderboardScore& score);
    void ShowGameCenterLeaderboards();
    IGameCenter* GetGameCenter() const { return mGameCenter.get(); }
    AppleSignIn* EnsureAppleSignIn();
    // The sign-in tasks call these without arguments; the sheet is the same for every caller.
    void StartAppleSignIn();
    void CheckAppleSignInState();
    AppleSignIn* GetAppleSignIn() const { return mAppleSignIn.get(); }


    // The round starts on the next update, not inside the touch handling that asked for it.
    void StartRoundOnNextUpdate() { mStartGamePending = true; }

    // The live operations' parts their step made (null before, or without user folders), and the
    // entry to the message center, which those parts give where the services gave none.
    LiveOpsParts* GetLiveOpsParts() const { return mLiveOps.get(); }
    void SetMessageCenter(IMessageCenter* center) { mServices.messageCenter = center; }

    // ---- screen --------------------------------------------------------------------------
    // A plain framework dialog without images and with 60-pixel buttons.
    IDialog* NewDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                       const std::wstring& footer, int32_t buttonMode) override;
    // Fills the colour an eighth of the device size beyond every screen edge.
    void DrawScreenBorder(Graphics* g, const Color& color);
    // Masks everything around the rectangle and rounds its corners with the corner images.
    void DrawCornerMask(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height);
    // Milliseconds since the start-up began (0 without a shell).
    uint64_t GetMillisecondsSinceInit() const;
    // Frame time the display loop has gathered and not yet cut into update steps.
    int32_t GetFrameLoopMilliseconds() const;
    IWidgetLayer* GetWidgetManager() const { return GetWidgetLayer(); }
    bool IsTutorialPending() const { return !mSeenTutorial; }
    bool IsTutorialSeen() const { return mSeenTutorial; }
    void SetTutorialSeen(bool seen) { mSeenTutorial = seen; }
    // True while a round of the first-time tutorial is played; the tutorial sets and clears it.
    // Nothing decides by it: a round's bookkeeping takes the tutorial from the round's own setup
    // and the seen flag, so a tutorial round left by the pause screen's MAIN MENU, which leaves it
    // set, books and counts as it should. It stays for the tutorial's flows, which set it.
    bool IsTutorialRound() const { return mTutorialRound; }
    void SetTutorialRound(bool tutorialRound) { mTutorialRound = tutorialRound; }
    // The spin board's auto-open flag (see mSpinBoardAutoOpen); the tutorial clears it while it
    // shows the main menu.
    void SetSpinBoardAutoOpen(bool open) { mSpinBoardAutoOpen = open; }
    bool IsSpinBoardAutoOpen() const { return mSpinBoardAutoOpen; }

    // ---- services ------------------------------------------------------------------
    void PauseVoice();
    void ResumeVoice();
    void StopSoundEffects();
    void SetCrashReportingEnabled(bool enabled);
    void SetSecondaryId(const std::string& id);
    std::string GetSecondaryId() const { return mSecondaryId; }
    static std::string GetPlatformId() { return "1"; }
    // Whether the server lets the player's data be saved for users without a social login.
    bool IsThrottleEnabled() const { return mServices.isThrottleEnabled.CallOr(false, "enableSaveNCUserData"); }
    int32_t GetUnreadMessageCount() const { return mServices.unreadMessageCount(); }
    // When the application last came back to the foreground (seconds since 1970; 0: not since it
    // started).
    int64_t GetLastForegroundTime() const { return mLastForegroundTime; }
    int64_t GetLastSeenVKQTimestamp() const { return mLastSeenQuestTimestamp; }
    void SetLastSeenVKQTimestamp(int64_t timestamp);
    void SetForcedUpdateInfo(bool forced, const std::string& storeUrl, const std::string& message);
    bool IsForcedUpdate() const { return mForcedUpdate; }
    const std::string& GetForcedUpdateUrl() const { return mForcedUpdateUrl; }
    const std::string& GetForcedUpdateMessage() const { return mForcedUpdateMessage; }
    bool CheckAgeRestriction(bool silent, bool socialLogin);
    void ShowFacebookConnect(bool silent);
    // The play session's start report, once per session id (a login that ends, or a sign-in that
    // resumes, sends the one the start-up held back); nothing before the session metrics exist.
    void SendSessionStartReport();
    bool GetSpinReportFlag() const { return mSpinReportFlag; }
    void SetSpinReportFlag(bool value) { mSpinReportFlag = value; }
    void SetTapFlag(bool value) { mTapFlag = value; }
    std::string GetCurrentUserId() const;

    // ---- consent hand-over and messages --------------------------------------------
    bool HandleMessage(int32_t messageId, void* payload) override;
    void ApplyRevenueSdkAgeAndConsent();
    void ContinueStartupAfterConsent();

    // The wait before the player data may be refreshed again, in update ticks; each update
    // lowers it by one while above zero. It lives as long as the process: a new launch may
    // refresh at once.
    int32_t GetRefreshCooldown() const { return mRefreshCooldown; }
    void SetRefreshCooldown(int32_t ticks) { mRefreshCooldown = ticks > 0 ? ticks : 0; }

    // State the app proxy reads and writes.
    bool mRareGemOverride = false;
    bool mInGamePopupOpen = false;
    bool mFullEffects = true;
    bool mSeenScramble = false;
    bool mSeenDetonator = false;
    int32_t mZirorOvorTipCount = 0;
    bool mGameFlagA = false;
    std::string mGameText;

private:
    void StartupStep(const char* name);
    void RefreshBoostConfig();
    // A social or Apple login is being resumed: its end sends the session's start report.
    bool SessionStartWaitsForResume() const;
    void OnContentReady() { mContentReady = true; }
    void SetupEngine();
    void EnterGameState(int32_t state);
    // The state change itself, also into the state the app is in already.
    void SwitchGameState(int32_t state);
    void DropCurrentScreen();
    void ReportDownloadSpeed();
    void ShowBoostLoadoutStep();
    void ShowLoginFailedPopup(const char* title, const char* message);

    // The game's widget trees as the application's widget layer: the current state's framework
    // screen and the dialogs over it. The touches and gestures the application base hands on go
    // to the screen (the dialogs hear the touches through the message bus), a typed key goes to
    // the dialogs while one is open and to the screen otherwise, and a cancel gives up the press
    // that either holds. The screen is drawn after the engine's scene, where the driver draws
    // this layer; it updates with the game's logic in the application's step.
    class GameWidgetLayer : public IWidgetLayer {
    public:
        explicit GameWidgetLayer(WinJXApp& app) : mApp(app) {}
        // The trees keep the view's pixels they were made with.
        void Resize(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mouseX, int32_t mouseY,
                    int32_t mouseWidth, int32_t mouseHeight) override;
        // True when a screen was drawn.
        bool DrawScreen() override;
        // The screen is stepped by WinJXApp::Update after the game's logic, not at the step's start.
        void UpdateFrame() override {}
        // The frame's update of the screen's widgets and the open dialogs'.
        void UpdateFrameF(float frac) override;
        void TouchBegan(const TouchRecord& touch) override;
        void TouchMoved(const TouchRecord& touch) override;
        void TouchEnded(const TouchRecord& touch) override;
        void CancelTouchCapture() override;
        void Swipe(int32_t direction, int32_t x, int32_t y) override;
        void Pinch(int32_t x, int32_t y, int32_t squaredDistance, float scaleChange) override;
        void KeyDown(int32_t keyCode) override;
        void KeyChar(int32_t character) override;

    private:
        WinJXApp& mApp;
    };

    WinJXAppServices mServices;
    GameWidgetLayer mGameWidgets{*this};
    WinJXAppProxy mProxy;
    WinJXServiceHost mServiceHost;
    SceneState mSceneState;
    int32_t mUpdateHoldCounter = 0;
    std::string mPendingBoostName;
    bool mAppUpdated = false;
    bool mFrameworkInputBlocked = false;
    // Whether the framework's screen took the touches at the last update step.
    bool mFrameworkWasInFront = false;
    bool mSeenTutorial = false;
    bool mTutorialRound = false;
    bool mHasFocus = true;
    bool mHarvestLaunchA = false, mHarvestLaunchB = false;
    bool mEventsPageFlag = false;
    bool mServerTimeQueued = false;
    // Set whenever the application comes to the foreground, cleared when the spin board opens:
    // while set, the main menu may offer a free spin by opening the spin board itself.
    bool mSpinBoardAutoOpen = false;
    // The program has been in the background since it started (its foreground is then a return).
    bool mBeenInBackground = false;
    std::string mSecondaryId;
    int64_t mLastSeenQuestTimestamp = 0;
    AppFeatureSlot<OfflineLeaderboard> mOfflineLeaderboard;
    // Made with the application over the process's file driver; started with it. The game keeps
    // its players in its own data files and installs no profile factory, so the profile list
    // stays empty and no save game is written by it.
    std::unique_ptr<FilesystemProfileDriver> mProfileDriver;
    std::unique_ptr<FilesystemSaveGameDriver> mSaveGameDriver;
    // Reads the partner properties file (and any other properties file the framework loads) into
    // the application's property tables; without it a properties file that is present could only
    // be refused.
    PropertiesParser mPropertiesReader{this};
    bool mProfilesReady = false;
    bool mContentReady = false;
    bool mFlameLoopPlaying = false, mFlameLoopStopped = false;
    bool mATTDenied = false;
    IFrameworkScreen* mGameScreen = nullptr;
    AppFeatureSlot<IRareGemOffers> mRareGemOffers;
    IFrameworkScreen* mDailyChallengeScreen = nullptr;
    std::string mDailyChallengeSelection;
    std::string mDailyChallengeName;
    IFrameworkScreen* mCurrentScreen = nullptr;
    std::string mSceneChangeText;
    uint64_t mLaunchTime = 0;
    int64_t mLastDialogCloseTime = 0;
    int32_t mOpenDialogCount = 0;
    int32_t mRefreshCooldown = 0;
    AppFeatureSlot<EventsWebView> mEventsWebView;
    // The content reload: the restarter's host is the application (its loading picture and
    // ReloadContent), its client the two calls BeginContentReload was given.
    struct ContentReloadHost : ResourceRestartHost {
        explicit ContentReloadHost(WinJXApp& app) : app(app) {}
        void ShowLoadingScreen(const std::string& iconImage) override;
        void HideLoadingScreen() override;
        void ReloadResources() override;
        WinJXApp& app;
    };
    struct ContentReloadCalls : ResourceManagerRestarterClient {
        void OnBeforeRestart() override { if (before) before(); }
        void OnAfterRestart() override { if (after) after(); }
        std::function<void()> before, after;
    };
    ContentReloadHost mReloadHost{*this};
    ContentReloadCalls mReloadCalls;
    ResourceManagerRestarter mReloadRestarter{&mReloadHost};
    StructuredData mScratch;
    // The touch lock: the application's loader shows whose loader is still up.
    int mLoadersUp = 0;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // The server-select popup is due once the main menu has settled.
    bool mServerChoicePending = false;
#endif
    bool mBrowserOpen = false;
    // The boost loadout waits behind the loader for the user report in flight.
    bool mUserReportLoaderShown = false;
    bool mVoicePaused = false;
    int32_t mVoicePauseCount = 0;
    bool mSpinReportFlag = false;
    bool mTapFlag = false;
    bool mForcedUpdate = false;
    std::string mForcedUpdateUrl, mForcedUpdateMessage;
    bool mAgeGateStarted = false;
    std::unique_ptr<IGameCenter> mGameCenter;
    AppFeatureSlot<AppleSignIn> mAppleSignIn;
    // The corner images, looked up on first draw.
    bool mCornersLookedUp = false;
    Image* mCorners[4] = {};
    // Without a revenue SDK there is no age gate to wait for: the consent
    // flow counts as done once the loading screen finishes.
    bool mConsentWithoutSdk = false;
    bool mPartnerSdksStarted = false;
    // The store, and the request tasks it runs without a connected-data manager.
    AppFeatureSlot<AppStoreParts> mStore;
    AppFeatureSlot<VKQFeature> mQuests;
    AppFeatureSlot<LiveOpsParts> mLiveOps;
    AppFeatureSlot<AppAdParts> mAds;
    // The boost manager's services, its screens' and the parts they run on.
    AppFeatureSlot<AppFeatureParts> mBoosts;
    bool mStartGamePending = false;
    AppFeatureSlot<TourFeature> mTournaments;
    AppFeatureSlot<AppContent> mContent;
    std::string mStopAfterInstallStep;
    AppFeatureSlot<SpinBoardFeature> mSpinBoard;
    // The weekly leaderboard's request and the records it fills; fetched on each main menu.
    AppFeatureSlot<WeeklyLeaderboardHost> mWeekly;
    // The network service and metrics manager the program made at start-up (see
    // WinJXAppServices::makeMetrics); both go when the application does.
    AppFeatureSlot<AppMetricsParts> mMetrics;
    // The content downloads' folders are process-wide; the ones this application named are
    // taken back at its end, so nothing later writes into a folder of a finished run.
    bool mOwnsDownloadFolders = false;
    // The start of each play session, reported over the application's metrics manager.
    AppFeatureSlot<SessionMetrics> mSessionMetrics;
    // When the application last came back to the foreground (seconds since 1970; 0: not since
    // it started): a session's start report says the player was last here then.
    int64_t mLastForegroundTime = 0;
    MetricsManager* mMetricsManager = nullptr;
    AppFeatureSlot<UILibSceneBuilder> mSceneBuilder;
    // The process-wide hooks made with the application: the update prompt's, taken back first at
    // its end, and the crash reports', taken back last.
    AppFeatureSlot<AppFeatureParts> mUpdatePrompt;
    AppFeatureSlot<AppFeatureParts> mCrashReports;
    AppFeatureSlot<AppFeatureParts> mSupportLog;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    AppFeatureSlot<BoardCheatServices> mBoardCheats;
#endif
};

// The main menu's daily-challenge button, once the feature is unlocked: while the server prohibits
// the daily challenge for this version of the game the update prompt says so; otherwise the
// application's daily-challenge entry (into a ready challenge, or the popup that it could not be
// had); a challenge whose content is not ready gets the dialog of the content download's state.
void OpenDailyChallengeFromMenu(WinJXApp& app);
// A challenge can be played: the experience group's file is on disk, a current challenge is
// chosen, its rare gem (if any) is one the rare-gem tracker allows, and the game art of each of
// its boosts is present.
bool IsDailyChallengeReady(const WinJXApp& app);

} // namespace Tavo
