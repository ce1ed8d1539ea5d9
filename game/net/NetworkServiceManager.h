#pragma once

// Turns request descriptions (structured data with "url", "path", "params" and
// optional "postData", "formData", "method", "channel", "timeout", "schema",
// "basicAuth", "trace" and download keys) into HTTP transactions on the
// platform's HTTP driver and hands the results to a NetworkServiceListener.
//
// Requests travel on named channels. A channel runs as many transactions at
// once as it has slots (2 unless set otherwise) and queues the rest; requests
// start strictly in arrival order per channel. All work and every listener
// call happen on the main thread; the file work of resumable downloads runs
// on the task manager's worker thread, which shares only a download's info
// (under the info's own lock).

#include <chrono>
#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/NetworkServiceListener.h"

namespace Tavo {

class AsyncTaskManager;
class ResumableRequestInfo;
class NetworkServiceManager;

// A base URL and the query parameters that belong to it.
struct NetworkUrl {
    std::string base;
    StructuredData query;  // an object tree, or empty
};

class INetworkServiceManager {
public:
    virtual ~INetworkServiceManager() = default;

    virtual bool RegisterSchemaFromFile(const std::string& name, const std::string& path, StructuredData* errors) = 0;
    virtual bool RegisterSchemaFromString(const std::string& name, const std::string& json, StructuredData* errors) = 0;
    virtual bool RegisterSchemaFromBytes(const std::string& name, const void* bytes, size_t length,
                                         StructuredData* errors) = 0;
    virtual void SetChannelConcurrency(const std::string& channel, int count) = 0;
    virtual int32_t SendRequestWithUrl(const StructuredData& description, const NetworkUrl& url,
                                       NetworkServiceListener* listener, uint64_t userValue) = 0;
    // -1 when the description has no "url" or the URL is refused.
    virtual int32_t SendRequest(const StructuredData& description, NetworkServiceListener* listener,
                                uint64_t userValue) = 0;
    virtual int32_t SendRequestToUrl(const StructuredData& description, const std::string& url,
                                     NetworkServiceListener* listener, uint64_t userValue) = 0;
    virtual void CancelChannel(const std::string& channel) = 0;
    // -1 and unknown ids do nothing.
    virtual void CancelRequest(int32_t requestId) = 0;
    virtual void CancelAllRequests() = 0;
    virtual void SetTraceLevel(int level) = 0;
    virtual bool CleanPartialDownloads() = 0;
    virtual AsyncTaskManager* GetAsyncTaskManager() = 0;
    virtual void ProcessPendingSlots() = 0;
    virtual void LogChannelState() = 0;
    // The owner of the listener goes away: the request, if still queued or
    // running, is dropped without telling anybody.
    virtual void AbandonRequest(int32_t requestId) = 0;
    // The same for every request and download that would tell this listener its end, also one
    // whose send returned -1 because its file was whole already (its end is still to come).
    virtual void AbandonListener(NetworkServiceListener* listener) = 0;
};

// One request from description to ending.
struct NetworkRequestRecord {
    enum State : int { Active = 0, Closing = 1, Deferred = 2, Closed = 3 };

    NetworkRequestRecord();
    ~NetworkRequestRecord();

    IHttpTransaction* transaction = nullptr;
    uint64_t userValue = 0;
    NetworkServiceListener* listener = nullptr;
    const StructuredData* schema = nullptr;
    int32_t priority = 0;
    std::string traceLabel;
    int32_t requestId = -1;
    // The most the reply may hold in memory ("maxReplyBytes" of the description, 0: the cap
    // for its kind alone).
    uint64_t maxReplyBytes = 0;
    std::shared_ptr<ResumableRequestInfo> resumeInfo;  // shared with the download's queued tasks
    int state = Active;
    bool cancelled = false;
};

struct NetworkChannel;

// The place of one running request of a channel.
struct NetworkSlot {
    NetworkServiceManager* owner = nullptr;
    NetworkChannel* channel = nullptr;
    std::unique_ptr<NetworkRequestRecord> record;
    StructuredData reply;
    std::vector<char> response;

    bool IsFree() const;
    // Holds an active (not closing or deferred) request.
    bool IsBusy() const;
};

struct NetworkChannel {
    std::string name;
    std::deque<std::unique_ptr<NetworkRequestRecord>> queue;
    std::vector<std::unique_ptr<NetworkSlot>> slots;
};

class NetworkServiceManager : public IHttpListener, public INetworkServiceManager {
public:
    static constexpr int kDefaultConcurrency = 2;
    static constexpr int kDefaultTimeoutSeconds = 30;
    static constexpr int kDefaultReadSize = 2048;
    static constexpr int kResumableReadSize = 15360;
    static constexpr int kDefaultDiskBufferSize = 1048576;
    static constexpr const char* kDefaultChannelName = "*default*";
    static constexpr const char* kHttpStatusErrorDomain = "com.vexlin.HttpResponseCode";
    // Replies are gathered in memory up to a size that depends on what they are: pictures may be
    // larger than data. A reply that says or turns out to be longer fails its request with
    // kReplyTooLargeError, and what had arrived is freed. A description's "maxReplyBytes" can
    // only lower the cap.
    static constexpr uint64_t kMaxDataReplyBytes = uint64_t{16} << 20;
    static constexpr uint64_t kMaxPictureReplyBytes = uint64_t{32} << 20;
    static constexpr const char* kReplyTooLargeError = "com.vexlin.HttpResponseTooLarge";
    // A resumable download's description with this key true is of a file no later start asks for
    // again (its address changes with each start): its partial file is kept for this start only.
    static constexpr const char* kThisStartOnlyKey = "thisStartOnly";

