// The downloadable-content system as the application runs it: made at start-up
// over the app folders, the process-wide network service and the URL manager;
// its check state goes to the screens as message 98; installing is allowed while
// the main menu is shown; a package that needs a resource restart waits until the
// main menu appears, which offers "NEW CONTENT READY!" through the generic popup,
// and "LOAD" restarts through the application's content reload. Its telemetry goes
// through the game's custom tracking. At start-up it asks for an update
// without rare-gem groups, so changed shared content is fetched at once; the resource-group
// trackers then hand it the rare gems and finishers the player needs whenever their catalogue
// arrives, and are checked again after every install.
//
// The trackers belong with the player data, but the player data sits below the content
// system, so the application keeps them beside the content system and runs them where the
// player data would: at start-up (the player data's load) and on each catalogue.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ctime>
#include <filesystem>

#include "TavoAppFramework/app/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/resources/streams/RSBFormat.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "game/ads/tracking/CustomTracking.h"
#include "app/application/AppGameSeams.h"
#include "app/application/DeviceIdentity.h"
#include "app/application/EventsWebView.h"
#include "app/application/GameStates.h"
#include "app/application/WinJXApp.h"
#include "game/core/raregems/catalogue/RareGemCatalogue.h"
#include "game/core/raregems/catalogue/RareGemMenuGroup.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/sync/ContentState.h"
#include "game/features/content/CLDownloadIndicator.h"
#include "game/features/content/ContentSystem.h"
#include "game/features/content/UpdateInstaller.h"
#include "game/features/content/DownloadDialogs.h"
#include "game/features/content/download/BackgroundTaskQueueLogic.h"
#include "game/features/content/download/ContentFileUtils.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {

// The committed digests in the application's registry.
class AppContentRegistry : public RegistryAccess {
public:
    explicit AppContentRegistry(WinJXApp& app) : mApp(app) {}
    std::string GetString(const std::string& key) override
    {
        std::string value;
        return mApp.RegistryReadString(key, value) ? value : std::string();
    }
    void SetString(const std::string& key, const std::string& value) override { mApp.RegistryWriteString(key, value); }

private:
    WinJXApp& mApp;
};

struct AppContent {
    ContentRuntimeValues values;
    std::unique_ptr<ContentStateRef> state;
    // The common data's downloaded groups (null without common data).
    std::unique_ptr<DownloadStateRefs> groups;
    std::unique_ptr<RareGemResourceGroups> gems;
    std::unique_ptr<ContentResourceGroups> finishers;
    // Last: it goes first, before the trackers it refreshes.
    std::unique_ptr<Content::KruspContentDownloaderLogic> downloader;
    bool installAllowed = false;
    // The main menu is in front; until it says otherwise, the game state alone decides.
    bool menuOnTop = true;
    // The first check waits for this run's configuration (a new player has no stored switches,
    // so it would not know "enablePriorityDLC" nor what to fetch first).
    bool awaitingConfiguration = false;
    // The restart popup was offered since the main menu last appeared.
    bool restartOffered = false;
};

