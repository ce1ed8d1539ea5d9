#include "sdk/vokanalytics/logic/AnalyticsLogic.h"

#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "sdk/vokanalytics/core/TimerProxy.h"
#include "sdk/vokanalytics/upload/Recorder.h"

namespace vokanalytics {

namespace {

using Config = VokAnalyticsConfigUtil;

void copyRuntime(Json& target, const char* key, const Json& runtime, const char* runtimeKey)
{
    setStringIfNotEmpty(target, key, Config::getText(runtime, runtimeKey));
}

} // namespace

VokAnalyticsLogic::VokAnalyticsLogic(const Json& config, const Json& runtime, std::weak_ptr<VokAnalyticsOutputs> outputs,
                                     std::shared_ptr<VokReachability> reachability)
    : mOut(std::move(outputs))
    , mReachability(std::move(reachability))
{
    mFirstLaunch = Config::getBoolean(runtime, "applicationFirstLaunch", false);
    mMemWarningCount = Config::getLongLong(runtime, "memoryWarningCount", 0);
    if (!Config::getBoolean(config, "csdk.vokAnalytics.disabled.setUIDFromRTConf", true))
        mUserIdentifier = Config::getText(runtime, "userIdentifier");
    mUnityVersion = Config::getText(runtime, "unityVer");

    mCommon = Json::object();
    copyRuntime(mCommon, "kt_v", runtime, "sdkVersion");
    copyRuntime(mCommon, "v_maj", runtime, "applicationVersion");
    copyRuntime(mCommon, "v_min", runtime, "applicationLongVersion");
    setStringIfNotEmpty(mCommon, "game_name", Config::getText(config, "csdk.vokAnalytics.vokAnalytics.applicationName"));
    setStringIfNotEmpty(mCommon, "env", analyticsEnvironmentFromConfig(config));
    copyRuntime(mCommon, "s", runtime, "analyticsDeviceIdentifier");

    mCpuCommon = mCommon;
    copyRuntime(mCpuCommon, "os", runtime, "osVersion");
    copyRuntime(mCpuCommon, "d", runtime, "deviceModel");
    copyRuntime(mCpuCommon, "m", runtime, "deviceManufacturer");
    copyRuntime(mCpuCommon, "c", runtime, "carrierName");

    mCpuData = Json::object();
    const char* const cpuKeys[][2] = {{"idfa", "idfa"},           {"idfv", "idfv"},
                                      {"ln", "localeLanguageCode"}, {"ram", "deviceRAM"},
                                      {"screen_size", "deviceScreenSize"}, {"gpu", "deviceGPU"},
                                      {"gpu_texture", "deviceGPUTexture"}, {"cpu", "deviceCPU"},
                                      {"cores", "deviceCPUCores"}};
    for (const auto& pair : cpuKeys)
        copyRuntime(mCpuData, pair[0], runtime, pair[1]);

    mSessionStartData = Json::object();
    copyRuntime(mSessionStartData, "idfa", runtime, "idfa");
    copyRuntime(mSessionStartData, "idfv", runtime, "idfv");
    mSessionStartData["opt_out"] = Config::getBoolean(runtime, "advertisingTrackingLimited", false) ? "1" : "0";
    mSessionStartData["encrypted"] = Config::getBoolean(runtime, "applicationTampered", false) ? "0" : "1";
}

VokAnalyticsLogic::~VokAnalyticsLogic()
{
    if (startCount() > 0)
        report(3, {{"m", "session-stop-is-missing"}}, 40);
}

std::int64_t VokAnalyticsLogic::startCount() const
{
    std::lock_guard<std::recursive_mutex> lock(mCountMutex);
    return mStartCount;
}

void VokAnalyticsLogic::report(int code, const Json& userInfo, int level)
{
    if (auto out = mOut.lock())
        out->errorHappened(code, userInfo, level);
}

void VokAnalyticsLogic::save(const Json& record)
{
    if (auto out = mOut.lock())
        out->saveRecord(toJson(record));
}

void VokAnalyticsLogic::startWithTimestamp(std::int64_t ts)
{
    std::int64_t n = 0;
    bool wasStarted = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mCountMutex);
        n = mStartCount;
        mStartCount = n + 1;
        wasStarted = mStarted;
        mStarted = true;
    }
    const std::string connType = mReachability ? mReachability->currentNetworkType() : "Unknown";
    if (!wasStarted) {
        if (mFirstLaunch)
            save(apaRecord(ts));
        save(cpuRecord(ts));
        save(evtRecord(ts, "", "APP", "APP_START", "", Json(), Json(), "SDK_STANDARD", {{"conn_type", connType}}));
        if (mMemWarningCount > 0)
            save(evtRecord(ts, "", "APP", "APP_CRASH", "", Json(), Json(), "SDK_STANDARD",
                           {{"mem_warnings", mMemWarningCount}}));
    }
    if (n != 0)
        return;
    Json data;
    {
        std::lock_guard<std::recursive_mutex> lock(mCountMutex);
        // This platform has no advertising identifier, so tracking is never allowed.
        mSessionStartData["conn_type"] = connType;
        mSessionStartData["opt_out"] = "1";
        data = mSessionStartData;
    }
    save(evtRecord(ts, "", "APP", "SESSION_START", "", Json(), Json(), "SDK_STANDARD", data));
    save(pgrRecord(ts));
    if (auto out = mOut.lock()) {
        out->scheduleTimerWithPeriod(30, "pgr");
        out->flush();
    }
}

