/*
 * Builds whole ad set-ups from configuration text and checks which client gets a load, when
 * clients start and what the delegate hears. A router takes its clients from the process-wide
 * environment, so a test sets that first, then builds the router, and only then loads or passes
 * privacy data. Store, environment and log sink are global, and the fixture puts them back after
 * each test. Further tests cover a configuration answer that arrives over the event bus, the store
 * kept in the platform's settings, and the start of the native ad client.
 */
#include "sdk/vokads/api/AdsFactory.h"
#include "sdk/vokads/api/Advertising.h"
#include "sdk/vokads/core/PlatformAdsStore.h"
#include "sdk/vokads/nativeads/StandInNativeAdClient.h"

#include "AdsTestSupport.h"
#include "tests/sdk/vokcentralservices/BusRecorder.h"
#include "tests/sdk/vokcentralservices/FakePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace vokads {

namespace {

using test::parse;

// Flattens each event to "type status" plus the error message if there is one, so a whole run can
// be compared as text, such as "interstitial loadFinished No handler".
class EventLog : public AdvertisingDelegate {
public:
    std::vector<std::string> lines;
    void onPlacementEvent(const VokAdsPlacementEvent& e) override
    {
        lines.push_back(e.advertisementType + " " + e.status + (e.error ? " " + e.error->message : ""));
    }
};

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setAdsStore(makeMemoryAdsStore());
        // The sink captures this, so TearDown must take it out before the fixture is gone.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override
    {
        setLogSink(nullptr);
        setAdsEnvironment({});
        setAdsStore(nullptr);
    }

    // Builds the router for the configuration and loads an interstitial through it.
    std::string loadInterstitial(const std::string& config, bool tablet = false)
    {
        // Has to come before the router is built, which takes the client and the tablet flag from
        // here.
        setAdsEnvironment({client, nullptr, nullptr, tablet});
        auto router = createAdvertisingInternal(parseAdsConfig(config), Json::object());
        router->setDelegate(events);
        // Client and event log are shared by the calls within a test, so what an earlier call left
        // is dropped before loading.
        client->loads.clear();
        events->lines.clear();
        router->load("interstitial", "menu", nullptr);
        router->load("rewardedInterstitial", "menu", nullptr);
        // Only the first load is named. With the tablet mapping the result reads "loads tab;
        // rewardedInterstitial loadFinished No handler": the interstitial reached the client and
        // the rewarded type had no manager.
        std::string out = client->loads.empty() ? "no load" : "loads " + client->loads.front();
        for (const std::string& line : events->lines)
            out += "; " + line;
        return out;
    }

    std::shared_ptr<test::ManualClient> client = std::make_shared<test::ManualClient>();
    std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
    std::vector<std::string> logLines;
};

// The extra text lands inside "disabled" behind an existing entry, so it must be empty or begin
// with a comma. The mappings give different unit names, "plain" and "tab", so the unit that gets
// loaded tells which mapping was used.
std::string maxConfig(const char* component, const char* extra)
{
    return std::string(R"({"csdk": {"vokAds": {"components": {"interstitial": ")") + component +
           R"("}, "disabled": {"suppressionRules": true)" + extra +
           R"(}, "max": {"interstitialPlacementMapping": {"*": "plain"}, "interstitialPlacementMappingTablet": {"*": "tab"},
               "interstitialPlacementMappingPhone": {}}}}})";
}

