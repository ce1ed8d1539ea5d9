// The handlers of the analytics, ads, purchase, app-tracking, marketing and profile-service
// event channels, and of the central services' message and care events.
#include "sdk/vokcentralservices/eventbus/EventPublishing.h"
#include "sdk/vokcentralservices/logic/ModuleDeliveries.h"
#include "sdk/vokcentralservices/logic/ModuleRules.h"
#include "sdk/vokcentralservices/logic/RoutingLogic.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vokcentralservices {

namespace {

std::int64_t secondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A reply channel named by the cross-promotion component must be a module's command channel:
// never the bus's own control channels and never another module's event channel, where the
// reply would pose as that module's announcement.
bool isReplyChannel(const std::string& channel)
{
    const auto endsWith = [&](const char* tail) {
        const std::string t = tail;
        return channel.size() >= t.size() && channel.compare(channel.size() - t.size(), t.size(), t) == 0;
    };
    return channel.size() > 1 && channel[0] == '#' && channel != "#me" && channel.rfind("#eb.", 0) != 0 &&
           !endsWith(".evt") && channel.find_first_of(" \t\r\n") == std::string::npos;
}

} // namespace

void RoutingLogic::onAnalytics(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                               const Json& data)
{
    if (action == "configRequested") {
        requestConfig(bus, token, "SDK_CONFIG_VOKANALYTICS", jsonString(data, "jsonConfig"), false);
        return;
    }
    if (action == "logCrosspromoImpression" || action == "handleCrosspromoClick") {
        publishEvent(bus, token, "#csdk.vokCentralServices", action.c_str(), data);
        return;
    }
    RoutingState copy = *mState;
    std::vector<RoutingRule> rules;
    if (action == "analyticsDeviceID") {
        copy.analyticsDeviceID = jsonString(data, "id");
        rules = analyticsDeviceIDRules();
    } else if (action == "userIDChanged") {
        const std::string revID = jsonString(data, "revID");
        if (revID.empty())
            return;
        copy.revID = revID;
        rules = analyticsRevIDRules(jsonString(data, "userID"), jsonBool(data, "alias"), revID);
    } else if (action == "recordAnalyticsRequest") {
        rules.push_back(forwardToCentralServicesRule("record analytics reqeust", "recordAnalyticsRequest", data));
    } else if (action == "config") {
        copy.appName = jsonString(data, "appName");
        copy.environment = jsonString(data, "env");
    } else if (action == "sessionID") {
        const std::string id = jsonString(data, "id");
        if (id.empty())
            return;
        copy.sessionID = id;
        rules = sessionIDRules();
    } else if (action == "advertisingID") {
        copy.advertisingID = jsonString(data, "id");
    } else if (action == "androidID") {
        copy.androidID = jsonString(data, "id");
    } else if (action == "firebaseInitialized") {
        rules.push_back(firebaseToMarketingRule());
    } else if (action == "internalTargetedAdsOn" || action == "internalTargetedAdsOff") {
        copy.qzTargetedMarketing = action == "internalTargetedAdsOn";
        rules = internalTargetedAdsRules();
    } else if (action == "publishPushToken") {
        if (jsonMember(data, "pushToken").is_null())
            return;
        rules = pushTokenRules(jsonString(data, "pushToken"), true);
    } else {
        return;
    }
    runRules(bus, token, std::move(copy), std::move(rules));
}

bool RoutingLogic::onCentralServicesMessage(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                            const std::string& action, const Json& data)
{
    static const std::pair<const char*, const char*> kMarketingOutcomes[] = {
        {"marketingIAMShown", "shown"}, {"marketingIAMClicked", "clicked"}, {"marketingIAMDismissed", "dismissed"}};
    for (const auto& [name, type] : kMarketingOutcomes) {
        if (action != name)
            continue;
        const std::string eventName = jsonString(data, "eventName");
        const std::string campaign = jsonString(data, "campaign");
        const std::string treatment = jsonString(data, "treatment");
        publishEvent(bus, token, "#csdk.vokMarketing", "IAMAction",
                     {{"eventName", eventName}, {"type", type}, {"campaign", campaign}, {"treatment", treatment}});
        publishEvent(bus, token, "#csdk.vokAnalytics", "logEvent",
                     {{"st1", "IN_APP_MESSAGE"},
                      {"st2", "MTK"},
                      {"st3", type},
                      {"data", {{"eventName", eventName}, {"campaign", campaign}, {"treatment", treatment}}}});
        return true;
    }
    static const std::pair<const char*, const char*> kInAppOutcomes[] = {{"inAppMessageShown", "IMPRESSION"},
                                                                        {"inAppMessageClicked", "CLICKED"},
                                                                        {"inAppMessageDismissed", "DISMISSED"},
                                                                        {"inAppMessageTimedOut", "TIMED_OUT"}};
    for (const auto& [name, kind] : kInAppOutcomes) {
        if (action == name) {
            runOnCurrent(bus, token, {inAppMessageRule(kind, data)});
            return true;
        }
    }
    if (action == "offerWallPreLoad" || action == "offerWallShowWhenReady" || action == "rewardedInterstitialPreLoad" ||
        action == "rewardedInterstitialShowWhenReady") {
        publishEvent(bus, token, "#csdk.vokAds", action.c_str(), data);
        return true;
    }
    if (action == "logCrossPromoClicked" || action == "logCrossPromoShown") {
        publishEvent(bus, token, "#csdk.vokAnalytics", action.c_str(), data);
        return true;
    }
    if (action == "logCareEvent") {
        const std::string st2 = jsonString(data, "st2");
        const Json& details = jsonMember(data, "data");
        if (st2 == "C_CSAT_SUBMIT" && details.is_object() && details.contains("rating"))
            publishProfileValue(bus, token, "user", "csat_submit", std::to_string(jsonInt(details, "rating")), "int",
                                "upsert");
        runOnCurrent(bus, token, {careEventRule(st2, details)});
        return true;
    }
    return false;
}

