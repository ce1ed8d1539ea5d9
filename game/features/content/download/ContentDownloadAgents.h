#pragma once

// Download agents of the downloadable content: they fetch files of the content
// server into local files and report progress, completion and failure through
// events. The resumable agent sends each file as one resumable request of the
// network service; the cached agent puts in front of it a presence check (run
// off the main thread) that reports files already on disk as downloaded, and
// fetches the rest a few at a time: with a slow server the files of a group
// travel side by side, and a pause lets those in transfer finish.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Event.h"
#include "TavoAppFramework/core/Seam.h"
#include "game/features/content/download/ContentFileUtils.h"
#include "game/net/NetworkServiceListener.h"

namespace Tavo {

class INetworkServiceManager;
class URLManager;

struct DownloadItem {
    // Below the content root of the running client version; no leading "/".
    std::string remotePath;
    // Absolute local path of the file to write.
    std::string targetPath;
    // Handed back in the progress and downloaded events (callers pass themselves).
    const void* userData = nullptr;
    // The most bytes a file of its kind may have (0: the download's own limit); a larger one
    // fails without being kept.
    uint64_t maxBytes = 0;
    // False for a file whose remote path changes from one start to the next (the digest lists,
    // under the launch's or the moment's version folder): no later start asks for it again, so
    // what arrived of it is no use once this start ends, and the next start's sweep removes it.
    bool resumableAfterRestart = true;
};

using DownloadFailureDelegate = Delegate2<const std::list<std::string>&, const std::string&>;

class DownloadAgent {
public:
    virtual ~DownloadAgent() = default;
    virtual void Download(const DownloadItem& item) = 0;
    virtual void DownloadAll(const std::list<DownloadItem>& items) = 0;
    // More items of the running DownloadAll, fetched beside its own.
    virtual void DownloadMore(const std::list<DownloadItem>& items)
    {
        for (const DownloadItem& item : items)
            Download(item);
    }
    virtual void CancelAll() = 0;
    virtual bool IsNewDownload(const std::string& name) = 0;
    virtual void Pause() {}
    virtual void Resume() {}
    // Failures carry the failed URLs (masked for logs) and an error id, no user data.
    virtual void AddFailureDelegate(const DownloadFailureDelegate& delegate) = 0;
    virtual void RemoveFailureDelegate(const DownloadFailureDelegate& delegate) = 0;

    // Bytes received so far, bytes expected in all, user data.
    Event3<uint32_t, uint32_t, const void*> mProgressEvent;
    // Target path and user data, once the file is complete at its target path.
    Event2<const std::string&, const void*> mDownloadedEvent;
};

// Where the content of the running client lives on the content server.
struct ContentServerInfo {
    // The environment's URLs (assets base, masking of URLs for logs).
    std::shared_ptr<URLManager> urls;
    // The running client's version code, read anew for every request.
    Tavo::Seam<int32_t()> clientVersionCode{"ContentServerInfo::clientVersionCode"};
};

class ResumableDownloadAgent : public DownloadAgent, public NetworkServiceListener {
public:
    static constexpr const char* kPlatformFolder = "iphone";
    static constexpr const char* kAssetsFolder = "game_assets/";
    static constexpr const char* kChannel = "downloadablecontent";
    // The content files in transfer at once: enough to hide a slow server's latency behind the
    // other files of the check (a fresh start's files, nine with the default content, go out in
    // one round rather than two), few enough not to crowd out the game's own requests, which
    // travel on channels of their own. The channel carries a few more, so that the digest lists
    // of groups named late never wait behind files.
    static constexpr int kTransfersInFlight = 10;
    static constexpr int kChannelTransfers = kTransfersInFlight + 4;

    // `service` null: the process-wide network service. The content channel gets its transfers.
    explicit ResumableDownloadAgent(ContentServerInfo server, INetworkServiceManager* service = nullptr);
    // Requests still running are abandoned: their replies never reach a dead agent.
    ~ResumableDownloadAgent() override;

    // The full address of a remote path.
    std::string MakeUrl(const std::string& remotePath) const;

