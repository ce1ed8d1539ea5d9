/*
 * Downloads web pictures through the network service, stores them as TGA files and reports success
 * or failure through a callback. FetchPictureTask makes one request, and its service callbacks all
 * end in Finish, which sets the status and reports. TaskPictureDownloader offers such a task to
 * the task sequences and turns to a second downloader when none takes it. WebPictureCache names
 * files by the hash of their URL and creates a task only when the file is not there yet.
 */
#include "game/net/requests/FetchPictureTask.h"

#include <filesystem>
#include <system_error>

#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/core/WebAddress.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "game/net/NetworkServiceManager.h"

namespace Tavo {

FetchPictureTask::FetchPictureTask(INetworkServiceManager* networkService, std::string url,
                                   std::string destinationPath, Done done)
    : NetworkRequestTask(kChannel, networkService, nullptr),
      mUrl(std::move(url)),
      mDestination(std::move(destinationPath)),
      mDone(std::move(done))
{
    SetTypeName("FetchPictureTask");
}

// Clearing the shared self pointer turns every canceller still held elsewhere into a no-op. A task
// destroyed before Finish ran still holds its callback and reports false here; after Finish the
// callback is null and nothing is told twice.
FetchPictureTask::~FetchPictureTask()
{
    *mSelf = nullptr;
    Done done = std::move(mDone);
    mDone = nullptr;
    if (done)
        done(false);
}

void FetchPictureTask::Cancel()
{
    Abandon();
    // The flag serves a task cancelled before it was sent, which Send then ends without a request.
    // The call after it serves a request already on its way.
    mCancelled = true;
    CancelExternalExecution();
}

std::function<void()> FetchPictureTask::Canceller() const
{
    // The lambda shares the self pointer rather than holding the task, so it can be called after
    // the task is gone.
    return [self = mSelf] {
        if (FetchPictureTask* task = *self)
            task->Cancel();
    };
}

void FetchPictureTask::Send()
{
    if (mCancelled) {
        Finish(false, TASK_CANCELLED);
        return;
    }
    if (mUrl.empty() || mDestination.empty()) {
        Finish(false, TASK_ERROR);
        return;
    }
    StructuredData description;
    description.BeginObject();
    description.AddString("url", mUrl.c_str());
    description.AddString("channel", kChannel);
    description.EndObject();
    SendDescription(description);
}

void FetchPictureTask::CancelExternalExecution()
{
    // While the request id is -1 there is nothing to cancel.
    if (GetNetworkService() != nullptr && GetRequestId() != -1)
        GetNetworkService()->CancelRequest(GetRequestId());
}

void FetchPictureTask::Finish(bool ok, int status)
{
    // A moved-from std::function has an unspecified value, so the member is nulled explicitly;
    // later calls and the destructor rely on that test. The status is set before the callback
    // runs, so the callback sees the final one.
    Done done = std::move(mDone);
    mDone = nullptr;
    SetStatus(status);
    if (done)
        done(ok);
}

void FetchPictureTask::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    (void)userValue;
    bool written = false;
    if (image) {
        std::error_code ec;
        // The error code keeps this call from throwing and is not examined; if the folder could
        // not be made, the result of WriteTGA decides.
        std::filesystem::create_directories(std::filesystem::path(mDestination).parent_path(), ec);
        written = ImageLib::WriteTGA(mDestination, *image);
    }
    Finish(written, written ? TASK_DONE : TASK_ERROR);
}

// Only an image reply can succeed. A structured or raw body ends the task with TASK_ERROR even
// though the request itself was answered.
void FetchPictureTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)reply;
    (void)userValue;
    Finish(false, TASK_ERROR);
}

void FetchPictureTask::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    (void)body;
    (void)userValue;
    Finish(false, TASK_ERROR);
}

void FetchPictureTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    Finish(false, TASK_ERROR);
}

void FetchPictureTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    Finish(false, TASK_CANCELLED);
}

TaskPictureDownloader::TaskPictureDownloader(std::function<INetworkServiceManager*()> networkService, AddTask addTask,
                                             std::shared_ptr<IWebImageDownloader> untilSequencesRun)
    : mNetworkService(std::move(networkService)), mAddTask(std::move(addTask)),
      mUntilSequencesRun(std::move(untilSequencesRun))
{
}

void TaskPictureDownloader::Start(const std::string& url, const std::string& destinationPath,
                                  const std::shared_ptr<WebImageFetch>& fetch)
{
    INetworkServiceManager* network = mNetworkService ? mNetworkService() : nullptr;
    if (!mAddTask || !network || destinationPath.empty() || !IsAllowedWebAddress(url)) {
        fetch->Tell(false);
        return;
    }
    // The outcome is told once, by the task or, when no sequence took it, by the other downloader.
    auto task =
        std::make_unique<FetchPictureTask>(network, url, destinationPath, [fetch](bool ok) { fetch->Tell(ok); });
    task->SetBlocking(false);
    task->SetModal(false);
    FetchPictureTask* started = task.get();
    // The canceller is set before the task is offered, so that started is not touched once a
    // sequence has taken it.
    fetch->SetAbort(started->Canceller());
    std::unique_ptr<IDataTask> added = std::move(task);
    if (mAddTask(added))
        return;
    // This relies on mAddTask leaving the task in added when it returns false. The reset runs the
    // destructor, which reports false if a callback is still held, and the fetch must not hear
    // that before the other downloader has tried. The old abort is cleared because its task no
    // longer exists.
    started->Abandon();
    added.reset();
    fetch->SetAbort(nullptr);
    if (mUntilSequencesRun)
        StartOn(*mUntilSequencesRun, url, destinationPath, fetch);
    else
        fetch->Tell(false);
}

WebPictureCache::WebPictureCache(std::string cachesFolder, INetworkServiceManager* networkService,
                                 std::function<void(IDataTask*)> addTask)
    : mCachesFolder(std::move(cachesFolder)), mNetworkService(networkService), mAddTask(std::move(addTask))
{
    if (!mCachesFolder.empty() && mCachesFolder.back() != '/')
        mCachesFolder.push_back('/');
}

std::string WebPictureCache::CachePathForUrl(const std::string& cachesFolder, const std::string& url)
{
    // An empty URL gives an empty path, which IsCached takes as not cached.
    if (url.empty())
        return std::string();
    std::string folder = cachesFolder;
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    // Hashing keeps slashes and query characters of the URL out of the file name. With the folder
    // "/c" the result is "/c/pics/", 40 hex digits and ".tga".
    return folder + "pics/" + SHA1HexOfString(url) + ".tga";
}

bool WebPictureCache::IsCached(const std::string& url) const
{
    std::error_code ec;
    const std::string path = CachePathForUrl(url);
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A null result means that done, if given, has already run inside this call. Otherwise the task
// was handed to mAddTask and reports later, and the pointer is good only as long as the task
// lives.
FetchPictureTask* WebPictureCache::Fetch(const std::string& url, FetchPictureTask::Done done)
{
    // The presence of the file is enough; neither its age nor its contents are looked at.
    if (IsCached(url)) {
        if (done)
            done(true);
        return nullptr;
    }
    if (!mAddTask || url.empty()) {
        if (done)
            done(false);
        return nullptr;
    }
    auto* task = new FetchPictureTask(mNetworkService, url, CachePathForUrl(url), std::move(done));
    mAddTask(task);
    return task;
}

} // namespace Tavo
