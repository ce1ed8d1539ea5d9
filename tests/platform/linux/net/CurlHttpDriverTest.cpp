#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/linux/net/CurlHttpDriver.h"
#include "tests/support/LoopbackListener.h"

extern char** environ;

namespace {

// The test server script, started for the whole suite; it prints its port.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::vector<std::string> extra = {})
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> args{"python3", std::string(TAVO_TEST_DATA_DIR) + "/http_test_server.py"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&mPid, "python3", &actions, nullptr, argv.data(), environ) != 0)
            mPid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        FILE* out = ::fdopen(fds[0], "r");
        if (out && std::fscanf(out, "%d", &mPort) != 1)
            mPort = 0;
        if (out)
            std::fclose(out);
    }
    ~LoopbackHttpServer()
    {
        if (mPid > 0) {
            ::kill(mPid, SIGTERM);
            int status = 0;
            ::waitpid(mPid, &status, 0);
        }
    }
    int Port() const { return mPort; }

private:
    pid_t mPid = 0;
    int mPort = 0;
};

struct RecordingHttpListener : Tavo::IHttpListener {
    std::vector<std::string> events;
    std::string body;
    std::vector<long> chunkSizes;
    bool done = false;
    bool releaseOnEnd = false;
    void OnTransactionResponse(Tavo::IHttpTransaction* t) override
    {
        events.push_back("response " + std::to_string(t->GetStatusCode()));
    }
    void OnTransactionData(Tavo::IHttpTransaction*, const void* bytes, long count) override
    {
        body.append(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
        chunkSizes.push_back(count);
    }
    void OnTransactionComplete(Tavo::IHttpTransaction* t) override
    {
        events.push_back("complete");
        done = true;
        if (releaseOnEnd)
            t->Release();
    }
    void OnTransactionError(Tavo::IHttpTransaction* t) override
    {
        events.push_back("error");
        done = true;
        if (releaseOnEnd)
            t->Release();
    }
};

class CurlHttpDriverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sServer = new LoopbackHttpServer(); }
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
    }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(sServer->Port()) + path;
    }
    // Pumps the driver until the listener hears the end (at most 15 s).
    void Run(RecordingHttpListener& listener) { Run(mDriver, listener); }
    static void Run(Tavo::IHttpDriver& driver, RecordingHttpListener& listener)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!listener.done && std::chrono::steady_clock::now() < deadline) {
            driver.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    Tavo::IHttpTransaction* Start(const std::string& method, const std::string& url, RecordingHttpListener& listener,
                                  std::size_t buffer = 2048)
    {
        Tavo::IHttpTransaction* t = mDriver.CreateTransaction(method, url, buffer);
        t->SetListener(&listener);
        t->Start();
        return t;
    }

    static LoopbackHttpServer* sServer;
    Tavo::CurlHttpDriver mDriver{nullptr};
};

LoopbackHttpServer* CurlHttpDriverTest::sServer = nullptr;

TEST_F(CurlHttpDriverTest, StatusBodyAndHeadersOfAResponse)
{
    ASSERT_GT(sServer->Port(), 0);
    struct Case {
        std::string path;
        long status;
        std::string body;
    };
    for (const Case& c : {Case{"/final", 200, "final"}, Case{"/status/404", 404, "status 404"},
                          Case{"/status/500", 500, "status 500"}}) {
        RecordingHttpListener listener;
        Tavo::IHttpTransaction* t = Start("get", "  " + Url(c.path) + "\n", listener);
        EXPECT_EQ(t->GetStatusCode(), 0);
        EXPECT_EQ(t->GetContentLength(), -1);
        Run(listener);
        EXPECT_EQ(listener.events, (std::vector<std::string>{"response " + std::to_string(c.status), "complete"}));
        EXPECT_EQ(listener.body, c.body);
        EXPECT_EQ(t->GetStatusCode(), c.status);
        EXPECT_EQ(t->GetContentLength(), static_cast<int64_t>(c.body.size()));
        EXPECT_EQ(t->GetUrl(), Url(c.path));
        EXPECT_EQ(t->GetErrorDescription(), "");
        t->Release();
    }
}

