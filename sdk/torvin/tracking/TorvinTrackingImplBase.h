#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/tracking/TorvinTracking.h"
#include "sdk/torvin/tracking/TorvinTrackingSession.h"
#include "sdk/torvin/tracking/TorvinTrackingThreadManager.h"

namespace QZ::Torvin {

class TorvinPersistenceImpl;

// The common base of tracking back ends: converts logged events into records of the current
// session, queues finished sessions, keeps both across launches, decides when a post may be
// tried and bounds the queue. Every operation runs on the tracking worker (through the proxy);
// only the enable flags and the session id are read from other threads.
class TorvinTrackingImplBase : public TorvinLogSource, public std::enable_shared_from_this<TorvinTrackingImplBase> {
public:
    static constexpr std::size_t kMaxEventsPerSession = 50;
    static constexpr std::size_t kMaxQueuedSessions = 50;
    static constexpr double kMaxRetryDelay = 300.0;

    // What the app's settings say (on other platforms its property list): the default
    // tracking flag ("enable" / "disable") and the default post flag ("disable" stops posts).
    struct AppDefaults {
        std::optional<std::string> defaultTrackingEnableFlag;
        std::optional<std::string> defaultTrackingPostFlag;
    };

    explicit TorvinTrackingImplBase(std::string name);
    ~TorvinTrackingImplBase() override;

    virtual std::string getComponentId() const = 0;
    virtual std::string getFeatureTag() const = 0;
    std::string getLogSourceTitle() const override { return "Tracking"; }

    virtual void setup();
    virtual void restore();
    virtual void suspend();
    virtual void resume();
    virtual void cleanup();
    virtual void teardown();

    void logEvent(const std::string& type, const Json::Value& parameters);
    void addCustomSessionValue(const std::string& value, const std::string& key);
    void removeCustomSessionValue(const std::string& key);
    void setTrackingAttribute(const std::string& value, const std::string& key);
    virtual std::string getSessionId() { return std::string(); }
    bool enable() const { return m_enable.load(); }
    virtual void setEnable(bool flag);
    bool postEnable() const { return m_postEnable.load(); }
    void setPostEnable(bool flag);

    bool hasDataToPost() const;
    // The program's quit: see TorvinTracking::postQueuedNow.
    void postQueuedNow();
    bool isPostSettled() const;
    // Tracking on, not switched off by the server, posting allowed (network and ids aside).
    bool isPostingSwitchedOn() const;
    bool isAbleToPostEvent();
    void resetPostTimer(double seconds);
    void killPostTimer();
    void postIntervalTimerExpired();
    void saveToPersistence();
    void queueCurrentEventsForPost();
    void dropExtraSessions();
    void updateFeatureDisableState();

    // Runs `work` on the worker later, if this object is still alive then.
    void onWorker(std::function<void(TorvinTrackingImplBase&)> work);

    // Read-outs for the tests and the proxy.
    const TorvinTrackingSessionPtr& currentSession() const { return m_currentSessionObject; }
    const std::vector<TorvinTrackingSessionPtr>& sessionsToPost() const { return m_sessionsToPost; }
    double postRetryDelay() const { return m_postRetryDelay; }
    const Json::Value& customSessionData() const { return m_customSessionData; }
    double postInterval() const { return m_postInterval; }
    bool isRequestInProgress() const { return m_isRequestInProgress; }

protected:
    virtual std::vector<Json::Value> convertEvent(const TorvinTrackingEventBase& event) = 0;
    virtual void prepareForPost() = 0;
    virtual void postPendingEvents(bool inBackground) = 0;
    virtual bool isSameSession(const TorvinTrackingBaseSessionObject&, const TorvinTrackingBaseSessionObject&) { return false; }
    virtual bool canDropSession(const std::vector<TorvinTrackingSessionPtr>&) { return true; }

    void logEventRecord(const TorvinTrackingEventBase& event);
    void addObserverForCorvaneEnvironmentUpdateFinished();
    void removeEnvironmentObserver();
    void onCorvaneEnvironmentUpdateFinished(const std::string& result);
    std::shared_ptr<TorvinPersistenceImpl> persistence(int storage) const;
    // Removes the given sessions (by identity) from the queue.
    void clearPostedSessions(const std::vector<TorvinTrackingSessionPtr>& posted);

    std::string m_name;
    std::vector<TorvinTrackingSessionPtr> m_sessionsToPost;
    bool m_isPostPending = false;
    bool m_isRequestInProgress = false;
    // Set by postQueuedNow: a delivered post sends what was logged meanwhile at once, and a
    // failed one settles the quit (what failed stays queued and kept).
    bool m_quitPosting = false;
    bool m_quitPostFailed = false;
    double m_postRetryDelay = 1.0;
    std::shared_ptr<TorvinTrackingThreadManager> m_threadManager;
    Json::Value m_trackingAttributes = Json::Value(Json::objectValue);
    std::atomic<bool> m_isFeatureDisabledFromServer{false};
    std::atomic<bool> m_postEnable{true};
    bool m_observing = false;
    // Tracking waits for the player's choice: off until the game passes it (or a stored one
    // is restored), whatever the app's default says.
    std::atomic<bool> m_enable{false};
    Json::Value m_customSessionData = Json::Value(Json::objectValue);
    double m_postInterval = 1.0;
    TorvinTrackingSessionPtr m_currentSessionObject = std::make_shared<TorvinTrackingBaseSessionObject>();
    std::optional<TorvinTrackingThreadManager::TimerHandle> m_postTimer;
};

} // namespace QZ::Torvin
