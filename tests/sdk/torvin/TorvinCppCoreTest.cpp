/*
 * Tests the HTTP exchanges, raw socket connections, transcript log, component lookup and thread
 * pool of the Torvin core against peers that live inside the test process. Fixture tests share one
 * local HTTP server; callbacks record into an Outcome, and once wait() returns the test compares
 * the recorded order with the expected one. Socket tests talk to a real echo peer or to a scripted
 * driver that is swapped in for one test. The client manager, log and driver slots are
 * process-wide, so each test sets what it needs before it sends. Callbacks hold references to test
 * locals, so an exchange has to end before those locals go.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TavoAppFramework/app/HttpRequestLimits.h"
#include "TavoAppFramework/app/SocketDriver.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/core/TorvinCppComponentManager.h"
#include "sdk/torvin/core/TorvinCppNetworkService.h"
#include "sdk/torvin/core/TorvinCppNetworkClientManager.h"
#include "sdk/torvin/core/TorvinCppThreadPool.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/LinuxHttpDriver.h"
#include "tests/support/ScratchFolder.h"

namespace QZ::Torvin::Base {
namespace {

// The portable core's clients use the HTTP driver the program gives; these tests give the OS
// layer's, as the core does at its start, before any test runs.
[[maybe_unused]] const bool kDriverGiven = [] {
    TorvinCppNetworkClientManager::getComponent()->setDriverFactory(TavoTest::LinuxHttpDriverFactory());
    return true;
}();

// Waits (at most 15 s) until the condition holds.
bool Eventually(const std::function<bool()>& done)
{
    // The steady clock keeps the limit at 15 s even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The condition is tested before the deadline, so one that already holds costs no sleep. It
    // runs on the caller's thread again and again, so it has to read atomics, take a lock or use
    // calls meant for other threads.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// An HTTP server on its own thread, with one route for each behaviour the tests need. It is usable
// from the moment the constructor returns, and its destructor also copes with requests that are
// still held in "/slow".
class CppHttpServer {
public:
    explicit CppHttpServer(const std::string& host = "127.0.0.1")
    {
        // The logger runs for a request whichever route served it, so the handlers need no
        // counting of their own. The redirect test relies on this to show that a server was never
        // contacted.
        mServer.set_logger([this](const httplib::Request&, const httplib::Response&) { ++mRequests; });
        // One byte every 200 ms, for half a minute unless the client goes away first.
        mServer.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                // The offset is the number of bytes written so far. With one byte for each 200 ms
                // sleep, 150 bytes take 30 s, and then the provider ends the body normally.
                if (offset >= 150) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                // The write fails once the client has gone, and returning that failure stops the
                // provider early instead of letting it run its full half minute.
                return sink.write("x", 1);
            });
        });
        // Both codes are served for GET and POST, so a test can pair either method with either
        // code.
        for (const int status : {302, 307}) {
            const auto redirect = [status](const httplib::Request& req, httplib::Response& res) {
                // The target arrives already percent-decoded. A target with a query of its own
                // therefore has to go through QueryValue first, or its '&' and '=' would be read
                // as part of this request's query.
                res.set_redirect(req.get_param_value("to"), status);
            };
            const std::string path = "/goto" + std::to_string(status);
            mServer.Get(path, redirect);
            mServer.Post(path, redirect);
        }
        // A file with a fixed modification time; its body is the path's last word.
        mServer.Get(R"(/dated/(\w+)/(\w+))", [](const httplib::Request& req, httplib::Response& res) {
            // The two dates are one day apart, and any first word other than "old" gets the later
            // one.
            res.set_header("Last-Modified", req.matches[1].str() == "old" ? "Wed, 21 Oct 2015 07:28:00 GMT"
                                                                            : "Thu, 22 Oct 2015 07:28:00 GMT");
            res.set_content(req.matches[2].str(), "application/octet-stream");
        });
        mServer.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string query;
            // The parameters are held in a map sorted by name that allows repeats, and their
            // values are decoded. The reply thus shows what the server understood, not the raw
            // text of the query.
            for (const auto& [name, value] : req.params)
                query += name + "=" + value + ";";
            res.set_header("X-Reply", "yes");
            res.set_content(query, "text/plain");
        });
        mServer.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
        mServer.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
        });
        // Holds its reply until the test lets it go (or half a minute, so a failed test still ends).
        mServer.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the handler blocks, so a test that sees the number rise knows the
            // request is in flight and its reply is still to come.
            ++mSlowRequests;
            held.Pass();
            res.set_content("late", "text/plain");
        });
        mServer.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoull(req.matches[1].str()), 'x'), "application/octet-stream");
        });
        mServer.Get("/lines", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("one\ntwo\nthree-without-end", "text/plain");
        });
        // The system picks a free port here, before the thread starts, so Url() and Port() are
        // right as soon as the constructor returns.
        mPort = mServer.bind_to_any_port(host);
        mHost = host;
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        // Returning earlier would let a test, or the destructor's stop(), reach a server whose
        // loop is not running yet.
        while (!mServer.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CppHttpServer()
    {
        // The order matters: handlers blocked in "/slow" are released first, because the listening
        // thread cannot finish while its workers are stuck, and the join would then wait for them.
        held.LetGo();
        mServer.stop();
        mThread.join();
    }
    std::string Url(const std::string& path) const { return "http://" + mHost + ":" + std::to_string(mPort) + path; }
    int Port() const { return mPort; }
    // The replies of "/slow".
    TavoTest::HeldReplies held;
    // Requests of "/slow" that have arrived.
    std::atomic<int> mSlowRequests{0};
    // Requests answered, of any path.
    std::atomic<int> mRequests{0};

private:
    std::string mHost;
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
};

// What one exchange reported, in order.
struct Outcome {
    // Guards the list of calls, which callbacks may extend from other threads. The error code is
    // written outside the lock but before "error" is added, so a reader who has seen "error"
    // through Calls() also sees its code.
    std::mutex mutex;
    std::vector<std::string> calls;
    int errorCode = 0;
    void Add(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }
    // Hands out a copy made under the lock, so a test can compare it while a late callback may
    // still add to the original.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

// Builds a request whose callbacks write into the given Outcome. They keep a reference to it, so
// the Outcome must outlive the exchange; callers ensure this by waiting on the client before they
// leave the scope.
TorvinCppHttpRequest Request(TorvinCppHttpRequest::Method method, const std::string& url, Outcome& outcome)
{
    TorvinCppHttpRequest request(method, url, [&outcome](TorvinCppHttpClient& client) {
        // The client must already count as complete when its completion callback runs. If it does
        // not, a different word is recorded and each comparison with "complete" fails.
        outcome.Add(client.isComplete() ? "complete" : "complete-but-not-marked");
    });
    request.errorCallback = [&outcome](TorvinCppHttpClient&, const TorvinCppError& error) {
        outcome.errorCode = error.getCode();
        outcome.Add("error");
    };
    return request;
}

class TorvinCppCoreTest : public ::testing::Test {
protected:
    // One server serves the whole suite, so its counters carry over from test to test. A test that
    // counts requests has to compare with a value it read at its own start.
    static void SetUpTestSuite() { sServer = new CppHttpServer(); }
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override
    {
        // A core started by an earlier test gave the client manager its own network's driver
        // factory, or none; the manager's work thread takes the factory up when it next starts.
        const auto clients = TorvinCppNetworkClientManager::getComponent();
        clients->endWork();
        clients->setDriverFactory(TavoTest::LinuxHttpDriverFactory());
        // The log is one object for the process. It is reset before the sink and the level are
        // set, so nothing configured by an earlier test is left over.
        TorvinLogImpl::getComponent().resetForTesting();
        // Drops the system output. Fixture tests that look at log content listen through
        // setLogCallback instead.
        TorvinLogImpl::getComponent().setSystemSink([](const std::string&) {});
        TorvinLogSettings settings;
        settings.hasLevel = true;
        // With every level kept, the transcript code also runs during the tests that do not look
        // at it.
        settings.level = kTorvinLogAll;
        TorvinLogImpl::getComponent().connectToCore(settings, 1);
    }
    void TearDown() override { TorvinLogImpl::getComponent().resetForTesting(); }

    static CppHttpServer* sServer;
};

CppHttpServer* TorvinCppCoreTest::sServer = nullptr;

// A client manager given no HTTP driver serves no transfer: each client handed to it ends at
// once with an error, so its owner's wait returns instead of hanging.
TEST(TorvinCppNetworkClientManagerTest, WithoutADriverEachClientEndsWithAnError)
{
    // A manager of the test's own, not the shared component, so the null factory affects no other
    // test.
    TorvinCppNetworkClientManager manager(nullptr);
    std::vector<std::shared_ptr<TorvinCppHttpClientImpl>> clients;
    for (int i = 0; i < 3; ++i) {
        auto client = std::make_shared<TorvinCppHttpClientImpl>(
            TorvinCppHttpRequest(TorvinCppHttpRequest::GET, "http://127.0.0.1:9/none", [](TorvinCppHttpClient&) {}));
        manager.addClient(client);
        clients.push_back(client);
        // Waiting inside the loop hands each later client to a manager that has already failed
        // one. This shows that ending a client with an error leaves the manager able to take the
        // next.
        ASSERT_TRUE(Eventually([&] { return client->isComplete(); })) << i;
    }
    for (const auto& client : clients)
        EXPECT_TRUE(client->getResponse().error.isError());
}

TEST(TorvinCppNetworkClientManagerTest, AWorkThreadEndedAtOnceCanStartAgain)
{
    // Ended before its pool thread took the loop up, or after: either way the manager stops
    // running, and the next start serves clients again. With a driver the loop waits for clients
    // until it is ended.
    TorvinCppNetworkClientManager manager(TavoTest::LinuxHttpDriverFactory());
    // Whether endWork() arrives before or after the pool thread takes up the loop is a race, so
    // twenty rounds give both orders a chance to occur.
    for (int round = 0; round < 20; ++round) {
        manager.startWorkThread();
        // The manager has to count as running as soon as startWorkThread() returns, even if no
        // pool thread has entered the loop yet.
        EXPECT_TRUE(manager.isRunning()) << round;
        manager.endWork();
        ASSERT_FALSE(manager.isRunning()) << round;
    }
    // No startWorkThread() comes first here, so addClient() has to bring the loop back by itself.
    // Nothing in the test listens on port 9, so a client that is served ends with an error, while
    // one left unserved would stay incomplete until Eventually() gives up.
    auto client = std::make_shared<TorvinCppHttpClientImpl>(
        TorvinCppHttpRequest(TorvinCppHttpRequest::GET, "http://127.0.0.1:9/none", [](TorvinCppHttpClient&) {}));
    manager.addClient(client);
    ASSERT_TRUE(Eventually([&] { return client->isComplete(); }));
    EXPECT_TRUE(client->getResponse().error.isError());
}

TEST_F(TorvinCppCoreTest, ExchangesEndOnceWithTheirStatusOrMappedError)
{
    // The cap is read from the same limits table as the program's, so the two size checks below
    // follow it if it changes.
    const uint64_t kCap = Tavo::DefaultHttpRequestLimits(Tavo::HttpRequestKind::PlayerServices).maxReplyBytes;
    std::shared_ptr<TorvinCppNetworkService> service = TorvinCppNetworkService::getService();
    // A reply of any status completes without an error.
    Outcome ok;
    TorvinCppHttpRequest get = Request(TorvinCppHttpRequest::GET, sServer->Url("/echo"), ok);
    // Given out of order, with a repeated name and with characters that need encoding. The query
    // sent is a=1%202&a=3%264&b=x, and the server decodes it to the text expected below: an
    // unencoded '&' would have split "3&4" in two.
    get.parameters = {{"b", "x"}, {"a", "1 2"}, {"a", "3&4"}};
    std::map<std::string, std::string> headers;
    // Fills a local map without a lock, so the map is read only after wait() has returned.
    get.headersCallback = [&](TorvinCppHttpClient&, const std::map<std::string, std::string>& h) { headers = h; };
    std::shared_ptr<TorvinCppHttpClient> client = service->send(get);
    client->wait();
    EXPECT_EQ(ok.Calls(), std::vector<std::string>{"complete"});
    EXPECT_EQ(client->getResponse().statusCode, 200);
    EXPECT_FALSE(client->getResponse().error.isError());
    EXPECT_EQ(client->getResponse().data.text(), "a=1 2;a=3&4;b=x;");
    EXPECT_EQ(headers["X-Reply"], "yes");

    Outcome missing;
    client = service->send(Request(TorvinCppHttpRequest::GET, sServer->Url("/missing"), missing));
    client->wait();
    EXPECT_EQ(missing.Calls(), std::vector<std::string>{"complete"});
    EXPECT_EQ(client->getResponse().statusCode, 404);
    EXPECT_EQ(client->getResponse().data.text(), "no such thing");

    Outcome posted;
    TorvinCppHttpRequest post = Request(TorvinCppHttpRequest::POST, sServer->Url("/echo"), posted);
    post.body = "{\"k\": 1}";
    client = service->send(post);
    client->wait();
    EXPECT_EQ(client->getResponse().data.text(), "{\"k\": 1}");

    // Failures: the error callback, then the completion, each once. The slow reply is held until
    // after its time-out, however long either side takes.
    CppHttpServer* server = sServer;
    server->held.Hold();
    // Timeouts are in seconds. Only the slow request gets a limit short enough to be reached; the
    // others have 10 s, so that their own failure comes first.
    const struct {
        std::string url;
        int64_t timeout;
        int code;
    } failures[] = {
        {server->Url("/slow"), 1, TorvinCppError::Timeout},
        {"http://127.0.0.1:1/closed", 10, TorvinCppError::UnreachableHost},
        {"nosuchscheme://x", 10, TorvinCppError::UnsupportedConnection},
        // Plain http off this machine, and a user part that hides the real host: never sent.
        {"http://192.0.2.1:8080/", 10, TorvinCppError::UnsupportedConnection},
        {"http://127.0.0.1:@otherhost/", 10, TorvinCppError::UnsupportedConnection},
        // A reply past the player services' cap ends the exchange.
        {server->Url("/bytes/" + std::to_string(kCap + 1)), 10, TorvinCppError::Connection},
    };
    for (const auto& f : failures) {
        Outcome failed;
        TorvinCppHttpRequest request = Request(TorvinCppHttpRequest::GET, f.url, failed);
        request.timeout = f.timeout;
        client = service->send(request);
        client->wait();
        // Comparing the whole list also catches a callback that runs twice or a completion that
        // comes before the error.
        EXPECT_EQ(failed.Calls(), (std::vector<std::string>{"error", "complete"})) << f.url;
        EXPECT_EQ(failed.errorCode, f.code) << f.url;
        // The same code has to reach both places: the error callback and the response kept by the
        // client.
        EXPECT_EQ(client->getResponse().error.getCode(), f.code) << f.url;
        // The cap holds for a failed exchange too: of a reply of kCap + 1 bytes, no more than kCap
        // may be kept.
        EXPECT_LE(client->getResponse().data.size, kCap) << f.url;
    }
    // Only now, after the time-out has been checked, may the server thread behind "/slow" finish
    // its reply.
    server->held.LetGo();
    // A reply of exactly the cap is whole.
    Outcome full;
    // The other side of the boundary: kCap bytes complete, while kCap + 1 bytes ended in an error
    // above.
    client = service->send(Request(TorvinCppHttpRequest::GET, server->Url("/bytes/" + std::to_string(kCap)), full));
    client->wait();
    EXPECT_EQ(full.Calls(), std::vector<std::string>{"complete"});
    EXPECT_EQ(client->getResponse().data.size, kCap);
}

// Percent-encodes a URL for a query value.
std::string QueryValue(const std::string& url)
{
    std::string out;
    // Read as unsigned because std::isalnum is undefined for negative values, which a plain char
    // can hold for bytes above 127. As an example, "/goto302?to=/echo" becomes
    // "/goto302%3Fto%3D/echo".
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-') {
            out += static_cast<char>(c);
        } else {
            // Exactly room for a percent sign, two hex digits and the terminating zero, as in
            // "%3A" for a colon.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

TEST_F(TorvinCppCoreTest, RedirectsStayOnTheirOriginAndTheTimeOutBoundsTheWholeExchange)
{
    CppHttpServer other("127.0.0.2");
    // If this server were not listening, the zero request count at the end would prove nothing.
    ASSERT_GT(other.Port(), 0);
    std::shared_ptr<TorvinCppNetworkService> service = TorvinCppNetworkService::getService();
    const std::string here = sServer->Url("");
    // Host and port are those of the first server, so the scheme is the only thing that differs.
    const std::string httpsHere = "https://127.0.0.1:" + std::to_string(sServer->Port());
    // In the case that allows one redirect, the request is /goto302?to=/goto302%3Fto%3D/echo. Its
    // first redirect leads to /goto302?to=/echo, which redirects again to /echo; that second step
    // exceeds the limit and ends the exchange with an error.
    const struct {
        TorvinCppHttpRequest::Method method;
        std::string url;
        int64_t maxRedirects;
        int code;            // 0: the exchange completes
        int64_t status;      // of the last response
        std::string body;    // of the last response
        std::string endPath; // the effective URL's path
    } cases[] = {
        // Not asked to follow: the redirect is the reply.
        {TorvinCppHttpRequest::GET, "/goto302?to=/echo", 0, 0, 302, "", "/goto302?to=/echo"},
        {TorvinCppHttpRequest::GET, "/goto302?to=" + QueryValue(here + "/echo?q=1"), 3, 0, 200, "q=1;", "/echo?q=1"},
        // A 307 keeps the method and the body on the same origin.
        {TorvinCppHttpRequest::POST, "/goto307?to=/echo", 3, 0, 200, "session-body", "/echo"},
        // Two redirects where one is allowed.
        {TorvinCppHttpRequest::GET, "/goto302?to=" + QueryValue("/goto302?to=/echo"), 1, TorvinCppError::UnsupportedConnection, 0, "", ""},
        // Another host, another scheme: refused, nothing sent there.
        {TorvinCppHttpRequest::GET, "/goto302?to=" + QueryValue(other.Url("/echo")), 3, TorvinCppError::UnsupportedConnection, 0, "", ""},
        {TorvinCppHttpRequest::POST, "/goto307?to=" + QueryValue(other.Url("/echo")), 3, TorvinCppError::UnsupportedConnection, 0, "", ""},
        {TorvinCppHttpRequest::GET, "/goto302?to=" + QueryValue(httpsHere + "/echo"), 3, TorvinCppError::UnsupportedConnection, 0, "", ""},
        // A byte every 200 ms never lets an inactivity timer fire; the whole exchange still ends at 2 s.
        {TorvinCppHttpRequest::GET, "/trickle", 0, TorvinCppError::Timeout, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Outcome outcome;
        TorvinCppHttpRequest request = Request(c.method, here + c.url, outcome);
        request.maxRedirects = c.maxRedirects;
        // Far below the 30 s that the trickle would need, and generous for the cases that are
        // answered at once.
        request.timeout = 2;
        // Each case carries a session header and a body, so a redirect wrongly followed to the
        // other host would take something private along.
        request.headers["QZM-SESSION"] = "session-token";
        request.body = "session-body";
        std::shared_ptr<TorvinCppHttpClient> client = service->send(request);
        client->wait();
        const TorvinCppHttpResponse& response = client->getResponse();
        if (c.code == 0) {
            EXPECT_EQ(outcome.Calls(), std::vector<std::string>{"complete"});
            EXPECT_EQ(response.statusCode, c.status);
            // The body of a redirect that was not followed is left to the HTTP library, so only
            // the content of a 200 is compared.
            if (c.status == 200)
                EXPECT_EQ(response.data.text(), c.body);
            // The response names the address that finally answered: the target after a followed
            // redirect, or the requested address when none was followed.
            EXPECT_EQ(response.url, here + c.endPath);
        } else {
            EXPECT_EQ(outcome.Calls(), (std::vector<std::string>{"error", "complete"}));
            EXPECT_EQ(response.error.getCode(), c.code);
            // At one byte every 200 ms about ten arrive in 2 s, so a size below 150 shows that the
            // trickle was cut off rather than read to its end.
            EXPECT_LT(response.data.size, 150u);
        }
    }
    // The exchange behind the trickle is sent and answered.
    Outcome after;
    // Sent after the timed-out trickle, to show that an abandoned exchange does not block the ones
    // behind it.
    std::shared_ptr<TorvinCppHttpClient> next = service->send(Request(TorvinCppHttpRequest::GET, here + "/lines", after));
    next->wait();
    EXPECT_EQ(after.Calls(), std::vector<std::string>{"complete"});
    // No header, no body, no request at all reached the other host.
    EXPECT_EQ(other.mRequests, 0);
}

TEST_F(TorvinCppCoreTest, ADownloadWithTheServersFileTimeIsKeptAsItIs)
{
    const TavoTest::ScratchFolder scratch("torvin-filetime");
    const std::filesystem::path folder = scratch.Path();
    const std::string file = (folder / "pack.bin").string();
    // Runs one download to its end and returns what the file then holds, whether or not it was
    // rewritten. All steps write to the same path.
    const auto download = [&](const std::string& path, int32_t options) {
        Outcome outcome;
        TorvinCppHttpRequest request = Request(TorvinCppHttpRequest::GET, sServer->Url(path), outcome);
        request.downloadPath = file;
        request.options = options;
        std::shared_ptr<TorvinCppHttpClient> client = TorvinCppNetworkService::getService()->send(request);
        client->wait();
        EXPECT_EQ(outcome.Calls(), std::vector<std::string>{"complete"}) << path;
        // Opened only after wait(), when the exchange is over and nothing more is written to the
        // file.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const int32_t compare = TorvinCppHttpRequest::kCompareFileTime;
    // The steps build on each other, so their order is part of the test. "first" and "other" both
    // have five bytes: with the same date the file is kept, and with the later date it is
    // replaced. "longer" has that later date too, but six bytes, so the size alone causes the
    // fetch.
    const struct {
        std::string path;
        int32_t options;
        std::string content;  // of the file afterwards
    } steps[] = {
        {"/dated/old/first", compare, "first"},
        // Same time and size: the file already there is the server's.
        {"/dated/old/other", compare, "first"},
        // A newer file, a different size, or no comparison asked for: fetched again.
        {"/dated/new/other", compare, "other"},
        {"/dated/new/longer", compare, "longer"},
        {"/dated/new/again", 0, "again"},
    };
    for (const auto& step : steps)
        EXPECT_EQ(download(step.path, step.options), step.content) << step.path;
}

TEST_F(TorvinCppCoreTest, CancelEndsOnceAndSuspendSparesTheExchangesThatContinue)
{
    std::shared_ptr<TorvinCppNetworkService> service = TorvinCppNetworkService::getService();
    Outcome cancelled;
    // The slow replies are held until after the cancel and the suspend, however long they take.
    sServer->held.Hold();
    // Earlier tests may have asked for "/slow" as well, so arrivals are counted from here.
    const int before = sServer->mSlowRequests;
    std::shared_ptr<TorvinCppHttpClient> client = service->send(Request(TorvinCppHttpRequest::GET, sServer->Url("/slow"), cancelled));
    // Cancelling only after the request has arrived makes sure that a running exchange is
    // cancelled and not one still waiting to start.
    ASSERT_TRUE(Eventually([&] { return sServer->mSlowRequests > before; }));
    client->cancel();
    // The second cancel has to change nothing: the list below allows one error and one completion.
    client->cancel();
    client->wait();
    EXPECT_EQ(cancelled.Calls(), (std::vector<std::string>{"error", "complete"}));
    EXPECT_EQ(client->getResponse().error.getCode(), TorvinCppError::Cancelled);
    EXPECT_EQ(client->getResponse().error.getReason(), "Operation cancelled by caller.");

    Outcome suspended;
    Outcome continuing;
    std::shared_ptr<TorvinCppHttpClient> first = service->send(Request(TorvinCppHttpRequest::GET, sServer->Url("/slow"), suspended));
    TorvinCppHttpRequest keep = Request(TorvinCppHttpRequest::GET, sServer->Url("/slow"), continuing);
    // This flag is the only difference between the two requests, and it decides which of them
    // outlives suspend().
    keep.continueOnSuspend = true;
    // The wait that follows asks for three arrivals: the cancelled request, whose count stays, and
    // the two sent here.
    std::shared_ptr<TorvinCppHttpClient> second = service->send(keep);
    // Both exchanges are in flight once the server has them.
    ASSERT_TRUE(Eventually([&] { return sServer->mSlowRequests >= before + 3; }));
    TorvinCppNetworkClientManager::getComponent()->suspend();
    // Waiting before the replies are let go shows that the suspend ended this exchange. The
    // continuing one can only finish after the release, so it is waited for last.
    first->wait();
    sServer->held.LetGo();
    second->wait();
    EXPECT_EQ(first->getResponse().error.getReason(), "Operation canceled due to app suspend.");
    EXPECT_EQ(continuing.Calls(), std::vector<std::string>{"complete"});
    EXPECT_EQ(second->getResponse().data.text(), "late");
    // The late reply of the cancelled exchange changes nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The release above also freed the replies to the two ended exchanges. The pause gives such a
    // reply time to arrive, and any extra callback would show up in this list.
    EXPECT_EQ(suspended.Calls(), (std::vector<std::string>{"error", "complete"}));
}

TEST_F(TorvinCppCoreTest, DataConsumedByTheCallbackLeavesOnlyTheTail)
{
    Outcome outcome;
    std::vector<std::string> lines;
    TorvinCppHttpRequest request = Request(TorvinCppHttpRequest::GET, sServer->Url("/lines"), outcome);
    // The callback returns how many bytes it has used. The client drops those and keeps the rest,
    // so a line whose end has not arrived must be left unused to be seen whole later.
    request.dataCallback = [&](TorvinCppHttpClient&, const TorvinCppData& data) {
        const std::string text = data.text();
        std::size_t used = 0;
        // With the whole reply at hand, the first pass takes "one" and moves used to 4, the second
        // takes "two" and moves it to 8. No further newline is found, so 8 is returned and 17
        // bytes stay.
        for (std::size_t end; (end = text.find('\n', used)) != std::string::npos; used = end + 1)
            lines.push_back(text.substr(used, end - used));
        return used;
    };
    std::shared_ptr<TorvinCppHttpClient> client = TorvinCppNetworkService::getService()->send(request);
    client->wait();
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(client->getResponse().data.text(), "three-without-end");
    // The downloaded size counts consumed bytes as well: 8 taken by the callback plus the 17 left
    // over.
    EXPECT_EQ(client->getResponse().downloadedSize, 25u);
}

// Where the log keeps debug lines each exchange is written out whole, at its start and its
// end: method and address, headers, payload, then the reply's address, status, headers and data.
// JSON is shown styled, other text as it is, bytes as Base64; credentials never appear.
TEST_F(TorvinCppCoreTest, AnExchangeIsWrittenOutAsATranscriptWithoutItsCredentials)
{
    // Guards the transcripts, since the log callback may run on another thread than the test.
    std::mutex mutex;
    std::vector<std::string> transcripts;
    // The callback refers to locals of this test, so it has to be taken off again before the test
    // returns.
    TorvinLogImpl::getComponent().setLogCallback(
        [&](int64_t level, const std::string& title, const std::string& content) {
            std::lock_guard<std::mutex> lock(mutex);
            // The fixture keeps every log level, so other lines arrive here too; only the debug
            // lines with the request marker are transcripts.
            if (title == "HttpClient" && level == kTorvinLogDebug && content.find("> REQUEST ID ") != std::string::npos)
                transcripts.push_back(content);
        });
    // Takes the collected transcripts and leaves the list empty, so the next exchange can again be
    // recognised by a count of two.
    const auto taken = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> all;
        all.swap(transcripts);
        return all;
    };
    // Checks that the parts occur in the given order and allows any text between them. Request
    // numbers and extra headers therefore need not be known, but a section in the wrong place
    // fails.
    const auto inOrder = [](const std::string& text, const std::vector<std::string>& parts) {
        std::size_t at = 0;
        for (const std::string& part : parts) {
            at = text.find(part, at);
            if (at == std::string::npos)
                return ::testing::AssertionFailure() << "no \"" << part << "\" in order in:\n" << text;
            // The search goes on behind the match, so a part listed twice, such as the frame, has
            // to occur twice.
            at += part.size();
        }
        return ::testing::AssertionSuccess();
    };
    const std::string frame(60, '=');
    const std::string rule(60, '-');
    // The secret is replaced inside the JSON body too, while its name and the other values stay
    // readable.
    const std::string styled = "{\n   \"name\" : \"x\",\n   \"token\" : \"<redacted>\"\n}\n";
    struct Case {
        std::string body;
        std::string shownBody;
    };
    // One body for each way of showing a payload. For the second, the bytes 01 02 FF split into
    // the six-bit values 0, 16, 11 and 63, which Base64 writes as "AQL/".
    for (const Case& c : {Case{R"({"name":"x","token":"t0k-secret"})", styled},
                          Case{std::string("\x01\x02\xff", 3), "Base64 Encoding of Binary Data :\nAQL/"},
                          Case{"plain words\n", "plain words\n"}}) {
        SCOPED_TRACE(c.shownBody);
        Outcome outcome;
        TorvinCppHttpRequest request = Request(TorvinCppHttpRequest::POST, sServer->Url("/echo"), outcome);
        request.headers = {{"Authorization", "Bearer abc123"}, {"QZM-SESSION", "s3ss"}, {"X-Plain", "one"}};
        request.body = c.body;
        std::shared_ptr<TorvinCppHttpClient> client = TorvinCppNetworkService::getService()->send(request);
        client->wait();
        // Polls for both transcripts, so the test does not depend on the closing one being logged
        // before wait() returns.
        ASSERT_TRUE(Eventually([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return transcripts.size() >= 2;
        }));
        const std::vector<std::string> lines = taken();
        ASSERT_EQ(lines.size(), 2u);
        const std::string head = "\n" + frame + "\n> REQUEST ID ";
        EXPECT_TRUE(inOrder(lines[0], {head, " BEGIN\n> POST " + sServer->Url("/echo") + "\n", "> HEADERS:\n",
                                       ">     Authorization: <redacted>\n", ">     QZM-SESSION: <redacted>\n",
                                       ">     X-Plain: one\n", "> PAYLOAD:\n" + c.shownBody + "\n", frame + "\n"}));
        // The opening transcript is written before there is a reply, so it must not have a
        // response section.
        EXPECT_EQ(lines[0].find("> RESPONSE"), std::string::npos);
        // The server echoes the body, so this one number is the expected Content-Length, expected
        // size and downloaded size.
        const std::size_t size = c.body.size();
        EXPECT_TRUE(inOrder(lines[1],
                            {head, " COMPLETE\n> POST ", "> PAYLOAD:\n" + c.shownBody + "\n",
                             rule + "\n> RESPONSE\n" + rule + "\n", "> URL: " + sServer->Url("/echo") + "\n",
                             "> STATUS: 200\n", "> HEADERS:\n", ">     Content-Length: " + std::to_string(size) + "\n",
                             "> DATA [Expected Size = " + std::to_string(size) +
                                 " | Downloaded Size = " + std::to_string(size) + "]:\n" + c.shownBody + "\n",
                             frame + "\n"}));
        // Both transcripts are searched whole. The echoed body brings the token back in the reply,
        // so it has to be hidden there as well as in the payload.
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("abc123"), std::string::npos);
            EXPECT_EQ(line.find("t0k-secret"), std::string::npos);
            EXPECT_EQ(line.find("s3ss"), std::string::npos);
        }
    }

    // A failed exchange ends its transcript with the error.
    Outcome failed;
    // No reply comes from this address, so the closing transcript shows status 0 and an empty data
    // section before the error.
    std::shared_ptr<TorvinCppHttpClient> refused = TorvinCppNetworkService::getService()->send(
        Request(TorvinCppHttpRequest::GET, "http://127.0.0.1:9/none", failed));
    refused->wait();
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return transcripts.size() >= 2;
    }));
    EXPECT_TRUE(inOrder(taken()[1], {" COMPLETE\n> GET http://127.0.0.1:9/none\n", "> RESPONSE\n", "> STATUS: 0\n",
                                     "> DATA [Expected Size = 0 | Downloaded Size = 0]:\n\n", "> ERROR: \nTorvinError(",
                                     frame + "\n"}));

    // Where the log keeps no debug lines nothing is built or written.
    TorvinLogSettings quiet;
    quiet.hasLevel = true;
    quiet.level = kTorvinLogInfo;
    // Connecting again replaces the settings made in SetUp and raises the lowest level kept from
    // debug to info.
    TorvinLogImpl::getComponent().connectToCore(quiet, 1);
    Outcome unlogged;
    std::shared_ptr<TorvinCppHttpClient> client = TorvinCppNetworkService::getService()->send(
        Request(TorvinCppHttpRequest::GET, sServer->Url("/echo"), unlogged));
    client->wait();
    // The callback is still installed, so an empty list is due to the level and not to a listener
    // that was removed.
    EXPECT_TRUE(taken().empty());
    TorvinLogImpl::getComponent().setLogCallback(nullptr);
}

TEST(TorvinCppComponentTest, ComponentsAreFoundByIdWithATypeTest)
{
    std::vector<std::string> lines;
    // This test does not use the fixture, so it prepares the log itself, keeping errors only so
    // that the line count below is exact.
    TorvinLogImpl::getComponent().resetForTesting();
    TorvinLogImpl::getComponent().setSystemSink([&](const std::string& line) { lines.push_back(line); });
    TorvinLogSettings settings;
    settings.hasLevel = true;
    settings.level = kTorvinLogError;
    TorvinLogImpl::getComponent().connectToCore(settings, 1);
    TorvinCppComponentManager& registry = TorvinCppComponentManager::getInstance();
    EXPECT_TRUE(registry.getComponent<TorvinCppNetworkService>(TorvinCppNetworkService::kComponentId));
    // The untyped lookup has to give the very object that the class's own accessor returns.
    EXPECT_EQ(TorvinCppNetworkClientManager::getComponent(), registry.getComponent(TorvinCppNetworkClientManager::kComponentId));
    // The wrong type: none, with the error line; an unknown id: none, quietly.
    EXPECT_FALSE(registry.getComponent<TorvinCppNetworkService>(TorvinCppNetworkClientManager::kComponentId));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("getComponent(com.qz.torvin.cpp.networkclientmanager) : Error casting component"), std::string::npos);
    EXPECT_FALSE(registry.getComponent<TorvinCppNetworkService>("com.qz.torvin.cpp.unknown"));
    EXPECT_EQ(lines.size(), 1u);
    // The sink refers to the local list, so the log is reset before the list goes away.
    TorvinLogImpl::getComponent().resetForTesting();
}

TEST(TorvinCppHttpUrlTest, ParametersAreEncodedInNameOrder)
{
    // The slash at the end of the path is dropped when a query follows, so "/p/" becomes "/p?",
    // while an address without parameters is returned unchanged.
    EXPECT_EQ(TorvinCppHttpClientImpl::fullUrl("http://h/p/", {{"a", "1 2"}, {"b", "x"}}), "http://h/p?a=1%202&b=x");
    EXPECT_EQ(TorvinCppHttpClientImpl::fullUrl("http://h/p/", {}), "http://h/p/");
    // Names are sorted, so m comes before n, but equal names keep the order they were given in:
    // n=2 stays ahead of n=1.
    EXPECT_EQ(TorvinCppHttpClientImpl::fullUrl("http://h", {{"n", "2"}, {"n", "1"}, {"m", "&="}}), "http://h?m=%26%3D&n=2&n=1");
}

// A loopback TCP server that sends back every byte it receives.
class EchoServer {
public:
    // Binds and listens before the thread starts, so a client may connect as soon as the
    // constructor returns; the system queues the connection until accept() takes it.
    EchoServer()
    {
        mListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The address was bound with port 0, which makes the system choose a free one;
        // getsockname() then reads back which.
        socklen_t length = sizeof address;
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        ::listen(mListener, 4);
        // Serves a single connection and then ends, which is enough for one test.
        mThread = std::thread([this] {
            const int peer = ::accept(mListener, nullptr, nullptr);
            // Reached when the destructor shuts the listener down before any client has connected.
            if (peer < 0)
                return;
            char buffer[256];
            // Zero means the peer has closed and a negative value means an error; both end the
            // loop. MSG_NOSIGNAL turns a send to a closed peer into an error instead of a signal
            // that would kill the test process.
            for (ssize_t n; (n = ::recv(peer, buffer, sizeof buffer, 0)) > 0;)
                ::send(peer, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
            ::close(peer);
        });
    }
    // The shutdown wakes a thread still blocked in accept(), which closing the descriptor alone
    // may not do. If a client did connect, the join waits until that client has closed its side.
    ~EchoServer()
    {
        ::shutdown(mListener, SHUT_RDWR);
        ::close(mListener);
        mThread.join();
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(mPort); }

private:
    int mListener = -1;
    int mPort = 0;
    std::thread mThread;
};

TEST(TorvinCppSocketTest, AnEchoComesBackAndTheConnectionEndsOnce)
{
    EchoServer echo;
    Outcome outcome;
    std::string received;
    std::mutex receivedMutex;
    TorvinCppSocketRequest request;
    request.url = echo.Address();
    request.connectTimeout = 5;
    request.connectedCallback = [&](TorvinCppSocketClient&) { outcome.Add("connected"); };
    request.disconnectedCallback = [&](TorvinCppSocketClient&) { outcome.Add("disconnected"); };
    request.errorCallback = [&](TorvinCppSocketClient&, const TorvinCppError& error) {
        outcome.errorCode = error.getCode();
        outcome.Add("error");
    };
    // Whole lines only: a partial line waits for the rest.
    request.dataCallback = [&](TorvinCppSocketClient&, const TorvinCppData& data) {
        const std::string text = data.text();
        // "hello wo" has no newline, so nothing is used and it is offered again with the next
        // bytes. "hello world\nbye\n" then ends in a newline at index 15, so all 16 bytes are
        // taken.
        const std::size_t end = text.rfind('\n');
        if (end == std::string::npos)
            return std::size_t{0};
        std::lock_guard<std::mutex> lock(receivedMutex);
        received += text.substr(0, end + 1);
        return end + 1;
    };
    std::shared_ptr<TorvinCppSocketClient> client = TorvinCppNetworkService::getService()->send(request);
    ASSERT_TRUE(Eventually([&] { return client->getState() == TorvinCppSocketClient::Connected; }));
    const std::string part1 = "hello wo";
    const std::string part2 = "rld\nbye\n";
    EXPECT_EQ(client->sendData({reinterpret_cast<const uint8_t*>(part1.data()), part1.size()}), part1.size());
    // The pause makes it likely that the parts arrive separately, but the expected text is the
    // same if they are joined on the way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(client->sendData({reinterpret_cast<const uint8_t*>(part2.data()), part2.size()}), part2.size());
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard<std::mutex> lock(receivedMutex);
        return received == "hello world\nbye\n";
    }));
    client->close();
    client->close();
    EXPECT_EQ(client->getState(), TorvinCppSocketClient::Disconnected);
    // Checked before the send below, because that send is refused through the error callback,
    // which would add another entry.
    EXPECT_EQ(outcome.Calls(), (std::vector<std::string>{"connected", "disconnected"}));
    // Sending on a closed connection is refused with 1005.
    EXPECT_EQ(client->sendData({reinterpret_cast<const uint8_t*>(part1.data()), part1.size()}), 0u);
    EXPECT_EQ(outcome.errorCode, TorvinCppError::Cancelled);
}

TEST(TorvinCppSocketTest, ARefusedConnectionReportsOnceAndEndsDisconnected)
{
    Outcome outcome;
    TorvinCppSocketRequest request;
    request.url = "127.0.0.1:1";
    request.connectTimeout = 5;
    request.connectedCallback = [&](TorvinCppSocketClient&) { outcome.Add("connected"); };
    request.disconnectedCallback = [&](TorvinCppSocketClient&) { outcome.Add("disconnected"); };
    request.errorCallback = [&](TorvinCppSocketClient&, const TorvinCppError& error) {
        outcome.errorCode = error.getCode();
        outcome.Add("error");
    };
    std::shared_ptr<TorvinCppSocketClient> client = TorvinCppNetworkService::getService()->send(request);
    ASSERT_TRUE(Eventually([&] { return client->getState() == TorvinCppSocketClient::Disconnected; }));
    // The wait above ends on the state, so the error has to be recorded before the client turns
    // Disconnected. No "disconnected" is reported, as the connection never opened.
    EXPECT_EQ(outcome.Calls(), std::vector<std::string>{"error"});
    // A refused socket connection reports Connection, whereas a refused HTTP exchange reports
    // UnreachableHost.
    EXPECT_EQ(outcome.errorCode, TorvinCppError::Connection);
}

TEST(TorvinCppSocketTest, AddressesSplitIntoHostAndPort)
{
    // Scheme, path and the brackets of an IPv6 address are stripped, and a wss address without a
    // port gets 443. A port that is not a number or an empty host is refused.
    const struct {
        const char* url;
        bool tls;
        bool ok;
        const char* host;
        const char* port;
    } cases[] = {
        {"example.com:7000", false, true, "example.com", "7000"}, {"wss://example.com/path", true, true, "example.com", "443"},
        {"[::1]:9", false, true, "::1", "9"},                      {"host:port", false, false, "", ""},
        {":80", false, false, "", ""},
    };
    for (const auto& c : cases) {
        std::string host;
        std::string port;
        EXPECT_EQ(TorvinCppSocketClientImpl::splitAddress(c.url, c.tls, host, port), c.ok) << c.url;
        // For a refused address only the return value counts; host and port are not looked at.
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.url;
            EXPECT_EQ(port, c.port) << c.url;
        }
    }
}

// A socket driver that records what it is asked for and opens scripted streams: each gives the
// bytes it was made with, then the peer's end, and keeps what is sent to it. With `refusal` set it
// opens none; with `held` its Connect waits until the test lets it go.
class ScriptedSocketDriver : public Tavo::ISocketDriver {
public:
    class Stream : public Tavo::ISocketStream {
    public:
        explicit Stream(std::string bytes) : mBytes(std::move(bytes)) {}
        // Ignores the wait time and is ready at once until it is shut down, so the client's
        // reading loop goes straight through the script.
        Wait WaitReadable(int) override { return mShut ? Wait::Woken : Wait::Readable; }
        Read ReadSome(void* buffer, std::size_t size, std::size_t& count, std::string&) override
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mBytes.empty())
                return Read::Closed;
            // Gives no more than the buffer holds and keeps the rest for the next read. The peer's
            // end is reported only on a read that finds nothing left.
            count = std::min(size, mBytes.size());
            std::memcpy(buffer, mBytes.data(), count);
            mBytes.erase(0, count);
            return Read::Data;
        }
        std::size_t Send(const void* bytes, std::size_t size) override
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mSent.append(static_cast<const char*>(bytes), size);
            return size;
        }
        void Shutdown() override { mShut = true; }
        std::string Sent()
        {
            std::lock_guard<std::mutex> lock(mMutex);
            return mSent;
        }
        bool IsShut() const { return mShut; }

    private:
        std::mutex mMutex;
        std::string mBytes;
        std::string mSent;
        std::atomic<bool> mShut{false};
    };

    std::shared_ptr<Tavo::ISocketStream> Connect(const Tavo::SocketStreamOptions& options,
                                                 Tavo::SocketStreamError& error) override
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // Recorded before the outcome is decided, so a refused attempt can be examined as well.
        mOptions.push_back(options);
        mConnecting = true;
        // The wait gives up the mutex while it blocks, so the test can still call Connecting() and
        // Release(). When the driver is not held, it returns at once.
        mRelease.wait(lock, [this] { return !held; });
        if (refusal.kind != Tavo::SocketStreamError::None) {
            error = refusal;
            return nullptr;
        }
        // The stream gets its own copy of the script, and the driver keeps a reference so that the
        // test can examine it after the client has let go.
        mStream = std::make_shared<Stream>(bytes);
        return mStream;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        held = false;
        mRelease.notify_all();
    }
    bool Connecting()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mConnecting;
    }
    std::vector<Tavo::SocketStreamOptions> Options()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mOptions;
    }
    // Null until a connection has opened, so callers test the pointer before they use it.
    std::shared_ptr<Stream> Opened()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mStream;
    }

    // These three are set before the driver is handed over. Once a connection may be under way,
    // held is changed only through Release(), which takes the lock and wakes the waiter.
    std::string bytes;
    Tavo::SocketStreamError refusal;
    bool held = false;

private:
    std::mutex mMutex;
    std::condition_variable mRelease;
    bool mConnecting = false;
    std::vector<Tavo::SocketStreamOptions> mOptions;
    std::shared_ptr<Stream> mStream;
};

// Gives the driver to the SDK for one test and the OS layer's back after it.
class SocketDriverScope {
public:
    // Null is accepted and stands for a program that has given no driver.
    explicit SocketDriverScope(Tavo::ISocketDriver* driver) : mWas(Tavo::GetSocketDriver())
    {
        Tavo::SetSocketDriver(driver);
    }
    ~SocketDriverScope() { Tavo::SetSocketDriver(mWas); }

private:
    Tavo::ISocketDriver* mWas;
};

// The counterpart of Request() for sockets, with the same rule: the Outcome has to outlive the
// connection. It sets no data callback; a test that expects bytes adds its own.
TorvinCppSocketRequest RecordingSocketRequest(Outcome& outcome)
{
    TorvinCppSocketRequest request;
    request.url = "chat.example.test:7000";
    request.connectedCallback = [&outcome](TorvinCppSocketClient&) { outcome.Add("connected"); };
    request.disconnectedCallback = [&outcome](TorvinCppSocketClient&) { outcome.Add("disconnected"); };
    request.errorCallback = [&outcome](TorvinCppSocketClient&, const TorvinCppError& error) {
        outcome.errorCode = error.getCode();
        outcome.Add("error");
    };
    return request;
}

TEST(TorvinCppSocketTest, TheConnectionGoesThroughTheSocketDriverTheProgramGave)
{
    ScriptedSocketDriver driver;
    driver.bytes = "hello\n";
    // Declared after the driver, so it is destroyed first and the previous driver is back in place
    // before this one goes.
    SocketDriverScope scope(&driver);
    Outcome outcome;
    std::string received;
    TorvinCppSocketRequest request = RecordingSocketRequest(outcome);
    request.url = "wss://chat.example.test:7443/room";
    request.useTls = true;
    request.connectTimeout = 9;
    request.keepAliveInterval = 20;
    // Sending from inside the callback shows that the connection is already usable when it is
    // reported, and that the client holds nothing there that would block its own send.
    request.connectedCallback = [&](TorvinCppSocketClient& client) {
        outcome.Add("connected");
        const std::string ping = "ping";
        client.sendData({reinterpret_cast<const uint8_t*>(ping.data()), ping.size()});
    };
    request.dataCallback = [&](TorvinCppSocketClient&, const TorvinCppData& data) {
        outcome.Add("data " + data.text());
        return data.size;
    };
    std::shared_ptr<TorvinCppSocketClient> client = TorvinCppNetworkService::getService()->send(request);
    ASSERT_TRUE(Eventually([&] { return client->getState() == TorvinCppSocketClient::Disconnected; }));
    // A peer that closes in the ordinary way is reported as a disconnection, with no error, and
    // only after its last bytes were delivered.
    EXPECT_EQ(outcome.Calls(), (std::vector<std::string>{"connected", "data hello\n", "disconnected"}));
    const std::vector<Tavo::SocketStreamOptions> asked = driver.Options();
    ASSERT_EQ(asked.size(), 1u);
    // The driver gets the parts of the address and not the address itself: scheme and path are
    // gone, and the explicit 7443 wins over the default port.
    EXPECT_EQ(asked[0].host, "chat.example.test");
    EXPECT_EQ(asked[0].port, "7443");
    EXPECT_TRUE(asked[0].tls);
    EXPECT_EQ(asked[0].connectTimeoutSeconds, 9);
    EXPECT_EQ(asked[0].keepAliveSeconds, 20);
    ASSERT_NE(driver.Opened(), nullptr);
    EXPECT_EQ(driver.Opened()->Sent(), "ping");
    // The client shuts the stream even though it was the peer who ended the connection.
    EXPECT_TRUE(driver.Opened()->IsShut());
}

TEST(TorvinCppSocketTest, AConnectionThatDoesNotOpenReportsOnceWithItsReason)
{
    using Error = Tavo::SocketStreamError;
    const struct {
        const char* name;
        bool driverGiven;
        Error::Kind refusal;
        int code;
    } cases[] = {
        {"no driver given", false, Error::None, TorvinCppError::UnsupportedConnection},
        {"refused", true, Error::Refused, TorvinCppError::Connection},
        {"unresolved", true, Error::Unresolved, TorvinCppError::Connection},
        {"timed out", true, Error::TimedOut, TorvinCppError::Timeout},
        {"peer not verified", true, Error::Unverified, TorvinCppError::UnsupportedConnection},
    };
    for (const auto& c : cases) {
        ScriptedSocketDriver driver;
        driver.refusal = {c.refusal, "no"};
        SocketDriverScope scope(c.driverGiven ? &driver : nullptr);
        Outcome outcome;
        std::shared_ptr<TorvinCppSocketClient> client =
            TorvinCppNetworkService::getService()->send(RecordingSocketRequest(outcome));
        ASSERT_TRUE(Eventually([&] { return client->getState() == TorvinCppSocketClient::Disconnected; })) << c.name;
        // There is exactly one report, with neither "connected" nor "disconnected", whatever the
        // reason for the failure.
        EXPECT_EQ(outcome.Calls(), std::vector<std::string>{"error"}) << c.name;
        EXPECT_EQ(outcome.errorCode, c.code) << c.name;
    }
}

TEST(TorvinCppSocketTest, ClosingWhileConnectingEndsAtOnceAndShutsTheStreamThatOpens)
{
    ScriptedSocketDriver driver;
    driver.bytes = "late\n";
    // Keeps Connect() blocked until Release(), so the test decides when the connection opens.
    driver.held = true;
    SocketDriverScope scope(&driver);
    Outcome outcome;
    std::shared_ptr<TorvinCppSocketClient> client =
        TorvinCppNetworkService::getService()->send(RecordingSocketRequest(outcome));
    // Closing before the driver has been asked might mean that no stream is ever opened, and the
    // case meant here would not occur.
    ASSERT_TRUE(Eventually([&] { return driver.Connecting(); }));
    // The connection is still being made: closing does not wait for it.
    client->close();
    EXPECT_EQ(client->getState(), TorvinCppSocketClient::Disconnected);
    // The stream opens only now, for a client that is already closed. Whoever receives it has to
    // shut it, or the connection would stay open with no owner to use it.
    driver.Release();
    ASSERT_TRUE(Eventually([&] { return driver.Opened() && driver.Opened()->IsShut(); }));
    EXPECT_EQ(client->getState(), TorvinCppSocketClient::Disconnected);
    // A connection closed before it opened reports nothing: no connection, no disconnection and no
    // error.
    EXPECT_TRUE(outcome.Calls().empty());
}

TEST(TorvinCppThreadPoolTest, TasksRunOnReusedThreadsAndLoopsEndWhenCancelled)
{
    // The pool is shared with the rest of the process, so its thread count is compared with an
    // earlier reading and not with a fixed number.
    TorvinCppThreadPool& pool = TorvinCppThreadPool::getInstance();
    std::atomic<int> ran{0};
    std::shared_ptr<TorvinCppTask> first = pool.execute([&] { ++ran; }, "first");
    first->wait();
    first->wait();  // already run: returns at once
    // A thread that became idle is reused.
    ASSERT_TRUE(Eventually([&] { return pool.idleThreadCount() > 0; }));
    // Read only once a thread is idle, since otherwise the next task could rightly need a new one.
    const std::size_t threads = pool.threadCount();
    // A task may also be started without a name.
    pool.execute([&] { ++ran; }, nullptr)->wait();
    EXPECT_EQ(pool.threadCount(), threads);
    // A loop runs until its task is cancelled; a task cannot wait for itself.
    auto self = std::make_shared<std::shared_ptr<TorvinCppTask>>();
    std::atomic<bool> ready{false};
    std::atomic<int> passes{0};
    // The task needs its own handle, which exists only after execute() has returned. It is passed
    // in through a shared slot, and the task spins until it is told that the slot is filled.
    std::shared_ptr<TorvinCppTask> loop = pool.execute(
        [&, self] {
            while (!ready)
                std::this_thread::yield();
            (*self)->wait();  // refused: the task runs on this thread
            // Cancelling only sets a mark; the loop has to look at it on each pass and end by
            // itself.
            while (!(*self)->isCancelled()) {
                ++passes;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        },
        "loop");
    *self = loop;
    // Set after the slot is filled, so a task that sees the flag also sees its own handle.
    ready = true;
    // Several passes show that the task got beyond its wait on itself, which would otherwise have
    // blocked it for good.
    ASSERT_TRUE(Eventually([&] { return passes > 3; }));
    loop->cancel();
    // Returns only when the loop has ended, so the locals it refers to are no longer in use when
    // the test leaves.
    loop->wait();
    EXPECT_TRUE(loop->isCancelled());
    EXPECT_GE(ran.load(), 2);
}

} // namespace
} // namespace QZ::Torvin::Base