TEST_F(CurlHttpDriverTest, RequestHeadersBodyAndChunkedDelivery)
{
    RecordingHttpListener headers;
    Tavo::IHttpTransaction* t = mDriver.CreateTransaction("GET", Url("/headers"), 2048);
    t->SetHeader("X-Test", "first");
    t->SetHeader("X-Test", "second");          // replaces the earlier value
    t->SetHeader("X-Bad", "line\r\nInjected: 1");  // refused
    t->SetListener(&headers);
    t->Start();
    Run(headers);
    EXPECT_EQ(headers.body, "x-test=second");
    EXPECT_EQ(t->GetResponseHeader("x-echo"), "second");
    EXPECT_NE(t->GetSerializedRequest().find("X-Test: second\r\n"), std::string::npos);
    t->Release();

    RecordingHttpListener post;
    Tavo::IHttpTransaction* p = mDriver.CreateTransaction("POST", Url("/echo"), 2048);
    p->SetBody("payload", 7);
    p->SetListener(&post);
    p->Start();
    Run(post);
    EXPECT_EQ(post.body, "payload");
    p->Release();

    RecordingHttpListener big;
    big.releaseOnEnd = true;  // released from inside the listener call
    Start("GET", Url("/body/5000"), big, 1000);
    Run(big);
    EXPECT_EQ(big.body.size(), 5000u);
    for (long size : big.chunkSizes)
        EXPECT_LE(size, 1000);
    EXPECT_EQ(static_cast<unsigned char>(big.body[4999]), (4999 * 7) % 251);
    mDriver.Update();  // the released transaction is deleted here
}

TEST_F(CurlHttpDriverTest, BasicAuthAndRedirects)
{
    RecordingHttpListener denied;
    Tavo::IHttpTransaction* a = Start("GET", Url("/auth"), denied);
    Run(denied);
    EXPECT_EQ(a->GetStatusCode(), 401);
    a->Release();

    RecordingHttpListener allowed;
    Tavo::IHttpTransaction* b = mDriver.CreateTransaction("GET", Url("/auth"), 2048);
    b->SetBasicAuth("user", "secret");
    b->SetListener(&allowed);
    b->Start();
    Run(allowed);
    EXPECT_EQ(b->GetStatusCode(), 200);
    EXPECT_EQ(allowed.body, "welcome");
    EXPECT_EQ(b->GetSerializedRequest().find("secret"), std::string::npos);
    b->Release();

    RecordingHttpListener moved;
    Tavo::IHttpTransaction* r = Start("GET", Url("/redirect"), moved);
    Run(moved);
    EXPECT_EQ(moved.events, (std::vector<std::string>{"response 200", "complete"}));
    EXPECT_EQ(moved.body, "final");
    EXPECT_EQ(r->GetStatusLine().substr(0, 5), "HTTP/");
    r->Release();
}

TEST_F(CurlHttpDriverTest, SilenceLongerThanTheTimeoutFailsTheTransaction)
{
    RecordingHttpListener listener;
    Tavo::IHttpTransaction* t = mDriver.CreateTransaction("GET", Url("/slow"), 2048);
    t->SetTimeout(1);
    t->SetListener(&listener);
    t->Start();
    Run(listener);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"error"}));
    EXPECT_EQ(t->GetErrorCode(), 0);
    EXPECT_EQ(t->GetErrorDescription(), "com.vexlin.framework.ErrorDomain: 100");
    EXPECT_EQ(t->GetErrorMessage(), "HTTP transaction timed out.");
    t->Release();
}

// A reply whose status line gives no three-digit status hands no body on: the listener hears the
// error alone, never data without the header it belongs to.
TEST_F(CurlHttpDriverTest, AReplyWithoutAReadableStatusFailsWithoutData)
{
    for (const std::string raw : {"HTTP/K%0D%0AContent-Length:%205%0D%0A%0D%0Ahello",
                                  "HTTP/1.1%20abc%0D%0AContent-Length:%205%0D%0A%0D%0Ahello"}) {
        SCOPED_TRACE(raw);
        RecordingHttpListener listener;
        Tavo::IHttpTransaction* t = Start("GET", Url("/raw/" + raw), listener);
        Run(listener);
        ASSERT_TRUE(listener.done);
        EXPECT_EQ(listener.events, (std::vector<std::string>{"error"}));
        EXPECT_EQ(listener.body, "");
        t->Release();
    }
}

TEST_F(CurlHttpDriverTest, RefusedConnectionsAndBadUrlsFail)
{
    // A port nothing listens on: take one from a server that has gone.
    int freePort = 0;
    {
        LoopbackHttpServer gone;
        freePort = gone.Port();
    }
    RecordingHttpListener refused;
    Tavo::IHttpTransaction* t = Start("GET", "http://127.0.0.1:" + std::to_string(freePort) + "/", refused);
    Run(refused);
    EXPECT_EQ(refused.events, (std::vector<std::string>{"error"}));
    EXPECT_NE(t->GetErrorCode(), 0);
    EXPECT_FALSE(t->GetErrorMessage().empty());
    t->Release();

    RecordingHttpListener scheme;
    Tavo::IHttpTransaction* f = Start("GET", "file:///etc/passwd", scheme);
    Run(scheme);
    EXPECT_EQ(scheme.events, (std::vector<std::string>{"error"}));
    EXPECT_TRUE(scheme.body.empty());
    f->Release();
}

