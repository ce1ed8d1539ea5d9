/*
 * Connects the analytics object to the event bus in both directions. Incoming events pass through
 * handleEvent, which checks the publisher of sensitive requests and then hands them to
 * handleRequest, handlePinpoint or the analytics object itself. Outgoing announcements go through
 * publish, which picks the bus and the token, or holds the event while another thread is still
 * making the subscription. Records made before there is a bus wait in a queue of their own, and
 * flushEventBusCache sends both queues at the end of startWithEventBus. Startup and sending share
 * the bus, the token and the queues under mMutex, which is released before the bus or the
 * analytics object is called.
 */
#include "sdk/vokanalytics/analytics/EventBusModule.h"

#include "sdk/vokanalytics/analytics/Helpers.h"
#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "sdk/vokanalytics/core/Storage.h"

namespace vokanalytics {

namespace {

using Config = VokAnalyticsConfigUtil;

const char* const kRequestChannel = "#csdk.vokAnalytics";
const char* const kEventChannel = "#csdk.vokAnalytics.evt";

// These three short readers fix the fallbacks for the request fields below: an empty text unless
// the caller names another, and 0 for numbers.
std::string text(const Json& data, const char* key, const std::string& def = "")
{
    return Config::getText(data, key, def);
}

std::int64_t number(const Json& data, const char* key)
{
    return Config::getLongLong(data, key, 0);
}

Json dictionary(const Json& data, const char* key)
{
    return Config::getDictionary(data, key);
}

} // namespace

// The farewell has to go out before the unsubscribe, because it is sent with the module's token.
// The bus is held as a plain pointer, so it must still be alive here. If no subscription was made,
// nothing is sent.
VokAnalyticsEventHandler::~VokAnalyticsEventHandler()
{
    if (mEventBus && mToken) {
        publish(mToken, "#sdk.evt", "destroyed", {{"name", "VokAnalytics"}});
        mEventBus->unsubscribe(mToken);
    }
}

void VokAnalyticsEventHandler::startWithEventBus(vokcentralservices::VokEventBus* bus,
                                                 std::weak_ptr<VokAnalytics> analytics, const std::string& version,
                                                 const std::string& zubSDKVersion)
{
    {
        // The bus and mSubscribing are set under one lock, so a thread that sees the new bus also
        // sees that the subscription is pending and has its events held. mStarter names the one
        // thread whose announcements pass straight through meanwhile. Clearing the previous
        // session id lets the same id be announced again on the new bus.
        std::lock_guard<std::mutex> lock(mMutex);
        mEventBus = bus;
        mAnalytics = std::move(analytics);
        mSubscribing = bus != nullptr;
        mStarter = std::this_thread::get_id();
        mPreviousSessionID.clear();
    }
    if (bus) {
        const std::vector<std::string> channels = {kRequestChannel, "#csdk.vokAnalytics.pinpoint", "#eb.lifecycle",
                                                   "#sdk"};
        // The bus keeps the callback, so it gets only a weak pointer: a strong one would keep this
        // handler alive as long as its subscription. The handler must already be owned by a
        // shared_ptr here; otherwise the weak pointer is empty and each event is dropped.
        std::weak_ptr<VokAnalyticsEventHandler> weak = weak_from_this();
        // Subscribing happens without mMutex. handleEvent takes that mutex through lockAnalytics,
        // and std::mutex is not recursive, so an event delivered during this call would block on a
        // lock held by the same thread.
        vokeventbus_TokenInternal* token = bus->subscribe(
            vokcentralservices::VokEventBus::globalToken(), "@csdk.vokAnalytics", &channels,
            [weak](vokcentralservices::VokEventBus& b, vokeventbus_TokenInternal* token, const std::string&,
                   const vokcentralservices::VokEvent& event, std::optional<vokcentralservices::VokEventError>& error) {
                if (auto self = weak.lock())
                    self->handleEvent(b, token, event, error);
            });
        std::lock_guard<std::mutex> lock(mMutex);
        mToken = token;
    }
    // The announcements name no token: publish reads the module's own under the lock, since the
    // analytics' thread can publish (and read it) while this one goes on.
    Json announce = {{"name", "VokAnalytics"}, {"version", version}};
    if (!zubSDKVersion.empty())
        announce["ZubSDKVersion"] = zubSDKVersion;
    // With a null bus the announcements from here on return inside publish without being sent, but
    // the ids are still written to the string store.
    publish(nullptr, "#sdk.evt", "initialized", announce);
    publishAnalyticsDeviceID(nullptr);
    auto strong = lockAnalytics();
    publishRevenueID(nullptr, strong ? strong->revenueIdentifier() : std::string());
    // This platform has no advertising identifier: "advertisingID" carries none.
    publish(nullptr, kEventChannel, "advertisingID", Json::object());
    publishUserIDChangedEvent();
    // This has to stay last. It ends the holding of other threads' events, so anything they
    // announced during startup follows the module's own announcements.
    flushEventBusCache();
}

// Gives a strong pointer, or null once the analytics object is gone. The mutex is already released
// when the caller uses it, so analytics code may call back into this handler without blocking.
std::shared_ptr<VokAnalytics> VokAnalyticsEventHandler::lockAnalytics()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mAnalytics.lock();
}

