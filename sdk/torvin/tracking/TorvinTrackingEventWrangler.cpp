/*
 * Turns application lifecycle callbacks into session start and end events. Launch, resume, URL and
 * push callbacks each offer a start event to a single pending slot; offers made while its timer
 * runs compete by precedence. When the timer fires, the winner goes to the tracking front
 * component, which is told when the wait begins and ends. Going to the background skips the slot
 * and closes the session directly. The session start timestamp links both paths: it is set by a
 * start event, required by other events, and cleared at the session's end.
 */
#include "sdk/torvin/tracking/TorvinTrackingEventWrangler.h"

#include <cstdio>

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/base/TorvinUtility.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"
#include "sdk/torvin/tracking/TorvinTracking.h"
#include "sdk/torvin/tracking/TorvinTrackingWrangler.h"

namespace QZ::Torvin {

namespace {

// Read from document storage first and then from cache storage, but written to document storage
// only.
constexpr const char* kVersionKey = "applicationBundleVersion";

// Event types and parameter keys carry the same prefix, so a short name must pass through here
// before it is compared or logged.
std::string Standard(const char* name)
{
    return std::string(TorvinTracking::kStandardPrefix) + name;
}

// Looked up again at each use instead of being held. The result is null when the component is
// absent or has another type, so callers test it.
std::shared_ptr<TorvinTrackingWrangler> Front()
{
    return std::dynamic_pointer_cast<TorvinTrackingWrangler>(TorvinBase::getComponent(TorvinTracking::kComponentId));
}

} // namespace

// The scheduled callback captures a raw this, so the timer must be cancelled before the object
// goes away.
TorvinTrackingEventWrangler::~TorvinTrackingEventWrangler()
{
    clearTimer();
}

std::string TorvinTrackingEventWrangler::getComponentId() const
{
    return TorvinTracking::kEventWranglerId;
}

void TorvinTrackingEventWrangler::setup()
{
    TorvinWrite(kTorvinLogDebug, this, "TRACK: setup");
}

void TorvinTrackingEventWrangler::restore()
{
    TorvinWrite(kTorvinLogDebug, this, "TRACK: restore");
    TorvinBaseCore* core = TorvinBase::getInstance();
    // The flag keeps a repeated restore from registering twice. It stays false when there is no
    // lifecycle object yet, so a later restore can still register.
    if (core && core->applicationLifecycle() && !mObserving) {
        core->applicationLifecycle()->registerApplicationLifecycleObserver(this);
        mObserving = true;
    }
}

void TorvinTrackingEventWrangler::suspend()
{
    TorvinWrite(kTorvinLogDebug, this, "TRACK: suspend");
}

void TorvinTrackingEventWrangler::resume()
{
    TorvinWrite(kTorvinLogDebug, this, "TRACK: resume");
    // This is the weakest resume event: a push or URL resume arriving during the wait replaces it,
    // and it loses to a pending APPSTART_NORMAL.
    logPendingEventWithType(Standard("APPRESUME_NORMAL"), Json::Value(Json::objectValue));
}

void TorvinTrackingEventWrangler::cleanup()
{
    TorvinWrite(kTorvinLogDebug, this, "TRACK: cleanup");
    // A start event still waiting here is discarded, not logged.
    clearTimer();
    TorvinBaseCore* core = TorvinBase::getInstance();
    if (core && core->applicationLifecycle() && mObserving)
        core->applicationLifecycle()->unregisterApplicationLifecycleObserver(this);
    mObserving = false;
}

void TorvinTrackingEventWrangler::teardown()
{
    TorvinWrite(kTorvinLogDebug, this, "TRACK: teardown");
}

// The id decides everything: without idKey in the user information the result is an empty object,
// even if a type is present. Type and device id are optional additions to an id.
Json::Value TorvinTrackingEventWrangler::pushParameters(const std::map<std::string, std::string>& userInfo, const char* idKey)
{
    Json::Value parameters(Json::objectValue);
    auto push = userInfo.find(idKey);
    if (push == userInfo.end())
        return parameters;
    parameters[Standard("KEY_PN_MESSAGE_ID")] = push->second;
    auto type = userInfo.find("pnType");
    if (type != userInfo.end())
        parameters[Standard("KEY_PN_MESSAGE_TYPE")] = type->second;
    if (std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent())
        if (std::optional<std::string> device = environment->getQZDeviceId())
            parameters[Standard("KEY_PN_DEVICE_ID")] = *device;
    return parameters;
}

// The checks run in order: URL, then push, then version. The first two return before the version
// is compared or stored, so with 1.0 stored and 1.1 first opened from a push, the next plain
// launch still reports APPSTART_AFTERUPGRADE.
void TorvinTrackingEventWrangler::onApplicationLaunchWithOptions(const TorvinLaunchOptions& options)
{
    TorvinWrite(kTorvinLogDebug, this, "TRACK: onApplicationLaunchWithOptions");
    if (options.count(kLaunchUrlKey)) {
        logPendingEventWithType(Standard("APPSTART_FROMURL"), Json::Value(Json::objectValue));
        return;
    }
    auto notification = options.find(kLaunchRemoteNotificationKey);
    if (notification != options.end()) {
        // The launch options carry the notification's user information as a JSON object text.
        std::map<std::string, std::string> userInfo;
        // Text that is not an object leaves the map empty, and the push start is still logged,
        // without parameters. Members that are not strings are skipped, so a numeric pushId counts
        // as absent.
        if (std::optional<Json::Value> value = TorvinUtility::convertJSONStringToObject(notification->second);
            value && value->isObject())
            for (const std::string& key : value->getMemberNames())
                if ((*value)[key].isString())
                    userInfo[key] = (*value)[key].asString();
        logPendingEventWithType(Standard("APPSTART_FROMPUSH"), pushParameters(userInfo, "pushId"));
        return;
    }
    TorvinBaseCore* core = TorvinBase::getInstance();
    TorvinPersistenceServiceImpl* service = core ? core->persistenceService() : nullptr;
    std::shared_ptr<TorvinPersistenceImpl> document =
        service ? service->getPersistenceForTorvinComponent(getComponentId(), kTorvinStorageDocument) : nullptr;
    std::shared_ptr<TorvinPersistenceImpl> cache =
        service ? service->getPersistenceForTorvinComponent(getComponentId(), kTorvinStorageCache) : nullptr;
    std::optional<std::string> cached = document ? document->getStringValue(kVersionKey) : std::nullopt;
    if (!cached && cache)
        cached = cache->getStringValue(kVersionKey);
    const std::string current = core && core->applicationEnvironment() ? core->applicationEnvironment()->getApplicationVersion() : std::string();
    TorvinWrite(kTorvinLogDebug, this, "TRACK::Current app version, " + current + ". Cached app version, " + cached.value_or("(null)"));
    // The comparison is plain text equality, with no ordering of versions: cached 2.1 against
    // current 2.0 also counts as an upgrade. No cached value in either storage means an install.
    if (cached && *cached == current) {
        logPendingEventWithType(Standard("APPSTART_NORMAL"), Json::Value(Json::objectValue));
        return;
    }
    // Document storage is read first, so once this is written an older value left in cache storage
    // no longer matters.
    if (document) {
        document->setValue(Json::Value(current), kVersionKey);
        document->synchronize();
    }
    logPendingEventWithType(Standard(cached ? "APPSTART_AFTERUPGRADE" : "APPSTART_AFTERINSTALL"), Json::Value(Json::objectValue));
}

void TorvinTrackingEventWrangler::onApplicationOpenedByUrl(const std::string&, const std::string&)
{
    TorvinWrite(kTorvinLogDebug, this, "TRACK::NOTE::onApplicationOpenedByUrl");
    logPendingEventWithType(Standard("APPRESUME_FROMURL"), Json::Value(Json::objectValue));
}

void TorvinTrackingEventWrangler::onPushNotificationReceivedWithUserInfo(const std::map<std::string, std::string>& userInfo)
{
    TorvinWrite(kTorvinLogDebug, this, "TRACK::onPushNotificationReceivedWithUserInfo");
    // Only the exact text TRUE marks a push that resumed the application; other pushes log
    // nothing.
    auto resume = userInfo.find("app.resume.pn");
    if (resume == userInfo.end() || resume->second != "TRUE")
        return;
    Json::Value parameters(Json::objectValue);
    auto message = userInfo.find("messageId");
    // A messageId takes priority over pushId, and then neither type nor device id is added.
    if (message != userInfo.end())
        parameters[Standard("KEY_PN_MESSAGE_ID")] = message->second;
    else
        parameters = pushParameters(userInfo, "pushId");
    logPendingEventWithType(Standard("APPRESUME_FROMPUSH"), parameters);
}

void TorvinTrackingEventWrangler::onApplicationBackground()
{
    TorvinWrite(kTorvinLogDebug, this, "TRACK::onApplicationBackground");
    // With no session open, this logs no event, only an error line.
    logAndCheckEventWithType(Standard("SESSION_END"));
}

void TorvinTrackingEventWrangler::logPendingEventWithType(const std::string& type, const Json::Value& parameters)
{
    // The slot counts as occupied only while a timer exists. A type stored when there was no core
    // to schedule one is simply overwritten by the next event.
    if (m_pendingEventType && m_pendingEventWaitingPeriodTimer) {
        if (isPrecedenceHigherForEvent(type, *m_pendingEventType)) {
            TorvinWrite(kTorvinLogDebug, this, "TRACK::Marking event " + type + " with higher precedence");
            m_pendingEventType = type;
            m_pendingEventParameters = parameters;
        }
        // The running timer is not restarted, so later events cannot prolong the wait.
        return;
    }
    m_pendingEventType = type;
    m_pendingEventParameters = parameters;
    if (std::shared_ptr<TorvinTrackingWrangler> front = Front())
        front->setSessionPrepStatus(true);
    TorvinBaseCore* core = TorvinBase::getInstance();
    if (!core)
        return;
    m_pendingEventWaitingPeriodTimer = core->mainRunLoop().schedule(
        std::chrono::duration_cast<TorvinRunLoop::Clock::duration>(std::chrono::duration<double>(kWaitingPeriodSeconds)),
        [this] { pendingEventWaitingPeriodExpired(); });
}

void TorvinTrackingEventWrangler::pendingEventWaitingPeriodExpired()
{
    // The timer has already fired, so its handle is dropped first; otherwise clearTimer below
    // would try to cancel it.
    m_pendingEventWaitingPeriodTimer.reset();
    std::shared_ptr<TorvinTrackingWrangler> front = Front();
    // The preparation status is lowered before the start event is logged, and the front's prepared
    // events follow only after it, so the session is opened first.
    if (front)
        front->setSessionPrepStatus(false);
    if (m_pendingEventType)
        logAndCheckEventWithType(*m_pendingEventType, m_pendingEventParameters);
    if (front)
        front->logSessionPrepEvents();
    // Must come last, because the pending type and parameters are passed by reference to the
    // logging call above.
    clearTimer();
}

void TorvinTrackingEventWrangler::clearTimer()
{
    m_pendingEventType.reset();
    m_pendingEventParameters = Json::Value();
    if (m_pendingEventWaitingPeriodTimer)
        if (TorvinBaseCore* core = TorvinBase::getInstance())
            core->mainRunLoop().cancel(*m_pendingEventWaitingPeriodTimer);
    m_pendingEventWaitingPeriodTimer.reset();
}

bool TorvinTrackingEventWrangler::isPrecedenceHigherForEvent(const std::string& newType, const std::string& pendingType)
{
    auto is = [](const std::string& type, std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (type == Standard(name))
                return true;
        return false;
    };
    TorvinWrite(kTorvinLogDebug, "TrackingEventWrangler", "TRACK::Comparing precedence between event " + newType + ", and event " + pendingType);
    // For example, APPSTART_AFTERINSTALL displaces a pending APPSTART_NORMAL, but APPRESUME_NORMAL
    // does not, so the resume that follows a launch cannot hide the start.
    if (is(pendingType, {"APPSTART_NORMAL"}))
        return is(newType, {"APPSTART_FROMURL", "APPSTART_FROMPUSH", "APPSTART_AFTERUPGRADE", "APPSTART_AFTERINSTALL"});
    if (is(pendingType, {"APPSTART_AFTERUPGRADE", "APPSTART_AFTERINSTALL"}))
        return is(newType, {"APPSTART_FROMPUSH", "APPSTART_FROMURL"});
    if (is(pendingType, {"APPSTART_FROMURL"}))
        return !is(newType, {"APPRESUME_FROMURL"});
    if (is(pendingType, {"APPRESUME_NORMAL"}))
        return is(newType, {"APPRESUME_FROMKALDU", "APPRESUME_FROMPUSH", "APPRESUME_FROMURL"});
    TorvinWrite(kTorvinLogDebug, "TrackingEventWrangler",
                "TRACK::Undefined precedence comparison between event " + newType + ", and event " + pendingType);
    // Pending types without a branch above, such as APPSTART_FROMPUSH, keep the slot against any
    // newcomer.
    return false;
}

bool TorvinTrackingEventWrangler::isSessionStartEvent(const std::string& type)
{
    for (const char* name : {"APPSTART_NORMAL", "APPSTART_AFTERINSTALL", "APPSTART_AFTERUPGRADE", "APPSTART_FROMPUSH",
                             "APPSTART_FROMURL", "APPRESUME_NORMAL", "APPRESUME_FROMPUSH", "APPRESUME_FROMURL", "SESSION_START"})
        if (type == Standard(name))
            return true;
    return false;
}

void TorvinTrackingEventWrangler::logAndCheckEventWithType(const std::string& type, const Json::Value& parameters)
{
    std::shared_ptr<TorvinTrackingWrangler> front = Front();
    bool closeSession = false;
    if (isSessionStartEvent(type)) {
        if (m_sessionStartTimestamp)
            TorvinWrite(kTorvinLogError, this,
                        "TRACK::Pre-existing session start timestamp found while logging new session start! Overwriting previous "
                        "session start timestamp.");
        else
            TorvinWrite(kTorvinLogDebug, this, "TRACK::Marking session start time.");
        // A steady clock keeps the measured duration unaffected by changes to the system time.
        m_sessionStartTimestamp = std::chrono::steady_clock::now();
        // The session state is raised before the start event itself is logged below.
        if (front)
            front->setSessionState(true);
    } else if (!m_sessionStartTimestamp) {
        // Covers a second SESSION_END too, since the first one clears the timestamp.
        TorvinWrite(kTorvinLogError, this, "No current session. " + type + " will not be logged.");
        return;
    } else if (type == Standard("SESSION_END")) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - *m_sessionStartTimestamp).count();
        char text[32];
        // Rounds to whole seconds and sends them as text: 89.6 becomes "90".
        std::snprintf(text, sizeof text, "%.0f", seconds);
        TorvinWrite(kTorvinLogDebug, this, std::string("TRACK::Logging session time, ") + text + " seconds.");
        Json::Value duration(Json::objectValue);
        duration[Standard("KEY_DURATION")] = text;
        // This nested call must run before the timestamp is cleared, or SESSION_TIME would be
        // rejected as having no session. It goes no deeper, as SESSION_TIME is neither a start nor
        // an end, and it puts the duration ahead of SESSION_END.
        logAndCheckEventWithType(Standard("SESSION_TIME"), duration);
        m_sessionStartTimestamp.reset();
        closeSession = true;
    }
    // Without a front component the event is lost, though the timestamp has already been updated.
    // The session state is lowered only after SESSION_END has been handed over.
    if (front) {
        front->logEvent(type, parameters);
        if (closeSession)
            front->setSessionState(false);
    }
}

} // namespace QZ::Torvin
