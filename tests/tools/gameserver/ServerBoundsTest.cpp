// What a slow, a large or a greedy client can take of the local game server: a hundred trickling
// connections that reconnect whenever they are cut never hold a worker, so a normal request made
// every half second beside them is answered at once, every one; a body over the limit is refused
// as soon as it shows, before the server holds it, and large bodies sent at once are read on two
// at a time, every one answered; and a client address holding as many connections as it may has
// its next one turned away while other clients are served.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"
#include "tests/tools/gameserver/RawConnection.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using TavoServer::GameServer;
using TavoTest::Connect;
using TavoTest::ReadReply;
using TavoTest::Reply;
using TavoTest::RequestOf;
using TavoTest::SendAll;

const std::string kNormalPath = "/vtr/mobile/kruspV2/getCurrentServerTime.php";

// The local server on its default data in a folder of its own.
class ServerBoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(mFolder);
        std::string error;
        ASSERT_TRUE(mLocal.Start(error)) << error;
    }
    void TearDown() override
    {
        mLocal.Stop();
        fs::remove_all(mFolder);
    }
    GameServer& Server() { return mLocal.Server(); }
    int Port() { return mLocal.Server().GetPort(); }

    // A normal request on a connection of its own from `from`: its reply.
    Reply Ask(const char* from = "127.0.0.1")
    {
        const int fd = Connect(Port(), from);
        if (fd < 0)
            return {};
        const Reply reply = SendAll(fd, RequestOf(kNormalPath)) ? ReadReply(fd) : Reply{};
        ::close(fd);
        return reply;
    }

    // `count` clients at once, each on a connection of its own: the status each was answered
    // (0: none, or not whole).
    std::vector<int> AtOnce(int count, const std::function<Reply(int fd)>& exchange)
    {
        std::vector<int> statuses(static_cast<size_t>(count));
        std::vector<std::thread> clients;
        for (int& status : statuses)
            clients.emplace_back([&] {
                const int fd = Connect(Port());
                const Reply reply = fd >= 0 ? exchange(fd) : Reply{};
                status = reply.whole ? reply.status : 0;
                if (fd >= 0)
                    ::close(fd);
            });
        for (std::thread& client : clients)
            client.join();
        return statuses;
    }

private:
    const fs::path mFolder = fs::temp_directory_path() / ("tavo-serverbounds-" + std::to_string(::getpid()));
    TavoServer::LocalGameServer mLocal{mFolder.string()};
};

// The process's resident memory, in bytes.
size_t ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoul(line.substr(6)) * 1024;
    return 0;
}

// Connections that each send a long request a byte at a time, a byte every quarter second, from
// the game's own address (every client of this server is 127.0.0.1); when the server cuts one, it
// connects again with its next byte.
class Tricklers {
public:
    explicit Tricklers(int port) : mPort(port)
    {
        mThread = std::thread([this] { Run(); });
    }
    ~Tricklers()
    {
        mDone = true;
        mThread.join();
    }

    int Cuts() const { return mCuts.load(); }
    // Whether every trickling connection has been cut at least once.
    bool EachCut() const { return mEachCut.load(); }
    // What they saw that they must not have: an answer, a refusal, a connection not made.
    int Faults() const { return mFaults.load(); }

    static constexpr int kCount = 100;

private:
    struct Trickle {
        int fd = -1;
        size_t sent = 0;
        int cuts = 0;
    };

    // Connects and sends the request's first byte at once, so that every cut is of a request begun.
    void Open(Trickle& trickle, const std::string& request)
    {
        trickle.fd = Connect(mPort, "127.0.0.1");
        if (trickle.fd < 0 || ::send(trickle.fd, request.data(), 1, MSG_NOSIGNAL) != 1)
            ++mFaults;
        trickle.sent = 1;
    }