// A null token means the module's own, and the bus's global token if there is none yet. Without a
// bus the event is dropped, not queued; only recordAnalyticsRequest keeps something for later. Bus
// and token are copied under the lock and used after it, so that a subscriber reacting to the
// event can publish in turn.
void VokAnalyticsEventHandler::publish(vokeventbus_TokenInternal* token, const std::string& channel,
                                       const std::string& action, const Json& data)
{
    vokcentralservices::VokEventBus* bus = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        bus = mEventBus;
        if (!bus)
            return;
        if (!token)
            token = mToken;
        // Announcements can come from the analytics' own thread while the module's subscription
        // is being made: sent with the bus's global token they would not be the module's, and the
        // routing refuses an announcement from another publisher. They wait for the subscription
        // and go out after the module's own announcements.
        if (mSubscribing && std::this_thread::get_id() != mStarter) {
            // A full queue gives up its oldest event for the new one. The caller's token is not
            // kept with a held event; flushEventBusCache sends it with the module's token.
            if (mHeldEvents.size() >= kMaxPreEventBusCache)
                mHeldEvents.erase(mHeldEvents.begin());
            mHeldEvents.push_back({channel, action, std::string(), data});
            return;
        }
    }
    bus->publish(token ? token : vokcentralservices::VokEventBus::globalToken(),
                 {channel, action, std::string(), data});
}

void VokAnalyticsEventHandler::publishAnalyticsDeviceID(vokeventbus_TokenInternal* token)
{
    auto analytics = lockAnalytics();
    const std::string id = analytics ? analytics->analyticsDeviceIdentifier() : std::string();
    Json data = Json::object();
    setStringIfNotEmpty(data, "id", id);
    // The string store goes by slot number: 0 holds this id, 1 the application name, 2 the
    // environment, 3 the revenue id and 4 the session id. A slot is written before its event is
    // published, so a subscriber that looks there on the event finds the new value. When the
    // analytics object is gone, an empty text is stored.
    VokAnalyticsStringStore::set(0, id);
    publish(token, kEventChannel, "analyticsDeviceID", data);
}

void VokAnalyticsEventHandler::publishRevenueID(vokeventbus_TokenInternal* token, const std::string& revID)
{
    Json data = Json::object();
    setStringIfNotEmpty(data, "id", revID);
    VokAnalyticsStringStore::set(3, revID);
    publish(token, kEventChannel, "revenueID", data);
}

// Both values travel in one event, yet each has its own slot in the store. The event goes out even
// when both are empty, so a getConfig request is still answered.
void VokAnalyticsEventHandler::publishConfig(vokeventbus_TokenInternal* token)
{
    auto analytics = lockAnalytics();
    const std::string appName = analytics ? analytics->analyticsApplicationName() : std::string();
    const std::string env = analytics ? analytics->analyticsEnvironment() : std::string();
    Json data = Json::object();
    setStringIfNotEmpty(data, "appName", appName);
    setStringIfNotEmpty(data, "env", env);
    VokAnalyticsStringStore::set(1, appName);
    VokAnalyticsStringStore::set(2, env);
    publish(token, kEventChannel, "config", data);
}

// Reads both ids afresh from the analytics object, so callers need not pass them. When sharing has
// not been given nothing is sent or queued; the announcement has to be made again later.
void VokAnalyticsEventHandler::publishUserIDChangedEvent()
{
    auto analytics = lockAnalytics();
    // The user and revenue ids go on to the other modules (and from there to their services, the
    // revenue-id service among them) only with the user's usage sharing; the analytics object
    // announces them again once it is given.
    if (!analytics || !analytics->usageSharingGiven())
        return;
    Json data = Json::object();
    setStringIfNotEmpty(data, "userID", analytics->internal_getUserIdentifier());
    setStringIfNotEmpty(data, "revID", analytics->internal_getRevID());
    publish(nullptr, kEventChannel, "userIDChanged", data);
}

