#pragma once

// A resumable download: the body of a request goes through two disk buffers
// into a partial file in the private cache area, with a meta file next to it
// that records how many bytes are safely on disk, the server's
// "Last-Modified" and whose download it is. When the download is interrupted, the next request for the
// same URL and target asks only for the rest ("Range" from the recorded
// count, "If-Range" with the validator). The reply's "Content-Range" must
// continue exactly at the recorded count and name the same total, or nothing
// of it is written; a server that ignores the range (200 without
// "Content-Range") restarts the file from zero. Sizes are 64-bit; the partial
// file is pre-allocated only up to kMaxPreallocateBytes; partial and meta
// files are named by the URL's digest and the target's bare file name (or,
// when another download holds that name, by a digest of URL and target), so
// they always stay in the cache area and no two downloads share them.
//
// The main thread only copies body chunks into a buffer; creating, writing
// and moving the file are tasks of the download's own queue of the
// asynchronous task manager and run on its worker thread, while reporting to
// the listener and sending again run in the main thread's pump. The info is
// shared by its request record and its tasks, so it lives as long as any of
// them needs it and is always destroyed on the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class AsyncTaskManager;
class IAsyncNetworkTask;
class IHttpTransaction;
class NetworkServiceListener;
class NetworkServiceManager;

class ResumableRequestInfo : public std::enable_shared_from_this<ResumableRequestInfo> {
public:
    static constexpr int kCouldNotCreateFile = 1401;
    static constexpr int kCouldNotWriteToFile = 1402;
    static constexpr int kFailedToCopyFile = 1403;
    static constexpr int kBadTargetPath = 1404;
    static constexpr int kSizeMismatch = 1405;
    static constexpr const char* kErrorDomain = "com.vexlin.ResumeRequestError";
    static constexpr uint64_t kUnknownSize = UINT64_MAX;
    static constexpr uint64_t kMaxPreallocateBytes = 256ull * 1024ull * 1024ull;
    static constexpr int64_t kMaxResumeCount = 2147483647;
    // The largest file a download may bring, announced or not; a description's
    // "maxDownloadBytes" can only lower it. Past it the download fails with kSizeMismatch.
    static constexpr uint64_t kMaxDownloadBytes = uint64_t{1} << 30;

    // A download whose disk fell two buffers behind is sent again from what is on disk, each
    // time with disk buffers twice as large, at most this many times; then it fails.
    static constexpr int64_t kMaxSendAgain = 3;
    // A server that ignores "Range" and sends the whole file again restarts it from zero at
    // most this many times in one download (with its sends again); then it fails.
    static constexpr int64_t kMaxRestartsFromZero = 2;

    enum class Prepared { Send, AlreadyComplete, Error };
    enum class Written { Kept, Failed, SendAgain };

    ResumableRequestInfo(const StructuredData& description, int64_t diskBufferSize, const std::string& targetPath,
                         int64_t resumePosition, const std::string& cacheFolder);
    virtual ~ResumableRequestInfo();
    ResumableRequestInfo(const ResumableRequestInfo&) = delete;
    ResumableRequestInfo& operator=(const ResumableRequestInfo&) = delete;

    // Who the download works for: the service that sends it again, the task
    // manager its file work goes to, and the listener told at the end.
    void Attach(NetworkServiceManager* service, AsyncTaskManager* tasks, NetworkServiceListener* listener,
                uint64_t userValue, int32_t requestId);
    // The listener's owner went away: the ending is told to nobody.
    void AbandonListener();
    NetworkServiceListener* GetListener() const;
    uint64_t GetUserValue() const { return mUserValue; }
    int32_t GetRequestId() const { return mRequestId; }
    NetworkServiceManager* GetService() const { return mService; }

    // Before the transaction starts: picks the partial file and the queue,
    // resumes or starts afresh and sets the request headers. AlreadyComplete:
    // the partial file was whole; moving it and telling the listener are
    // queued. Error: see GetErrorCode (nothing queued).
    Prepared PrepareRequest(IHttpTransaction* transaction, const std::string& url);
    static bool IsResumableStatus(long status) { return status == 200 || status == 203 || status == 206; }
    // Start of the body; false (with an error code) when the reply cannot
    // continue the partial file.
    bool OnResponse(long status, const std::string& contentRange, const std::string& lastModified,
                    int64_t contentLength);
    // One body chunk. SendAgain: the disk is two buffers behind, the chunk is
    // dropped and sending the request again from the recorded count is
    // queued; the transfer must stop. Failed: see GetErrorCode (also when the
    // disk fell behind once more than kMaxSendAgain allows).
    Written Write(const void* bytes, size_t length);
    // The body ended: false (with an error code) when sizes differ; true when
    // the last write, the move to the target and the listener's completion
    // are queued.
    bool Complete();
    // The transfer broke off: what arrived is queued for the disk, so the
    // next request resumes there; then the listener hears the failure.
    void Interrupt(const StructuredData& failure);
    // The request closed without an ending of the download's own (cancel, a
    // reply that is not a body for the file): queues what arrived for the
    // disk and ends the queue quietly.
    void Abandon();
    // The download has ended (its end is being reported, or it is sent again as a new request):
    // another download may take its partial file from now on.
    void ReleasePartial();
    // True when the download's queue has nothing to do, has ended or is gone.
    bool IsFinished() const;
    // Ends the download's queue unless it is gone or has ended.
    void Finish();

