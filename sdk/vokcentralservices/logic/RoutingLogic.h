#pragma once
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/logic/RoutingState.h"

#include <memory>
#include <string>
#include <vector>

namespace vokcentralservices {

// The one party that listens on every module's event channel, remembers what the modules
// announced and publishes requests to the modules that need a value, at once or through
// deferred rules. Lives on the bus worker: nothing here is locked, nothing may be called from
// another thread. It owns itself while subscribed and is destroyed by its "unsubscribed".
//
// A module's announcements are taken only from that module: an event on "#csdk.<module>…evt"
// counts only when its publishing token belongs to the module's registered owner, the
// subscription "@csdk.<module>" that listens on the module's command channel "#csdk.<module>"
// (a configuration request also from one of the module's helpers, "@csdk.<module>.<name>"), and
// a life-cycle event on "#sdk.evt" only when it comes from the named module's owner. The bus
// keeps a live id with its subscription, so no other subscriber can take the owner's id while
// the module runs. The event's sender text is free for any publisher to write, so it is never
// trusted; refused events are reported as "badSender". The logic subscribes as the bus's host
// ("@eb.logic", an id the bus keeps for its host) and takes control events ("#eb.logic") from
// the host alone.
class RoutingLogic {
public:
    // Subscribes a new logic as "@eb.logic" on the bus; it keeps itself alive.
    static void create(vokeventbus_EventBus eventBus);
    // The channels it listens on (its control channel and every module's event channels),
    // closed by a null entry.
    static const char* const* channels();

    // The rule engine: appends the new rules (replacing by key), runs every pending rule whose
    // condition holds on the new state, newest first, then makes the new state current.
    void runRules(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, RoutingState newState,
                  std::vector<RoutingRule> newRules);

    const RoutingState& state() const { return *mState; }
    std::size_t pendingRuleCount() const { return mPendingRules.size(); }

private:
    RoutingLogic();
    static void eventBusCallback(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, const char* id,
                                 std::size_t evtSize, const MinEvent* evt, void* hData);
    void handle(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const char* id, std::size_t evtSize,
                const MinEvent* evt);
    bool publisherOwnsChannel(vokeventbus_EventBus bus, const std::string& channel, const std::string& action,
                              const Json& data) const;

    void onModuleLifeCycle(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                           const Json& data);
    void onAnalytics(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                     const Json& data);
    void onCentralServices(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                           const Json& data);
    // The central services' message, care-event and forwarding actions; false for another action.
    bool onCentralServicesMessage(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                  const std::string& action, const Json& data);
    void onProfileService(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                          const Json& data);
    void onAds(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
               const Json& data);
    void onIAP(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
               const Json& data);
    void onAppTracking(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                       const Json& data);
    void onMarketing(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                     const Json& data);
    void onCrossPromo(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                      const Json& data);
    void onPinpoint(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                    const Json& data);
    // Runs rules on the current state, unchanged.
    void runOnCurrent(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, std::vector<RoutingRule> rules)
    {
        runRules(bus, token, *mState, std::move(rules));
    }

    void requestConfig(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& configName,
                       const std::string& defaultConfig, bool remoteOnly);
    void requestCrossPromoCampaignConfig(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                         const std::string& sessionID);
    void commit(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, RoutingState newState)
    {
        runRules(bus, token, std::move(newState), {});
    }

    std::shared_ptr<RoutingLogic> mSelf;
    std::unique_ptr<RoutingState> mState;
    std::vector<RoutingRule> mPendingRules;
};

// Publishes a configuration to the module that owns it, in the form that module expects.
void forwardConfig(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& configName,
                   const std::string& configText, const std::string& source);

} // namespace vokcentralservices
