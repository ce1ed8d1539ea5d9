#pragma once
#include "sdk/vokanalytics/core/ConfigUtil.h"
#include "sdk/vokanalytics/core/Reachability.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace vokanalytics {

class VokAnalyticsRecorder;
class VokAnalyticsTimerProxy;
class VokAnalyticsLogic;


// Where the Logic's records, timers and error reports go.
class VokAnalyticsRecordStream {
public:
    virtual ~VokAnalyticsRecordStream() = default;
    virtual void saveRecord(const std::string& bytes) = 0;
    virtual void flush() = 0;
    // A submission the caller wants finished even while the application leaves.
    virtual void syncFlush() = 0;
};

class VokAnalyticsOutputs : public VokAnalyticsRecordStream {
public:
    // A period below 1 second cancels the running timer; only one timer runs at a time.
    virtual void scheduleTimerWithPeriod(std::int64_t periodSeconds, const std::string& timerId) = 0;
    virtual void errorHappened(int code, const Json& userInfo, int level) = 0;
};

// Builds every record kind, owns the fields all records share and counts starts and stops to
// delimit sessions: a session runs from a start with none open to the matching last stop, with a
// "pgr" heartbeat every 30 seconds while it is open. Records are JSON objects, pruned and written
// compactly; "ts" is whole seconds since 1970.
class VokAnalyticsLogic {
public:
    VokAnalyticsLogic(const Json& config, const Json& runtimeConfig, std::weak_ptr<VokAnalyticsOutputs> outputs,
                      std::shared_ptr<VokReachability> reachability);
    ~VokAnalyticsLogic();

    void startWithTimestamp(std::int64_t ts);
    void stopWithTimestamp(std::int64_t ts, bool force);
    void timerWithTimestamp(std::int64_t ts, const std::string& timerId);

    // v and l are numbers, or null when not given. Saved without a flush.
    void logEvent(std::int64_t ts, const std::string& n, const std::string& st1, const std::string& st2,
                  const std::string& st3, const Json& v, const Json& l, const std::string& source, const Json& data);
    // Adds "unity_ver" to the data when the runtime named one; saved without a flush.
    void perfEvent(std::int64_t ts, const std::string& n, const std::string& st1, const std::string& st2,
                   const std::string& st3, const std::string& source, Json data);
    // Saves and flushes an "mtu" record of the amount in whole cents; returns the record unpruned.
    Json trackRevenue(std::int64_t ts, double usd, const Json& data);
    void logStoreLookupGeoEvent(std::int64_t ts, const std::string& country);

    // Record builders (unpruned objects).
    Json evtRecord(std::int64_t ts, const std::string& n, const std::string& st1, const std::string& st2,
                   const std::string& st3, const Json& v, const Json& l, const std::string& source, const Json& data);
    Json perfRecord(std::int64_t ts, const std::string& n, const std::string& st1, const std::string& st2,
                    const std::string& st3, const std::string& source, const Json& data);
    Json mtuRecord(std::int64_t ts, const Json& v, const Json& data);
    Json pgrRecord(std::int64_t ts);
    Json apaRecord(std::int64_t ts);
    Json cpuRecord(std::int64_t ts);
    Json geoRecord(std::int64_t ts, const std::string& country);

    // Prune, then write compactly.
    static std::string toJson(const Json& record);
    static void addStandardValuesTo(Json& record, const std::string& evt, std::int64_t ts, const Json& data,
                                    const std::string& revid, const std::string& uid, const std::string& sessionId,
                                    const std::string& source);

    std::string revID() const;
    std::string userIdentifier() const;
    std::string sessionID() const;
    void setRevID(const std::string& id);
    void setUserIdentifier(const std::string& id);
    void setSessionID(const std::string& id);
    std::int64_t startCount() const;

private:
    void save(const Json& record);
    void sessionStop(std::int64_t ts);
    void report(int code, const Json& userInfo, int level);

    std::weak_ptr<VokAnalyticsOutputs> mOut;
    bool mFirstLaunch = false;
    std::int64_t mMemWarningCount = 0;
    Json mCommon;
    Json mCpuCommon;
    Json mCpuData;
    Json mSessionStartData;
    bool mStarted = false;
    std::int64_t mStartCount = 0;
    std::string mUnityVersion;
    std::shared_ptr<VokReachability> mReachability;
    mutable std::recursive_mutex mCountMutex;
    mutable std::mutex mIdsMutex; // revID, userIdentifier and sessionID are read and replaced whole
    std::string mRevID;
    std::string mUserIdentifier;
    std::string mSessionID;
};

// The Logic's outputs on the recorder: records go to the event stream, the heartbeat runs on the
// platform's timer thread.
class VokAnalyticsOutputsImpl : public VokAnalyticsOutputs, public std::enable_shared_from_this<VokAnalyticsOutputsImpl> {
public:
    VokAnalyticsOutputsImpl(std::shared_ptr<VokAnalyticsRecorder> recorder, std::string streamName,
                            std::shared_ptr<vokcentralservices::IPlatform> platform);
    ~VokAnalyticsOutputsImpl() override;

    void setLogic(std::weak_ptr<VokAnalyticsLogic> logic) { mLogic = std::move(logic); }
    void setMaxStorageSize(std::uint64_t bytes);

    void saveRecord(const std::string& bytes) override;
    void flush() override;
    void syncFlush() override;
    void scheduleTimerWithPeriod(std::int64_t periodSeconds, const std::string& timerId) override;
    void errorHappened(int code, const Json& userInfo, int level) override;
    void logicTimerFired(const std::string& timerId);

private:
    std::weak_ptr<VokAnalyticsLogic> mLogic;
    std::shared_ptr<VokAnalyticsRecorder> mRecorder;
    std::string mStreamName;
    std::shared_ptr<vokcentralservices::IPlatform> mPlatform;
    std::mutex mTimerMutex;
    std::shared_ptr<VokAnalyticsTimerProxy> mHeartbeatTimer;
};

} // namespace vokanalytics
