#pragma once
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "sdk/vokcentralservices/logic/RoutingState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vokcentralservices {

// One "updateValue" for the profile service: {"assoc", "name", "val", "valType", "op"}.
void publishProfileValue(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const char* assoc,
                         const std::string& name, const Json& val, const char* valType, const char* op);

// The player's privacy decisions as the ads, app-tracking and customer-support modules take them
// ("updateGDPRConsentStatus"), and, unless skipped, the analytics module
// ("updateFirebaseAdsConsentStatus"). Only app tracking hears of the company's own targeted
// marketing, and it gets the CCPA flag for outside the ads.
void sendConsentData(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, bool gdprApplies,
                     bool targetedAdsAccepted, bool ccpaAppliesForAds, bool ccpaAppliesOutsideOfAds, bool skipAnalytics,
                     bool ageGateApplies, bool underAge, std::int32_t ageOfUser, bool teen, bool qzTargetedMarketing);
// The same decisions as the marketing module's consent attributes, one "setUserConsentAttributes"
// per decision that applies, the internal targeted-ads flag always last.
void sendMarketingConsent(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, bool gdprApplies,
                          bool targetedAdsAccepted, bool ccpaAppliesForAds, bool ageGateApplies, bool underAge,
                          bool qzTargetedMarketing);
// The player's identities for the ads module: "setUserID" whose "id" is the JSON text of
// {playerId, analyticDeviceId, analyticGameName[, revId][, sessionId]}.
void sendUserIDToAds(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& playerId,
                     const std::string& analyticsDeviceID, const std::string& gameName, const std::string& revID,
                     const std::string& sessionID);

// The rule "send NARV user ID to VokAds" as the ads module's start and later id events create it:
// the state's ids once the app name, the device id and the user id are known and syncing is on.
RoutingRule userIDToAdsRule();
// The two consent rules; with `fromModuleStart` the ads module's rule skips analytics (a module
// start does not repeat the consent to analytics) and does not wait for the module's flag, which
// the start has just set.
RoutingRule consentToAdsRule(bool fromModuleStart);
RoutingRule consentToMarketingRule(bool fromModuleStart);

// The central services' user id for the ads module, carried from the event that announced it:
// sent once the ads module, the app name and the device id are there, even if the state's user
// id has changed since.
RoutingRule carriedUserIDToAdsRule(const std::string& userID);
// "setUserID" {"id": userID} on the module's channel once its flag is set.
RoutingRule userIDToModuleRule(const std::string& logName, bool RoutingState::*ready, const char* channel,
                               const std::string& userID);
// The device's description from a "deviceInfo" event as the analytics module's "logCpuEvent".
RoutingRule deviceInfoToAnalyticsRule(const Json& deviceInfo);
// The rules of the central services' consent, age and revenue-id events.
RoutingRule consentEventToAnalyticsRule(const Json& data);
RoutingRule forcedAgeCompleteRule();
RoutingRule targetedMarketingToAnalyticsRule();
RoutingRule ageGateDataRule(const Json& data);
// The three engine runs of a "revID" event, in their order; the third also takes the new id
// into the state.
RoutingRule revIDToAnalyticsRule(const std::string& revID, const std::string& userID,
                                 const std::string& initialPlatform);
RoutingRule revIDToAppTrackingRule(const std::string& revID);
std::vector<RoutingRule> revIDStateRules();
// The leading decimal number of a text after white space and a sign ("07-2010" gives 7, " -3"
// gives -3), 0 when there is none.
int leadingNumber(const std::string& text);

void sendCpuEventToAnalytics(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, std::int32_t tier,
                             bool tierFallback, const std::string& gpuVendor, const std::string& gpuName,
                             std::int32_t cores, const std::string& cpu, double ram, const std::string& screenSize,
                             const std::string& etc2);

} // namespace vokcentralservices
