/*
 * Connects the game's analytics calls to the event logic, the record uploader, the player-profile
 * stream, Firebase and the cache service, and applies the player's privacy choices to them.
 * Construction reads the choices and settings and builds the recorder, outputs and logic; `start`
 * then opens the session and sends the first requests. Events pass through the logic, while
 * profile values become records put straight into the recorder and may also be forwarded to the
 * listener. `mMutex` guards the choices, held forwards, session timer and warning count; it is not
 * recursive, so methods that lock it are called only after it is released.
 */
#include "sdk/vokanalytics/analytics/VokAnalyticsReal.h"

#include "sdk/vokanalytics/analytics/Firebase.h"
#include "sdk/vokanalytics/analytics/ServiceReplies.h"
#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "sdk/vokanalytics/core/Reachability.h"
#include "sdk/vokanalytics/core/Storage.h"
#include "sdk/vokanalytics/core/TimerProxy.h"
#include "sdk/vokanalytics/logic/AnalyticsLogic.h"
#include "sdk/vokanalytics/analytics/Performance.h"
#include "sdk/vokanalytics/upload/CacheService.h"
#include "sdk/vokanalytics/upload/Recorder.h"
#include "sdk/vokcentralservices/core/Utilities.h"

#include <algorithm>

namespace vokanalytics {

namespace {

using Config = VokAnalyticsConfigUtil;

// A privacy choice as given: truth values and numbers as they are, texts by what they say
// ("true", "yes", "1" and their opposites, any case); anything else is read as a refusal.
bool choiceValue(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Any number but zero is a yes, so 1 and 0.5 both count as consent.
    if (value.is_number())
        return value.get<double>() != 0.0;
    if (value.is_string()) {
        // Lower-casing first makes "TRUE" and "Yes" count; a word outside the list, such as "on",
        // is a refusal.
        const std::string text = vokcentralservices::toLowerCopy(value.get<std::string>());
        return text == "true" || text == "yes" || text == "1";
    }
    return false;
}

Json numberOrNull(std::optional<double> value)
{
    // A null in the record says that no value was given, which a 0 could not.
    return value ? Json(*value) : Json();
}

} // namespace

// Builds the parts in the order they depend on one another but sends no request. The requests need
// `weak_from_this`, which yields nothing until a shared pointer owns the object, so they wait for
// `start`.
VokAnalyticsReal::VokAnalyticsReal(const Json& config, const Json& runtime,
                                   std::weak_ptr<VokAnalyticsEventListener> events, VokAnalyticsHost host)
    : mConfig(config.is_object() ? config : Json::object())
    , mRuntimeConfig(runtime.is_object() ? runtime : Json::object())
    , mHost(std::move(host))
    , mEvents(std::move(events))
{
    mDefaults = std::make_unique<VokAnalyticsDefaults>(mHost.folder);
    // The choices first: they decide what may leave the device from the first record on.
    mUsageSharing = mDefaults->getString("usageSharing").value_or("false") == "true";
    mInternalTargetedAds = mDefaults->getString("internalTargetedAds").value_or("false") == "true";
    // A stored "false" is a refusal, but no stored choice is only undecided. An undecided player's
    // records may be kept while uploading is off, and they can be sent once consent comes; a
    // refusal makes the recorder turn records away.
    const bool refused = mDefaults->has("usageSharing") && !mUsageSharing;
    mUploadAllowed->store(mUsageSharing);

    mAnalyticsApplicationName = Config::getText(mConfig, "csdk.vokAnalytics.vokAnalytics.applicationName");
    mSessionLimitForOrphanEvent =
        static_cast<std::int64_t>(Config::getDouble(mConfig, "csdk.vokAnalytics.vokAnalytics.sessionLimitOrphanEvent", 3));
    const bool development = isDevelopmentBuild(mConfig);
    mAnalyticsEnvironment = analyticsEnvironmentFromConfig(mConfig);
    // A development build counts as QA unless its environment is PROD, and a release build does so
    // only when its environment is QA. The result picks the default stream names, which a
    // configured name overrides.
    const bool qa = mAnalyticsEnvironment == "QA" || (development && mAnalyticsEnvironment != "PROD");
    mAnalyticsDeviceIdentifier = Config::getText(mRuntimeConfig, "analyticsDeviceIdentifier");
    mCriticalEvents = Config::getArray(mConfig, "csdk.vokAnalytics.vokAnalytics.criticalEvents");
    // The services' addresses are deployment settings: without one its request is not made.
    mGeoURL = Config::getText(mConfig, "csdk.vokAnalytics.endpoint.geoPublish");
    mStreamName = Config::getText(mConfig, "csdk.vokAnalytics.amazonAws.kinesis.streamName",
                                  qa ? "vok_mobile_kinesis_qa" : "vok_mobile_kinesis_prod");
    const std::int64_t storageMB = Config::getLongLong(mConfig, "csdk.vokAnalytics.amazonAws.kinesis.maxStorageSizeInMB", 5);
    const std::string sessionAddress = Config::getText(mConfig, "csdk.vokAnalytics.endpoint.sessionID");

    // The upload endpoint comes from the configuration; no identity pool, role or key is built in.
    VokAnalyticsRecorder::Settings settings;
    settings.folder = mHost.folder + "/records";
    settings.endpoint = Config::getText(mConfig, "csdk.vokAnalytics.upload.endpoint");
    // Values out of range are pulled to the nearest limit: a batch size of 0 becomes 1 and 1000
    // becomes 500. Clamping before the cast keeps a negative setting from turning into a huge
    // unsigned size.
    settings.batchSize =
        static_cast<std::size_t>(std::clamp<std::int64_t>(Config::getLongLong(mConfig, "csdk.vokAnalytics.upload.batchSize", 100), 1, 500));
    settings.maxRefusals =
        static_cast<int>(std::clamp<std::int64_t>(Config::getLongLong(mConfig, "csdk.vokAnalytics.upload.maxRefusals", 3), 1, 100));
    // The setting is in megabytes and the recorder takes bytes: the default 5 becomes 5 * 1048576
    // = 5242880.
    settings.maxStorageBytes = static_cast<std::uint64_t>(std::clamp<std::int64_t>(storageMB, 1, 1024)) * 1048576u;
    std::shared_ptr<VokReachability> reachability =
        mHost.reachability ? mHost.reachability : VokReachability::reachabilityForAddress(settings.endpoint);
    // The recorder's check gets its own share of the flag and does not capture this object, so it
    // can still be asked after this object is gone. A later change of consent reaches it through
    // the same atomic.
    std::shared_ptr<std::atomic<bool>> allowed = mUploadAllowed;
    mRecorder = std::make_shared<VokAnalyticsRecorder>(
        mHost.platform, settings, [reachability] { return reachability->isReachable(); },
        [allowed] { return allowed->load(); });
    mRecorder->setRefusing(refused);

    mPpsStreamName = Config::getText(mConfig, "csdk.vokAnalytics.playerProfileService.kinesisStreamName",
                                     qa ? "morlune_pps_update_qa" : "morlune_pps_update_prod");
    mPpsAppName = Config::getText(mConfig, "csdk.vokAnalytics.playerProfileService.applicationId");
    mMarketplace = Config::getText(mConfig, "csdk.vokAnalytics.playerProfileService.marketplace", "Linux");
    mPpsEnvironment = Config::getText(mConfig, "csdk.vokAnalytics.playerProfileService.environment", "PROD");
    // The application id has no default, so without one in the configuration no profile records
    // are written, even when the service is not disabled.
    mProfileEnabled = !Config::getBoolean(mConfig, "csdk.vokAnalytics.disabled.playerProfileService", false) &&
                      !mPpsStreamName.empty() && !mPpsAppName.empty() && !mMarketplace.empty();
    mSendVorlakiMTU = !Config::getBoolean(mConfig, "csdk.vokAnalytics.disabled.sendVorlakiMTU", false);

    // The outputs and the logic need each other: the outputs are made first, the logic is given
    // them, and only then can the outputs be told of the logic.
    mOutputs = std::make_shared<VokAnalyticsOutputsImpl>(mRecorder, mStreamName, mHost.platform);
    mLogic = std::make_shared<VokAnalyticsLogic>(mConfig, mRuntimeConfig, mOutputs, reachability);
    mOutputs->setLogic(mLogic);

    if (!Config::getBoolean(mConfig, "csdk.vokAnalytics.disabled.revID", false)) {
        std::string revid = mDefaults->getString("revid").value_or("");
        if (revid.empty()) {
            // Without a stored revenue id one is made from the device id and the time, for example
            // device "abc" at second 1700000000 gives "abc_1700000000". It is stored at once so
            // that the next launch uses the same one, and marked unsynced until
            // `internal_setRevID` brings a synced id.
            revid = mAnalyticsDeviceIdentifier + "_" + std::to_string(currentTimeSeconds());
            mDefaults->setString("revid", revid);
            mDefaults->setString("revidSynced", "false");
        }
        mLogic->setRevID(revid);
    }
    // Without an address the URL stays empty, which `requestSessionID` takes as a reason to send
    // nothing. Both ids are encoded because they stand as path segments, where a slash would
    // change the path.
    if (!sessionAddress.empty())
        mSessionIDURL = sessionAddress + "/v1/sessions/games/" + vokcentralservices::urlEncode(mPpsAppName) +
                        "/devices/" + vokcentralservices::urlEncode(mAnalyticsDeviceIdentifier);
    mFirebase = std::make_unique<VokFirebase>(mHost.firebase ? mHost.firebase
                                                             : std::make_shared<RecordingFirebaseClient>(),
                                              mDefaults.get());
}

// Must be called on an object already owned by a shared pointer, since the session timer and the
// replies hold weak references to it. The logic is started before the profile values are written,
// and the performance sampler comes last because it needs to know whether the version changed.
void VokAnalyticsReal::start()
{
    // Made before the session id is asked for: the reply, on the platform's thread, hands the ids
    // to the cache service.
    mCacheService = std::make_shared<VokAnalyticsCacheService>(mConfig, mHost.platform);
    mCacheService->start();
    mLogic->startWithTimestamp(currentTimeSeconds());
    requestGeolocation();
    mAppPaused = false;
    startSessionIDTimer();
    // The setting counts as disabled unless the configuration says otherwise, so by default the
    // start user is empty and only the device's values are written below.
    const std::string startUser = Config::getBoolean(mConfig, "csdk.vokAnalytics.disabled.setUIDFromRTConf", true)
                                      ? std::string()
                                      : Config::getText(mRuntimeConfig, "userIdentifier");
    updateStandardPPSValues(startUser, true);
    logATTStatusToVorlaki();

    const std::optional<std::string> previous = mDefaults->getString("previousVersion");
    const std::string version = Config::getText(mRuntimeConfig, "applicationVersion");
    // A first launch has no previous version and so is not a version change, nor is a launch whose
    // own version is unknown. The old value is read before the new one is stored over it.
    mVersionChanged = previous && !version.empty() && *previous != version;
    if (!version.empty())
        mDefaults->setString("previousVersion", version);

    if (!Config::getBoolean(mConfig, "csdk.vokAnalytics.disabled.performance", false)) {
        bool sample = isDevelopmentBuild(mConfig);
        if (!sample) {
            const std::int64_t tick = mDefaults->getNumber("AppLaunchSampleTick").value_or(0);
            const std::int64_t interval =
                Config::getLongLong(mConfig, "csdk.vokAnalytics.performance.intervalByAppLaunchProdOnly", 10);
            // Outside development builds only some launches are sampled. With the default interval
            // of 10, the first launch finds 0, samples and stores 1; the next ten find 1 to 10 and
            // only count up; the one after finds 11, samples and stores 1 again.
            if (tick != 0 && tick <= interval) {
                mDefaults->setNumber("AppLaunchSampleTick", tick + 1);
            } else {
                sample = true;
                mDefaults->setNumber("AppLaunchSampleTick", 1);
            }
        }
        if (sample)
            mPerformance = std::make_unique<VokPerformance>(
                mConfig, mLogic, Config::getBoolean(mRuntimeConfig, "applicationFirstLaunch", false), mVersionChanged);
    }
}

VokAnalyticsReal::~VokAnalyticsReal()
{
    logLine("[VKA] VokAnalytics dealloc");
    mLogic->stopWithTimestamp(currentTimeSeconds(), true);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mSessionIDTimer)
            mSessionIDTimer->invalidate();
    }
    VokAnalyticsStringStore::destroy();
    // The sampler reports its open sample while it is being destroyed and reaches the logic
    // through a weak pointer, so it has to go while `mLogic` still lives.
    mPerformance.reset();
    // A request of the cache service's waiting on its thread holds the service: stopped first, it
    // ends with this object rather than on its own thread after the owners let go.
    if (mCacheService)
        mCacheService->stop();
    mOutputs->scheduleTimerWithPeriod(0, "pgr");
}

