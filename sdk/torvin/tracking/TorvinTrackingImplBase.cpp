#include "sdk/torvin/tracking/TorvinTrackingImplBase.h"

#include <algorithm>
#include <cctype>

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"
#include "sdk/torvin/network/TorvinNetwork.h"

namespace QZ::Torvin {

namespace {

std::mutex& DefaultsMutex()
{
    static std::mutex mutex;
    return mutex;
}

TorvinTrackingImplBase::AppDefaults& Defaults()
{
    static TorvinTrackingImplBase::AppDefaults defaults;
    return defaults;
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    const std::string other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

TorvinTrackingImplBase::TorvinTrackingImplBase(std::string name) : m_name(std::move(name)) {}

TorvinTrackingImplBase::~TorvinTrackingImplBase()
{
    TorvinNotificationCenter::defaultCenter().removeObserver(this);
    // Torn down without teardown (the core destroyed at once): the worker is let go here.
    teardown();
}

std::shared_ptr<TorvinPersistenceImpl> TorvinTrackingImplBase::persistence(int storage) const
{
    TorvinBaseCore* core = TorvinBase::getInstance();
    if (!core || !core->persistenceService())
        return nullptr;
    return core->persistenceService()->getPersistenceForTorvinComponent(getComponentId(), storage);
}

void TorvinTrackingImplBase::onWorker(std::function<void(TorvinTrackingImplBase&)> work)
{
    std::shared_ptr<TorvinTrackingThreadManager> manager = m_threadManager;
    if (!manager)
        return;
    std::weak_ptr<TorvinTrackingImplBase> weak = weak_from_this();
    manager->runInWorkerThread([weak, work = std::move(work)] {
        if (std::shared_ptr<TorvinTrackingImplBase> self = weak.lock())
            work(*self);
    });
}

void TorvinTrackingImplBase::setup()
{
    m_postRetryDelay = 1.0;
    m_threadManager = TorvinTrackingThreadManager::acquireInstance();
}

void TorvinTrackingImplBase::restore()
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
    if (environment && environment->isDataAvailable()) {
        updateFeatureDisableState();
        const int64_t interval = environment->getTrackingPostInterval();
        m_postInterval = interval < 0 ? 1.0 : static_cast<double>(interval);
    } else {
        addObserverForCorvaneEnvironmentUpdateFinished();
    }

    std::shared_ptr<TorvinPersistenceImpl> document = persistence(kTorvinStorageDocument);
    std::shared_ptr<TorvinPersistenceImpl> cache = persistence(kTorvinStorageCache);
    if (!document) {
        TorvinWrite(kTorvinLogError, this, "Could not get persistence object for tracking component!");
        return;
    }
    AppDefaults defaults;
    {
        std::lock_guard<std::mutex> lock(DefaultsMutex());
        defaults = Defaults();
    }

    std::optional<Json::Value> flag = document->getValue("trackingEnabledFlag");
    if ((!flag || !flag->isBool()) && cache)
        flag = cache->getValue("trackingEnabledFlag");
    if (flag && flag->isBool()) {
        m_enable = flag->asBool();
        TorvinWrite(kTorvinLogDebug, this,
                    std::string("Tracking enable flag restored from persistence: ") + (m_enable ? "ENABLED" : "DISABLED"));
    } else {
        // No stored choice: the player has not been asked yet. The app's default can only keep
        // tracking off; it never switches it on before the game passes the player's choice.
        TorvinWrite(kTorvinLogDebug, this, "First Install. Look for App Settings to enable/disable tracking.");
        if (!defaults.defaultTrackingEnableFlag)
            TorvinWrite(kTorvinLogDebug, this, "Default App Setting (to enable/disable tracking) is not found.");
        else if (EqualsNoCase(*defaults.defaultTrackingEnableFlag, "disable"))
            TorvinWrite(kTorvinLogDebug, this, "Default App Setting : Disable Tracking");
        else if (EqualsNoCase(*defaults.defaultTrackingEnableFlag, "enable"))
            TorvinWrite(kTorvinLogDebug, this, "Default App Setting : Enable Tracking (waits for the player's consent)");
        m_enable = false;
        TorvinWrite(kTorvinLogDebug, this, "Configured as per default setting available in App's plist.");
    }

    std::optional<Json::Value> postFlag = document->getValue("trackingPostEnabledFlag");
    if (postFlag && postFlag->isBool())
        m_postEnable = postFlag->asBool();
    else if (defaults.defaultTrackingPostFlag && EqualsNoCase(*defaults.defaultTrackingPostFlag, "disable"))
        m_postEnable = false;
    TorvinWrite(kTorvinLogDebug, this, std::string("Tracking Post ") + (m_postEnable ? "Enabled" : "Disabled"));

    if (!m_enable || m_isFeatureDisabledFromServer) {
        m_currentSessionObject = std::make_shared<TorvinTrackingBaseSessionObject>();
    } else if (cache) {
        if (std::optional<Json::Value> stored = cache->getValue("currentSessionObject")) {
            std::string error;
            if (TorvinTrackingSessionPtr session = TorvinTrackingSessionReader::readSession(*stored, error)) {
                if (m_currentSessionObject->countOfEvents() > 0)
                    TorvinWrite(kTorvinLogError, this,
                                "Events logged during startup before persistently cached events were restored. Overwriting "
                                "logged events with cached events!");
                m_currentSessionObject = session;
            } else {
                TorvinWrite(kTorvinLogError, this, "Stored current session refused: " + error);
            }
        }
        if (std::optional<Json::Value> stored = cache->getValue("queuedSessionObjects")) {
            std::vector<std::string> errors;
            std::optional<std::vector<TorvinTrackingSessionPtr>> queue = TorvinTrackingSessionReader::readQueue(*stored, errors);
            for (const std::string& error : errors)
                TorvinWrite(kTorvinLogError, this, "Stored session queue: " + error);
            if (queue)
                m_sessionsToPost = std::move(*queue);
        }
        if (cache->hasKey("eventQueue")) {
            std::optional<Json::Value> old = cache->getValue("eventQueue");
            cache->setValue(std::nullopt, "eventQueue");
            std::vector<Json::Value> records;
            if (old && old->isArray())
                for (const Json::Value& record : *old) {
                    std::string error;
                    if (TorvinTrackingSessionReader::isValidRecord(record, error))
                        records.push_back(record);
                }
            if (!records.empty() && m_currentSessionObject->countOfEvents() > 0) {
                TorvinWrite(kTorvinLogError, this,
                            "Restored old format event queue in addition to new format session object. Ignoring event queue.");
            } else if (!records.empty()) {
                TorvinWrite(kTorvinLogDebug, this, "Restored old format event queue, storing in new format session object.");
                m_currentSessionObject->m_events = std::move(records);
            }
        }
        if (m_currentSessionObject->countOfEvents() > 0)
            resetPostTimer(m_postInterval);
    }

    if (cache) {
        std::optional<Json::Value> data = cache->getValue("sessionData");
        if (data && data->isObject()) {
            if (!m_customSessionData.empty())
                TorvinWrite(kTorvinLogError, this, "Session Data for post events was restored after new data was added. Overriding new data");
            m_customSessionData = *data;
        }
        std::optional<Json::Value> attributes = cache->getValue("trackingAttributes");
        if (attributes && attributes->isObject()) {
            if (!m_trackingAttributes.empty())
                TorvinWrite(kTorvinLogError, this, "Tracking attributes were restored after new data was added. Overriding new data");
            m_trackingAttributes = *attributes;
        }
    }
}

void TorvinTrackingImplBase::suspend()
{
    saveToPersistence();
    killPostTimer();
}

void TorvinTrackingImplBase::resume()
{
    if (hasDataToPost() && !m_postTimer)
        resetPostTimer(m_postInterval);
    m_postRetryDelay = 1.0;
    updateFeatureDisableState();
}

void TorvinTrackingImplBase::cleanup()
{
    removeEnvironmentObserver();
    saveToPersistence();
}

void TorvinTrackingImplBase::teardown()
{
    killPostTimer();
    TorvinTrackingThreadManager::releaseInstance(m_threadManager.get());
    m_threadManager.reset();
}

void TorvinTrackingImplBase::logEvent(const std::string& type, const Json::Value& parameters)
{
    if (!m_enable || m_isFeatureDisabledFromServer)
        return;
    TorvinTrackingEventBase event;
    event.type = type;
    event.parameters = parameters.isObject() ? parameters : Json::Value(Json::objectValue);
    event.timestamp = std::chrono::system_clock::now();
    logEventRecord(event);
}

void TorvinTrackingImplBase::logEventRecord(const TorvinTrackingEventBase& event)
{
    const std::vector<Json::Value> records = convertEvent(event);
    if (!records.empty()) {
        for (const Json::Value& record : records) {
            m_currentSessionObject->m_events.push_back(record);
            // The record itself may carry ids; the log names its type and step only.
            TorvinWrite(kTorvinLogDebug, this,
                        "Logged event: type " + record["eventType"].asString() + ", step " + record.get("step", "").asString());
        }
        saveToPersistence();
        if (m_postInterval == 0.0)
            postIntervalTimerExpired();
        else if (!m_postTimer && !m_isRequestInProgress && isAbleToPostEvent())
            resetPostTimer(m_postInterval);
    }
    if (event.type == "TORVINSTANDARD::SESSION_END") {
        TorvinWrite(kTorvinLogDebug, this, "Logging session end event, " + event.type + ". Posting event queue now.");
        postPendingEvents(true);
    } else if (m_currentSessionObject->countOfEvents() >= kMaxEventsPerSession) {
        TorvinWrite(kTorvinLogDebug, this,
                    "Current number of events (" + std::to_string(m_currentSessionObject->countOfEvents()) +
                        ") has reached maximum (" + std::to_string(kMaxEventsPerSession) + "). Posting event queue now.");
        postPendingEvents(false);
    }
}

void TorvinTrackingImplBase::addCustomSessionValue(const std::string& value, const std::string& key)
{
    if (key.empty()) {
        TorvinWrite(kTorvinLogDebug, this, "Attempt to add custom session data with nils.");
        return;
    }
    m_customSessionData[key] = value;
}

void TorvinTrackingImplBase::removeCustomSessionValue(const std::string& key)
{
    if (key.empty()) {
        TorvinWrite(kTorvinLogDebug, this, "Attempt to remove custom session value with nil key.");
        return;
    }
    m_customSessionData.removeMember(key);
}

void TorvinTrackingImplBase::setTrackingAttribute(const std::string& value, const std::string& key)
{
    if (!value.empty() && !key.empty())
        m_trackingAttributes[key] = value;
}

void TorvinTrackingImplBase::setEnable(bool flag)
{
    TorvinWrite(kTorvinLogDebug, this, std::string("Tracking ") + (flag ? "ENABLED" : "DISABLED"));
    if (flag == m_enable)
        return;
    if (!flag) {
        Json::Value parameters(Json::objectValue);
        parameters["eventType"] = "TORVINSTANDARD::USER_TRACKING_OPTOUT";
        logEvent("TORVINSTANDARD::USER_TRACKING_OPTOUT", parameters);
        std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
        if (environment && environment->isDataAvailable()) {
            TorvinWrite(kTorvinLogDebug, this, "Posting queued events up to and including tracking disable event.");
            postPendingEvents(false);
        }
        if (m_currentSessionObject->countOfEvents() > 0) {
            TorvinWrite(kTorvinLogDebug, this, "Removing events from queue.");
            m_currentSessionObject = std::make_shared<TorvinTrackingBaseSessionObject>();
        }
        if (!m_sessionsToPost.empty()) {
            TorvinWrite(kTorvinLogDebug, this, "Removing unposted sessions.");
            m_sessionsToPost.clear();
        }
        killPostTimer();
    }
    m_enable = flag;
    saveToPersistence();
}

void TorvinTrackingImplBase::setPostEnable(bool flag)
{
    if (flag != m_postEnable) {
        m_postEnable = flag;
        if (std::shared_ptr<TorvinPersistenceImpl> document = persistence(kTorvinStorageDocument)) {
            document->setValue(Json::Value(flag), "trackingPostEnabledFlag");
            document->synchronize();
        } else {
            TorvinWrite(kTorvinLogError, this, "Could not get persistence object for tracking component (document storage)!");
        }
    }
    if (isAbleToPostEvent())
        resetPostTimer(m_postInterval);
}

bool TorvinTrackingImplBase::hasDataToPost() const
{
    return !m_sessionsToPost.empty() || m_currentSessionObject->countOfEvents() > 0;
}

void TorvinTrackingImplBase::postQueuedNow()
{
    m_quitPosting = true;
    m_quitPostFailed = false;
    if (m_isRequestInProgress)
        return;  // its completion sends the rest
    killPostTimer();
    postPendingEvents(false);
}

bool TorvinTrackingImplBase::isPostSettled() const
{
    if (m_isRequestInProgress)
        return false;
    return !hasDataToPost() || m_quitPostFailed || !isPostingSwitchedOn();
}

bool TorvinTrackingImplBase::isPostingSwitchedOn() const
{
    return m_enable && !m_isFeatureDisabledFromServer && m_postEnable;
}

bool TorvinTrackingImplBase::isAbleToPostEvent()
{
    if (!isPostingSwitchedOn())
        return false;
    TorvinBaseCore* core = TorvinBase::getInstance();
    const int status = core && core->network() ? core->network()->getNetworkStatus() : kTorvinNetworkUnknown;
    if (status == kTorvinNetworkOk) {
        std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
        if (environment && environment->isDataAvailable())
            return true;
        m_isPostPending = true;
        addObserverForCorvaneEnvironmentUpdateFinished();
        return false;
    }
    resetPostTimer(5.0);
    return false;
}

void TorvinTrackingImplBase::resetPostTimer(double seconds)
{
    killPostTimer();
    if (!m_threadManager)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "Creating event post timer for %.2f seconds.", seconds);
    TorvinWrite(kTorvinLogDebug, this, text);
    std::weak_ptr<TorvinTrackingImplBase> weak = weak_from_this();
    m_postTimer = m_threadManager->createTimer(seconds, [weak] {
        if (std::shared_ptr<TorvinTrackingImplBase> self = weak.lock())
            self->postIntervalTimerExpired();
    });
}

void TorvinTrackingImplBase::killPostTimer()
{
    if (m_postTimer && m_threadManager)
        m_threadManager->cancelTimer(*m_postTimer);
    m_postTimer.reset();
}

void TorvinTrackingImplBase::postIntervalTimerExpired()
{
    killPostTimer();
    postPendingEvents(false);
}

void TorvinTrackingImplBase::saveToPersistence()
{
    if (std::shared_ptr<TorvinPersistenceImpl> cache = persistence(kTorvinStorageCache)) {
        TorvinWrite(kTorvinLogDebug, this, "Saving event queue to persistence (cache storage).");
        // The sessions carry device and player ids: the store is encrypted.
        if (!cache->encryption())
            cache->setEncryption(true);
        cache->setValue(Json::Value(2), "dataVersion");
        cache->setValue(m_currentSessionObject->encode(), "currentSessionObject");
        cache->setValue(TorvinTrackingSessionReader::encodeQueue(m_sessionsToPost), "queuedSessionObjects");
        cache->setValue(m_customSessionData, "sessionData");
        cache->setValue(m_trackingAttributes, "trackingAttributes");
        cache->synchronize();
    } else {
        TorvinWrite(kTorvinLogError, this, "Could not get persistence object for tracking component (cache storage)!");
    }
    if (std::shared_ptr<TorvinPersistenceImpl> document = persistence(kTorvinStorageDocument)) {
        TorvinWrite(kTorvinLogDebug, this, "Saving tracking enable/disable flag to persistence (document storage).");
        if (!document->backUp())
            document->setBackUp(true);
        document->setValue(Json::Value(m_enable.load()), "trackingEnabledFlag");
        document->synchronize();
    } else {
        TorvinWrite(kTorvinLogError, this, "Could not get persistence object for tracking component (document storage)!");
    }
}

void TorvinTrackingImplBase::queueCurrentEventsForPost()
{
    if (m_currentSessionObject->countOfEvents() > 0) {
        m_sessionsToPost.push_back(m_currentSessionObject);
        dropExtraSessions();
    } else {
        TorvinWrite(kTorvinLogError, this, "Unexpected state, currentSessionObject events list is nil or empty.");
    }
    m_currentSessionObject = std::make_shared<TorvinTrackingBaseSessionObject>(m_currentSessionObject->m_sessionData);
}

void TorvinTrackingImplBase::dropExtraSessions()
{
    auto pass = [this](bool check) {
        if (m_sessionsToPost.size() < kMaxQueuedSessions)
            return true;
        TorvinWrite(kTorvinLogDebug, this,
                    "Current number of sessions (" + std::to_string(m_sessionsToPost.size()) + ") has reached maximum (" +
                        std::to_string(kMaxQueuedSessions) + "). Removing old sessions.");
        std::size_t start = 0;
        while (start < m_sessionsToPost.size()) {
            std::size_t end = start + 1;
            while (end < m_sessionsToPost.size() && isSameSession(*m_sessionsToPost[end - 1], *m_sessionsToPost[end]))
                ++end;
            std::vector<TorvinTrackingSessionPtr> run(m_sessionsToPost.begin() + start, m_sessionsToPost.begin() + end);
            if (!check || canDropSession(run)) {
                m_sessionsToPost.erase(m_sessionsToPost.begin() + start, m_sessionsToPost.begin() + end);
                if (m_sessionsToPost.size() < kMaxQueuedSessions)
                    return true;
            } else {
                start = end;
            }
        }
        return m_sessionsToPost.size() < kMaxQueuedSessions;
    };
    if (pass(true))
        return;
    TorvinWrite(kTorvinLogDebug, this, "Failed to drop enough sessions. Dropping sessions without checking canDropSession.");
    if (!pass(false))
        TorvinWrite(kTorvinLogError, this,
                    "Still unable to drop enough sessions. Remaining number: " + std::to_string(m_sessionsToPost.size()));
}

void TorvinTrackingImplBase::clearPostedSessions(const std::vector<TorvinTrackingSessionPtr>& posted)
{
    for (const TorvinTrackingSessionPtr& session : posted) {
        auto it = std::find(m_sessionsToPost.begin(), m_sessionsToPost.end(), session);
        if (it != m_sessionsToPost.end())
            m_sessionsToPost.erase(it);
    }
}

void TorvinTrackingImplBase::updateFeatureDisableState()
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
    if (!environment || !environment->isDataAvailable())
        return;
    m_isFeatureDisabledFromServer = environment->isFeatureDisabled(getFeatureTag());
    if (m_isFeatureDisabledFromServer)
        TorvinWrite(kTorvinLogInfo, this, "*** FEATURE DISABLED FROM SERVER ***");
}

