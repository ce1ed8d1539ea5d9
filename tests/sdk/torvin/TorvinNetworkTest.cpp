#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <chrono>
#include <mutex>
#include <thread>

#include "TorvinTestSupport.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/telemetry/TorvinOperationalTelemetryDispatch.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/LinuxHttpDriver.h"

namespace QZ::Torvin {
namespace {

// "user:s3cret-pass" in base64.
constexpr const char* kExpectedBasic = "Basic dXNlcjpzM2NyZXQtcGFzcw==";

// An HTTP server on the loopback interface, on a thread of its own.
class LoopbackServer {
public:
    LoopbackServer()
    {
        mServer.Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        mServer.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        mServer.Get("/private", [](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("Authorization") == kExpectedBasic) {
                res.set_content("welcome", "text/plain");
            } else {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"test\"");
            }
        });
        // Holds its reply until the test lets it go (or half a minute, so a failed test still ends).
        mServer.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            held.Pass();
            res.set_content("late", "text/plain");
        });
        mServer.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1536 * 1024, 'b'), "application/octet-stream");
        });
        mServer.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        mServer.Post("/created", [](const httplib::Request&, httplib::Response& res) { res.status = 201; });
        mServer.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mMutex);
            mLastBody = req.body;
            mLastAuthorization = req.get_header_value("Authorization");
            res.set_content("{\"ok\":true}", "application/json");
        });
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer()
    {
        held.LetGo();
        mServer.stop();
        mThread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }
    std::string LastBody()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLastBody;
    }
    std::string LastAuthorization()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLastAuthorization;
    }
    // The replies of "/held".
    TavoTest::HeldReplies held;

private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
    std::mutex mMutex;
    std::string mLastBody;
    std::string mLastAuthorization;
};

class TorvinNetworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sServer = new LoopbackServer(); }
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
    }

    void SetUp() override
    {
        TorvinLogImpl::getComponent().resetForTesting();
        TorvinLogImpl::getComponent().setSystemSink([this](const std::string& line) { mLines.Add(line); });
        TorvinLogSettings log;
        log.hasLevel = true;
        log.level = kTorvinLogAll;  // the most talkative level
        log.fileName = "torvin.log";
        log.documentsFolder = mScratch.Path();
        TorvinLogImpl::getComponent().connectToCore(log, 1);
        TorvinNetworkSettings settings;
        settings.driverFactory = TavoTest::LinuxHttpDriverFactory();
        settings.reachabilityFactory = [this] { return std::make_unique<TorvinTest::FakeReachabilityMonitor>(mRoute); };
        settings.primaryPingUrl = sServer->Url("/ping");
        settings.pingIntervals = {std::chrono::milliseconds(50)};
        mNetwork = std::make_unique<TorvinNetworkImpl>(settings, &mOwner);
        mNetwork->setup();
        ASSERT_TRUE(TorvinTest::PumpUntil(mOwner, [this] { return mNetwork->getNetworkStatus() == kTorvinNetworkOk; }));
    }
    void TearDown() override
    {
        mNetwork->cleanup();
        mNetwork.reset();
        TorvinNotificationCenter::defaultCenter().removeObserver(this);
        TorvinLogImpl::getComponent().resetForTesting();
    }

    // Sends and pumps the owner's loop until the completion callback has run.
    std::shared_ptr<TorvinNetworkConnection> Exchange(std::shared_ptr<TorvinHttpRequest> request)
    {
        std::shared_ptr<TorvinNetworkConnection> done;
        mNetwork->sendRequest(request, [&](const std::shared_ptr<TorvinNetworkConnection>& c) {
            mCallbackThread = std::this_thread::get_id();
            done = c;
        });
        EXPECT_TRUE(TorvinTest::PumpUntil(mOwner, [&] { return done != nullptr; }));
        return done;
    }

    static LoopbackServer* sServer;
    TorvinTest::ScratchFolder mScratch;
    TorvinRunLoop mOwner;
    std::shared_ptr<std::atomic<int>> mRoute = std::make_shared<std::atomic<int>>(2);
    std::unique_ptr<TorvinNetworkImpl> mNetwork;
    std::thread::id mCallbackThread;
    TorvinTest::LogLines mLines;
};

