#pragma once

// The tasks of one resumable download's queue. The file tasks run on the
// worker thread and fail the queue with an error task; the others run in the
// main thread's pump and end the queue. Each holds a share of the download's
// info, so the info outlives every task that still needs it.

#include <memory>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/AsyncTaskManager.h"

namespace Tavo {

class ResumableRequestInfo;

// Creates the partial file (at its expected size, within the pre-allocation cap).
class AsyncCreateFileOfSizeTask : public AsyncThreadedTask {
public:
    explicit AsyncCreateFileOfSizeTask(std::shared_ptr<ResumableRequestInfo> info);
    void Execute() override;

private:
    std::shared_ptr<ResumableRequestInfo> mInfo;
};

// Writes one of the two disk buffers at the recorded count. The buffer is
// marked busy from the task's creation until its work ends.
class AsyncWriteBytesToFileAtTask : public AsyncThreadedTask {
public:
    AsyncWriteBytesToFileAtTask(std::shared_ptr<ResumableRequestInfo> info, int buffer);
    void Execute() override;

private:
    std::shared_ptr<ResumableRequestInfo> mInfo;
    int mBuffer;
};

// Moves the finished partial file to the target path.
class AsyncFinalizeResumeRequestTask : public AsyncThreadedTask {
public:
    explicit AsyncFinalizeResumeRequestTask(std::shared_ptr<ResumableRequestInfo> info);
    void Execute() override;

private:
    std::shared_ptr<ResumableRequestInfo> mInfo;
};

// Tells the listener that the download failed: a file error code, or the
// failure of the transfer itself once what arrived is on disk.
class AsyncResumeRequestErrorTask : public AsyncMainThreadTask {
public:
    AsyncResumeRequestErrorTask(std::shared_ptr<ResumableRequestInfo> info, int code);
    AsyncResumeRequestErrorTask(std::shared_ptr<ResumableRequestInfo> info, const StructuredData& failure);
    void Execute() override;
    bool IsTerminal() const override { return true; }
    bool EndsQueue() const override { return true; }

private:
    std::shared_ptr<ResumableRequestInfo> mInfo;
    int mCode = 0;
    StructuredData mFailure;
};

// Sends the request again under the same id; the new request resumes from the meta file.
class AsyncRemakeRequestTask : public AsyncMainThreadTask {
public:
    explicit AsyncRemakeRequestTask(std::shared_ptr<ResumableRequestInfo> info);
    void Execute() override;
    bool EndsQueue() const override { return true; }

private:
    std::shared_ptr<ResumableRequestInfo> mInfo;
};

// Tells the listener where the finished file is.
class AsyncQueueCompletedSuccessfullyTask : public AsyncMainThreadTask {
public:
    explicit AsyncQueueCompletedSuccessfullyTask(std::shared_ptr<ResumableRequestInfo> info);
    void Execute() override;
    bool EndsQueue() const override { return true; }

private:
    std::shared_ptr<ResumableRequestInfo> mInfo;
};

// Ends the queue of a download whose request closed without an ending of its
// own (cancelled, or answered with something that is not the file), after
// the writes before it.
class AsyncEndDownloadQueueTask : public AsyncMainThreadTask {
public:
    AsyncEndDownloadQueueTask() : AsyncMainThreadTask("AsyncEndDownloadQueueTask") {}
    void Execute() override {}
    bool EndsQueue() const override { return true; }
};

} // namespace Tavo