namespace {

// The content agent's package as the common data records it: the groups of its files.
UpdatePackage RecordedPackage(const Content::UpdatePackage& package)
{
    UpdatePackage recorded;
    recorded.mName = package.mId;
    for (const std::string& file : package.mFiles)
        recorded.mUpdatedGroups.insert(StripGroupExtension(file));
    return recorded;
}

// What both trackers ask of the resources; the markers, the catalogue and where the names go
// differ between them.
ContentGroupServices MakeGroupServices(WinJXApp& app, const std::string& contentFolder)
{
    ContentGroupServices services;
    IAppResources* resources = app.GetServices().resources;
    const auto streams = [resources]() -> RSBResStreamsManager* {
        return resources ? resources->GetResStreamsManager() : nullptr;
    };
    // A group's file is found where the resource packs look (the content folder first); without
    // packs only an installed file counts.
    services.groupFileExists = [streams, contentFolder](const std::string& group) {
        std::string path;
        if (RSBResStreamsManager* packs = streams())
            return packs->GetGroupFilePath(group, path);
        std::error_code error;
        return std::filesystem::is_regular_file(contentFolder + group + ".rsg", error);
    };
    // Only a downloaded copy is ever deleted: the shipped packs stay as they are.
    services.deleteGroupFile = [contentFolder](const std::string& group) {
        std::error_code error;
        std::filesystem::remove(contentFolder + group + ".rsg", error);
    };
    services.isGroupKnown = [resources, streams](const std::string& group) {
        if (RSBResStreamsManager* packs = streams())
            return packs->GetGroupId(group) != RSB::kNoGroup;
        return resources && resources->IsGroupKnown(group);
    };
    services.isGroupLoaded = [&app](const std::string& group) { return app.IsResourceGroupLoaded(group); };
    services.loadGroup = [&app](const std::string& group) { app.LoadResourceGroup(group); };
    // The application's groups load whole: a data-only load is a full one here.
    services.loadGroupData = services.loadGroup;
    services.unloadGroup = [&app](const std::string& group) { app.UnloadResourceGroup(group); };
    services.readConfiguration = [resources](const std::string& id) {
        std::string text;
        return resources && resources->ReadConfigurationFile(id, text) ? text : std::string();
    };
    services.crashValue = [&app](const std::string& key, const std::string& value) {
        if (IAppPlatformServices* platform = app.GetServices().platform)
            platform->SetCrashKey(key, value);
    };
    services.screenSizeClass = [&app] { return app.GetScreenSizeClass(); };
    return services;
}

// The marker of one tracker under its registry name.
void UseMarker(WinJXApp& app, ContentGroupServices& services, const std::string& name)
{
    services.readMarker = [&app, name] {
        std::string value;
        return app.RegistryReadString(name, value) ? value : std::string();
    };
    services.writeMarker = [&app, name](const std::string& value) { app.RegistryWriteString(name, value); };
}

// The rare-gem tracker keeps its marker as "PendingRSG"; the finisher tracker's is kept apart
// (the platform's user defaults elsewhere), so that each sees only its own.
constexpr const char* kRareGemMarker = "PendingRSG";
constexpr const char* kFinisherMarker = "UserDefaults.PendingRSG";

} // namespace

RareGemResourceGroups* WinJXApp::GetRareGemGroups() const
{
    return mContent ? mContent->gems.get() : nullptr;
}

ContentResourceGroups* WinJXApp::GetFinisherGroups() const
{
    return mContent ? mContent->finishers.get() : nullptr;
}

Content::KruspContentDownloaderLogic* WinJXApp::GetContentDownloader() const
{
    return mContent ? mContent->downloader.get() : nullptr;
}

int32_t WinJXApp::GetContentNetworkStatus() const
{
    constexpr int32_t kNone = 0;
    constexpr int32_t kWiFi = 2;
    return !mServices.isNetworkReachable || mServices.isNetworkReachable() ? kWiFi : kNone;
}

int32_t WinJXApp::GetContentState() const
{
    return mContent && mContent->state ? mContent->state->Get() : 0;
}

int32_t WinJXApp::GetContentPercent() const
{
    return mContent && mContent->state ? mContent->state->GetPercent() : 0;
}

void WinJXApp::ClearFailedContentState()
{
    constexpr int32_t kCancelled = 6;
    constexpr int32_t kFailed = 7;
    const int32_t state = GetContentState();
    if (state == kCancelled || state == kFailed)
        mContent->state->Set(0);
}

void WinJXApp::RefreshRareGemGroups(bool publish)
{
    if (mContent)
        mContent->gems->DeletePendingGroups(false, publish);
}

void WinJXApp::SetContentGroupPriorities(int32_t kind, const std::vector<std::string>& names)
{
    if (mContent && mContent->downloader)
        mContent->downloader->SetGroupPriorities(kind, names);
}