void VokAnalyticsLogic::stopWithTimestamp(std::int64_t ts, bool force)
{
    std::int64_t n = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mCountMutex);
        n = mStartCount;
        if (force)
            mStartCount = 0;
        else if (n > 0)
            mStartCount = n - 1;
    }
    if (force) {
        if (n >= 1)
            sessionStop(ts);
        return;
    }
    if (n == 0)
        report(3, {{"m", "stopped-too-many-times"}}, 40);
    else if (n == 1)
        sessionStop(ts);
}

void VokAnalyticsLogic::sessionStop(std::int64_t ts)
{
    save(evtRecord(ts, "", "APP", "SESSION_STOP", "", Json(), Json(), "SDK_STANDARD", Json()));
    if (auto out = mOut.lock()) {
        out->scheduleTimerWithPeriod(0, "pgr");
        out->syncFlush();
    }
}

void VokAnalyticsLogic::timerWithTimestamp(std::int64_t ts, const std::string& timerId)
{
    if (timerId != "pgr") {
        report(2, {{"id", timerId}}, 30);
        return;
    }
    const std::int64_t count = startCount();
    if (count <= 0) {
        report(3, {{"m", "invalid-start-count"}, {"v", count}}, 30);
        return;
    }
    save(pgrRecord(ts));
    if (auto out = mOut.lock())
        out->flush();
}

void VokAnalyticsLogic::logEvent(std::int64_t ts, const std::string& n, const std::string& st1, const std::string& st2,
                                 const std::string& st3, const Json& v, const Json& l, const std::string& source,
                                 const Json& data)
{
    save(evtRecord(ts, n, st1, st2, st3, v, l, source, data));
}

void VokAnalyticsLogic::perfEvent(std::int64_t ts, const std::string& n, const std::string& st1, const std::string& st2,
                                  const std::string& st3, const std::string& source, Json data)
{
    if (!mUnityVersion.empty()) {
        if (!data.is_object())
            data = Json::object();
        data["unity_ver"] = mUnityVersion;
    }
    save(perfRecord(ts, n, st1, st2, st3, source, data));
}

Json VokAnalyticsLogic::trackRevenue(std::int64_t ts, double usd, const Json& data)
{
    Json record = mtuRecord(ts, percentRounded(usd), data);
    save(record);
    if (auto out = mOut.lock())
        out->flush();
    return record;
}

void VokAnalyticsLogic::logStoreLookupGeoEvent(std::int64_t ts, const std::string& country)
{
    save(geoRecord(ts, country));
    if (auto out = mOut.lock())
        out->flush();
}

void VokAnalyticsLogic::addStandardValuesTo(Json& record, const std::string& evt, std::int64_t ts, const Json& data,
                                            const std::string& revid, const std::string& uid,
                                            const std::string& sessionId, const std::string& source)
{
    record["event_type"] = evt;
    record["ts"] = ts;
    if (data.is_object() && !data.empty())
        record["json_data"] = data;
    setStringIfNotEmpty(record, "revid", revid);
    setStringIfNotEmpty(record, "uid", uid);
    setStringIfNotEmpty(record, "sess_id", sessionId);
    setStringIfNotEmpty(record, "i", source);
}

Json VokAnalyticsLogic::evtRecord(std::int64_t ts, const std::string& n, const std::string& st1, const std::string& st2,
                                  const std::string& st3, const Json& v, const Json& l, const std::string& source,
                                  const Json& data)
{
    Json record = mCommon;
    std::string uid = userIdentifier();
    if (uid.empty() && data.is_object())
        uid = Config::getText(data, "vokCentralServicesUserID");
    addStandardValuesTo(record, "evt", ts, data, revID(), uid, sessionID(), source);
    setStringIfNotEmpty(record, "n", n);
    setStringIfNotEmpty(record, "st1", st1);
    setStringIfNotEmpty(record, "st2", st2);
    setStringIfNotEmpty(record, "st3", st3);
    if (v.is_number())
        record["v"] = v;
    if (l.is_number())
        record["l"] = l;
    return record;
}

Json VokAnalyticsLogic::perfRecord(std::int64_t ts, const std::string& n, const std::string& st1,
                                   const std::string& st2, const std::string& st3, const std::string& source,
                                   const Json& data)
{
    Json record = mCommon;
    addStandardValuesTo(record, "perf", ts, data, revID(), userIdentifier(), sessionID(), source);
    setStringIfNotEmpty(record, "n", n);
    setStringIfNotEmpty(record, "st1", st1);
    setStringIfNotEmpty(record, "st2", st2);
    setStringIfNotEmpty(record, "st3", st3);
    return record;
}

