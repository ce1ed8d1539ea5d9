/*
 * Drives a metrics manager through creating, filling, submitting and dropping reports, and reads
 * the results from its queue. Most managers come from Restore, which first writes a state file, so
 * a test chooses the sampling key, the throttles and the last client version. One report is open
 * at a time: a Create call opens it, or returns null when sampling or the disabled state refuses
 * it, the Add calls write to it, and SubmitReport closes it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "NetTestSupport.h"
#include "game/net/MetricsManager.h"
#include "game/net/MetricsStateFile.h"
#include "tests/support/UsageAnswerScope.h"

namespace {

// Each test starts without a state file and builds its own through Restore.
class MetricsReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side from overwriting each other's
        // file.
        path = ::testing::TempDir() + "/metrics-reports-" + std::to_string(::getpid());
        // Removing a path that does not exist is no error, so the first run passes here too.
        std::filesystem::remove(path);
    }
    void TearDown() override { std::filesystem::remove(path); }

    // A manager restored from a state file with this key, throttles and last client version.
    std::unique_ptr<Tavo::MetricsManager> Restore(double key, const std::string& throttles,
                                                  const std::string& lastVersion = "4321")
    {
        Tavo::MetricsState state;
        state.samplingKey = key;
        state.lastClientVersion = lastVersion;
        // Left out, the throttles stay as a new state has them, which differs from a tree that
        // merely lacks the wanted entry.
        if (!throttles.empty()) {
            state.throttles = NetTest::FromJson(throttles);
        }
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(state.SaveToFile(path));
        auto metrics = std::make_unique<Tavo::MetricsManager>();
        metrics->SetClock([] { return int64_t(100); });  // no throttle refresh is due
        // Equal to the default lastVersion, so a caller that passes none gets an ordinary start,
        // neither an install nor an upgrade.
        metrics->SetClientVersion("4321");
        EXPECT_EQ(metrics->LoadState(path), Tavo::MetricsState::kVersion);
        return metrics;
    }

    // As a member it is in place before SetUp runs and goes only after TearDown.
    Tavo::test::UsageAnswerScope given;
    std::string path;
};

TEST_F(MetricsReportsTest, SamplingKeepsAReportOnlyBelowItsThrottle)
{
    // Throttles are looked up by report type: this one keeps UIBehavior reports for keys below
    // 0.25.
    const std::string quarter = R"({"Throttles":{"UIBehavior":{"value":0.25,"admin":false}}})";
    struct Case {
        double key;
        std::string throttles;
        bool sampled;
        bool kept;
    };
    // A sampled report is kept when key < throttle: 0.2499 < 0.25 holds, 0.25 < 0.25 does not.
    // Throttles without an entry for the type, or without a Throttles object, drop it even at key
    // 0.0, just as having none does.
    const Case cases[] = {
        {0.0, "", true, false},      // no throttles yet: no sampled report at all
        {0.0, "", false, true},      // unsampled reports do not wait for them
        {0.25, quarter, true, false},  // strictly below
        {0.2499, quarter, true, true},
        {0.0, R"({"Throttles":{"Other":{"value":1.0}}})", true, false},
        {0.0, R"({"Else":1})", true, false},
        {1.0, quarter, false, false},  // a key of 1.0 drops everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + c.throttles + (c.sampled ? " sampled" : " unsampled"));
        auto metrics = Restore(c.key, c.throttles);
        Tavo::StructuredData* document = c.sampled ? metrics->CreateReport("UIBehavior", "1.0")
                                                   : metrics->CreateUnsampledReport("UIBehavior", "1.0");
        ASSERT_EQ(document != nullptr, c.kept);
        if (document) {
            // The report states the rate it was kept at: the throttle when sampled, 1.0 when not.
            // The one sampled case that is kept uses 0.25, so a new kept case with another
            // throttle needs its own expected value here.
            EXPECT_DOUBLE_EQ(document->GetDouble("$.SamplingProb"), c.sampled ? 0.25 : 1.0);
        }
        EXPECT_FALSE(metrics->IsThrottleRequestPending());
    }
}

TEST_F(MetricsReportsTest, AReportCarriesItsHeaderAndMembersInOrderAndOnlyTheLastOpenOneIsQueued)
{
    // No throttles are given, so the reports below also show that purchase, disconnect and session
    // reports are created without them.
    auto metrics = Restore(0.5, "");
    metrics->MakeDeviceId("device-1");
    metrics->SetProductName("VantrelleKrusp");

    // Adds without an open report change nothing; a report opened and replaced is dropped.
    metrics->AddReportString("Lost", "x");
    ASSERT_NE(metrics->CreateUnsampledReport("Dropped", "1.0"), nullptr);
    // Opening a second report discards the first, which is why the queue holds one report after
    // the submit and not two.
    ASSERT_NE(metrics->CreateUnsampledReport("SamplingData", "1.0"), nullptr);
    metrics->AddDeviceId("DeviceID");
    // Called while a report is open, it shows up twice: as the member SNSUserID and as the user id
    // of the report object.
    metrics->SetSnsUserId("sns-7");
    metrics->AddReportDouble("SecretNumber", 0.5);
    metrics->AddReportInt64("Count", -3);
    // One call, two members: LoggedIn and FBConn both appear in the expected text.
    metrics->AddLoggedIn(true);
    metrics->ReportPurchaseAmount("USD", 1.5);  // not a purchase report: the member only
    metrics->SubmitReport();
    EXPECT_FALSE(metrics->HasOpenReport());

    // A reference to the live queue, so the checks further down see later submits without fetching
    // it again.
    const Tavo::ReportQueue& queue = metrics->GetQueuedReports();
    ASSERT_EQ(queue.size(), 1u);
    // Refers to an object the queue owns, so it must not be used once SetEnabled(false) has
    // emptied the queue.
    const Tavo::Report& report = *queue[0];
    std::string json = NetTest::ToJson(report.GetDocument());
    // Member order matters, as the text is compared and not the tree. It stops at UnixTime, whose
    // value is left open, and takes the device id from the manager, so the test does not depend on
    // how that id is formed.
    const std::string expected = R"({"MetricsType":"SamplingData","MetricsVersion":"1.0","ClientVersion":"4321",)"
                                 R"("PlatformName":"iOS","ProductName":"VantrelleKrusp","SamplingProb":1,)"
                                 R"("DeviceID":")" + metrics->GetDeviceId() +
                                 R"(","SNSUserID":"sns-7","SecretNumber":0.5,"Count":-3,"LoggedIn":true,)"
                                 R"("FBConn":true,"DollarAmount":1.5,"UnixTime":)";
    // If the report is shorter than expected, substr returns what there is and the comparison
    // fails without throwing.
    EXPECT_EQ(json.substr(0, expected.size()), expected);
    EXPECT_EQ(report.GetUserId(), "sns-7");
    EXPECT_EQ(report.GetDeviceId(), metrics->GetDeviceId());

    // Kinds: a purchase keeps its amount, a disconnect is never queued, disabling drops the open
    // one and the queued ones.
    Tavo::StructuredData* purchase = metrics->CreatePurchaseReport("Purchase", "2.0");
    ASSERT_NE(purchase, nullptr);
    metrics->ReportPurchaseAmount("EUR", 4.99);
    metrics->SubmitReport();
    ASSERT_EQ(queue.size(), 2u);
    // The queue holds base class pointers; the cast proves that the purchase type itself was
    // queued, with currency and amount beside the document.
    auto* kept = dynamic_cast<Tavo::PurchaseReport*>(queue[1].get());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetCurrency(), "EUR");
    EXPECT_DOUBLE_EQ(kept->GetAmount(), 4.99);
    ASSERT_NE(metrics->CreateFacebookDisconnectReport("FBDisconnect", "1.0"), nullptr);
    metrics->SubmitReport();
    ASSERT_NE(metrics->CreateSessionReport("SessionReport", "1.0"), nullptr);
    // At this moment one report is open and others are queued, so both kinds of loss are covered.
    // The submit that follows finds nothing to queue.
    metrics->SetEnabled(false);
    metrics->SubmitReport();
    EXPECT_EQ(metrics->CreateUnsampledReport("SamplingData", "1.0"), nullptr);
    EXPECT_TRUE(queue.empty());
}

TEST_F(MetricsReportsTest, LaunchInfoTellsHowTheAppStartedAndForgetsTheSource)
{
    struct Case {
        std::string lastVersion;
        const char* first;
        const char* second;
    };
    // The stored version is compared with the current 4321: empty means Install, different means
    // Upgrade, equal means Standard. The second report of the same run is Foreground in each row.
    const Case cases[] = {
        {"", "Install", "Foreground"},
        {"4000", "Upgrade", "Foreground"},
        {"0", "Upgrade", "Foreground"},  // what a version-1 state file restores
        {"4321", "Standard", "Foreground"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastVersion);
        auto metrics = Restore(0.0, "", c.lastVersion);
        // Both rounds use the same manager, since the second answer depends on the first launch
        // having been reported.
        for (const char* expected : {c.first, c.second}) {
            ASSERT_NE(metrics->CreateUnsampledReport("SessionReport", "1.0"), nullptr);
            metrics->AddLaunchInfo();
            metrics->SubmitReport();
            EXPECT_STREQ(metrics->GetQueuedReports().back()->GetDocument().GetString("$.LaunchType", ""), expected);
        }
        // Also holds for the rows that began with another version: reporting the launch brings the
        // stored one up to date.
        EXPECT_EQ(metrics->GetLastClientVersion(), "4321");
    }

    auto metrics = Restore(0.0, "");
    // Written in mixed case while the link below is lower case, so the scheme has to match
    // regardless of case.
    metrics->SetAppUrlScheme("com.Vexlin.Krusp");
    // A login link counts as handled but names no launch source.
    EXPECT_TRUE(metrics->HandleOpenUrl("fbabc://authorize?x=1"));
    EXPECT_EQ(metrics->GetLaunchSourceType(), "");
    EXPECT_FALSE(metrics->HandleOpenUrl("https://example.com/?st=mail"));
    // Here st gives the source type and sst1 to sst3 the subtypes. The missing sst2 is reported as
    // empty, and %20 is decoded to a space.
    EXPECT_TRUE(metrics->HandleOpenUrl("com.vexlin.krusp://open?st=mail&sst1=x&sst3=z%20z"));
    // A local notification without data keeps the subtypes the link left.
    metrics->OnLaunchedFromLocalNotification(nullptr);
    ASSERT_NE(metrics->CreateSessionReport("SessionReport", "1.0"), nullptr);
    metrics->AddLaunchInfo();
    metrics->SubmitReport();
    const Tavo::StructuredData& document = metrics->GetQueuedReports().back()->GetDocument();
    // The notification replaced the type the link had set, "mail", and left its subtypes alone.
    EXPECT_STREQ(document.GetString("$.SourceType", ""), "LN");
    EXPECT_STREQ(document.GetString("$.SourceSubtype1", ""), "x");
    EXPECT_STREQ(document.GetString("$.SourceSubtype2", ""), "");
    EXPECT_STREQ(document.GetString("$.SourceSubtype3", ""), "z z");
    // The default is true, so false can only come from a member that is really in the document.
    EXPECT_FALSE(document.GetBool("$.SKUCode", true));
    EXPECT_EQ(metrics->GetLaunchSourceType(), "");

    // A push start, then the background: the source is gone and the state file remembers the version.
    Tavo::StructuredData push = NetTest::FromJson(R"({"sst":["a","b","c"]})");
    metrics->OnLaunchedFromRemoteNotification(push);
    EXPECT_EQ(metrics->GetLaunchSourceType(), "PN");
    metrics->SetStatePath(path);
    metrics->OnAppEnteredBackground();
    // Here the source goes without any report having carried it.
    EXPECT_EQ(metrics->GetLaunchSourceType(), "");
    Tavo::MetricsState saved;
    ASSERT_EQ(saved.LoadFromFile(path), Tavo::MetricsState::kVersion);
    EXPECT_EQ(saved.lastClientVersion, "4321");
}

} // namespace