bool VokAnalyticsReal::usageSharingGiven() const
{
    // Reads the atomic flag and not `mUsageSharing`, so it needs no lock and can be called from
    // reply threads.
    return mUploadAllowed->load();
}

std::string VokAnalyticsReal::revenueIdentifier() const
{
    return mLogic->revID();
}

std::string VokAnalyticsReal::sessionIdentifier() const
{
    return mLogic->sessionID();
}

std::string VokAnalyticsReal::internal_getUserIdentifier() const
{
    return mLogic->userIdentifier();
}

void VokAnalyticsReal::resumed()
{
    mAppPaused = false;
    // The old session's id is cleared before the new session starts, so that events logged before
    // the service answers do not carry it.
    mLogic->setSessionID("");
    mLogic->startWithTimestamp(currentTimeSeconds());
    {
        // The warning count can change from `memoryWarningReceived`, so it is read and stored
        // under the same lock. The "SessionIsActive" key is removed again on suspension.
        std::lock_guard<std::mutex> lock(mMutex);
        mDefaults->setNumber("SessionIsActive", mMemoryWarnings);
    }
    if (mPerformance)
        mPerformance->resumed();
    startSessionIDTimer();
    logATTStatusToVorlaki();
}

std::function<bool()> VokAnalyticsReal::submitKeptRecords()
{
    return mRecorder->submitAndWatch();
}

