#include "sdk/vokanalytics/upload/CacheService.h"

#include "sdk/vokanalytics/core/AnalyticsUtils.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>

namespace vokanalytics {

VokAnalyticsCacheService::VokAnalyticsCacheService(const Json& config,
                                                   std::shared_ptr<vokcentralservices::IPlatform> platform)
    : mPlatform(std::move(platform))
{
    mUrl = VokAnalyticsConfigUtil::getText(config, "csdk.vokAnalytics.endpoint.cacheService");
    // The production host is configuration: without an endpoint the service stays off.
    mDisabled = VokAnalyticsConfigUtil::getBoolean(config, "csdk.vokAnalytics.disabled.cacheService", true) ||
                mUrl.empty() || !mPlatform;
    mTimeout = VokAnalyticsConfigUtil::getDouble(config, "csdk.vokAnalytics.cacheService.timeoutInSec", 1500);
    if (!mDisabled) {
        mQueue = std::make_unique<vokcentralservices::WorkerThread>("csdk.vokanalytics.cacheservice");
        mQueue->start();
    }
}

VokAnalyticsCacheService::~VokAnalyticsCacheService() { stop(); }

void VokAnalyticsCacheService::stop()
{
    mDisabled = true;
    {
        std::lock_guard<std::mutex> lock(mReplyMutex);
        mStopped = true;
        if (mInFlight)
            mInFlight->finish(-1);
    }
    if (mQueue)
        mQueue->stopOnce();
}

void VokAnalyticsCacheService::start()
{
    if (!mDisabled)
        scheduleCycle();
}

double VokAnalyticsCacheService::uptimeSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void VokAnalyticsCacheService::scheduleCycle()
{
    std::weak_ptr<VokAnalyticsCacheService> weak = weak_from_this();
    mPlatform->runAfter(60000, [weak] {
        auto self = weak.lock();
        if (!self || self->mDisabled)
            return;
        self->mQueue->run([weak] {
            auto service = weak.lock();
            if (!service || service->mDisabled)
                return;
            service->doPutData(service->mLast[0], service->mLast[1], service->mLast[2], service->mLast[3],
                               service->mLast[4]);
            service->scheduleCycle();
        });
    });
}

void VokAnalyticsCacheService::putData(const std::string& s, const std::string& gameName, const std::string& uid,
                                       const std::string& revId, const std::string& sessId)
{
    if (mDisabled)
        return;
    std::weak_ptr<VokAnalyticsCacheService> weak = weak_from_this();
    mQueue->run([weak, s, gameName, uid, revId, sessId] {
        if (auto service = weak.lock(); service && !service->mDisabled)
            service->doPutData(s, gameName, uid, revId, sessId);
    });
}

std::string VokAnalyticsCacheService::body(const std::string& s, const std::string& gameName, const std::string& uid,
                                           const std::string& revId, const std::string& sessId,
                                           const std::string& bundleId)
{
    const std::pair<const char*, const std::string*> members[] = {{"s", &s},         {"game_name", &gameName},
                                                                  {"uid", &uid},     {"rev_id", &revId},
                                                                  {"sess_id", &sessId}, {"bundle_id", &bundleId}};
    std::string out = "{";
    for (const auto& [key, value] : members) {
        if (out.size() > 1)
            out += ",";
        out += Json(key).dump() + ":" + Json(*value).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return out + "}";
}

void VokAnalyticsCacheService::doPutData(const std::string& s, const std::string& gameName, const std::string& uid,
                                         const std::string& revId, const std::string& sessId)
{
    const std::string values[5] = {s, gameName, uid, revId, sessId};
    for (const std::string& value : values)
        if (value.empty())
            return;
    bool changed = false;
    for (int i = 0; i < 5; ++i)
        changed = changed || values[i] != mLast[i];
    if (changed) {
        for (int i = 0; i < 5; ++i)
            mLast[i] = values[i];
        mLastSentTime = -1;
    }
    const double now = uptimeSeconds();
    if (!(mLastSentTime < 0 || now - mLastSentTime >= mTimeout)) {
        logLine("[VKA] CacheService Ignore: Not expired");
        return;
    }
    // The body carries identifiers: it is sent, never logged.
    const std::string text = body(s, gameName, uid, revId, sessId, mPlatform->getBundleId());
    auto reply = std::make_shared<PendingReply>();
    {
        std::lock_guard<std::mutex> lock(mReplyMutex);
        if (mStopped)
            return;
        mInFlight = reply;
    }
    auto replySize = std::make_shared<std::atomic<std::size_t>>(0);
    mPlatform->sendRequest(mUrl, "POST", {{"Content-Type", "application/json"}}, text, 30000,
                           [reply, replySize](int code, std::vector<std::uint8_t> replyBody, vokcentralservices::HeaderMap) {
                               *replySize = replyBody.size();
                               reply->finish(code);
                           });
    // The platform's own time-out ends the request; the margin only guards against a platform
    // that never answers.
    const std::optional<int> answer = reply->wait(35000);
    {
        std::lock_guard<std::mutex> lock(mReplyMutex);
        mInFlight.reset();
    }
    if (!answer) {
        logLine("[VKA] CacheService SendRequest: timed out");
        return;
    }
    const int code = *answer;
    if (code < 0) {
        logLine("[VKA] CacheService SendRequest: transport error");
        return;
    }
    // The reply may echo the record's identifiers: its status and size are logged, never its text.
    logLine("[VKA] CacheService SendRequest: " + std::to_string(code) + ", " + std::to_string(replySize->load()) +
            " bytes");
    // Any reply counts as sent, whatever its status: a service that refuses the record would
    // refuse it again, so it is asked again only after the time-out (or for a changed record).
    mLastSentTime = now;
}

bool VokAnalyticsCacheService::waitIdle(std::int64_t timeoutMs)
{
    if (!mQueue)
        return true;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> future = done->get_future();
    if (!mQueue->run([done] { done->set_value(); }))
        return true;
    return future.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
}

} // namespace vokanalytics