void VokAnalyticsEventHandler::publishSessionIDChangedEvent(const std::string& sessionID)
{
    Json data = Json::object();
    setStringIfNotEmpty(data, "id", sessionID);
    VokAnalyticsStringStore::set(4, sessionID);
    {
        // The id is remembered before it is published, so an onUpdateSessionID for the same id
        // that arrives during the publishing stays silent.
        std::lock_guard<std::mutex> lock(mMutex);
        mPreviousSessionID = sessionID;
    }
    publish(nullptr, kEventChannel, "sessionID", data);
}

void VokAnalyticsEventHandler::onUpdateSessionID()
{
    auto analytics = lockAnalytics();
    if (!analytics)
        return;
    // The id is fetched before the lock is taken, so that mMutex is not held while analytics code
    // runs.
    const std::string sessionID = analytics->internal_getSessionID();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // An empty id or a repeat of the last announced one is not sent. After "A" has been
        // announced, further updates with "A" end here and "B" goes out.
        if (sessionID.empty() || sessionID == mPreviousSessionID)
            return;
    }
    publishSessionIDChangedEvent(sessionID);
}

// The two arguments are ignored; the announcement takes the current ids from the analytics object.
void VokAnalyticsEventHandler::onUpdateUserIdentifier(const std::string&, const std::string&)
{
    publishUserIDChangedEvent();
}

void VokAnalyticsEventHandler::recordAnalyticsRequest(const Json& record)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Before there is a bus the raw record is kept, and at the limit the oldest one makes
        // room. Once the bus is set, a record from another thread during startup takes the normal
        // way and is held by publish instead. The flush sends this queue first, which keeps the
        // older records in front.
        if (!mEventBus) {
            if (mPreEventBusCache.size() >= kMaxPreEventBusCache)
                mPreEventBusCache.erase(mPreEventBusCache.begin());
            mPreEventBusCache.push_back(record);
            return;
        }
    }
    publish(nullptr, kEventChannel, "recordAnalyticsRequest", record);
}

void VokAnalyticsEventHandler::flushEventBusCache()
{
    // The records kept before the bus, then what the analytics' own thread announced while the
    // subscription was being made, in the order they came; anything announced meanwhile still
    // waits behind them, so nothing overtakes an older event.
    for (;;) {
        std::vector<Json> cached;
        std::vector<vokcentralservices::VokEvent> held;
        vokcentralservices::VokEventBus* bus = nullptr;
        vokeventbus_TokenInternal* token = nullptr;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            bus = mEventBus;
            token = mToken;
            // The last look at the queues and the clearing of mSubscribing share one lock. If the
            // lock were released in between, a thread could still queue an event after the look,
            // and no later round would send it. With a null bus the queues are left as they are,
            // so the records wait for a later start.
            if (!bus || (mPreEventBusCache.empty() && mHeldEvents.empty())) {
                mSubscribing = false;
                return;
            }
            // Swapping empties the queues in one step and lets the sending run without the lock.
            // If one more event is held while the first batch goes out, the second round sends it
            // and the third finds nothing and ends.
            cached.swap(mPreEventBusCache);
            held.swap(mHeldEvents);
        }
        vokeventbus_TokenInternal* sender = token ? token : vokcentralservices::VokEventBus::globalToken();
        // These are bare records and get their channel and action here, while the held ones are
        // already complete events.
        for (const Json& record : cached)
            bus->publish(sender, {kEventChannel, "recordAnalyticsRequest", std::string(), record});
        for (const vokcentralservices::VokEvent& event : held)
            bus->publish(sender, event);
    }
}

void VokAnalyticsEventHandler::internalTargetedAdsChanged(bool on)
{
    publish(nullptr, kEventChannel, on ? "internalTargetedAdsOn" : "internalTargetedAdsOff", Json());
}

