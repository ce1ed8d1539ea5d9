#include "game/net/requests/FetchPictureTask.h"

#include "TavoAppFramework/core/WebAddress.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "game/net/NetLog.h"
#include "game/net/NetworkServiceManager.h"

namespace Tavo {

FetchPictureTask::FetchPictureTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                   WebImage* webImage, std::string url)
    : NetworkRequestTask(kChannel, networkService, std::move(urlManager)), mUrl(std::move(url)), mWebImage(webImage)
{
    SetTypeName("FetchPictureTask");
    SetListener(&mReporter, mUrl);
    if (mWebImage)
        mWebImage->AttachFetchTask(this);
}

FetchPictureTask::~FetchPictureTask()
{
    // The reporter goes with this object: the task's own listener list must not reach it.
    SwitchToNullListener();
    if (WebImage* image = mWebImage) {
        mWebImage = nullptr;
        image->DetachFetchTask(this);
        image->OnTaskCancelled(mUrl);
    }
}

void FetchPictureTask::ReleaseWebImage()
{
    mWebImage = nullptr;
    SwitchToNullListener();
}

void FetchPictureTask::Send()
{
    if (mCancelled) {
        SetStatus(TASK_CANCELLED);
        return;
    }
    // Pictures come over https, or plain http from this machine (the local game server) only.
    if (!IsAllowedWebAddress(mUrl)) {
        NetLogWarning("Send", "Failed to retrieve Image: " + mUrl + " (not an address pictures are fetched from)");
        if (mWebImage)
            mWebImage->OnFetchFailed();
        SetStatus(TASK_ERROR);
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
    if (GetNetworkService() != nullptr && GetRequestId() != -1)
        GetNetworkService()->CancelRequest(GetRequestId());
    mCancelled = true;
}

void FetchPictureTask::Failed(const char* category)
{
    NetLogWarning(category, "Failed to retrieve Image: " + mUrl);
    if (mWebImage)
        mWebImage->OnFetchFailed();
    SetStatus(TASK_ERROR);
}

void FetchPictureTask::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    (void)userValue;
    // Its web image is gone: nothing is left to give the picture to.
    if (mWebImage == nullptr) {
        SetStatus(TASK_DONE);
        return;
    }
    if (!WebImage::CachePathForUrl(mUrl).empty() && image) {
        NetLogInfo("ServiceRequestCompleted", mUrl);
        mWebImage->OnImageReceived(image, mUrl);
        SetStatus(TASK_DONE);
        return;
    }
    mWebImage->OnFetchFailed();
    SetStatus(TASK_ERROR);
}

void FetchPictureTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)reply;
    (void)userValue;
    Failed("ServiceRequestCompleted");
}

void FetchPictureTask::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    (void)body;
    (void)userValue;
    Failed("ServiceRequestCompleted");
}

void FetchPictureTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    Failed("ServiceRequestFailed");
}

WebImage* FetchPictureTask::Reporter::TakeWebImage()
{
    WebImage* image = mTask.mWebImage;
    mTask.mWebImage = nullptr;
    if (image)
        image->DetachFetchTask(&mTask);
    return image;
}

void FetchPictureTask::Reporter::OnTaskCompleted(const std::string& name)
{
    if (WebImage* image = TakeWebImage())
        image->OnTaskCompleted(name);
}

void FetchPictureTask::Reporter::OnTaskError(const std::string& name)
{
    if (WebImage* image = TakeWebImage())
        image->OnTaskError(name);
}

void FetchPictureTask::Reporter::OnTaskCancelled(const std::string& name)
{
    if (WebImage* image = TakeWebImage())
        image->OnTaskCancelled(name);
}

bool StartPictureFetch(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager, WebImage& owner,
                       const std::string& url, const std::function<bool(std::unique_ptr<IDataTask>& task)>& addTask)
{
    if (networkService == nullptr || !addTask)
        return false;
    auto task = std::make_unique<FetchPictureTask>(networkService, std::move(urlManager), &owner, url);
    task->SetBlocking(false);
    task->SetModal(false);
    std::unique_ptr<IDataTask> added = std::move(task);
    // A task no sequence took goes here, and tells its web image as it goes.
    return addTask(added);
}

} // namespace Tavo