    // `driver` makes the transactions (not owned; null: every send is refused).
    explicit NetworkServiceManager(IHttpDriver* driver);
    ~NetworkServiceManager() override;
    NetworkServiceManager(const NetworkServiceManager&) = delete;
    NetworkServiceManager& operator=(const NetworkServiceManager&) = delete;

    // The process-wide manager, created on first use with the default driver.
    static NetworkServiceManager& GetInstance();
    static bool HasInstance();
    // The driver the process-wide manager is created with (not owned).
    static void SetDefaultHttpDriver(IHttpDriver* driver);
    // Destroys the process-wide manager (tests and shutdown).
    static void DestroyInstance();
    // Guards every slot's state, resume record and cancelled flag. Lock order: this lock, then
    // (inside it) the HTTP driver's, which a transaction's Release takes; the driver never calls
    // a listener with its own lock held, so the two are never taken the other way round. It is
    // never held while a listener of this service runs, nor together with the deferred list's.
    static std::recursive_mutex& SlotLock();

    // The folder partial downloads live in (ends with '/'; empty: none).
    static void SetResumableCacheFolder(const std::string& folder);
    static std::string GetResumableCacheFolder();
    // The folders downloads may be moved into (absolute). Empty (the default): the writable
    // folders of the app's file driver (Documents, Caches, Application Support).
    static void SetDownloadTargetFolders(std::vector<std::string> folders);
    static std::vector<std::string> GetDownloadTargetFolders();

    // {"url": url (or "unknown from HttpTransactionError" when empty), "errorID": errorId}
    static void MakeErrorData(StructuredData& target, const std::string& url, const std::string& errorId);
    // Whether the platform can carry a request to the URL: http or https with a host.
    static bool CanHandleUrlRequest(const std::string& url);
    // Base joined with the path (one '/' between) and the query of a params object.
    static std::string BuildUrl(const std::string& base, const char* path, const StructuredData::Node* params);

    // INetworkServiceManager
    bool RegisterSchemaFromFile(const std::string& name, const std::string& path, StructuredData* errors) override;
    bool RegisterSchemaFromString(const std::string& name, const std::string& json, StructuredData* errors) override;
    bool RegisterSchemaFromBytes(const std::string& name, const void* bytes, size_t length,
                                 StructuredData* errors) override;
    void SetChannelConcurrency(const std::string& channel, int count) override;
    int32_t SendRequestWithUrl(const StructuredData& description, const NetworkUrl& url,
                               NetworkServiceListener* listener, uint64_t userValue) override;
    int32_t SendRequest(const StructuredData& description, NetworkServiceListener* listener,
                        uint64_t userValue) override;
    int32_t SendRequestToUrl(const StructuredData& description, const std::string& url,
                             NetworkServiceListener* listener, uint64_t userValue) override;
    void CancelChannel(const std::string& channel) override;
    void CancelRequest(int32_t requestId) override;
    void CancelAllRequests() override;
    void SetTraceLevel(int level) override { mTraceLevel = level; }
    // Removes the partial files of downloads older than two weeks, and those kept for an earlier
    // start only. Called when the cache folder is set, before any download of the start.
    bool CleanPartialDownloads() override;
    AsyncTaskManager* GetAsyncTaskManager() override { return mAsync.get(); }
    void ProcessPendingSlots() override;
    void LogChannelState() override;
    void AbandonRequest(int32_t requestId) override;
    void AbandonListener(NetworkServiceListener* listener) override;

    // SendRequest under a given id (-1 draws a new one).
    int32_t SendRequestWithId(const StructuredData& description, int32_t requestId,
                              NetworkServiceListener* listener, uint64_t userValue);

    // IHttpListener
    void OnTransactionResponse(IHttpTransaction* transaction) override;
    void OnTransactionData(IHttpTransaction* transaction, const void* bytes, long count) override;
    void OnTransactionComplete(IHttpTransaction* transaction) override;
    void OnTransactionError(IHttpTransaction* transaction) override;

