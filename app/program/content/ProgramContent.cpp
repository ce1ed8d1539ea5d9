#include "app/program/content/ProgramContent.h"

// The downloadable-content system as the application runs it: made at start-up
// over the app folders, the process-wide network service and the URL manager;
// its check state goes to the screens as message 98; installing is allowed while
// the main menu is shown; a package that needs a resource restart waits until the
// main menu appears, which offers "NEW CONTENT READY!" through the generic popup,
// and "LOAD" restarts through the application's content reload. Its telemetry goes
// through the game's custom tracking. Its checks follow the resource-group trackers, which hand
// it the rare gems and finishers the player needs whenever their catalogue arrives (the first
// with the start's configuration), and are checked again after every install.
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
#include <filesystem>

#include "app/program/base/FeatureRequests.h"
#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/resources/streams/RSBFormat.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "game/ads/tracking/CustomTracking.h"
#include "app/application/AppContent.h"
#include "app/application/parts/AppGameSeams.h"
#include "app/application/parts/DeviceIdentity.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/parts/GameStates.h"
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
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

// Hands the application's game-state changes to the content agent while both are there.
class ContentGameStates {
public:
    ContentGameStates(WinJXApp& app, Content::ContentAgent& agent) : mApp(app), mAgent(agent)
    {
        mApp.mStateChangeEvent.Add(Delegate<const SceneState&>(this, &ContentGameStates::OnSceneState));
    }
    ~ContentGameStates()
    {
        mApp.mStateChangeEvent.Remove(Delegate<const SceneState&>(this, &ContentGameStates::OnSceneState));
    }
    ContentGameStates(const ContentGameStates&) = delete;
    ContentGameStates& operator=(const ContentGameStates&) = delete;

private:
    void OnSceneState(const SceneState& state) { mAgent.OnGameStateChanged(state.gameState); }

    WinJXApp& mApp;
    Content::ContentAgent& mAgent;
};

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

// The content system's task reports pumped, and installing allowed while the main menu is in
// front, in every update.
void UpdateContent(const WinJXApp& app, AppContent& content)
{
    content.downloader->UpdateTasks();
    const bool inMenu = app.GetGameState() == kStateMainMenu;
    const bool entered = inMenu && !content.installAllowed;
    if (inMenu != content.installAllowed) {
        content.installAllowed = inMenu;
        content.restartOffered = false;
    }
    // Content that needs a restart is offered each time the main menu appears, and once when it
    // arrives while the menu is in front (its popup then stands over the menu, which does not
    // offer it again).
    if (inMenu && (entered || (content.menuOnTop && !content.restartOffered)) &&
        content.downloader->IsRestartPending()) {
        content.restartOffered = true;
        content.downloader->ShowRestartPopup();
    }
    const bool allowed = (inMenu && content.menuOnTop) || content.inventoryShown;
    if (allowed != content.downloader->IsInstallAllowed())
        content.downloader->SetInstallAllowed(allowed);
}

}  // namespace