// Tells which requests handleEvent takes only from a named publisher. On the pinpoint channel that
// is every action, on "#sdk" only setUserID, and on the request channel the names in the table.
bool VokAnalyticsEventHandler::isRoutingRequest(const std::string& channel, const std::string& action)
{
    if (channel == "#csdk.vokAnalytics.pinpoint")
        return true;
    if (channel == "#sdk")
        return action == "setUserID";
    // A new action in handleRequest that changes identity, consent or the marketing profile has to
    // be added here as well; an action not listed, such as logEvent, is accepted from any
    // publisher.
    static const char* const kActions[] = {"setUserID",         "setRevID",
                                           "updatePPSValue",    "updateDPSValue",
                                           "setQZTargetedMarketing", "setUserConsentAttributes",
                                           "userAgedUp",        "updateFirebaseAdsConsentStatus"};
    if (channel != kRequestChannel)
        return false;
    for (const char* name : kActions)
        if (action == name)
            return true;
    return false;
}

void VokAnalyticsEventHandler::handleEvent(vokcentralservices::VokEventBus& bus, vokeventbus_TokenInternal* token,
                                           const vokcentralservices::VokEvent& event,
                                           std::optional<vokcentralservices::VokEventError>& error)
{
    // The strong pointer is held until the end of the method, so the analytics object cannot be
    // destroyed while a request is being carried out.
    auto analytics = lockAnalytics();
    if (!analytics)
        return;
    // Requests that change who the player is, what was consented to or the marketing profile are
    // taken only from the routing logic, which the bus names by its subscription, not from
    // whoever publishes on the channel.
    if (isRoutingRequest(event.channel, event.action)) {
        const char* publisher = vokcentralservices::deliveringPublisher(bus.eventBus());
        // The consent owner tells of a player coming of age itself, straight to this channel.
        const bool fromConsentOwner =
            event.action == "userAgedUp" && publisher && std::string(publisher) == kCentralServicesId;
        if (!fromConsentOwner && (!publisher || std::string(publisher) != kRoutingLogicId)) {
            // A refused request is only logged. The error stays unset, so the sender does not
            // learn of the refusal through it.
            logLine("[VKA] " + event.action + " ignored: not sent by the routing logic");
            return;
        }
    }
    const Json& data = event.data;
    // Only the request channel can report an unknown action, since the error is passed on to
    // handleRequest alone; on the other channels an unknown action has no effect.
    if (event.channel == kRequestChannel) {
        handleRequest(*analytics, token, event.action, data, error);
    } else if (event.channel == "#csdk.vokAnalytics.pinpoint") {
        handlePinpoint(*analytics, event.action, data);
    } else if (event.channel == "#sdk") {
        if (event.action == "setUserID")
            analytics->setUserIdentifier(text(data, "id"));
    } else if (event.channel == "#sdk.evt") {
        if (event.action == "initialized")
            analytics->doUpdateDPSValue(text(data, "version", "N/A"), text(data, "name", "N/A"), "bool", "upsert", "", "");
    }
}