// A self-signed certificate for 127.0.0.1 with its key, in a folder of its own that goes with it.
struct LoopbackCertificate {
    explicit LoopbackCertificate(const std::string& prefix)
        : dir(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))),
          cert((dir / "cert.pem").string()), key((dir / "key.pem").string())
    {
        std::filesystem::create_directories(dir);
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -out '" + cert +
                                    "' -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
        made = std::system(command.c_str()) == 0;
    }
    ~LoopbackCertificate() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string cert, key;
    bool made = false;
};

TEST_F(CurlHttpDriverTest, AServerWithAnUntrustedCertificateIsRefused)
{
    const LoopbackCertificate certificate("tls_");
    ASSERT_TRUE(certificate.made);
    {
        LoopbackHttpServer tls({"--tls", certificate.cert, certificate.key});
        ASSERT_GT(tls.Port(), 0);
        RecordingHttpListener listener;
        Tavo::IHttpTransaction* t = mDriver.CreateTransaction("GET", "https://127.0.0.1:" + std::to_string(tls.Port()) + "/final", 2048);
        t->SetSlackCerts(true);  // asking for slack changes nothing
        t->SetListener(&listener);
        t->Start();
        Run(listener);
        EXPECT_EQ(listener.events, (std::vector<std::string>{"error"}));
        EXPECT_TRUE(listener.body.empty());
        EXPECT_EQ(t->GetErrorCode(), 60);  // the peer's certificate could not be verified
        t->Release();
    }
}

TEST_F(CurlHttpDriverTest, AnHttpsRequestFollowsOnlyHttpsRedirects)
{
    // A loopback https server whose certificate the driver is told to trust.
    const LoopbackCertificate certificate("tls_redirect_");
    ASSERT_TRUE(certificate.made);
    {
        LoopbackHttpServer tls({"--tls", certificate.cert, certificate.key});
        ASSERT_GT(tls.Port(), 0);
        Tavo::CurlHttpDriver driver{nullptr};
        driver.SetCertificateAuthorities(certificate.cert);
        const std::string https = "https://127.0.0.1:" + std::to_string(tls.Port());
        auto run = [&](const std::string& method, const std::string& url, RecordingHttpListener& listener) {
            Tavo::IHttpTransaction* t = driver.CreateTransaction(method, url, 2048);
            if (method == "POST")
                t->SetBody("secret=1", 8);
            t->SetListener(&listener);
            t->Start();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (!listener.done && std::chrono::steady_clock::now() < deadline) {
                driver.Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return t;
        };
        // https to https is followed.
        RecordingHttpListener secure;
        Tavo::IHttpTransaction* a = run("GET", https + "/redirect", secure);
        EXPECT_EQ(secure.events, (std::vector<std::string>{"response 200", "complete"}));
        EXPECT_EQ(secure.body, "final");
        a->Release();
        // https to plain http is refused, for a GET and for a POST whose body would go in clear.
        for (const char* method : {"GET", "POST"}) {
            SCOPED_TRACE(method);
            RecordingHttpListener downgraded;
            Tavo::IHttpTransaction* b =
                run(method, https + "/goto/http%3A%2F%2F127.0.0.1%3A" + std::to_string(sServer->Port()) + "%2Ffinal",
                    downgraded);
            EXPECT_EQ(downgraded.events, (std::vector<std::string>{"error"}));
            EXPECT_NE(downgraded.body, "final");
            EXPECT_EQ(b->GetErrorDescription(), "com.vexlin.framework.ErrorDomain: 103");  // another origin
            b->Release();
        }
        // A plain http request may still be redirected to http.
        RecordingHttpListener plain;
        Tavo::IHttpTransaction* c =
            run("GET", Url("/goto/http%3A%2F%2F127.0.0.1%3A" + std::to_string(sServer->Port()) + "%2Ffinal"), plain);
        EXPECT_EQ(plain.body, "final");
        c->Release();
    }
}

TEST_F(CurlHttpDriverTest, TransfersGoOnBetweenUpdatesSideBySide)
{
    // Three requests on a driver that nobody updates: the server answers each only once all
    // three are open at the same time. The fixture's driver watches them arrive.
    Tavo::CurlHttpDriver quiet(nullptr);
    RecordingHttpListener listeners[3];
    Tavo::IHttpTransaction* transactions[3];
    for (int i = 0; i < 3; ++i) {
        transactions[i] = quiet.CreateTransaction("GET", Url("/gather/3/between-updates"), 2048);
        transactions[i]->SetListener(&listeners[i]);
        transactions[i]->Start();
    }
    std::size_t arrived = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (arrived < 3 && std::chrono::steady_clock::now() < deadline) {
        RecordingHttpListener watch;
        Tavo::IHttpTransaction* w = Start("GET", Url("/seen"), watch);
        Run(watch);
        w->Release();
        arrived = 0;
        for (std::size_t at = watch.body.find("GET /gather/3/between-updates "); at != std::string::npos;
             at = watch.body.find("GET /gather/3/between-updates ", at + 1))
            ++arrived;
    }
    EXPECT_EQ(arrived, 3u);
    // Listener calls wait for the update.
    for (const RecordingHttpListener& listener : listeners)
        EXPECT_TRUE(listener.events.empty());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto allDone = [&] { return listeners[0].done && listeners[1].done && listeners[2].done; };
    while (!allDone() && std::chrono::steady_clock::now() < end) {
        quiet.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(listeners[i].events, (std::vector<std::string>{"response 200", "complete"}));
        EXPECT_EQ(listeners[i].body, "together");
        transactions[i]->Release();
    }
}

TEST_F(CurlHttpDriverTest, ADriverEndsWithTransfersInFlight)
{
    // The driver goes while its requests wait on the server: its network thread stops, every
    // transfer is let go (none is underway any more), and no listener hears of it afterwards.
    RecordingHttpListener listeners[2];
    Tavo::IHttpTransaction* transactions[2];
    const int64_t startedBefore = Tavo::CurlHttpDriver::TransfersStarted();
    {
        Tavo::CurlHttpDriver leaving(nullptr);
        for (int i = 0; i < 2; ++i) {
            transactions[i] = leaving.CreateTransaction("GET", Url("/slow"), 2048);
            transactions[i]->SetListener(&listeners[i]);
            transactions[i]->Start();
        }
        leaving.Update();
        // What a wait for them names when it gives up.
        EXPECT_EQ(Tavo::CurlHttpDriver::TransfersUnderway(), 2);
        EXPECT_EQ(Tavo::CurlHttpDriver::TransfersStarted() - startedBefore, 2);
        // Each with how far it got: no reply yet from the held route.
        const std::string progress =
            R"( \(for [0-9]+\.[0-9] s, quiet [0-9]+\.[0-9] s, status 0, 0 bytes, port [0-9]+\))";
        const std::string slow = "GET " + Url("/slow") + progress;
        EXPECT_TRUE(std::regex_match(Tavo::CurlHttpDriver::DescribeUnderway(), std::regex(slow + ", " + slow)))
            << Tavo::CurlHttpDriver::DescribeUnderway();
    }
    EXPECT_EQ(Tavo::CurlHttpDriver::DescribeUnderway(), "");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(listeners[i].events.empty());
        // Still the caller's to release, with nothing behind it to stop.
        EXPECT_EQ(transactions[i]->GetStatusCode(), 0);
        transactions[i]->Release();
    }
}