void VokAnalyticsReal::suspended()
{
    // The session is stopped in the logic before the sampler is suspended and the timer ended.
    mLogic->setSessionID("");
    mLogic->stopWithTimestamp(currentTimeSeconds(), false);
    mDefaults->remove("SessionIsActive");
    if (mPerformance)
        mPerformance->suspended();
    stopSessionIDTimer();
    // This request is sent with its result marked for discarding: a reply is checked and logged,
    // but its id is not applied.
    requestSessionID(true);
    // Replies to earlier requests may still be on their way; the flag makes them be discarded too,
    // so that no session id is set in the background.
    mAppPaused = true;
}

void VokAnalyticsReal::memoryWarningReceived()
{
    std::lock_guard<std::mutex> lock(mMutex);
    ++mMemoryWarnings;
    mDefaults->setNumber("SessionIsActive", mMemoryWarnings);
}

void VokAnalyticsReal::productsValidated(const std::string& countryCode)
{
    if (!countryCode.empty())
        mLogic->logStoreLookupGeoEvent(currentTimeSeconds(), countryCode);
}

void VokAnalyticsReal::frameDrawn(double timestampSeconds)
{
    if (mPerformance)
        mPerformance->displayLinkTick(timestampSeconds);
}

void VokAnalyticsReal::startSessionIDTimer()
{
    // The first request goes out at once, because the timer's first call comes only after its
    // 60-second period.
    requestSessionID(false);
    std::weak_ptr<VokAnalyticsReal> weak = weak_from_this();
    std::lock_guard<std::mutex> lock(mMutex);
    // Start and resume both come here, so a timer left from before is stopped first; otherwise two
    // would be asking for ids side by side.
    if (mSessionIDTimer)
        mSessionIDTimer->invalidate();
    mSessionIDTimer = VokAnalyticsTimerProxy::timerWithPeriod(
        mHost.platform, 60.0,
        [weak](const std::string&) {
            // The timer holds only a weak reference: it does not keep the analytics object alive,
            // and a late call does nothing.
            if (auto self = weak.lock())
                self->requestSessionID(false);
        },
        "VokAnalytics Session Timer");
}

