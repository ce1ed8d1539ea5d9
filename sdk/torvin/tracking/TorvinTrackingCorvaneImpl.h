#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/torvin/base/TorvinError.h"
#include "sdk/torvin/tracking/TorvinTrackingImplBase.h"
#include "sdk/torvin/tracking/TorvinTrackingThreadManager.h"

namespace QZ::Torvin {

class TorvinCorvaneNetworkConnection;

// The Corvane back end: numbers each session's records under a 24-character session id, builds
// the session information sent with every session, posts the queue as one JSON list to
// "/tracking/api/core/logEvent" and decides from the reply what to discard.
class TorvinTrackingCorvaneImpl : public TorvinTrackingImplBase {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.trackingimpl.corvane";
    static constexpr const char* kTrackingServerKey = "corvane.tracking";
    static constexpr const char* kLogEventApi = "/tracking/api/core/logEvent";
    static constexpr const char* kPostingNotification = "torvin.notification.trackingimpl.corvane.postingToServer";
    static constexpr const char* kCustomEvent = "CORVANETRACKING::CUSTOM";

    TorvinTrackingCorvaneImpl();

    std::string getComponentId() const override { return kComponentId; }
    std::string getFeatureTag() const override { return "CorvaneTracker"; }
    std::string getLogSourceTitle() const override { return "TrackingCorvane"; }

    void restore() override;
    void cleanup() override;
    void setEnable(bool flag) override;
    std::string getSessionId() override;

    void resetSession();
    Json::Value generateSessionInfoDictionary(const std::optional<std::string>& corvaneId);
    // The body of a post of these sessions; none without a tracking URL (`baseUrl` set otherwise).
    std::optional<Json::Value> createPostBody(const std::vector<TorvinTrackingSessionPtr>& sessions, std::string& baseUrl);
    void onPostComplete(const std::vector<TorvinTrackingSessionPtr>& posted, bool hasResponse,
                        const std::optional<TorvinError>& error, long status);
    void onCorvaneIdChanged(const std::string& previous, const std::string& current);

    // The identity layer's announcements. Their user information carries the dictionaries as JSON
    // text (this notification center carries text only); a text that is not an object is ignored.
    static constexpr const char* kPidInfoUpdateNotification = "torvin.notification.identity.authenticator.pid.info.update";
    static constexpr const char* kMainAuthenticatorChangeNotification =
        "torvin.notification.identity.main.authenticator.change";
    // Run on the tracking worker: the player's id map sent as "pidMap" (none when absent), and the
    // main authenticator's identity that accompanies purchases (kept when absent).
    void onPidInfoUpdateImpl(const std::optional<Json::Value>& pidMap);
    void onMainAuthenticatorUpdateImpl(const std::optional<Json::Value>& identity);
    const Json::Value& pidMap() const { return m_pidMap; }
    const Json::Value& mainAuthenticator() const { return m_mainAuthenticator; }

    static bool isCorvaneEvent(const std::string& type);
    static std::string makeSessionId(std::chrono::system_clock::time_point now);
    // The numbered pairs of a custom event, from its "keyTypeNN" / "keyValueNN" parameters.
    void parseCustomParameters(const Json::Value& parameters, Json::Value& record);
    int32_t eventNumber() const { return m_eventNumber; }

protected:
    std::vector<Json::Value> convertEvent(const TorvinTrackingEventBase& event) override;
    void prepareForPost() override;
    void postPendingEvents(bool inBackground) override;
    bool isSameSession(const TorvinTrackingBaseSessionObject& a, const TorvinTrackingBaseSessionObject& b) override;
    bool canDropSession(const std::vector<TorvinTrackingSessionPtr>& run) override;

private:
    void setSessionId(std::optional<std::string> id);

    int32_t m_eventNumber = 0;
    mutable std::mutex m_sessionIdMutex;
    std::optional<std::string> m_sessionId;
    std::vector<Json::Value> m_pendingEvents;
    Json::Value m_pidMap;
    Json::Value m_mainAuthenticator;
};

// The registered Corvane component: a proxy over a new Corvane back end.
class TorvinTrackingCorvaneComponent : public TorvinTrackingThreadProxy {
public:
    TorvinTrackingCorvaneComponent() : TorvinTrackingThreadProxy(std::make_shared<TorvinTrackingCorvaneImpl>()) {}
};

} // namespace QZ::Torvin
