#pragma once
#include "sdk/vokcentralservices/eventbus/EventBus.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace vokcentralservices {

// What the modules have announced; copied whole for every event that changes it. Defaults:
// strings empty, flags false, ageOfUser 0, maps empty. The readiness flags are named for the
// module that announced "initialized" (`adsReady` is the ads module's "initialized" flag), and
// `appName` / `environment` are the analytics module's app name and environment: one name each
// for what is also called `vokAdsInitialized` or `analyticsAppName`. Likewise the rule that
// sends the player's ids to the ads module keeps one log name, "send NARV user ID to VokAds".
struct RoutingState {
    std::string analyticsDeviceID;
    std::string userID;
    std::string marketingUserID;
    std::string appName;
    std::string environment;
    std::string revID;
    std::string sessionID;
    std::string advertisingID;
    std::string androidID;
    std::string zubsdkVersion;
    bool consentReceived = false;
    bool gdprApplies = false;
    bool ageGateApplies = false;
    bool underAge = false;
    std::int32_t ageOfUser = 0;
    bool teen = false;
    bool targetedAdsAccepted = false;
    bool ccpaAppliesForAds = false;
    bool ccpaAppliesOutsideOfAds = false;
    bool attApplies = false;
    bool attAccepted = false;
    bool qzTargetedMarketing = false;
    bool adsReady = false;
    bool analyticsReady = false;
    bool appTrackingReady = false;
    bool centralServicesReady = false;
    bool iapReady = false;
    bool marketingReady = false;
    bool customerSupportReady = false;
    bool quenmarchLCMReady = false;
    bool quenmarchSecurityReady = false;
    bool shouldSync = false;
    std::string crossPromoConfigSessionID;
    std::map<std::string, std::string> tagPreloadResults; // tag name -> "true" / "false"
    std::map<std::string, std::string> sdkTagNames;       // module name -> tag name
};

// A deferred delivery: pending until its condition holds on the state, then run once.
struct RoutingRule {
    std::string name; // log name only; several rules may share one
    std::function<bool(const RoutingState&)> condition;
    std::function<void(vokeventbus_EventBus, vokeventbus_TokenInternal*, const RoutingState&)> action;
    int replacementKey = 0; // non-zero: a new rule replaces the pending rule with the same key
};

enum class TagPreloadState { Preloaded, PreloadPending, NotPreloaded };
TagPreloadState tagPreloadState(const RoutingState& state, const std::string& tagName);

} // namespace vokcentralservices
