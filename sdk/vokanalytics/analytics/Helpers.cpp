/*
 * Turns typed game happenings such as purchases, tutorial steps, missions, currency flows and
 * advertisements into events of the analytics object. Most methods copy the caller's user data,
 * write their own short keys over it and pass the result on with fixed category names. Purchases
 * also report revenue, and named currency flows are mirrored to Firebase. Nothing is kept between
 * calls, so the methods need no particular order.
 */
#include "sdk/vokanalytics/analytics/Helpers.h"

#include "sdk/vokanalytics/core/AnalyticsUtils.h"

#include <cstdio>

namespace vokanalytics {

namespace {

// Gives the helpers a private object to write into. User data that is null, an array or a plain
// value becomes an empty object, so the later key writes work. As the helpers write after the
// copy, their value wins over a user key of the same name: user data with "hc" 5 and an hc
// argument of 10 sends 10.
Json copyOf(const Json& userData)
{
    return userData.is_object() ? userData : Json::object();
}

void putMission(Json& data, const std::string& id, const std::string& type, const std::string& tier)
{
    setStringIfNotEmpty(data, "mid", id);
    setStringIfNotEmpty(data, "mt", type);
    setStringIfNotEmpty(data, "tier", tier);
}

// All three are written even when zero, so a balance of 0 is reported as such.
void putBalances(Json& data, std::int64_t hc, std::int64_t sc, std::int64_t secondsInGame)
{
    data["hc"] = hc;
    data["sc"] = sc;
    data["tig"] = secondsInGame;
}

// "HC_" for hard currency, "SC_" for soft, "TC_" for any other; "cur" names only the others.
std::string currencyPrefix(Json& data, const std::string& currency)
{
    // The match is exact and case-sensitive: "HC" counts as another currency and gives "TC_" with
    // "cur" set to "HC".
    if (currency == "hc")
        return "HC_";
    if (currency == "sc")
        return "SC_";
    setStringIfNotEmpty(data, "cur", currency);
    return "TC_";
}

} // namespace

// One purchase makes two reports: the IAP_SUCCESS event with the full data, then the revenue. The
// event takes the price through percentRounded, while the revenue call gets usd unchanged.
void VokAnalyticsHelpers::logInAppPurchaseTo(VokAnalytics& a, double usd, const std::string& sku,
                                             const std::string& missionId, const std::string& missionType,
                                             const std::string& missionTier, std::int64_t hc, std::int64_t sc,
                                             std::int64_t secondsInGame, const Json& userData)
{
    Json data = copyOf(userData);
    setStringIfNotEmpty(data, "iap_pack", sku);
    putMission(data, missionId, missionType, missionTier);
    putBalances(data, hc, sc, secondsInGame);
    a.internal_logEvent("", "IAP", "IAP_SUCCESS", "", percentRounded(usd), 0, data);
    // Started from an empty object, so mission, balances and other user data stay out of the
    // revenue report; only the pack and the keys listed below are carried over.
    Json revenue = Json::object();
    setStringIfNotEmpty(revenue, "iap_pack", sku);
    for (const char* key : {"amt", "catalog_amt", "ft", "testPurchase"})
        if (userData.is_object() && userData.contains(key))
            revenue[key] = userData[key];
    a.internal_trackRevenueInUsd(usd, revenue);
}

// The step number is sent twice: as the event's value and inside "tid", where it is padded so that
// ids sort in step order up to 999.
void VokAnalyticsHelpers::logTutorialStepCompletedTo(VokAnalytics& a, const std::string& stepName,
                                                     std::int64_t stepNumber, std::int64_t secondsInGame,
                                                     const Json& userData)
{
    Json data = copyOf(userData);
    char number[32];
    // Step 7 named "shop" gives "007_shop"; 1234 is not cut and gives "1234_shop". The longest
    // 64-bit number with its underscore and terminator takes 22 characters, so the buffer
    // suffices.
    std::snprintf(number, sizeof number, "%03lld_", static_cast<long long>(stepNumber));
    data["tid"] = number + stepName;
    data["tig"] = secondsInGame;
    a.internal_logEvent(stepName, "PROG", "TUTORIAL_STEP_COMPLETED", "", stepNumber, 0, data);
}

void VokAnalyticsHelpers::logMissionStartedTo(VokAnalytics& a, const std::string& missionId,
                                              const std::string& missionType, const std::string& missionTier,
                                              std::int64_t hc, std::int64_t sc, std::int64_t secondsInGame,
                                              const Json& userData)
{
    Json data = copyOf(userData);
    putMission(data, missionId, missionType, missionTier);
    putBalances(data, hc, sc, secondsInGame);
    a.internal_logEvent("", "PROG", "MISSION_STARTED", "", 0, 0, data);
}

void VokAnalyticsHelpers::logMissionFailedTo(VokAnalytics& a, const std::string& failureReason,
                                             const std::string& missionId, const std::string& missionType,
                                             const std::string& missionTier, std::int64_t hc, std::int64_t sc,
                                             std::int64_t secondsInGame, const Json& userData)
{
    Json data = copyOf(userData);
    putMission(data, missionId, missionType, missionTier);
    putBalances(data, hc, sc, secondsInGame);
    // The reason travels as an argument of the event, not as a key in its data.
    a.internal_logEvent("", "PROG", "MISSION_FAILED", failureReason, 0, 0, data);
}

void VokAnalyticsHelpers::logMissionCompletedTo(VokAnalytics& a, const std::string& missionId,
                                                const std::string& missionType, const std::string& missionTier,
                                                std::int64_t hc, std::int64_t sc, std::int64_t secondsInGame,
                                                const Json& userData)
{
    Json data = copyOf(userData);
    putMission(data, missionId, missionType, missionTier);
    putBalances(data, hc, sc, secondsInGame);
    a.internal_logEvent("", "PROG", "MISSION_COMPLETED", "", 0, 0, data);
}

// Spending 50 "gems" logs TC_SINK with value 50 and "cur" set to "gems", then
// spend_virtual_currency with the same amount. For "hc" the event is HC_SINK without "cur", but
// Firebase still gets the name "hc". The amount is passed as given; the direction lies only in the
// event name.
void VokAnalyticsHelpers::logCurrencySinkTo(VokAnalytics& a, std::int64_t amount, const std::string& currencyName,
                                            const std::string& item, const std::string& itemCategory,
                                            const std::string& missionId, const std::string& missionType,
                                            const std::string& missionTier, std::int64_t hc, std::int64_t sc,
                                            std::int64_t secondsInGame, const Json& userData)
{
    Json data = copyOf(userData);
    setStringIfNotEmpty(data, "item", item);
    setStringIfNotEmpty(data, "item_category", itemCategory);
    putMission(data, missionId, missionType, missionTier);
    putBalances(data, hc, sc, secondsInGame);
    // Must run before the event is logged, because it may add "cur" to the data.
    const std::string prefix = currencyPrefix(data, currencyName);
    a.internal_logEvent("", "ECO", prefix + "SINK", "", amount, 0, data);
    // Without a currency name the event still goes out, as a TC_ one, but Firebase gets nothing.
    if (!currencyName.empty()) {
        // A brace list whose inner pairs all start with a string becomes a JSON object, not an
        // array.
        Json extra = {{"virtual_currency_name", currencyName}, {"value", amount}};
        setStringIfNotEmpty(extra, "item_name", item);
        a.internal_logFirebaseEvent("spend_virtual_currency", extra);
    }
}

// The counterpart of logCurrencySinkTo, with the same prefix rule. The source and its type go into
// the analytics event only; the Firebase event carries just the currency name and the amount.
void VokAnalyticsHelpers::logCurrencySourceTo(VokAnalytics& a, std::int64_t amount, const std::string& currencyName,
                                              const std::string& source, const std::string& sourceType,
                                              const std::string& missionId, const std::string& missionType,
                                              const std::string& missionTier, std::int64_t hc, std::int64_t sc,
                                              std::int64_t secondsInGame, const Json& userData)
{
    Json data = copyOf(userData);
    setStringIfNotEmpty(data, "source", source);
    setStringIfNotEmpty(data, "source_type", sourceType);
    putMission(data, missionId, missionType, missionTier);
    putBalances(data, hc, sc, secondsInGame);
    const std::string prefix = currencyPrefix(data, currencyName);
    a.internal_logEvent("", "ECO", prefix + "SOURCE", "", amount, 0, data);
    if (!currencyName.empty())
        a.internal_logFirebaseEvent("earn_virtual_currency", {{"virtual_currency_name", currencyName}, {"value", amount}});
}

// Network and ad type are fixed here, not taken from the caller. The reward keys are written even
// when the item is empty or the amount is 0.
void VokAnalyticsHelpers::logAdvertisementOpportunityTo(VokAnalytics& a, const std::string& placement,
                                                        const std::string& rewardItem, std::int64_t rewardAmount,
                                                        bool missed, const Json& userData)
{
    Json data = copyOf(userData);
    VokAnalyticsHelpersInternal::putAdvertisementInfoWithData(data, placement, "moPub", "rewardedInterstitial");
    data["reward_item"] = rewardItem;
    data["reward_amount"] = rewardAmount;
    data["missed"] = missed ? 1 : 0;
    a.internal_logEvent(placement, "AD", "AD_OPPORTUNITY", "rewardedInterstitial", 0, 0, data);
}

void VokAnalyticsHelpersInternal::putAdvertisementInfoWithData(Json& data, const std::string& placement,
                                                               const std::string& network, const std::string& adType)
{
    setStringIfNotEmpty(data, "game_placement", placement);
    setStringIfNotEmpty(data, "network", network);
    setStringIfNotEmpty(data, "ad_type", adType);
}

// A failed load is logged under AD_REQUEST too: "filled" tells the outcomes apart, 1 for a loaded
// advertisement and 0 for none.
void VokAnalyticsHelpersInternal::logAdvertisementLoadedTo(VokAnalytics& a, const std::string& placement,
                                                           const std::string& network, bool success,
                                                           const std::string& adType, const Json& userData,
                                                           const std::string& error)
{
    Json data = copyOf(userData);
    putAdvertisementInfoWithData(data, placement, network, adType);
    data["filled"] = success ? 1 : 0;
    setStringIfNotEmpty(data, "errorCode", error);
    a.internal_logEvent(placement, "AD", "AD_REQUEST", adType, 0, 0, data);
}

// The revenue is optional and goes through the decimal variant of the log call, so an impression
// without a known revenue can be told from one that earned 0.
void VokAnalyticsHelpersInternal::logAdvertisementShownTo(VokAnalytics& a, const std::string& placement,
                                                          const std::string& network, const std::string& adType,
                                                          std::optional<double> pubRevenue, const Json& userData)
{
    Json data = copyOf(userData);
    putAdvertisementInfoWithData(data, placement, network, adType);
    a.internal_logEventDecimal(placement, "AD", "AD_IMPRESSION", adType, revenueTimes100(pubRevenue), 0, data);
}

// Shared by advertisement steps that differ only in the event name; the caller supplies it as st2,
// and the value is 0.
void VokAnalyticsHelpersInternal::logAdvertisementStepTo(VokAnalytics& a, const char* st2, const std::string& placement,
                                                         const std::string& network, const std::string& adType,
                                                         const Json& userData)
{
    Json data = copyOf(userData);
    putAdvertisementInfoWithData(data, placement, network, adType);
    a.internal_logEvent(placement, "AD", st2, adType, 0, 0, data);
}

// The event data is passed on as it comes, without copyOf, so the caller provides the complete
// object.
void VokAnalyticsHelpersInternal::logInAppPurchaseEvent(VokAnalytics& a, const std::string& name, const Json& event)
{
    a.internal_logEvent("PURCHASE_FLOW", "IAP", name, "", 0, 0, event);
}

void VokAnalyticsHelpersInternal::logCrossPromoTo(VokAnalytics& a, const char* st3, const std::string& placement,
                                                  const Json& data)
{
    a.internal_logEvent(placement, "SDK", "CROSS_PROMO", st3, 0, 0, data);
}

// The ad type is stored under "adType" here, while the advertisement events use "ad_type"; a
// reader of the data has to look for both.
void VokAnalyticsHelpersInternal::logCrossPromoBlockedTo(VokAnalytics& a, const std::string& placement,
                                                         const std::string& adType, const Json& userData)
{
    Json data = copyOf(userData);
    setStringIfNotEmpty(data, "adType", adType);
    // The value is passed as absent, not as 0, which is why the decimal variant is used.
    a.internal_logEventDecimal(placement, "SDK", "CROSS_PROMO", "BLOCKED", std::nullopt, 0, data);
}

} // namespace vokanalytics
