#pragma once
// The central services as a module of the event bus: subscribed as "@csdk.vokCentralServices" to
// its three channels, it turns each arriving action into a call on the central-services object
// (or one of its services) and, as that object's listener, publishes the SDK's events with its
// own subscription, so the routing logic knows them for this module's. The module keeps itself
// alive until the bus confirms its unsubscription; the object is held only weakly.
#include "sdk/vokcentralservices/services/BusEventPublisher.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vokcentralservices {

class CentralServices;

class CentralServicesModule : public BusEventPublisher {
public:
    static constexpr const char* kSubscriberId = "@csdk.vokCentralServices";
    static constexpr const char* kRoutingLogicId = "@eb.logic";

    // Subscribes to the bus; the object's link may follow with setCentralServices (the factory
    // makes the module before the object that reports to it). A refused subscription leaves a
    // module that publishes nothing of its own and is freed with its last owner.
    static std::shared_ptr<CentralServicesModule> create(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                                         std::weak_ptr<CentralServices> centralServices,
                                                         const std::string& configText,
                                                         std::vector<std::string> debugTags, bool shouldSync);
    void setCentralServices(std::weak_ptr<CentralServices> centralServices);

    // Publishes "destroyed" and leaves the bus.
    void onDestroyed() override;

    static void onBusEvent(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const char* id,
                           std::size_t evtSize, const MinEvent* evt, void* hData);

private:
    explicit CentralServicesModule(Settings settings);
    void handle(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, std::size_t evtSize, const MinEvent* evt);
    void onCentralServicesAction(CentralServices& services, vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                 const std::string& action, const Json& data, std::size_t evtSize,
                                 const MinEvent* evt);
    void onProfileAction(CentralServices& services, vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                         const std::string& action, const Json& data, std::size_t evtSize, const MinEvent* evt);
    void onTagsAction(CentralServices& services, vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                      const std::string& action, const Json& data, std::size_t evtSize, const MinEvent* evt);

    std::shared_ptr<CentralServicesModule> mSelf;
    std::mutex mLinkMutex; // the link is set from the factory's thread, read on the bus's worker
    std::weak_ptr<CentralServices> mCentralServices;
    vokeventbus_TokenInternal* mSubscription = nullptr;
};

} // namespace vokcentralservices
