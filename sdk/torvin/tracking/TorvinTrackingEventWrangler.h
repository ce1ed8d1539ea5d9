#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <json/value.h>

#include "sdk/torvin/base/TorvinApplicationLifeCycle.h"
#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/base/TorvinRunLoop.h"

namespace QZ::Torvin {

// Turns the application's life cycle into session events. A start or resume signal waits a
// quarter of a second as the pending event, so that a more telling one that follows (a URL
// open, a push tap) can replace it; then it opens the session. Runs on the owner's thread.
class TorvinTrackingEventWrangler : public TorvinComponent, public TorvinApplicationLifecycleObserver, public TorvinLogSource {
public:
    static constexpr const char* kLaunchUrlKey = kTorvinLaunchUrlKey;
    static constexpr const char* kLaunchRemoteNotificationKey = kTorvinLaunchRemoteNotificationKey;
    static constexpr double kWaitingPeriodSeconds = 0.25;

    ~TorvinTrackingEventWrangler() override;
    std::string getComponentId() const override;
    std::string getLogSourceTitle() const override { return "TrackingEventWrangler"; }
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;
    void teardown() override;

    void onApplicationLaunchWithOptions(const TorvinLaunchOptions& options) override;
    void onApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication) override;
    void onPushNotificationReceivedWithUserInfo(const std::map<std::string, std::string>& userInfo) override;
    void onApplicationBackground() override;

    void logPendingEventWithType(const std::string& type, const Json::Value& parameters);
    void pendingEventWaitingPeriodExpired();
    void logAndCheckEventWithType(const std::string& type, const Json::Value& parameters = Json::Value(Json::objectValue));
    static bool isPrecedenceHigherForEvent(const std::string& newType, const std::string& pendingType);
    static bool isSessionStartEvent(const std::string& type);
    const std::optional<std::string>& pendingEventType() const { return m_pendingEventType; }

private:
    void clearTimer();
    Json::Value pushParameters(const std::map<std::string, std::string>& userInfo, const char* idKey);

    std::optional<std::string> m_pendingEventType;
    Json::Value m_pendingEventParameters;
    std::optional<TorvinRunLoop::TimerId> m_pendingEventWaitingPeriodTimer;
    std::optional<std::chrono::steady_clock::time_point> m_sessionStartTimestamp;
    bool mObserving = false;
};

} // namespace QZ::Torvin