TEST_F(CurlHttpDriverTest, AReplyThatOutrunsTheUpdatesPausesAndGoesOnWhole)
{
    // More than a transfer may hold undelivered: without an update it pauses, and the updates
    // that hand its bytes on have the network thread let it go on until the whole reply is in.
    const std::size_t size = std::size_t{9} << 20;
    RecordingHttpListener listener;
    Tavo::IHttpTransaction* t = Start("GET", Url("/body/" + std::to_string(size)), listener, 65536);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Tavo::CurlHttpDriver::DescribeUnderway().find(", paused") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_NE(Tavo::CurlHttpDriver::DescribeUnderway().find(", paused"), std::string::npos);
    EXPECT_TRUE(listener.events.empty());
    Run(listener);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"response 200", "complete"}));
    ASSERT_EQ(listener.body.size(), size);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < size; ++i)
        wrong += static_cast<unsigned char>(listener.body[i]) != (i * 7) % 251;
    EXPECT_EQ(wrong, 0u);
    t->Release();
}

TEST_F(CurlHttpDriverTest, EverySocketIsOpenedAndClosedOnTheNetworkThreadAlone)
{
    // The driver's sockets as it reports them: which, opened or closed, and on which thread.
    struct Seen {
        int socket;
        bool opened;
        std::thread::id thread;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Seen> seen;
    const auto count = [&](bool opened) {
        return std::count_if(seen.begin(), seen.end(), [opened](const Seen& s) { return s.opened == opened; });
    };
    ASSERT_GT(sServer->Port(), 0);
    {
        Tavo::CurlHttpDriver driver(nullptr, {}, [&](int socket, bool opened) {
            const std::lock_guard<std::mutex> lock(mutex);
            seen.push_back({socket, opened, std::this_thread::get_id()});
            changed.notify_all();
        });
        // Released while the server holds its reply: its connection closes at once.
        RecordingHttpListener heldListener;
        Tavo::IHttpTransaction* held = driver.CreateTransaction("GET", Url("/gather/2/released-while-held"), 2048);
        held->SetListener(&heldListener);
        held->Start();
        bool arrived = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!arrived && std::chrono::steady_clock::now() < deadline) {
            RecordingHttpListener watch;
            Tavo::IHttpTransaction* w = Start("GET", Url("/seen"), watch);
            Run(watch);
            w->Release();
            arrived = watch.body.find("GET /gather/2/released-while-held ") != std::string::npos;
        }
        ASSERT_TRUE(arrived);
        held->Release();
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(15), [&] { return count(false) == 1; }));
        }
        EXPECT_TRUE(heldListener.events.empty());
        // A reply read to its end keeps its connection for the next request, until the driver goes.
        RecordingHttpListener answered;
        Tavo::IHttpTransaction* a = driver.CreateTransaction("GET", Url("/body/100"), 2048);
        a->SetListener(&answered);
        a->Start();
        Run(driver, answered);
        EXPECT_EQ(answered.events, (std::vector<std::string>{"response 200", "complete"}));
        a->Release();
        const std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(count(false), 1);
    }
    // Each socket opened once and closed once, all on one thread, which is not the one that
    // called the driver.
    EXPECT_EQ(count(true), 2);
    std::map<int, bool> open;
    std::set<std::thread::id> threads;
    for (const Seen& s : seen) {
        EXPECT_NE(open[s.socket], s.opened) << "socket " << s.socket;
        open[s.socket] = s.opened;
        threads.insert(s.thread);
    }
    for (const auto& [socket, isOpen] : open)
        EXPECT_FALSE(isOpen) << "socket " << socket << " left open";
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(CurlHttpDriverTest, AListenersLockAndTheDriversNeverWaitOnEachOther)
{
    // The listener guards what it records with a lock of its own, which another thread holds
    // while it asks the transaction for its status. The driver calls the listener without its
    // own lock held, so the asker gets its answer while the listener waits for it; were the
    // driver's lock held through the call, each would wait on the other.
    struct GuardedListener : RecordingHttpListener {
        std::mutex guard;
        std::mutex handshake;
        std::condition_variable changed;
        bool waitForAsker = true;  // the first response waits until the asker has its answer
        bool inResponse = false;
        bool askerAnswered = false;
        bool answerCameInTime = false;
        // Without the answer the asker still holds the guard (and would for ever): the calls
        // then record without it.
        bool Guarded() const { return !waitForAsker || answerCameInTime; }
        void OnTransactionResponse(Tavo::IHttpTransaction* t) override
        {
            if (waitForAsker) {
                std::unique_lock<std::mutex> lock(handshake);
                inResponse = true;
                changed.notify_all();
                answerCameInTime = changed.wait_for(lock, std::chrono::seconds(10), [this] { return askerAnswered; });
            }
            Guard([&] { RecordingHttpListener::OnTransactionResponse(t); });
        }
        void OnTransactionData(Tavo::IHttpTransaction* t, const void* bytes, long count) override
        {
            Guard([&] { RecordingHttpListener::OnTransactionData(t, bytes, count); });
        }
        void OnTransactionComplete(Tavo::IHttpTransaction* t) override
        {
            Guard([&] { RecordingHttpListener::OnTransactionComplete(t); });
        }
        void OnTransactionError(Tavo::IHttpTransaction* t) override
        {
            Guard([&] { RecordingHttpListener::OnTransactionError(t); });
        }
        void Guard(const std::function<void()>& record)
        {
            if (!Guarded()) {
                record();
                return;
            }
            const std::lock_guard<std::mutex> lock(guard);
            record();
        }
    };
    GuardedListener listener;
    Tavo::IHttpTransaction* t = mDriver.CreateTransaction("GET", Url("/body/100"), 2048);
    t->SetListener(&listener);
    long askedStatus = 0;
    std::thread asker([&] {
        {
            std::unique_lock<std::mutex> lock(listener.handshake);
            if (!listener.changed.wait_for(lock, std::chrono::seconds(15), [&] { return listener.inResponse; }))
                return;
        }
        const std::lock_guard<std::mutex> guard(listener.guard);
        askedStatus = t->GetStatusCode();
        const std::lock_guard<std::mutex> lock(listener.handshake);
        listener.askerAnswered = true;
        listener.changed.notify_all();
    });
    t->Start();
    Run(listener);
    asker.join();
    EXPECT_TRUE(listener.answerCameInTime);
    EXPECT_EQ(askedStatus, 200);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"response 200", "complete"}));
    EXPECT_EQ(listener.body.size(), 100u);
    t->Release();

    // Every call of a second request takes the guard: had the driver's lock been held through
    // them, the guard and the driver's lock would have been taken in both orders.
    listener.waitForAsker = false;
    listener.events.clear();
    listener.body.clear();
    listener.done = false;
    Tavo::IHttpTransaction* again = Start("GET", Url("/body/100"), listener);
    Run(listener);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"response 200", "complete"}));
    again->Release();
}