    // ---- inspection ----------------------------------------------------------
    int GetSlotCount(const std::string& channel) const;
    int GetQueuedCount(const std::string& channel) const;
    int GetRunningCount(const std::string& channel) const;
    // The id the next request will get.
    int32_t PeekNextRequestId() const { return mNextRequestId; }
    void SetNextRequestIdForTesting(int32_t id) { mNextRequestId = id; }
    const StructuredData* FindSchema(const std::string& name) const;
    IHttpDriver* GetHttpDriver() const { return mDriver; }
    // Deferred slots waiting for ProcessPendingSlots (the process-wide list).
    size_t GetDeferredSlotCount() const;
    // What the service still has to do, for a wait that gave up on the program's requests:
    // each channel with a request in a slot (running, or closing or deferred) or in its queue,
    // the downloads waiting to be sent again, the deferred slots and the tasks the worker holds.
    std::string DescribeWork();
    // Whether any of that is left: a request the service has not yet told its listener the end of
    // (its transfer running, its file work queued or its reply on its way to the main thread), a
    // download waiting to be sent again, or background file work on the task manager.
    bool HasWorkUnderway();

    // ---- used by the resumable downloads -------------------------------------
    // Defers the slot: transaction released, state 2, on the
    // process-wide deferred list.
    void DeferSlot(NetworkSlot* slot);
    void PumpChannel(NetworkChannel* channel);
    void CloseRequest(NetworkSlot* slot);
    // A download's queue reports its ending: the request, if its transfer
    // still runs, stops without a listener call.
    void DetachDownload(const ResumableRequestInfo* info);
    // A download sent again (its disk fell behind) waits first: kSendAgainBackOffMs times two to
    // the power of its tries so far, so that a disk or a server that keeps stopping it is not
    // asked again at once, time after time. ProcessPendingSlots sends what is due; a cancel of its
    // request or channel drops it.
    static constexpr int64_t kSendAgainBackOffMs = 1000;
    void SendAgainAfterBackOff(std::shared_ptr<ResumableRequestInfo> info);
    // Downloads waiting to be sent again.
    size_t GetWaitingSendAgainCount() const { return mWaitingSends.size(); }
    // The clock the back-off reads (tests move it by hand); null: the steady clock.
    void SetClockForTesting(std::function<std::chrono::steady_clock::time_point()> clock) { mClock = std::move(clock); }

private:
    int32_t StartRequest(const StructuredData& description, int32_t requestId, const std::string& url,
                         NetworkServiceListener* listener, uint64_t userValue);
    int32_t DrawRequestId();
    NetworkChannel* FindOrCreateChannel(const std::string& name);
    // The default channel first, then the named ones (a copy: safe while listeners run).
    std::vector<NetworkChannel*> AllChannels();
    const NetworkChannel* FindChannel(const std::string& name) const;
    // True when the event must be ignored.
    bool CheckSlot(NetworkSlot* slot);
    void FailRequest(NetworkSlot* slot, const std::string& errorId);
    void FailResumable(NetworkSlot* slot);
    void FailReplyTooLarge(NetworkSlot* slot);
    // Ends a download's request without telling the listener: its queue does.
    void CloseDownloadQuietly(NetworkSlot* slot);
    void CloseRecord(NetworkRequestRecord& record);
    void DeliverCompletion(NetworkSlot* slot);
    bool RegisterSchemaDocument(const std::string& name, std::vector<char>& text, StructuredData* errors);
    void ForgetDeferred(NetworkSlot* slot);
    void CancelChannelObject(NetworkChannel* channel);
    // Cancels the running request of a slot; a download keeps what arrived.
    void CancelRunningSlot(NetworkSlot* slot);
    static void Trace(const std::string& text);
    std::chrono::steady_clock::time_point Now() const;
    void SendAgainNow(const std::shared_ptr<ResumableRequestInfo>& info);
    // Drops the waiting downloads `which` picks; their partial files are free again.
    void DropWaitingSends(const std::function<bool(const ResumableRequestInfo&)>& which);

    IHttpDriver* mDriver;
    NetworkChannel mDefaultChannel;
    std::map<std::string, std::unique_ptr<NetworkChannel>> mChannels;
    std::map<std::string, std::unique_ptr<StructuredData>> mSchemas;
    std::unique_ptr<StructuredData> mMetaSchema;
    int mTraceLevel = 0;
    int32_t mNextRequestId = 1;
    // Held only to read and change the list (never with the slot lock, nor while a slot is
    // checked).
    std::recursive_mutex mDeferredMutex;
    std::vector<NetworkSlot*> mDeferredSlots;
    // Created with the manager; the destructor stops its worker once the requests are closed.
    std::unique_ptr<AsyncTaskManager> mAsync;
    // Downloads that may still tell a listener (to forget it when its owner goes).
    std::vector<std::weak_ptr<ResumableRequestInfo>> mDownloads;
    struct WaitingSendAgain {
        std::chrono::steady_clock::time_point due;
        std::shared_ptr<ResumableRequestInfo> info;
    };
    std::vector<WaitingSendAgain> mWaitingSends;
    std::function<std::chrono::steady_clock::time_point()> mClock;
};

} // namespace Tavo