void WinJXApp::RefreshFinisherGroups(bool publish)
{
    if (mContent)
        mContent->finishers->DeletePendingGroups(false, publish);
}

void WinJXApp::StartContent()
{
    // Layouts may place the download arrow wherever content may still be downloading.
    RegisterDownloadIndicatorReader();
    IUserFolders* folders = GetUserFolders();
    if (!folders || !NetworkServiceManager::HasInstance())
        return;
    // Content files arrive as resumable downloads, whose partial files need a folder of their own.
    if (NetworkServiceManager::GetResumableCacheFolder().empty()) {
        const std::string partials = folders->GetCachesFolder() + "resumable/";
        std::error_code error;
        std::filesystem::create_directories(partials, error);
        NetworkServiceManager::SetResumableCacheFolder(partials);
        mOwnsDownloadFolders = true;
    }
    if (NetworkServiceManager::GetDownloadTargetFolders().empty()) {
        NetworkServiceManager::SetDownloadTargetFolders(
            {folders->GetCachesFolder(), folders->GetAppSupportFolder(), folders->GetDocumentsFolder()});
        mOwnsDownloadFolders = true;
    }
    auto content = std::make_shared<AppContent>();
    content->state = std::make_unique<ContentStateRef>(content->values, QZ::Messaging::GetDispatcher());
    ContentStateRef* state = content->state.get();

    std::shared_ptr<URLManager> urls = GetRequestUrls();
    if (!urls)
        urls = std::make_shared<URLManager>(
            [this](const std::string& key, const std::string& value) { RegistryWriteString(key, value); });
    Content::ContentSystemSettings settings;
    settings.installStepDone = [this](const std::string& step) {
        if (mStopAfterInstallStep.empty() || step != mStopAfterInstallStep)
            return;
        // No destructor, flush or exit handler runs: what the install left on disk is what a
        // crash at this point leaves.
        std::printf("content install cut after the step %s\n", step.c_str());
        std::fflush(stdout);
        std::_Exit(kInstallCutExitStatus);
    };
    settings.server.urls = urls;
    settings.server.clientVersionCode = [this] { return mServices.data ? mServices.data->GetClientVersionCode() : 0; };
    const auto unixSeconds = [] {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    };
    settings.registry = std::make_shared<AppContentRegistry>(*this);
    settings.launchSeconds = unixSeconds();
    settings.now = unixSeconds;
    settings.agent.setState = [state](int32_t value) { state->Set(value); };
    settings.agent.getState = [state] { return state->Get(); };
    settings.agent.setPercent = [state](int32_t percent) { state->SetPercent(percent); };
    settings.agent.gameState = [this] { return GetGameState(); };
    // Each time the agent's finished updates reach their total the content counts as ready (the
    // events entry that asks for complete content shows from then on).
    settings.agent.downloadComplete = [this] { mContentReadyEvent.Fire(); };
    settings.agent.readFlag = [this](const std::string& name) {
        bool value = false;
        return RegistryReadBool(name, value) && value;
    };
    settings.agent.writeFlag = [this](const std::string& name, bool value) { RegistryWriteBool(name, value); };
    settings.agent.isPriorityDownloadEnabled = [this] {
        return mServices.isThrottleEnabled.CallOr(false, "enablePriorityDLC");
    };
    // The current daily challenge's content goes first among the priority batches.
    settings.agent.dailyChallengeId = [this] {
        IDailyChallenge* challenge = mServices.data ? mServices.data->GetDailyChallenge(0) : nullptr;
        return challenge ? challenge->GetCurrentChallengeId() : std::string();
    };
    // Then the rare gem of the tutorial's pending lesson, the events' priority gems, and with
    // each gem the group of the finisher its configuration names.
    settings.agent.tutorialGems = [] {
        FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue ? ftue->GetPendingRareGemIds() : std::vector<std::string>();
    };
    settings.agent.eventPriorityGems = [this] {
        return mEventsWebView ? mEventsWebView->GetPriorityDudu() : std::vector<std::string>();
    };
    settings.agent.companionGroup = [this](const std::string& gem) {
        return mServices.gemFinisherGroup.CallOr(std::string(), gem);
    };
    // The file in transfer, as the item box's download line and the support log show it.
    settings.agent.setCurrentDownloadFile = [](const std::string& file) {
        ContentState::SetCurrentDownloadFile(file);
        if (!file.empty())
            ConnectionLog::LogInfo(__LINE__, "Content", "content file in transfer: " + file);
    };
    settings.downloader.setState = settings.agent.setState;
    settings.downloader.getState = settings.agent.getState;
    settings.downloader.postMessage = [](int32_t id) {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Send(id);
    };
    settings.downloader.clientVersionCode = settings.server.clientVersionCode;
    settings.downloader.isFinisherEnabled = [this] { return mServices.isThrottleEnabled.CallOr(false, "finisher"); };
    settings.downloader.restartResources = [this](ResourceManagerRestarterClient* client) {
        BeginContentReload([client] { client->OnBeforeRestart(); }, [client] { client->OnAfterRestart(); });
    };
    settings.downloader.log = [](const std::string& category, const std::string& line) {
        ConnectionLog::LogInfo(__LINE__, category.c_str(), line);
    };
    settings.downloader.readDlcVersionCode = [this](int32_t& value) { return RegistryReadInt("DLCVersionCode", value); };
    settings.downloader.writeDlcVersionCode = [this](int32_t value) { RegistryWriteInt("DLCVersionCode", value); };
    // Popups go through the screens' generic popup; a tutorial flow holds them back.
    settings.agent.isTutorialFlowRunning = [] { return FeatureCalls::TutorialFlowRunning(); };
    settings.downloader.isTutorialFlowRunning = settings.agent.isTutorialFlowRunning;
    settings.downloader.showPopup = [this](const std::string& title, const std::string& message,
                                           const std::string& button,
                                           std::function<void(const std::string&)> answer) {
        if (!mServices.screens)
            return;
        GenericPopupInfo popup;
        popup.title = title;
        popup.message = message;
        popup.positiveText = button;
        popup.positiveId = button;
        popup.onButton = std::move(answer);
        mServices.screens->ShowGenericPopup(popup);
    };
    // The mobile-network prompt is never due on this platform (see GetContentNetworkStatus); it
    // stays wired for a platform that reports a mobile network.
    settings.agent.networkStatus = [this] { return GetContentNetworkStatus(); };
    settings.agent.showMobilePrompt = [this](std::function<void(const std::string&)> answer) {
        if (!mServices.screens)
            return;
        GenericPopupInfo popup;
        popup.title = "MOBILE NETWORK DETECTED";
        popup.message = "\nVantrelle Krusp is downloading game files. To prevent data usage charges, please use a "
                        "WiFi connection.\nView download progress in the Items tab.";
        popup.positiveText = "PROCEED";
        popup.positiveId = "DATA_PROCEED";
        popup.negativeText = "CANCEL";
        popup.negativeId = "DATA_CANCEL";
        popup.onButton = std::move(answer);
        mServices.screens->ShowGenericPopup(popup);
    };
    // The download-speed meter the application reports when it goes to the background or ends.
    settings.agent.resetDownloadSpeed = [] { DownloadSpeedMeter::GetInstance().Reset(); };
    settings.agent.downloadSpeedSample = [](uint32_t received, uint32_t expected) {
        const auto clamp = [](uint32_t value) {
            return static_cast<int32_t>(std::min<uint32_t>(value, std::numeric_limits<int32_t>::max()));
        };
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        DownloadSpeedMeter::GetInstance().Sample(clamp(received), clamp(expected), now);
    };
    settings.agent.allowMobileDownloads = [] { ContentState::AllowCellularDownloads(); };
    settings.agent.fetchConfiguration = [this] {
        if (mServices.data)
            mServices.data->StartSequence("FETCH_CONFIG");
    };
    // Telemetry: the game's custom tracking, which sends only while tracking is allowed.
    settings.downloader.trackEvent = [](int32_t event, const std::vector<std::pair<int32_t, std::string>>& values) {
        TrackCustomSlots(event, values);
    };
    settings.downloader.isTrackingAllowed = [] { return IsTrackingAllowed(); };
    settings.downloader.corvaneId = [] { return GetCorvaneId(); };
    settings.downloader.hardwareVersion = [] { return GetHardwareModel(); };
    settings.downloader.buildNumber = [this] { return GetAppDriver() ? GetAppDriver()->GetBuildNumber() : 0; };
    settings.downloader.deviceId = [this] {
        return GetMetricsManager() ? GetMetricsManager()->GetDeviceId() : std::string();
    };
    std::shared_ptr<FileUtilsTavo> files = MakeContentFiles();
    const std::string contentFolder = files->GetContentFolder();
    const auto streams = [this]() -> RSBResStreamsManager* {
        return mServices.resources ? mServices.resources->GetResStreamsManager() : nullptr;
    };
    settings.downloader.addContentSearchPath = [streams](const std::string& path) {
        if (RSBResStreamsManager* packs = streams())
            packs->AddSearchPath(path);
    };
    if (mServices.commonData) {
        content->groups = std::make_unique<DownloadStateRefs>(
            *mServices.commonData, content->values, mServices.data ? mServices.data->GetClientVersionCode() : 0);
        DownloadStateRefs* groups = content->groups.get();
        settings.downloader.recordDownloaded = [groups](const Content::UpdatePackage& package) {
            groups->MarkGroupsListed(RecordedPackage(package));
        };
        settings.downloader.recordInstalled = [groups](const Content::UpdatePackage& package) {
            groups->MarkGroupsInstalled(RecordedPackage(package));
        };
        settings.downloader.clearDownloadedGroups = [groups] { groups->ClearDownloadedGroups(); };
    }
    AppContent* held = content.get();
    settings.downloader.refreshGroupTrackers = [held](bool clear) {
        held->gems->DeletePendingGroups(clear, false);
        held->finishers->DeletePendingGroups(clear, false);
    };
    const auto publish = [held](int32_t kind, const std::vector<std::string>& names) {
        if (held->downloader)
            held->downloader->SetGroupPriorities(kind, names);
    };

    ContentGroupServices gemServices = MakeGroupServices(*this, contentFolder);
    UseMarker(*this, gemServices, kRareGemMarker);
    gemServices.catalogue = [this] {
        std::vector<ContentItemDescriptor> items;
        const RareGemMenuGroup* group =
            mServices.playerData ? mServices.playerData->mRareGemMenus.FindActiveGroup(
                                       static_cast<int64_t>(std::time(nullptr)))
                                 : nullptr;
        if (group)
            for (const RareGemDescriptor& gem : group->mDescriptors)
                items.push_back({gem.mId, gem.mIsDynamic, gem.mIsVaulted, gem.mWeight});
        return items;
    };
    gemServices.publish = publish;
    ContentGroupServices finisherServices = MakeGroupServices(*this, contentFolder);
    UseMarker(*this, finisherServices, kFinisherMarker);
    finisherServices.catalogue = [this] {
        return mServices.downloadableFinishers.CallOr(std::vector<ContentItemDescriptor>());
    };
    finisherServices.publish = publish;
    content->gems = std::make_unique<RareGemResourceGroups>(std::move(gemServices));
    content->finishers = std::make_unique<ContentResourceGroups>(std::move(finisherServices));

    content->downloader = Content::CreateContentSystem(nullptr, files,
                                                       std::make_shared<BackgroundTaskQueueLogic>(),
                                                       GetScreenSizeClass(), settings);
    mContent = std::move(content);
    // What the player data's load does: a group that crashed its last read is dropped, and the
    // items already complete are known.
    mContent->gems->DeletePendingGroups(false, false);
    mContent->finishers->DeletePendingGroups(false, false);
    // A player whose data holds the server's switches checks now: no rare-gem group yet, and
    // finishers count as delivered, so shared content is checked. A new player's first check
    // waits for the configuration, which names the switches, the catalogue and the challenge.
    if (mServices.playerData && mServices.playerData->mThrottles.empty()) {
        mContent->awaitingConfiguration = true;
        ConnectionLog::LogInfo(__LINE__, "Content", "the first content check waits for the configuration");
        return;
    }
    mContent->downloader->SetGroupPriorities(1, {});
    mContent->downloader->SetGroupPriorities(0, {});
}

