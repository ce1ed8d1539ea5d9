#include "game/features/content/download/ContentDownloadAgents.h"

#include <algorithm>
#include <utility>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/AsyncTaskManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"

namespace Tavo {

namespace {

constexpr const char* kUnknownUrl = "Unknown URL from ResumableDownloadAgent::ServiceRequestFailed";
constexpr const char* kUnknownError = "Unknown from ResumableDownloadAgent";
constexpr const char* kWrongType = "com.vexlin.WrongType: ";

} // namespace

// ---- resumable agent ----------------------------------------------------------------------

ResumableDownloadAgent::ResumableDownloadAgent(ContentServerInfo server, INetworkServiceManager* service)
    : mServer(std::move(server)), mService(service)
{
    if (!mService)
        mService = &NetworkServiceManager::GetInstance();
    mService->SetChannelConcurrency(kChannel, kChannelTransfers);
}

ResumableDownloadAgent::~ResumableDownloadAgent()
{
    // The network service would otherwise call this listener after it is gone.
    bool wholeAlready = false;
    for (const auto& [key, pending] : mPending) {
        if (pending.requestId < 0)
            wholeAlready = true;
        else
            mService->AbandonRequest(pending.requestId);
    }
    // A file whose end comes through the service's file work has no request id to abandon.
    if (wholeAlready)
        mService->AbandonListener(this);
}

std::string ResumableDownloadAgent::MakeUrl(const std::string& remotePath) const
{
    const std::string base = mServer.urls ? mServer.urls->GetAssetsUrl() : std::string();
    const int32_t version = mServer.clientVersionCode.CallOr(0);
    return base + kPlatformFolder + "/" + std::to_string(version) + "/" + kAssetsFolder + remotePath;
}

void ResumableDownloadAgent::Download(const DownloadItem& item)
{
    StructuredData description;
    description.BeginObject();
    description.AddString("url", MakeUrl(item.remotePath).c_str());
    description.AddBool("resumable", true);
    description.AddInt64("timeout", 0);
    description.AddString("targetFilePath", item.targetPath.c_str());
    description.AddString("channel", kChannel);
    if (item.maxBytes > 0)
        description.AddInt64("maxDownloadBytes", static_cast<int64_t>(item.maxBytes));
    if (!item.resumableAfterRestart)
        description.AddBool(NetworkServiceManager::kThisStartOnlyKey, true);
    description.EndObject();
    const uint64_t key = mNextKey++;
    // Registered before sending: the service may answer from inside the call.
    mPending.push_back({key, {-1, item.userData}});
    mSendingKey = key;
    mFailedAtOnce = false;
    mCancelledAtOnce = false;
    const int32_t id = mService->SendRequest(description, this, key);
    mSendingKey = 0;
    for (auto& [k, pending] : mPending)
        if (k == key)
            pending.requestId = id;
    if (id < 0) {
        // Nothing sent and nothing told: all of the file was on disk already, kept from a
        // transfer cut off after its last byte (by a cancel or the end of an earlier start). The
        // service moves it to its target and tells its end to this request's key, which keeps its
        // user data until then. Reported as a failure, it failed the check that asked for it,
        // and the completion that came after found no owner.
        if (!mFailedAtOnce && !mCancelledAtOnce)
            return;
        Forget(key);
        // A request the service refused with a failure of its own (a second download of the
        // same file while the first lives) was reported then: told twice, the owner would cancel
        // twice, the second time the check its first cancel had started.
        if (mFailedAtOnce)
            return;
        StructuredData error;
        NetworkServiceManager::MakeErrorData(error, MakeUrl(item.remotePath), kUnknownError);
        Failed(error);
    }
}

void ResumableDownloadAgent::DownloadAll(const std::list<DownloadItem>& items)
{
    for (const DownloadItem& item : items)
        Download(item);
}

void ResumableDownloadAgent::CancelAll()
{
    mService->CancelChannel(kChannel);
}

const void* ResumableDownloadAgent::UserDataOf(uint64_t key) const
{
    for (const auto& [k, pending] : mPending)
        if (k == key)
            return pending.userData;
    return nullptr;
}

void ResumableDownloadAgent::Forget(uint64_t key)
{
    mPending.erase(std::remove_if(mPending.begin(), mPending.end(), [key](const auto& p) { return p.first == key; }),
                   mPending.end());
}

void ResumableDownloadAgent::ServiceRequestCompletedToFile(const std::string& path, uint64_t userValue)
{
    const void* userData = UserDataOf(userValue);
    Forget(userValue);
    mDownloadedEvent.Fire(path, userData);
}

void ResumableDownloadAgent::ServiceRequestProgress(int64_t received, int64_t total, uint64_t userValue)
{
    auto clamp = [](int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); };
    mProgressEvent.Fire(clamp(received), clamp(total), UserDataOf(userValue));
}

void ResumableDownloadAgent::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    if (userValue == mSendingKey)
        mFailedAtOnce = true;
    Forget(userValue);
    Failed(error);
}

