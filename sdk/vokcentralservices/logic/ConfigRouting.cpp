// Configuration requests of the modules and the forwarding of received configuration tags.
#include "sdk/vokcentralservices/eventbus/EventPublishing.h"
#include "sdk/vokcentralservices/logic/RoutingLogic.h"

#include "sdk/vokcentralservices/logic/ModuleDeliveries.h"

namespace vokcentralservices {

namespace {

enum class ConfigForm { Wrapped, Parsed };

struct ConfigTarget {
    const char* configName;
    const char* channel;
    const char* action;
    ConfigForm form;
};

const ConfigTarget kConfigTargets[] = {
    {"SDK_CONFIG_VOKADS", "#csdk.vokAds", "reconfigure", ConfigForm::Wrapped},
    {"SDK_CONFIG_VOKADS_REWARD", "#csdk.vokAds", "updateRewardList", ConfigForm::Parsed},
    {"SDK_CONFIG_VOKADS_RULES", "#csdk.vokAds", "updateFrequency", ConfigForm::Parsed},
    {"SDK_CONFIG_VOKCENTRALSERVICES", "#csdk.vokCentralServices", "reconfigure", ConfigForm::Wrapped},
    {"SDK_CONFIG_VOKIAP", "#csdk.vokIAP", "reconfigure", ConfigForm::Wrapped},
    {"SDK_CONFIG_VOKMARKETING", "#csdk.vokMarketing", "reconfigure", ConfigForm::Wrapped},
    {"SDK_CONFIG_VOKANALYTICS", "#csdk.vokAnalytics", "reconfigure", ConfigForm::Wrapped},
    {"SDK_CONFIG_VOKAPPTRACKING", "#csdk.vokAppTracking", "reconfigure", ConfigForm::Wrapped},
    {"SDK_CONFIG_VOKAPPTRACKING_RULES", "#csdk.vokAppTracking", "updateSkanConversionValue", ConfigForm::Parsed},
    {"SDK_CONFIG_VOKCUSTOMERSUPPORT", "#csdk.vokCustomerSupport", "reconfigure", ConfigForm::Wrapped},
    {"CROSS_PROMO_CONFIG_VOKMARKETING", "#csdk.vokMarketing.crossPromo", "updateCrossPromoLinkInfo",
     ConfigForm::Parsed},
    {"SDK_CONFIG_QUENMARCHLCM", "#csdk.qzmobileLCM", "reconfigure", ConfigForm::Wrapped},
    {"SDK_CONFIG_QUENMARCHSECURITY", "#csdk.quenmarchsecurity", "reconfigure", ConfigForm::Wrapped},
};

void publishGetTag(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& name,
                   const std::string& defaultConfig, bool local)
{
    publishEvent(bus, token, "#csdk.vokCentralServices.tags", "getTag",
                 Json{{"name", name}, {"currentTag", defaultConfig}, {"local", local}});
}

void publishAnalyticsEvent(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const char* st2,
                           const char* st3, const std::string& name, Json data)
{
    publishEvent(bus, token, "#csdk.vokAnalytics", "logEvent",
                 Json{{"st1", "P_ENG"}, {"st2", st2}, {"st3", st3}, {"n", name}, {"data", std::move(data)}});
}

} // namespace

void forwardConfig(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& configName,
                   const std::string& configText, const std::string& source)
{
    Json parsed;
    std::string error;
    if (configName == "CROSSPROMO_CAMPAIGN_CONFIGS") {
        if (!parseJson(configText, parsed, error))
            return;
        if (jsonMember(parsed, "crossPromoDynamicLink").is_null())
            publishEvent(bus, token, "#csdk.vokAds", "updateCrossPromo", parsed);
        publishEvent(bus, token, "#csdk.vokMarketing.crossPromo", "updateCrossPromoLinkInfo", parsed);
        return;
    }
    for (const ConfigTarget& target : kConfigTargets) {
        if (configName != target.configName)
            continue;
        if (target.form == ConfigForm::Wrapped) {
            publishEvent(bus, token, target.channel, target.action,
                         Json{{"jsonConfig", configText}, {"source", source}});
        } else if (parseJson(configText, parsed, error)) {
            publishEvent(bus, token, target.channel, target.action, parsed);
        }
        return;
    }
}

void RoutingLogic::requestConfig(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                 const std::string& configName, const std::string& defaultConfig, bool remoteOnly)
{
    std::vector<RoutingRule> rules;
    if (!remoteOnly) {
        rules.push_back(
            {"request local config " + configName + " from VokCentralServices",
             [configName](const RoutingState& s) {
                 return tagPreloadState(s, configName) != TagPreloadState::PreloadPending;
             },
             [configName, defaultConfig](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                 if (s.centralServicesReady)
                     publishGetTag(b, t, configName, defaultConfig, true);
                 else
                     forwardConfig(b, t, configName, defaultConfig, "app");
             },
             0});
    }
    rules.push_back(
        {"request remote config " + configName + " from VokCentralServices",
         [configName, remoteOnly](const RoutingState& s) {
             return s.centralServicesReady && !s.analyticsDeviceID.empty() &&
                    tagPreloadState(s, configName) != TagPreloadState::PreloadPending &&
                    (!remoteOnly || !s.userID.empty());
         },
         [configName, defaultConfig](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
             if (tagPreloadState(s, configName) == TagPreloadState::NotPreloaded)
                 publishGetTag(b, t, configName, defaultConfig, false);
         },
         0});
    runRules(bus, token, *mState, std::move(rules));
}

void RoutingLogic::requestCrossPromoCampaignConfig(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                                   const std::string& sessionID)
{
    if (sessionID.empty()) {
        requestConfig(bus, token, "CROSSPROMO_CAMPAIGN_CONFIGS", "{}", true);
        return;
    }
    if (mState->crossPromoConfigSessionID == sessionID)
        return;
    requestConfig(bus, token, "CROSSPROMO_CAMPAIGN_CONFIGS", "{}", true);
    RoutingState copy = *mState;
    copy.crossPromoConfigSessionID = sessionID;
    commit(bus, token, std::move(copy));
}

void RoutingLogic::onCentralServices(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token,
                                     const std::string& action, const Json& data)
{
    if (action == "configRequested") {
        requestConfig(bus, token, "SDK_CONFIG_VOKCENTRALSERVICES", jsonString(data, "jsonConfig"), false);
    } else if (action == "preload") {
        const Json& tags = jsonMember(data, "debugTags");
        if (tags.is_array()) {
            for (const Json& tag : tags)
                requestConfig(bus, token, tag.is_string() ? tag.get<std::string>() : std::string(), "{}", false);
        }
    } else if (action == "tagReceived") {
        std::string name = jsonString(data, "name");
        std::string source = jsonString(data, "source");
        forwardConfig(bus, token, name, jsonString(data, "tag"), source);
        if (source == "remote") {
            std::string resourcesText = jsonString(data, "resources");
            Json resources;
            std::string error;
            if (parseJson(resourcesText, resources, error) &&
                (jsonMember(resources, "set").is_string() || jsonMember(resources, "payloads").is_string()))
                publishAnalyticsEvent(bus, token, "TAG", "RECEIVED", name, Json{{"resources", resourcesText}});
        }
    } else if (action == "payloadDownloaded") {
        publishAnalyticsEvent(bus, token, "PAYLOAD", "DOWNLOADED", jsonString(data, "name"),
                              Json{{"payloadMetadata", jsonString(data, "payloadMetadata")}});
    } else if (action == "configPreloaded") {
        RoutingState copy = *mState;
        const Json& tagName = jsonMember(data, "tagName");
        if (tagName.is_string()) {
            std::string name = tagName.get<std::string>();
            copy.tagPreloadResults[name] = jsonBool(data, "success") ? "true" : "false";
            copy.sdkTagNames[jsonString(data, "sdkName")] = name;
        }
        commit(bus, token, std::move(copy));
    } else if (action == "consentStatusUpdated") {
        RoutingState copy = *mState;
        copy.consentReceived = true;
        copy.gdprApplies = jsonBool(data, "GDPRApplies");
        copy.ccpaAppliesForAds = jsonBool(data, "ccpaAppliesForAds");
        copy.ccpaAppliesOutsideOfAds = jsonBool(data, "ccpaAppliesOutsideOfAds");
        copy.ageGateApplies = jsonBool(data, "AgeGateApplies");
        copy.underAge = jsonBool(data, "UnderAge");
        copy.ageOfUser = static_cast<std::int32_t>(jsonInt(data, "AgeOfUser"));
        copy.teen = jsonBool(data, "Teen");
        copy.targetedAdsAccepted = jsonBool(data, "targetedAdsAccepted");
        copy.attApplies = jsonBool(data, "ATTApplies");
        copy.attAccepted = jsonBool(data, "ATTAccepted");
        copy.qzTargetedMarketing = jsonBool(data, "qzTargetedMarketing");
        runRules(bus, token, std::move(copy), {consentToAdsRule(false), consentToMarketingRule(false)});
    } else if (action == "userIDChanged") {
        const std::string userID = jsonString(data, "userID");
        const bool shouldSync = jsonBool(data, "shouldSync");
        std::vector<RoutingRule> rules;
        if (shouldSync)
            rules.push_back(carriedUserIDToAdsRule(userID));
        RoutingState copy = *mState;
        copy.userID = userID;
        copy.shouldSync = shouldSync;
        runRules(bus, token, std::move(copy), std::move(rules));
        publishEvent(bus, token, "#csdk.vokAnalytics", "setUserID", Json{{"id", userID}});
        runRules(bus, token, *mState,
                 {userIDToModuleRule("send user ID to AppTracking", &RoutingState::appTrackingReady,
                                     "#csdk.vokAppTracking", userID),
                  userIDToModuleRule("send user ID to QuenmarchSecurity", &RoutingState::quenmarchSecurityReady,
                                     "#csdk.quenmarchsecurity", userID)});
    } else if (action == "consentEvent") {
        runRules(bus, token, *mState, {consentEventToAnalyticsRule(data)});
    } else if (action == "forcedAgeComplete") {
        runRules(bus, token, *mState, {forcedAgeCompleteRule()});
    } else if (action == "qzTargetedMarketing") {
        RoutingState copy = *mState;
        copy.qzTargetedMarketing = jsonBool(data, "qzTargetedMarketing");
        runRules(bus, token, std::move(copy), {targetedMarketingToAnalyticsRule()});
    } else if (action == "ageEvent") {
        runRules(bus, token, *mState, {ageGateDataRule(data)});
    } else if (action == "revID") {
        const std::string revID = jsonString(data, "revID");
        if (revID.empty())
            return;
        runRules(bus, token, *mState,
                 {revIDToAnalyticsRule(revID, jsonString(data, "userID"), jsonString(data, "initialPlatform"))});
        runRules(bus, token, *mState, {revIDToAppTrackingRule(revID)});
        RoutingState copy = *mState;
        copy.revID = revID;
        runRules(bus, token, std::move(copy), revIDStateRules());
    } else if (action == "deviceInfo") {
        runRules(bus, token, *mState, {deviceInfoToAnalyticsRule(data)});
    } else {
        onCentralServicesMessage(bus, token, action, data);
    }
}

} // namespace vokcentralservices