void RoutingLogic::onProfileService(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                    const std::string& action, const Json& data)
{
    if (action == "ppsValueUpdatedNoUser")
        runOnCurrent(bus, token, {profileValueRule("updatePPSValue", data, true)});
    else if (action == "ppsValueUpdated")
        runOnCurrent(bus, token, {profileValueRule("updatePPSValue", data, false)});
    else if (action == "dpsValueUpdated")
        runOnCurrent(bus, token, {profileValueRule("updateDPSValue", data, false)});
}

void RoutingLogic::onAds(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                         const Json& data)
{
    const char* analytics = "#csdk.vokAnalytics";
    const char* crossPromo = "#csdk.vokMarketing.crossPromo";
    if (action == "configRequested") {
        requestConfig(bus, token, "SDK_CONFIG_VOKADS", jsonString(data, "jsonConfig"), false);
    } else if (action == "rewardConfigRequested") {
        requestConfig(bus, token, "SDK_CONFIG_VOKADS_REWARD", jsonString(data, "rewardConfig"), true);
    } else if (action == "rulesConfigRequested") {
        requestCrossPromoCampaignConfig(bus, token, jsonString(data, "sessionID"));
        requestConfig(bus, token, "SDK_CONFIG_VOKADS_RULES", jsonString(data, "frequencyConfig"), true);
    } else if (action == "advertisementLoaded" || action == "advertisementFailedToLoad") {
        Json event = convertAdEvent(data);
        const bool loaded = action == "advertisementLoaded";
        event["success"] = loaded;
        const Json& extra = jsonMember(data, "extra");
        if (!loaded && !jsonMember(extra, "errorCode").is_null())
            event["errorCode"] = jsonString(extra, "errorCode");
        publishEvent(bus, token, analytics, "logAdvertisementLoaded", event);
    } else if (action == "crossPromoBlocked") {
        publishEvent(bus, token, analytics, "logCrossPromoBlocked", data);
    } else if (action == "singularAdRevenueReport") {
        publishEvent(bus, token, "#csdk.vokAppTracking", "singularAdRevenueReport", data);
    } else if (action == "advertisementShown") {
        publishEvent(bus, token, analytics, "logAdvertisementShown", convertAdShownEvent(data));
        const Json& isCrossPromo = jsonMember(jsonMember(data, "extra"), "isCrossPromo");
        if (!data.is_null() && !isCrossPromo.is_null()) {
            const std::string adType = jsonString(data, "adType");
            const std::string placement = jsonString(data, "placement");
            if (jsonInt(jsonMember(data, "extra"), "isCrossPromo") == 1 &&
                (adType == "interstitial" || adType == "rewardedInterstitial")) {
                const std::int64_t now = secondsNow();
                runOnCurrent(bus, token, {timestampRule("send cross promo shown timestamp to PPS", "lastCrossPromoShownTs", now)});
                runOnCurrent(bus, token, {timestampRule("send cross promo placement timestamp to PPS",
                                                        placement + "_PlacementShownTs", now)});
                publishEvent(bus, token, crossPromo, "showStartedCrossPromo", data);
            }
        }
        publishEvent(bus, token, crossPromo, "advertisementShown", data);
    } else if (action == "advertisementDismissed") {
        publishEvent(bus, token, analytics, "logAdvertisementDismissed", convertAdEvent(data));
        if (!data.is_null() && jsonString(data, "adType") == "rewardedInterstitial")
            runOnCurrent(bus, token, {timestampRule("send RV dismissed timestamp to PPS", "RVDismissedLastTs", secondsNow())});
        publishEvent(bus, token, crossPromo, "advertisementDismissed", data);
    } else if (action == "advertisementClicked") {
        publishEvent(bus, token, analytics, "logAdvertisementClicked", convertAdEvent(data));
    } else if (action == "rewardReceived") {
        Json reward = convertAdEvent(data);
        reward["reward_item"] = jsonString(data, "item");
        reward["reward_amount"] = jsonInt(data, "amount");
        publishEvent(bus, token, analytics, "logEvent",
                     {{"st1", "AD"},
                      {"st2", "AD_REWARD_RECEIVED"},
                      {"st3", jsonString(data, "adType")},
                      {"n", jsonString(data, "placement")},
                      {"data", std::move(reward)}});
        runOnCurrent(bus, token, {timestampRule("send RV conversion timestamp to PPS", "RVConversionLastTs", secondsNow())});
    } else if (action == "advertisementShowAttempt") {
        publishEvent(bus, token, analytics, "logAdvertisementShowAttempt", convertAdEvent(data));
    }
}