TEST_F(FactoryTest, ComponentsSwitchesAndDeviceMappingsChooseTheManagers)
{
    EXPECT_EQ(loadInterstitial(maxConfig("max", "")),
              "no load; interstitial loadFinished No handler; rewardedInterstitial loadFinished No handler")
        << "an empty phone map makes no manager, though the plain key has entries";
    EXPECT_EQ(loadInterstitial(maxConfig("max", ""), true),
              "loads tab; rewardedInterstitial loadFinished No handler");
    EXPECT_EQ(loadInterstitial(maxConfig("max", R"(, "max": true)"), true),
              "no load; interstitial loadFinished No handler; rewardedInterstitial loadFinished No handler");
    // Same switch as in the case before, but the component is named "moPub", and the "max" switch
    // does not turn that one off.
    EXPECT_EQ(loadInterstitial(maxConfig("moPub", R"(, "max": true)"), true),
              "loads tab; rewardedInterstitial loadFinished No handler");
    EXPECT_EQ(loadInterstitial(R"({"csdk": {"vokAds": {"components": {"interstitial": "max"},
                  "disabled": {"suppressionRules": true}, "max": {"rewardedInterstitialPlacementMapping": {"*": "rv"}}}}})"),
              "no load; interstitial loadFinished No handler; rewardedInterstitial loadFinished No handler")
        << "a rewarded mapping without a rewarded component makes no manager";
    // This switch sits directly under "csdk" and turns all of the ads off.
    EXPECT_EQ(loadInterstitial(R"({"csdk": {"disabled": {"vokAds": true}, "vokAds": {}}})"),
              "no load; interstitial loadFinished No handler; rewardedInterstitial loadFinished No handler");
    // Text that is not JSON still gives a working router, which answers loads with "No handler",
    // so callers need no special case for a broken configuration.
    EXPECT_EQ(loadInterstitial("{ not json"),
              "no load; interstitial loadFinished No handler; rewardedInterstitial loadFinished No handler");
}

TEST_F(FactoryTest, NetworkSwitchesAndTheInstallTime)
{
    // The returned text is of no interest here; the call is made for the settings and the stored
    // install time it leaves behind.
    loadInterstitial(R"({"csdk": {"vokAds": {"components": {"interstitial": "ironSource"},
        "ironSource": {"appKey": "k"}, "disabled": {"vungle": true, "unityAds": 1}}}})");
    MediationSettings settings = mediationSettings();
    EXPECT_TRUE(settings.ironSourceEnabled);
    EXPECT_FALSE(settings.vungleEnabled);
    // The switch is the number 1, not true, and counts as on.
    EXPECT_FALSE(settings.unityAdsEnabled);
    // A network that "disabled" does not mention stays enabled.
    EXPECT_TRUE(settings.adMobEnabled);
    EXPECT_FALSE(client->isStarted()) << "the mediation client waits for a privacy status";

    // The second build must keep the time the first one wrote, or each start would look like a new
    // install.
    const Json first = *adsStore()->read("INSTALL_TIMESTAMP");
    loadInterstitial(R"({"csdk": {"vokAds": {"components": {"interstitial": "max"}}}})");
    EXPECT_EQ(*adsStore()->read("INSTALL_TIMESTAMP"), first);
    EXPECT_FALSE(mediationSettings().appLovinEnabled) << "no AppLovin key";
}

// With an ironSource client at hand, the ironSource set-up's placements go to it by name and the
// ad-unit client hears no load.
TEST_F(FactoryTest, TheIronSourceSetUpRunsOnTheIronSourceClientWhenThereIsOne)
{
    auto ironSource = std::make_shared<test::ManualIronSourceClient>();
    AdsEnvironment environment;
    // Both clients are given, so an empty load list on the ad-unit client shows a choice between
    // them and not the lack of one.
    environment.mediationClient = client;
    environment.ironSourceClient = ironSource;
    setAdsEnvironment(environment);
    auto router = createAdvertisingInternal(parseAdsConfig(R"({"csdk": {"vokAds": {
        "components": {"interstitial": "ironSource", "rewardedInterstitial": "ironSource"},
        "disabled": {"suppressionRules": true},
        "ironSource": {"appKey": "k", "interstitialPlacementMapping": {"*": "DefaultInterstitial"},
                       "rewardedInterstitialPlacementMapping": {"*": "DefaultRewardedVideo"}}}}})"),
                                            Json::object());
    router->setDelegate(events);
    router->load("interstitial", "menu", nullptr);
    router->load("rewardedInterstitial", "menu", nullptr);
    EXPECT_EQ(ironSource->interstitialLoads, 1);
    EXPECT_TRUE(client->loads.empty());
    // The rewarded load reports its start with an error text although it goes ahead; the
    // interstitial load adds no line.
    EXPECT_EQ(events->lines, std::vector<std::string>{"rewardedInterstitial loadStarted DuduData is empty."});
    // A weak reference expires with its last owner, so this shows that what the client points to
    // is still held while the router lives.
    EXPECT_FALSE(ironSource->rewarded.expired());
}