void WinJXApp::StartHeldContentCheck()
{
    if (!mContent || !mContent->awaitingConfiguration)
        return;
    mContent->awaitingConfiguration = false;
    ConnectionLog::LogInfo(__LINE__, "Content", "the configuration is there: the first content check starts");
    mContent->finishers->DeletePendingGroups(false, true);
    mContent->gems->DeletePendingGroups(false, true);
}

std::shared_ptr<FileUtilsTavo> WinJXApp::MakeContentFiles()
{
    IUserFolders* folders = GetUserFolders();
    if (!folders)
        return nullptr;
    return std::make_shared<FileUtilsTavo>(FileUtilsTavo::ContentFolderIn(folders->GetAppSupportFolder()),
                                           folders->GetCachesFolder() + "download/", folders->GetDocumentsFolder(),
                                           mServices.resources ? mServices.resources->GetBundleFolder() : std::string());
}

std::vector<std::string> WinJXApp::ResourceLocations()
{
    std::vector<std::string> locations;
    if (std::shared_ptr<FileUtilsTavo> files = MakeContentFiles()) {
        if (Content::UpdateInstallerLogic(files).Recover())
            ConnectionLog::LogWarning(__LINE__, "Resources", "an interrupted content install was rolled back");
        if (mServices.data && files->IsContentCurrent(mServices.data->GetClientVersionCode())) {
            ConnectionLog::LogInfo(__LINE__, "Resources", "installed content opens before the bundle");
            locations.push_back(files->GetContentFolder());
        }
    }
    locations.push_back("");
    return locations;
}