    void Run()
    {
        const std::string request = RequestOf(kNormalPath, "X-Padding: " + std::string(4096, 'p') + "\r\n");
        std::vector<Trickle> trickles(kCount);
        for (int n = 0; n < kCount; ++n)
            Open(trickles[static_cast<size_t>(n)], request);
        Clock::time_point nextByte = Clock::now();
        while (!mDone) {
            std::vector<pollfd> watch;
            for (const Trickle& trickle : trickles)
                watch.push_back({trickle.fd, trickle.fd >= 0 ? short(POLLIN) : short(0), 0});
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextByte - Clock::now()).count();
            ::poll(watch.data(), watch.size(), static_cast<int>(std::clamp<long long>(wait, 0, 250)));
            for (size_t n = 0; n < trickles.size(); ++n) {
                if (watch[n].revents == 0)
                    continue;
                char byte = 0;
                if (::recv(trickles[n].fd, &byte, 1, MSG_DONTWAIT) > 0)
                    ++mFaults;  // the server wrote to a connection whose request is unfinished
                ::close(trickles[n].fd);
                trickles[n].fd = -1;
                ++trickles[n].cuts;
                ++mCuts;
            }
            mEachCut = std::all_of(trickles.begin(), trickles.end(), [](const Trickle& t) { return t.cuts > 0; });
            if (Clock::now() < nextByte)
                continue;
            nextByte += std::chrono::milliseconds(250);
            for (Trickle& trickle : trickles)
                if (trickle.fd < 0)
                    Open(trickle, request);
                else if (trickle.sent < request.size())
                    ::send(trickle.fd, &request[trickle.sent++], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        for (const Trickle& trickle : trickles)
            if (trickle.fd >= 0)
                ::close(trickle.fd);
    }

    const int mPort;
    std::atomic<bool> mDone{false};
    std::atomic<int> mCuts{0};
    std::atomic<bool> mEachCut{false};
    std::atomic<int> mFaults{0};
    std::thread mThread;
};

TEST_F(ServerBoundsTest, HundredTricklingConnectionsNeverTakeAWorkerFromRequestsEveryHalfSecond)
{
    const GameServer::ConnectionCounts before = Server().GetConnectionCounts();
    std::vector<double> seconds;
    std::vector<int> statuses;
    {
        Tricklers tricklers(Port());
        // A request every half second until every trickling connection has been cut once (at the
        // request deadline, five seconds after it was made, or sooner for a newer connection of
        // the same address past its cap: the tricklers and the requests are all 127.0.0.1, as the
        // game is) and then for as long again, so that the requests also meet connections made
        // again.
        const Clock::time_point start = Clock::now();
        int afterEachCut = -1;
        for (int n = 0; afterEachCut < 0 || n < 2 * afterEachCut; ++n) {
            std::this_thread::sleep_until(start + n * std::chrono::milliseconds(500));
            const Clock::time_point asked = Clock::now();
            const Reply reply = Ask();
            seconds.push_back(std::chrono::duration<double>(Clock::now() - asked).count());
            statuses.push_back(reply.whole ? reply.status : 0);
            if (afterEachCut < 0 && tricklers.EachCut())
                afterEachCut = n + 1;
            ASSERT_LT(n, 600) << "the trickling connections were not all cut in five minutes";
        }
        EXPECT_EQ(tricklers.Faults(), 0);
        const GameServer::ConnectionCounts after = Server().GetConnectionCounts();
        // Every cut the tricklers saw was the server's, of a request it never handed on: at its
        // deadline, or to make room for a newer connection of the same address.
        EXPECT_GE(after.cutUnfinished - before.cutUnfinished + after.cutIdle - before.cutIdle,
                  static_cast<uint64_t>(tricklers.Cuts()));
        EXPECT_GE(tricklers.Cuts(), Tricklers::kCount);
        // Only the normal requests ever reached a worker.
        EXPECT_EQ(after.requestsToWorkers - before.requestsToWorkers, seconds.size());
        EXPECT_EQ(after.refusedBusy - before.refusedBusy, 0u);
    }
    EXPECT_EQ(statuses, std::vector<int>(seconds.size(), 200));
    EXPECT_EQ(Server().CountRequests(kNormalPath), seconds.size());
    // A request waits for nothing but processors: the fault this guards against had it wait for a
    // worker that a trickling connection held until its deadline, five seconds after it was made.
    // Half the deadline tells the two apart and leaves a loaded machine seconds to spare for an
    // answer that takes milliseconds.
    const double slowest = *std::max_element(seconds.begin(), seconds.end());
    const auto withinASecond = std::count_if(seconds.begin(), seconds.end(), [](double s) { return s <= 1.0; });
    EXPECT_LT(slowest, 2.5) << withinASecond << " of " << seconds.size() << " answered within a second";
}

// Sends a request's header and then its body from a small buffer, as long as the server reads it
// and has not answered; returns the answer.
Reply SendHuge(int fd, const std::string& header, bool chunked, size_t bodyBytes)
{
    if (!SendAll(fd, header))
        return {};
    std::string piece(64u << 10, 'x');
    if (chunked) {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        piece = size + piece + "\r\n";
    }
    for (size_t sent = 0; sent < bodyBytes;) {
        pollfd watch{fd, POLLIN | POLLOUT, 0};
        if (::poll(&watch, 1, TavoTest::kHungMilliseconds) <= 0 || (watch.revents & POLLIN) != 0)
            break;
        const ssize_t count = ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            break;
        sent += count > 0 ? static_cast<size_t>(count) : 0;
    }
    return ReadReply(fd);
}

constexpr size_t kHugeBody = 200u << 20;

TEST_F(ServerBoundsTest, SixBodiesOf200MegabytesAtOnceAreRefusedUnread)
{
    const GameServer::ConnectionCounts before = Server().GetConnectionCounts();
    const size_t resident = ResidentBytes();
    const std::string header = "POST /vtr/mobile/kruspV2/updateUserV2.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "Content-Type: application/json\r\nContent-Length: " +
                               std::to_string(kHugeBody) + "\r\n\r\n";
    EXPECT_EQ(AtOnce(6, [&](int fd) { return SendHuge(fd, header, false, kHugeBody); }), std::vector<int>(6, 413));
    const GameServer::ConnectionCounts after = Server().GetConnectionCounts();
    EXPECT_EQ(after.refusedTooLarge - before.refusedTooLarge, 6u);
    EXPECT_EQ(after.requestsToWorkers, before.requestsToWorkers);
    // The server held the headers only, and this process (server and clients) grew by far less
    // than one body the server takes.
    EXPECT_LT(after.mostHeldBytes, size_t{1} << 20);
    EXPECT_LT(ResidentBytes(), resident + Server().GetBodyLimit());
    EXPECT_EQ(Ask().status, 200);
}

TEST_F(ServerBoundsTest, AChunked200MegabyteBodyIsRefusedOnceItPassesTheLimit)
{
    const GameServer::ConnectionCounts before = Server().GetConnectionCounts();
    const int fd = Connect(Port());
    ASSERT_GE(fd, 0);
    const Reply reply =
        SendHuge(fd, "POST /vtr/mobile/kruspV2/updateUserV2.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", true,
                 kHugeBody);
    ::close(fd);
    EXPECT_TRUE(reply.whole);
    EXPECT_EQ(reply.status, 413);
    const GameServer::ConnectionCounts after = Server().GetConnectionCounts();
    EXPECT_EQ(after.refusedTooLarge - before.refusedTooLarge, 1u);
    EXPECT_EQ(after.requestsToWorkers, before.requestsToWorkers);
    // No more than the limit, its chunks' framing and one read.
    EXPECT_LE(after.mostHeldBytes, Server().GetBodyLimit() + (1u << 20));
    EXPECT_EQ(Ask().status, 200);
}

TEST_F(ServerBoundsTest, ABodyUpToTheLimitIsAnsweredAndOneByteMoreIsRefused)
{
    constexpr size_t kLimit = 1u << 20;
    Server().SetBodyLimit(kLimit);
    struct Case {
        size_t bytes;
        bool chunked;
        int status;
    };
    for (const Case& c : {Case{kLimit, false, 200}, Case{kLimit + 1, false, 413}, Case{kLimit, true, 200},
                          Case{kLimit + 1, true, 413}}) {
        SCOPED_TRACE(std::to_string(c.bytes) + (c.chunked ? " bytes in one chunk" : " bytes"));
        const std::string body(c.bytes, 'x');
        char size[32];
        std::snprintf(size, sizeof size, "%zx", c.bytes);
        const std::string request =
            "POST " + kNormalPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
            (c.chunked ? "Transfer-Encoding: chunked\r\n\r\n" + std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n"
                       : "Content-Length: " + std::to_string(c.bytes) + "\r\n\r\n" + body);
        const int fd = Connect(Port());
        ASSERT_GE(fd, 0);
        SendAll(fd, request);
        const Reply reply = ReadReply(fd);
        ::close(fd);
        EXPECT_TRUE(reply.whole);
        EXPECT_EQ(reply.status, c.status);
    }
    EXPECT_EQ(Server().CountRequests(kNormalPath), 2u);
}

TEST_F(ServerBoundsTest, SixLargestBodiesAtOnceAreAllAnsweredWithAboutTwoHeldAtATime)
{
    constexpr size_t kLimit = 1u << 20;
    Server().SetBodyLimit(kLimit);
    const std::string request = "POST " + kNormalPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                "Content-Length: " + std::to_string(kLimit) + "\r\n\r\n" + std::string(kLimit, 'x');
    EXPECT_EQ(AtOnce(6, [&](int fd) { return SendAll(fd, request) ? ReadReply(fd) : Reply{}; }),
              std::vector<int>(6, 200));
    // Once two bodies' worth is held, a connection that has sent more than a header's worth waits
    // for room; each may have read one more piece (64 KiB) past its header's worth.
    EXPECT_LE(Server().GetConnectionCounts().mostHeldBytes, 2 * kLimit + 6 * (128u << 10) + (64u << 10));
    EXPECT_EQ(Server().CountRequests(kNormalPath), 6u);
}

// A client over its cap is served: its new connection is taken and its oldest connection that has
// delivered no whole request is closed for it, a connection with an unfinished request first.
TEST_F(ServerBoundsTest, AClientOverItsCapIsServedAndItsOldestIdleConnectionGoes)
{
    constexpr int kCap = 4;
    const char* const kClient = "127.0.0.21";
    Server().SetConnectionsPerClient(kCap);
    std::vector<int> held;
    // Until the client holds as many as it may, each beginning a request it does not finish, each
    // opened once the one before is held.
    const auto fill = [&] {
        while (Server().CountOpenConnections(kClient) < kCap) {
            const int open = Server().CountOpenConnections(kClient);
            held.push_back(Connect(Port(), kClient));
            ASSERT_GE(held.back(), 0);
            ASSERT_TRUE(SendAll(held.back(), "G"));
            while (Server().CountOpenConnections(kClient) <= open)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    fill();
    const GameServer::ConnectionCounts before = Server().GetConnectionCounts();

    // Whole requests from the same client, each on a new connection: each is answered, and for
    // each the oldest unfinished one is closed.
    for (int n = 0; n < 2; ++n) {
        fill();
        EXPECT_EQ(Ask(kClient).status, 200);
        const Reply cut = ReadReply(held[static_cast<size_t>(n)]);
        EXPECT_FALSE(cut.whole) << "an unfinished request is closed unanswered";
        // The answered connection closes too: the client holds one fewer than it may.
        while (Server().CountOpenConnections(kClient) >= kCap)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const GameServer::ConnectionCounts after = Server().GetConnectionCounts();
    EXPECT_EQ(after.cutIdle - before.cutIdle, 2u);
    EXPECT_EQ(after.refusedBusy - before.refusedBusy, 0u);
    // Another client is served meanwhile, and the client's connections left are its newest.
    EXPECT_EQ(Ask("127.0.0.22").status, 200);
    for (const int fd : held)
        ::close(fd);
    EXPECT_EQ(Server().CountRequests(kNormalPath), 3u);
}

}  // namespace
