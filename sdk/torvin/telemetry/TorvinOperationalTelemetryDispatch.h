#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/network/TorvinNetworkConnection.h"

namespace QZ::Torvin {

struct TorvinOperationalTelemetryEvent {
    std::string eventType;
    std::map<std::string, std::string> eventDictionary;
    std::chrono::system_clock::time_point loggedTime;
    // "TorvinOperationalTelemetryEvent(type)-(seconds since 1970) > {k=v, ...}".
    std::string description() const;
};

// Small technical events about the SDK's own work, queued in memory per type until a consumer
// takes them: network metrics ("com.qz.torvin.network") and tracking payloads
// ("com.qz.torvin.trackingimpl.corvane"). A queue three quarters full posts a warning; a full
// one drops its oldest half before the next event joins. A negative maximum has no limit, 0
// admits nothing.
// Every finished network connection reports here unless its caller gave a proxy.
class TorvinOperationalTelemetryDispatchImpl : public TorvinComponent,
                                               public TorvinConnectionTelemetry,
                                               public TorvinLogSource {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.operationaltelemetrydispatch";
    static constexpr const char* kNetworkType = "com.qz.torvin.network";
    static constexpr const char* kPayloadType = "com.qz.torvin.trackingimpl.corvane";
    static constexpr const char* kThresholdWarningNotification = "torvin.notification.ot.eventthresholdwarning";
    static constexpr int kDefaultMaximum = 100;

    TorvinOperationalTelemetryDispatchImpl();
    static std::shared_ptr<TorvinOperationalTelemetryDispatchImpl> getComponent();

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "OTDispatch"; }
    void restore() override { TorvinWrite(kTorvinLogDebug, this, "restore"); }
    void suspend() override { TorvinWrite(kTorvinLogDebug, this, "suspend"); }
    void resume() override { TorvinWrite(kTorvinLogDebug, this, "resume"); }
    void cleanup() override { TorvinWrite(kTorvinLogDebug, this, "cleanup"); }

    void logEvent(const std::string& eventType, const std::map<std::string, std::string>& eventDictionary);
    void logConnectionEvent(const TorvinNetworkConnection&, std::map<std::string, std::string> event) override
    {
        logEvent(kNetworkType, event);
    }
    // The queued events of the type, handed over (the queue starts again empty); none for an
    // unsupported or empty type.
    std::optional<std::vector<TorvinOperationalTelemetryEvent>> getEvents(const std::string& eventType);
    void setMaxEventCount(const std::string& eventType, int count);
    int getMaxEventCount(const std::string& eventType) const;

private:
    std::vector<TorvinOperationalTelemetryEvent>* queueOf(const std::string& eventType);
    bool canLogEvent(const std::string& eventType);
    void trimEventQueue(const std::string& eventType);
    void updateEventThresholdListeners();

    mutable std::recursive_mutex mMutex;
    std::vector<TorvinOperationalTelemetryEvent> mNetworkMetrics;
    std::vector<TorvinOperationalTelemetryEvent> mNetworkPayloads;
    std::map<std::string, int> mMaximum;
};

} // namespace QZ::Torvin