LoopbackServer* TorvinNetworkTest::sServer = nullptr;

TEST_F(TorvinNetworkTest, ExchangesRunOnTheNetworkThreadAndAnswerOnTheOwners)
{
    auto request = std::make_shared<TorvinHttpRequest>(sServer->Url("/hello"));
    std::thread::id headerThread;
    std::shared_ptr<TorvinNetworkConnection> done;
    auto connection = mNetwork->sendRequest(request, [&](const std::shared_ptr<TorvinNetworkConnection>& c) {
        mCallbackThread = std::this_thread::get_id();
        done = c;
    });
    connection->setHeaderCallback([&](const std::shared_ptr<TorvinNetworkConnection>&) { headerThread = std::this_thread::get_id(); });
    ASSERT_TRUE(TorvinTest::PumpUntil(mOwner, [&] { return done != nullptr; }));
    const TorvinHttpResponse response = done->response();
    EXPECT_TRUE(response.isCompleted);
    EXPECT_FALSE(response.error.has_value());
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.data, "hello world");
    EXPECT_EQ(mCallbackThread, std::this_thread::get_id());
    EXPECT_NE(headerThread, std::thread::id());
    EXPECT_NE(headerThread, std::this_thread::get_id());
}

TEST_F(TorvinNetworkTest, StatusesAuthenticationAndTimeOutsEndAsErrors)
{
    const struct {
        const char* path;
        int method;
        bool auth;
        double timeout;
        const char* domain;  // empty: success
        int code;
    } cases[] = {
        {"/private", kTorvinGet, true, 30, "", 0},
        {"/private", kTorvinGet, false, 30, TorvinError::kHttpDomain, 401},
        {"/missing", kTorvinGet, false, 30, TorvinError::kHttpDomain, 404},
        {"/created", kTorvinPost, false, 30, TorvinError::kHttpDomain, 201},
        {"/held", kTorvinGet, false, 1, TorvinError::kDomain, kTorvinErrorTimeout},
    };
    sServer->held.Hold();
    for (const auto& c : cases) {
        auto request = std::make_shared<TorvinHttpRequest>(sServer->Url(c.path));
        request->setMethod(c.method);
        request->setTimeout(c.timeout);
        if (c.auth)
            request->setBasicAuth("user", "s3cret-pass");
        auto done = Exchange(request);
        ASSERT_TRUE(done) << c.path;
        const TorvinHttpResponse response = done->response();
        if (!*c.domain) {
            EXPECT_FALSE(response.error.has_value()) << c.path;
            EXPECT_EQ(response.data, "welcome");
        } else {
            ASSERT_TRUE(response.error.has_value()) << c.path;
            EXPECT_EQ(response.error->domain(), c.domain) << c.path;
            EXPECT_EQ(response.error->code(), c.code) << c.path;
        }
        // The time-out ended the exchange while the server still held its reply (it holds it
        // until after the answer came, however long either side takes).
        EXPECT_EQ(sServer->held.Answered(), 0) << c.path;
    }
    sServer->held.LetGo();
}

TEST_F(TorvinNetworkTest, LargeBodiesGoToATargetFileOrAreRefused)
{
    auto inMemory = Exchange(std::make_shared<TorvinHttpRequest>(sServer->Url("/big")));
    ASSERT_TRUE(inMemory && inMemory->response().error.has_value());
    EXPECT_EQ(inMemory->response().error->code(), kTorvinErrorOversize);

    const std::string target = mScratch.Path() + "/downloads/nested/big.bin";
    for (int round = 0; round < 2; ++round) {  // the second replaces the first
        auto request = std::make_shared<TorvinHttpRequest>(sServer->Url("/big"));
        request->setTargetFilePath(target);
        auto done = Exchange(request);
        ASSERT_TRUE(done);
        EXPECT_FALSE(done->response().error.has_value());
        EXPECT_EQ(done->response().downloadedContentLength, 1536 * 1024);
        std::error_code error;
        EXPECT_EQ(std::filesystem::file_size(target, error), 1536u * 1024u);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mScratch.Path() + "/downloads/nested"),
                            std::filesystem::directory_iterator()),
              1);  // no partial file left beside it
}