void WinJXApp::UpdateContent()
{
    if (!mContent)
        return;
    mContent->downloader->UpdateTasks();
    const bool inMenu = GetGameState() == kStateMainMenu;
    const bool entered = inMenu && !mContent->installAllowed;
    if (inMenu != mContent->installAllowed) {
        mContent->installAllowed = inMenu;
        mContent->restartOffered = false;
    }
    // Content that needs a restart is offered each time the main menu appears, and once when it
    // arrives while the menu is in front (its popup then stands over the menu, which does not
    // offer it again).
    if (inMenu && (entered || (mContent->menuOnTop && !mContent->restartOffered)) &&
        mContent->downloader->IsRestartPending()) {
        mContent->restartOffered = true;
        mContent->downloader->ShowRestartPopup();
    }
    const bool allowed = inMenu && mContent->menuOnTop;
    if (allowed != mContent->downloader->IsInstallAllowed())
        mContent->downloader->SetInstallAllowed(allowed);
}

void WinJXApp::SetContentMenuOnTop(bool onTop)
{
    if (mContent)
        mContent->menuOnTop = onTop;
}

bool WinJXApp::TakeContentInstalledNotice()
{
    return mContent && GetGameState() == kStateMainMenu && !IsContentReloading() &&
           mContent->downloader->TakeRestartInstallFlag();
}

void WinJXApp::ShowContentDownloadSuccess()
{
    if (!mServices.screens)
        return;
    const ContentDownloadSuccessDialog dialog;
    GenericPopupInfo popup;
    popup.title = dialog.Title();
    popup.message = dialog.Message();
    popup.positiveText = dialog.PositiveLabel();
    popup.positiveId = NotificationDialog::kPositive;
    mServices.screens->ShowGenericPopup(popup);
}

void WinJXApp::ClearQueuedContentRequests()
{
    if (mContent)
        mContent->downloader->ClearGroupPriorities();
}

} // namespace Tavo
