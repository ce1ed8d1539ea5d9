#pragma once
#include "sdk/vokanalytics/analytics/VokAnalyticsReal.h"
#include "sdk/vokcentralservices/eventbus/NativeEventBus.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vokanalytics {

// The analytics SDK as a module of the event bus: takes requests on "#csdk.vokAnalytics" (and the
// marketing channel "#csdk.vokAnalytics.pinpoint"), announces itself on "#sdk.evt", answers
// identifier and configuration requests and publishes the analytics object's identifier changes
// and profile requests on "#csdk.vokAnalytics.evt". Without a bus the requests collect in a
// bounded cache until one is attached.
class VokAnalyticsEventHandler : public VokAnalyticsEventListener,
                                 public std::enable_shared_from_this<VokAnalyticsEventHandler> {
public:
    // Records kept while no bus is attached; the oldest give way beyond it.
    static constexpr std::size_t kMaxPreEventBusCache = 1000;
    // The subscription the routing logic publishes its requests with.
    static constexpr const char* kRoutingLogicId = "@eb.logic";
    // The central services' subscription, which owns consent and the age gate.
    static constexpr const char* kCentralServicesId = "@csdk.vokCentralServices";
    // Requests taken only from the routing logic: ids, consent and marketing values.
    static bool isRoutingRequest(const std::string& channel, const std::string& action);

    ~VokAnalyticsEventHandler() override;

    void startWithEventBus(vokcentralservices::VokEventBus* bus, std::weak_ptr<VokAnalytics> analytics,
                           const std::string& version, const std::string& zubSDKVersion);
    // One delivered event; an unknown action on the request channel sets `error` (code 3328).
    void handleEvent(vokcentralservices::VokEventBus& bus, vokeventbus_TokenInternal* token,
                     const vokcentralservices::VokEvent& event, std::optional<vokcentralservices::VokEventError>& error);

    void onUpdateSessionID() override;
    void onUpdateUserIdentifier(const std::string& newId, const std::string& oldId) override;
    void recordAnalyticsRequest(const Json& record) override;
    void internalTargetedAdsChanged(bool on) override;

private:
    void publish(vokeventbus_TokenInternal* token, const std::string& channel, const std::string& action,
                 const Json& data);
    void publishAnalyticsDeviceID(vokeventbus_TokenInternal* token);
    void publishRevenueID(vokeventbus_TokenInternal* token, const std::string& revID);
    void publishConfig(vokeventbus_TokenInternal* token);
    void publishUserIDChangedEvent();
    void publishSessionIDChangedEvent(const std::string& sessionID);
    void flushEventBusCache();
    // The analytics object as the module was last given it (read under the lock: the analytics'
    // own thread calls the listener while the module starts).
    std::shared_ptr<VokAnalytics> lockAnalytics();
    void handleRequest(VokAnalytics& analytics, vokeventbus_TokenInternal* token, const std::string& action,
                       const Json& data, std::optional<vokcentralservices::VokEventError>& error);
    void handlePinpoint(VokAnalytics& analytics, const std::string& action, const Json& data);

    // The bus, the analytics object and the module's subscription are set while the module starts
    // and read from the bus's and the analytics' threads: all three only under mMutex.
    std::mutex mMutex;
    vokcentralservices::VokEventBus* mEventBus = nullptr;
    std::weak_ptr<VokAnalytics> mAnalytics;
    vokeventbus_TokenInternal* mToken = nullptr;
    std::string mPreviousSessionID;
    // While the module subscribes, announcements wait here (see publish).
    bool mSubscribing = false;
    std::thread::id mStarter;
    std::vector<vokcentralservices::VokEvent> mHeldEvents;
    std::vector<Json> mPreEventBusCache;
};

} // namespace vokanalytics