TEST_F(FactoryTest, RuntimePrivacyFlagsNeverGrantConsentByDefault)
{
    // Only the lines logged by this build may count towards the missing flags.
    logLines.clear();
    setAdsEnvironment({client, nullptr, nullptr, false});
    // Both switches are false, which turns the reading of privacy flags and user id from the
    // runtime configuration on. That configuration leaves out "hasConsent" and "ccpaOptOut".
    auto router = createAdvertisingInternal(
        parseAdsConfig(R"({"csdk": {"vokAds": {"components": {"interstitial": "ironSource"}, "ironSource": {"appKey": "k"},
            "disabled": {"privacyFlagsInRTConfig": false, "setUIDFromRTConf": false}}}})"),
        parse(R"({"gdprApplies": true, "ccpaApplies": false, "underAgeUser": false, "userIdentifier": "u9"})"));
    // Fatal on purpose: without a start the client may have no "consent" entry, and the lookup
    // below would throw.
    ASSERT_TRUE(client->isStarted());
    EXPECT_EQ(client->privacy.at("consent"), false) << "no \"hasConsent\": no consent";
    int missing = 0;
    // The comparison adds 1 for a matching line and 0 otherwise.
    for (const std::string& line : logLines)
        missing += line.find("Missing '") != std::string::npos;
    EXPECT_EQ(missing, 2) << "hasConsent and ccpaOptOut";
}

TEST_F(FactoryTest, AUserIdGivenWhileAppLovinStartsWaitsForTheStart)
{
    setAdsEnvironment({client, nullptr, nullptr, false});
    auto router = createAdvertisingInternal(
        parseAdsConfig(R"({"csdk": {"vokAds": {"components": {"rewardedInterstitial": "max"},
            "appLovin": {"sdkKey": "key-1"}, "disabled": {"suppressionRules": true},
            "max": {"rewardedInterstitialPlacementMapping": {"*": "rv"}}}}})"),
        Json::object());
    // Nothing may reach the client before it has started, so the id is held back. A second id
    // replaces the first instead of queueing behind it.
    router->setUserIdentifier("first", nullptr);
    router->setUserIdentifier("second", nullptr);
    EXPECT_EQ(client->userId, "");
    EXPECT_FALSE(client->started);
    // The player's consent, as the game and the routing logic give it.
    router->setCustomProperties(parse(R"({"gdprApplies": true, "hasConsent": true, "ccpaApplies": false,
                                          "underAgeUser": false})"));
    EXPECT_TRUE(client->started);
    EXPECT_EQ(client->userId, "second");  // the last one, once started
    // After the start there is nothing to wait for, and the id goes straight through.
    router->setUserIdentifier("third", nullptr);
    EXPECT_EQ(client->userId, "third");
}

