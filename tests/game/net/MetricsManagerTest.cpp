/*
 * Runs the metrics manager against a local game server over HTTP. Submitted reports enter a queue
 * that leaves as one batch, with one batch on its way at a time: a failed batch returns to the
 * front of the queue, and a delivered one lets the reports behind it go. Clock and network status
 * come from fixture fields through callbacks, so a test moves time by adding to now and goes
 * offline by setting networkStatus to 0. Tests without the fixture check the throttle schema, the
 * accepted addresses, the device id and the shared keychain item.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "NetTestSupport.h"
#include "TavoAppFramework/core/ExternalTrackingInterface.h"
#include "game/net/MetricsManager.h"
#include "game/net/RequestParams.h"
#include "game/net/SharedKeychainItem.h"
#include "gameserver/NetRoutes.h"
#include "tests/support/UsageAnswerScope.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

using TavoTest::GameServer;

// The document is {"n": n}; the number lets the tests follow a report through queue, state file
// and batch.
std::unique_ptr<Tavo::Report> MetricsManagerTestReport(int64_t n)
{
    auto report = std::make_unique<Tavo::Report>();
    Tavo::StructuredData& document = report->GetDocument();
    document.BeginObject();
    document.AddInt64("n", n);
    document.EndObject();
    return report;
}

class MetricsManagerTest : public ::testing::Test {
protected:
    // The order follows the dependencies: the server's addresses are known after its start, the
    // service takes the driver's raw pointer, and the manager takes the service's.
    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        TavoTest::AddMetricsRoutes(server, routes);
        driver = NetTest::MakeHttpDriver();
        service = std::make_unique<Tavo::NetworkServiceManager>(driver.get());
        metrics = std::make_unique<Tavo::MetricsManager>();
        metrics->SetNetworkService(service.get(), "MTR");
        metrics->SetServerUrl(server.GetServerUrl());
        ASSERT_TRUE(metrics->SetMetricsServerUrl(server.GetRootUrl() + "metrics/batch"));
        metrics->SetClientVersion("4321");
        // Both callbacks read the fixture's fields at each call, so a test changes time or network
        // by plain assignment.
        metrics->SetClock([this] { return now; });
        metrics->SetNetworkStatusSource([this] { return networkStatus; });
    }
    // Takes things down in reverse, so that neither the manager nor the service is left with a
    // pointer to something already destroyed.
    void TearDown() override
    {
        metrics.reset();
        service.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        driver.reset();
        server.Stop();
    }
    bool Settle(const std::function<bool()>& done) { return NetTest::RunUntil(*driver, done); }

    // Declared first, so the consent is in force before the manager is made and is withdrawn after
    // all other members are gone.
    Tavo::test::UsageAnswerScope given;
    GameServer server;
    TavoTest::NetRouteState routes;
    std::unique_ptr<Tavo::CurlHttpDriver> driver;
    std::unique_ptr<Tavo::NetworkServiceManager> service;
    std::unique_ptr<Tavo::MetricsManager> metrics;
    // In seconds. It stands still unless a test moves it, which makes the request spacing exact.
    int64_t now = 1767225600;
    // 0 holds everything back, 2 lets requests go.
    int networkStatus = 2;
};

TEST_F(MetricsManagerTest, ThrottleExchangeIsValidatedAndSpacedOut)
{
    // Nothing is stored yet, so the caller's own default of 0.25 comes back.
    EXPECT_EQ(metrics->GetSamplingProbability("SessionReport", 0.25), 0.25);
    metrics->CheckThrottleRefresh(true);
    ASSERT_TRUE(metrics->IsThrottleRequestPending());
    ASSERT_TRUE(Settle([&] { return !metrics->IsThrottleRequestPending(); }));
    auto requests = server.GetRequests("iosUniversal/vantrellekruspWelk.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].QueryKeys(), std::vector<std::string>{"client_version"});
    EXPECT_EQ(requests[0].Param("client_version"), "4321");
    // The default passed in is 0.0, so 1.0 and the 0.5 below must come from the server's reply. A
    // name the reply does not list still gets the default.
    EXPECT_EQ(metrics->GetSamplingProbability("SessionReport", 0.0), 1.0);
    EXPECT_EQ(metrics->GetSamplingProbability("PurchaseReport", 0.0), 0.5);
    EXPECT_EQ(metrics->GetSamplingProbability("Unlisted", 0.125), 0.125);

    // A reply that fails the schema leaves the stored throttles alone, and the
    // next request waits 301 seconds after that failure.
    {
        std::lock_guard<std::mutex> lock(routes.mutex);
        // An array where an object is expected. Both taking this 0.0 and losing the stored value
        // would show as 0.0 below, while the kept throttle gives 1.0.
        routes.throttleReplyOverride = R"([{"Throttles":{"SessionReport":{"value":0.0}}}])";
    }
    now += 301;
    metrics->CheckThrottleRefresh();
    ASSERT_TRUE(Settle([&] { return !metrics->IsThrottleRequestPending(); }));
    EXPECT_EQ(metrics->GetSamplingProbability("SessionReport", 0.0), 1.0);
    // At 300 seconds the request is one second early. At 301 it is due, but network status 0 still
    // holds it back, and it goes once the status is 2.
    now += 300;
    metrics->CheckThrottleRefresh();
    EXPECT_FALSE(metrics->IsThrottleRequestPending());
    now += 1;
    networkStatus = 0;
    metrics->CheckThrottleRefresh();
    EXPECT_FALSE(metrics->IsThrottleRequestPending());
    networkStatus = 2;
    metrics->CheckThrottleRefresh();
    EXPECT_TRUE(metrics->IsThrottleRequestPending());
    ASSERT_TRUE(Settle([&] { return !metrics->IsThrottleRequestPending(); }));
    // The first exchange, the rejected reply and the last request; the two held-back checks never
    // reached the server.
    EXPECT_EQ(server.CountRequests("iosUniversal/vantrellekruspWelk.php"), 3u);
}

TEST_F(MetricsManagerTest, BatchesCarryPostTimeAndFailedOnesGoBackFirst)
{
    networkStatus = 0;
    for (int64_t n = 0; n < 3; ++n) {
        metrics->SubmitReport(MetricsManagerTestReport(n));
    }
    EXPECT_EQ(metrics->GetQueuedReports().size(), 3u);
    // One post is answered with status 503; the retry further down goes through.
    server.ScriptFailure("/metrics/batch", {TavoTest::ScriptedFailure::Kind::Status, 503, 1});
    networkStatus = 2;
    // The change to a reachable network sends the queue by itself, with no call to
    // SendQueuedReports.
    metrics->OnNetworkStatusChanged(2);
    EXPECT_EQ(metrics->GetBatchInFlightCount(), 3u);
    metrics->SubmitReport(MetricsManagerTestReport(3));  // queued behind the batch in flight
    ASSERT_TRUE(Settle([&] { return metrics->GetBatchInFlightCount() == 0; }));
    // The three failed reports return in front of the one submitted meanwhile, so index and number
    // agree from 0 to 3.
    ASSERT_EQ(metrics->GetQueuedReports().size(), 4u);
    for (int64_t n = 0; n < 4; ++n) {
        EXPECT_EQ(metrics->GetQueuedReports()[static_cast<size_t>(n)]->GetDocument().GetInt64("$.n", -1), n);
    }
    // Moved before the retry, so the posttime check shows that a batch is stamped when it is sent
    // and not when its reports were submitted.
    now += 10;
    metrics->SendQueuedReports();
    ASSERT_TRUE(Settle([&] { return metrics->GetBatchInFlightCount() == 0; }));
    EXPECT_TRUE(metrics->GetQueuedReports().empty());
    const std::vector<std::string> batches = routes.MetricsBatches();
    // The failed post left no batch in the route's record, so this one holds all four reports.
    ASSERT_EQ(batches.size(), 1u);
    Tavo::StructuredData batch = NetTest::FromJson(batches[0]);
    EXPECT_EQ(batch.GetInt64("$.meta.posttime", 0), now);
    const Tavo::StructuredData::Node* payloads = batch.GetArray("$.payloads");
    ASSERT_NE(payloads, nullptr);
    ASSERT_EQ(payloads->GetChildCount(), 4u);
    EXPECT_EQ(payloads->GetElement(3)->GetInt64(".n", -1), 3);
}

// What the attribution tracker and the reports were told while a batch was put together.
struct SendLog : Tavo::ExternalTrackingInterface {
    std::vector<std::string> lines;
    void TrackInstall(bool) override {}
    void TrackVisit(bool) override {}
    void TrackFacebookConnect() override {}
    void TrackTutorialComplete() override {}
    void TrackPurchase(const std::string&, double) override {}
    void SetUserId(const std::string& id) override { lines.push_back("user " + id); }
    void SetFacebookAppId(const std::string&) override {}
};

// Notes when it is told that it was batched, and whether it was handed the very tracker that also
// keeps the log.
struct LoggedReport : Tavo::Report {
    SendLog* log = nullptr;
    int64_t n = 0;
    void OnBatched(Tavo::ExternalTrackingInterface* tracker) override
    {
        log->lines.push_back("sent " + std::to_string(n) + (tracker == log ? " with tracker" : " without"));
    }
};

TEST_F(MetricsManagerTest, EachBatchedReportHandsItsDeviceToTheTrackerAndIsToldItWasSent)
{
    SendLog log;
    metrics->SetAttributionTracker(&log);
    // Offline, so both reports wait and leave together in one batch.
    networkStatus = 0;
    for (int64_t n = 0; n < 2; ++n) {
        auto report = std::make_unique<LoggedReport>();
        report->log = &log;
        report->n = n;
        report->GetDocument().BeginObject();
        report->GetDocument().AddInt64("n", n);
        report->GetDocument().EndObject();
        if (n == 0)
            report->SetDeviceId("dev-A");
        metrics->SubmitReport(std::move(report));
    }
    EXPECT_TRUE(log.lines.empty()) << "nothing is told before the batch goes";
    networkStatus = 2;
    metrics->SendQueuedReports();
    // Device and notice alternate, report by report; the second report has no device id, so the
    // tracker gets the default user. The lines are there as soon as the send call returns, before
    // any reply.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"user dev-A", "sent 0 with tracker", "user _DEFAULTUSER_",
                                                   "sent 1 with tracker"}));
    ASSERT_TRUE(Settle([&] { return metrics->GetBatchInFlightCount() == 0; }));
}

// A save while a batch is on its way keeps the batch's reports, ahead of those queued behind it:
// a quit or a crash before the answer does not lose them, and the next start sends them first.
TEST_F(MetricsManagerTest, TheStateFileKeepsTheBatchOnItsWayAheadOfTheQueue)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tavo-metrics-inflight-" + std::to_string(::getpid()))).string();
    metrics->SubmitReport(MetricsManagerTestReport(0));
    // The network is up, so the first report left at once and the next one has to wait behind it.
    ASSERT_EQ(metrics->GetBatchInFlightCount(), 1u);
    metrics->SubmitReport(MetricsManagerTestReport(1));
    ASSERT_TRUE(metrics->SaveState(path));
    EXPECT_EQ(metrics->GetBatchInFlightCount(), 1u) << "the save leaves the batch on its way";
    EXPECT_EQ(metrics->GetQueuedReports().size(), 1u);
    Tavo::MetricsManager next;
    // This manager has no network service, so what it loads stays queued: report 0 from the batch,
    // then report 1 from the queue.
    ASSERT_EQ(next.LoadState(path), 2u);
    ASSERT_EQ(next.GetQueuedReports().size(), 2u);
    for (int64_t n = 0; n < 2; ++n)
        EXPECT_EQ(next.GetQueuedReports()[static_cast<size_t>(n)]->GetDocument().GetInt64("$.n", -1), n);
    std::filesystem::remove(path);
    ASSERT_TRUE(Settle([&] { return metrics->GetBatchInFlightCount() == 0; }));
}

// A report submitted while a batch is on its way goes in a batch of its own once that one is
// delivered, with no later report to carry it.
TEST_F(MetricsManagerTest, AReportQueuedBehindADeliveredBatchGoesWhenItIsDelivered)
{
    metrics->SubmitReport(MetricsManagerTestReport(0));
    ASSERT_EQ(metrics->GetBatchInFlightCount(), 1u);
    metrics->SubmitReport(MetricsManagerTestReport(1));
    EXPECT_EQ(metrics->GetQueuedReports().size(), 1u);
    // Waits for two recorded batches, not just for an empty flight count: the second report must
    // leave without another call from the test.
    ASSERT_TRUE(Settle([&] { return routes.MetricsBatches().size() == 2 && metrics->GetBatchInFlightCount() == 0; }));
    EXPECT_TRUE(metrics->GetQueuedReports().empty());
    const std::vector<std::string> batches = routes.MetricsBatches();
    for (int64_t n = 0; n < 2; ++n) {
        Tavo::StructuredData batch = NetTest::FromJson(batches[static_cast<size_t>(n)]);
        const Tavo::StructuredData::Node* payloads = batch.GetArray("$.payloads");
        ASSERT_NE(payloads, nullptr);
        // One report per batch: the second neither joined the first nor took it along again.
        ASSERT_EQ(payloads->GetChildCount(), 1u);
        EXPECT_EQ(payloads->GetElement(0)->GetInt64(".n", -1), n);
    }
}

TEST_F(MetricsManagerTest, NothingIsKeptOrSentWithoutTheUsageSharingConsentAndARefusalDropsTheQueue)
{
    networkStatus = 0;
    metrics->SubmitReport(MetricsManagerTestReport(0));
    ASSERT_EQ(metrics->GetQueuedReports().size(), 1u);
    // No answer: nothing new is kept, and what was kept waits.
    Tavo::UsageConsent::SetAnswer(Tavo::UsageAnswer::kNone);
    // Without an answer no report is even created, and one made by other means is dropped when
    // submitted.
    EXPECT_EQ(metrics->CreateUnsampledReport("SessionStart", "1.0"), nullptr);
    metrics->SubmitReport(MetricsManagerTestReport(1));
    networkStatus = 2;
    metrics->SendQueuedReports();
    // The network is up and a report is waiting, so it is the missing answer that holds it back.
    EXPECT_EQ(metrics->GetBatchInFlightCount(), 0u);
    EXPECT_EQ(metrics->GetQueuedReports().size(), 1u);
    // A refusal switches the metrics off (as the stats setting does): what was kept goes unsent.
    Tavo::UsageConsent::SetAnswer(Tavo::UsageAnswer::kRefused);
    metrics->SetEnabled(false);
    EXPECT_TRUE(metrics->GetQueuedReports().empty());
    // Given later, only what comes after goes out.
    Tavo::UsageConsent::SetAnswer(Tavo::UsageAnswer::kAccepted);
    metrics->SetEnabled(true);
    metrics->SubmitReport(MetricsManagerTestReport(2));
    // A flight count of 0 would also hold if nothing had been sent, so a recorded batch is asked
    // for too.
    ASSERT_TRUE(Settle([&] { return metrics->GetBatchInFlightCount() == 0 && !routes.MetricsBatches().empty(); }));
    const std::vector<std::string> batches = routes.MetricsBatches();
    ASSERT_EQ(batches.size(), 1u);
    const Tavo::StructuredData batch = NetTest::FromJson(batches[0]);
    const Tavo::StructuredData::Node* payloads = batch.GetArray("$.payloads");
    ASSERT_NE(payloads, nullptr);
    ASSERT_EQ(payloads->GetChildCount(), 1u);
    // Report 0 went with the refusal and report 1 was never kept, so 2 is alone.
    EXPECT_EQ(payloads->GetElement(0)->GetInt64(".n", -1), 2);
}

TEST_F(MetricsManagerTest, QueueKeepsTheNewestThousandAndRemovesOnRequest)
{
    networkStatus = 0;
    for (int64_t n = 0; n < 1200; ++n) {
        metrics->SubmitReport(MetricsManagerTestReport(n));
    }
    ASSERT_EQ(metrics->GetQueuedReports().size(), 1000u);
    // Of 1200 reports the oldest 200, numbered 0 to 199, were pushed out, so the front is number
    // 200.
    EXPECT_EQ(metrics->GetQueuedReports().front()->GetDocument().GetInt64("$.n", -1), 200);
    // Numbers 200 to 1199 hold 500 even ones, which go, and 500 odd ones, which stay. The result
    // tells whether anything was removed, so the last call, on an empty queue, returns false.
    EXPECT_TRUE(metrics->RemoveQueuedReports(
        [](const Tavo::Report& report) { return report.GetDocument().GetInt64("$.n", 0) % 2 == 0; }));
    EXPECT_EQ(metrics->GetQueuedReports().size(), 500u);
    EXPECT_TRUE(metrics->RemoveQueuedReports([](const Tavo::Report&) { return true; }));
    EXPECT_FALSE(metrics->RemoveQueuedReports([](const Tavo::Report&) { return true; }));
}

TEST(MetricsThrottleSchemaTest, EveryThrottleEntryIsChecked)
{
    Tavo::StructuredData schema = NetTest::FromJson(Tavo::MetricsManager::GetThrottleSchemaText());
    ASSERT_FALSE(schema.IsEmpty());
    struct Case {
        const char* reply;
        bool valid;
    };
    // An entry must be an object with a numeric value, where a whole number counts; admin may be
    // absent but must be a boolean if given. Throttles itself is required and must be an object,
    // though it may be empty.
    const Case cases[] = {
        {R"({"Throttles":{"SessionReport":{"value":0.5},"PurchaseReport":{"value":1,"admin":true}}})", true},
        {R"({"Throttles":{}})", true},
        {R"({"Throttles":{"SessionReport":{"value":"high"}}})", false},
        {R"({"Throttles":{"SessionReport":{}}})", false},
        {R"({"Throttles":{"SessionReport":{"value":0.5,"admin":"yes"}}})", false},
        {R"({"Throttles":{"SessionReport":7}})", false},
        {R"({"Throttles":[]})", false},
        {R"({"Other":1})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Tavo::StructuredData reply = NetTest::FromJson(c.reply);
        Tavo::StructuredData errors;
        // Validate writes its findings into an object that is already open, so it is opened before
        // the call and closed after it.
        errors.BeginObject();
        EXPECT_EQ(reply.Validate(&schema, &errors), c.valid);
        errors.EndObject();
    }
}

TEST(MetricsUrlTest, OnlySecureOrLocalAddressesAreTaken)
{
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://metrics.example/batch", true},
        {"http://127.0.0.1:8080/batch", true},
        // Debug builds too: the driver would refuse plain http off this machine anyway.
        {"http://metrics.example/batch", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.1:@metrics.example/", false},
        {"ftp://metrics.example/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tavo::MetricsManager::IsAcceptableMetricsUrl(c.url), c.accepted) << c.url;
    }
}

TEST(MetricsDeviceIdTest, SaltedDigestInBase64)
{
    Tavo::MetricsManager metrics;
    metrics.MakeDeviceId("UUID-1");
    // Fits a digest of 32 bytes: 30 bytes make ten groups of four characters, and the last two
    // bytes make one more that ends in a single '='.
    EXPECT_EQ(metrics.GetDeviceId().size(), 44u);
    EXPECT_EQ(metrics.GetDeviceId().back(), '=');
    // The id is also what requests pick up, so setting it here reaches beyond this manager.
    EXPECT_EQ(Tavo::GetRequestDeviceId(), metrics.GetDeviceId());
    std::string first = metrics.GetDeviceId();
    metrics.MakeDeviceId("UUID-2");
    EXPECT_NE(metrics.GetDeviceId(), first);
    // Empty input clears the id instead of giving the digest of nothing.
    metrics.MakeDeviceId("");
    EXPECT_TRUE(metrics.GetDeviceId().empty());
}

// The program's own metrics batches against the local game server: each batch is one line of its
// metrics log.
TEST_F(MetricsManagerTest, EachBatchIsOneLineOfTheLocalServersMetricsLog)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavo-metrics-local-" + std::to_string(::getpid()));
    // Lines from an earlier run in the same folder would spoil the count below.
    std::filesystem::remove_all(folder);
    TavoServer::LocalGameServer local(folder.string());
    std::string error;
    ASSERT_TRUE(local.Start(error)) << error;
    // Plain http is accepted because the host is this machine. It replaces the address set by the
    // fixture.
    ASSERT_TRUE(metrics->SetMetricsServerUrl("http://127.0.0.1:" + std::to_string(local.Server().GetPort()) + "/metrics/batch"));
    for (int64_t n = 0; n < 2; ++n) {
        metrics->SubmitReport(MetricsManagerTestReport(n));
        metrics->SendQueuedReports();
        // Each batch is settled before the next report is made, which keeps the two in separate
        // batches and so on separate lines.
        ASSERT_TRUE(Settle([&] { return metrics->GetBatchInFlightCount() == 0 && metrics->GetQueuedReports().empty(); }));
        now += 10;
    }
    // Read while the server is still running, so each line has to be in the file by the time its
    // batch is answered.
    std::ifstream log(folder / "metrics.log");
    std::string line;
    int lines = 0;
    while (std::getline(log, line)) {
        EXPECT_NE(line.find("payloads"), std::string::npos) << line;
        ++lines;
    }
    EXPECT_EQ(lines, 2);
    local.Stop();
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

// An item held in memory. The tests fill the fields directly, which leaves writes at 0, so the
// counter shows only what the manager wrote back. Read copies the fields out even when present is
// false; the return value tells whether they count.
class FakeSharedKeychain : public Tavo::ISharedKeychainItem {
public:
    bool available = true;
    bool present = false;
    std::string url;
    std::vector<unsigned char> data;
    int writes = 0;
    bool IsAvailable() const override { return available; }
    bool Read(const std::string&, std::string& outUrl, std::vector<unsigned char>& outData) override
    {
        outUrl = url;
        outData = data;
        return present;
    }
    bool Write(const std::string&, const std::string& newUrl, const std::vector<unsigned char>& newData) override
    {
        ++writes;
        url = newUrl;
        data = newData;
        present = true;
        return true;
    }
};

TEST(MetricsKeychainTest, SharedItemCannotRedirectTelemetry)
{
    struct Case {
        std::string url;
        std::vector<unsigned char> data;
        std::string expectedUrl;
        double expectedKey;
        int writes;
    };
    const std::vector<unsigned char> quarter = {0, 0, 0, 0, 0, 0, 0xD0, 0x3F};  // 0.25
    // Address and key are judged separately: with a refused address the key of 0.25 is still
    // taken, and with data of the wrong length the address is kept while the key stays at 0.5.
    // Refusing either one causes a single write. Hosts match without regard to case, and an
    // accepted address keeps its spelling.
    const Case cases[] = {
        {"https://METRICS.own.example/v2/", quarter, "https://METRICS.own.example/v2/", 0.25, 0},
        {"https://metrics.partner.example/in", quarter, "https://metrics.partner.example/in", 0.25, 0},
        // Another host, a user part or another scheme is not taken; the item is rewritten with our own.
        {"https://metrics.other.example/", quarter, "https://metrics.own.example/", 0.25, 1},
        {"https://metrics.own.example@evil.example/", quarter, "https://metrics.own.example/", 0.25, 1},
        {"ftp://evil.example/", quarter, "https://metrics.own.example/", 0.25, 1},
        {"https://metrics.own.example/v2/", {1, 2, 3}, "https://metrics.own.example/v2/", 0.5, 1},
        {"", {}, "https://metrics.own.example/", 0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Tavo::MetricsManager metrics;
        ASSERT_TRUE(metrics.SetMetricsServerUrl("https://metrics.own.example/"));
        metrics.AddTrustedMetricsHost("Metrics.Partner.example");
        // The manager's own key, which remains wherever the item's data cannot be used.
        metrics.SetSamplingKey(0.5);
        FakeSharedKeychain item;
        item.present = true;
        item.url = c.url;
        item.data = c.data;
        metrics.ApplySharedKeychainItem(item);
        EXPECT_EQ(metrics.GetMetricsServerUrl(), c.expectedUrl);
        EXPECT_EQ(metrics.GetSamplingKey(), c.expectedKey);
        EXPECT_EQ(item.writes, c.writes);
    }
    FakeSharedKeychain unavailable;
    unavailable.available = false;
    Tavo::MetricsManager metrics;
    metrics.ApplySharedKeychainItem(unavailable);
    // The key takes effect in memory even though the item cannot be written. Write would count
    // regardless of available, so a count of 0 shows that the manager asks first.
    metrics.SetSamplingKey(0.75, &unavailable);
    EXPECT_EQ(unavailable.writes, 0);
    EXPECT_EQ(metrics.GetSamplingKey(), 0.75);
}

} // namespace