// ---- a hostile server -----------------------------------------------------------

// Every request kind against a hostile loopback server, with the kind's own cap scaled down
// (its default >> 10) and a total time-out of 2 s so that the table runs quickly. A second
// server on another loopback address stands for another host and records what reaches it.
class CurlHttpDriverHostileTest : public CurlHttpDriverTest {
protected:
    static constexpr int kTotalSeconds = 2;
    static Tavo::HttpRequestLimits Scaled(Tavo::HttpRequestKind kind)
    {
        Tavo::HttpRequestLimits limits = Tavo::DefaultHttpRequestLimits(kind);
        limits.maxReplyBytes >>= 10;
        limits.totalSeconds = kTotalSeconds;
        return limits;
    }
    static std::string Encoded(const std::string& url)
    {
        std::string out;
        for (char c : url)
            out += (c == ':' ? std::string("%3A") : c == '/' ? std::string("%2F") : std::string(1, c));
        return out;
    }
    // What the other host has received so far.
    std::string SeenByOtherHost()
    {
        RecordingHttpListener listener;
        Tavo::IHttpTransaction* t = mHostile.CreateTransaction("GET", mOtherHost + "/seen", 2048);
        t->SetListener(&listener);
        t->Start();
        Pump(listener);
        t->Release();
        return listener.body;
    }
    void Pump(RecordingHttpListener& listener)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!listener.done && std::chrono::steady_clock::now() < deadline) {
            mHostile.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    struct Sent {
        RecordingHttpListener listener;
        Tavo::IHttpTransaction* transaction = nullptr;
    };
    void Send(Sent& sent, Tavo::HttpRequestKind kind, const std::string& method, const std::string& url)
    {
        sent.transaction = mHostile.CreateTransaction(method, url, 2048);
        sent.transaction->SetRequestKind(kind);
        sent.transaction->SetHeader("QZM-SESSION", "session-token");
        sent.transaction->SetHeader("QZM-USER-ID", "user-id");
        sent.transaction->SetHeader("QZ-SELL-ID", "sell-id");
        if (method == "POST")
            sent.transaction->SetBody("deviceId=d1&playerId=p1", 23);
        sent.transaction->SetListener(&sent.listener);
        sent.transaction->Start();
    }

    LoopbackHttpServer mOther{{"--host", "127.0.0.2"}};
    std::string mOtherHost = "http://127.0.0.2:" + std::to_string(mOther.Port());
    Tavo::CurlHttpDriver mHostile{nullptr, &CurlHttpDriverHostileTest::Scaled};
};

