/*
 * Decides whether an ad placement may be shown, from caps, spacing and an overall cap per ad type,
 * and keeps the counts in persistent storage. shouldBlockPlacement() only reads; the increment
 * methods record what happened. New rules go through updateCount() before updateCap(), because the
 * first compares them with the caps the second replaces. Public methods take mMutex, while
 * globalLimitReached() and incrementShowLocked() rely on the caller holding it.
 */
#include "sdk/vokads/caps/Blocker.h"

#include "sdk/vokads/core/Helpers.h"

#include <chrono>

namespace vokads {

// Only the cap and count keys differ for cross-promotion. The session and global keys are the same
// for both, so the two blockers use the same stored entries there. Changing a string would leave
// values saved under the old key unread.
BlockerKeys rewardedBlockerKeys(bool crossPromo)
{
    return {crossPromo ? "NSUserDefaultsKeyAdsFrequencyCapCrossPromo" : "NSUserDefaultsAdsFrequencyCapKey",
            crossPromo ? "NSUserDefaultsKeyAdsFrequencyCountCrossPromo" : "NSUserDefaultsAdsFrequencyCountKey",
            "NSUserDefaultsAdsFrequencySessionKey", "NSUserDefaultsGlobalAdTypeFrequencyCapKey",
            "NSUserDefaultsGlobalAdTypeFrequencyCountKey"};
}

BlockerKeys interstitialBlockerKeys(bool crossPromo)
{
    const std::string suffix = crossPromo ? "InterstitialCrossPromo" : "Interstitial";
    return {"NSUserDefaultsKeyAdsFrequencyCap" + suffix, "NSUserDefaultsKeyAdsFrequencyCount" + suffix,
            "NSUserDefaultsKeyAdsFrequencySessionInterstitial", "NSUserDefaultsGlobalAdTypeFrequencyCapKeyInterstitial",
            "NSUserDefaultsGlobalAdTypeFrequencyCountKeyInterstitial"};
}

namespace {

// A rule member as a number: absent gives the default, another kind gives 0.
std::int64_t ruleInt(const Json& map, const std::string& key, const std::string& member, std::int64_t fallback = 0)
{
    if (!map.is_object())
        return fallback;
    auto rule = map.find(key);
    if (rule == map.end() || !rule->is_object())
        return fallback;
    auto value = rule->find(member);
    if (value == rule->end() || value->is_null())
        return fallback;
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    if (value->is_number_float()) {
        // The fraction is cut off, so 2.9 gives 2. The range test comes first because converting a
        // double outside the integer's range is undefined; NaN fails both comparisons and gives 0.
        const double d = value->get<double>();
        return d > -9.2e18 && d < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
    }
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    return 0;
}

// For flat maps of counts, where ruleInt() looks one level deeper. Here any value that is not a
// number gives the default.
std::int64_t memberInt(const Json& map, const std::string& key, std::int64_t fallback = 0)
{
    if (!map.is_object())
        return fallback;
    auto value = map.find(key);
    if (value == map.end() || !value->is_number())
        return fallback;
    return value->is_number_integer() ? value->get<std::int64_t>() : static_cast<std::int64_t>(value->get<double>());
}

Json objectOrEmpty(const Json& value)
{
    return value.is_object() ? value : Json::object();
}

} // namespace

Blocker::Blocker(BlockerKeys keys, const Json& defaultCap, std::string advertisementType)
    : mKeys(std::move(keys)), mAdvertisementType(std::move(advertisementType))
{
    mCap = loadArchivedDictionary(mKeys.capKey);
    mCount = loadArchivedDictionary(mKeys.countKey);
    mGlobalCount = loadArchivedDictionary(mKeys.globalCountKey);
    mGlobalCap = loadArchivedDictionary(mKeys.globalCapKey);
    mSessionCount = loadArchivedDictionary(mKeys.sessionKey);
    // Defaults fill in only what storage left empty, so rules saved by an earlier updateCap() win
    // over those supplied at construction.
    if (defaultCap.is_object()) {
        if (mCap.empty() && defaultCap.contains(mAdvertisementType))
            mCap = objectOrEmpty(defaultCap[mAdvertisementType]);
        if (mGlobalCap.empty() && defaultCap.contains("type"))
            mGlobalCap = objectOrEmpty(defaultCap["type"]);
    }
}

void Blocker::enableGlobalFrequencyCapping()
{
    std::lock_guard lock(mMutex);
    mShouldIgnoreGlobalFreqCapping = false;
}

// A cap of 0 means no limit. With a cap of 3, counts 0 to 2 pass and 3 is blocked. The global
// count is a dictionary whose single used member has the same name as its storage key.
bool Blocker::globalLimitReached() const
{
    const std::int64_t n = memberInt(mGlobalCount, mKeys.globalCountKey);
    const std::int64_t c = ruleInt(mGlobalCap, mAdvertisementType, "cap");
    return c != 0 && n >= c;
}

bool Blocker::shouldBlockPlacement(const std::string& placement)
{
    std::lock_guard lock(mMutex);
    if (!mShouldIgnoreGlobalFreqCapping && globalLimitReached())
        return true;
    const auto s = static_cast<std::uint32_t>(ruleInt(mCap, placement, "spacing"));
    const auto k = static_cast<std::uint32_t>(memberInt(mShow, placement));
    // With a spacing of 2, the show counter modulo 3 must be 2: counters 0 and 1 are blocked, 2
    // passes, 3 and 4 are blocked, 5 passes. The counter must therefore advance on blocked
    // attempts too, or the placement would stay blocked.
    if (s != 0 && k % static_cast<std::uint32_t>(s + 1u) != s)
        return true;
    const std::int64_t n = memberInt(mCount, placement);
    const std::int64_t c = ruleInt(mCap, placement, "cap");
    return c != 0 && n >= c;
}

// Counts grow only while a cap exists and is not yet reached: with a cap of 3, a count of 2
// becomes 3 and then stays there. Shows made without a cap are not counted, so a cap introduced
// later does not include them.
void Blocker::incrementCountForPlacement(const std::string& placement)
{
    std::lock_guard lock(mMutex);
    if (!mShouldIgnoreGlobalFreqCapping) {
        const std::int64_t n = memberInt(mGlobalCount, mKeys.globalCountKey);
        const std::int64_t c = ruleInt(mGlobalCap, mAdvertisementType, "cap");
        if (c != 0 && n < c) {
            mGlobalCount[mKeys.globalCountKey] = n + 1;
            saveArchivedObject(mKeys.globalCountKey, mGlobalCount);
        }
    }
    const std::int64_t n = memberInt(mCount, placement);
    const std::int64_t c = ruleInt(mCap, placement, "cap");
    if (c != 0 && n < c) {
        mCount[placement] = n + 1;
        saveArchivedObject(mKeys.countKey, mCount);
    }
    // The spacing counter advances whether or not a cap applies. It is not written to storage.
    incrementShowLocked(placement);
}

void Blocker::incrementShowForPlacement(const std::string& placement)
{
    std::lock_guard lock(mMutex);
    incrementShowLocked(placement);
}

void Blocker::incrementShowLocked(const std::string& placement)
{
    const auto k = static_cast<std::uint32_t>(memberInt(mShow, placement));
    mShow[placement] = static_cast<std::uint32_t>(k + 1u);
}

void Blocker::updateCap(const Json& rules)
{
    std::lock_guard lock(mMutex);
    // The caps are replaced as a whole: rules without this ad type leave none, and a placement
    // missing from the new rules loses its cap. Counts are untouched here.
    mCap = rules.is_object() && rules.contains(mAdvertisementType) ? objectOrEmpty(rules[mAdvertisementType])
                                                                   : Json::object();
    saveArchivedObject(mKeys.capKey, mCap);
    if (!mShouldIgnoreGlobalFreqCapping && rules.is_object() && rules.contains("type")) {
        const std::int64_t f = ruleInt(rules["type"], mAdvertisementType, "resetTimeStamp");
        const std::int64_t m = ruleInt(mGlobalCap, mAdvertisementType, "resetTimeStamp");
        // The global count restarts only for a later reset time. With 100 stored, 200 clears it,
        // while 100 again keeps it. The comparison must precede the assignment of mGlobalCap
        // below.
        if (m < f) {
            mGlobalCount.erase(mKeys.globalCountKey);
            saveArchivedObject(mKeys.globalCountKey, mGlobalCount);
        }
        mGlobalCap = objectOrEmpty(rules["type"]);
        saveArchivedObject(mKeys.globalCapKey, mGlobalCap);
    }
}

bool Blocker::updateCount(const Json& placementRule, const std::string& placement, bool force)
{
    std::lock_guard lock(mMutex);
    // Wrapped under a made-up key because ruleInt() expects a rule inside a map.
    const Json wrapped = Json{{"rule", placementRule}};
    const std::int64_t q = ruleInt(wrapped, "rule", "session");
    // A rule with a positive session value is reset by onNewSession() instead, so changed
    // timestamps do not clear its count unless forced.
    if (!(q <= 0 || force))
        return false;
    const bool changed = ruleInt(wrapped, "rule", "timestamp") != ruleInt(mCap, placement, "timestamp") ||
                         ruleInt(wrapped, "rule", "resetTimeStamp") != ruleInt(mCap, placement, "resetTimeStamp");
    if (!changed && !force)
        return false;
    // The result tells the caller that the count was reset; it is true even if the placement had
    // no count yet.
    mCount.erase(placement);
    saveArchivedObject(mKeys.countKey, mCount);
    return true;
}

void Blocker::onNewSession()
{
    std::lock_guard lock(mMutex);
    bool anySessionRule = false;
    for (auto it = mCap.begin(); it != mCap.end(); ++it) {
        const std::int64_t q = ruleInt(mCap, it.key(), "session");
        if (q <= 0)
            continue;
        anySessionRule = true;
        const std::int64_t e = memberInt(mSessionCount, it.key());
        // With a session value of 2, the first new session stores 1, the second stores 2, and the
        // third removes both the session count and the show count, after which the cycle starts
        // again.
        if (e < q) {
            mSessionCount[it.key()] = e + 1;
        } else {
            mSessionCount.erase(it.key());
            mCount.erase(it.key());
            saveArchivedObject(mKeys.countKey, mCount);
        }
    }
    if (anySessionRule)
        saveArchivedObject(mKeys.sessionKey, mSessionCount);
}

// Not a plain query: a true result also postpones the next one. With a reset time of 900 and no
// interval in the rule, a call at 1000 returns true and stores 1060; calls up to and including
// 1060 return false, and 1061 may return true again.
bool Blocker::isFreqCountRefreshRequired()
{
    std::lock_guard lock(mMutex);
    if (mShouldIgnoreGlobalFreqCapping)
        return false;
    const std::int64_t r = ruleInt(mGlobalCap, mAdvertisementType, "resetTimeStamp");
    const std::int64_t now = getCurrentServerTime();
    if (r <= 0 || r >= now || mLastRulesRefreshRequestTS >= now)
        return false;
    mLastRulesRefreshRequestTS = now + ruleInt(mGlobalCap, mAdvertisementType, "minTimeToNextRefreshInSeconds", 60);
    return true;
}

std::int64_t Blocker::getCurrentServerTime() const
{
    if (mClock)
        return mClock();
    return static_cast<std::int64_t>(nowInSeconds());
}

// Counts are updated first and caps last, since updateCount() detects a change by comparing with
// the old caps. Rules without an object for this ad type leave the cross-promotion blocker as it
// was, but still reach own.updateCap().
void updateCapsWithCrossPromo(Blocker& own, Blocker& crossPromo, const std::string& adType, const Json& rules)
{
    if (rules.is_object() && rules.contains(adType) && rules[adType].is_object()) {
        Json crossPromoRules = Json::object();
        const Json& typeRules = rules[adType];
        for (auto it = typeRules.begin(); it != typeRules.end(); ++it) {
            if (!it.value().is_object())
                continue;
            const bool cleared = own.updateCount(it.value(), it.key(), false);
            if (it.value().contains("crossPromo")) {
                // A reset of the placement's own count forces the cross-promotion count to reset
                // as well, even if the nested rule's timestamps did not change.
                crossPromo.updateCount(it.value()["crossPromo"], it.key(), cleared);
                crossPromoRules[it.key()] = it.value()["crossPromo"];
            }
        }
        // The nested rules are regrouped under the ad type, the shape updateCap() reads. They
        // carry no "type" member unless the ad type has that name, so the cross-promotion
        // blocker's global cap is normally left alone.
        crossPromo.updateCap(Json{{adType, crossPromoRules}});
    }
    own.updateCap(rules);
}

} // namespace vokads
