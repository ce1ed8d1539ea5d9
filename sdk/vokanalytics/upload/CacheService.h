#pragma once
#include "sdk/vokanalytics/core/ConfigUtil.h"
#include "sdk/vokanalytics/upload/PendingReply.h"
#include "sdk/vokcentralservices/core/Platform.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace vokanalytics {

// Sends the device's current identity record (device id, application, user, revenue id, session)
// to the cache service's "/api/v1/putData": at once when the record changes, again only after
// the time-out (1500 s by default) when it does not, re-sent by a cycle every 60 s. Off unless
// the configuration switches it on ("csdk.vokAnalytics.disabled.cacheService" false) and names
// its endpoint. All checking and sending runs on its own thread, one request at a time. A job on
// that thread holds the service while it runs (a request waits there for its reply), so its owner
// stops it before letting go: the service then ends with the owner, on the owner's thread, and
// nothing of it runs on once the owner is gone.
class VokAnalyticsCacheService : public std::enable_shared_from_this<VokAnalyticsCacheService> {
public:
    VokAnalyticsCacheService(const Json& config, std::shared_ptr<vokcentralservices::IPlatform> platform);
    // Stops the service (see stop).
    ~VokAnalyticsCacheService();
    // Starts the 60-second cycle (after construction, once the object is shared).
    void start();

    void putData(const std::string& s, const std::string& gameName, const std::string& uid, const std::string& revId,
                 const std::string& sessId);
    // Stops the service for good (nothing is sent or scheduled after it) and waits for its thread
    // to finish what it was given (unless called from that thread): a request still waiting for its
    // reply ends at once as a transport failure, since the reply may need the very thread that
    // stops the service (the platform's, ending a callback). Called again it does nothing.
    void stop();
    bool disabled() const { return mDisabled; }
    // The body sent for a record: six string members, compact, in a fixed order.
    static std::string body(const std::string& s, const std::string& gameName, const std::string& uid,
                            const std::string& revId, const std::string& sessId, const std::string& bundleId);
    // Waits until the queued work is done (tests); false on time-out.
    bool waitIdle(std::int64_t timeoutMs);

private:
    void doPutData(const std::string& s, const std::string& gameName, const std::string& uid, const std::string& revId,
                   const std::string& sessId);
    void scheduleCycle();
    static double uptimeSeconds();

    std::shared_ptr<vokcentralservices::IPlatform> mPlatform;
    std::atomic<bool> mDisabled{true};
    std::string mUrl;
    double mTimeout = 1500;
    std::string mLast[5];
    double mLastSentTime = -1;
    std::mutex mReplyMutex;  // guards mInFlight and mStopped
    std::shared_ptr<PendingReply> mInFlight;
    bool mStopped = false;
    std::unique_ptr<vokcentralservices::WorkerThread> mQueue;
};

} // namespace vokanalytics