void VokAnalyticsReal::stopSessionIDTimer()
{
    std::shared_ptr<VokAnalyticsTimerProxy> timer;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The timer is taken out under the lock but stopped outside it, so a callback running at
        // that moment cannot block on `mMutex` against this thread.
        timer = std::move(mSessionIDTimer);
    }
    if (timer)
        timer->invalidate();
    mLogic->setSessionID("");
}

// Asks the session service for the current id; the reply is handled in the callback. With
// `discardResults` the request is made but a received id is left unused.
void VokAnalyticsReal::requestSessionID(bool discardResults)
{
    // The address names the device: no request without the user's usage sharing.
    if (mSessionIDURL.empty() || !usageSharingGiven() || !mHost.platform)
        return;
    std::weak_ptr<VokAnalyticsReal> weak = weak_from_this();
    mHost.platform->sendRequest(
        mSessionIDURL, "GET", {}, "", 30000,
        [weak, discardResults](int status, std::vector<std::uint8_t> body, vokcentralservices::HeaderMap) {
            // The reply can arrive after the object is destroyed; locking the weak reference
            // either keeps the object alive through the handler or ends the handler here.
            auto self = weak.lock();
            if (!self)
                return;
            if (status != 200 || body.empty()) {
                logLine("[VKA] Session ID Error.");
                return;
            }
            const SessionIdReply reply = readSessionIdReply(status, body);
            if (!reply.accepted) {
                logLine("[VKA] Session ID Error: " + reply.error + ".");
                return;
            }
            if (!discardResults && !self->mAppPaused) {
                const std::string& sessionId = reply.sessionId;
                self->mLogic->setSessionID(sessionId);
                // The service is asked every 60 seconds, so the same id comes back many times.
                // Only an id that differs from the stored one raises the session count, which
                // `internal_setRevID` compares with its limit.
                if (self->mDefaults->getString("vokSessionID").value_or("") != sessionId) {
                    self->mDefaults->setString("vokSessionID", sessionId);
                    self->mDefaults->setNumber("vokSessionCount",
                                               self->mDefaults->getNumber("vokSessionCount").value_or(0) + 1);
                }
                if (auto events = self->mEvents.lock())
                    events->onUpdateSessionID();
                // Called after the new id is set, because it reads the session id back from the
                // logic.
                self->sendDataToCacheService();
            }
            // The session id names the session: logged only as received.
            logLine("[VKA] Session ID received");
        });
}

void VokAnalyticsReal::requestGeolocation()
{
    if (mGeoURL.empty() || !usageSharingGiven() || !mHost.platform)
        return;
    std::string url = mGeoURL;
    // The game's names go in the address; the device's, the player's and the revenue ids go in
    // headers, each only when known: an address is written to proxies' and servers' access logs.
    const std::pair<const char*, std::string> names[] = {{"gameName", mAnalyticsApplicationName},
                                                         {"gameId", mPpsAppName}};
    // The first name that has a value gets the question mark and later ones an ampersand: names a
    // and b give "?gameName=a&gameId=b", and with no application name the address gets just
    // "?gameId=b".
    bool first = true;
    for (const auto& [key, value] : names) {
        if (value.empty())
            continue;
        url += (first ? "?" : "&") + vokcentralservices::urlEncode(key) + "=" + vokcentralservices::urlEncode(value);
        first = false;
    }
    vokcentralservices::HeaderMap ids;
    for (const auto& [header, value] :
         {std::pair<const char*, std::string>{kGeoDeviceHeader, mAnalyticsDeviceIdentifier},
          {kGeoPlayerHeader, mLogic->userIdentifier()},
          {kGeoRevenueHeader, mLogic->revID()}})
        if (!value.empty())
            ids[header] = value;
    logLine("[VKA] publish get geolocation information");
    mHost.platform->sendRequest(url, "GET", ids, "", 30000,
                                [](int status, std::vector<std::uint8_t> body, vokcentralservices::HeaderMap) {
                                    const std::optional<GeolocationReply> reply = readGeolocationReply(status, body);
                                    if (!reply) {
                                        logLine("[VKA] GeoLocation: request failed (" + std::to_string(status) + ")");
                                        return;
                                    }
                                    // The results go into the shared string store, where
                                    // `getGeoLocation` reads slots 5 and 6, so the callback needs
                                    // no reference to this object. A field blanked by the reader
                                    // is stored as an empty text.
                                    VokAnalyticsStringStore::set(5, reply->ipAddress);
                                    VokAnalyticsStringStore::set(6, reply->countryCode);
                                    logLine("[VKA] GeoLocation: received");
                                });
}

