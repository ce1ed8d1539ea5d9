#pragma once
// The deliveries of the routing logic that follow the analytics, app-tracking, marketing, ads,
// purchase and profile-service events: the payload forms those modules expect and the deferred
// rules that carry the values once their target module has started. Rules that carry a value
// took it from the event that created them; every other rule reads the state it runs on.
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "sdk/vokcentralservices/logic/RoutingState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vokcentralservices {

// The analytics device id's four rules (to the purchase and security modules and the two parts
// of marketing), and the three of an analytics "userIDChanged" with a revenue id.
std::vector<RoutingRule> analyticsDeviceIDRules();
std::vector<RoutingRule> analyticsRevIDRules(const std::string& userID, bool alias, const std::string& revID);
// Hands the event's data to the central services under `action` once they have started: an
// object as it came, anything else as an event without data.
RoutingRule forwardToCentralServicesRule(const std::string& logName, const char* action, const Json& data);
// The six rules of a new session id.
std::vector<RoutingRule> sessionIDRules();

// The push token as the device's and the player's "device_token" profile values.
void updatePushTokenValues(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const std::string& pushToken);
// The push-token rules: the profile values, app tracking and customer support, and (only for the
// analytics module's announcement) the marketing module's push endpoint with the user id.
std::vector<RoutingRule> pushTokenRules(const std::string& pushToken, bool toMarketing);

// "firebaseInitialized" for the marketing module, and the internal targeted-ads switch with the
// player's consent for app tracking and marketing.
RoutingRule firebaseToMarketingRule();
void sendAppTrackingConsent(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, bool gdprApplies,
                            bool targetedAdsAccepted, bool ccpaAppliesForAds, bool ageGateApplies, bool underAge,
                            bool teen, bool qzTargetedMarketing);
std::vector<RoutingRule> internalTargetedAdsRules();

// The rules of an app-tracking event, none when its required member is missing or null.
std::vector<RoutingRule> appTrackingRules(const std::string& action, const Json& data);
// The purchase to validate, handed to the central services with the analytics app name and
// environment once they and every id are known.
RoutingRule validatePurchaseRule(const Json& data);

// A cross-promotion install or launch: the report's members plus the source ids of its link.
Json buildCrossPromoData(const Json& data);
// Whether a launch or deep link of the report names a cross promotion.
bool isCrossPromoLink(const Json& data);
std::vector<RoutingRule> crossPromoRules(bool launch, const Json& info);

// The in-app message outcome of `kind` ("IMPRESSION", "CLICKED", ...) for analytics.
RoutingRule inAppMessageRule(const std::string& kind, const Json& data);
// A care event for analytics ("CARE"), its data an object (empty when it is none).
RoutingRule careEventRule(const std::string& st2, const Json& data);
// The profile service's value announcements for analytics: with `addUserID` the state's user id
// is added and the rule waits for one.
RoutingRule profileValueRule(const char* outAction, const Json& data, bool addUserID);
// A marketing message to show, and a push-endpoint event for analytics with the user id added.
RoutingRule marketingIAMRule(const Json& data);
RoutingRule pinpointForwardRule(const std::string& action, const Json& data);

// The ads module's reports in the analytics module's field names.
Json convertAdEvent(const Json& data);
Json convertAdShownEvent(const Json& data);
// A purchase's revenue as analytics, marketing and app tracking take it.
Json revenueObject(const Json& data);
// A user timestamp value ("valType" "timestamp") taken at `seconds`, once the central services run.
RoutingRule timestampRule(const std::string& logName, const std::string& name, std::int64_t seconds);

} // namespace vokcentralservices
