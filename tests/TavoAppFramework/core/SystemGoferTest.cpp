/*
 * Runs the service locator against a fake host that counts what it is asked to create, with
 * doubles that log their own destruction. Host, clock and services are shared by every SystemGofer
 * object, so the fixture shuts the locator down before and after each test and registers a fresh
 * host. The tests then follow the life of the services: null getters before Initialize, one
 * creation however often or from however many threads it is called, and deletion in a fixed order
 * by Shutdown. Random numbers and the clock are checked at the end.
 */
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/core/SystemGoferImpl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Test doubles for the services the locator hands out. The real classes live
// in other libraries that this test does not link.
namespace {
// Points at the running fixture's log. It is null outside a test, so a double destroyed then
// writes nothing instead of reaching a vector that no longer exists.
std::vector<std::string>* g_destroyed = nullptr;
void NoteDestroyed(const char* what)
{
    if (g_destroyed)
        g_destroyed->push_back(what);
}
} // namespace

class NetworkStatusTracker {
public:
    ~NetworkStatusTracker() { NoteDestroyed("tracker"); }
};

namespace Tavo {
class NetworkReachabilityMonitor {
public:
    ~NetworkReachabilityMonitor() { NoteDestroyed("monitor"); }
};
class IFileDriver {
public:
    int id = 7;
};
class ResourceManager {
public:
    int id = 8;
};
class MetricsWrapper {
public:
    int id = 9;
};
class PlayerDataCache {
public:
    // Keeps both arguments so that a test can read back what the locator passed to the host.
    PlayerDataCache(IFileDriver* d, int32_t f) : driver(d), flag(f) {}
    ~PlayerDataCache() { NoteDestroyed("player"); }
    IFileDriver* driver;
    int32_t flag;
};
class CommonDataCache {
public:
    explicit CommonDataCache(IFileDriver* d) : driver(d) {}
    ~CommonDataCache() { NoteDestroyed("common"); }
    IFileDriver* driver;
};
} // namespace Tavo

namespace {

using Tavo::SystemGofer;

// The Create methods hand over new objects and count the calls, while the last three getters lend
// members of the host itself, which therefore has to outlive their use by the locator. The
// counters are plain ints: they are exact under several threads only if the locator never runs two
// creations at once.
class FakeHost : public Tavo::ISystemServiceHost {
public:
    std::shared_ptr<Tavo::NetworkReachabilityMonitor> CreateReachabilityMonitor() override
    {
        ++monitors;
        return std::make_shared<Tavo::NetworkReachabilityMonitor>();
    }
    std::shared_ptr<::NetworkStatusTracker> CreateNetworkStatusTracker() override
    {
        ++trackers;
        return std::make_shared<::NetworkStatusTracker>();
    }
    std::shared_ptr<Tavo::PlayerDataCache> CreatePlayerDataCache(Tavo::IFileDriver* d, int32_t flag) override
    {
        ++playerCaches;
        return std::make_shared<Tavo::PlayerDataCache>(d, flag);
    }
    std::shared_ptr<Tavo::CommonDataCache> CreateCommonDataCache(Tavo::IFileDriver* d) override
    {
        ++commonCaches;
        return std::make_shared<Tavo::CommonDataCache>(d);
    }
    Tavo::IFileDriver* GetFileDriver() override { return &fileDriver; }
    Tavo::ResourceManager* GetResourceManager() override { return &resources; }
    Tavo::MetricsWrapper* GetMetrics() override { return &metrics; }

    int monitors = 0, trackers = 0, playerCaches = 0, commonCaches = 0;
    Tavo::IFileDriver fileDriver;
    Tavo::ResourceManager resources;
    Tavo::MetricsWrapper metrics;
};

class FixedClock : public Tavo::IAppClock {
public:
    explicit FixedClock(double t) : now(t) {}
    double GetCurrentTimeSeconds() const override { return now; }
    double now;
};

class SystemGoferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_destroyed = &destroyed;
        // The locator's state is static, so services left from earlier code would make Initialize
        // create nothing and leave this host's counters at 0.
        SystemGofer::Shutdown();
        SystemGofer::SetAppClock(nullptr);
        SystemGofer::SetServiceHost(&host);
    }
    void TearDown() override
    {
        // Shutdown comes first because the destructors it triggers still write to the log. The
        // host and the log are members of the fixture and die after this method, so the static
        // pointers to both are cleared here.
        SystemGofer::Shutdown();
        SystemGofer::SetServiceHost(nullptr);
        SystemGofer::SetAppClock(nullptr);
        g_destroyed = nullptr;
    }

    FakeHost host;
    std::vector<std::string> destroyed;
};

TEST_F(SystemGoferTest, GettersAreNullBeforeInitialize)
{
    SystemGofer gofer;
    EXPECT_EQ(gofer.GetReachabilityMonitor(), nullptr);
    EXPECT_EQ(gofer.GetNetworkStatusTracker(), nullptr);
    EXPECT_EQ(gofer.GetPlayerDataCache(), nullptr);
    EXPECT_EQ(gofer.GetCommonDataCache(), nullptr);
    EXPECT_EQ(gofer.GetFileDriver(), nullptr);
    EXPECT_EQ(gofer.GetResourceManager(), nullptr);
    EXPECT_EQ(gofer.GetMetrics(), nullptr);
    // Asking for a service does not create it; the getters above left the host uncalled.
    EXPECT_EQ(host.monitors, 0);
}

