/*
 * Pushes one UI behavior report per case through AppMetrics into a MetricsManager loaded from a
 * throttle file, then inspects the manager's queue. The key saved in the file decides the outcome:
 * 0.25 lies under the 0.5 throttle and is queued, while 0.75 is queued only when the caller
 * insists. The file must be written before LoadState reads it, and the clock is fixed before that
 * so the result doesn't depend on real time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/application/parts/AppMetrics.h"
#include "game/net/MetricsManager.h"
#include "tests/support/MetricsThrottles.h"
#include "tests/support/UsageAnswerScope.h"

namespace {

TEST(AppMetricsTest, UIBehaviorReportsAreSampledUnlessTheyMustBeSent)
{
    Tavo::test::UsageAnswerScope given;
    struct Case {
        double key;
        bool alwaysSend;
        bool queued;
    };
    const Case cases[] = {
        {0.25, false, true},   // below the "UIBehavior" throttle of 0.5
        {0.75, false, false},  // above it: dropped
        {0.75, true, true},    // a social login is always reported
    };
    const std::string path = ::testing::TempDir() + "/app-metrics-" + std::to_string(::getpid());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.alwaysSend ? " always" : ""));
        ASSERT_TRUE(Tavo::test::SaveMetricsThrottles(path, c.key, {{"UIBehavior", 0.5}}));
        Tavo::MetricsManager metrics;
        metrics.SetClock([] { return int64_t(100); });  // no throttle refresh is due
        ASSERT_NE(metrics.LoadState(path), 0u);
        metrics.MakeDeviceId("device-1");

        Tavo::AppMetrics reports(metrics);
        reports.SubmitUIBehavior("user-9", "FacebookLoginSuccess", "Menu", "", c.alwaysSend);
        ASSERT_EQ(metrics.GetQueuedReports().size(), c.queued ? 1u : 0u);
        // A dropped report leaves the queue empty, so the element access below would be out of
        // range.
        if (!c.queued) {
            continue;
        }
        const Tavo::Report& report = *metrics.GetQueuedReports()[0];
        const Tavo::StructuredData& document = report.GetDocument();
        EXPECT_STREQ(document.GetString("$.MetricsType", ""), "UIBehavior");
        EXPECT_STREQ(document.GetString("$.SNSUserID", ""), "user-9");
        EXPECT_EQ(std::string(document.GetString("$.DeviceID", "")), metrics.GetDeviceId());
        EXPECT_STREQ(document.GetString("$.Type", ""), "FacebookLoginSuccess");
        EXPECT_STREQ(document.GetString("$.Subtype1", ""), "Menu");
        // The fallback "x" tells a field that is present but empty from one that is absent.
        EXPECT_STREQ(document.GetString("$.Subtype2", "x"), "");
        EXPECT_DOUBLE_EQ(document.GetDouble("$.SamplingProb"), c.alwaysSend ? 1.0 : 0.5);
        EXPECT_EQ(report.GetUserId(), "user-9");
    }
    std::filesystem::remove(path);
}

} // namespace