    // Every call is one more request, also for an item already being fetched.
    void Download(const DownloadItem& item) override;
    void DownloadAll(const std::list<DownloadItem>& items) override;
    // Cancels the whole content channel (every resumable agent's downloads); no events.
    void CancelAll() override;
    bool IsNewDownload(const std::string& name) override
    {
        (void)name;
        return true;
    }
    void AddFailureDelegate(const DownloadFailureDelegate& delegate) override { mFailedEvent.Add(delegate); }
    // Removes every copy.
    void RemoveFailureDelegate(const DownloadFailureDelegate& delegate) override { mFailedEvent.Remove(delegate); }

    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestCompletedToFile(const std::string& path, uint64_t userValue) override;
    void ServiceRequestProgress(int64_t received, int64_t total, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

    Event2<const std::list<std::string>&, const std::string&> mFailedEvent;

private:
    // A request id rides in the user value's slot of each request.
    struct Pending {
        int32_t requestId;
        const void* userData;
    };
    void Failed(const StructuredData& data);
    void Forget(uint64_t key);
    const void* UserDataOf(uint64_t key) const;

    ContentServerInfo mServer;
    INetworkServiceManager* mService;
    uint64_t mNextKey = 1;
    std::vector<std::pair<uint64_t, Pending>> mPending;
    // The request being sent, and whether the service failed or dropped it from inside the send.
    uint64_t mSendingKey = 0;
    bool mFailedAtOnce = false;
    bool mCancelledAtOnce = false;
};

// Runs file work off the main thread and reports back on it.
class BackgroundTaskQueue {
public:
    virtual ~BackgroundTaskQueue() = default;
    // `work` runs on a worker thread, then `done` on the main thread.
    virtual void Enqueue(std::function<void()> work, std::function<void()> done) = 0;
    // Reports finished work on the main thread; queues pumped elsewhere do nothing here.
    virtual void Update() {}
};

// The background queue over the network service's task manager (its worker
// thread and its main-thread pump in the application's update). Without a
// network service the work runs at once on the caller's thread.
class AsyncBackgroundTaskQueue : public BackgroundTaskQueue {
public:
    static constexpr const char* kQueueName = "backgroundtasks";
    void Enqueue(std::function<void()> work, std::function<void()> done) override;
};

class CachedDownloadAgent : public DownloadAgent {
public:
    CachedDownloadAgent(std::unique_ptr<ResumableDownloadAgent> inner, std::shared_ptr<BackgroundTaskQueue> queue,
                        std::shared_ptr<IFileUtils> files);
    ~CachedDownloadAgent() override;

    // A file already at its target path is reported downloaded at once; any
    // other goes straight to the inner agent. Not to be mixed with DownloadAll.
    void Download(const DownloadItem& item) override;
    // Checks presence in the background, reports present files (in list order)
    // and then fetches the missing ones, up to kTransfersInFlight at once in list order.
    void DownloadAll(const std::list<DownloadItem>& items) override;
    // The same for more items, queued after those of the running DownloadAll (whose check is
    // answered first: the background queue runs in order). A later DownloadAll drops them.
    void DownloadMore(const std::list<DownloadItem>& items) override;
    void CancelAll() override;
    // False when a path found present by the last check contains the name.
    bool IsNewDownload(const std::string& name) override;
    // The files in transfer finish; nothing new starts until Resume.
    void Pause() override { mPaused = true; }
    void Resume() override;
    void AddFailureDelegate(const DownloadFailureDelegate& delegate) override;
    void RemoveFailureDelegate(const DownloadFailureDelegate& delegate) override;

    bool IsReady() const { return mReady; }
    bool IsDownloading() const { return !mInFlight.empty(); }
    // The files not yet downloaded: waiting and in transfer.
    std::size_t GetQueuedCount() const { return mQueue.size() + mInFlight.size(); }

private:
    struct Check;
    void OnInnerProgress(uint32_t received, uint32_t expected, const void* userData);
    void OnInnerDownloaded(const std::string& path, const void* userData);
    void OnInnerFailed(const std::list<std::string>& urls, const std::string& errorId);
    void OnCheckDone(const std::shared_ptr<Check>& check);
    void StartNext();

    std::unique_ptr<ResumableDownloadAgent> mInner;
    std::shared_ptr<BackgroundTaskQueue> mTaskQueue;
    std::shared_ptr<IFileUtils> mFiles;
    // Waiting to start, and started but not yet downloaded.
    std::list<DownloadItem> mQueue;
    std::list<DownloadItem> mInFlight;
    std::vector<std::string> mPresentPaths;
    // Bumped by each DownloadAll and cancel: a check of an older run is dropped.
    uint64_t mRun = 0;
    // Lets a check's answer tell whether the agent still exists.
    std::shared_ptr<CachedDownloadAgent*> mAlive;
    bool mPaused = false;
    // A transfer failed: nothing new starts until the next list or a cancel (the owner decides).
    bool mFailed = false;
    bool mStarting = false;
    bool mReady = false;
};

// The factories the content agent's set-up uses. The cached agent takes the
// background queue that runs its presence checks (called the cache store by
// the set-up code).
std::unique_ptr<DownloadAgent> CreateResumableDownloadAgent(ContentServerInfo server);
std::unique_ptr<DownloadAgent> CreateCachedDownloadAgent(std::shared_ptr<BackgroundTaskQueue> queue,
                                                         std::shared_ptr<IFileUtils> files, ContentServerInfo server);

} // namespace Tavo