TEST_F(TorvinNetworkTest, CancelEndsOnceAndTheSuspendSparesBackgroundExchanges)
{
    // Both replies are held until after the suspend, however long the requests take to go out.
    sServer->held.Hold();
    auto plain = std::make_shared<TorvinHttpRequest>(sServer->Url("/held"));
    auto background = std::make_shared<TorvinHttpRequest>(sServer->Url("/held"));
    background->setRunInBackground(true);
    int plainCalls = 0;
    std::shared_ptr<TorvinNetworkConnection> plainDone;
    std::shared_ptr<TorvinNetworkConnection> backgroundDone;
    mNetwork->sendRequest(plain, [&](const auto& c) { ++plainCalls; plainDone = c; });
    mNetwork->sendRequest(background, [&](const auto& c) { backgroundDone = c; });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    mNetwork->suspend();
    sServer->held.LetGo();
    ASSERT_TRUE(TorvinTest::PumpUntil(mOwner, [&] { return plainDone && backgroundDone; }));
    ASSERT_TRUE(plainDone->response().error.has_value());
    EXPECT_EQ(plainDone->response().error->code(), kTorvinErrorCancelled);
    EXPECT_FALSE(backgroundDone->response().error.has_value());
    EXPECT_EQ(backgroundDone->response().data, "late");
    plainDone->cancel();
    mOwner.runFor(std::chrono::milliseconds(100));
    EXPECT_EQ(plainCalls, 1);
}

TEST_F(TorvinNetworkTest, ARouteChangeReachesListenersAndRequestsFailWithoutNetwork)
{
    mOwner.runPending();  // what set-up posted
    std::vector<std::string> heard;
    TorvinNotificationCenter::defaultCenter().addObserver(
        this, TorvinNetworkReachability::kChangedNotification, nullptr,
        [&](const TorvinNotification& n) { heard.push_back(n.name); });
    TorvinNotificationCenter::defaultCenter().addObserver(
        this, TorvinNetworkImpl::kStatusChangeNotification, nullptr,
        [&](const TorvinNotification& n) { heard.push_back(n.name); });
    mRoute->store(Tavo::IHttpDriver::NotReachable);
    // With the route gone the ping still answers on loopback: the watcher's change is heard,
    // and the verification keeps the status OK.
    ASSERT_TRUE(TorvinTest::PumpUntil(mOwner, [&] { return !heard.empty(); }));
    EXPECT_EQ(heard.front(), TorvinNetworkReachability::kChangedNotification);
    EXPECT_FALSE(mNetwork->isNetworkWifi());
    mNetwork->cleanup();
    // A stopped service refuses at once, on the caller's thread, with 1002.
    bool refused = false;
    mNetwork->sendGetRequest(sServer->Url("/hello"), [&](const auto& c) {
        refused = c->response().error && c->response().error->code() == kTorvinErrorNoNetwork;
    });
    ASSERT_TRUE(TorvinTest::PumpUntil(mOwner, [&] { return refused; }));
}

TEST_F(TorvinNetworkTest, SilentPingEndpointsMakeTheNetworkDead)
{
    mNetwork->cleanup();
    TorvinNetworkSettings settings;
    settings.driverFactory = TavoTest::LinuxHttpDriverFactory();
    settings.reachabilityFactory = [this] { return std::make_unique<TorvinTest::FakeReachabilityMonitor>(mRoute); };
    settings.primaryPingUrl = sServer->Url("/missing");
    settings.secondaryPingUrl = sServer->Url("/missing");
    settings.pingIntervals = {std::chrono::milliseconds(50)};
    mNetwork = std::make_unique<TorvinNetworkImpl>(settings, &mOwner);
    mNetwork->setup();
    EXPECT_EQ(mNetwork->getNetworkStatus(), kTorvinNetworkOk);  // provisional, a route exists
    ASSERT_TRUE(TorvinTest::PumpUntil(mOwner, [&] { return mNetwork->getNetworkStatus() == kTorvinNetworkDead; }));
}

