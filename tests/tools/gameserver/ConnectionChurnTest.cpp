// The local game server under thirty connections opening and closing at once, for as long as it
// takes its request deadline to cut each trickling one: whole requests are answered in full and
// counted once, a trickle is cut unanswered no sooner than the deadline, a connection closed early
// leaves nothing behind, and a request whose route takes longer than the deadline is still
// answered. Each connection is the server's own to close, so none of this touches another's.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"
#include "tests/tools/gameserver/RawConnection.h"

namespace {

namespace fs = std::filesystem;
using TavoTest::Connect;
using TavoTest::ReadReply;
using TavoTest::Reply;
using TavoTest::RequestOf;
using TavoTest::SendAll;
using Clock = std::chrono::steady_clock;

const std::string kTimePath = "/vtr/mobile/kruspV2/getCurrentServerTime.php";
const std::string kHeldPath = "/vtr/mobile/iosUniversal/localNotificationsV2.php";

// What the clients of each kind saw, under one lock; `changed` wakes the test at each cut and fault.
struct Outcomes {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    int answered = 0;                 // the whole requests answered
    std::vector<std::string> faults;  // what a client saw that it must not have
    std::vector<int> cutsOf;          // per trickling client, how often it was cut
    int closedEarly = 0;

    void Fault(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        faults.push_back(what);
        changed.notify_all();
    }
    bool Done()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    }
};

// Sends whole requests, three on each connection, and reads their replies.
void Request(int port, Outcomes& outcomes)
{
    while (!outcomes.Done()) {
        const int fd = Connect(port);
        for (int n = 0; fd >= 0 && n < 3; ++n) {
            if (!SendAll(fd, RequestOf(kTimePath))) {
                outcomes.Fault("a request could not be sent");
                break;
            }
            const Reply reply = ReadReply(fd);
            if (!reply.whole || reply.status != 200 || reply.body.find("\"success\"") == std::string::npos) {
                outcomes.Fault("a request was answered " + std::to_string(reply.status) + (reply.whole ? "" : ", cut") +
                               ": " + reply.body);
                break;
            }
            std::unique_lock<std::mutex> lock(outcomes.mutex);
            ++outcomes.answered;
            // A pause on the open connection before its next request: each client keeps one
            // connection open nearly all the time, opening a new one every 60 ms or so, where back
            // to back the ten clients only kept the processors busy until the trickles' deadline.
            outcomes.changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return outcomes.done; });
        }
        if (fd < 0)
            outcomes.Fault("a connection was refused");
        else
            ::close(fd);
    }
}

// Sends a request a byte at a time, each well within a single read's time-out, until the server
// hangs up; the request is long enough to take far longer than the deadline.
void Trickle(int port, size_t client, Outcomes& outcomes)
{
    const std::string request = RequestOf(kTimePath, "X-Padding: " + std::string(300, 'p') + "\r\n");
    while (!outcomes.Done()) {
        // Taken before the connection is made: the server's deadline starts once it has the
        // connection, which may be before a client slow to be scheduled returns from connect.
        const Clock::time_point opened = Clock::now();
        const int fd = Connect(port);
        if (fd < 0) {
            outcomes.Fault("a connection was refused");
            return;
        }
        bool cut = false;
        size_t sent = 0;
        while (!cut && sent < request.size() && !outcomes.Done()) {
            pollfd watch{fd, POLLIN, 0};
            if (::poll(&watch, 1, 100) > 0) {
                char byte = 0;
                const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
                if (got > 0)
                    outcomes.Fault("a trickling request was answered");
                cut = got <= 0;
            } else {
                cut = ::send(fd, &request[sent++], 1, MSG_NOSIGNAL) != 1;
            }
        }
        ::close(fd);
        if (!cut) {
            if (sent == request.size())
                outcomes.Fault("a trickling request was read whole");
            continue;
        }
        if (Clock::now() - opened < TavoServer::GameServer::kRequestDeadline)
            outcomes.Fault("a trickling request was cut before its deadline");
        std::lock_guard<std::mutex> lock(outcomes.mutex);
        ++outcomes.cutsOf[client];
        outcomes.changed.notify_all();
    }
}

// Opens connections and closes them at once: with nothing sent, with part of a request, and with
// part of a request and a reset in place of an orderly close.
void CloseEarly(int port, Outcomes& outcomes)
{
    const std::string part = RequestOf(kTimePath).substr(0, 20);
    for (int n = 0; !outcomes.Done(); ++n) {
        const int fd = Connect(port);
        if (fd < 0) {
            outcomes.Fault("a connection was refused");
            return;
        }
        if (n % 3 > 0)
            SendAll(fd, part);
        if (n % 3 == 2) {
            const linger reset{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        ::close(fd);
        std::unique_lock<std::mutex> lock(outcomes.mutex);
        ++outcomes.closedEarly;
        // A few connections a second each, so that the churn goes on beside the others.
        outcomes.changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return outcomes.done; });
    }
}

TEST(ConnectionChurnTest, ThirtyConnectionsOpeningAndClosingAreEachAnsweredOrCutOnTheirOwn)
{
    const fs::path folder = fs::temp_directory_path() / ("tavo-connectionchurn-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    TavoServer::LocalGameServer local(folder.string());
    std::string error;
    ASSERT_TRUE(local.Start(error)) << error;
    TavoServer::GameServer& server = local.Server();
    const int port = server.GetPort();

    // A request whose route takes longer than the deadline: it waits, held, until every trickling
    // connection opened after it arrived has been cut.
    server.HoldReplies(kHeldPath);
    const int held = Connect(port);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(SendAll(held, RequestOf(kHeldPath)));
    while (server.CountHeld(kHeldPath) == 0)
        std::this_thread::yield();

    constexpr size_t kEach = 10;
    Outcomes outcomes;
    outcomes.cutsOf.assign(kEach, 0);
    std::vector<std::thread> clients;
    for (size_t n = 0; n < kEach; ++n) {
        clients.emplace_back(Request, port, std::ref(outcomes));
        clients.emplace_back(Trickle, port, n, std::ref(outcomes));
        clients.emplace_back(CloseEarly, port, std::ref(outcomes));
    }
    {
        std::unique_lock<std::mutex> lock(outcomes.mutex);
        // Until every trickling client has been cut once, or one of them has seen what it must not.
        outcomes.changed.wait(lock, [&] {
            return !outcomes.faults.empty() ||
                   std::all_of(outcomes.cutsOf.begin(), outcomes.cutsOf.end(), [](int cuts) { return cuts > 0; });
        });
        outcomes.done = true;
    }
    outcomes.changed.notify_all();
    for (std::thread& client : clients)
        client.join();

    server.ReleaseReplies(kHeldPath);
    const Reply heldReply = ReadReply(held);
    ::close(held);
    EXPECT_TRUE(heldReply.whole);
    EXPECT_EQ(heldReply.status, 200);

    EXPECT_EQ(outcomes.faults, std::vector<std::string>{});
    EXPECT_GT(outcomes.answered, 0);
    EXPECT_GT(outcomes.closedEarly, 0);
    // Every whole request reached its route once; no trickle or part of a request ever did.
    EXPECT_EQ(server.CountRequests(kTimePath), static_cast<size_t>(outcomes.answered));
    EXPECT_EQ(server.CountRequests(kHeldPath), 1u);
    local.Stop();
    fs::remove_all(folder);
}

}  // namespace