    int GetErrorCode() const { return mErrorCode; }
    uint64_t GetReceived() const { return mReceived; }
    uint64_t GetExpectedSize() const { return mExpectedSize; }
    const std::string& GetTargetPath() const { return mTargetPath; }
    const std::string& GetPartialPath() const { return mPartialPath; }
    const std::string& GetQueueName() const { return mQueueName; }
    const StructuredData& GetDescription() const { return mDescription; }
    // How often this download was sent again before this request.
    int64_t GetSentAgain() const { return mSentAgain; }
    // The description of this download sent again: its tries counted ("sentAgain",
    // "restartedFromZero") and its disk buffers doubled.
    void MakeSendAgainDescription(StructuredData& out) const;

    // "partial_" + bare file name of the target without extension + "_" + URL digest; empty when
    // the target has no usable file name. A download whose name is taken by another one uses the
    // same name with its own identity (digest of URL and target) in place of the URL digest.
    static std::string PartialFileName(const std::string& targetPath, const std::string& url);
    // The folders a download may land in (absolute; the app's writable folders). A target is an
    // absolute path under one of them, or a relative one placed under the first; "." and ".."
    // parts, empty parts, backslashes and control bytes are refused, and so is a target whose
    // folders lead elsewhere through a symbolic link. Without folders every target is refused.
    void SetTargetFolders(std::vector<std::string> folders) { mTargetFolders = std::move(folders); }
    // The target as an absolute path under one of the folders; false (out empty) when refused.
    static bool ConfineTarget(const std::string& targetPath, const std::vector<std::string>& folders,
                              std::string& confined);
    // Whether the meta file marks its partial file as kept for a start of the program other than
    // this one only (the description's NetworkServiceManager::kThisStartOnlyKey).
    static bool IsKeptForAnotherStart(const std::string& metaPath);
    // Parses "bytes first-last/total" (total may be "*"); false for anything else.
    static bool ParseContentRange(const std::string& text, uint64_t& first, uint64_t& last, uint64_t& total);
    // Error data of a download error: {"url", "errorID": "<domain>: code"} for
    // 1404 and 1405, {"errorID": code, "error": text} for the file errors.
    static void MakeErrorData(StructuredData& target, const std::string& url, int code,
                              const NetworkServiceListener& listener);

    // ---- the file work (worker thread, through the download's tasks) ----------
    bool CreatePartialFile();
    // Writes buffer 0 or 1 at the recorded count, advances it and rewrites
    // the meta file; the buffer is emptied and no longer busy either way.
    bool WriteBuffer(int index);
    bool MoveToTarget();
    void DeletePartialFiles();

private:
    bool WriteMetaFile();
    bool ReadMetaFile(uint64_t& count, std::string& validator) const;
    bool Fail(int code);
    // Queues a write task for the current buffer when it holds bytes.
    void QueueCurrentBuffer();
    // Room in both buffers for what the reply still brings, at most a buffer's size; a reply of
    // unknown size grows them as it comes. A small reply costs its own size, not two buffers.
    void ReserveBuffers();
    void AddTask(std::unique_ptr<IAsyncNetworkTask> task);

    StructuredData mDescription;
    size_t mDiskBufferSize;
    std::string mTargetPath;
    std::vector<std::string> mTargetFolders;
    // The partial file this download holds: no other download in the process uses it meanwhile.
    bool mClaimedPartial = false;
    // Hex digest of URL and target, kept as the meta file's third line.
    std::string mIdentity;
    // Kept for this start only: the meta file's fourth line names the start.
    bool mThisStartOnly = false;
    std::string mCacheFolder;
    std::string mPartialPath;
    std::string mMetaPath;
    std::string mQueueName;
    uint64_t mExpectedSize = kUnknownSize;  // main thread, fixed before any task runs
    uint64_t mMaxSize = kMaxDownloadBytes;
    uint64_t mReceived = 0;                 // main thread
    bool mDiscardExisting = false;
    int mErrorCode = 0;                     // main thread
    // The tries of this download before this request, and whether this one restarted at zero.
    int64_t mSentAgain = 0;
    int64_t mRestartsFromZero = 0;
    bool mRestartedFromZero = false;

    NetworkServiceManager* mService = nullptr;
    AsyncTaskManager* mTasks = nullptr;
    uint64_t mUserValue = 0;
    int32_t mRequestId = -1;

    // Guards what the worker shares: listener, resume position, validator, buffers' busy flags.
    mutable std::recursive_mutex mMutex;
    NetworkServiceListener* mListener = nullptr;
    uint64_t mResumePosition = 0;
    std::string mValidator;
    std::vector<uint8_t> mBuffers[2];
    bool mBusy[2] = {false, false};
    int mCurrent = 0;  // -1: none (the transfer stopped)
};

} // namespace Tavo
