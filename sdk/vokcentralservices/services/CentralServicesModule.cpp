/*
 * Carries commands from the event bus to the central-services object and sends the answers back as
 * events. create makes the module and subscribes it; from then on the bus enters through
 * onBusEvent, and handle checks channel, link, publisher and payload in that order before one of
 * three action methods runs, chosen by channel. A strong reference taken in handle keeps the
 * central-services object alive while a command runs. Unknown actions and untrusted publishers are
 * answered with an error event, while events with no live object behind them are dropped silently.
 */
#include "sdk/vokcentralservices/services/CentralServicesModule.h"

#include "sdk/vokcentralservices/eventbus/EventPublishing.h"
#include "sdk/vokcentralservices/services/CentralServices.h"

namespace vokcentralservices {

namespace {

// Commands arrive on the first three channels, which create subscribes to. The module only
// publishes on the ".evt" channel, so it doesn't receive its own answers from there.
constexpr const char* kModuleCommandChannel = "#csdk.vokCentralServices";
constexpr const char* kProfileCommandChannel = "#csdk.vokCentralServices.profileService";
constexpr const char* kTagsCommandChannel = "#csdk.vokCentralServices.tags";
constexpr const char* kModuleEvtChannel = "#csdk.vokCentralServices.evt";

// Ties the error to the offending event by passing that event along, under this module's
// subscriber id. The bus and token are those of the delivery being handled, not stored ones.
void refuse(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const char* type, const char* message,
            std::size_t evtSize, const MinEvent* evt)
{
    vokeventbus_publishError(bus, token, CentralServicesModule::kSubscriberId, type, message, evtSize, evt);
}

} // namespace

CentralServicesModule::CentralServicesModule(Settings settings) : BusEventPublisher(std::move(settings)) {}

// The returned pointer is not the only owner: while the subscription stands, the module also owns
// itself through mSelf, so a caller that drops its pointer does not end it. onDestroyed has to be
// called for that.
std::shared_ptr<CentralServicesModule> CentralServicesModule::create(vokeventbus_EventBus bus,
                                                                     vokeventbus_TokenInternal* token,
                                                                     std::weak_ptr<CentralServices> centralServices,
                                                                     const std::string& configText,
                                                                     std::vector<std::string> debugTags,
                                                                     bool shouldSync)
{
    Settings settings;
    settings.bus = bus;
    settings.configText = configText;
    settings.debugTags = std::move(debugTags);
    settings.shouldSync = shouldSync;
    std::shared_ptr<CentralServicesModule> module(new CentralServicesModule(std::move(settings)));
    // Set before subscribing, because the bus is given only a raw pointer as callback data and
    // can't keep the module alive itself.
    module->mSelf = module;
    module->setCentralServices(std::move(centralServices));
    // The trailing nullptr marks the end of the list, as no count is passed; a new command channel
    // goes before it and also needs a branch in handle.
    static const char* const kChannels[] = {kModuleCommandChannel, kProfileCommandChannel, kTagsCommandChannel, nullptr};
    module->mSubscription = vokeventbus_subscribe(bus, token, kSubscriberId, kChannels, &onBusEvent, module.get());
    // The module's own events carry its subscription, so the bus names it as their publisher.
    module->setPublishToken(module->mSubscription);
    if (!module->mSubscription)
        module->mSelf.reset(); // refused: no "unsubscribed" will come to release it
    return module;
}

void CentralServicesModule::setCentralServices(std::weak_ptr<CentralServices> centralServices)
{
    std::lock_guard lock(mLinkMutex);
    mCentralServices = std::move(centralServices);
}

// The base class goes first: its last event carries the module's subscription as token, which has
// to be still valid then. The module isn't freed here; that waits for the "unsubscribed" event on
// "#me", since deliveries may still reach the raw pointer until then.
void CentralServicesModule::onDestroyed()
{
    BusEventPublisher::onDestroyed();
    // Null when the bus refused the subscription; there is nothing to leave, and mSelf was already
    // released in create.
    if (mSubscription)
        vokeventbus_unsubscribe(publishBus(), mSubscription);
}

// Static, so it can serve as the bus's plain callback; hData is the module pointer given at
// subscription. An event shorter than kMinEventSize is dropped before any of its fields is read.
void CentralServicesModule::onBusEvent(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const char*,
                                       std::size_t evtSize, const MinEvent* evt, void* hData)
{
    if (hData == nullptr || evt == nullptr || evtSize < kMinEventSize)
        return;
    static_cast<CentralServicesModule*>(hData)->handle(bus, token, evtSize, evt);
}

void CentralServicesModule::handle(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, std::size_t evtSize,
                                   const MinEvent* evt)
{
    // A std::string must not be built from a null pointer, so missing fields become empty strings,
    // which match no channel or action below.
    const std::string channel = evt->channel ? evt->channel : "";
    const std::string action = evt->action ? evt->action : "";
    // Handled before the link is looked at, so the module is released even when the
    // central-services object is already gone.
    if (channel == "#me") {
        if (action == "unsubscribed") {
            // The last owner may go here: nothing of this object is touched afterwards.
            std::shared_ptr<CentralServicesModule> last = std::move(mSelf);
            last.reset();
        }
        return;
    }
    // The mutex covers only the copying of the link. The call itself runs without it, so a command
    // that leads back to setCentralServices can't deadlock on this non-recursive mutex.
    std::shared_ptr<CentralServices> services;
    {
        std::lock_guard lock(mLinkMutex);
        services = mCentralServices.lock();
    }
    if (!services)
        return;
    if (channel != kModuleCommandChannel && channel != kProfileCommandChannel && channel != kTagsCommandChannel)
        return;
    // The commands change who the player is, what is sent and to whom: they are taken from the
    // routing logic and from the module's own marketing actions, which the bus names by their
    // subscriptions. Only the cross-promotion check, a question answered on the asker's channel,
    // is open to the other modules.
    const std::string publisher = deliveringPublisher(bus);
    // For example, "setUserID" from "@eb.logic" passes, while from any other module it is refused
    // as "badSender". A "requestCrossPromoTargetAppCheck" from that other module passes on the
    // module channel, but is refused on the profile or tags channel.
    const bool trusted = publisher == kRoutingLogicId || publisher == kSubscriberId;
    if (!trusted && !(channel == kModuleCommandChannel && action == "requestCrossPromoTargetAppCheck")) {
        refuse(bus, token, "badSender", "publisher may not steer the central services", evtSize, evt);
        return;
    }
    // A missing or empty payload is no error: data stays JSON null and the action runs with it. A
    // payload that fails to parse ends the handling here, before any service is touched.
    Json data = nullptr;
    if (evt->data && *evt->data && !parseEventData(bus, token, kSubscriberId, evtSize, evt, data))
        return;
    if (channel == kModuleCommandChannel)
        onCentralServicesAction(*services, bus, token, action, data, evtSize, evt);
    else if (channel == kProfileCommandChannel)
        onProfileAction(*services, bus, token, action, data, evtSize, evt);
    else
        onTagsAction(*services, bus, token, action, data, evtSize, evt);
}

// Runs the commands of the module channel. The payload fields are not checked for presence here,
// so what a missing one means is decided by jsonString, jsonBool and the service called.
void CentralServicesModule::onCentralServicesAction(CentralServices& services, vokeventbus_EventBus bus,
                                                    vokeventbus_TokenInternal* token, const std::string& action,
                                                    const Json& data, std::size_t evtSize, const MinEvent* evt)
{
    if (action == "setUserID") {
        services.setUserID(jsonString(data, "userID"));
    } else if (action == "setAnalyticsID") {
        services.setAnalyticsID(jsonString(data, "value"));
    } else if (action == "getDeviceInfo") {
        // Goes to the common event channel, not to the asker, so every subscriber of that channel
        // can see the answer.
        publishEvent(bus, token, kModuleEvtChannel, "deviceInfo", deviceInfoJson(services.getDeviceInfo()));
    } else if (action == "recordAnalyticsRequest") {
        // Copies just these seven keys, so the map has all of them whatever the payload holds, and
        // other payload fields are not passed on.
        std::map<std::string, std::string> request;
        for (const char* key : {"association", "fieldName", "mapKeyName", "fieldValue", "fieldType",
                                "writeOperation", "requestId"})
            request[key] = jsonString(data, key);
        services.profileService().recordAnalyticsRequest(request);
    } else if (action == "crossPromoReady") {
        // This flag decides further down whether a cross-promotion check is forwarded or answered
        // as blocked.
        services.setCrossPromoReady(true);
    } else if (action == "crossPromoDisabled") {
        services.setCrossPromoReady(false);
    } else if (action == "queryRevID") {
        // The id is captured by value and repeated in the answer, so a listener can match it to
        // its question even if the callback runs after this event is gone. On an error no event is
        // published, so the asker must not count on a reply.
        const std::string userID = jsonString(data, "userID");
        services.queryRevID(userID, jsonBool(data, "alias"), jsonString(data, "revID"),
                            [bus, token, userID](const std::string& error, const std::string& revId,
                                                 const std::string& initialPlatform) {
                                if (!error.empty())
                                    return;
                                publishEvent(bus, token, kModuleEvtChannel, "revID",
                                             {{"userID", userID}, {"revID", revId},
                                              {"initialPlatform", initialPlatform}});
                            });
    } else if (action == "setIAPProdcut") { // the action's name as the other modules send it
        services.setIAPProductPrice(jsonString(data, "productId"), jsonString(data, "priceString"));
    } else if (action == "presentMarketingIAM") {
        services.presentMarketingIAM(jsonString(data, "html"), jsonString(data, "eventName"),
                                     jsonString(data, "campaign"), jsonString(data, "treatment"));
    } else if (action == "showConsent") {
        services.consent().show(jsonString(data, "placement"));
    } else if (action == "requestCrossPromoTargetAppCheck") {
        // Fields are set by name below, so a payload that is not an object is replaced by an empty
        // one.
        Json request = data.is_object() ? data : Json::object();
        const std::string sender = evt->sender ? evt->sender : "";
        // When ready, the question goes on to marketing with the asker's channel as
        // "replyChannel". Otherwise the asker gets its own fields back plus status "blocked" and
        // reason "noSignal". With sender "#a", that answer is published on "#a"; with an empty
        // sender there is nowhere to answer, so nothing is sent.
        if (services.isCrossPromoReady()) {
            request["replyChannel"] = sender;
            publishEvent(bus, token, "#csdk.vokMarketing.crossPromo", "requestCrossPromoTargetAppCheck", request);
        } else if (!sender.empty()) {
            request["status"] = "blocked";
            request["reason"] = "noSignal";
            publishEvent(bus, token, sender.c_str(), "responseCrossPromoTargetAppCheck", request);
        }
    } else if (action == "revenueReportingStatusUpdated") {
        services.paymentReports().revenueReportingStatusUpdated(data);
    } else if (action == "validateInAppPurchase") {
        services.purchaseValidation().validateInAppPurchase(data);
    } else if (action == "reconfigure" || action == "sessionID") {
        // The routing's answers to what the module announced: its configuration, which the
        // fetch has stored among the tags and the next start reads from there, and the
        // analytics' new session, which nothing of the central services needs. Both are expected,
        // so neither is refused as an unknown action.
    } else {
        refuse(bus, token, "unsupported", "Unknown action", evtSize, evt);
    }
}

// "setValue" and "updateValue" fill the same kind of update from differently named fields:
// "field", "type", "value" and "agg" in the first match "name", "valType", "val" and "op" in the
// second.
void CentralServicesModule::onProfileAction(CentralServices& services, vokeventbus_EventBus bus,
                                            vokeventbus_TokenInternal* token, const std::string& action,
                                            const Json& data, std::size_t evtSize, const MinEvent* evt)
{
    if (action == "setValue") {
        ProfileValueUpdate update;
        // The two empty arguments stand where "updateValue" passes the column type and map key.
        // The final false means such a value is never written as a device one.
        update.assign(jsonString(data, "field"), "", "", jsonString(data, "type"), jsonString(data, "value"),
                      jsonString(data, "agg"));
        services.profileService().updateValue(update, false);
    } else if (action == "updateValue") {
        const std::string assoc = jsonString(data, "assoc");
        // Checked before the update is built, so a refused event changes nothing. An empty assoc
        // counts as "user": "" and "user" both pass false below, "device" passes true, and
        // "session" would be refused.
        if (!assoc.empty() && assoc != "user" && assoc != "device") {
            refuse(bus, token, "unsupported", "Unknown assoc", evtSize, evt);
            return;
        }
        ProfileValueUpdate update;
        update.assign(jsonString(data, "name"), jsonString(data, "colType"), jsonString(data, "mapKey"),
                      jsonString(data, "valType"), jsonString(data, "val"), jsonString(data, "op"));
        services.profileService().updateValue(update, assoc == "device");
    } else if (action == "crossPromoTargetSchemeVerified") {
        services.crossPromoTargetSchemeVerified(data);
    } else {
        refuse(bus, token, "unsupported", "Unknown action", evtSize, evt);
    }
}

void CentralServicesModule::onTagsAction(CentralServices& services, vokeventbus_EventBus bus,
                                         vokeventbus_TokenInternal* token, const std::string& action,
                                         const Json& data, std::size_t evtSize, const MinEvent* evt)
{
    if (action != "getTag") {
        refuse(bus, token, "unsupported", "Unknown action", evtSize, evt);
        return;
    }
    const std::string name = jsonString(data, "name");
    const std::string current = jsonString(data, "currentTag");
    // A local request is answered before this method returns, from what getTagLocal put into the
    // record. The other branch passes an empty callback, so this method publishes no answer for
    // it.
    if (jsonBool(data, "local")) {
        TagRecord record;
        services.tagsService().getTagLocal(record, name, current);
        publishEvent(bus, token, kModuleEvtChannel, "tagReceived",
                     {{"name", name}, {"tag", record.set}, {"resources", record.resources}, {"source", "local"}});
    } else {
        services.tagsService().getTag(name, current, {});
    }
}

} // namespace vokcentralservices