void TorvinTrackingImplBase::addObserverForCorvaneEnvironmentUpdateFinished()
{
    if (m_observing)
        return;
    m_observing = true;
    std::weak_ptr<TorvinTrackingImplBase> weak = weak_from_this();
    TorvinNotificationCenter::defaultCenter().addObserver(
        this, TorvinCorvaneEnvironmentImpl::kStartupRequestsFinishedNotification, nullptr,
        [weak](const TorvinNotification& notification) {
            std::shared_ptr<TorvinTrackingImplBase> self = weak.lock();
            if (!self)
                return;
            auto it = notification.userInfo.find("result");
            const std::string result = it == notification.userInfo.end() ? std::string() : it->second;
            self->onWorker([result](TorvinTrackingImplBase& impl) {
                impl.updateFeatureDisableState();
                impl.onCorvaneEnvironmentUpdateFinished(result);
            });
        });
}

void TorvinTrackingImplBase::removeEnvironmentObserver()
{
    TorvinNotificationCenter::defaultCenter().removeObserver(this, TorvinCorvaneEnvironmentImpl::kStartupRequestsFinishedNotification);
    m_observing = false;
}

void TorvinTrackingImplBase::onCorvaneEnvironmentUpdateFinished(const std::string& result)
{
    if (result != "1")
        return;
    if (m_isFeatureDisabledFromServer)
        m_currentSessionObject = std::make_shared<TorvinTrackingBaseSessionObject>();
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
    if (environment) {
        const int64_t interval = environment->getTrackingPostInterval();
        m_postInterval = interval < 0 ? 1.0 : static_cast<double>(interval);
        auto usable = [](const Json::Value& value, bool zeroIsMissing) {
            return value.isString() && !value.asString().empty() && !(zeroIsMissing && value.asString() == "0");
        };
        struct Fill {
            const char* key;
            bool zeroIsMissing;
            std::optional<std::string> (TorvinCorvaneEnvironmentImpl::*read)();
            const char* what;
        };
        const Fill fills[] = {{"sellId", true, &TorvinCorvaneEnvironmentImpl::getSellId, "SELLID"},
                              {"hwId", false, &TorvinCorvaneEnvironmentImpl::getQZHardwareId, "HARDWARE ID"},
                              {"deviceId", true, &TorvinCorvaneEnvironmentImpl::getQZDeviceId, "DEVICE ID"},
                              {"corvaneId", false, &TorvinCorvaneEnvironmentImpl::getCorvaneId, "CORVANE ID"}};
        for (const TorvinTrackingSessionPtr& session : m_sessionsToPost) {
            Json::Value& data = *session->m_sessionData;
            if (!data.isObject() || data.empty())
                continue;
            for (const Fill& fill : fills) {
                if (usable(data[fill.key], fill.zeroIsMissing))
                    continue;
                data[fill.key] = ((*environment).*(fill.read))().value_or(std::string());
                if (!usable(data[fill.key], fill.zeroIsMissing))
                    TorvinWrite(kTorvinLogError, this,
                                "TRACK_BASE:" + m_name + ": " + fill.what + " WAS STILL NULL AFTER CORVANE UPDATE");
            }
        }
    }
    TorvinWrite(kTorvinLogDebug, this, "Corvane environment update successful. Removing observer and re-attempting event post.");
    removeEnvironmentObserver();
    if (m_isPostPending) {
        m_isPostPending = false;
        resetPostTimer(0);
    }
}

} // namespace QZ::Torvin
