/*
 * Routes the events of all modules through one object: each delivery is parsed, its publisher is
 * checked against the channel, and a handler chosen by channel takes over. The life-cycle handler
 * here works on a copy of the state, collects rules for values that may have to wait, and gives
 * both to runRules, which runs what has become due and then makes the copy current. Rules left
 * over stay pending and are tested again on every later run, so modules may start in any order.
 * The tables at the top tie module names, channels and readiness flags together and have to agree
 * with each other.
 */
#include "sdk/vokcentralservices/logic/RoutingLogic.h"

#include "sdk/vokcentralservices/logic/ModuleDeliveries.h"

#include "sdk/vokcentralservices/eventbus/EventPublishing.h"
#include "sdk/vokcentralservices/eventbus/EventBusServer.h"

#include <cassert>
#include <cstring>

namespace vokcentralservices {

namespace {

// The null entry ends the list for readers that get only the pointer, so it has to stay last. A
// channel missing here is not subscribed by create, even if handle has a branch for it.
const char* const kLogicChannels[] = {"#eb.logic",
                                      "#sdk.evt",
                                      "#csdk.vokAds.evt",
                                      "#csdk.vokIAP.evt",
                                      "#csdk.vokAnalytics.evt",
                                      "#csdk.vokAppTracking.evt",
                                      "#csdk.vokCentralServices.evt",
                                      "#csdk.vokCentralServices.profileService.evt",
                                      "#csdk.vokMarketing.evt",
                                      "#csdk.vokCustomerSupport.evt",
                                      "#csdk.vokMarketing.crossPromo.evt",
                                      "#csdk.qzmobileLCM.evt",
                                      "#csdk.vokMarketing.pinpoint.evt",
                                      "#csdk.quenmarchsecurity.evt",
                                      nullptr};

// The flag is a pointer to member, so one piece of code can set or clear the readiness of
// whichever module was looked up, on any copy of the state.
struct ModuleEntry {
    const char* name;
    const char* commandChannel;
    bool RoutingState::*flag;
};

// Names are matched exactly against the "name" of a life-cycle event. The channel is listed rather
// than derived because the two can differ: "QuenmarchLCM" takes its commands on
// "#csdk.qzmobileLCM".
const ModuleEntry kModules[] = {
    {"VokAds", "#csdk.vokAds", &RoutingState::adsReady},
    {"VokAnalytics", "#csdk.vokAnalytics", &RoutingState::analyticsReady},
    {"VokAppTracking", "#csdk.vokAppTracking", &RoutingState::appTrackingReady},
    {"VokCentralServices", "#csdk.vokCentralServices", &RoutingState::centralServicesReady},
    {"VokIAP", "#csdk.vokIAP", &RoutingState::iapReady},
    {"VokMarketing", "#csdk.vokMarketing", &RoutingState::marketingReady},
    {"VokCustomerSupport", "#csdk.vokCustomerSupport", &RoutingState::customerSupportReady},
    {"QuenmarchLCM", "#csdk.qzmobileLCM", &RoutingState::quenmarchLCMReady},
    {"QuenmarchSecurity", "#csdk.quenmarchsecurity", &RoutingState::quenmarchSecurityReady},
};

const ModuleEntry* findModule(const std::string& name)
{
    for (const ModuleEntry& entry : kModules) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

// The command channel of the module that owns an event channel: "#csdk.vokMarketing" for
// "#csdk.vokMarketing.crossPromo.evt".
std::string owningCommandChannel(const std::string& eventChannel)
{
    // In "#csdk.vokMarketing.crossPromo.evt" the first dot is at 5 and the second at 18, so the
    // first 18 characters remain: "#csdk.vokMarketing". With a single dot the second search finds
    // nothing and the whole text is returned; with no dot the result is empty, which isOwner
    // refuses.
    std::size_t firstDot = eventChannel.find('.');
    if (firstDot == std::string::npos)
        return {};
    std::size_t secondDot = eventChannel.find('.', firstDot + 1);
    return eventChannel.substr(0, secondDot);
}

// The registered owner of a module's command channel, the subscription id the module takes:
// "@csdk.vokAds" for "#csdk.vokAds".
std::string ownerOf(const std::string& commandChannel)
{
    return commandChannel.size() > 1 ? "@" + commandChannel.substr(1) : std::string();
}

// The publisher is the module's registered owner and listens on the module's command channel.
// A configuration request may also come from one of the module's own helpers ("@csdk.vokAds.<name>").
bool isOwner(vokeventbus_EventBus bus, const std::string& publisher, const std::string& commandChannel,
             bool helperAllowed)
{
    // rfind from position 0 is a prefix test. The added dot keeps "@csdk.vokAdsExtra" from passing
    // as a helper of "@csdk.vokAds", and a helper too must itself listen on the command channel.
    const std::string owner = ownerOf(commandChannel);
    const bool named = publisher == owner || (helperAllowed && publisher.rfind(owner + ".", 0) == 0);
    return !owner.empty() && named && subscriptionListensOn(bus, publisher.c_str(), commandChannel.c_str());
}

void reportError(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const char* id, std::size_t evtSize,
                 const MinEvent* evt, const char* t, const char* m)
{
    vokeventbus_publishError(bus, token, id, t, m, evtSize, evt);
}

// "configRequested" with the default in "jsonConfig" on these channels asks for this tag.
struct ConfigRequestEntry {
    const char* channel;
    const char* configName;
};
const ConfigRequestEntry kConfigRequests[] = {
    {"#csdk.vokAds.evt", "SDK_CONFIG_VOKADS"},
    {"#csdk.vokCentralServices.evt", "SDK_CONFIG_VOKCENTRALSERVICES"},
    {"#csdk.vokIAP.evt", "SDK_CONFIG_VOKIAP"},
    {"#csdk.vokMarketing.evt", "SDK_CONFIG_VOKMARKETING"},
    {"#csdk.vokAnalytics.evt", "SDK_CONFIG_VOKANALYTICS"},
    {"#csdk.vokAppTracking.evt", "SDK_CONFIG_VOKAPPTRACKING"},
    {"#csdk.vokCustomerSupport.evt", "SDK_CONFIG_VOKCUSTOMERSUPPORT"},
    {"#csdk.qzmobileLCM.evt", "SDK_CONFIG_QUENMARCHLCM"},
    {"#csdk.quenmarchsecurity.evt", "SDK_CONFIG_QUENMARCHSECURITY"},
};

} // namespace

// A tag without an entry counts as not preloaded, an entry with empty text is a preload still
// awaiting its result, and any text other than "true" counts as not preloaded.
TagPreloadState tagPreloadState(const RoutingState& state, const std::string& tagName)
{
    auto it = state.tagPreloadResults.find(tagName);
    if (it == state.tagPreloadResults.end())
        return TagPreloadState::NotPreloaded;
    if (it->second == "true")
        return TagPreloadState::Preloaded;
    if (it->second.empty())
        return TagPreloadState::PreloadPending;
    return TagPreloadState::NotPreloaded;
}

// The state exists from construction on and is only ever replaced by another one, so the methods
// dereference mState without a null check.
RoutingLogic::RoutingLogic() : mState(std::make_unique<RoutingState>()) {}

const char* const* RoutingLogic::channels()
{
    return kLogicChannels;
}

void RoutingLogic::create(vokeventbus_EventBus eventBus)
{
    // The constructor is private, so std::make_shared could not reach it; the object is created
    // with new inside this member instead.
    std::shared_ptr<RoutingLogic> logic(new RoutingLogic());
    // The self reference is set before subscribing: the bus may call back ("unsubscribed" of a
    // refused subscription) before vokeventbus_subscribe returns.
    logic->mSelf = logic;
    // Once the local pointer is reset, mSelf is the only owner. The raw pointer serves as callback
    // data only and must not be used after the subscribe call, since the object may already be
    // gone by then.
    RoutingLogic* raw = logic.get();
    logic.reset();
    subscribeAsHost(eventBus, "@eb.logic", kLogicChannels, &RoutingLogic::eventBusCallback, raw);
}

// Conditions and actions see newState, while mState keeps the previous state until the loop has
// ended. Rules whose condition fails stay pending for the next call, so even a call without new
// rules can trigger deliveries.
void RoutingLogic::runRules(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, RoutingState newState,
                            std::vector<RoutingRule> newRules)
{
    for (RoutingRule& rule : newRules) {
        if (rule.replacementKey != 0) {
            // One match is enough, because every keyed rule passes through here and so at most one
            // per key is ever pending. The replacement goes to the end of the list and is
            // therefore tested before older rules.
            for (auto it = mPendingRules.begin(); it != mPendingRules.end(); ++it) {
                if (it->replacementKey == rule.replacementKey) {
                    mPendingRules.erase(it);
                    break;
                }
            }
        }
        mPendingRules.push_back(std::move(rule));
    }
    // With A and B pending and C new, the order is C, B, A. Counting down by index keeps the loop
    // valid: erasing entry i moves only entries above it, which have already been tested.
    for (std::size_t i = mPendingRules.size(); i-- > 0;) {
        if (mPendingRules[i].condition(newState)) {
            // The rule is moved out and erased before its action runs, so it is no longer pending
            // while it delivers and cannot run a second time.
            RoutingRule rule = std::move(mPendingRules[i]);
            mPendingRules.erase(mPendingRules.begin() + static_cast<std::ptrdiff_t>(i));
            rule.action(bus, token, newState);
        }
    }
    *mState = std::move(newState);
}

void RoutingLogic::eventBusCallback(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, const char* id,
                                    std::size_t evtSize, const MinEvent* evt, void* hData)
{
    assert(hData != nullptr && evt != nullptr && "hData != nullptr && evt != nullptr");
    if (hData == nullptr || evt == nullptr)
        return;
    // handle may destroy the object on "unsubscribed", so nothing may touch hData after this call.
    static_cast<RoutingLogic*>(hData)->handle(eventBus, token, id, evtSize, evt);
}

bool RoutingLogic::publisherOwnsChannel(vokeventbus_EventBus bus, const std::string& channel, const std::string& action,
                                       const Json& data) const
{
    const char* named = deliveringPublisher(bus);
    if (named == nullptr || *named == '\0')
        return false;
    const std::string publisher = named;
    // This channel is shared by all modules, so its text does not reveal the owner; the name in
    // the data decides whose owner must have published.
    if (channel == "#sdk.evt") {
        const ModuleEntry* module = findModule(jsonString(data, "name"));
        if (module)
            return isOwner(bus, publisher, module->commandChannel, false);
        // A name outside the table drives no flag; its version report still needs a publisher
        // that is one of the modules.
        for (const ModuleEntry& entry : kModules) {
            if (isOwner(bus, publisher, entry.commandChannel, false))
                return true;
        }
        return false;
    }
    return isOwner(bus, publisher, owningCommandChannel(channel), action == "configRequested");
}

void RoutingLogic::handle(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const char* id,
                          std::size_t evtSize, const MinEvent* evt)
{
    std::string channel = evt->channel ? evt->channel : "";
    std::string action = evt->action ? evt->action : "";
    Json data = nullptr;
    if (evt->data && *evt->data) {
        if (!parseEventData(bus, token, id, evtSize, evt, data))
            return;
    }
    if (channel == "#me") {
        if (action == "unsubscribed") {
            // The last owner goes: this object ends here, inside its own callback.
            std::shared_ptr<RoutingLogic> last = std::move(mSelf);
            // Ownership was moved to a local first, so the object is not destroyed through a reset
            // of its own member. From here on no member may be used, and the code only returns.
            last.reset();
        }
        return;
    }
    if (channel == "#eb.logic") {
        // The logic is the host's: only the host resets or steers it.
        const char* publisher = deliveringPublisher(bus);
        if (publisher == nullptr || std::strcmp(publisher, EventBusServer::kHostId) != 0) {
            reportError(bus, token, id, evtSize, evt, "badSender", "only the bus's host steers the logic");
            return;
        }
        if (action == "reset") {
            // All readiness flags fall back to false, so new rules wait until modules announce
            // themselves again. The subscription and mSelf are untouched, but a reference obtained
            // earlier from state() is no longer valid.
            mState = std::make_unique<RoutingState>();
            mPendingRules.clear();
        } else {
            reportError(bus, token, id, evtSize, evt, "unknown", "Unknown action");
        }
        return;
    }
    // Checked before any dispatch, so the module handlers can take the publisher as established.
    if (!publisherOwnsChannel(bus, channel, action, data)) {
        reportError(bus, token, id, evtSize, evt, "badSender", "publisher does not own this channel");
        return;
    }
    if (channel == "#sdk.evt") {
        onModuleLifeCycle(bus, token, action, data);
    } else if (channel == "#csdk.vokAnalytics.evt") {
        onAnalytics(bus, token, action, data);
    } else if (channel == "#csdk.vokCentralServices.evt") {
        onCentralServices(bus, token, action, data);
    } else if (channel == "#csdk.vokCentralServices.profileService.evt") {
        onProfileService(bus, token, action, data);
    } else if (channel == "#csdk.vokAds.evt") {
        onAds(bus, token, action, data);
    } else if (channel == "#csdk.vokIAP.evt") {
        onIAP(bus, token, action, data);
    } else if (channel == "#csdk.vokAppTracking.evt") {
        onAppTracking(bus, token, action, data);
    } else if (channel == "#csdk.vokMarketing.evt") {
        onMarketing(bus, token, action, data);
    } else if (channel == "#csdk.vokMarketing.crossPromo.evt") {
        onCrossPromo(bus, token, action, data);
    } else if (channel == "#csdk.vokMarketing.pinpoint.evt") {
        onPinpoint(bus, token, action, data);
    } else if (action == "configRequested") {
        // Only channels without a branch above get here, such as "#csdk.vokCustomerSupport.evt";
        // their other actions are ignored without a report.
        for (const ConfigRequestEntry& entry : kConfigRequests) {
            if (channel == entry.channel)
                requestConfig(bus, token, entry.configName, jsonString(data, "jsonConfig"), false);
        }
    }
}

void RoutingLogic::onModuleLifeCycle(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                     const std::string& action, const Json& data)
{
    std::string name = jsonString(data, "name");
    const ModuleEntry* module = findModule(name);
    RoutingState copy = *mState;
    if (action == "destroyed") {
        // Only readiness and the preload result are withdrawn; ids, consent and the module's tag
        // name stay for a restart.
        if (module)
            copy.*(module->flag) = false;
        auto tag = copy.sdkTagNames.find(name);
        if (tag != copy.sdkTagNames.end())
            copy.tagPreloadResults.erase(tag->second);
        // Committing instead of assigning the copy also gives pending rules a run on the changed
        // state.
        commit(bus, token, std::move(copy));
        return;
    }
    if (action != "initialized")
        return;
    std::string version = jsonString(data, "version");
    std::vector<RoutingRule> rules;
    // Name and version are captured by value because the rule may run long after this event, while
    // zubsdkVersion is read when it runs. If VokAds starts before VokAnalytics, its report waits
    // and then carries the version that VokAnalytics announced. Key 0 lets the reports of several
    // modules wait side by side.
    rules.push_back({"send " + name + " SDK version to VokAnalytics",
                     [](const RoutingState& s) { return s.analyticsReady; },
                     [name, version](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                         publishEvent(b, t, "#csdk.vokAnalytics", "logEvent",
                                      Json{{"st1", "SDK"},
                                           {"st2", "SDK_VERSION"},
                                           {"st3", name},
                                           {"data", {{"version", version}, {"ZubSDKVersion", s.zubsdkVersion}}}});
                         publishEvent(b, t, "#csdk.vokCentralServices.profileService", "updateValue",
                                      Json{{"assoc", "device"},
                                           {"name", name + "_version"},
                                           {"val", version},
                                           {"valType", "string"},
                                           {"op", "upsert"}});
                     },
                     0});
    if (name == "VokAnalytics") {
        // Stored in the copy before runRules, so every version report released by this same event
        // already finds it.
        copy.zubsdkVersion = jsonString(data, "ZubSDKVersion");
        publishEvent(bus, token, "#csdk.vokAnalytics", "getConfig", nullptr);
        publishEvent(bus, token, "#csdk.vokCentralServices.profileService", "updateValue",
                     Json{{"assoc", "device"},
                          {"name", "zubsdk_version"},
                          {"val", copy.zubsdkVersion},
                          {"valType", "string"},
                          {"op", "upsert"}});
    } else if (name == "VokAds") {
        rules.push_back(userIDToAdsRule());
        // Covers consent that arrived before the module started; without consent so far, nothing
        // is queued here.
        if (copy.consentReceived)
            rules.push_back(consentToAdsRule(true));
    } else if (name == "VokMarketing") {
        if (copy.consentReceived)
            rules.push_back(consentToMarketingRule(true));
    } else if (name == "VokCentralServices") {
        // If the analytics device id is already known, this goes out in the run below, otherwise
        // once the id arrives. Key 10 means that a second "initialized" in the meantime replaces
        // the waiting rule, so the id is not sent twice.
        rules.push_back({"send s to VokCentralServices",
                         [](const RoutingState& s) { return !s.analyticsDeviceID.empty(); },
                         [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                             publishEvent(b, t, "#csdk.vokCentralServices", "setAnalyticsID",
                                          Json{{"key", "DEVICE_ANALYTICS"}, {"value", s.analyticsDeviceID}});
                         },
                         10});
    }
    // The flag has to be set before runRules, since rules waiting for this module test it there. A
    // module outside the table has no flag and adds only its version report.
    if (module)
        copy.*(module->flag) = true;
    runRules(bus, token, std::move(copy), std::move(rules));
}

} // namespace vokcentralservices