// Translates one action name into one analytics call, with the arguments read from the event's
// data by key. Publisher checks are already done by handleEvent, so the method must not be reached
// by another way.
void VokAnalyticsEventHandler::handleRequest(VokAnalytics& a, vokeventbus_TokenInternal* token,
                                             const std::string& action, const Json& data,
                                             std::optional<vokcentralservices::VokEventError>& error)
{
    // Reads the seven fields that the mission events share and hands them to the given call. Their
    // order has to match the end of the helpers' parameter lists: hc, sc and cumulativeSeconds
    // have the same type, so a swap would compile and log wrong figures.
    const auto mission = [&](auto call) {
        call(text(data, "missionID"), text(data, "missionType"), text(data, "missionTier"), number(data, "hc"),
             number(data, "sc"), number(data, "cumulativeSeconds"), dictionary(data, "data"));
    };
    // A configuration answer ("reconfigure") is the configuration getter's, the module's helper
    // on this channel: for the module itself it is no unknown action.
    if (action == "destroy" || action == "logCpuEvent" || action == "reconfigure") {
        return;
    } else if (action == "logEvent") {
        a.internal_logEvent(text(data, "n"), text(data, "st1"), text(data, "st2"), text(data, "st3"), number(data, "v"),
                            number(data, "l"), dictionary(data, "data"));
    } else if (action == "setUserID") {
        a.setUserIdentifier(text(data, "id"));
    } else if (action == "getAnalyticsDeviceID") {
        // The answers to the get requests are published as events on kEventChannel, not returned
        // to the sender, so other subscribers see them too.
        publishAnalyticsDeviceID(token);
    } else if (action == "getRevenueID") {
        publishRevenueID(token, a.revenueIdentifier());
    } else if (action == "getSessionID") {
        // Besides answering, this marks the id as announced, so a following onUpdateSessionID with
        // the same id sends nothing.
        publishSessionIDChangedEvent(a.sessionIdentifier());
    } else if (action == "getConfig") {
        publishConfig(token);
    } else if (action == "logInAppPurchaseInUSD") {
        VokAnalyticsHelpers::logInAppPurchaseTo(a, Config::getDouble(data, "price", 0), text(data, "sku"),
                                                text(data, "missionID"), text(data, "missionType"),
                                                text(data, "missionTier"), number(data, "hc"), number(data, "sc"),
                                                number(data, "cumulativeSeconds"), dictionary(data, "data"));
    } else if (action == "logInAppPurchaseEvent") {
        VokAnalyticsHelpersInternal::logInAppPurchaseEvent(a, text(data, "name"), dictionary(data, "event"));
    } else if (action == "logTutorialStepCompleted") {
        VokAnalyticsHelpers::logTutorialStepCompletedTo(a, text(data, "stepName"), number(data, "stepNumber"),
                                                        number(data, "cumulativeSeconds"), dictionary(data, "data"));
    } else if (action == "logMissionStarted") {
        mission([&](auto... args) { VokAnalyticsHelpers::logMissionStartedTo(a, args...); });
    } else if (action == "logMissionFinished") {
        // One action carries both outcomes: with no failure text the mission counts as completed.
        // With "failure" set to "timeout" it is logged as failed, and that text goes in front of
        // the shared fields.
        const std::string failure = text(data, "failure");
        if (failure.empty())
            mission([&](auto... args) { VokAnalyticsHelpers::logMissionCompletedTo(a, args...); });
        else
            mission([&](auto... args) { VokAnalyticsHelpers::logMissionFailedTo(a, failure, args...); });
    } else if (action == "logCurrencySink") {
        VokAnalyticsHelpers::logCurrencySinkTo(a, number(data, "amount"), text(data, "currency"), text(data, "item"),
                                               text(data, "itemCategory"), text(data, "missionID"),
                                               text(data, "missionType"), text(data, "missionTier"), number(data, "hc"),
                                               number(data, "sc"), number(data, "cumulativeSeconds"),
                                               dictionary(data, "data"));
    } else if (action == "logCurrencySource") {
        VokAnalyticsHelpers::logCurrencySourceTo(a, number(data, "amount"), text(data, "currency"), text(data, "source"),
                                                 text(data, "sourceType"), text(data, "missionID"),
                                                 text(data, "missionType"), text(data, "missionTier"),
                                                 number(data, "hc"), number(data, "sc"),
                                                 number(data, "cumulativeSeconds"), dictionary(data, "data"));
    } else if (action == "logAdvertisementLoaded") {
        // The fallback for "success" is true, so a sender that reports a failed load has to say so
        // with an explicit false.
        VokAnalyticsHelpersInternal::logAdvertisementLoadedTo(
            a, text(data, "game_placement"), text(data, "network"), Config::getBoolean(data, "success", true),
            text(data, "ad_type"), dictionary(data, "data"), text(data, "errorCode"));
    } else if (action == "logAdvertisementShown") {
        // The fallback for the revenue is no value instead of 0, which keeps an unknown revenue
        // apart from a real zero.
        VokAnalyticsHelpersInternal::logAdvertisementShownTo(a, text(data, "game_placement"), text(data, "network"),
                                                             text(data, "ad_type"),
                                                             Config::getDecimalNumber(data, "pub_rev", std::nullopt),
                                                             dictionary(data, "data"));
    } else if (action == "logAdvertisementClicked" || action == "logAdvertisementShowAttempt" ||
               action == "logAdvertisementDismissed") {
        // The last arm is reached only by logAdvertisementDismissed, because the condition above
        // admits just three names. An action added to that condition needs an arm of its own here,
        // or it would be logged as AD_DISMISSED.
        const char* st2 = action == "logAdvertisementClicked"       ? "AD_CLICKED"
                          : action == "logAdvertisementShowAttempt" ? "AD_SHOW_ATTEMPT"
                                                                    : "AD_DISMISSED";
        VokAnalyticsHelpersInternal::logAdvertisementStepTo(a, st2, text(data, "game_placement"), text(data, "network"),
                                                            text(data, "ad_type"), dictionary(data, "data"));
    } else if (action == "logAdvertisementOpportunity") {
        // The opportunity counts as missed unless the sender says otherwise, as the fallback is
        // true.
        VokAnalyticsHelpers::logAdvertisementOpportunityTo(a, text(data, "game_placement"), text(data, "reward_item"),
                                                           number(data, "reward_amount"),
                                                           Config::getBoolean(data, "missed", true),
                                                           dictionary(data, "data"));
    } else if (action == "updatePPSValue" || action == "updateDPSValue") {
        // Both actions share one call and differ in the flag that is true for updateDPSValue; the
        // user id goes along as the last argument.
        a.internal_updatePSValue(text(data, "val"), text(data, "field"), text(data, "mapKey"), text(data, "type"),
                                 text(data, "agg"), text(data, "requestId"), action == "updateDPSValue",
                                 text(data, "userID"));
    } else if (action == "setRevID") {
        a.internal_setRevID(text(data, "revID"), text(data, "initialPlatform"), Config::getBoolean(data, "synced", true));
    } else if (action == "logFirebaseEvent") {
        // The whole data object is passed on as the event's parameters, so eventName is among them
        // too. Data that is no object is replaced by an empty one.
        a.internal_logFirebaseEvent(text(data, "eventName"), data.is_object() ? data : Json::object());
    } else if (action == "updateFirebaseAdsConsentStatus") {
        a.internal_updateFirebaseUnderAgeUserStatus(Config::getBoolean(data, "underAgeUser", false));
        // Personalised ads are allowed only on the player's own yes: where no consent law applies
        // the player may still have refused targeted ads (an opt-out), and a message without the
        // answer is no yes.
        a.internal_updateFirebaseAdsConsentStatus(Config::getBoolean(data, "hasConsent", false));
    } else if (action == "logCrossPromoShown" || action == "logCrossPromoClicked") {
        VokAnalyticsHelpersInternal::logCrossPromoTo(a, action == "logCrossPromoShown" ? "IMPRESSION" : "CLICKED",
                                                     text(data, "placementName"), dictionary(data, "data"));
    } else if (action == "logCrossPromoBlocked") {
        VokAnalyticsHelpersInternal::logCrossPromoBlockedTo(a, text(data, "placement"), text(data, "adType"),
                                                            dictionary(data, "extra"));
    } else if (action == "setQZTargetedMarketing") {
        // The routing rules send a truth value; the text "true" is read the same way.
        const Json value = Config::getObject(data, "qzTargetedMarketing");
        // Null counts as on. Any other value has to be true or exactly the text "true"; false, 1
        // or "yes" all give off.
        const bool on = value.is_null() || (value.is_boolean() && value.get<bool>()) ||
                        (value.is_string() && value.get<std::string>() == "true");
        a.internal_setQZTargetedMarketing(on);
    } else if (action == "setUserConsentAttributes") {
        // Either flag is enough. This action can only switch the marketing off: a request with
        // neither flag changes nothing and does not switch it back on.
        if (text(data, "teen", "false") == "true" || text(data, "underAge", "false") == "true")
            a.internal_shortcircuitQZTargetedMarketingOff();
    } else if (action == "userAgedUp") {
        a.internal_userAgedUp();
    } else {
        // The one place where the error is set. A new action needs its branch above this one, or
        // its sender gets this answer.
        error = vokcentralservices::VokEventError{"NSCocoaErrorDomain", 3328, "unknown action"};
    }
}

// Turns each action into a name and a value for the same analytics call, with the user id beside
// them. Only logEvent passes extra data; the others pass a null Json. For sendMessage the message
// text takes the place of the name and the device id that of the value: "msg" set to "hello" gives
// the pair "hello" and the device id. An unknown action is ignored without an error.
void VokAnalyticsEventHandler::handlePinpoint(VokAnalytics& a, const std::string& action, const Json& data)
{
    const std::string userID = text(data, "userID");
    if (action == "encryptedBase64Email")
        a.internal_pinpointAttribute("email", text(data, "email"), userID, Json());
    else if (action == "setPushToken")
        a.internal_pinpointAttribute("devicetoken", text(data, "val"), userID, Json());
    else if (action == "sendMessage")
        a.internal_pinpointAttribute(text(data, "msg"), a.analyticsDeviceIdentifier(), userID, Json());
    else if (action == "logEvent")
        a.internal_pinpointAttribute("event", text(data, "event"), userID, Config::getObject(data, "extra"));
    else if (action == "emailSubscriptionStatus")
        a.internal_pinpointAttribute("emailSubscriptionStatus", text(data, "status"), userID, Json());
}

} // namespace vokanalytics
