#include "sdk/vokcentralservices/logic/ModuleRules.h"

#include "sdk/vokcentralservices/eventbus/EventPublishing.h"
#include "sdk/vokcentralservices/logic/ModuleDeliveries.h"

#include <utility>

namespace vokcentralservices {

namespace {

using Action = std::function<void(vokeventbus_EventBus, vokeventbus_TokenInternal*, const RoutingState&)>;

RoutingRule rule(std::string name, std::function<bool(const RoutingState&)> condition, Action action)
{
    return {std::move(name), std::move(condition), std::move(action), 0};
}

// Publishes a payload fixed when the rule was made.
Action publishFixed(const char* channel, const char* action, Json payload)
{
    return [channel, action, payload = std::move(payload)](vokeventbus_EventBus b, vokeventbus_TokenInternal* t,
                                                           const RoutingState&) {
        publishEvent(b, t, channel, action, payload);
    };
}

// A number member as it came; anything else reads as 0.
Json numberValue(const Json& object, const char* key)
{
    const Json& member = jsonMember(object, key);
    return member.is_number() ? member : Json(0);
}

Json objectOrEmpty(const Json& value)
{
    return value.is_object() ? value : Json::object();
}

bool centralServicesWithUser(const RoutingState& s)
{
    return s.centralServicesReady && !s.userID.empty();
}

// The append form of a profile value: one element added to the set `name`, for the device and
// then for the player.
Action appendToProfileSet(std::string name, std::string val)
{
    return [name = std::move(name), val = std::move(val)](vokeventbus_EventBus b, vokeventbus_TokenInternal* t,
                                                          const RoutingState&) {
        Json update = {{"assoc", "device"}, {"name", name},       {"colType", "set"},
                       {"val", val},        {"valType", "string"}, {"op", "append"}};
        publishEvent(b, t, "#csdk.vokCentralServices.profileService", "updateValue", update);
        update["assoc"] = "user";
        publishEvent(b, t, "#csdk.vokCentralServices.profileService", "updateValue", update);
    };
}

void sendStateMarketingConsent(vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s)
{
    sendMarketingConsent(b, t, s.gdprApplies, s.targetedAdsAccepted, s.ccpaAppliesForAds, s.ageGateApplies,
                         s.underAge, s.qzTargetedMarketing);
}

void sendStateUserIDToAds(vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s)
{
    sendUserIDToAds(b, t, s.userID, s.analyticsDeviceID, s.appName, s.revID, s.sessionID);
}

} // namespace

std::vector<RoutingRule> analyticsDeviceIDRules()
{
    std::vector<RoutingRule> rules;
    rules.push_back(rule("send analytics data to VokIAP",
                         [](const RoutingState& s) { return s.iapReady && !s.appName.empty() && !s.environment.empty(); },
                         [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                             publishEvent(b, t, "#csdk.vokIAP", "setAnalyticsData",
                                          {{"analyticsEnvironment", s.environment},
                                           {"analyticsDeviceId", s.analyticsDeviceID},
                                           {"analyticsApplicationName", s.appName}});
                         }));
    rules.push_back(rule("send analytics data to QuenmarchSecurity",
                         [](const RoutingState& s) {
                             return s.quenmarchSecurityReady && !s.analyticsDeviceID.empty() && !s.appName.empty();
                         },
                         [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                             publishEvent(b, t, "#csdk.quenmarchsecurity", "setAnalyticsData",
                                          {{"analyticsDeviceId", s.analyticsDeviceID},
                                           {"analyticsApplicationName", s.appName}});
                         }));
    const auto marketingWithDevice = [](const RoutingState& s) {
        return s.marketingReady && !s.analyticsDeviceID.empty();
    };
    rules.push_back(rule("send analytics ID to VokMarketing cross promo for tracking", marketingWithDevice,
                         [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                             publishEvent(b, t, "#csdk.vokMarketing.crossPromo", "deviceID",
                                          {{"deviceID", s.analyticsDeviceID}});
                         }));
    rules.push_back(rule("send analytics ID to VokMarketing for pinpoint endpoint registration", marketingWithDevice,
                         [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                             publishEvent(b, t, "#csdk.vokMarketing", "deviceID", {{"deviceID", s.analyticsDeviceID}});
                         }));
    return rules;
}

std::vector<RoutingRule> analyticsRevIDRules(const std::string& userID, bool alias, const std::string& revID)
{
    std::vector<RoutingRule> rules;
    rules.push_back(rule("request revID update from VokCentralServices",
                         [](const RoutingState& s) { return s.centralServicesReady; },
                         publishFixed("#csdk.vokCentralServices", "queryRevID",
                                      {{"userID", userID}, {"alias", alias}, {"revID", revID}})));
    rules.push_back(rule("send NARV user ID to VokAds",
                         [](const RoutingState& s) {
                             return s.adsReady && !s.appName.empty() && !s.analyticsDeviceID.empty() &&
                                    !s.userID.empty() && s.shouldSync && !s.revID.empty();
                         },
                         sendStateUserIDToAds));
    rules.push_back(rule("send revID to VokIAP", [](const RoutingState& s) { return s.iapReady; },
                         [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                             publishEvent(b, t, "#csdk.vokIAP", "revenueID", {{"id", s.revID}});
                         }));
    return rules;
}

RoutingRule forwardToCentralServicesRule(const std::string& logName, const char* action, const Json& data)
{
    return rule(logName, [](const RoutingState& s) { return s.centralServicesReady; },
                publishFixed("#csdk.vokCentralServices", action, data));
}

std::vector<RoutingRule> sessionIDRules()
{
    struct Target {
        const char* name;
        bool RoutingState::*ready;
        const char* channel;
        bool needsUser;
    };
    const auto sessionTo = [](const Target& target) {
        return rule(target.name,
                    [target](const RoutingState& s) { return s.*target.ready && (!target.needsUser || !s.userID.empty()); },
                    [target](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                        publishEvent(b, t, target.channel, "sessionID", {{"id", s.sessionID}});
                    });
    };
    std::vector<RoutingRule> rules;
    rules.push_back(sessionTo({"send sessionID to VokIAP", &RoutingState::iapReady, "#csdk.vokIAP", false}));
    rules.push_back(rule("send NARV user ID to VokAds",
                         [](const RoutingState& s) {
                             return s.adsReady && !s.appName.empty() && !s.analyticsDeviceID.empty() &&
                                    !s.userID.empty() && s.shouldSync && !s.sessionID.empty();
                         },
                         sendStateUserIDToAds));
    rules.push_back(sessionTo({"send sessionID to VokAds", &RoutingState::adsReady, "#csdk.vokAds", false}));
    rules.push_back(sessionTo({"send sessionID to VokCentralServices", &RoutingState::centralServicesReady,
                               "#csdk.vokCentralServices", true}));
    rules.push_back(
        sessionTo({"send sessionID to VokAppTracking", &RoutingState::appTrackingReady, "#csdk.vokAppTracking", false}));
    // The marketing module takes the session id on its cross-promotion part.
    rules.push_back(sessionTo(
        {"send sessionID to VokMarketing", &RoutingState::marketingReady, "#csdk.vokMarketing.crossPromo", false}));
    return rules;
}

void updatePushTokenValues(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& pushToken)
{
    publishProfileValue(bus, token, "device", "device_token", pushToken, "string", "upsert");
    publishProfileValue(bus, token, "user", "device_token", pushToken, "string", "upsert");
}

std::vector<RoutingRule> pushTokenRules(const std::string& pushToken, bool toMarketing)
{
    std::vector<RoutingRule> rules;
    rules.push_back(rule("update push token PPS/DPS values", centralServicesWithUser,
                         [pushToken](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState&) {
                             updatePushTokenValues(b, t, pushToken);
                         }));
    rules.push_back(rule("send push token to VokAppTracking", [](const RoutingState& s) { return s.appTrackingReady; },
                         publishFixed("#csdk.vokAppTracking", "setPushToken", {{"val", pushToken}})));
    rules.push_back(rule("send push token to VokCustomerSupport",
                         [](const RoutingState& s) { return s.customerSupportReady; },
                         publishFixed("#csdk.vokCustomerSupport", "setPushToken", {{"val", pushToken}})));
    if (toMarketing) {
        rules.push_back(rule("send push token to VokMarketing",
                             [](const RoutingState& s) { return s.marketingReady && !s.userID.empty(); },
                             [pushToken](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                                 publishEvent(b, t, "#csdk.vokMarketing.pinpoint", "setPushToken",
                                              {{"val", pushToken}, {"userID", s.userID}});
                             }));
    }
    return rules;
}

RoutingRule firebaseToMarketingRule()
{
    return rule("send firebase event to VokMarketing", [](const RoutingState& s) { return s.marketingReady; },
                publishFixed("#csdk.vokMarketing", "firebaseInitialized", nullptr));
}

void sendAppTrackingConsent(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, bool gdprApplies,
                            bool targetedAdsAccepted, bool ccpaAppliesForAds, bool ageGateApplies, bool underAge,
                            bool teen, bool qzTargetedMarketing)
{
    publishEvent(bus, token, "#csdk.vokAppTracking", "updateGDPRConsentStatus",
                 {{"gdprApplies", gdprApplies},
                  {"hasConsent", targetedAdsAccepted},
                  {"ccpaApplies", ccpaAppliesForAds},
                  {"ccpaOptOut", !targetedAdsAccepted},
                  {"ageGateApplies", ageGateApplies},
                  {"underAgeUser", underAge},
                  {"teen", teen},
                  {"qzTargetedMarketing", qzTargetedMarketing}});
}

std::vector<RoutingRule> internalTargetedAdsRules()
{
    std::vector<RoutingRule> rules;
    rules.push_back(rule("send internalTargetedAds to VokAppTracking",
                         [](const RoutingState& s) {
                             return s.appTrackingReady && s.consentReceived && !s.userID.empty();
                         },
                         [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                             sendAppTrackingConsent(b, t, s.gdprApplies, s.targetedAdsAccepted, s.ccpaAppliesForAds,
                                                    s.ageGateApplies, s.underAge, s.teen, s.qzTargetedMarketing);
                         }));
    rules.push_back(rule("send internalTargetedAds to VokMarketing",
                         [](const RoutingState& s) { return s.marketingReady && s.consentReceived && !s.userID.empty(); },
                         sendStateMarketingConsent));
    return rules;
}

std::vector<RoutingRule> appTrackingRules(const std::string& action, const Json& data)
{
    const auto analyticsReady = [](const RoutingState& s) { return s.analyticsReady; };
    const auto centralServicesReady = [](const RoutingState& s) { return s.centralServicesReady; };
    const auto analyticsEvent = [](Json payload) { return publishFixed("#csdk.vokAnalytics", "logEvent", std::move(payload)); };
    const auto present = [&data](const char* key) { return !jsonMember(data, key).is_null(); };
    std::vector<RoutingRule> rules;
    if (action == "appTrackingDeviceID") {
        const std::string id = jsonString(data, "id");
        const std::string sdkType = jsonString(data, "sdkType");
        rules.push_back(rule("send app tracking ID to VokAnalytics", analyticsReady,
                             analyticsEvent({{"st1", "SDK"},
                                             {"st2", "APP_TRACKING_ID"},
                                             {"st3", sdkType.empty() ? Json(nullptr) : Json(sdkType)},
                                             {"data", {{"id", id}}}})));
        rules.push_back(rule("update app tracking ID PPS/DPS values", centralServicesReady,
                             appendToProfileSet("appTrackingID", id)));
    } else if (action == "appTrackingAttribution" && present("campaign")) {
        rules.push_back(rule("update app tracking attribution PPS/DPS values", centralServicesReady,
                             appendToProfileSet("appTrackingCampaign", jsonString(data, "campaign"))));
    } else if (action == "notificationDisabled" && present("id")) {
        rules.push_back(rule("send notification disabled to VokAnalytics", analyticsReady,
                             analyticsEvent({{"st1", "SDK"},
                                             {"st2", "NOTIFICATION"},
                                             {"st3", "PUSH_NOTIFICATION_DISABLED"},
                                             {"data", {{"id", jsonString(data, "id")}, {"disabled", true}}}})));
    } else if (action == "logFirebaseEvent" && present("eventName")) {
        rules.push_back(rule("log firebase event to VokAnalytics", analyticsReady,
                             publishFixed("#csdk.vokAnalytics", "logFirebaseEvent", data)));
    } else if (action == "publishLogEvent" && present("eventName")) {
        rules.push_back(rule("send conversion event as PPS/DPS attribute", centralServicesWithUser,
                             appendToProfileSet("skan_events", jsonString(data, "eventName"))));
    } else if (action == "publishSkanCV" && present("skanCV")) {
        rules.push_back(rule("log SKAN conversion value to VokAnalytics", analyticsReady,
                             analyticsEvent({{"st1", "SDK"},
                                             {"st2", "SKAN_CV"},
                                             {"st3", jsonString(data, "modelName")},
                                             {"n", jsonString(data, "eventName")},
                                             {"v", static_cast<std::int32_t>(jsonInt(data, "skanCV"))}})));
    } else if (action == "validateInAppPurchase" && present("productId")) {
        rules.push_back(validatePurchaseRule(data));
    } else if (action == "revenueReportingStatusUpdated") {
        rules.push_back(forwardToCentralServicesRule("update app tracking revenue reporting status",
                                                     "revenueReportingStatusUpdated", data));
    }
    return rules;
}

RoutingRule validatePurchaseRule(const Json& data)
{
    return rule("validate InAppPurchase",
                [](const RoutingState& s) {
                    return s.centralServicesReady && !s.userID.empty() && !s.analyticsDeviceID.empty() &&
                           !s.appName.empty() && !s.environment.empty();
                },
                [data = objectOrEmpty(data)](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                    Json request = data;
                    request["analyticsAppName"] = s.appName;
                    request["analyticsEnvironment"] = s.environment;
                    publishEvent(b, t, "#csdk.vokCentralServices", "validateInAppPurchase", request);
                });
}

Json buildCrossPromoData(const Json& data)
{
    Json info = objectOrEmpty(data);
    const Json& query = jsonMember(jsonMember(data, "deepLink"), "query");
    const std::pair<const char*, const char*> sources[] = {{"userID", "sourceUserID"},
                                                           {"appID", "sourceAppID"},
                                                           {"utm_source", "campaign_name"},
                                                           {"utm_campaign", "cid_key"},
                                                           {"deviceID", "sourceDeviceID"}};
    for (const auto& [from, to] : sources) {
        std::string value = jsonString(query, from);
        if (!value.empty())
            info[to] = std::move(value);
    }
    return info;
}

bool isCrossPromoLink(const Json& data)
{
    const Json& launch = jsonMember(data, "launchLink");
    const Json& deep = jsonMember(data, "deepLink");
    for (const Json* value : {&jsonMember(jsonMember(launch, "query"), "utm_source"),
                              &jsonMember(jsonMember(deep, "query"), "utm_source"), &jsonMember(launch, "fullUrl"),
                              &jsonMember(deep, "fullUrl")}) {
        if (dumpJson(*value).find("cross_promo") != std::string::npos)
            return true;
    }
    return false;
}

std::vector<RoutingRule> crossPromoRules(bool launch, const Json& info)
{
    const std::string kind = launch ? "launch" : "install";
    const char* st3 = launch ? "RELAUNCH" : "INSTALL";
    const std::string attribute = launch ? "cross_promo_relaunch" : "cross_promo_install";
    const auto analyticsEvent = [info, st3](bool addUserID) {
        return [info, st3, addUserID](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
            Json data = info;
            if (!s.advertisingID.empty())
                data["idfa"] = s.advertisingID;
            if (!s.androidID.empty())
                data["android_id"] = s.androidID;
            if (addUserID)
                data["vokCentralServicesUserID"] = s.userID;
            publishEvent(b, t, "#csdk.vokAnalytics", "logEvent",
                         {{"st1", "SDK"}, {"st2", "CROSS_PROMO"}, {"st3", st3}, {"data", data}});
        };
    };
    const auto attributeValue = [attribute](const char* assoc) {
        return [attribute, assoc](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState&) {
            publishProfileValue(b, t, assoc, attribute, "true", "bool", "insert");
        };
    };
    std::vector<RoutingRule> rules;
    rules.push_back(rule("cross promo " + kind + " analytics event when analytics device ID and advertising ID is present",
                         [](const RoutingState& s) { return s.analyticsReady && !s.analyticsDeviceID.empty(); },
                         analyticsEvent(false)));
    rules.push_back(rule("cross promo " + kind + " analytics event when user ID is present",
                         [](const RoutingState& s) { return s.analyticsReady && !s.userID.empty(); },
                         analyticsEvent(launch)));
    rules.push_back(rule("set cross promo " + kind + " PPS attribute", centralServicesWithUser, attributeValue("user")));
    rules.push_back(rule("set cross promo " + kind + " DPS attribute",
                         [](const RoutingState& s) { return s.centralServicesReady && !s.analyticsDeviceID.empty(); },
                         attributeValue("device")));
    return rules;
}

RoutingRule inAppMessageRule(const std::string& kind, const Json& data)
{
    Json fields = Json::object();
    const std::pair<const char*, const char*> members[] = {{"evt", "event"}, {"id", "camp_id"}, {"action", "action"}};
    for (const auto& [from, to] : members) {
        std::string value = jsonString(data, from);
        if (!value.empty())
            fields[to] = std::move(value);
    }
    const std::string treatments = jsonString(data, "treatments");
    if (!treatments.empty()) {
        Json parsed;
        std::string error;
        parseJson(treatments, parsed, error); // a text that does not parse is sent as null
        fields["treatments"] = std::move(parsed);
    }
    return rule("log in-app message " + kind + " analytics event", [](const RoutingState& s) { return s.analyticsReady; },
                publishFixed("#csdk.vokAnalytics", "logEvent",
                             {{"st1", "IN_APP_MESSAGE"}, {"st2", kind}, {"data", std::move(fields)}}));
}

RoutingRule careEventRule(const std::string& st2, const Json& data)
{
    return rule("log Event to VokAnalytics", [](const RoutingState& s) { return s.analyticsReady; },
                publishFixed("#csdk.vokAnalytics", "logEvent",
                             {{"st1", "CARE"}, {"st2", st2}, {"data", objectOrEmpty(data)}}));
}

RoutingRule profileValueRule(const char* outAction, const Json& data, bool addUserID)
{
    const std::string source = addUserID ? "ppsValueUpdatedNoUser" : outAction;
    if (!addUserID) {
        return rule("send " + source + " value to VokAnalytics", [](const RoutingState& s) { return s.analyticsReady; },
                    publishFixed("#csdk.vokAnalytics", outAction, data));
    }
    return rule("send " + source + " value to VokAnalytics",
                [](const RoutingState& s) { return s.analyticsReady && !s.userID.empty(); },
                [outAction, data = objectOrEmpty(data)](vokeventbus_EventBus b, vokeventbus_TokenInternal* t,
                                                        const RoutingState& s) {
                    Json value = data;
                    value["userID"] = s.userID;
                    publishEvent(b, t, "#csdk.vokAnalytics", outAction, value);
                });
}

RoutingRule marketingIAMRule(const Json& data)
{
    return rule("request to show Marketing IAM", centralServicesWithUser,
                publishFixed("#csdk.vokCentralServices", "presentMarketingIAM", data));
}

RoutingRule pinpointForwardRule(const std::string& action, const Json& data)
{
    return rule("forward event to Pinpoint", [](const RoutingState& s) { return s.analyticsReady && !s.userID.empty(); },
                [action, data = objectOrEmpty(data)](vokeventbus_EventBus b, vokeventbus_TokenInternal* t,
                                                     const RoutingState& s) {
                    Json forwarded = data;
                    forwarded["userID"] = s.userID;
                    publishEvent(b, t, "#csdk.vokAnalytics.pinpoint", action.c_str(), forwarded);
                });
}

namespace {

// The members of "extra" that every converted ad event carries in its "data".
Json adEventData(const Json& extra)
{
    Json data = Json::object();
    const Json& item = jsonMember(extra, "item");
    const Json& amount = jsonMember(extra, "amount");
    if (!item.is_null() && !amount.is_null()) {
        data["reward_item"] = jsonString(extra, "item");
        data["reward_amount"] = jsonInt(extra, "amount");
    }
    if (!jsonMember(extra, "isCrossPromo").is_null())
        data["is_cross_promo"] = numberValue(extra, "isCrossPromo");
    return data;
}

Json adEventHead(const Json& data)
{
    return {{"game_placement", jsonString(data, "placement")},
            {"network", jsonString(data, "network")},
            {"ad_type", jsonString(data, "adType")}};
}

} // namespace

Json convertAdEvent(const Json& data)
{
    if (data.is_null())
        return Json::object();
    Json out = adEventHead(data);
    const Json& extra = jsonMember(data, "extra");
    Json fields = adEventData(extra);
    for (const char* key : {"cid_key", "campaign_name", "targetAppID"}) {
        if (!jsonMember(extra, key).is_null())
            fields[key] = jsonString(extra, key);
    }
    out["data"] = std::move(fields);
    return out;
}

Json convertAdShownEvent(const Json& data)
{
    if (data.is_null())
        return Json::object();
    Json out = adEventHead(data);
    const Json& extra = jsonMember(data, "extra");
    if (!jsonMember(extra, "publisher_revenue").is_null())
        out["pub_rev"] = numberValue(extra, "publisher_revenue");
    Json fields = adEventData(extra);
    if (extra.is_object()) {
        static const char* const kLeftOut[] = {"adgroup_id", "adgroup_priority", "adgroup_name",
                                               "network_placement_id", "currency", "item",
                                               "amount", "isCrossPromo", "customDataCrossPromo"};
        for (const auto& [key, value] : extra.items()) {
            bool leftOut = false;
            for (const char* name : kLeftOut)
                leftOut = leftOut || key == name;
            if (!leftOut)
                fields[key] = value;
        }
    }
    out["data"] = std::move(fields);
    return out;
}

Json revenueObject(const Json& data)
{
    const Json& extra = jsonMember(data, "extra");
    return {{"price", numberValue(data, "priceInUSD")},
            {"localizedCurrencyCode", jsonString(data, "localizedCurrencyCode")},
            {"localizedPrice", numberValue(data, "localizedPrice")},
            {"sku", jsonString(data, "productId")},
            {"missionID", jsonString(extra, "mid")},
            {"missionType", jsonString(extra, "mt")},
            {"missionTier", jsonString(extra, "tier")},
            {"hc", numberValue(extra, "hc")},
            {"sc", numberValue(extra, "sc")},
            {"cumulativeSeconds", numberValue(extra, "tig")},
            {"data", extra}};
}

RoutingRule timestampRule(const std::string& logName, const std::string& name, std::int64_t seconds)
{
    return rule(logName, [](const RoutingState& s) { return s.centralServicesReady; },
                [name, seconds](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState&) {
                    publishProfileValue(b, t, "user", name, std::to_string(seconds), "timestamp", "upsert");
                });
}

} // namespace vokcentralservices
