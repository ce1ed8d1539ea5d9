/*
 * Tests the two gates that can hold an ad back: the counts, caps and spacing that Blocker keeps
 * per placement, and the time and player rules behind canLoadAd, canShowAd and
 * SuppressionRuleChecker. The Blocker tests run on an in-memory store that the fixture swaps in,
 * so state passes from one Blocker to the next within a test but not between tests. The rule table
 * turns ages in seconds into millisecond states and sends them through as JSON text. The checker
 * test gets its answers through callbacks instead, where true means suppressed, the reverse of the
 * table's "allowed".
 */
#include "sdk/vokads/caps/Blocker.h"
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/suppression/SuppressionRuleChecker.h"
#include "sdk/vokads/suppression/SuppressionRules.h"

#include "AdsTestSupport.h"

#include <gtest/gtest.h>

namespace vokads {

namespace {

using test::parse;

// Both Blockers of the restart test need the same keys, as the second has to find what the first
// one stored.
const BlockerKeys kKeys{"cap", "count", "session", "globalCap", "globalCount"};

class BlockerTest : public ::testing::Test {
protected:
    // Caps and counts outlive a Blocker, so with one shared store the counts for "p" from an
    // earlier test would block the next one.
    void SetUp() override { setAdsStore(makeMemoryAdsStore()); }
    void TearDown() override { setAdsStore(nullptr); }
};

// The clock is passed as a plain function pointer, which can carry no state, so the fake time is a
// global that the test moves by hand.
std::int64_t gNow = 1'000'000;
std::int64_t fakeClock()
{
    return gNow;
}

TEST_F(BlockerTest, CapBlocksAfterCountedAdsAndPersists)
{
    {
        Blocker blocker(kKeys, nullptr, "interstitial");
        // A cap of 0 means no cap: "free" is counted as often as "p" and stays open.
        blocker.updateCap(parse(R"({"interstitial": {"p": {"cap": 2}, "free": {"cap": 0}}})"));
        // With cap 2 the checks at counts 0 and 1 pass and the one at count 2 blocks, so the cap
        // is the number of ads let through.
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(blocker.shouldBlockPlacement("p"));
            blocker.incrementCountForPlacement("p");
            blocker.incrementCountForPlacement("free");
        }
        EXPECT_TRUE(blocker.shouldBlockPlacement("p"));
        EXPECT_FALSE(blocker.shouldBlockPlacement("free"));
    }
    // No updateCap here: both the cap of 2 and the count of 2 have to come from the store.
    Blocker again(kKeys, nullptr, "interstitial");
    EXPECT_TRUE(again.shouldBlockPlacement("p")) << "counts and caps survive a restart";
}

TEST_F(BlockerTest, SpacingPassesEveryThirdShowForSpacingTwo)
{
    Blocker blocker(kKeys, nullptr, "interstitial");
    blocker.updateCap(parse(R"({"interstitial": {"p": {"spacing": 2}}})"));
    // The show count goes up after blocked checks too, and that is what moves the pattern on:
    // counts 0 and 1 block, 2 passes, 3 and 4 block, 5 passes.
    const bool blocked[] = {true, true, false, true, true, false};
    for (bool expected : blocked) {
        EXPECT_EQ(blocker.shouldBlockPlacement("p"), expected);
        blocker.incrementShowForPlacement("p");
    }
}

TEST_F(BlockerTest, SessionResetsAndTimestampResets)
{
    Blocker blocker(kKeys, nullptr, "interstitial");
    blocker.updateCap(parse(R"({"interstitial": {"p": {"cap": 1, "session": 1}, "t": {"cap": 1, "timestamp": 5}}})"));
    blocker.incrementCountForPlacement("p");
    // With "session": 1 the count lives through one new session and is dropped at the next.
    blocker.onNewSession();
    EXPECT_TRUE(blocker.shouldBlockPlacement("p"));
    blocker.onNewSession();
    EXPECT_FALSE(blocker.shouldBlockPlacement("p")) << "cleared on the second new session";

    blocker.incrementCountForPlacement("t");
    // The result tells whether the count was cleared. Timestamp 5 equals the one already held, so
    // the count stays; 6 differs and clears it.
    EXPECT_FALSE(blocker.updateCount(parse(R"({"cap": 1, "timestamp": 5})"), "t", false));
    EXPECT_TRUE(blocker.shouldBlockPlacement("t"));
    EXPECT_TRUE(blocker.updateCount(parse(R"({"cap": 1, "timestamp": 6})"), "t", false));
    EXPECT_FALSE(blocker.shouldBlockPlacement("t"));
    EXPECT_TRUE(blocker.updateCount(parse(R"({"session": 3})"), "t", true)) << "force clears even a session rule";
}

TEST_F(BlockerTest, GlobalCapOnlyWhenEnabledAndRefreshOncePerInterval)
{
    // Set again because the test moves the time, so a repeated run in the same process starts from
    // the same point.
    gNow = 1'000'000;
    // The cap under "type" is for the whole ad type: counting "a" uses it up for "b" as well.
    const Json rules = parse(R"({"interstitial": {}, "type": {"interstitial": {"cap": 1, "resetTimeStamp": 999000}}})");
    Blocker off(kKeys, nullptr, "interstitial");
    off.updateCap(rules);
    off.incrementCountForPlacement("a");
    EXPECT_FALSE(off.shouldBlockPlacement("b"));
    EXPECT_FALSE(off.isFreqCountRefreshRequired());

    Blocker on(kKeys, nullptr, "interstitial");
    on.setClockForTesting(&fakeClock);
    on.enableGlobalFrequencyCapping();
    on.updateCap(rules);
    on.incrementCountForPlacement("a");
    EXPECT_TRUE(on.shouldBlockPlacement("b"));
    // Asking has an effect: a true answer starts the interval anew, so the second call at the same
    // time gets false. A caller that gets true has to do the refresh, as it isn't told again until
    // the interval is over.
    EXPECT_TRUE(on.isFreqCountRefreshRequired());
    EXPECT_FALSE(on.isFreqCountRefreshRequired());
    gNow += 61;
    EXPECT_TRUE(on.isFreqCountRefreshRequired());

    on.updateCap(parse(R"({"type": {"interstitial": {"cap": 1, "resetTimeStamp": 999000}}})"));
    EXPECT_TRUE(on.shouldBlockPlacement("b")) << "an equal reset time keeps the count";
    // 1000500 is later than the stored 999000 but also later than the fake now of 1000061, so the
    // count is cleared when the new time arrives, not when the clock reaches it.
    on.updateCap(parse(R"({"type": {"interstitial": {"cap": 1, "resetTimeStamp": 1000500}}})"));
    EXPECT_FALSE(on.shouldBlockPlacement("b")) << "a later reset time clears the count";
}

// The state of one suppression check, times in seconds relative to now.
struct SuppressionCase {
    const char* name;
    const char* adType;
    bool forShow;
    // JSON text laid over the default rules; "{}" keeps the defaults.
    const char* rules;
    double installedAgo;
    double launchedAgo;
    double lastAdAgo;      // < 0: no ad yet
    // JSON merged over the computed times, so it can add a state or replace one.
    const char* extraStates;
    bool raised;
    bool allowed;
};

Json statesFor(const SuppressionCase& c, double now)
{
    // An install 601 s ago becomes (now - 601) * 1000. A negative lastAdAgo gives time 0, which
    // stands for no ad yet.
    Json params = {{"appInstallTimeInMs", (now - c.installedAgo) * 1000},
                   {"currentTimeInMs", now * 1000},
                   {"currentLaunchTimeInMs", (now - c.launchedAgo) * 1000},
                   {"lastAdDismissedTimeInMs", c.lastAdAgo < 0 ? 0 : (now - c.lastAdAgo) * 1000}};
    params.update(parse(c.extraStates));
    return params;
}

TEST(AdsSuppressionRules, StateTable)
{
    const double day = 86400;
    // The bounds themselves still suppress: a load at exactly 600 s is refused and one at 601 s
    // passes. Banner age counts in whole days, so 30 days and 100 s is still 30 and refused. A
    // payer is refused only with a purchase inside the window, unless the window is -1, which
    // refuses payers whatever the date.
    const SuppressionCase cases[] = {
        {"load 601 s after install", "interstitial", false, "{}", 601, 601, -1, "{}", false, true},
        {"load exactly 600 s after install", "interstitial", false, "{}", 600, 600, -1, "{}", false, false},
        {"show 59 s after launch", "interstitial", true, "{}", 5000, 59, -1, "{}", false, false},
        {"show 301 s after last ad", "interstitial", true, "{}", 5000, 400, 301, "{}", false, true},
        {"show 299 s after last ad", "interstitial", true, "{}", 5000, 400, 299, "{}", false, false},
        {"payer outside the purchase window", "interstitial", false, "{}", 5000, 400, -1,
         R"({"userLtvInUsd": 1.5})", false, true},
        {"recent payer", "interstitial", false, "{}", 5000, 400, -1,
         R"({"userLtvInUsd": 1.5, "lastPurchaseTimeInMs": "NOW-1D"})", false, false},
        {"purchase window off: any payer", "interstitial", false, R"({"elapsedTimeSinceLastPurchaseInSecs": -1})",
         5000, 400, -1, R"({"userLtvInUsd": 0.99})", false, false},
        {"tutorial not done", "interstitial", false, "{}", 5000, 400, -1, R"({"tutorialComplete": false})", false,
         false},
        {"tutorial check off by \"0\"", "interstitial", false, R"({"tutorialCheckEnabled": "0"})", 5000, 400, -1,
         R"({"tutorialComplete": false})", false, true},
        {"tutorialComplete not a boolean", "interstitial", false, "{}", 5000, 400, -1, R"({"tutorialComplete": "yes"})",
         true, false},
        {"last-ad rule off by 0", "interstitial", true, R"({"elapsedTimeSinceLastAdShownInSecs": 0})", 5000, 400, 10,
         "{}", false, true},
        {"banner 30 whole days after install", "banner", true, "{}", 30 * day + 100, 10, -1, "{}", false, false},
        {"banner 31 days after install", "banner", true, "{}", 31 * day + 100, 10, -1, "{}", false, true},
        {"banner load is never suppressed", "banner", false, "{}", 1, 1, -1, "{}", false, true},
    };
    // Fixed, not read from a clock, so the cases on a bound stay exact: 2e12 ms is far below 2^53
    // and a double holds it without rounding.
    const double now = 2'000'000'000;
    for (const SuppressionCase& c : cases) {
        Json params = statesFor(c, now);
        // The table can't know now, so the text "NOW-1D" is swapped for the real number here,
        // before the states become text.
        if (params.contains("lastPurchaseTimeInMs") && params["lastPurchaseTimeInMs"] == "NOW-1D")
            params["lastPurchaseTimeInMs"] = (now - day) * 1000;
        const std::string paramsText = jsonStringFromObject(params);
        SuppressionAnswer answer = c.forShow ? canShowAd(c.adType, c.rules, paramsText, false)
                                             : canLoadAd(c.adType, c.rules, paramsText, false);
        // For a row that expects a raise only the exception is compared, and its "allowed" column
        // is not looked at.
        EXPECT_EQ(answer.raised, c.raised) << c.name;
        if (c.raised)
            EXPECT_EQ(answer.exception, kInvalidParameterType) << c.name;
        else
            EXPECT_EQ(answer.allowed, c.allowed) << c.name;
    }
    EXPECT_TRUE(canLoadAd("interstitial", "{not json", "{}", false).raised);
}

TEST(AdsSuppressionChecker, AnswersNotSuppressedOnFailureAndSkipsUncheckedTypes)
{
    const Json config = parse(R"({"csdk": {"vokAds": {}}})");
    const auto now = static_cast<std::int64_t>(nowInSeconds());
    auto checker = SuppressionRuleChecker::create(config, now, {"interstitial", "banner"});
    checker->setTimeAppLaunched(static_cast<double>(now));
    // Emptied between most calls, so a callback that is not called shows up as no value instead of
    // passing on the previous answer.
    std::optional<bool> answer;
    checker->shouldSuppressAdForLoad("interstitial", Json::object(), [&](bool s) { answer = s; });
    EXPECT_EQ(answer, true) << "a new install is suppressed";
    answer.reset();
    checker->shouldSuppressAdForLoad("interstitial", parse(R"({"tutorialComplete": "yes"})"), [&](bool s) { answer = s; });
    EXPECT_EQ(answer, false) << "a raising check answers not suppressed";
    answer.reset();
    // This type is not in the list given to create, so it goes unchecked although the install is
    // brand new.
    checker->shouldSuppressAdForShow("rewardedInterstitial", Json::object(), [&](bool s) { answer = s; });
    EXPECT_EQ(answer, false);
    answer.reset();
    auto old = SuppressionRuleChecker::create(config, now - 100000, {"interstitial"});
    old->setTimeAppLaunched(static_cast<double>(now - 1000));
    old->shouldSuppressAdForShow("interstitial", Json::object(), [&](bool s) { answer = s; });
    EXPECT_EQ(answer, false);
    // Posting is static and names no checker, yet it reaches the live one. The time is in seconds
    // here, not in milliseconds as in the rule states.
    SuppressionRuleChecker::postStateChanged(Json{{"timeLastAdShownKey", static_cast<double>(now)}});
    old->shouldSuppressAdForShow("interstitial", Json::object(), [&](bool s) { answer = s; });
    EXPECT_EQ(answer, true) << "an impression a moment ago suppresses the next show";
    old->setTimeLastAdShown(static_cast<double>(now - 5000));
    EXPECT_EQ(old->timeLastAdShown(), static_cast<double>(now)) << "time stamps never move backwards";

    auto disabled = SuppressionRuleChecker::create(parse(R"({"csdk": {"vokAds": {"disabled": {"suppressionRules": true}}}})"),
                                                   now, {"interstitial"});
    disabled->shouldSuppressAdForLoad("interstitial", Json::object(), [&](bool s) { answer = s; });
    EXPECT_EQ(answer, false);
}

} // namespace

} // namespace vokads
