/*
 * Drives the session logic with hand-given timestamps and checks what it hands to its outputs,
 * then checks the config, pruning, region and reachability helpers it sits beside. The logic under
 * test gets a recording sink in place of real storage and timers, so each record and each flush,
 * timer or error call can be compared in order. Nothing fires by itself: a heartbeat happens when
 * a test calls timerWithTimestamp. The reachability tests use fixed flags, a real loopback port
 * and a scripted monitor; the network listener is reached through static calls, so its test ends
 * by destroying it.
 */
#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "sdk/vokanalytics/core/ConfigUtil.h"
#include "sdk/vokanalytics/core/Reachability.h"
#include "sdk/vokanalytics/logic/AnalyticsLogic.h"
#include "tests/support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace vokanalytics {
namespace {

using VJson = vokcentralservices::Json;

// Records and calls are kept in two separate lists, so a test can check the order within each but
// not between a record and a flush.
struct RecordingOutputs : VokAnalyticsOutputs {
    std::vector<VJson> records;
    std::vector<std::string> calls; // "flush", "sync", "timer <period> <id>", "error <code> <m>"
    void saveRecord(const std::string& bytes) override { records.push_back(VJson::parse(bytes)); }
    void flush() override { calls.push_back("flush"); }
    void syncFlush() override { calls.push_back("sync"); }
    void scheduleTimerWithPeriod(std::int64_t period, const std::string& id) override
    {
        calls.push_back("timer " + std::to_string(period) + " " + id);
    }
    void errorHappened(int code, const VJson& info, int) override
    {
        // The text comes from the "m" entry of the info; without one the line ends in a bare
        // space, as in "error 2 ".
        calls.push_back("error " + std::to_string(code) + " " + VokAnalyticsConfigUtil::getText(info, "m"));
    }
    // Sums up each record as its event_type, with ":" and st2 added when present: "evt:APP_START",
    // but plain "cpu".
    std::vector<std::string> kinds() const
    {
        std::vector<std::string> out;
        for (const VJson& r : records)
            out.push_back(r["event_type"].get<std::string>() + (r.contains("st2") ? ":" + r["st2"].get<std::string>() : ""));
        return out;
    }
};

// Config and runtime are plain members read by make(), so a test that wants other values must
// change them before calling it.
struct LogicFixture : ::testing::Test {
    std::shared_ptr<RecordingOutputs> out = std::make_shared<RecordingOutputs>();
    VJson config = {{"csdk", {{"vokAnalytics", {{"vokAnalytics", {{"applicationName", "gems"}}}}}}}};
    VJson runtime = {{"sdkVersion", "7"}, {"analyticsDeviceIdentifier", "UUID2-X"}, {"applicationFirstLaunch", true},
                     {"memoryWarningCount", 2}, {"deviceModel", "x86_64"}};
    std::unique_ptr<VokAnalyticsLogic> logic;
    void make()
    {
        // The fixed status 1 is what the session record later shows as conn_type "Wifi".
        logic = std::make_unique<VokAnalyticsLogic>(config, runtime, out,
                                                    std::make_shared<VokReachability>([] { return 1; }));
    }
};

TEST_F(LogicFixture, TheFirstStartWritesTheLaunchRecordsAndOpensASession)
{
    make();
    logic->startWithTimestamp(100);
    // The order matters here, as the checks below pick records by index: 1 is cpu, 3 APP_CRASH and
    // 4 SESSION_START.
    EXPECT_EQ(out->kinds(), (std::vector<std::string>{"apa", "cpu", "evt:APP_START", "evt:APP_CRASH", "evt:SESSION_START",
                                                      "pgr"}));
    EXPECT_EQ(out->calls, (std::vector<std::string>{"timer 30 pgr", "flush"}));
    const VJson& start = out->records[4];
    EXPECT_EQ(start["json_data"]["conn_type"], "Wifi");
    EXPECT_EQ(start["game_name"], "gems");
    EXPECT_EQ(start["env"], "PROD");
    EXPECT_EQ(start["ts"], 100);
    EXPECT_EQ(out->records[1]["d"], "x86_64");
    EXPECT_EQ(out->records[3]["json_data"]["mem_warnings"], 2);

    // Nested starts only count; the matching last stop closes the session with a waited flush.
    logic->startWithTimestamp(101);
    // Two starts are open, so this stop brings the count from 2 to 1 and writes nothing; the next
    // one reaches 0 and ends the session.
    logic->stopWithTimestamp(102, false);
    EXPECT_EQ(out->records.size(), 6u);
    logic->stopWithTimestamp(103, false);
    EXPECT_EQ(out->kinds().back(), "evt:SESSION_STOP");
    EXPECT_EQ(out->calls.back(), "sync");
    // A later start opens a session without the launch records.
    logic->startWithTimestamp(104);
    // Six launch records and one SESSION_STOP make seven; the new start adds only two, where the
    // first added six.
    EXPECT_EQ(out->kinds().size(), 9u);
    logic->stopWithTimestamp(105, true);
}

TEST_F(LogicFixture, InconsistentStopsAndHeartbeatsAreReportedNotWritten)
{
    make();
    // With no start open, a stop and a "pgr" heartbeat both give error 3. An unknown timer id
    // gives error 2, without a message.
    logic->stopWithTimestamp(1, false);
    logic->timerWithTimestamp(2, "pgr");
    logic->timerWithTimestamp(2, "other");
    EXPECT_TRUE(out->records.empty());
    EXPECT_EQ(out->calls, (std::vector<std::string>{"error 3 stopped-too-many-times", "error 3 invalid-start-count",
                                                    "error 2 "}));
    for (int i = 0; i < 3; ++i)
        logic->startWithTimestamp(3);
    out->records.clear();
    // The true flag closes the session at once although three starts are open, and it leaves the
    // count at 0, not 2.
    logic->stopWithTimestamp(4, true);
    EXPECT_EQ(out->kinds(), (std::vector<std::string>{"evt:SESSION_STOP"}));
    EXPECT_EQ(logic->startCount(), 0);
}

TEST_F(LogicFixture, EventsCarryTheIdsPrunedDataAndTheRevenueInCents)
{
    make();
    logic->setRevID("rev");
    logic->setSessionID("sess");
    // The uid is taken from the event's own data. A value of 0 is kept, while the empty string and
    // the null leave their fields out altogether. In the data, true becomes 1, and "inner" goes
    // because nothing is left in it.
    logic->logEvent(5, "n", "A", "B", "", 0, VJson(), "SDK_CUSTOM",
                    {{"vokCentralServicesUserID", "u7"}, {"empty", ""}, {"flag", true}, {"inner", {{"x", ""}}}});
    const VJson& evt = out->records.back();
    EXPECT_EQ(evt["uid"], "u7");
    EXPECT_EQ(evt["v"], 0);
    EXPECT_FALSE(evt.contains("l"));
    EXPECT_FALSE(evt.contains("st3"));
    EXPECT_EQ(evt["json_data"], (VJson{{"vokCentralServicesUserID", "u7"}, {"flag", 1}}));
    EXPECT_EQ(evt["revid"], "rev");
    EXPECT_EQ(evt["sess_id"], "sess");

    // When pruning leaves no data, the json_data key itself is left out instead of holding an
    // empty object.
    logic->logEvent(5, "n", "A", "B", "", VJson(), VJson(), "SDK_CUSTOM", {{"only", ""}});
    EXPECT_FALSE(out->records.back().contains("json_data"));

    const VJson mtu = logic->trackRevenue(6, 4.99, {{"iap_pack", "gold"}});
    // 4.99 is written as 499 whole cents, and the record is flushed at once.
    EXPECT_EQ(mtu["v"], 499);
    EXPECT_EQ(out->records.back()["json_data"]["iap_pack"], "gold");
    EXPECT_EQ(out->calls.back(), "flush");
}

TEST(ConfigUtilTest, WrongKindsReadAsZeroMissingPathsAsTheDefault)
{
    const VJson config = {{"a", {{"flag", "true"}, {"n", 2.9}, {"s", "text"}, {"list", {1}}, {"nul", nullptr}}}};
    using C = VokAnalyticsConfigUtil;
    // A value of the wrong kind does not fall back to the default: the string "true" reads as
    // false even though the default is true.
    EXPECT_FALSE(C::getBoolean(config, "a.flag", true));
    EXPECT_TRUE(C::getBoolean(config, "a.missing", true));
    // A path that runs on through a string counts as missing, as does a null value, so both give
    // the default.
    EXPECT_TRUE(C::getBoolean(config, "a.s.deeper", true));
    EXPECT_TRUE(C::getBoolean(config, "a.nul", true));
    // 2.9 is cut to 2, not rounded; the text on the next line reads as 0, not as the default 7.
    EXPECT_EQ(C::getLongLong(config, "a.n", 7), 2);
    EXPECT_EQ(C::getLongLong(config, "a.s", 7), 0);
    // A number is not turned into text, and the default "d" is not used either: the result is
    // empty.
    EXPECT_EQ(C::getString(config, "a.n", std::string("d")), std::nullopt);
    EXPECT_EQ(C::getText(config, "a.s"), "text");
    EXPECT_TRUE(C::getArray(config, "a.s").is_null());
    EXPECT_EQ(C::getDictionary(config, "a").size(), 5u);
    EXPECT_DOUBLE_EQ(*C::getDecimalNumber(config, "a.n", std::nullopt), 2.9);
    EXPECT_EQ(C::getDouble(VJson(), "a", 1.5), 1.5);
}

TEST(AnalyticsUtilsTest, PruningRoundingAndIds)
{
    // Pruning works from the inside out: "e" loses its empty "x" first and is then dropped as
    // empty itself.
    const VJson pruned = prunedDictionary(
        {{"a", ""}, {"b", VJson::object()}, {"c", VJson::array()}, {"d", nullptr}, {"e", {{"x", ""}}}, {"f", true}});
    EXPECT_EQ(pruned, (VJson{{"f", 1}}));
    // Arrays keep their empty and null elements, so positions do not shift; only true is changed
    // to 1.
    EXPECT_EQ(prunedArray({true, "", nullptr}), (VJson{1, "", nullptr}));
    // Halves go upwards, not away from zero: 12.5 becomes 13 and -12.5 becomes -12.
    EXPECT_EQ(percentRounded(0.125), 13);
    EXPECT_EQ(percentRounded(-0.125), -12);
    EXPECT_EQ(percentRounded(4.99), 499);
    // An id made up of just zeros and dashes counts as empty.
    EXPECT_TRUE(isEmptyId("0000-00"));
    EXPECT_FALSE(isEmptyId("UUID2-1"));
    // The "//" inside the quoted key must survive; blanks outside strings are removed along with
    // the comments.
    EXPECT_EQ(stripJsonComments("{ \"a//b\" : 1 /* c */ } // d"), "{\"a//b\":1}");
    EXPECT_EQ(analyticsEnvironmentFromConfig({{"build", {{"development", true}}}}), "QA");
}

TEST(AnalyticsUtilsTest, RegionNumbersAndTrackingStatusNames)
{
    // A region name that is not known, or is empty, maps to 0.
    const std::pair<const char*, int> regions[] = {
        {"us-east-1", 1}, {"eu-central-1", 5}, {"ap-northeast-2", 7}, {"sa-east-1", 10}, {"us-east-2", 0}, {"", 0}};
    for (const auto& [name, number] : regions)
        EXPECT_EQ(regionTypeFromName(name), number) << name;
    // Numbers outside 0 to 3 and an absent status all read as "undefined".
    const std::pair<std::optional<int>, const char*> statuses[] = {
        {0, "NotDetermined"}, {1, "Restricted"}, {2, "Denied"}, {3, "Authorized"}, {4, "undefined"},
        {-1, "undefined"},    {std::nullopt, "undefined"}};
    for (const auto& [status, name] : statuses)
        EXPECT_EQ(trackingAuthorizationStatusName(status), name);
    // No tracking manager on this platform.
    EXPECT_EQ(trackingAuthorizationStatusName(), "undefined");
}

TEST(ReachabilityTest, StatusFromFlagsAndLoopbackAddresses)
{
    using R = VokReachability;
    // The mobile flag decides between 2 and 1. A required connection still counts as reachable
    // when it can be made on demand, unless the user has to step in, which gives 0.
    EXPECT_EQ(R::networkStatusForFlags(R::Reachable | R::IsWWAN), 2);
    EXPECT_EQ(R::networkStatusForFlags(R::Reachable | R::ConnectionRequired | R::ConnectionOnDemand), 1);
    EXPECT_EQ(R::networkStatusForFlags(R::Reachable | R::ConnectionRequired | R::ConnectionOnDemand |
                                       R::InterventionRequired),
              0);
    EXPECT_EQ(R::networkStatusForFlags(0), 0);
    EXPECT_EQ(R::flagLetters(0), "-- -------");
    EXPECT_EQ(R([] { return 2; }).currentNetworkType(), "Mobile");
    EXPECT_EQ(R([] { return 0; }).currentNetworkType(), "Unknown");
}

// A collector on this machine is reachable while its port takes connections, as the program's
// network reading has it: a stopped server is a lost network, not one always there.
TEST(ReachabilityTest, ALoopbackAddressIsReachableWhileItsPortTakesConnections)
{
    TavoTest::LoopbackListener listener;
    ASSERT_NE(listener.Port(), 0);
    const auto reachability =
        VokReachability::reachabilityForAddress("http://127.0.0.1:" + std::to_string(listener.Port()) + "/analytics");
    EXPECT_TRUE(reachability->isReachable());
    EXPECT_EQ(reachability->currentNetworkType(), "Wifi");
    listener.Close();
    // The same object is asked again after the close, so the port must be tried at each question
    // and not just at creation.
    EXPECT_FALSE(reachability->isReachable());
    EXPECT_EQ(reachability->currentNetworkType(), "Unknown");
}

// A monitor whose status the test sets; Poll reports it as the platform's monitor does.
struct ScriptedMonitor : Tavo::IReachabilityMonitor {
    // Points at the test's own variable, which must outlive the monitor.
    Tavo::IHttpDriver::NetworkStatus* status;
    std::function<void(Tavo::IHttpDriver::NetworkStatus)> callback;
    explicit ScriptedMonitor(Tavo::IHttpDriver::NetworkStatus* s) : status(s) {}
    void Start(std::function<void(Tavo::IHttpDriver::NetworkStatus)> cb) override
    {
        callback = std::move(cb);
        callback(*status);
    }
    // Dropping the callback makes a later Poll do nothing.
    void Stop() override { callback = nullptr; }
    void Poll() override
    {
        if (callback)
            callback(*status);
    }
};

// The scripted monitor reports on each Poll, changed or not, so leaving out repeats is the
// listener's work.
TEST(NetworkListenerTest, CallsBackAtStartOnChangesAndOnResumeUntilDestroyed)
{
    Tavo::IHttpDriver::NetworkStatus status = Tavo::IHttpDriver::ReachableViaWiFi;
    std::vector<bool> heard;
    VokNetworkListener::init([&](bool reachable) { heard.push_back(reachable); },
                             std::make_unique<ScriptedMonitor>(&status));
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    VokNetworkListener::poll(); // no change, no call
    status = Tavo::IHttpDriver::NotReachable;
    VokNetworkListener::poll();
    VokNetworkListener::onPause();
    // Resuming reports the status even though it is unchanged, which gives the third entry;
    // pausing reports nothing.
    VokNetworkListener::onResume();
    EXPECT_EQ(heard, (std::vector<bool>{true, false, false}));

    // A second init replaces the first listener and its callback.
    std::vector<bool> second;
    VokNetworkListener::init([&](bool reachable) { second.push_back(reachable); },
                             std::make_unique<ScriptedMonitor>(&status));
    EXPECT_EQ(second, (std::vector<bool>{false}));
    VokNetworkListener::destroy();
    EXPECT_FALSE(VokNetworkListener::active());
    // The status changes after the destroy so that a listener still alive would have something to
    // report; both counts must stay as they were.
    status = Tavo::IHttpDriver::ReachableViaWiFi;
    VokNetworkListener::poll();
    VokNetworkListener::onResume();
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(second.size(), 1u);
}

} // namespace
} // namespace vokanalytics