void ResumableDownloadAgent::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    // A parsed reply instead of a file: the content server answered with something else.
    Forget(userValue);
    Failed(reply);
}

void ResumableDownloadAgent::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    Forget(userValue);
    const std::string size = image ? std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight())
                                   : std::string("0x0");
    StructuredData error;
    NetworkServiceManager::MakeErrorData(error, "unknown image " + size, std::string(kWrongType) + "100");
    Failed(error);
}

void ResumableDownloadAgent::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    Forget(userValue);
    StructuredData error;
    NetworkServiceManager::MakeErrorData(error, "unknown buffer " + std::to_string(body.GetDataLen()),
                                         std::string(kWrongType) + "101");
    Failed(error);
}

void ResumableDownloadAgent::ServiceRequestCancelled(uint64_t userValue)
{
    // From inside the send: the service would not send it (its address refused).
    if (userValue == mSendingKey)
        mCancelledAtOnce = true;
    Forget(userValue);
}

void ResumableDownloadAgent::Failed(const StructuredData& data)
{
    std::string url = data.GetString("$.url", kUnknownUrl);
    const std::string errorId = data.GetString("$.errorID", kUnknownError);
    if (mServer.urls)
        url = mServer.urls->ReplaceBaseUrlWithTag(url);
    mFailedEvent.Fire(std::list<std::string>{url}, errorId);
}

// ---- background queue -------------------------------------------------------------------------

namespace {

class BackgroundWork : public AsyncThreadedTask {
public:
    explicit BackgroundWork(std::function<void()> work) : AsyncThreadedTask("BackgroundWork"), mWork(std::move(work)) {}
    void Execute() override
    {
        if (mWork)
            mWork();
    }

private:
    std::function<void()> mWork;
};

class BackgroundDone : public AsyncMainThreadTask {
public:
    explicit BackgroundDone(std::function<void()> done) : AsyncMainThreadTask("BackgroundDone"), mDone(std::move(done)) {}
    void Execute() override
    {
        if (mDone)
            mDone();
    }

private:
    std::function<void()> mDone;
};

} // namespace

void AsyncBackgroundTaskQueue::Enqueue(std::function<void()> work, std::function<void()> done)
{
    AsyncTaskManager* manager = AsyncTaskManager::GetInstance();
    if (!manager || !manager->GetOrCreateQueue(kQueueName)) {
        if (work)
            work();
        if (done)
            done();
        return;
    }
    // One queue runs its tasks in order, so the answer comes after the work.
    std::unique_ptr<IAsyncNetworkTask> refused = manager->AddTaskToQueue(std::make_unique<BackgroundWork>(work), kQueueName);
    if (!refused)
        refused = manager->AddTaskToQueue(std::make_unique<BackgroundDone>(done), kQueueName);
    if (refused) {
        // The queue could not take the tasks: do the work here rather than lose the answer.
        if (work)
            work();
        if (done)
            done();
    }
}

// ---- cached agent --------------------------------------------------------------------------------

// What a presence check works on: only the check touches it until its answer arrives.
struct CachedDownloadAgent::Check {
    uint64_t run = 0;
    std::shared_ptr<IFileUtils> files;
    std::list<DownloadItem> missing;
    std::list<DownloadItem> present;
};

CachedDownloadAgent::CachedDownloadAgent(std::unique_ptr<ResumableDownloadAgent> inner,
                                         std::shared_ptr<BackgroundTaskQueue> queue, std::shared_ptr<IFileUtils> files)
    : mInner(std::move(inner)), mTaskQueue(std::move(queue)), mFiles(std::move(files)),
      mAlive(std::make_shared<CachedDownloadAgent*>(this))
{
    if (mInner) {
        mInner->mProgressEvent.Add(Delegate3<uint32_t, uint32_t, const void*>(this, &CachedDownloadAgent::OnInnerProgress));
        mInner->mDownloadedEvent.Add(
            Delegate2<const std::string&, const void*>(this, &CachedDownloadAgent::OnInnerDownloaded));
        mInner->AddFailureDelegate(DownloadFailureDelegate(this, &CachedDownloadAgent::OnInnerFailed));
    }
}

CachedDownloadAgent::~CachedDownloadAgent()
{
    // A check still running answers into nothing.
    *mAlive = nullptr;
    if (mInner) {
        mInner->mProgressEvent.Remove(Delegate3<uint32_t, uint32_t, const void*>(this, &CachedDownloadAgent::OnInnerProgress));
        mInner->mDownloadedEvent.Remove(
            Delegate2<const std::string&, const void*>(this, &CachedDownloadAgent::OnInnerDownloaded));
        mInner->RemoveFailureDelegate(DownloadFailureDelegate(this, &CachedDownloadAgent::OnInnerFailed));
    }
}

void CachedDownloadAgent::Download(const DownloadItem& item)
{
    if (mFiles && mFiles->FileExists(item.targetPath)) {
        mDownloadedEvent.Fire(item.targetPath, item.userData);
        return;
    }
    if (mInner)
        mInner->Download(item);
}