std::optional<VokAnalyticsGeoLocation> VokAnalyticsReal::getGeoLocation()
{
    // The location itself is always returned; each part is whatever its slot holds, so callers
    // must look at the parts and not only at the optional around them.
    VokAnalyticsGeoLocation location;
    location.ipAddress = VokAnalyticsStringStore::get(5);
    location.countryCode = VokAnalyticsStringStore::get(6);
    return location;
}

void VokAnalyticsReal::sendDataToCacheService()
{
    // The service exists only from `start` on, while ids may be set earlier, hence the check.
    // Without consent the ids are not handed over; a later call sends the ids that are current
    // then.
    if (mCacheService && usageSharingGiven())
        mCacheService->putData(mAnalyticsDeviceIdentifier, mAnalyticsApplicationName, mLogic->userIdentifier(),
                               mLogic->revID(), mLogic->sessionID());
}

void VokAnalyticsReal::internal_setRevID(const std::string& id, const std::string& initialPlatform, bool synced)
{
    if (id.empty())
        return;
    // Firebase gets the id even when it is unchanged, since the comparison with the old one comes
    // only below.
    mFirebase->setUserID(id);
    const std::string oldId = mLogic->revID();
    mLogic->setRevID(id);
    // Read before the flag is overwritten below: the orphan test needs the state of the old id,
    // not of the new one.
    const bool storedSynced = mDefaults->getString("revidSynced").value_or("") == "true";
    if (oldId == id)
        return;
    mDefaults->setString("revid", id);
    mDefaults->setString("revidSynced", synced ? "true" : "false");
    // Reports an id that was made locally and is now replaced by a synced one, but only early in
    // the install's life. With the default limit of 3, a replacement during the third counted
    // session is reported and one during the fourth is not.
    if (!oldId.empty() && !storedSynced && synced &&
        mDefaults->getNumber("vokSessionCount").value_or(0) <= mSessionLimitForOrphanEvent) {
        logLine("[VKA] Sending orphaned event");
        internal_logEvent("", "SDK", "ORPHAN_REVID", "", 0, 0, {{"revid", oldId}, {"initialPlatform", initialPlatform}});
    }
    sendDataToCacheService();
}

void VokAnalyticsReal::setUserIdentifier(const std::string& id)
{
    const std::string oldId = mLogic->userIdentifier();
    // Setting the same user again does nothing. An empty id is let through even when none was set,
    // so signing out always reaches the listener.
    if (!id.empty() && id == oldId)
        return;
    mLogic->setUserIdentifier(id);
    if (auto events = mEvents.lock())
        events->onUpdateUserIdentifier(id, oldId);
    // The profile values are written under the new id, without the device's attributes, which do
    // not depend on the user.
    updateStandardPPSValues(id, false);
    sendDataToCacheService();
}

void VokAnalyticsReal::logEvent(const std::string& n, const std::string& st1, const std::string& st2,
                                const std::string& st3, std::int64_t v, std::int64_t l, const Json& data)
{
    bool sharing = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        sharing = mUsageSharing;
    }
    // Without consent only events named in the configured critical list go on, compared by exact
    // name. They are handed to the logic like any other event; whether records may be uploaded is
    // decided by the recorder's own check.
    if (!sharing) {
        bool critical = false;
        if (mCriticalEvents.is_array())
            for (const Json& name : mCriticalEvents)
                critical = critical || (name.is_string() && name.get<std::string>() == n);
        if (!critical)
            return;
    }
    mLogic->logEvent(currentTimeSeconds(), n, st1, st2, st3, v, l, "SDK_CUSTOM", data);
}

void VokAnalyticsReal::internal_logEvent(const std::string& n, const std::string& st1, const std::string& st2,
                                         const std::string& st3, std::int64_t v, std::int64_t l, const Json& data)
{
    // Skips the sharing check of `logEvent`, as the privacy events must be logged even when the
    // choice is a refusal.
    mLogic->logEvent(currentTimeSeconds(), n, st1, st2, st3, v, l, "SDK_STANDARD", data);
}

void VokAnalyticsReal::internal_logEventDecimal(const std::string& n, const std::string& st1, const std::string& st2,
                                                const std::string& st3, std::optional<double> decimalValue,
                                                std::int64_t l, const Json& data)
{
    mLogic->logEvent(currentTimeSeconds(), n, st1, st2, st3, numberOrNull(decimalValue), l, "SDK_STANDARD", data);
}

// The caller must hold `mMutex`, since `target` is one of the guarded choices. The key must be
// present in `properties`: indexing a constant JSON object with an absent key is undefined. Memory
// and the stored defaults are changed together so that the choice survives a restart.
void VokAnalyticsReal::setChoice(const Json& properties, const char* key, bool& target)
{
    target = choiceValue(properties[key]);
    mDefaults->setString(key, target ? "true" : "false");
}

