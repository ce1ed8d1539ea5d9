/*
 * Turns the service's callbacks into JSON messages on named event bus channels. Each callback
 * builds its payload and hands it to publish, which adds the bus and the token from mSettings. The
 * methods only read mSettings, so they share no changing state and need no order among themselves.
 * Channel, action and key names are plain strings that subscribers must match exactly, and the
 * compiler catches no misspelling.
 */
#include "sdk/vokcentralservices/services/BusEventPublisher.h"

#include "sdk/vokcentralservices/eventbus/EventPublishing.h"
#include "sdk/vokcentralservices/core/Utilities.h"

namespace vokcentralservices {

namespace {

// Other channels, such as "#sdk.evt", are spelled out at their calls, so a change of channel names
// has to cover both places.
constexpr const char* kEvtChannel = "#csdk.vokCentralServices.evt";
constexpr const char* kProfileChannel = "#csdk.vokCentralServices.profileService.evt";
constexpr const char* kCrossPromoChannel = "#csdk.vokMarketing.crossPromo";

void setIfNotEmpty(Json& object, const char* key, const std::string& value)
{
    // An empty value leaves the key out instead of sending "", so subscribers must test whether
    // the key is there. A value already stored under the key is not removed.
    if (!value.empty())
        object[key] = value;
}

Json stringMap(const std::map<std::string, std::string>& values)
{
    // A default Json is null, so without this an empty map would be published as null instead of
    // {}.
    Json out = Json::object();
    for (const auto& [key, value] : values)
        out[key] = value;
    return out;
}

Json profileValue(const std::string& field, const std::string& mapKey, const std::string& type,
                  const std::string& val, const std::string& agg, const std::string& requestId)
{
    // An empty string is a valid profile value, as ProfileService::checkUpdate shows, and it
    // arrives here as a message without "val". Subscribers have to read a missing "val" with type
    // "string" as empty. The parameters are all strings, so two swapped arguments would still
    // compile.
    Json out = Json::object();
    setIfNotEmpty(out, "field", field);
    setIfNotEmpty(out, "val", val);
    setIfNotEmpty(out, "type", type);
    setIfNotEmpty(out, "agg", agg);
    setIfNotEmpty(out, "mapKey", mapKey);
    setIfNotEmpty(out, "requestId", requestId);
    return out;
}

} // namespace

BusEventPublisher::BusEventPublisher(Settings settings) : mSettings(std::move(settings)) {}

void BusEventPublisher::publish(const char* channel, const char* action, const Json& payload) const
{
    publishEvent(mSettings.bus, mSettings.token, channel, action, payload);
}

void BusEventPublisher::onInitialized()
{
    // The configuration, if there is one, is announced before "initialized", so a subscriber that
    // acts on "initialized" has already been sent it.
    if (!mSettings.configText.empty())
        publish(kEvtChannel, "configRequested", {{"jsonConfig", mSettings.configText}});
    publish("#sdk.evt", "initialized", {{"name", "VokCentralServices"}, {"version", getSdkVersion()}});
}

void BusEventPublisher::onDestroyed()
{
    // The outer braces hold the list of members and each inner pair is one key with its value.
    // With a single pair of braces the two strings would become an array, not an object.
    publish("#sdk.evt", "destroyed", {{"name", "VokCentralServices"}});
}

void BusEventPublisher::onUserIDChanged(const std::string& userID)
{
    // shouldSync comes from the settings and is the same for each change of user. Unlike in the
    // profile messages, an empty userID is still sent, as "".
    publish(kEvtChannel, "userIDChanged", {{"userID", userID}, {"shouldSync", mSettings.shouldSync}});
}

void BusEventPublisher::onProfileValueUpdated(const std::string& userID, bool device, const std::string& field,
                                              const std::string& mapKey, const std::string& type,
                                              const std::string& val, const std::string& agg,
                                              const std::string& requestId)
{
    Json data = profileValue(field, mapKey, type, val, agg, requestId);
    // ProfileService passes an empty id for a device update made without a user; the message then
    // has no "userID". The operation it calls op arrives as agg and is published under that key.
    setIfNotEmpty(data, "userID", userID);
    publish(kProfileChannel, device ? "dpsValueUpdated" : "ppsValueUpdated", data);
}

void BusEventPublisher::onProfileValueUpdatedNoUser(const std::string& field, const std::string& mapKey,
                                                    const std::string& type, const std::string& val,
                                                    const std::string& agg, const std::string& requestId)
{
    // The action name alone tells that no user was known, and there is no device form of it.
    publish(kProfileChannel, "ppsValueUpdatedNoUser", profileValue(field, mapKey, type, val, agg, requestId));
}

void BusEventPublisher::onTagReceived(const std::string& name, const std::string& tag, const std::string& resources,
                                      const std::string& source)
{
    // The tag and its resources go out as strings, even where they contain JSON, so a subscriber
    // has to parse them itself.
    publish(kEvtChannel, "tagReceived", {{"name", name}, {"tag", tag}, {"resources", resources}, {"source", source}});
}

void BusEventPublisher::onPayloadDownloaded(const std::string& name, const std::string& payloadMetadata)
{
    publish(kEvtChannel, "payloadDownloaded", {{"name", name}, {"payloadMetadata", payloadMetadata}});
}

void BusEventPublisher::onPreload()
{
    publish(kEvtChannel, "preload", {{"debugTags", mSettings.debugTags}});
}

Json BusEventPublisher::deviceInfoJson(const DeviceInfo& info)
{
    // The members are listed by hand, so a field added to DeviceInfo reaches subscribers only when
    // it is added here too.
    return {{"deviceTier", info.deviceTier},
            {"deviceTierFallback", info.deviceTierFallback},
            {"cpuCoreCount", info.cpuCoreCount},
            {"gpuDeviceVendor", info.gpuDeviceVendor},
            {"gpuDeviceName", info.gpuDeviceName},
            {"cpuName", info.cpuName},
            {"screenSize", info.screenSize},
            {"ramAmount", info.ramAmount},
            {"ETC2IfSupported", info.ETC2IfSupported}};
}

void BusEventPublisher::onDeviceInfo(const DeviceInfo& info)
{
    publish(kEvtChannel, "deviceInfo", deviceInfoJson(info));
}

void BusEventPublisher::onConsentStatusUpdated(bool GDPRApplies, bool ccpaAppliesForAds, bool ccpaAppliesOutsideOfAds,
                                               bool NoticeAccepted, bool targetedAdsAccepted, bool AgeGateApplies,
                                               bool UnderAge, std::int32_t AgeOfUser, bool PreExistingUnderAge,
                                               bool Teen, bool ATTApplies, bool ATTAccepted, const std::string& Locale,
                                               bool qzTargetedMarketing)
{
    // The members are not in parameter order: targetedAdsAccepted is the fifth parameter but the
    // ninth member. Neighbouring parameters are mostly bools, so a swapped pair at a call compiles
    // and sends wrong consent values. The locale is lower-cased, so "en-US" goes out as "en-us"
    // and subscribers must compare it in that form.
    publish(kEvtChannel, "consentStatusUpdated",
            {{"GDPRApplies", GDPRApplies},
             {"ccpaAppliesForAds", ccpaAppliesForAds},
             {"ccpaAppliesOutsideOfAds", ccpaAppliesOutsideOfAds},
             {"NoticeAccepted", NoticeAccepted},
             {"AgeGateApplies", AgeGateApplies},
             {"UnderAge", UnderAge},
             {"PreExistingUnderAge", PreExistingUnderAge},
             {"Teen", Teen},
             {"targetedAdsAccepted", targetedAdsAccepted},
             {"ATTApplies", ATTApplies},
             {"ATTAccepted", ATTAccepted},
             {"qzTargetedMarketing", qzTargetedMarketing},
             {"AgeOfUser", AgeOfUser},
             {"Locale", toLowerCopy(Locale)}});
}

void BusEventPublisher::onConsentEvent(const std::string& placement, const std::string& event,
                                       const std::string& type, const std::string& source, const Json& data)
{
    Json out = {{"placement", placement}, {"event", event}};
    // Type and source are optional and left out when empty, while placement and event are sent
    // even as "".
    setIfNotEmpty(out, "type", type);
    setIfNotEmpty(out, "source", source);
    // Only an object is passed on, even an empty one; null, an array or a plain value leaves
    // "data" out.
    if (data.is_object())
        out["data"] = data;
    publish(kEvtChannel, "consentEvent", out);
}

void BusEventPublisher::onUserAgedUp()
{
    // The payload here is null, whereas onForcedAgeComplete sends an empty object. A subscriber
    // that handles both must not expect an object each time.
    publish("#csdk.vokAnalytics", "userAgedUp", Json());
}

void BusEventPublisher::onAgeEvent(const std::string& underAgeUser, const std::string& preExistingUnderAgeUser,
                                   const std::string& teen, const std::string& monthOfBirth,
                                   const std::string& gdprApplies)
{
    // These values are strings throughout, so gdprApplies is text here but GDPRApplies in
    // "consentStatusUpdated" is a boolean. Empty ones are sent as "".
    publish(kEvtChannel, "ageEvent",
            {{"underAgeUser", underAgeUser},
             {"preExistingUnderAgeUser", preExistingUnderAgeUser},
             {"teen", teen},
             {"monthOfBirth", monthOfBirth},
             {"gdprApplies", gdprApplies}});
}

void BusEventPublisher::onForcedAgeComplete()
{
    publish(kEvtChannel, "forcedAgeComplete", Json::object());
}

void BusEventPublisher::onTargetedMarketing(bool qzTargetedMarketing)
{
    publish(kEvtChannel, "qzTargetedMarketing", {{"qzTargetedMarketing", qzTargetedMarketing}});
}

void BusEventPublisher::publishMessage(const char* action, const InAppMessageRecord& message, bool withAction) const
{
    Json out = {{"evt", message.evt}, {"id", message.id}, {"treatments", message.treatments}};
    // Only the "shown" message goes without an "action" member. Clicked, dismissed and timed-out
    // messages have one even if it is empty, so its presence does not prove that an action was
    // set.
    if (withAction)
        out["action"] = message.action;
    publish(kEvtChannel, action, out);
}

void BusEventPublisher::onInAppMessageShown(const InAppMessageRecord& message)
{
    publishMessage("inAppMessageShown", message, false);
}

void BusEventPublisher::onInAppMessageClicked(const InAppMessageRecord& message)
{
    publishMessage("inAppMessageClicked", message, true);
}

void BusEventPublisher::onInAppMessageDismissed(const InAppMessageRecord& message)
{
    publishMessage("inAppMessageDismissed", message, true);
}

void BusEventPublisher::onInAppMessageTimedOut(const InAppMessageRecord& message)
{
    publishMessage("inAppMessageTimedOut", message, true);
}

void BusEventPublisher::publishMarketingIAM(const char* action, const std::string& eventName,
                                            const std::string& campaign, const std::string& treatment) const
{
    // The three marketing message callbacks share this payload and differ only in the action name,
    // so a key changed here changes for all of them.
    publish(kEvtChannel, action, {{"eventName", eventName}, {"campaign", campaign}, {"treatment", treatment}});
}

void BusEventPublisher::onMarketingIAMDismissed(const std::string& eventName, const std::string& campaign,
                                                const std::string& treatment)
{
    publishMarketingIAM("marketingIAMDismissed", eventName, campaign, treatment);
}

void BusEventPublisher::onMarketingIAMClicked(const std::string& eventName, const std::string& campaign,
                                              const std::string& treatment)
{
    publishMarketingIAM("marketingIAMClicked", eventName, campaign, treatment);
}

void BusEventPublisher::onMarketingIAMShown(const std::string& eventName, const std::string& campaign,
                                            const std::string& treatment)
{
    publishMarketingIAM("marketingIAMShown", eventName, campaign, treatment);
}

void BusEventPublisher::onCustomEvent(const std::string& event, const std::string& id, const std::string& channel,
                                      const std::string& action, const std::map<std::string, std::string>& extra)
{
    // The caller chooses where this goes, and without both a channel and an action nothing is
    // published.
    if (channel.empty() || action.empty())
        return;
    Json out = {{"event", event}, {"id", id}};
    // The extra values are written after the two fixed members and at the same level, so an entry
    // with the key "id" or "event" replaces the value set above.
    for (const auto& [key, value] : extra)
        out[key] = value;
    publish(channel.c_str(), action.c_str(), out);
}

void BusEventPublisher::onTriggerEmailEvent(const std::string& email)
{
    // The event name is fixed; the caller supplies only the address, which is published as given.
    publish("#csdk.vokMarketing", "triggerEmailEvent", {{"email", email}, {"event", "vevs_email_request_pin"}});
}

void BusEventPublisher::onCrossPromoImpression(const std::string& placementName,
                                               const std::map<std::string, std::string>& data)
{
    // The caller's data stays in an object of its own, so its keys cannot collide with
    // placementName, unlike the extra values of onCustomEvent.
    publish(kCrossPromoChannel, "logCrosspromoImpressionWithData",
            {{"placementName", placementName}, {"data", stringMap(data)}});
}

void BusEventPublisher::onRequestTargetSchemeVerification(const std::string& placementName, const std::string& url,
                                                          const std::string& config, const std::string& evt,
                                                          const std::string& id, const ActionRecord& action,
                                                          const std::string& treatments)
{
    // The action record is split in two: its name becomes "action" and its map "actionData", which
    // is {} when the action has no data.
    publish(kCrossPromoChannel, "requestTargetSchemeVerification",
            {{"placementName", placementName},
             {"url", url},
             {"config", config},
             {"evt", evt},
             {"id", id},
             {"action", action.action},
             {"treatments", treatments},
             {"actionData", stringMap(action.actionData)}});
}

void BusEventPublisher::onPurchaseRecord(const std::string& store, const std::string& transactionId,
                                         const std::string& sku, const std::string& consumedDate,
                                         const std::string& localizedCurrencyCode, const std::string& receipt_id,
                                         std::int32_t originated_from, double price, double localizedPrice,
                                         const std::string& customParameters)
{
    // The transaction details go into a nested "data" object, while prices, currency code and sku
    // stay at the top level. customParameters is added as one string, and only when it is not
    // empty.
    Json data = {{"store", store},
                 {"transactionId", transactionId},
                 {"consumedDate", consumedDate},
                 {"receipt_id", receipt_id},
                 {"originated_from", originated_from}};
    setIfNotEmpty(data, "customParameters", customParameters);
    const Json out = {{"price", price},
                      {"sku", sku},
                      {"localizedCurrencyCode", localizedCurrencyCode},
                      {"localizedPrice", localizedPrice},
                      {"data", data}};
    // One purchase gives three messages with the same payload, the last under another action name.
    // A subscriber to more than one of these channels must take care not to count the purchase
    // twice. Nothing is converted here: price goes out as given under an action name that says
    // USD, next to the localized price and its currency code.
    publish("#csdk.vokAnalytics", "logInAppPurchaseInUSD", out);
    publish("#csdk.vokMarketing", "logInAppPurchaseInUSD", out);
    publish("#csdk.vokAppTracking", "trackRevenue", out);
}

void BusEventPublisher::onOfferWallRevenue(const std::string& ad_platform, const std::string& ad_currency,
                                           double ad_revenue)
{
    // All the values sit one level down, under "extra", so the top level has that single member.
    // "withAdType" is fixed; revenue stays a number in the currency named beside it.
    publish("#csdk.vokAppTracking", "singularAdRevenueReport",
            {{"extra",
              {{"withAdType", "offerWall"},
               {"ad_platform", ad_platform},
               {"ad_currency", ad_currency},
               {"ad_revenue", ad_revenue}}}});
}

void BusEventPublisher::onInAppPurchaseValidated(const std::string& nonce, bool receiptValid,
                                                 const std::string& errorCode)
{
    // All three members are sent each time, so errorCode can be "" and its presence alone does not
    // mean a failure; receiptValid is the boolean to test.
    publish("#csdk.vokAppTracking", "inAppPurchaseValidated",
            {{"nonce", nonce}, {"receiptValid", receiptValid}, {"errorCode", errorCode}});
}

} // namespace vokcentralservices
