// Business-event reports and the session start over the real metrics manager.
#include "game/ads/metrics/MetricsWrapper.h"
#include "game/ads/metrics/SessionMetrics.h"

#include "game/net/MetricsManager.h"
#include "tests/support/MetricsThrottles.h"
#include "tests/support/UsageAnswerScope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

namespace Tavo {

namespace {

// A metrics manager whose throttles keep every report of the named types.
std::unique_ptr<MetricsManager> makeMetrics(const std::vector<std::string>& sampledTypes)
{
    // The process id keeps test processes that run side by side from overwriting each other's
    // throttle file.
    const std::string path = ::testing::TempDir() + "/ads-metrics-" + std::to_string(::getpid());
    std::vector<std::pair<std::string, double>> throttles;
    // Rate 1.0 for each named type makes its reports certain to be kept, so the tests can count on
    // the queue. With an empty list no type gets that promise.
    for (const std::string& type : sampledTypes)
        throttles.emplace_back(type, 1.0);
    EXPECT_TRUE(test::SaveMetricsThrottles(path, 0.5, throttles));
    auto metrics = std::make_unique<MetricsManager>();
    metrics->SetClock([] { return int64_t(100); });
    EXPECT_NE(metrics->LoadState(path), 0u);
    metrics->MakeDeviceId("device-1");
    // The throttles were read by LoadState above, so the file can go before the manager is used.
    std::filesystem::remove(path);
    return metrics;
}

// The queue must not be empty, since back() on an empty container is undefined; callers check the
// size first or have just sent a report. The reference points into the manager's queue, so it is
// good only while that report stays there.
const StructuredData& lastReport(const MetricsManager& metrics)
{
    return metrics.GetQueuedReports().back()->GetDocument();
}

TEST(MetricsWrapperTest, DailyChallengePayoutsAreNumberedByPosition)
{
    test::UsageAnswerScope given;
    auto metrics = makeMetrics({"DailyChallenges"});
    MetricsWrapper wrapper(*metrics, {});
    DailyChallengeMetricsEvent e;
    e.userId = "u1";
    e.challengeId = "dc-7";
    e.score = 1200;
    // The middle payout has an empty type on purpose. Numbers come from the position in the list,
    // not from a count of the payouts written: coins takes the plain names, shards takes the
    // suffix 3, and the 2 is left as a gap.
    e.payouts = {{"coins", 50}, {"", 9}, {"shards", 3}};
    e.rareGemUsed = true;
    e.rareGem = 4;
    wrapper.SendDailyChallengeEvent(e);
    ASSERT_EQ(metrics->GetQueuedReports().size(), 1u);
    const StructuredData& d = lastReport(*metrics);
    EXPECT_STREQ(d.GetString("$.MetricsType", ""), "DailyChallenges");
    // The fallback -1 is no payout amount used here, so reading -1 back means the field is absent.
    EXPECT_EQ(d.GetInt64("$.PayoutAmount", -1), 50);
    EXPECT_STREQ(d.GetString("$.PayoutType", ""), "coins");
    EXPECT_EQ(d.GetInt64("$.PayoutAmount2", -1), -1) << "an untyped payout adds nothing";
    EXPECT_EQ(d.GetInt64("$.PayoutAmount3", -1), 3);
    EXPECT_STREQ(d.GetString("$.PayoutType3", ""), "shards");
    EXPECT_EQ(d.GetInt64("$.RareGemUsed", -1), 4);
    EXPECT_STREQ(d.GetString("$.SNSUserID", ""), "u1");
    EXPECT_STREQ(d.GetString("$.DeviceID", ""), metrics->GetDeviceId().c_str());

    // The gem value stays at 4 and only the flag changes, which shows that the flag alone decides
    // whether the field is written.
    e.rareGemUsed = false;
    wrapper.SendDailyChallengeEvent(e);
    EXPECT_EQ(lastReport(*metrics).GetInt64("$.RareGemUsed", -1), -1);
}

TEST(MetricsWrapperTest, InHouseAdEventsFillSegmentAndDaysSinceInstall)
{
    test::UsageAnswerScope given;
    struct Case {
        std::int32_t purchases;
        std::int64_t installedAgo;
        const char* segment;
        std::int64_t days;
    };
    // Days are whole days, rounded down: 86399 seconds give 0, 86400 give 1, and 3 * 86400 + 5 =
    // 259205 give 3. A single purchase is enough for "Monetizer".
    const Case cases[] = {{0, 86399, "NonMonetizer", 0}, {1, 86400, "Monetizer", 1}, {3, 3 * 86400 + 5, "Monetizer", 3}};
    for (const Case& c : cases) {
        // A fresh manager for each case keeps the queue at exactly one report, so lastReport
        // cannot pick up one from the case before.
        auto metrics = makeMetrics({"Mossel"});
        MetricsWrapperContext context;
        context.purchaseCount = [&] { return c.purchases; };
        context.now = [] { return std::int64_t(1'000'000); };
        context.installTime = [&] { return 1'000'000 - c.installedAgo; };
        context.environmentLabel = [] { return std::string("Local"); };
        context.currentMosselAdId = [] { return std::string("ad-42"); };
        MetricsWrapper wrapper(*metrics, context);
        wrapper.SendMosselAdEvent("Impression");
        ASSERT_EQ(metrics->GetQueuedReports().size(), 1u);
        const StructuredData& d = lastReport(*metrics);
        EXPECT_STREQ(d.GetString("$.Segment", ""), c.segment);
        EXPECT_EQ(d.GetInt64("$.DaysSinceInstall", -1), c.days);
        EXPECT_STREQ(d.GetString("$.AdID", ""), "ad-42");
        EXPECT_STREQ(d.GetString("$.EventType", ""), "Impression");
        EXPECT_STREQ(d.GetString("$.Environment", ""), "Local");
        // The fallback "absent" tells an empty field from a missing one: the field is written even
        // though the context supplies nothing for it.
        EXPECT_STREQ(d.GetString("$.ClientVerion", "absent"), "");
    }
}

TEST(MetricsWrapperTest, AReportTheManagerDoesNotKeepSendsNothing)
{
    test::UsageAnswerScope given;
    auto metrics = makeMetrics({});
    MetricsWrapper wrapper(*metrics, {});
    // An event with default values is enough here, because the expectation is about the queue and
    // not about the fields.
    wrapper.SendCurrencyEvent({});
    EXPECT_TRUE(metrics->GetQueuedReports().empty());
}

class SessionMetricsTest : public ::testing::Test {
protected:
    // The callbacks read the fixture's members when they are called, so a test can move the clock
    // or flip the consent after the SessionMetrics object is built. They hold this fixture's
    // pointer, so that object must not outlive the test.
    SessionMetricsContext context()
    {
        SessionMetricsContext c;
        c.now = [this] { return now; };
        c.firstSessionStarted = [] { return true; };
        c.sessionId = [this] { return sessionId; };
        // The counter is raised before it is used, so the first new session after "s0" is "s1".
        c.startNewSession = [this] { sessionId = "s" + std::to_string(++sessions); };
        c.userId = [] { return std::string("u1"); };
        c.usageSharing = [this] { return usageSharing; };
        c.setTrackingEnabled = [this](bool on) { trackingSwitches.push_back(on); };
        c.supportLog = [this](const std::string& category, const std::string& line) {
            supportLines.push_back(category + " " + line);
        };
        c.setCrashReportKey = [this](const std::string& key, const std::string& value) { crashKeys[key] = value; };
        c.trackCustomEvent = [this](int id, const std::vector<std::pair<int, std::string>>& slots) {
            events.push_back(id);
            // These checks run for each tracked event: ten slots, the last one holding the session
            // id current at that moment.
            EXPECT_EQ(slots.size(), 10u);
            EXPECT_EQ(slots.back().second, sessionId);
        };
        return c;
    }
    // Declared before the manager, so it is in place while makeMetrics runs and is destroyed after
    // the manager.
    test::UsageAnswerScope given;
    std::unique_ptr<MetricsManager> metrics = makeMetrics({});
    std::int64_t now = 1'700'000'000;
    std::string sessionId = "s0";
    int sessions = 0;
    bool usageSharing = true;
    std::vector<bool> trackingSwitches;
    std::vector<int> events;
    std::vector<std::string> supportLines;
    std::map<std::string, std::string> crashKeys;
};

TEST_F(SessionMetricsTest, OneReportPerSessionAndANewSessionOnlyAfterTenMinutesAway)
{
    SessionMetrics session(*metrics, context());
    session.SendSessionStartReport();
    // The second call is for the same session and must add neither a report nor events; the queue
    // size and the three event ids below prove both.
    session.SendSessionStartReport();
    ASSERT_EQ(metrics->GetQueuedReports().size(), 1u);
    EXPECT_EQ(events, (std::vector<int>{3640, 3644, 4135}));
    const StructuredData& d = lastReport(*metrics);
    EXPECT_STREQ(d.GetString("$.MetricsType", ""), "SessionStart");
    EXPECT_STREQ(d.GetString("$.SessionID", ""), "s0");
    // The fallback is 0 here, so -1 can come only from the report itself: unknown numbers are
    // written as -1, not left out.
    EXPECT_EQ(d.GetInt64("$.TotalXP", 0), -1) << "no player record";
    EXPECT_EQ(d.GetInt64("$.NumFBFriends", 0), -1);
    EXPECT_EQ(d.GetInt64("$.NumAppUserFriends", 0), -1);
    EXPECT_STREQ(d.GetString("$.Segment", ""), "NonMonetizer");
    // This is the fixture's clock value 1'700'000'000 written out in UTC.
    EXPECT_STREQ(d.GetString("$.LastPlayed", ""), "2023-11-14 22:13:20");
    // The support log is mailed: it names the session start, not the session.
    EXPECT_EQ(supportLines, std::vector<std::string>{"SendSessionStartReport SessionStart"});
    EXPECT_EQ(crashKeys, (std::map<std::string, std::string>{{"DeviceId", metrics->GetDeviceId()}, {"SessionId", "s0"}}));

    // The limit is strict: 600 seconds away keep session "s0", 601 start "s1". Each absence is
    // opened with its own OnBackground before the clock moves.
    session.OnBackground();
    now += 600;
    session.OnForeground();
    EXPECT_EQ(metrics->GetQueuedReports().size(), 1u) << "exactly ten minutes away: the same session";
    session.OnBackground();
    now += 601;
    session.OnForeground();
    ASSERT_EQ(metrics->GetQueuedReports().size(), 2u);
    EXPECT_STREQ(lastReport(*metrics).GetString("$.SessionID", ""), "s1");
    EXPECT_EQ(crashKeys["SessionId"], "s1");
    // Two sessions with three events each.
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(SessionMetricsTest, NothingOfTheSessionGoesBeforeTheUsageSharingConsentAndItsStartIsReportedAfter)
{
    usageSharing = false;
    SessionMetrics session(*metrics, context());
    session.SendSessionStartReport();
    EXPECT_TRUE(metrics->GetQueuedReports().empty()) << "the report names the device and the player";
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(trackingSwitches.empty()) << "the tracking is never switched on without consent";
    usageSharing = true;
    // The refused call must not use up the session's one report. If it marked the session as
    // reported, this second call on the same object would send nothing. The id is still "s0", as
    // consent does not start a new session.
    session.SendSessionStartReport();
    ASSERT_EQ(metrics->GetQueuedReports().size(), 1u);
    EXPECT_STREQ(lastReport(*metrics).GetString("$.SessionID", ""), "s0");
    EXPECT_EQ(events, (std::vector<int>{3640, 3644, 4135}));
}

} // namespace

} // namespace Tavo