void RoutingLogic::onIAP(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                         const Json& data)
{
    if (action == "trackRevenue") {
        const Json revenue = revenueObject(data);
        publishEvent(bus, token, "#csdk.vokAnalytics", "logInAppPurchaseInUSD", revenue);
        publishEvent(bus, token, "#csdk.vokMarketing", "logInAppPurchaseInUSD", revenue);
        publishEvent(bus, token, "#csdk.vokAppTracking", "trackRevenue", revenue);
    } else if (action == "configRequested") {
        requestConfig(bus, token, "SDK_CONFIG_VOKIAP", jsonString(data, "jsonConfig"), false);
    } else if (action == "productPrice") {
        // The central services' action keeps its established spelling.
        publishEvent(bus, token, "#csdk.vokCentralServices", "setIAPProdcut", data);
    } else if (action == "logEvent") {
        publishEvent(bus, token, "#csdk.vokAnalytics", "logInAppPurchaseEvent", data);
    }
}

void RoutingLogic::onAppTracking(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                 const std::string& action, const Json& data)
{
    if (action == "configRequested") {
        requestConfig(bus, token, "SDK_CONFIG_VOKAPPTRACKING", jsonString(data, "jsonConfig"), false);
        return;
    }
    if (action == "rulesConfigRequested") {
        requestConfig(bus, token, "SDK_CONFIG_VOKAPPTRACKING_RULES", jsonString(data, "eventConfig"), true);
        return;
    }
    std::vector<RoutingRule> rules = appTrackingRules(action, data);
    if (!rules.empty())
        runOnCurrent(bus, token, std::move(rules));
}

void RoutingLogic::onMarketing(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                               const Json& data)
{
    if (action == "configRequested") {
        requestConfig(bus, token, "SDK_CONFIG_VOKMARKETING", jsonString(data, "jsonConfig"), false);
    } else if (action == "onSetUserAttribute") {
        publishProfileValue(bus, token, "user", jsonString(data, "key"), jsonString(data, "value"),
                            jsonString(data, "type").c_str(), "upsert");
    } else if (action == "logInstallEvent") {
        if (isCrossPromoLink(data))
            runOnCurrent(bus, token, crossPromoRules(false, buildCrossPromoData(data)));
    } else if (action == "publishPushToken") {
        if (!jsonMember(data, "pushToken").is_null())
            runOnCurrent(bus, token, pushTokenRules(jsonString(data, "pushToken"), false));
    } else if (action == "sendMarketingUserID") {
        RoutingState copy = *mState;
        copy.marketingUserID = jsonString(data, "marketingUserID");
        commit(bus, token, std::move(copy));
    }
}

void RoutingLogic::onCrossPromo(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                const std::string& action, const Json& data)
{
    if (action == "logInstallEventV2" || action == "logLaunchEventV2") {
        const Json& query = jsonMember(jsonMember(data, "deepLink"), "query");
        const auto isTrue = [&](const char* key) {
            const std::string value = jsonString(query, key);
            return value == "1" || value == "true";
        };
        const bool launch = action == "logLaunchEventV2";
        if (isTrue("is_cross_promo") || (!launch && !isTrue("disableV1") && isCrossPromoLink(data)))
            runOnCurrent(bus, token, crossPromoRules(launch, buildCrossPromoData(data)));
    } else if (action == "shareCrossPromoInfo") {
        publishEvent(bus, token, "#csdk.vokAds", "updateCrossPromo", data);
    } else if (action == "crossPromoDynamicLinkConfigRequested") {
        requestCrossPromoCampaignConfig(bus, token, jsonString(data, "sessionID"));
    } else if (action == "crossPromoReady" || action == "crossPromoDisabled") {
        publishEvent(bus, token, "#csdk.vokCentralServices", action.c_str(), Json::object());
    } else if (action == "responseCrossPromoTargetAppCheck") {
        const std::string replyChannel = jsonString(data, "replyChannel");
        if (isReplyChannel(replyChannel))
            publishEvent(bus, token, replyChannel.c_str(), action.c_str(), data);
    } else if (action == "logCrossPromoBlocked") {
        publishEvent(bus, token, "#csdk.vokAnalytics", "logCrossPromoBlocked", data);
    }
}

void RoutingLogic::onPinpoint(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& action,
                              const Json& data)
{
    if (action == "presentMarketingIAM")
        runOnCurrent(bus, token, {marketingIAMRule(data)});
    else if (!action.empty())
        runOnCurrent(bus, token, {pinpointForwardRule(action, data)});
}

} // namespace vokcentralservices
