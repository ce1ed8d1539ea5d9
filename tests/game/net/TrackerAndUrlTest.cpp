/*
 * Checks the network status tracker against a fake driver, and the URL manager through its
 * registry writer, its listeners and the addresses it returns. The tracker registers with the
 * driver, maps the raw reports to its own states and tells its delegates about real changes only.
 * The URL manager is switched through the environments, and every switch has to show in the name,
 * the label, the registry write and the listener calls. Which environments are tried depends on
 * TAVO_DEBUG_TOOLS. The last test covers the replacement of known base addresses by short tags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/net/NetworkStatusTracker.h"
#include "game/net/URLEnvironments.h"
#include "game/net/URLManager.h"

namespace {

class TrackerTestDriver : public Tavo::IHttpDriver {
public:
    NetworkStatus status = NotDetermined;
    std::vector<INetworkStatusListener*> listeners;
    void Update() override {}
    // The tracker needs only the status calls, so no transaction is ever provided.
    Tavo::IHttpTransaction* CreateTransaction(const std::string&, const std::string&, std::size_t) override
    {
        return nullptr;
    }
    NetworkStatus GetNetworkStatus() const override { return status; }
    // The listener is called at once with the current status, so the tracker has a state before
    // any later report arrives.
    void AddNetworkStatusListener(INetworkStatusListener* listener) override
    {
        listeners.push_back(listener);
        listener->OnNetworkStatusChanged(status);
    }
    void RemoveNetworkStatusListener(INetworkStatusListener* listener) override
    {
        // Removes every entry of this listener, so an empty list later proves that the tracker has
        // unregistered.
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
};

// Writes a change as its tag, the old value and the new one, for instance "b1>2".
struct TrackerRecorder {
    std::vector<std::string>* calls;
    std::string tag;
    void OnChange(NetworkStatusTracker::NetworkStatus from, NetworkStatusTracker::NetworkStatus to)
    {
        calls->push_back(tag + std::to_string(from) + ">" + std::to_string(to));
    }
};

TEST(NetworkStatusTrackerTest, ReportsAreMappedAndChangesFireOnce)
{
    TrackerTestDriver driver;
    std::vector<std::string> calls;
    {
        // The inner scope destroys the tracker while the driver is still alive, so its removal
        // from the listener list can be checked below.
        NetworkStatusTracker tracker(&driver);
        EXPECT_EQ(tracker.GetNetworkStatus(), NetworkStatusTracker::Cellular);  // undetermined counts as 1
        TrackerRecorder back{&calls, "b"};
        TrackerRecorder front{&calls, "f"};
        tracker.GetNetworkStatusChanged().Add(Tavo::Delegate2<NetworkStatusTracker::NetworkStatus,
                                                              NetworkStatusTracker::NetworkStatus>(
            &back, &TrackerRecorder::OnChange));
        tracker.GetNetworkStatusChanged().Add(
            Tavo::Delegate2<NetworkStatusTracker::NetworkStatus, NetworkStatusTracker::NetworkStatus>(
                &front, &TrackerRecorder::OnChange),
            true);
        struct Step {
            int report;
            int expected;
        };
        // Values outside 0 to 2 count as 1. Starting from 1, the first report changes nothing, 2
        // fires, the repeated 2 is silent, -5 gives 1, 0 fires and 7 gives 1 again: four changes,
        // heard by two delegates, make eight entries.
        const Step steps[] = {{1, 1}, {2, 2}, {2, 2}, {-5, 1}, {0, 0}, {7, 1}};
        for (const Step& step : steps) {
            tracker.OnStatusValue(step.report);
            EXPECT_EQ(tracker.GetNetworkStatus(), step.expected);
        }
        // The delegate added at the front hears every change first.
        EXPECT_EQ(calls, (std::vector<std::string>{"f1>2", "b1>2", "f2>1", "b2>1", "f1>0", "b1>0", "f0>1", "b0>1"}));
        EXPECT_EQ(driver.listeners.size(), 1u);
    }
    EXPECT_TRUE(driver.listeners.empty());
}

TEST(URLManagerTest, SelectionsWriteTheRegistryAndFire)
{
    std::vector<std::pair<std::string, std::string>> writes;
    Tavo::URLManager urls([&](const std::string& key, const std::string& value) { writes.emplace_back(key, value); });
    // Construction alone already selects LIVE and writes it, before any listener could be added.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], std::make_pair(std::string("Environment"), std::string("LIVE")));
    EXPECT_EQ(urls.GetServerUrl().rfind("https://", 0), 0u);

    int fired = 0;
    struct Counter {
        int* count;
        void Hit() { ++*count; }
    } counter{&fired};
    Tavo::Delegate0 delegate(&counter, &Counter::Hit);
    urls.AddEnvironmentChangedListener(delegate);
    // The same delegate is added twice on purpose: duplicates are kept, which is why one selection
    // counts as two hits below.
    urls.AddEnvironmentChangedListener(delegate);

    // The label is the text for display and may differ from the name, as LOCAL with the label TEST
    // shows.
    struct Case {
        std::function<void()> select;
        const char* name;
        const char* label;
    };
    const Case cases[] = {
        {[&] { urls.SetAlmostEnvironment(false); }, "ALMOST", "ALMOST"},
        {[&] { urls.SetLiveEnvironment(false); }, "LIVE", "LIVE"},
        {[&] { urls.SetLoopbackEnvironment(4567); }, "LOOPBACK", "LOOPBACK"},
#if defined(TAVO_DEBUG_TOOLS)
        {[&] { urls.SetIntegrationEnvironment(false); }, "IntegrationSecured", "Integration Secured"},
        {[&] { urls.SetTestAlternateEnvironment(true); }, "TESTAlternateUnsecured", "TESTAlternate Unsecured"},
        {[&] { urls.SetLocalEnvironment(); }, "LOCAL", "TEST"},
        {[&] { urls.SetTestDLCAlternateEnvironment(); }, "TESTDLCAlternate", "TEST"},
#else
        // The player's program never selects a plain-http remote environment.
        {[&] { urls.SetAlmostEnvironment(true); }, "ALMOST", "ALMOST"},
#endif
    };
    for (const Case& c : cases) {
        // Reset before each selection, so the two hits belong to this case.
        fired = 0;
        c.select();
        EXPECT_EQ(urls.GetEnvironmentName(), c.name);
        EXPECT_EQ(urls.GetEnvironmentLabel(), c.label);
        EXPECT_EQ(writes.back().second, c.name);
        EXPECT_EQ(fired, 2);
        // Loopback stays on the device and is the one case allowed to use plain http.
        bool remote = std::string(c.name) != "LOOPBACK";
#if !defined(TAVO_DEBUG_TOOLS)
        EXPECT_TRUE(!remote || urls.GetServerUrl().rfind("https://", 0) == 0) << c.name;
#endif
        std::string server = urls.GetServerUrl();
        // The assertion has to come first: with a shorter address, size() - 12 would wrap round
        // and substr would throw.
        ASSERT_GT(server.size(), 12u);
        EXPECT_EQ(server.substr(server.size() - 12), "/vtr/mobile/");
        if (!remote) {
            // The port is the one passed to SetLoopbackEnvironment above.
            EXPECT_EQ(server, "http://127.0.0.1:4567/vtr/mobile/");
        }
    }
    // A single removal must take out both entries, since the selection at the end expects no hit
    // at all. That selection is a real change, because the last case left an environment other
    // than LIVE.
    urls.RemoveEnvironmentChangedListener(delegate);
    fired = 0;
#if defined(TAVO_DEBUG_TOOLS)
    // The alternate DLC test environment alone carries the other ad-network record.
    const URLDatabaseTestDLCAlternate alternate;
    EXPECT_EQ(alternate.GetAdColonyAppId(), "app3b7f90c21c5803e1f7");
    EXPECT_EQ(alternate.GetAdColonyZoneId(), "vz61c0b2e57d39f0e1c4");
    EXPECT_EQ(alternate.GetAdColonyV4VCZoneId(), "v4vc5c3e81f7b20d96e4a7");
    const URLDatabaseLocal local;
    EXPECT_EQ(local.GetAdColonyAppId().size(), 21u);
    EXPECT_NE(local.GetAdColonyAppId(), alternate.GetAdColonyAppId());
#endif
    urls.SetLiveEnvironment(false);
    EXPECT_EQ(fired, 0);
}

#if !defined(TAVO_DEBUG_TOOLS)
// Every value the kind can take, including those a build leaves out (they
// answer with the live values): none of the player's program's remote
// addresses is plain http.
TEST(URLManagerTest, ThePlayersProgramHoldsNoPlainHttpAddress)
{
    for (int kind = 0; kind < 16; ++kind) {
        const URLDatabaseInterface::Values values = Tavo::UrlEnvironmentValues(static_cast<Tavo::UrlEnvironmentKind>(kind));
        for (const std::string& url :
             {values.serverUrl, values.hostRootUrl, values.assetsUrl, values.mosselUrl, values.pushUrl})
            EXPECT_EQ(url.rfind("https://", 0), 0u) << values.name << ": " << url;
    }
}
#endif

TEST(URLManagerTest, BaseUrlsBecomeTagsAfterLowercasing)
{
    // The manager also works without a registry writer.
    Tavo::URLManager urls(nullptr);
    std::string assets = urls.GetAssetsUrl();
    std::string upper = assets;
    for (char& c : upper) {
        // The cast matters because toupper is undefined for negative values, which a plain char
        // can hold.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The address is lowercased before it is matched, so an upper-case base is still found, and
    // the rest of the path comes out in lower case too.
    EXPECT_EQ(urls.ReplaceBaseUrlWithTag(upper + "Dir/File.PAK"), "[CDN]dir/file.pak");
    std::string server = urls.GetServerUrl();
    // Only the base at the start is replaced; the same address further on stays as it is.
    EXPECT_EQ(urls.ReplaceBaseUrlWithTag(server + "x/" + server), "[LABS]x/" + server);
    EXPECT_EQ(urls.ReplaceBaseUrlWithTag(urls.GetMosselUrl() + "ad"), "[MOSSEL]ad");
    // An address that matches no base gets no tag but is still lowercased.
    EXPECT_EQ(urls.ReplaceBaseUrlWithTag("HTTP://Other/Path"), "http://other/path");
}

} // namespace