TEST_F(CurlHttpDriverHostileTest, EveryRequestKindIsBoundedAndStaysOnItsHost)
{
    ASSERT_GT(sServer->Port(), 0);
    ASSERT_GT(mOther.Port(), 0);
    const std::string framework = "com.vexlin.framework.ErrorDomain: ";
    const std::string elsewhere = mOtherHost + "/final";
    const std::string otherPort = "http://127.0.0.1:" + std::to_string(mOther.Port()) + "/final";
    for (const Tavo::HttpRequestKind kind : {Tavo::HttpRequestKind::ServerCall, Tavo::HttpRequestKind::ContentDownload,
                                             Tavo::HttpRequestKind::PlayerServices,
                                             Tavo::HttpRequestKind::CentralServices}) {
        const uint64_t cap = Scaled(kind).maxReplyBytes;
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", cap " + std::to_string(cap));
        const struct {
            std::string method;
            std::string url;
            std::string error;  // the error description; empty: the reply completes
            std::size_t bodyBytes;
        } cases[] = {
            {"GET", Url("/body/" + std::to_string(cap)), "", static_cast<std::size_t>(cap)},
            // Over the cap: refused by the declared length, or by the bytes as they come.
            {"GET", Url("/body/" + std::to_string(cap + 1)), framework + "101", 0},
            {"GET", Url("/unsized/" + std::to_string(cap * 64)), framework + "101", 0},
            // Redirects leave neither the scheme, the host nor the port; a 307 would resend the body.
            {"GET", Url("/goto/" + Encoded(elsewhere)), framework + "103", 0},
            {"POST", Url("/goto307/" + Encoded(elsewhere)), framework + "103", 0},
            {"POST", Url("/goto/" + Encoded(elsewhere)), framework + "103", 0},
            {"GET", Url("/goto/" + Encoded(otherPort)), framework + "103", 0},
            {"GET", Url("/goto/" + Encoded("https://127.0.0.1:" + std::to_string(sServer->Port()) + "/final")),
             framework + "103", 0},
            // Plain http off this machine, and a user part that hides the host, are never sent.
            {"GET", "http://192.0.2.1:8080/", framework + "102", 0},
            {"GET", "http://127.0.0.1:@otherhost/", framework + "102", 0},
            // Same origin: followed, with the method and body kept by a 307.
            {"POST", Url("/goto307/" + Encoded("/echo")), "", 23},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.method + " " + c.url);
            Sent sent;
            Send(sent, kind, c.method, c.url);
            Pump(sent.listener);
            ASSERT_TRUE(sent.listener.done);
            if (c.error.empty()) {
                EXPECT_EQ(sent.listener.events.back(), "complete");
                EXPECT_EQ(sent.listener.body.size(), c.bodyBytes);
            } else {
                EXPECT_EQ(sent.listener.events.back(), "error");
                EXPECT_EQ(sent.transaction->GetErrorDescription(), c.error);
                // Nothing past the cap was kept or handed on.
                EXPECT_LE(sent.listener.body.size(), cap);
            }
            sent.transaction->Release();
        }
    }
    // No header, no body: the other host has seen nothing at all.
    EXPECT_EQ(SeenByOtherHost(), "");
}