TEST_F(TorvinNetworkTest, NoCredentialOrBodyReachesTheLog)
{
    // The callback runs on the network's thread as well as on this one.
    TorvinTest::LogLines callbackLines;
    TorvinLogImpl::getComponent().setLogCallback(
        [&](int64_t, const std::string& title, const std::string& content) { callbackLines.Add(title + content); });
    auto request = std::make_shared<TorvinHttpRequest>(sServer->Url("/echo?token=querysecret"));
    request->setMethod(kTorvinPost);
    request->setHeaders({{"Authorization", "Bearer bearer-token-123"}, {"Content-Type", "application/json"}});
    request->setData("{\"clientId\":\"42\",\"clientSecret\":\"body-secret-456\"}");
    auto done = Exchange(request);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->response().error.has_value());
    EXPECT_EQ(sServer->LastAuthorization(), "Bearer bearer-token-123");
    EXPECT_NE(sServer->LastBody().find("body-secret-456"), std::string::npos);
    auto auth = std::make_shared<TorvinHttpRequest>(sServer->Url("/private"));
    auth->setBasicAuth("user", "s3cret-pass");
    ASSERT_TRUE(Exchange(auth));

    std::string fileText;
    ASSERT_FALSE(TorvinLogImpl::getComponent().getLogFilePath().empty());
    {
        std::FILE* file = std::fopen(TorvinLogImpl::getComponent().getLogFilePath().c_str(), "rb");
        ASSERT_TRUE(file);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            fileText.append(buffer, n);
        std::fclose(file);
    }
    std::vector<std::string> everything = callbackLines.Lines();
    const std::vector<std::string> lines = mLines.Lines();
    everything.insert(everything.end(), lines.begin(), lines.end());
    everything.push_back(fileText);
    bool sawExchange = false;
    for (const std::string& line : everything) {
        for (const char* secret : {"bearer-token-123", "body-secret-456", "s3cret-pass", "dXNlcjpzM2NyZXQtcGFzcw", "querysecret"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        sawExchange = sawExchange || line.find("CONNECTION ID") != std::string::npos;
    }
    EXPECT_TRUE(sawExchange);
}

} // namespace
} // namespace QZ::Torvin

