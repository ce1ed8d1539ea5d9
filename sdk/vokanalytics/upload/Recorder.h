#pragma once
#include "sdk/vokanalytics/upload/PendingReply.h"
#include "sdk/vokanalytics/upload/RecordCache.h"
#include "sdk/vokcentralservices/core/Platform.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vokanalytics {

// The analytics records' way out: every record is appended to the cache file in the SDK's folder
// at once and stays there until the upload endpoint has acknowledged the batch that carried it,
// so records survive being offline, a failed upload and the end of the program. Submitting sends
// the kept records in batches, oldest first, when the network is reachable and the user's choice
// allows sending; a batch that fails in transport or with a server error stays for the next
// submission, while a batch the endpoint refuses (a 4xx reply other than 408 and 429) is counted
// against its records and a record refused `maxRefusals` times is dropped, so one bad record
// cannot block the queue for ever. Saves and submissions run one after another, in call order,
// on the recorder's own thread.
//
// Upload: POST <endpoint> with {"records": [{"id": ..., "stream": ..., "data": <record text>}]};
// a 2xx reply acknowledges every record of the batch. Record ids make a resend harmless: the
// endpoint keeps a record it has already seen once.
class VokAnalyticsRecorder {
public:
    struct Settings {
        std::string folder;              // where "records.dat" lives (made 0700 when missing)
        std::string endpoint;            // empty: records are kept but never sent
        std::size_t batchSize = 100;
        std::int64_t timeoutMs = 30000;
        int maxRefusals = 3;
        std::uint64_t maxStorageBytes = 5u * 1048576u;
    };
    using Gate = std::function<bool()>;

    // `reachable` says whether the network is there, `allowed` whether the user's choice lets
    // records leave the device; both are asked at every submission.
    VokAnalyticsRecorder(std::shared_ptr<vokcentralservices::IPlatform> platform, Settings settings, Gate reachable,
                         Gate allowed);
    // Finishes the queued saves and submissions first; an upload still waiting for its reply ends
    // at once as a transport failure (its records stay for the next start), since the reply may
    // need the very thread that lets go of the recorder (the platform's, ending a callback).
    ~VokAnalyticsRecorder();

    void putRecord(const std::string& bytes, const std::string& stream);
    // While the user's choice refuses analytics, no record is kept: switching it on drops the
    // kept ones (unsent) and every record put after; switching it off keeps records again.
    void setRefusing(bool refusing);
    bool isRefusing() const { return mRefusing.load(); }
    void submitRecords(bool wait = false);
    // The cache's byte limit: when the kept records pass it, the oldest are dropped (and counted
    // in the log) so the cache cannot fill the disk.
    void setMaxStorageSize(std::uint64_t bytes);
    // Submits the kept records now and answers a check that turns true once that submission and
    // everything queued before it are done (the program's quit waits on it, bounded).
    std::function<bool()> submitAndWatch();
    // Waits until everything queued so far is done; false on time-out.
    bool waitIdle(std::int64_t timeoutMs);
    // Kept records (for tests and the host's diagnostics).
    std::vector<StoredRecord> keptRecords();
    std::string cachePath() const;

private:
    struct State;
    void load();
    void rewrite();
    void append(const StoredRecord& record);
    void trimToLimit();
    // Uploads the kept records; a failed upload ends it after `tries` attempts.
    void submitNow(int tries);
    // Uploads for the submissions left to a later one, if any (on the worker).
    void submitCarried();
    bool maySend() const;
    // One POST; the HTTP status, or -1 on a transport error or time-out.
    int post(const std::string& body);

    std::shared_ptr<vokcentralservices::IPlatform> mPlatform;
    Settings mSettings;
    Gate mReachable;
    Gate mAllowed;
    std::atomic<bool> mRefusing{false};
    // Submissions queued on the worker and not yet begun.
    std::atomic<int> mQueuedSubmissions{0};
    int mCarriedTries = 0;  // the tries of submissions left to a later one (the worker's alone)
    std::mutex mMutex; // guards mRecords, mBytes and the settings' limit
    std::vector<StoredRecord> mRecords;
    std::uint64_t mBytes = 0;
    std::mutex mPostMutex; // guards mInFlight and mClosing
    std::shared_ptr<PendingReply> mInFlight;
    bool mClosing = false;
    vokcentralservices::WorkerThread mWorker;
};

} // namespace vokanalytics