// A server whose connections go unanswered (its listening queue full, so the connection's opening
// is never answered) ends a request that has no inactivity time-out of its own, a content
// download, by its kind's low-speed window, long before its total time-out.
TEST(CurlHttpDriverConnectTest, AConnectionNeverMadeEndsARequestWithoutAnInactivityTimeOut)
{
    const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 0), 0);
    ASSERT_EQ(::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Connections that fill the queue, never accepted: the next opening goes unanswered.
    std::vector<int> queued;
    for (int i = 0; i < 3; ++i) {
        queued.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        ::connect(queued.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Tavo::CurlHttpDriver driver(nullptr, [](Tavo::HttpRequestKind kind) {
        Tavo::HttpRequestLimits limits = Tavo::DefaultHttpRequestLimits(kind);
        limits.lowSpeedSeconds = 1;
        limits.totalSeconds = 60;
        return limits;
    });
    RecordingHttpListener listener;
    Tavo::IHttpTransaction* t =
        driver.CreateTransaction("GET", "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/file", 2048);
    t->SetListener(&listener);
    t->SetRequestKind(Tavo::HttpRequestKind::ContentDownload);
    t->SetTimeout(0);
    t->Start();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!listener.done && std::chrono::steady_clock::now() < end) {
        driver.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(listener.events, std::vector<std::string>{"error"});
    // Curl's words for an opening that timed out (it words it two ways, by the phase the timer
    // caught), not for the whole request's time-out ("Operation timed out").
    EXPECT_EQ(t->GetErrorCode(), 28);
    const std::string message = t->GetErrorMessage();
    EXPECT_TRUE(message.find("Failed to connect") != std::string::npos ||
                message.find("Connection timeout") != std::string::npos)
        << message;
    t->Release();
    for (int socket : queued)
        ::close(socket);
    ::close(listening);
}

TEST_F(CurlHttpDriverHostileTest, ATrickleEndsWithinTheTotalTimeOutAndTheRestIsSent)
{
    for (const Tavo::HttpRequestKind kind : {Tavo::HttpRequestKind::ServerCall, Tavo::HttpRequestKind::ContentDownload,
                                             Tavo::HttpRequestKind::PlayerServices,
                                             Tavo::HttpRequestKind::CentralServices}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Sent trickle, after;
        // The inactivity timer (30 s) never fires on a byte a second; the total time-out does.
        Send(trickle, kind, "GET", Url("/trickle"));
        Pump(trickle.listener);
        ASSERT_TRUE(trickle.listener.done);
        EXPECT_EQ(trickle.listener.events.back(), "error");
        const std::string error = trickle.transaction->GetErrorDescription();
        EXPECT_TRUE(error == "com.vexlin.framework.ErrorDomain: 100" || error == "curl: 28") << error;
        EXPECT_LT(trickle.listener.body.size(), 1000u);
        trickle.transaction->Release();
        // What came next is sent and answered.
        Send(after, kind, "POST", Url("/echo"));
        Pump(after.listener);
        EXPECT_EQ(after.listener.events.back(), "complete");
        EXPECT_EQ(after.listener.body, "deviceId=d1&playerId=p1");
        after.transaction->Release();
    }
}

// ---- network status -----------------------------------------------------------

struct ScriptedReachability : Tavo::IReachabilityMonitor {
    std::function<void(Tavo::IHttpDriver::NetworkStatus)> callback;
    void Start(std::function<void(Tavo::IHttpDriver::NetworkStatus)> cb) override { callback = std::move(cb); }
    void Stop() override { callback = nullptr; }
};

struct StatusRecorder : Tavo::INetworkStatusListener {
    std::vector<int> heard;
    void OnNetworkStatusChanged(Tavo::IHttpDriver::NetworkStatus s) override { heard.push_back(s); }
};

TEST(CurlHttpDriverStatusTest, StatusChangesReachListenersOnce)
{
    auto monitor = std::make_unique<ScriptedReachability>();
    ScriptedReachability* m = monitor.get();
    Tavo::CurlHttpDriver driver(std::move(monitor));
    EXPECT_EQ(driver.GetNetworkStatus(), Tavo::IHttpDriver::NotDetermined);
    EXPECT_TRUE(driver.IsNetworkAvailable());
    StatusRecorder listener;
    driver.AddNetworkStatusListener(&listener);
    driver.AddNetworkStatusListener(&listener);  // in the set once, told twice
    m->callback(Tavo::IHttpDriver::NotReachable);
    m->callback(Tavo::IHttpDriver::NotReachable);
    EXPECT_FALSE(driver.IsNetworkAvailable());
    m->callback(Tavo::IHttpDriver::ReachableViaWiFi);
    driver.RemoveNetworkStatusListener(&listener);
    m->callback(Tavo::IHttpDriver::NotReachable);
    EXPECT_EQ(listener.heard, (std::vector<int>{3, 3, 0, 2}));
}

} // namespace

namespace {

// In a child with a network of its own holding only loopback (brought up): each status the
// monitor reads, as an exit code (0 reachable, 1 not, 2 undetermined, 77 no such network here).
int StatusWithOnlyLoopback(bool loopbackServer)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            ::_exit(77);
        const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
        ifreq request{};
        std::snprintf(request.ifr_name, sizeof(request.ifr_name), "lo");
        if (sock < 0 || ::ioctl(sock, SIOCGIFFLAGS, &request) != 0)
            ::_exit(77);
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        if (::ioctl(sock, SIOCSIFFLAGS, &request) != 0)
            ::_exit(77);
        ::close(sock);
        int heard = 2;
        Tavo::LinuxReachabilityMonitor monitor(2000, loopbackServer);
        monitor.Start([&heard](Tavo::IHttpDriver::NetworkStatus status) {
            heard = status == Tavo::IHttpDriver::NotReachable ? 1 : 0;
        });
        ::_exit(heard);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

// On a machine whose only network is loopback the game server on this machine is still
// reachable; any other server is not.
TEST(CurlHttpDriverStatusTest, LoopbackAloneIsANetworkOnlyForTheServerOnThisMachine)
{
    const int forOther = StatusWithOnlyLoopback(false);
    if (forOther == 77)
        GTEST_SKIP() << "no network namespace of its own can be made here";
    EXPECT_EQ(forOther, 1);
    EXPECT_EQ(StatusWithOnlyLoopback(true), 0);
    // Where loopback is up the status read for the server on this machine is reachable.
    EXPECT_NE(Tavo::LinuxReachabilityMonitor::ReadStatus(true), Tavo::IHttpDriver::NotReachable);
}

// With the game server's port known, the server on this machine is a network only while that
// port takes connections: a stopped server reads as a lost network, a started one as back.
TEST(CurlHttpDriverStatusTest, TheServerOnThisMachineIsANetworkOnlyWhileItsPortTakesConnections)
{
    TavoTest::LoopbackListener listener;
    const int port = listener.Port();
    ASSERT_NE(port, 0);
    auto heard = [port] {
        Tavo::IHttpDriver::NetworkStatus status = Tavo::IHttpDriver::NotDetermined;
        Tavo::LinuxReachabilityMonitor monitor(2000, true, port);
        monitor.Start([&status](Tavo::IHttpDriver::NetworkStatus now) { status = now; });
        return status;
    };
    EXPECT_TRUE(Tavo::LinuxReachabilityMonitor::LoopbackPortAnswers(port));
    EXPECT_NE(heard(), Tavo::IHttpDriver::NotReachable);
    listener.Close();
    EXPECT_FALSE(Tavo::LinuxReachabilityMonitor::LoopbackPortAnswers(port));
    EXPECT_EQ(heard(), Tavo::IHttpDriver::NotReachable);
    EXPECT_FALSE(Tavo::LinuxReachabilityMonitor::LoopbackPortAnswers(0));
}

namespace {

// A driver that only the end of the process destroys: from the functions the loader calls last,
// after every static's destructor has run (as a driver a thread still holds at exit is).
Tavo::CurlHttpDriver* gDriverLeftAtExit = nullptr;

__attribute__((destructor)) void DestroyTheDriverLeftAtExit() { delete gDriverLeftAtExit; }

}  // namespace

TEST(CurlHttpDriverLifetimeTest, ADriverDestroyedAfterTheProcesssStaticsLeavesTheProcesssDriversCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gDriverLeftAtExit = new Tavo::CurlHttpDriver(nullptr);
            if (!Tavo::CurlHttpDriver::AllReachable())
                std::_Exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
