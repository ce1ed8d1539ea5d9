// The downloadable-content system as the application runs it: made at start-up
// over the app folders, the process-wide network service and the URL manager;
// its check state goes to the screens as message 98; installing is allowed while
// the main menu is shown; a package that needs a resource restart restarts
// through the application's content reload (there is no "NEW CONTENT READY!"
// popup in this program yet, so such a package waits). At start-up it asks for an update
// without rare-gem groups, so changed shared content is fetched; the rare-gem
// groups are asked for by whoever knows which gems the player needs.

#include <chrono>
#include <filesystem>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/app/GameStates.h"
#include "game/app/WinJXApp.h"
#include "game/data/sync/ContentState.h"
#include "game/features/content/CLDownloadIndicator.h"
#include "game/features/content/ContentSystem.h"
#include "game/features/content/download/BackgroundTaskQueueLogic.h"
#include "game/features/content/download/ContentFileUtils.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"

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
    std::unique_ptr<Content::KruspContentDownloaderLogic> downloader;
    bool installAllowed = false;
};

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
    }
    if (NetworkServiceManager::GetDownloadTargetFolders().empty())
        NetworkServiceManager::SetDownloadTargetFolders(
            {folders->GetCachesFolder(), folders->GetAppSupportFolder(), folders->GetDocumentsFolder()});
    auto content = std::make_shared<AppContent>();
    content->state = std::make_unique<ContentStateRef>(content->values, QZ::Messaging::GetDispatcher());
    ContentStateRef* state = content->state.get();

    std::shared_ptr<URLManager> urls = mServices.urls ? mServices.urls : mStoreUrls;
    if (!urls)
        urls = std::make_shared<URLManager>(
            [this](const std::string& key, const std::string& value) { RegistryWriteString(key, value); });
    Content::ContentSystemSettings settings;
    settings.server = {urls, [this] { return mServices.data ? mServices.data->GetClientVersionCode() : 0; }};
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
    settings.agent.readFlag = [this](const std::string& name) {
        bool value = false;
        return RegistryReadBool(name, value) && value;
    };
    settings.agent.writeFlag = [this](const std::string& name, bool value) { RegistryWriteBool(name, value); };
    settings.agent.isPriorityDownloadEnabled = [this] {
        return mServices.isThrottleEnabled && mServices.isThrottleEnabled("enablePriorityDLC");
    };
    settings.downloader.setState = settings.agent.setState;
    settings.downloader.getState = settings.agent.getState;
    settings.downloader.postMessage = [](int32_t id) {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Send(id);
    };
    settings.downloader.clientVersionCode = settings.server.clientVersionCode;
    settings.downloader.isFinisherEnabled = [this] {
        return mServices.isThrottleEnabled && mServices.isThrottleEnabled("finisher");
    };
    settings.downloader.restartResources = [this](ResourceManagerRestarterClient* client) {
        BeginContentReload([client] { client->OnBeforeRestart(); }, [client] { client->OnAfterRestart(); });
    };
    settings.downloader.log = [](const std::string& category, const std::string& line) {
        ConnectionLog::LogInfo(__LINE__, category.c_str(), line);
    };
    auto files = std::make_shared<FileUtilsTavo>(folders->GetAppSupportFolder() + "No_Backup/content/",
                                                 folders->GetCachesFolder() + "download/",
                                                 folders->GetDocumentsFolder(), std::string());
    content->downloader = Content::CreateContentSystem(nullptr, files,
                                                       std::make_shared<BackgroundTaskQueueLogic>(),
                                                       GetScreenSizeClass(), settings);
    mContent = std::move(content);
    // No rare-gem group yet, and finishers count as delivered: shared content is checked now.
    mContent->downloader->SetGroupPriorities(1, {});
    mContent->downloader->SetGroupPriorities(0, {});
}

void WinJXApp::UpdateContent()
{
    if (!mContent)
        return;
    mContent->downloader->UpdateTasks();
    const bool allowed = GetGameState() == kStateMainMenu;
    if (allowed != mContent->installAllowed) {
        mContent->installAllowed = allowed;
        mContent->downloader->SetInstallAllowed(allowed);
    }
}

} // namespace Tavo