void MakeProgramContent(WinJXApp& app, AppFeatureSlot<AppContent>& slot)
{
    // Layouts may place the download arrow wherever content may still be downloading.
    RegisterDownloadIndicatorReader();
    IUserFolders* folders = app.GetUserFolders();
    std::shared_ptr<URLManager> urls = FeatureUrls(app);
    if (!folders || !urls || !NetworkServiceManager::HasInstance())
        return;
    // Content files arrive as resumable downloads, whose partial files need a folder of their own.
    if (NetworkServiceManager::GetResumableCacheFolder().empty()) {
        const std::string partials = folders->GetCachesFolder() + "resumable/";
        std::error_code error;
        std::filesystem::create_directories(partials, error);
        NetworkServiceManager::SetResumableCacheFolder(partials);
        app.OwnDownloadFolders();
        // The service was made before it knew the folder: what earlier starts left there that
        // no download will take again (kept for their start only, or two weeks old) goes now,
        // before this start's first download.
        NetworkServiceManager::GetInstance().CleanPartialDownloads();
    }
    if (NetworkServiceManager::GetDownloadTargetFolders().empty()) {
        NetworkServiceManager::SetDownloadTargetFolders(
            {folders->GetCachesFolder(), folders->GetAppSupportFolder(), folders->GetDocumentsFolder()});
        app.OwnDownloadFolders();
    }
    auto content = std::make_unique<AppContent>();
    content->state = std::make_unique<ContentStateRef>(content->values, QZ::Messaging::GetDispatcher());
    ContentStateRef* state = content->state.get();

    Content::ContentSystemSettings settings;
    settings.installStepDone = [&app](const std::string& step) {
        if (app.GetStopAfterInstallStep().empty() || step != app.GetStopAfterInstallStep())
            return;
        // No destructor, flush or exit handler runs: what the install left on disk is what a
        // crash at this point leaves.
        std::printf("content install cut after the step %s\n", step.c_str());
        std::fflush(stdout);
        std::_Exit(WinJXApp::kInstallCutExitStatus);
    };
    settings.server.urls = urls;
    settings.server.clientVersionCode = [&app] {
        return app.GetServices().data ? app.GetServices().data->GetClientVersionCode() : 0;
    };
    const auto unixSeconds = [] {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    };
    settings.registry = std::make_shared<AppContentRegistry>(app);
    settings.launchSeconds = unixSeconds();
    settings.now = unixSeconds;
    settings.agent.setState = [state](int32_t value) { state->Set(value); };
    settings.agent.getState = [state] { return state->Get(); };
    settings.agent.setPercent = [state](int32_t percent) { state->SetPercent(percent); };
    settings.agent.gameState = [&app] { return app.GetGameState(); };
    // Each time the agent's finished updates reach their total the content counts as ready (the
    // events entry that asks for complete content shows from then on).
    settings.agent.downloadComplete = [&app] { app.mContentReadyEvent.Fire(); };
    settings.agent.readFlag = [&app](const std::string& name) {
        bool value = false;
        return app.RegistryReadBool(name, value) && value;
    };
    settings.agent.writeFlag = [&app](const std::string& name, bool value) { app.RegistryWriteBool(name, value); };
    settings.agent.isPriorityDownloadEnabled = [&app] {
        return app.GetServices().isThrottleEnabled.CallOr(false, "enablePriorityDLC");
    };
    // The current daily challenge's content goes first among the priority batches.
    settings.agent.dailyChallengeId = [&app] {
        IDailyChallenge* challenge = app.GetServices().data ? app.GetServices().data->GetDailyChallenge(0) : nullptr;
        return challenge ? challenge->GetCurrentChallengeId() : std::string();
    };
    // Then the rare gem of the tutorial's pending lesson, the events' priority gems, and with
    // each gem the group of the finisher its configuration names.
    settings.agent.tutorialGems = [] {
        FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue ? ftue->GetPendingRareGemIds() : std::vector<std::string>();
    };
    settings.agent.eventPriorityGems = [&app] {
        return app.GetEventsWebView() ? app.GetEventsWebView()->GetPriorityDudu() : std::vector<std::string>();
    };
    settings.agent.companionGroup = [&app](const std::string& gem) {
        return app.GetServices().gemFinisherGroup.CallOr(std::string(), gem);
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
    settings.downloader.isFinisherEnabled = [&app] {
        return app.GetServices().isThrottleEnabled.CallOr(false, "finisher");
    };
    settings.downloader.restartResources = [&app](ResourceManagerRestarterClient* client) {
        app.BeginContentReload([client] { client->OnBeforeRestart(); }, [client] { client->OnAfterRestart(); });
    };
    settings.downloader.log = [](const std::string& category, const std::string& line) {
        ConnectionLog::LogInfo(__LINE__, category.c_str(), line);
    };
    settings.downloader.readDlcVersionCode = [&app](int32_t& value) {
        return app.RegistryReadInt("DLCVersionCode", value);
    };
    settings.downloader.writeDlcVersionCode = [&app](int32_t value) { app.RegistryWriteInt("DLCVersionCode", value); };
    // Popups go through the screens' generic popup, held until the screens can show it (the
    // downloader's answers come at any time, in a scene change too); a tutorial flow holds them
    // back.
    settings.agent.isTutorialFlowRunning = [] { return FeatureCalls::TutorialFlowRunning(); };
    settings.downloader.isTutorialFlowRunning = settings.agent.isTutorialFlowRunning;
    settings.downloader.showPopup = [&app](const std::string& title, const std::string& message,
                                           const std::string& button, std::function<void(const std::string&)> answer) {
        if (!app.GetServices().screens)
            return;
        GenericPopupInfo popup;
        popup.title = title;
        popup.message = message;
        popup.positiveText = button;
        popup.positiveId = button;
        popup.onButton = std::move(answer);
        app.GetServices().screens->QueueGenericPopup(popup);
    };
    // The mobile-network prompt is never due on this platform (see GetContentNetworkStatus); it
    // stays wired for a platform that reports a mobile network.
    settings.agent.networkStatus = [&app] { return app.GetContentNetworkStatus(); };
    settings.agent.networkTracker = [] { return SystemGofer().GetNetworkStatusTracker(); };
    settings.agent.showMobilePrompt = [&app](std::function<void(const std::string&)> answer) {
        if (!app.GetServices().screens)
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
        app.GetServices().screens->QueueGenericPopup(popup);
    };
    settings.agent.postSound = [](const std::string& event) { ScreenServiceCalls::PostSound(event); };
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
    settings.agent.fetchConfiguration = [&app] {
        if (app.GetServices().data)
            app.GetServices().data->StartSequence("FETCH_CONFIG");
    };
    // Telemetry: the game's custom tracking, which sends only while tracking is allowed.
    settings.downloader.trackEvent = [](int32_t event, const std::vector<std::pair<int32_t, std::string>>& values) {
        TrackCustomSlots(event, values);
    };
    settings.downloader.isTrackingAllowed = [] { return IsTrackingAllowed(); };
    settings.downloader.corvaneId = [] { return GetCorvaneId(); };
    settings.downloader.hardwareVersion = [] { return GetHardwareModel(); };
    settings.downloader.buildNumber = [&app] { return app.GetAppDriver() ? app.GetAppDriver()->GetBuildNumber() : 0; };
    settings.downloader.deviceId = [&app] {
        return app.GetMetricsManager() ? app.GetMetricsManager()->GetDeviceId() : std::string();
    };
    std::shared_ptr<FileUtilsTavo> files = app.MakeContentFiles();
    const std::string contentFolder = files->GetContentFolder();
    const auto streams = [&app]() -> RSBResStreamsManager* {
        return app.GetServices().resources ? app.GetServices().resources->GetResStreamsManager() : nullptr;
    };
    settings.downloader.addContentSearchPath = [streams](const std::string& path) {
        if (RSBResStreamsManager* packs = streams())
            packs->AddSearchPath(path);
    };
    if (app.GetServices().commonData) {
        content->groups = std::make_unique<DownloadStateRefs>(
            *app.GetServices().commonData, content->values,
            app.GetServices().data ? app.GetServices().data->GetClientVersionCode() : 0);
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

    ContentGroupServices gemServices = MakeGroupServices(app, contentFolder);
    UseMarker(app, gemServices, kRareGemMarker);
    // The group whose gems are fetched is the one the offers and the round show, found on the
    // game's clock (the server's): on the device's own clock, which may be off the server's, the
    // gems of another group than the one shown were fetched when a group's window began or ended.
    gemServices.catalogue = [&app] {
        std::vector<ContentItemDescriptor> items;
        const RareGemMenuGroup* group =
            app.GetServices().playerData
                ? app.GetServices().playerData->mRareGemMenus.FindActiveGroup(SystemGofer().GetCurrentTime())
                : nullptr;
        if (group)
            for (const RareGemDescriptor& gem : group->mDescriptors)
                items.push_back({gem.mId, gem.mIsDynamic, gem.mIsVaulted, gem.mWeight});
        return items;
    };
    gemServices.publish = publish;
    ContentGroupServices finisherServices = MakeGroupServices(app, contentFolder);
    UseMarker(app, finisherServices, kFinisherMarker);
    finisherServices.catalogue = [&app] {
        return app.GetServices().downloadableFinishers.CallOr(std::vector<ContentItemDescriptor>());
    };
    finisherServices.publish = publish;
    content->gems = std::make_unique<RareGemResourceGroups>(std::move(gemServices));
    content->finishers = std::make_unique<ContentResourceGroups>(std::move(finisherServices));

    content->downloader = Content::CreateContentSystem(nullptr, files, std::make_shared<BackgroundTaskQueueLogic>(),
                                                       app.GetScreenSizeClass(), settings);
    // A mobile-network prompt that came due away from the menus waits for the main menu or the
    // game-over screen.
    content->gameStates = std::make_shared<ContentGameStates>(app, content->downloader->GetAgent());
    slot.Set(std::move(content));
    slot.SetStep([&app, held] { UpdateContent(app, *held); });
    // What the player data's load does: a group that crashed its last read is dropped, and the
    // items already complete are known.
    held->gems->DeletePendingGroups(false, false);
    held->finishers->DeletePendingGroups(false, false);
    // Nothing downloads before the trackers hand the downloader their lists, which they do when
    // the configuration (the switches, the rare-gem catalogue, the challenge) and the finishers'
    // and characters' configurations arrive: every start's first check waits for them.
    held->awaitingConfiguration = true;
    ConnectionLog::LogInfo(__LINE__, "Content", "the first content check waits for the configuration");
    // What the check reads whatever the configuration names travels beside the login and the
    // configuration's request: the check then starts on the files as the configuration arrives,
    // a reply sooner.
    held->downloader->GetAgent().AskStartListsEarly();
}

}  // namespace Tavo
