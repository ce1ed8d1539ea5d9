/*
 * Declares two sets of static functions that turn typed arguments into analytics events. Neither
 * class holds state: each logging call gets the VokAnalytics object to log to as its first
 * argument, and the caller must keep that object alive for the call. VokAnalyticsLinux in
 * Interface.cpp drives the first class, passing its own analytics object and user data already
 * converted to Json. That user data is a null Json, not an empty object, when the game gave no
 * usable entry.
 */
#pragma once
#include "sdk/vokanalytics/analytics/VokAnalytics.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vokanalytics {

// The game's typed events, each one SDK event with a fixed classification and a data dictionary
// of fixed keys (logged whatever the usage-sharing choice). Empty texts mean "not given".
class VokAnalyticsHelpers {
public:
    // The balances and the play time are three neighbouring 64-bit integers, so a swapped pair
    // still compiles. Arguments ending 50, 900, 120 before userData mean hc 50, sc 900 and
    // secondsInGame 120.
    static void logInAppPurchaseTo(VokAnalytics& a, double usd, const std::string& sku, const std::string& missionId,
                                   const std::string& missionType, const std::string& missionTier, std::int64_t hc,
                                   std::int64_t sc, std::int64_t secondsInGame, const Json& userData);
    // The step's number comes before the play time, both of the same type, and there are no
    // mission or balance arguments here.
    static void logTutorialStepCompletedTo(VokAnalytics& a, const std::string& stepName, std::int64_t stepNumber,
                                           std::int64_t secondsInGame, const Json& userData);
    static void logMissionStartedTo(VokAnalytics& a, const std::string& missionId, const std::string& missionType,
                                    const std::string& missionTier, std::int64_t hc, std::int64_t sc,
                                    std::int64_t secondsInGame, const Json& userData);
    // The failure reason leads the mission texts; otherwise the list matches the started and
    // completed calls. Leaving it out shifts every text by one place.
    static void logMissionFailedTo(VokAnalytics& a, const std::string& failureReason, const std::string& missionId,
                                   const std::string& missionType, const std::string& missionTier, std::int64_t hc,
                                   std::int64_t sc, std::int64_t secondsInGame, const Json& userData);
    static void logMissionCompletedTo(VokAnalytics& a, const std::string& missionId, const std::string& missionType,
                                      const std::string& missionTier, std::int64_t hc, std::int64_t sc,
                                      std::int64_t secondsInGame, const Json& userData);
    // Has exactly the same parameter types as logCurrencySourceTo, so the compiler can't tell the
    // two apart. The function chosen, not the arguments, says which way the currency moved.
    static void logCurrencySinkTo(VokAnalytics& a, std::int64_t amount, const std::string& currencyName,
                                  const std::string& item, const std::string& itemCategory, const std::string& missionId,
                                  const std::string& missionType, const std::string& missionTier, std::int64_t hc,
                                  std::int64_t sc, std::int64_t secondsInGame, const Json& userData);
    // The source and its type stand where the sink call has the item and its category.
    static void logCurrencySourceTo(VokAnalytics& a, std::int64_t amount, const std::string& currencyName,
                                    const std::string& source, const std::string& sourceType,
                                    const std::string& missionId, const std::string& missionType,
                                    const std::string& missionTier, std::int64_t hc, std::int64_t sc,
                                    std::int64_t secondsInGame, const Json& userData);
    // The amount and the missed flag convert to each other implicitly, so keep their order: the
    // amount is first.
    static void logAdvertisementOpportunityTo(VokAnalytics& a, const std::string& placement,
                                              const std::string& rewardItem, std::int64_t rewardAmount, bool missed,
                                              const Json& userData);
};

// Ad, in-app-purchase and cross-promotion notifications from the bus as analytics events.
class VokAnalyticsHelpersInternal {
public:
    // Works on the caller's dictionary through a non-const reference and returns nothing, so the
    // caller needs a Json that it owns and may change.
    static void putAdvertisementInfoWithData(Json& data, const std::string& placement, const std::string& network,
                                             const std::string& adType);
    // The success flag sits between the network and the ad type, unlike in the other advertisement
    // calls, and the error text comes last, after the user data.
    static void logAdvertisementLoadedTo(VokAnalytics& a, const std::string& placement, const std::string& network,
                                         bool success, const std::string& adType, const Json& userData,
                                         const std::string& error);
    // The revenue is optional so that an unknown amount (no value) stays distinct from a known
    // revenue of 0.0.
    static void logAdvertisementShownTo(VokAnalytics& a, const std::string& placement, const std::string& network,
                                        const std::string& adType, std::optional<double> pubRevenue,
                                        const Json& userData);
    // "AD_CLICKED", "AD_SHOW_ATTEMPT" or "AD_DISMISSED".
    static void logAdvertisementStepTo(VokAnalytics& a, const char* st2, const std::string& placement,
                                       const std::string& network, const std::string& adType, const Json& userData);
    // Takes the whole notification as Json beside its name, where logInAppPurchaseTo takes the
    // purchase as separate typed arguments.
    static void logInAppPurchaseEvent(VokAnalytics& a, const std::string& name, const Json& event);
    // st3 "IMPRESSION" or "CLICKED".
    static void logCrossPromoTo(VokAnalytics& a, const char* st3, const std::string& placement, const Json& data);
    // Both texts are plain strings, the placement first and the ad type second.
    static void logCrossPromoBlockedTo(VokAnalytics& a, const std::string& placement, const std::string& adType,
                                       const Json& userData);
};

} // namespace vokanalytics
