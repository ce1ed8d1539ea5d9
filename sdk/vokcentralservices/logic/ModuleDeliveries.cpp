#include "sdk/vokcentralservices/logic/ModuleDeliveries.h"

#include "sdk/vokcentralservices/eventbus/EventPublishing.h"

namespace vokcentralservices {

namespace {

Json consentObject(bool gdprApplies, bool targetedAdsAccepted, bool ccpaApplies, bool ageGateApplies, bool underAge,
                   std::int32_t ageOfUser, bool teen)
{
    return {{"gdprApplies", gdprApplies},       {"hasConsent", targetedAdsAccepted}, {"ccpaApplies", ccpaApplies},
            {"ccpaOptOut", !targetedAdsAccepted}, {"ageGateApplies", ageGateApplies}, {"underAgeUser", underAge},
            {"teen", teen},                      {"ageOfUser", ageOfUser}};
}

} // namespace

void sendConsentData(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, bool gdprApplies,
                     bool targetedAdsAccepted, bool ccpaAppliesForAds, bool ccpaAppliesOutsideOfAds, bool skipAnalytics,
                     bool ageGateApplies, bool underAge, std::int32_t ageOfUser, bool teen, bool qzTargetedMarketing)
{
    const Json forAds =
        consentObject(gdprApplies, targetedAdsAccepted, ccpaAppliesForAds, ageGateApplies, underAge, ageOfUser, teen);
    publishEvent(bus, token, "#csdk.vokAds", "updateGDPRConsentStatus", forAds);
    Json forTracking = consentObject(gdprApplies, targetedAdsAccepted, ccpaAppliesOutsideOfAds, ageGateApplies,
                                     underAge, ageOfUser, teen);
    forTracking["qzTargetedMarketing"] = qzTargetedMarketing;
    publishEvent(bus, token, "#csdk.vokAppTracking", "updateGDPRConsentStatus", forTracking);
    publishEvent(bus, token, "#csdk.vokCustomerSupport", "updateGDPRConsentStatus", forAds);
    if (!skipAnalytics)
        publishEvent(bus, token, "#csdk.vokAnalytics", "updateFirebaseAdsConsentStatus", forAds);
}

void sendMarketingConsent(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, bool gdprApplies,
                          bool targetedAdsAccepted, bool ccpaAppliesForAds, bool ageGateApplies, bool underAge,
                          bool qzTargetedMarketing)
{
    const char* channel = "#csdk.vokMarketing";
    const char* action = "setUserConsentAttributes";
    if (gdprApplies)
        publishEvent(bus, token, channel, action, {{"hasConsent", targetedAdsAccepted}});
    if (ageGateApplies)
        publishEvent(bus, token, channel, action, {{"underAgeUser", underAge}});
    if (ccpaAppliesForAds)
        publishEvent(bus, token, channel, action, {{"ccpaOptOut", !targetedAdsAccepted}, {"underAgeUser", underAge}});
    publishEvent(bus, token, channel, action, {{"internalTargetedAds", qzTargetedMarketing}});
}

void sendUserIDToAds(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& playerId,
                     const std::string& analyticsDeviceID, const std::string& gameName, const std::string& revID,
                     const std::string& sessionID)
{
    Json identity = {{"playerId", playerId}, {"analyticDeviceId", analyticsDeviceID}, {"analyticGameName", gameName}};
    if (!revID.empty())
        identity["revId"] = revID;
    if (!sessionID.empty())
        identity["sessionId"] = sessionID;
    publishEvent(bus, token, "#csdk.vokAds", "setUserID", {{"id", dumpJson(identity)}});
}

RoutingRule userIDToAdsRule()
{
    return {"send NARV user ID to VokAds",
            [](const RoutingState& s) {
                return !s.appName.empty() && !s.analyticsDeviceID.empty() && !s.userID.empty() && s.shouldSync;
            },
            [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                sendUserIDToAds(b, t, s.userID, s.analyticsDeviceID, s.appName, s.revID, s.sessionID);
            },
            0};
}

RoutingRule consentToAdsRule(bool fromModuleStart)
{
    return {"send consent data to VokAds",
            [fromModuleStart](const RoutingState& s) {
                return (fromModuleStart || s.adsReady) && s.consentReceived && !s.userID.empty();
            },
            [fromModuleStart](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                sendConsentData(b, t, s.gdprApplies, s.targetedAdsAccepted, s.ccpaAppliesForAds,
                                s.ccpaAppliesOutsideOfAds, fromModuleStart, s.ageGateApplies, s.underAge, s.ageOfUser,
                                s.teen, s.qzTargetedMarketing);
            },
            0};
}

RoutingRule consentToMarketingRule(bool fromModuleStart)
{
    return {"send consent data to VokMarketing",
            [fromModuleStart](const RoutingState& s) {
                return (fromModuleStart || s.marketingReady) && s.consentReceived && !s.userID.empty();
            },
            [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                sendMarketingConsent(b, t, s.gdprApplies, s.targetedAdsAccepted, s.ccpaAppliesForAds,
                                     s.ageGateApplies, s.underAge, s.qzTargetedMarketing);
            },
            0};
}

RoutingRule carriedUserIDToAdsRule(const std::string& userID)
{
    return {"send NARV user ID to VokAds",
            [userID](const RoutingState& s) {
                return s.adsReady && !s.appName.empty() && !s.analyticsDeviceID.empty() && !userID.empty();
            },
            [userID](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                sendUserIDToAds(b, t, userID, s.analyticsDeviceID, s.appName, s.revID, s.sessionID);
            },
            0};
}

RoutingRule userIDToModuleRule(const std::string& logName, bool RoutingState::*ready, const char* channel,
                               const std::string& userID)
{
    const Json payload = {{"id", userID}};
    return {logName, [ready](const RoutingState& s) { return s.*ready; },
            [channel, payload](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState&) {
                publishEvent(b, t, channel, "setUserID", payload);
            },
            0};
}

void sendCpuEventToAnalytics(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, std::int32_t tier,
                             bool tierFallback, const std::string& gpuVendor, const std::string& gpuName,
                             std::int32_t cores, const std::string& cpu, double ram, const std::string& screenSize,
                             const std::string& etc2)
{
    publishEvent(bus, token, "#csdk.vokAnalytics", "logCpuEvent",
                 {{"tier", tier},
                  {"tierfb", tierFallback},
                  {"gpuv", gpuVendor},
                  {"gpur", gpuName},
                  {"cores", cores},
                  {"cpu", cpu},
                  {"screen_size", screenSize},
                  {"ram", ram},
                  {"gpu_texture", etc2}});
}

RoutingRule consentEventToAnalyticsRule(const Json& data)
{
    const Json payload = {{"st1", jsonString(data, "source")},
                          {"st2", jsonString(data, "event")},
                          {"st3", jsonString(data, "type")},
                          {"n", jsonString(data, "placement")},
                          {"data", jsonMember(data, "data")}};
    return {"send consent event to VokAnalytics", [](const RoutingState& s) { return s.analyticsReady; },
            [payload](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState&) {
                publishEvent(b, t, "#csdk.vokAnalytics", "logEvent", payload);
            },
            0};
}

namespace {

bool analyticsWithUser(const RoutingState& s)
{
    return s.analyticsReady && !s.userID.empty();
}

} // namespace

void publishProfileValue(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const char* assoc,
                         const std::string& name, const Json& val, const char* valType, const char* op)
{
    publishEvent(bus, token, "#csdk.vokCentralServices.profileService", "updateValue",
                 {{"assoc", assoc}, {"name", name}, {"val", val}, {"valType", valType}, {"op", op}});
}

RoutingRule forcedAgeCompleteRule()
{
    return {"send forced age complete event", analyticsWithUser,
            [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState&) {
                publishProfileValue(b, t, "device", "forced_age", "reset_completed", "string", "upsert");
            },
            0};
}

RoutingRule targetedMarketingToAnalyticsRule()
{
    return {"send age gate data", analyticsWithUser,
            [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                publishEvent(b, t, "#csdk.vokAnalytics", "setQZTargetedMarketing",
                             {{"qzTargetedMarketing", s.qzTargetedMarketing}});
            },
            0};
}

int leadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9' || value > 99999999)
            break;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

RoutingRule ageGateDataRule(const Json& data)
{
    const std::string underAge = jsonString(data, "underAgeUser");
    const std::string preExisting = jsonString(data, "preExistingUnderAgeUser");
    const std::string teen = jsonString(data, "teen");
    const int month = leadingNumber(jsonString(data, "monthOfBirth"));
    const std::string gdpr = jsonString(data, "gdprApplies");
    return {"send age gate data", analyticsWithUser,
            [=](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState&) {
                for (const char* assoc : {"device", "user"}) {
                    publishProfileValue(b, t, assoc, "under_age_user", underAge, "bool", "upsert");
                    publishProfileValue(b, t, assoc, "teen", teen, "bool", "upsert");
                    publishProfileValue(b, t, assoc, "month_of_birth", std::to_string(month), "int", "insert");
                }
                // The profile field's name is kept as the profile service knows it.
                publishProfileValue(b, t, "device", "preexising_under_age_user", preExisting, "bool", "insert");
                publishEvent(b, t, "#csdk.vokMarketing", "setUserConsentAttributes",
                             {{"month_of_birth", month}, {"teen", teen}});
                publishEvent(b, t, "#csdk.vokAnalytics", "setUserConsentAttributes",
                             {{"teen", teen}, {"underAge", underAge}, {"gdpr", gdpr}});
            },
            0};
}

RoutingRule revIDToAnalyticsRule(const std::string& revID, const std::string& userID,
                                 const std::string& initialPlatform)
{
    const Json payload = {{"revID", revID}, {"userID", userID}, {"initialPlatform", initialPlatform}, {"synced", true}};
    return {"send revID to VokAnalytics", [](const RoutingState& s) { return s.analyticsReady; },
            [payload](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState&) {
                publishEvent(b, t, "#csdk.vokAnalytics", "setRevID", payload);
            },
            0};
}

RoutingRule revIDToAppTrackingRule(const std::string& revID)
{
    return {"send revID to VokAppTracking", [](const RoutingState& s) { return s.appTrackingReady; },
            [revID](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState&) {
                publishEvent(b, t, "#csdk.vokAppTracking", "setRevID", {{"revID", revID}});
            },
            0};
}

std::vector<RoutingRule> revIDStateRules()
{
    std::vector<RoutingRule> rules;
    rules.push_back({"send revID to VokIAP", [](const RoutingState& s) { return s.iapReady; },
                     [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                         publishEvent(b, t, "#csdk.vokIAP", "revenueID", {{"id", s.revID}});
                     },
                     0});
    rules.push_back({"send NARV user ID to VokAds",
                     [](const RoutingState& s) {
                         return s.adsReady && !s.appName.empty() && !s.analyticsDeviceID.empty() &&
                                !s.userID.empty() && s.shouldSync && !s.revID.empty();
                     },
                     [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                         sendUserIDToAds(b, t, s.userID, s.analyticsDeviceID, s.appName, s.revID, s.sessionID);
                     },
                     0});
    rules.push_back({"send VokAnalyticsID/RevID to VokMarketing",
                     [](const RoutingState& s) {
                         return s.marketingReady && !s.analyticsDeviceID.empty() && !s.revID.empty() &&
                                !s.marketingUserID.empty() && !s.userID.empty() && s.marketingUserID == s.userID;
                     },
                     [](vokeventbus_EventBus b, vokeventbus_TokenInternal* t, const RoutingState& s) {
                         publishEvent(b, t, "#csdk.vokMarketing", "setIDsAsUserAttributes",
                                      {{"VokAnalyticsID", s.analyticsDeviceID}, {"RevID", s.revID}});
                     },
                     0});
    return rules;
}

RoutingRule deviceInfoToAnalyticsRule(const Json& info)
{
    const auto int32 = [&](const char* key) { return static_cast<std::int32_t>(jsonInt(info, key)); };
    const Json& ramMember = jsonMember(info, "ramAmount");
    const double ram = ramMember.is_number() ? ramMember.get<double>() : 0.0;
    return {"send device info (tier) to VokAnalytics", [](const RoutingState& s) { return s.analyticsReady; },
            [tier = int32("deviceTier"), fallback = jsonBool(info, "deviceTierFallback"),
             vendor = jsonString(info, "gpuDeviceVendor"), gpu = jsonString(info, "gpuDeviceName"),
             cores = int32("cpuCoreCount"), cpu = jsonString(info, "cpuName"), screen = jsonString(info, "screenSize"),
             ram, etc2 = jsonString(info, "ETC2IfSupported")](vokeventbus_EventBus b, vokeventbus_TokenInternal* t,
                                                              const RoutingState&) {
                sendCpuEventToAnalytics(b, t, tier, fallback, vendor, gpu, cores, cpu, ram, screen, etc2);
            },
            0};
}

} // namespace vokcentralservices