namespace QZ::Torvin {
namespace {

TEST(TorvinNetworkUrlTest, QueriesAreBuiltEncodedAndParsedBack)
{
    Json::Value parameters;
    parameters["a"] = "x y&admin=1";
    parameters["list"].append("1");
    parameters["list"].append(2);
    EXPECT_EQ(TorvinNetworkImpl::generateParameterString(parameters), "a=x%20y%26admin%3D1&list=1&list=2");
    EXPECT_FALSE(TorvinNetworkImpl::generateParameterString(Json::Value(Json::objectValue)));
    EXPECT_EQ(TorvinNetworkImpl::generateURL("https://h/p", Json::Value(Json::objectValue)), "https://h/p");
    EXPECT_FALSE(TorvinNetworkImpl::generateURL("", parameters));
    const auto parts = TorvinNetworkImpl::parseURL("https://h/p?a=x%20y%26admin%3D1&b&c=3#frag");
    EXPECT_EQ(parts.at("base_url").asString(), "https://h/p");
    EXPECT_EQ(parts.at("anchor").asString(), "frag");
    EXPECT_EQ(parts.at("params")["a"].asString(), "x y&admin=1");
    EXPECT_EQ(parts.at("params")["b"].asString(), "");
    EXPECT_EQ(parts.at("params")["c"].asString(), "3");
    const auto plain = TorvinNetworkImpl::parseURL("https://h/p");
    EXPECT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain.at("base_url").asString(), "https://h/p");
}

TEST_F(TorvinNetworkTest, EveryExchangeReportsItsNetworkMetricsWithoutQueryValues)
{
    auto dispatch = std::make_shared<TorvinOperationalTelemetryDispatchImpl>();
    mNetwork->setTelemetry(dispatch);
    dispatch->getEvents(TorvinOperationalTelemetryDispatchImpl::kNetworkType);  // the pings' so far
    std::shared_ptr<TorvinNetworkConnection> hello = Exchange(std::make_shared<TorvinHttpRequest>(sServer->Url("/hello?token=s3cret&x=1#top")));
    std::shared_ptr<TorvinNetworkConnection> missing = Exchange(std::make_shared<TorvinHttpRequest>(sServer->Url("/missing")));
    // Credentials in an address are never sent (the driver refuses a user part), nor reported.
    std::shared_ptr<TorvinNetworkConnection> withUser =
        Exchange(std::make_shared<TorvinHttpRequest>("http://user:pw@127.0.0.1:" + sServer->Url("/hello").substr(17)));
    std::vector<std::map<std::string, std::string>> events;
    const std::vector<TorvinOperationalTelemetryEvent> queued =
        dispatch->getEvents(TorvinOperationalTelemetryDispatchImpl::kNetworkType).value();
    for (const TorvinOperationalTelemetryEvent& event : queued)
        if (event.eventDictionary.at("URL_PATH") != "/ping")
            events.push_back(event.eventDictionary);
    ASSERT_EQ(events.size(), 3u);
    const std::string host = "127.0.0.1:" + sServer->Url("").substr(17);
    EXPECT_EQ(events[0].at("CONNECTIONID"), hello->loggingId());
    EXPECT_EQ(events[0].at("URL_ABSOLUTE"), "http://" + host + "/hello");
    EXPECT_EQ(events[0].at("URL_PROTOCOL"), "http");
    EXPECT_EQ(events[0].at("URL_HOST"), "127.0.0.1");
    EXPECT_EQ(events[0].at("URL_QUERY"), "token&x");
    EXPECT_EQ(events[0].at("HTTP_STATUS_CODE"), "200");
    EXPECT_EQ(events[0].at("REQUEST_TIMED_OUT"), "false");
    EXPECT_EQ(events[0].count("TORVIN_ERROR_CODE"), 0u);
    EXPECT_GE(std::stol(events[0].at("RESPONSE_TIME_MS")), 0);
    EXPECT_EQ(events[1].at("HTTP_STATUS_CODE"), "404");
    EXPECT_EQ(events[1].at("TORVIN_ERROR_DOMAIN"), "HttpError");
    EXPECT_EQ(events[1].at("TORVIN_ERROR_CODE"), "404");
    EXPECT_EQ(events[2].at("HTTP_STATUS_CODE"), "0");
    EXPECT_EQ(events[2].count("TORVIN_ERROR_CODE"), 1u);
    for (const auto& event : events)
        for (const auto& [key, value] : event) {
            EXPECT_EQ(value.find("s3cret"), std::string::npos) << key;
            EXPECT_EQ(value.find("pw"), std::string::npos) << key;
        }

    // A caller's proxy takes the event in the dispatch's place; a refused request still reports,
    // with a response time of 0.
    struct Proxy : TorvinConnectionTelemetry {
        void logConnectionEvent(const TorvinNetworkConnection&, std::map<std::string, std::string> event) override
        {
            events.push_back(std::move(event));
        }
        std::vector<std::map<std::string, std::string>> events;
    };
    auto proxy = std::make_shared<Proxy>();
    mNetwork->cleanup();  // a stopped service refuses at once
    mNetwork->sendRequest(std::make_shared<TorvinHttpRequest>(sServer->Url("/hello")), nullptr, proxy);
    ASSERT_EQ(proxy->events.size(), 1u);
    EXPECT_EQ(proxy->events[0].at("RESPONSE_TIME_MS"), "0");
    EXPECT_EQ(proxy->events[0].at("TORVIN_ERROR_CODE"), "1002");
}

} // namespace
} // namespace QZ::Torvin