// The configuration's answer over the bus builds the ads on the bus's thread. One that comes once
// the ads' owners let go builds nothing: the builder is no owner, so no ads are made (and then
// ended) on the bus's thread after their owners have gone.
TEST_F(FactoryTest, AConfigurationAnswerAfterTheOwnersLetGoBuildsNothing)
{
    // Static and counted up, so a repeated run in the same process gets a handle of its own: 9801
    // first, then 9802.
    static std::uintptr_t handle = 9800;
    vokeventbus_EventBus bus = vokcentralservices::createEventBus(++handle, "EventBus-adsowners");
    {
        // Plays the side that answers configuration requests. It lives in the inner block so that
        // it is gone before the bus is destroyed.
        vokcentralservices::test::BusRecorder logic(bus, "@eb.logic", {"#csdk.vokAds.evt"},
                                                    vokcentralservices::test::BusRecorder::As::Host);
        // The sink is called on the bus's thread while the test counts the lines, so both take
        // this lock.
        std::mutex mutex;
        std::vector<std::string> lines;
        setLogSink([&](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        });
        // Counts finished builds by their log line, as the build runs on another thread and
        // returns nothing to the test.
        const auto built = [&] {
            std::lock_guard lock(mutex);
            return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("Initialized with config") != std::string::npos;
            });
        };
        AdsEnvironment environment;
        environment.mediationClient = client;
        environment.eventBus = bus;
        setAdsEnvironment(environment);
        // The answer asks for the build's log, which tells that the ads were built.
        const std::string answer =
            R"({"jsonConfig": "{\"csdk\": {\"vokAds\": {\"debug\": {\"all\": true}}}}", "source": "remote"})";

        std::shared_ptr<IAdvertising> kept = createAdvertising(maxConfig("max", ""), {}, nullptr, nullptr);
        // The answer may only go out once the request is seen; sent earlier, it could find no one
        // waiting for it.
        logic.waitFor("#csdk.vokAds.evt", "configRequested");
        logic.publish("#csdk.vokAds", "reconfigure", answer.c_str());
        logic.drain();
        logic.drain();
        EXPECT_EQ(built(), 1) << "the answer builds the ads of an owner still there";

        std::shared_ptr<IAdvertising> dropped = createAdvertising(maxConfig("max", ""), {}, nullptr, nullptr);
        logic.waitFor("#csdk.vokAds.evt", "configRequested");
        // The order is the point of the test: the request is already out and the last owner goes
        // before the answer comes.
        dropped.reset();
        logic.publish("#csdk.vokAds", "reconfigure", answer.c_str());
        logic.drain();
        logic.drain();
        // The one build is that of the kept ads from the first answer; the second answer must not
        // add to it.
        EXPECT_EQ(built(), 1) << "ads were built for owners that had let go";
        kept.reset();
        // The sink refers to the lock and the lines of this block, so it is taken out before they
        // go.
        setLogSink(nullptr);
    }
    vokcentralservices::destroyEventBus(bus);
}

TEST(AdsPlatformStore, KeepsJsonValuesInThePlatformsSettings)
{
    auto platform = std::make_shared<vokcentralservices::test::FakePlatform>();
    PlatformAdsStore store(platform);
    EXPECT_EQ(store.read("k"), std::nullopt);
    store.write("k", parse(R"({"a": [1, 2]})"));
    EXPECT_EQ(store.read("k"), parse(R"({"a": [1, 2]})"));
    // Values are kept as text in the "vokads" settings. Text that doesn't parse reads like a
    // missing key, so damaged settings don't stop the reader.
    platform->writeSettings("vokads", {{"bad", "{not json"}});
    EXPECT_EQ(store.read("bad"), std::nullopt);
}

TEST_F(FactoryTest, TheNativeAdClientStartsWithItsKeyUnlessSwitchedOffAndTheProxyStaysEitherWay)
{
    struct Case {
        // A piece of JSON set inside "vokAds", without outer braces. The third row has a scheme
        // but no key, and the key is what the start depends on.
        const char* anzu;
        bool starts;
    } cases[] = {
        {R"("anzu": {"appKey": "k"})", true},
        {R"("anzu": {"appKey": "k"}, "disabled": {"anzu": true})", false},
        {R"("anzu": {"urlScheme": "s"})", false},
    };
    auto platform = std::make_shared<vokcentralservices::test::FakePlatform>();
    for (const Case& c : cases) {
        // A new client for each row, as one started by the first row would make the other two look
        // started.
        auto native = std::make_shared<StandInNativeAdClient>(platform, "http://127.0.0.1:9");
        AdsEnvironment environment;
        environment.platform = platform;
        environment.nativeAdClient = native;
        setAdsEnvironment(environment);
        const std::string config = std::string(R"({"csdk": {"vokAds": {"components": {"nativeAd": "anzu"}, )") + c.anzu + "}}}";
        auto router = createAdvertisingInternal(parseAdsConfig(config), Json::object());
        router->setDelegate(events);
        events->lines.clear();
        // The client starts only when a privacy status arrives, even a default one, so this call
        // has to come before the check.
        router->canCollectPersonalData(PrivacyStatus{});
        EXPECT_EQ(native->isStarted(), c.starts) << c.anzu;
        // The row that starts gives no "urlScheme", so the scheme compared here is one filled in
        // by default.
        if (c.starts)
            EXPECT_EQ(native->startSettings().urlScheme, "anzu.vostrahelm");
        // The proxy takes the load either way: no "No handler" (and no channel without its size).
        router->load("nativeAd", "billboard", nullptr);
        EXPECT_EQ(events->lines, std::vector<std::string>()) << c.anzu;
    }
}

} // namespace

} // namespace vokads
