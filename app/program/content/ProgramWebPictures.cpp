/*
 * Fills the process-wide hooks of the web and downloadable pictures and takes them back in stages.
 * The constructor sets the folders, the clock and a fetch starter that refuses; ConnectContent
 * swaps in the real starter and the network watch; DisconnectNetwork returns to refusing; the
 * destructor clears the hooks and saves the history. Because this state is global, a second object
 * alive at the same time would overwrite the first one's hooks.
 */
#include "app/program/content/ProgramWebPictures.h"

#include <chrono>
#include <filesystem>

#include "TavoAppFramework/widgets/DownloadableImage.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "TavoAppFramework/widgets/WebImageManager.h"
#include "app/application/parts/CrashReport.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/NetworkStatusTracker.h"
#include "game/net/requests/FetchPictureTask.h"
#include "game/screens/common/KruspImageView.h"

namespace Tavo {

// Tells the pictures waiting for the network of each change of the driver's status.
class PictureNetworkWatch final : public ::NetworkStatusTracker {
public:
    using ::NetworkStatusTracker::NetworkStatusTracker;
    void OnNetworkStatusChanged(IHttpDriver::NetworkStatus status) override
    {
        // Read before the base class handles the report, so that the two values can be compared: a
        // report that leaves the status unchanged notifies nobody.
        const NetworkStatus before = GetNetworkStatus();
        ::NetworkStatusTracker::OnNetworkStatusChanged(status);
        if (GetNetworkStatus() != before)
            ImageNetworkStatus::NotifyChanged(before, GetNetworkStatus());
    }
};

ProgramWebPictures::ProgramWebPictures(IHttpDriver* http, const std::string& cachesFolder,
                                       const std::string& documentsFolder)
    : mHttp(http)
{
    // The slash in "pics/" is kept in the result: a caches folder `/a` gives `/a/pics/`.
    WebImage::SetPicturesFolder((std::filesystem::path(cachesFolder) / "pics/").string());
    // Until the game's task sequences run there is nothing to fetch a picture on.
    WebImage::FetchTaskStarterHook() = [](WebImage&, const std::string&) { return false; };
    // The history's clock gives seconds since the system clock's epoch, with fractions.
    WebImageManager::Configure(documentsFolder, [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    });
    InstallEngineSpriteSheetServices();
    GetDownloadableImageServices().setCrashReportValue = [](const std::string& key, const std::string& value) {
        SetCrashReportValue(key, value, false);
    };
    StartWebImageHistory();
}

void ProgramWebPictures::ConnectContent(ContentHooks hooks)
{
    DownloadableImageServices& services = GetDownloadableImageServices();
    services.isNetworkAvailable = std::move(hooks.isNetworkAvailable);
    services.assetsUrl = std::move(hooks.assetsUrl);
    services.clientVersionCode = std::move(hooks.clientVersionCode);
    services.unloadResourceGroup = std::move(hooks.unloadResourceGroup);
    mNetworkWatch = std::make_unique<PictureNetworkWatch>(mHttp);
    mAddPictureTask = std::move(hooks.addPictureTask);
    // Captures this object, so the hook must be replaced before the object goes; the destructor
    // does so. The network service is looked up at each fetch and passed as null when none exists.
    WebImage::FetchTaskStarterHook() = [this](WebImage& owner, const std::string& url) {
        INetworkServiceManager* network =
            NetworkServiceManager::HasInstance() ? &NetworkServiceManager::GetInstance() : nullptr;
        return StartPictureFetch(network, nullptr, owner, url,
                                 [this](std::unique_ptr<IDataTask>& task) { return mAddPictureTask(task); });
    };
}

// Withdraws only the network side: the address, version and group hooks from ConnectContent stay
// set until the destructor.
void ProgramWebPictures::DisconnectNetwork()
{
    mNetworkWatch.reset();
    // The task sequences go with the application.
    WebImage::FetchTaskStarterHook() = [](WebImage&, const std::string&) { return false; };
    GetDownloadableImageServices().isNetworkAvailable = [] { return false; };
}

ProgramWebPictures::~ProgramWebPictures()
{
    // Does nothing when DisconnectNetwork already dropped the watch, so the destructor works with
    // or without that call.
    mNetworkWatch.reset();
    GetDownloadableImageServices() = DownloadableImageServices();
    WebImage::SetAccessRecorder(nullptr);
    WebImage::FetchTaskStarterHook() = nullptr;
    WebImageManager& history = WebImageManager::GetInstance();
    // The scheduler finds the entry by key and target address, so this must come before the reset,
    // while the history still exists.
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kWebImageHistoryKey, &history);
    // Saved before the reset, or changes not yet written would be lost with the instance.
    if (history.IsDirty()) history.SaveToCache();
    WebImageManager::ResetInstance();
}

} // namespace Tavo