void VokAnalyticsReal::setCustomProperties(const Json& properties)
{
    if (!properties.is_object())
        return;
    if (properties.contains("usageSharing")) {
        // The choice is copied out so that the rest can run without the lock;
        // `releaseHeldForwards` locks the same mutex and would otherwise block forever.
        bool sharing = false;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            setChoice(properties, "usageSharing", mUsageSharing);
            sharing = mUsageSharing;
        }
        // The exchange sets the flag and returns its old value in one step, so only a change from
        // no to yes counts as newly given. Repeating a yes sends no second round of requests.
        const bool newlyGiven = !mUploadAllowed->exchange(sharing) && sharing;
        // A refusal keeps nothing: what was held is dropped, unsent, and no record is made.
        mRecorder->setRefusing(!sharing);
        if (!sharing) {
            std::lock_guard<std::mutex> lock(mMutex);
            mHeldForwards.clear();
        }
        internal_logEvent("", "PRIVACY", sharing ? "USAGE_SHARING_ENABLED" : "USAGE_SHARING_DISABLED", "", 0, 0, Json());
        if (newlyGiven) {
            // The requests held back until the consent go now, and the ids reach the other modules.
            requestGeolocation();
            requestSessionID(false);
            releaseHeldForwards();
            // The user has not changed, so old and new id are the same; the call only tells the
            // listener of an id it may now use.
            if (auto events = mEvents.lock())
                events->onUpdateUserIdentifier(mLogic->userIdentifier(), mLogic->userIdentifier());
            mRecorder->submitRecords(false);
        }
    }
    if (properties.contains("internalTargetedAds")) {
        std::optional<std::string> before;
        bool value = false;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // The lock of `std::mutex` is released by the return. A usage-sharing choice in the
            // same call has already been applied by then; only the targeted-ads part is turned
            // down.
            if (mShortcircuitQZTargetedMarketing) {
                logLine("[VKA] Underage and teen users can't change this setting.");
                return;
            }
            // Taken before `setChoice` stores the new value, as the comparison below needs the old
            // one.
            before = mDefaults->getString("internalTargetedAds");
            setChoice(properties, "internalTargetedAds", mInternalTargetedAds);
            value = mInternalTargetedAds;
        }
        doUpdatePSValue(value ? "true" : "false", "internalTargetedAds", "", "bool", "upsert", "", "DPS", "p_eng", "",
                        Json());
        internal_logEvent("", "PRIVACY", value ? "INTERNAL_TARGETED_ADS_ENABLED" : "INTERNAL_TARGETED_ADS_DISABLED", "",
                          0, 0, Json());
        // The listener hears of a change only when an earlier choice was stored and differs: no
        // choice to yes is silent, yes to no is told.
        if (before && (*before == "true") != value)
            if (auto events = mEvents.lock())
                events->internalTargetedAdsChanged(value);
    }
}

Json VokAnalyticsReal::getCustomProperties()
{
    std::lock_guard<std::mutex> lock(mMutex);
    const bool sharing = mDefaults->getString("usageSharing").value_or("false") == "true";
    Json properties = {{"usageSharing", sharing}};
    // The in-house targeted ads are reported only as a choice that was made (always off for an
    // under-age or teen user): a game tells a player who never chose from one who chose no.
    const std::optional<std::string> ads = mDefaults->getString("internalTargetedAds");
    // Once the short circuit is on, the key is always present and false, whatever was stored.
    if (mShortcircuitQZTargetedMarketing || ads)
        properties["internalTargetedAds"] = !mShortcircuitQZTargetedMarketing && ads == "true";
    return properties;
}

void VokAnalyticsReal::internal_userAgedUp()
{
    // A player who has just come of age has made no choice on the game's own targeted ads: the
    // one kept (held off while under age) is forgotten, so the game goes by the player's answer
    // on personalised ads until a choice is made in the settings. Storing a yes here would switch
    // them on with no answer given.
    std::lock_guard<std::mutex> lock(mMutex);
    if (mShortcircuitQZTargetedMarketing) {
        logLine("[VKA] Underage and teen users can't change this setting.");
        return;
    }
    // Removing the key, rather than storing "false", makes `getCustomProperties` leave the choice
    // out again.
    mDefaults->remove("internalTargetedAds");
    mInternalTargetedAds = false;
}

void VokAnalyticsReal::internal_setQZTargetedMarketing(bool on)
{
    // Goes through the common path so that the choice is stored, written to the profile and
    // logged, and is turned down for a short-circuited user.
    setCustomProperties({{"internalTargetedAds", on}});
}

void VokAnalyticsReal::internal_shortcircuitQZTargetedMarketingOff()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Only the flag changes: the stored choice stays as it was, but from here on it is reported as
    // off and cannot be changed.
    mShortcircuitQZTargetedMarketing = true;
}

void VokAnalyticsReal::internal_initializeFirebase(const Json& config)
{
    mFirebase->initialize(config);
}

void VokAnalyticsReal::internal_updateFirebaseAdsConsentStatus(bool consent)
{
    mFirebase->setAdsConsentStatus(consent);
}

void VokAnalyticsReal::internal_updateFirebaseUnderAgeUserStatus(bool underAge)
{
    mFirebase->setUnderAgeUserStatus(underAge);
}

void VokAnalyticsReal::internal_logFirebaseEvent(const std::string& name, const Json& extra)
{
    mFirebase->logEventWithName(name, extra);
}

void VokAnalyticsReal::perfSampleStart(const std::string& name, int type, const Json& data)
{
    // The sampler exists only on launches picked for sampling in `start`; on the others the game's
    // samples are ignored.
    if (mPerformance)
        mPerformance->perfSampleStart(name, type, data);
}