Json VokAnalyticsLogic::mtuRecord(std::int64_t ts, const Json& v, const Json& data)
{
    Json record = mCommon;
    addStandardValuesTo(record, "mtu", ts, data, revID(), userIdentifier(), sessionID(), "SDK_STANDARD");
    if (v.is_number())
        record["v"] = v;
    return record;
}

Json VokAnalyticsLogic::pgrRecord(std::int64_t ts)
{
    Json record = mCommon;
    addStandardValuesTo(record, "pgr", ts, Json(), revID(), userIdentifier(), sessionID(), "SDK_STANDARD");
    return record;
}

Json VokAnalyticsLogic::apaRecord(std::int64_t ts)
{
    Json record = mCommon;
    addStandardValuesTo(record, "apa", ts, Json(), revID(), userIdentifier(), sessionID(), "SDK_STANDARD");
    return record;
}

Json VokAnalyticsLogic::cpuRecord(std::int64_t ts)
{
    Json record = mCpuCommon;
    addStandardValuesTo(record, "cpu", ts, mCpuData, revID(), userIdentifier(), sessionID(), "SDK_STANDARD");
    return record;
}

Json VokAnalyticsLogic::geoRecord(std::int64_t ts, const std::string& country)
{
    Json record = mCommon;
    addStandardValuesTo(record, "geo", ts, {{"cc", country}}, revID(), userIdentifier(), sessionID(), "SDK_STANDARD");
    record["st1"] = "STORE_LOOKUP";
    return record;
}

std::string VokAnalyticsLogic::toJson(const Json& record)
{
    try {
        return prunedDictionary(record).dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const Json::exception&) {
        return "{}";
    }
}

std::string VokAnalyticsLogic::revID() const
{
    std::lock_guard<std::mutex> lock(mIdsMutex);
    return mRevID;
}

std::string VokAnalyticsLogic::userIdentifier() const
{
    std::lock_guard<std::mutex> lock(mIdsMutex);
    return mUserIdentifier;
}

std::string VokAnalyticsLogic::sessionID() const
{
    std::lock_guard<std::mutex> lock(mIdsMutex);
    return mSessionID;
}

void VokAnalyticsLogic::setRevID(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mIdsMutex);
    mRevID = id;
}

void VokAnalyticsLogic::setUserIdentifier(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mIdsMutex);
    mUserIdentifier = id;
}

void VokAnalyticsLogic::setSessionID(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mIdsMutex);
    mSessionID = id;
}

VokAnalyticsOutputsImpl::VokAnalyticsOutputsImpl(std::shared_ptr<VokAnalyticsRecorder> recorder, std::string streamName,
                                                 std::shared_ptr<vokcentralservices::IPlatform> platform)
    : mRecorder(std::move(recorder))
    , mStreamName(std::move(streamName))
    , mPlatform(std::move(platform))
{
}

VokAnalyticsOutputsImpl::~VokAnalyticsOutputsImpl()
{
    std::lock_guard<std::mutex> lock(mTimerMutex);
    if (mHeartbeatTimer)
        mHeartbeatTimer->invalidate();
}

void VokAnalyticsOutputsImpl::setMaxStorageSize(std::uint64_t bytes)
{
    mRecorder->setMaxStorageSize(bytes);
}

void VokAnalyticsOutputsImpl::saveRecord(const std::string& bytes)
{
    mRecorder->putRecord(bytes, mStreamName);
}

void VokAnalyticsOutputsImpl::flush()
{
    mRecorder->submitRecords(false);
}

void VokAnalyticsOutputsImpl::syncFlush()
{
    mRecorder->submitRecords(true);
}

void VokAnalyticsOutputsImpl::scheduleTimerWithPeriod(std::int64_t periodSeconds, const std::string& timerId)
{
    std::lock_guard<std::mutex> lock(mTimerMutex);
    if (mHeartbeatTimer)
        mHeartbeatTimer->invalidate();
    mHeartbeatTimer.reset();
    if (periodSeconds < 1)
        return;
    std::weak_ptr<VokAnalyticsOutputsImpl> weak = weak_from_this();
    mHeartbeatTimer = VokAnalyticsTimerProxy::timerWithPeriod(
        mPlatform, static_cast<double>(periodSeconds),
        [weak](const std::string& id) {
            if (auto self = weak.lock())
                self->logicTimerFired(id);
        },
        timerId);
}

void VokAnalyticsOutputsImpl::logicTimerFired(const std::string& timerId)
{
    if (auto logic = mLogic.lock())
        logic->timerWithTimestamp(currentTimeSeconds(), timerId);
}

void VokAnalyticsOutputsImpl::errorHappened(int code, const Json& userInfo, int level)
{
    logLine("[VKA] error " + std::to_string(level) + " com.vok.vokanalytics.ErrorDomain " + std::to_string(code) + " " +
            userInfo.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace vokanalytics
