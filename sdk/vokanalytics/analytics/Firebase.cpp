/*
 * Passes events, the ads-consent property and the user id on to a third-party client, and supplies
 * a client that merely records its calls. Until the output is initialised, events and consent
 * settings are stored as closures; initialising fixes the switches and then replays them through
 * the same internal methods that direct calls use. One mutex guards the flags and the queue, and
 * it is released before a stored closure runs.
 */
#include "sdk/vokanalytics/analytics/Firebase.h"

#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "sdk/vokanalytics/core/Storage.h"

#include <algorithm>

namespace vokanalytics {

void RecordingFirebaseClient::record(Call call)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Making room first keeps the size at or below the cap: the 1001st call pushes out the first.
    if (mCalls.size() >= kMaxCalls)
        mCalls.pop_front();
    mCalls.push_back(std::move(call));
}

void RecordingFirebaseClient::logEvent(const std::string& name, const Json& parameters)
{
    record({"event", name, parameters});
}

void RecordingFirebaseClient::setUserProperty(const std::string& value, const std::string& name)
{
    record({"property", name, value});
}

void RecordingFirebaseClient::setUserID(const std::string& id) { record({"userID", "", id}); }

std::vector<RecordingFirebaseClient::Call> RecordingFirebaseClient::calls() const
{
    // Returns a copy taken under the lock, so the host can read it while new calls are recorded.
    std::lock_guard<std::mutex> lock(mMutex);
    return {mCalls.begin(), mCalls.end()};
}

VokFirebase::VokFirebase(std::shared_ptr<IFirebaseClient> client, VokAnalyticsDefaults* defaults)
    : mClient(std::move(client)), mDefaults(defaults)
{
}

VokFirebase::~VokFirebase()
{
    logLine("[VKA] VokFirebase dealloc");
}

bool VokFirebase::initialized() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mInitialized;
}

// The first configuration wins; later calls return without reading theirs.
void VokFirebase::initialize(const Json& config)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mInitialized)
            return;
        mEnabled = !VokAnalyticsConfigUtil::getBoolean(config, "csdk.vokAnalytics.disabled.firebase", false);
        mSendRevID = VokAnalyticsConfigUtil::getBoolean(config, "csdk.vokAnalytics.firebase.sendRevID", true);
        mInitialized = true;
    }
    if (mEnabled && mClient) {
        logLine("[VKA] Firebase initialized outside VokAnalytics SDK.");
        logLine("[VKA] VokFirebase initializeApp: " + mClient->defaultAppName());
    }
    if (VokAnalyticsConfigUtil::getBoolean(config, "csdk.vokAnalytics.debug.firebase", false) && mDefaults) {
        // The client reads these at its own start, so the switch takes effect on the next launch.
        mDefaults->setString("/google/firebase/debug_mode", "true");
        mDefaults->setString("/google/measurement/debug_mode", "true");
        logLine("[VKA] Firebase debug mode will be enabled on the next launch.");
    }
    // The queue is emptied even when the output is disabled; the internal methods then drop each
    // call themselves.
    flushCachedQueue();
}

void VokFirebase::flushCachedQueue()
{
    while (true) {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mCacheQueue.empty())
                return;
            // Each call is moved out under the lock and run without it, because internalLogEvent
            // takes the same non-recursive mutex and would deadlock.
            call = std::move(mCacheQueue.front().call);
            mCachedEvents -= mCacheQueue.front().event ? 1 : 0;
            mCacheQueue.pop_front();
        }
        call();
    }
}

void VokFirebase::logEventWithName(const std::string& name, const Json& extra)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mInitialized) {
            if (mCachedEvents >= kMaxCachedEvents) {
                // The search always finds an event, since the count is at its limit and covers
                // events only. With 500 events and 2 consent settings queued, a new event replaces
                // the oldest event and the length stays 502.
                const auto oldest = std::find_if(mCacheQueue.begin(), mCacheQueue.end(),
                                                 [](const CachedCall& cached) { return cached.event; });
                mCacheQueue.erase(oldest);
                --mCachedEvents;
            }
            // Name and parameters are captured by value because the caller's references are gone
            // by the time of the replay.
            mCacheQueue.push_back({true, [this, name, extra] { internalLogEvent(name, extra); }});
            ++mCachedEvents;
            return;
        }
    }
    internalLogEvent(name, extra);
}

void VokFirebase::setAdsConsentStatus(bool consent)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mInitialized) {
            mCacheQueue.push_back({false, [this, consent] { internalSetAdsConsentStatus(consent); }});
            return;
        }
    }
    internalSetAdsConsentStatus(consent);
}

void VokFirebase::internalLogEvent(const std::string& name, const Json& extra)
{
    bool send = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Decided when the event is sent, not when it was logged: an event queued before the user
        // was marked under age is dropped at replay.
        send = mEnabled && !mUnderAgeUser && mClient;
    }
    if (!send)
        return;
    Json parameters = extra.is_object() ? extra : Json::object();
    // The name travels as its own argument, so this key is removed, from the copy only.
    parameters.erase("eventName");
    mClient->logEvent(name, parameters);
}

void VokFirebase::internalSetAdsConsentStatus(bool consent)
{
    if (!mEnabled || !mClient)
        return;
    mClient->setUserProperty(consent ? "YES" : "NO", "allow_personalized_ads");
    logLine(std::string("VokFirebase setAdsConsentStatus: ") + (consent ? "YES" : "NO"));
}

void VokFirebase::setUnderAgeUserStatus(bool underAge)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mUnderAgeUser = underAge;
}

// Ids are not queued: before initialize mEnabled is still false and the id is dropped, so it has
// to be set afterwards. For an under-age user an empty id is sent in place of the given one.
void VokFirebase::setUserID(const std::string& id)
{
    bool underAge = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mEnabled || !mSendRevID || !mClient)
            return;
        underAge = mUnderAgeUser;
    }
    mClient->setUserID(underAge ? std::string() : id);
}

} // namespace vokanalytics