void VokAnalyticsReal::perfSampleEnd(const std::string& name, const Json& data)
{
    if (mPerformance)
        mPerformance->perfSampleEnd(name, data);
}

bool VokAnalyticsReal::perfSampleAction(const std::string& name, int action)
{
    return mPerformance ? mPerformance->perfSampleAction(name, action) : false;
}

VokPerfMeasure VokAnalyticsReal::perfGetValues()
{
    return mPerformance ? mPerformance->perfGetValues() : VokPerfMeasure{};
}

// The same update always gives the same id, because it is a digest of its parts without the time.
// PPS uses application, user, name, type and value; MKT adds the device id at the end; any other
// association, such as DPS, has the device id but no user.
std::string VokAnalyticsReal::buildRequestIdHash(const std::string& association, const std::string& userID,
                                                 const std::string& name, const std::string& fullType,
                                                 const std::string& value)
{
    const auto part = [](const std::string& text) { return text.empty() ? std::string("(null)") : text; };
    // The user-id and analytics-id places hold the empty text where the association leaves them
    // out; an absent user id, name, type or value reads "(null)".
    std::string userPart = part(userID), analyticsPart;
    if (association == "MKT") {
        analyticsPart = part(mAnalyticsDeviceIdentifier);
    } else if (association != "PPS") {
        userPart.clear();
        analyticsPart = part(mAnalyticsDeviceIdentifier);
    }
    const std::string text = part(mAnalyticsApplicationName) + userPart + part(name) + part(fullType) + part(value) +
                             analyticsPart;
    return vokcentralservices::md5Hex(*mHost.platform, text);
}

void VokAnalyticsReal::forwardPSToVCS(const std::string& value, const std::string& name, const std::string& fullType,
                                      const std::string& op, const std::string& association, const std::string& reqId)
{
    const Json request = {{"association", association}, {"fieldName", name},      {"fieldType", fullType},
                          {"fieldValue", value},         {"writeOperation", op}, {"requestId", reqId}};
    // The central services would send the request on: it waits, like the records, for the
    // consent, and a refusal keeps none.
    if (!usageSharingGiven()) {
        std::lock_guard<std::mutex> lock(mMutex);
        // Checked under the lock that also guards the list. `setCustomProperties` marks the
        // recorder as refusing before it clears the list, so a request is either added in time to
        // be cleared or turned away here.
        if (mRecorder->isRefusing())
            return;
        // A full list loses its oldest request to make room, so the latest updates are the ones
        // kept for the consent.
        if (mHeldForwards.size() >= kMaxHeldForwards)
            mHeldForwards.erase(mHeldForwards.begin());
        mHeldForwards.push_back(request);
        return;
    }
    if (auto events = mEvents.lock())
        events->recordAnalyticsRequest(request);
}

void VokAnalyticsReal::releaseHeldForwards()
{
    std::vector<Json> held;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Swapping empties the member under the lock and lets the listener be called without it,
        // so a listener that calls back into this object does not deadlock. The requests go out in
        // the order they came.
        held.swap(mHeldForwards);
    }
    if (auto events = mEvents.lock())
        for (const Json& request : held)
            events->recordAnalyticsRequest(request);
}

void VokAnalyticsReal::doUpdatePSValue(const std::string& value, const std::string& name, const std::string& mapKey,
                                       const std::string& fullType, const std::string& op, const std::string& reqId,
                                       const std::string& association, const std::string& eventType,
                                       const std::string& userID, const Json& json)
{
    const std::string requestId = buildRequestIdHash(association, userID, name, fullType, value);
    // Marketing values are not forwarded, nor are updates that come with a request id of their
    // own. A given id only holds the forward back: the record below carries the computed hash
    // either way. Forwarding comes before the profile check, so it works with the profile stream
    // disabled too.
    if (association != "MKT" && reqId.empty())
        forwardPSToVCS(value, name, fullType, op, association, requestId);
    if (!mProfileEnabled)
        return;
    Json record = {{"event_type", eventType},
                   {"st1", association},
                   {"st2", "UPDATE"},
                   {"st3", mPpsAppName},
                   {"game_name", mAnalyticsApplicationName},
                   {"s", mAnalyticsDeviceIdentifier},
                   {"revid", mLogic->revID()},
                   {"ts", currentTimeSeconds()},
                   {"uid", userID},
                   {"n", name},
                   {"v", value},
                   {"i", "SDK_STANDARD"},
                   {"l", fullType},
                   {"os", mMarketplace},
                   {"env", mAnalyticsEnvironment},
                   {"su", op},
                   {"req_id", requestId},
                   {"tu", mPpsEnvironment}};
    // The map key and the extra data are written only when given, so a record without them lacks
    // the fields rather than holding empty ones.
    if (!mapKey.empty())
        record["c"] = mapKey;
    if (json.is_object())
        record["json_data"] = json;
    // Names and values come from the game and may hold broken UTF-8, on which a plain dump throws;
    // the replace handler writes a substitute character instead.
    mRecorder->putRecord(record.dump(-1, ' ', false, Json::error_handler_t::replace), mPpsStreamName);
}

void VokAnalyticsReal::submitProfile()
{
    // Asks the recorder to send what it holds. Callers put a group of records first and submit
    // once at the end.
    if (mProfileEnabled)
        mRecorder->submitRecords(false);
}