void CachedDownloadAgent::DownloadAll(const std::list<DownloadItem>& items)
{
    mReady = false;
    mFailed = false;
    mInFlight.clear();
    mQueue = items;
    mPresentPaths.clear();
    ++mRun;
    DownloadMore(items);
}

void CachedDownloadAgent::DownloadMore(const std::list<DownloadItem>& items)
{
    auto check = std::make_shared<Check>();
    check->run = mRun;
    check->files = mFiles;
    check->missing = items;
    std::weak_ptr<CachedDownloadAgent*> alive = mAlive;
    auto work = [check] {
        std::list<DownloadItem> missing;
        for (const DownloadItem& item : check->missing) {
            if (check->files && check->files->FileExists(item.targetPath))
                check->present.push_back(item);
            else
                missing.push_back(item);
        }
        check->missing = std::move(missing);
    };
    auto done = [alive, check] {
        const std::shared_ptr<CachedDownloadAgent*> agent = alive.lock();
        if (agent && *agent)
            (*agent)->OnCheckDone(check);
    };
    if (mTaskQueue) {
        mTaskQueue->Enqueue(work, done);
    } else {
        work();
        done();
    }
}

void CachedDownloadAgent::OnCheckDone(const std::shared_ptr<Check>& check)
{
    // The answer of a check that a later DownloadAll or a cancel replaced is dropped.
    if (check->run != mRun)
        return;
    // The first check's answer replaces the list the run began with; a later one's joins it.
    if (!mReady)
        mQueue = std::move(check->missing);
    else
        mQueue.splice(mQueue.end(), check->missing);
    const std::list<DownloadItem> present = std::move(check->present);
    check->files.reset();
    for (const DownloadItem& item : present)
        mPresentPaths.push_back(item.targetPath);
    mReady = true;
    for (const DownloadItem& item : present)
        mDownloadedEvent.Fire(item.targetPath, item.userData);
    StartNext();
}

void CachedDownloadAgent::StartNext()
{
    // A request refused at once reports its failure from inside Download: no loop inside a loop.
    if (mStarting)
        return;
    mStarting = true;
    while (mReady && !mPaused && !mFailed && mInner && !mQueue.empty() &&
           mInFlight.size() < static_cast<std::size_t>(ResumableDownloadAgent::kTransfersInFlight)) {
        mInFlight.splice(mInFlight.end(), mQueue, mQueue.begin());
        const DownloadItem item = mInFlight.back();
        mInner->Download(item);
    }
    mStarting = false;
}

void CachedDownloadAgent::OnInnerProgress(uint32_t received, uint32_t expected, const void* userData)
{
    mProgressEvent.Fire(received, expected, userData);
}

void CachedDownloadAgent::OnInnerDownloaded(const std::string& path, const void* userData)
{
    // Transfers end in any order.
    const auto done = std::find_if(mInFlight.begin(), mInFlight.end(), [&](const DownloadItem& item) {
        return item.targetPath == path && item.userData == userData;
    });
    if (done != mInFlight.end())
        mInFlight.erase(done);
    mDownloadedEvent.Fire(path, userData);
    StartNext();
}

void CachedDownloadAgent::OnInnerFailed(const std::list<std::string>& urls, const std::string& errorId)
{
    (void)urls;
    (void)errorId;
    // The owner hears the failure through its own delegate and retries or cancels; the files in
    // transfer finish, and the failed one counts as not downloaded.
    mFailed = true;
}

void CachedDownloadAgent::CancelAll()
{
    mFailed = false;
    mInFlight.clear();
    mQueue.clear();
    // A check still running is forgotten too: nothing it finds starts a download.
    ++mRun;
    if (mInner)
        mInner->CancelAll();
}

bool CachedDownloadAgent::IsNewDownload(const std::string& name)
{
    for (const std::string& path : mPresentPaths)
        if (path.find(name) != std::string::npos)
            return false;
    return true;
}

void CachedDownloadAgent::Resume()
{
    mPaused = false;
    StartNext();
}

void CachedDownloadAgent::AddFailureDelegate(const DownloadFailureDelegate& delegate)
{
    if (mInner)
        mInner->AddFailureDelegate(delegate);
}

void CachedDownloadAgent::RemoveFailureDelegate(const DownloadFailureDelegate& delegate)
{
    if (mInner)
        mInner->RemoveFailureDelegate(delegate);
}

// ---- factories ----------------------------------------------------------------------------------

std::unique_ptr<DownloadAgent> CreateResumableDownloadAgent(ContentServerInfo server)
{
    return std::make_unique<ResumableDownloadAgent>(std::move(server));
}

std::unique_ptr<DownloadAgent> CreateCachedDownloadAgent(std::shared_ptr<BackgroundTaskQueue> queue,
                                                         std::shared_ptr<IFileUtils> files, ContentServerInfo server)
{
    return std::make_unique<CachedDownloadAgent>(std::make_unique<ResumableDownloadAgent>(std::move(server)),
                                                 std::move(queue), std::move(files));
}

} // namespace Tavo
