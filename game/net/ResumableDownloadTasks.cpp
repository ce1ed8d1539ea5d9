/*
 * Runs the file and listener steps of a resumable download as separate tasks. The threaded tasks
 * create, fill and move the file, and on failure pass an AsyncResumeRequestErrorTask to Fail. The
 * main-thread tasks are the ones that talk to the listener and the service. Each task shares
 * ownership of the ResumableRequestInfo, so it stays alive while a step still holds it.
 */
#include "game/net/ResumableDownloadTasks.h"

#include "game/net/NetworkServiceListener.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/ResumableRequestInfo.h"

namespace Tavo {

AsyncCreateFileOfSizeTask::AsyncCreateFileOfSizeTask(std::shared_ptr<ResumableRequestInfo> info)
    : AsyncThreadedTask("AsyncCreateFileOfSizeTask"), mInfo(std::move(info))
{
}

void AsyncCreateFileOfSizeTask::Execute()
{
    if (!mInfo->CreatePartialFile()) {
        // The partial files are removed before failing, so the error task reports a download with
        // nothing left on disk to resume from.
        mInfo->DeletePartialFiles();
        Fail(std::make_unique<AsyncResumeRequestErrorTask>(mInfo, ResumableRequestInfo::kCouldNotCreateFile));
    }
}

AsyncWriteBytesToFileAtTask::AsyncWriteBytesToFileAtTask(std::shared_ptr<ResumableRequestInfo> info, int buffer)
    : AsyncThreadedTask("AsyncWriteBytesToFileAtTask"), mInfo(std::move(info)), mBuffer(buffer)
{
}

void AsyncWriteBytesToFileAtTask::Execute()
{
    if (!mInfo->WriteBuffer(mBuffer)) {
        mInfo->DeletePartialFiles();
        Fail(std::make_unique<AsyncResumeRequestErrorTask>(mInfo, ResumableRequestInfo::kCouldNotWriteToFile));
    }
}

AsyncFinalizeResumeRequestTask::AsyncFinalizeResumeRequestTask(std::shared_ptr<ResumableRequestInfo> info)
    : AsyncThreadedTask("AsyncFinalizeResumeRequestTask"), mInfo(std::move(info))
{
}

void AsyncFinalizeResumeRequestTask::Execute()
{
    // The partial files are deleted only once the move has succeeded; on failure this task leaves
    // them in place.
    if (mInfo->MoveToTarget()) {
        mInfo->DeletePartialFiles();
    } else {
        Fail(std::make_unique<AsyncResumeRequestErrorTask>(mInfo, ResumableRequestInfo::kFailedToCopyFile));
    }
}

AsyncResumeRequestErrorTask::AsyncResumeRequestErrorTask(std::shared_ptr<ResumableRequestInfo> info, int code)
    : AsyncMainThreadTask("AsyncResumeRequestErrorTask"), mInfo(std::move(info)), mCode(code)
{
}

AsyncResumeRequestErrorTask::AsyncResumeRequestErrorTask(std::shared_ptr<ResumableRequestInfo> info,
                                                         const StructuredData& failure)
    : AsyncMainThreadTask("AsyncResumeRequestErrorTask"), mInfo(std::move(info))
{
    mFailure.AssignFrom(failure);
}

void AsyncResumeRequestErrorTask::Execute()
{
    NetworkServiceListener* listener = mInfo->GetListener();
    StructuredData data;
    // A nonzero code comes from a failed file step and is turned into error data here; with zero,
    // the failure given to the other constructor is passed on.
    if (mCode != 0) {
        ResumableRequestInfo::MakeErrorData(data, std::string(), mCode, *listener);
    } else {
        data.AssignFrom(mFailure);
    }
    // A file error while the body still arrives stops the transfer quietly:
    // this task is the one that tells the listener.
    if (NetworkServiceManager* service = mInfo->GetService()) {
        service->DetachDownload(mInfo.get());
    }
    // A listener may start the download again from inside the call.
    mInfo->ReleasePartial();
    listener->ServiceRequestFailed(data, mInfo->GetUserValue());
}

AsyncRemakeRequestTask::AsyncRemakeRequestTask(std::shared_ptr<ResumableRequestInfo> info)
    : AsyncMainThreadTask("AsyncRemakeRequestTask"), mInfo(std::move(info))
{
}

void AsyncRemakeRequestTask::Execute()
{
    NetworkServiceManager* service = mInfo->GetService();
    // Retrying makes sense only with a service to send through and a real listener. With the dummy
    // listener in place the partial download is released instead, and no listener call is made.
    if (service && mInfo->GetListener() != DummyNetworkServiceListener::Get())
        service->SendAgainAfterBackOff(mInfo);
    else
        mInfo->ReleasePartial();
}

AsyncQueueCompletedSuccessfullyTask::AsyncQueueCompletedSuccessfullyTask(std::shared_ptr<ResumableRequestInfo> info)
    : AsyncMainThreadTask("AsyncQueueCompletedSuccessfullyTask"), mInfo(std::move(info))
{
}

void AsyncQueueCompletedSuccessfullyTask::Execute()
{
    // Released before the listener is called, as in the error task, so a listener that starts the
    // same download again from inside the call does not find it still held.
    mInfo->ReleasePartial();
    mInfo->GetListener()->ServiceRequestCompletedToFile(mInfo->GetTargetPath(), mInfo->GetUserValue());
}

} // namespace Tavo