TEST_F(SystemGoferTest, EveryCopySeesTheSameServices)
{
    SystemGofer a;
    a.Initialize();
    // One object made after Initialize and one copied from the initialized object: both must reach
    // the same services, although neither called Initialize itself.
    SystemGofer b;
    SystemGofer c = a;

    for (SystemGofer* g : {&b, &c}) {
        EXPECT_EQ(g->GetReachabilityMonitor(), a.GetReachabilityMonitor());
        EXPECT_EQ(g->GetNetworkStatusTracker(), a.GetNetworkStatusTracker());
        EXPECT_EQ(g->GetPlayerDataCache(), a.GetPlayerDataCache());
        EXPECT_EQ(g->GetCommonDataCache(), a.GetCommonDataCache());
        EXPECT_EQ(g->GetFileDriver(), a.GetFileDriver());
        EXPECT_EQ(g->GetResourceManager(), a.GetResourceManager());
        EXPECT_EQ(g->GetMetrics(), a.GetMetrics());
    }
    EXPECT_NE(a.GetReachabilityMonitor(), nullptr);
    EXPECT_NE(a.GetNetworkStatusTracker(), nullptr);
    EXPECT_EQ(a.GetFileDriver(), &host.fileDriver);
    EXPECT_EQ(a.GetResourceManager(), &host.resources);
    EXPECT_EQ(a.GetMetrics(), &host.metrics);

    // The caches are made over the application's file driver; the player
    // cache gets the flag 1.
    ASSERT_NE(a.GetPlayerDataCache(), nullptr);
    EXPECT_EQ(a.GetPlayerDataCache()->driver, &host.fileDriver);
    EXPECT_EQ(a.GetPlayerDataCache()->flag, 1);
    ASSERT_NE(a.GetCommonDataCache(), nullptr);
    EXPECT_EQ(a.GetCommonDataCache()->driver, &host.fileDriver);
}

TEST_F(SystemGoferTest, InitializeCreatesEachServiceOnce)
{
    SystemGofer gofer;
    gofer.Initialize();
    auto* monitor = gofer.GetReachabilityMonitor();
    gofer.Initialize();
    // A temporary finds the services already made, and its destruction at the end of the statement
    // must not take them away.
    SystemGofer().Initialize();
    EXPECT_EQ(host.monitors, 1);
    EXPECT_EQ(host.trackers, 1);
    EXPECT_EQ(host.playerCaches, 1);
    EXPECT_EQ(host.commonCaches, 1);
    // The counters alone would not show a monitor that was dropped or swapped, so the pointer is
    // compared too.
    EXPECT_EQ(gofer.GetReachabilityMonitor(), monitor);
}

TEST_F(SystemGoferTest, ConcurrentInitializeStillCreatesOnce)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([] { SystemGofer().Initialize(); });
    // Joining first makes the threads' increments visible here, so the counters can be read
    // without a lock.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(host.monitors, 1);
    EXPECT_EQ(host.commonCaches, 1);
}

TEST_F(SystemGoferTest, InitializeWithoutHostWaitsForOne)
{
    // Takes back the host that SetUp registered. The first Initialize must not mark the work as
    // done, or the second one below would create nothing.
    SystemGofer::SetServiceHost(nullptr);
    SystemGofer gofer;
    gofer.Initialize();
    EXPECT_EQ(gofer.GetPlayerDataCache(), nullptr);
    SystemGofer::SetServiceHost(&host);
    gofer.Initialize();
    EXPECT_NE(gofer.GetPlayerDataCache(), nullptr);
    EXPECT_EQ(host.playerCaches, 1);
}

TEST_F(SystemGoferTest, ShutdownDeletesOwnedServicesInOrder)
{
    SystemGofer gofer;
    gofer.Initialize();
    SystemGofer::Shutdown();
    // The services are held by shared pointers, so a name is logged when the last reference goes.
    // The exact list also fails if a service is missing, is deleted twice or is still held
    // elsewhere.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"common", "player", "tracker", "monitor"}));
    EXPECT_EQ(gofer.GetPlayerDataCache(), nullptr);
    // The lent objects are untouched and still usable.
    EXPECT_EQ(host.fileDriver.id, 7);
}

TEST_F(SystemGoferTest, RandomIntegersStayInRange)
{
    SystemGofer gofer;
    gofer.Initialize();
    std::set<int32_t> seen;
    for (int i = 0; i < 600; ++i) {
        // The limit is exclusive: 1 leaves 0 as the sole result, and 6 gives 0 to 5.
        EXPECT_EQ(gofer.GetRandomInt(1), 0);
        const int32_t v = gofer.GetRandomInt(6);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);  // 600 draws miss a face with probability ~1e-47
    // A zero or negative limit has no valid range and yields 0.
    EXPECT_EQ(gofer.GetRandomInt(0), 0);
    EXPECT_EQ(gofer.GetRandomInt(-4), 0);
}

TEST_F(SystemGoferTest, CurrentTimeTruncatesTheApplicationClock)
{
    SystemGofer gofer;  // no Initialize needed
    // The fraction is cut toward zero, neither rounded nor floored: 1700000000.9 gives 1700000000,
    // and -5.7 gives -5 rather than -6.
    const struct {
        double appTime;
        int64_t expected;
    } cases[] = {{1700000000.9, 1700000000}, {1700000000.0, 1700000000}, {-5.7, -5}, {0.4, 0}};
    for (const auto& c : cases) {
        // This clock lives for one pass of the loop. Each pass registers its own before reading
        // the time, and the null set after the loop drops the pointer to the last one.
        FixedClock clock(c.appTime);
        SystemGofer::SetAppClock(&clock);
        EXPECT_EQ(gofer.GetCurrentTime(), c.expected) << c.appTime;
    }
    SystemGofer::SetAppClock(nullptr);
    const int64_t wall =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Without an application clock the time comes from the system clock. The two readings are
    // taken at different moments, hence the tolerance of five seconds.
    EXPECT_NEAR(static_cast<double>(gofer.GetCurrentTime()), static_cast<double>(wall), 5.0);
}

} // namespace