// Writes the usual profile values from the runtime configuration: the user's ones only when a user
// is known, the device's ones only when asked. Texts that are empty and an install time of 0 are
// taken as unknown and skipped.
void VokAnalyticsReal::updateStandardPPSValues(const std::string& userIdentifier, bool shouldUpdateDeviceAttributes)
{
    const auto text = [this](const char* key) { return Config::getText(mRuntimeConfig, key); };
    const auto number = [this](const char* key) { return Config::getLongLong(mRuntimeConfig, key, 0); };
    const auto write = [&](const char* association, const char* name, const char* type, const char* op,
                           const std::string& value) {
        // The request id is passed empty so that each of these values is forwarded to the listener
        // as well as recorded.
        doUpdatePSValue(value, name, "", type, op, "", association, "p_eng", userIdentifier, Json());
    };
    if (!userIdentifier.empty()) {
        write("PPS", "LinuxPlayer", "bool", "insert", "true");
        if (!text("applicationVersion").empty())
            write("PPS", "AppVersion", "version", "upsert", text("applicationVersion"));
        if (number("installTimestamp") != 0)
            write("PPS", "installTimestamp", "timestamp", "insert", std::to_string(number("installTimestamp")));
    }
    if (shouldUpdateDeviceAttributes) {
        const std::pair<const char*, const char*> strings[] = {{"deviceMake", "deviceManufacturer"},
                                                               {"deviceModel", "deviceModel"},
                                                               {"deviceOS", "osVersion"},
                                                               {"deviceCarrier", "carrierName"}};
        for (const auto& [name, key] : strings)
            if (!text(key).empty())
                write("DPS", name, "string", "upsert", text(key));
        if (!text("applicationVersion").empty())
            write("DPS", "deviceAppVersion", "version", "upsert", text("applicationVersion"));
        write("DPS", "devicePlatform", "string", "upsert", "LINUX");
        // The last-launch and launch times are written only along with a known install time, even
        // if they are set themselves.
        if (number("installTimestamp") != 0) {
            write("DPS", "deviceInstallTimestamp", "timestamp", "insert", std::to_string(number("installTimestamp")));
            write("DPS", "deviceLastLaunchTimestamp", "timestamp", "upsert",
                  std::to_string(number("lastLaunchTimestamp")));
            write("DPS", "deviceLaunchTimestamp", "timestamp", "upsert", std::to_string(number("launchTimestamp")));
        }
    }
    submitProfile();
}

void VokAnalyticsReal::logATTStatusToVorlaki()
{
    const std::string status = mHost.trackingStatus ? mHost.trackingStatus() : trackingAuthorizationStatusName();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Called at start and at each resume, but an unchanged status writes nothing. The lock
        // ends with this block because the update below can lock `mMutex` again when it holds a
        // forward back.
        if (status == mAppTrackingAuthorizationStatus)
            return;
        mAppTrackingAuthorizationStatus = status;
    }
    // Uploaded with the profile recorder's next submission.
    doUpdateDPSValue(status, "att_status", "string", "upsert", "", "");
}

void VokAnalyticsReal::internal_updatePSValue(const std::string& value, const std::string& name,
                                              const std::string& mapKey, const std::string& fullType,
                                              const std::string& op, const std::string& reqId, bool isDeviceValue,
                                              const std::string& userID)
{
    // An update without a user is put down to the current one, which may itself be empty.
    const std::string user = userID.empty() ? mLogic->userIdentifier() : userID;
    doUpdatePSValue(value, name, mapKey, fullType, op, reqId, isDeviceValue ? "DPS" : "PPS", "p_eng", user, Json());
    submitProfile();
}

void VokAnalyticsReal::doUpdateDPSValue(const std::string& value, const std::string& name, const std::string& fullType,
                                        const std::string& op, const std::string& reqId, const std::string& userID)
{
    doUpdatePSValue(value, name, "", fullType, op, reqId, "DPS", "p_eng", userID, Json());
}

void VokAnalyticsReal::internal_pinpointAttribute(const std::string& attribute, const std::string& data,
                                                  const std::string& userID, const Json& extra)
{
    const std::string user = userID.empty() ? mLogic->userIdentifier() : userID;
    // Marketing records carry their own event type, "mkt_event" for the attribute named "event"
    // and "mkt" for the rest. The extra data goes into the record as JSON when it is an object.
    doUpdatePSValue(data, attribute, "", "string", "upsert", "", "MKT", attribute == "event" ? "mkt_event" : "mkt",
                    user, extra);
    submitProfile();
}

void VokAnalyticsReal::internal_trackRevenueInUsd(double usd, Json data)
{
    // The logic tracks the revenue in every case; the settings below only decide whether its
    // record also goes to the profile stream.
    Json record = mLogic->trackRevenue(currentTimeSeconds(), usd, data);
    if (!mSendVorlakiMTU || !mProfileEnabled)
        return;
    // The game id is added only inside an existing JSON object; a record without one is sent as
    // the logic returned it.
    if (record.contains("json_data") && record["json_data"].is_object() && !mPpsAppName.empty())
        record["json_data"]["game_id"] = mPpsAppName;
    mRecorder->putRecord(VokAnalyticsLogic::toJson(record), mPpsStreamName);
    submitProfile();
}

} // namespace vokanalytics
