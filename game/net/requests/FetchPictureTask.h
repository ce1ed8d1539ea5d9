#pragma once

// Pictures named by URL (promotions, in-house ads, downloadable images),
// downloaded once and then served from a cache file.
//
// The cache file of a URL is the Caches folder, "pics/", the SHA-1 of the
// URL's bytes in 40 lowercase hex digits and ".tga": an uncompressed 32-bit
// TGA written by the image library. No URL can name a file anywhere else.

#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/widgets/WebImage.h"
#include "game/net/NetworkRequestTask.h"

namespace Tavo {

class IDataTask;

// Downloads one picture into its cache file. Ends with 5 when the file was
// written, 7 when the reply was no picture, the request failed or the file
// could not be written, 6 when cancelled; the callback hears the same outcome
// once (unless the owner went away, see Abandon).
class FetchPictureTask : public NetworkRequestTask {
public:
    static constexpr const char* kChannel = "PICTURES";
    using Done = std::function<void(bool ok)>;

    FetchPictureTask(INetworkServiceManager* networkService, std::string url, std::string destinationPath, Done done);
    // A task dropped before it finished (its sequences cleared) tells its owner the fetch failed.
    ~FetchPictureTask() override;

    // The owner is gone: its callback is never called.
    void Abandon() { mDone = nullptr; }
    // The owner no longer wants the picture: its callback is never called, its request is
    // cancelled (the task ends with 6 when the network service tells so) and a task that has
    // not sent yet sends nothing.
    void Cancel();
    // Cancel for as long as the task lives: a call after the task is gone does nothing.
    std::function<void()> Canceller() const;

    // Cancels only this picture's request, not the whole channel.
    void CancelExternalExecution() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

protected:
    void Send() override;

private:
    void Finish(bool ok, int status);

    std::string mUrl;
    std::string mDestination;
    Done mDone;
    bool mCancelled = false;
    // This task while it lives, for the cancellers it handed out.
    std::shared_ptr<FetchPictureTask*> mSelf = std::make_shared<FetchPictureTask*>(this);
};

// The web pictures' downloads as picture fetch tasks: each on the "PICTURES" channel, in a
// one-task sequence of the running task sequences (the connected-data manager lets three run at
// a time), neither blocking nor modal. Only the allowed web addresses are fetched.
class TaskPictureDownloader final : public IWebImageDownloader {
public:
    // Puts a task on the running sequences; false when there are none yet.
    using AddTask = std::function<bool(std::unique_ptr<IDataTask>& task)>;
    // The network service is asked for at each fetch (it is made once its HTTP driver is set). A
    // picture asked for before the sequences run is fetched by `untilSequencesRun` (none: it fails).
    TaskPictureDownloader(std::function<INetworkServiceManager*()> networkService, AddTask addTask,
                          std::shared_ptr<IWebImageDownloader> untilSequencesRun = nullptr);

protected:
    // A cancelled fetch cancels its task while the task lives.
    void Start(const std::string& url, const std::string& destinationPath,
               const std::shared_ptr<WebImageFetch>& fetch) override;

private:
    std::function<INetworkServiceManager*()> mNetworkService;
    AddTask mAddTask;
    std::shared_ptr<IWebImageDownloader> mUntilSequencesRun;
};

// The cache of pictures, and the fetches that fill it.
class WebPictureCache {
public:
    // addTask puts a task on the running task sequences (the connected-data
    // manager's root sequence in the game).
    WebPictureCache(std::string cachesFolder, INetworkServiceManager* networkService,
                    std::function<void(IDataTask*)> addTask);

    // "" for an empty URL.
    static std::string CachePathForUrl(const std::string& cachesFolder, const std::string& url);
    std::string CachePathForUrl(const std::string& url) const { return CachePathForUrl(mCachesFolder, url); }
    bool IsCached(const std::string& url) const;

    // Calls done(true) at once when the picture is cached; otherwise starts a
    // download that calls done with its outcome. The returned task (null when
    // served from the cache) belongs to the task sequences.
    FetchPictureTask* Fetch(const std::string& url, FetchPictureTask::Done done);

private:
    std::string mCachesFolder;
    INetworkServiceManager* mNetworkService;
    std::function<void(IDataTask*)> mAddTask;
};

} // namespace Tavo
