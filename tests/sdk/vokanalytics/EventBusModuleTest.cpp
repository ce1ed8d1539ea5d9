#include "sdk/vokanalytics/analytics/Factory.h"
#include "sdk/vokanalytics/analytics/Firebase.h"
#include "sdk/vokanalytics/core/Storage.h"
#include "sdk/vokanalytics/analytics/Performance.h"
#include "sdk/vokanalytics/upload/Recorder.h"
#include "tests/sdk/vokcentralservices/BusRecorder.h"

#include "AnalyticsTestSupport.h"

#include <atomic>
#include <thread>

namespace vokanalytics::test {
namespace {

using VJson = vokcentralservices::Json; // jsoncpp takes the name Json here
using vokcentralservices::test::RecordedEvent;

struct BusFixture : ::testing::Test {
    Scratch scratch;
    std::shared_ptr<vokcentralservices::VokPlatformLinux> platform = makeLinuxPlatform(scratch);
    vokeventbus_EventBus handle = vokcentralservices::createEventBus(0x5a17, "analytics-test-bus");
    vokcentralservices::VokEventBus bus{handle};
    std::unique_ptr<vokcentralservices::test::BusRecorder> watcher = std::make_unique<vokcentralservices::test::BusRecorder>(
        // The routing logic's own subscription: the module takes id and consent requests from it only.
        handle, "@eb.logic", std::vector<std::string>{"#csdk.vokAnalytics.evt", "#sdk.evt", "#eb.error"},
        vokcentralservices::test::BusRecorder::As::Host);
    std::unique_ptr<VokAnalyticsInstance> instance;
    std::string trackingStatus = "NotDetermined";
    std::shared_ptr<RecordingFirebaseClient> firebase = std::make_shared<RecordingFirebaseClient>();

    void SetUp() override
    {
        VokAnalyticsHost host;
        host.platform = platform;
        host.firebase = firebase;
        host.folder = scratch.sub("sdk");
        host.trackingStatus = [this] { return trackingStatus; };
        const std::string config =
            R"({"csdk":{"vokAnalytics":{"vokAnalytics":{"applicationName":"gems"},
                "playerProfileService":{"applicationId":"app42"},"configUpdate":{"timeoutInSec":30}}}})";
        instance = VokAnalyticsFactory::createVokAnalytics(config, VJson::object(), host, &bus);
    }
    void TearDown() override
    {
        instance.reset();
        watcher.reset();
        vokcentralservices::destroyEventBus(handle);
    }
    VokAnalyticsReal& real() { return static_cast<VokAnalyticsReal&>(*instance->analytics); }
    void request(const char* action, const VJson& data) { watcher->publish("#csdk.vokAnalytics", action, data.dump().c_str()); }
    // Waits for the bus to deliver everything published so far.
    void fence()
    {
        // Each fence has its own action: the watcher keeps every event it has seen.
        const std::string action = "fence" + std::to_string(++fences);
        watcher->publish("#test.fence", action.c_str(), "{}");
        watcher->waitFor("#test.fence", action);
    }
    int fences = 0;
    std::vector<std::string> keptKinds()
    {
        EXPECT_TRUE(real().recorder().waitIdle(10000));
        std::vector<std::string> out;
        for (const StoredRecord& record : real().recorder().keptRecords()) {
            const VJson r = VJson::parse(record.data);
            out.push_back(r.value("st2", "") + "/" + r.value("st3", ""));
        }
        return out;
    }
};

TEST_F(BusFixture, TheModuleAnnouncesItselfAndTurnsRequestsIntoRecords)
{
    const RecordedEvent announced = watcher->waitFor("#sdk.evt", "initialized");
    EXPECT_EQ(announced.json()["name"], "VokAnalytics");
    EXPECT_EQ(watcher->waitFor("#csdk.vokAnalytics.evt", "analyticsDeviceID").json()["id"],
              instance->analytics->analyticsDeviceIdentifier());

    request("logMissionFinished", {{"failure", "timeout"}, {"missionID", "m1"}});
    request("logMissionFinished", {{"missionID", "m2"}});
    request("logCpuEvent", VJson::object());
    fence();
    const std::vector<std::string> kinds = keptKinds();
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "MISSION_FAILED/timeout"), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "MISSION_COMPLETED/"), kinds.end());

    // An unknown request is reported on the bus.
    request("noSuchAction", VJson::object());
    EXPECT_FALSE(watcher->waitFor("#eb.error", "error").channel.empty());
}

TEST_F(BusFixture, ProfileWritesWithoutARequestIdAreForwardedWithTheComputedOne)
{
    request("updateDPSValue", {{"val", "v1"}, {"field", "deviceColor"}, {"type", "string"}, {"agg", "upsert"}});
    const auto isColor = [](const RecordedEvent& e) {
        return e.action == "recordAnalyticsRequest" && e.json().value("fieldName", "") == "deviceColor";
    };
    fence();
    // Held until the player has answered the usage-sharing question.
    EXPECT_EQ(watcher->waitFor([&](const RecordedEvent& e) { return isColor(e) || e.channel == "#test.fence"; })
                  .channel,
              "#test.fence");
    real().setCustomProperties({{"usageSharing", true}});
    const RecordedEvent forwarded = watcher->waitFor(isColor);
    const VJson record = forwarded.json();
    EXPECT_EQ(record["association"], "DPS");
    EXPECT_EQ(record["requestId"].get<std::string>().size(), 32u);
    EXPECT_FALSE(record.contains("mapKeyName"));

    // With a request id the write is recorded under the computed id and not sent back.
    request("updatePPSValue", {{"val", "v2"}, {"field", "level"}, {"type", "int"}, {"agg", "upsert"},
                               {"requestId", "given"}, {"userID", "p1"}, {"mapKey", "k"}});
    fence();
    ASSERT_TRUE(real().recorder().waitIdle(10000));
    bool found = false;
    for (const StoredRecord& stored : real().recorder().keptRecords()) {
        const VJson r = VJson::parse(stored.data);
        if (r.value("n", "") != "level")
            continue;
        found = true;
        EXPECT_EQ(r["st1"], "PPS");
        EXPECT_EQ(r["uid"], "p1");
        EXPECT_EQ(r["c"], "k");
        EXPECT_EQ(r["req_id"], real().buildRequestIdHash("PPS", "p1", "level", "int", "v2"));
    }
    EXPECT_TRUE(found);
}

TEST_F(BusFixture, IdAndConsentRequestsAreTakenFromTheRoutingLogicOnly)
{
    vokcentralservices::test::BusRecorder other(handle, "@some.module", {});
    other.publish("#csdk.vokAnalytics", "setUserID", R"({"id":"intruder"})");
    other.publish("#csdk.vokAnalytics", "logEvent", R"({"n":"from-module","st1":"X"})");
    fence();
    EXPECT_EQ(instance->analytics->internal_getUserIdentifier(), "");
    // The module's plain event is kept.
    ASSERT_TRUE(real().recorder().waitIdle(10000));
    int fromModule = 0;
    for (const StoredRecord& record : real().recorder().keptRecords())
        fromModule += VJson::parse(record.data).value("n", "") == "from-module";
    EXPECT_EQ(fromModule, 1);
    request("setUserID", {{"id", "player-9"}});
    fence();
    EXPECT_EQ(instance->analytics->internal_getUserIdentifier(), "player-9");

    // Coming of age is told by the consent owner, which forgets the targeted-ads choice kept
    // while under age; from any other module it changes nothing.
    request("setQZTargetedMarketing", {{"qzTargetedMarketing", false}});
    fence();
    ASSERT_TRUE(real().getCustomProperties().contains("internalTargetedAds"));
    other.publish("#csdk.vokAnalytics", "userAgedUp", "{}");
    fence();
    EXPECT_TRUE(real().getCustomProperties().contains("internalTargetedAds"));
    vokcentralservices::test::BusRecorder consent(handle, "@csdk.vokCentralServices", {});
    consent.publish("#csdk.vokAnalytics", "userAgedUp", "{}");
    fence();
    EXPECT_FALSE(real().getCustomProperties().contains("internalTargetedAds"));
}

TEST_F(BusFixture, TheFirstConfigurationAnswerInitialisesTheThirdPartyOutputOnce)
{
    EXPECT_FALSE(real().firebase().initialized());
    // The request names its sender, a helper of the module, so the routing can take it.
    EXPECT_EQ(watcher->waitFor("#csdk.vokAnalytics.evt", "configRequested").sender, "@csdk.vokAnalytics.configGetter");
    real().internal_logFirebaseEvent("queued", {{"eventName", "queued"}, {"x", 1}});
    // An answer from anyone but the routing is no answer.
    vokcentralservices::test::BusRecorder other(handle, "@some.module", {});
    other.publish("#csdk.vokAnalytics", "reconfigure", R"({"jsonConfig":"{}","source":"intruder"})");
    fence();
    EXPECT_FALSE(real().firebase().initialized());
    request("reconfigure", {{"jsonConfig", R"({"csdk":{"vokAnalytics":{"disabled":{"firebase":true}}}})"},
                            {"source", "tag"}});
    fence();
    EXPECT_TRUE(real().firebase().initialized());
    // A later answer changes nothing.
    request("reconfigure", {{"jsonConfig", "{}"}, {"source", "late"}});
    fence();
    EXPECT_TRUE(real().firebase().initialized());
    // The answers are the configuration getter's: the module does not take them for unknown
    // actions, while an action nobody knows is one.
    fence();
    EXPECT_EQ(watcher->events("#eb.error").size(), 0u);
    request("noSuchAction", VJson::object());
    fence();
    fence();  // the error is published while the request is handled, after the first fence
    ASSERT_EQ(watcher->events("#eb.error").size(), 1u);
    EXPECT_NE(watcher->events("#eb.error")[0].data.find("NSCocoaErrorDomain-3328"), std::string::npos);
}

TEST_F(BusFixture, PersonalisedAdsAreAllowedToTheThirdPartyOnlyOnThePlayersYes)
{
    real().internal_initializeFirebase(VJson::object());
    struct Case {
        VJson data;
        const char* expected;
    };
    // A refusal where no consent law applies is still a refusal, and a message without the
    // answer is no yes.
    const Case cases[] = {
        {{{"gdprApplies", false}, {"hasConsent", false}, {"ccpaApplies", true}, {"ccpaOptOut", true}}, "NO"},
        {{{"gdprApplies", true}, {"hasConsent", true}}, "YES"},
        {{{"gdprApplies", true}}, "NO"},
        {{{"gdprApplies", false}, {"hasConsent", true}}, "YES"},
        {VJson::object(), "NO"},
    };
    std::size_t seen = 0;
    for (const Case& c : cases) {
        request("updateFirebaseAdsConsentStatus", c.data);
        fence();
        std::vector<std::string> told;
        for (const RecordingFirebaseClient::Call& call : firebase->calls())
            if (call.kind == "property" && call.name == "allow_personalized_ads")
                told.push_back(call.value.get<std::string>());
        ASSERT_EQ(told.size(), ++seen) << c.data.dump();
        EXPECT_EQ(told.back(), c.expected) << c.data.dump();
    }
}

TEST_F(BusFixture, TheTrackingStatusIsWrittenOncePerChange)
{
    const auto written = [&] {
        std::vector<std::string> values;
        EXPECT_TRUE(real().recorder().waitIdle(10000));
        for (const StoredRecord& stored : real().recorder().keptRecords()) {
            const VJson r = VJson::parse(stored.data);
            if (r.value("n", "") == "att_status") {
                EXPECT_EQ(r["st1"], "DPS");
                values.push_back(r.value("v", ""));
            }
        }
        return values;
    };
    EXPECT_EQ(written(), (std::vector<std::string>{"NotDetermined"}));
    real().suspended();
    real().resumed();
    real().suspended();
    real().resumed();
    EXPECT_EQ(written(), (std::vector<std::string>{"NotDetermined"}));
    trackingStatus = "Denied";
    real().suspended();
    real().resumed();
    EXPECT_EQ(written(), (std::vector<std::string>{"NotDetermined", "Denied"}));
}

TEST(EventBusModuleTest, AnnouncementsMadeWhileTheModuleSubscribesGoOutAsTheModules)
{
    // The analytics announces from its own thread; some of it comes while the module is still
    // subscribing. Every announcement must carry the module's subscription, never the bus's
    // global token (the routing refuses an announcement from another publisher). The announcer
    // goes on from before the subscription until it is made, and makes a bounded number of
    // announcements whatever the threads' pace: a held announcement costs little, one sent after
    // the subscription a delivery. The last one waits until the subscription is made: on a loaded
    // machine the announcer can make all the others before the module even has its bus, and an
    // announcement with no bus yet is dropped.
    constexpr int kMostAnnouncements = 3000;
    vokeventbus_EventBus handle = vokcentralservices::createEventBus(0x5a18, "analytics-subscribe-bus");
    vokcentralservices::VokEventBus bus{handle};
    {
        vokcentralservices::test::BusRecorder watcher(handle, "@eb.logic", {"#csdk.vokAnalytics.evt", "#sdk.evt"},
                                                      vokcentralservices::test::BusRecorder::As::Host);
        auto module = std::make_shared<VokAnalyticsEventHandler>();
        std::atomic<bool> started{false}, stop{false};
        std::thread announcer([&] {
            for (int made = 0; made < kMostAnnouncements && !stop; ++made) {
                started = true;
                module->internalTargetedAdsChanged(true);
            }
            while (!stop)
                std::this_thread::yield();
            module->internalTargetedAdsChanged(false);
        });
        while (!started)
            std::this_thread::yield();
        module->startWithEventBus(&bus, {}, "1.0", "");
        stop = true;
        announcer.join();
        // The last announcement comes after the subscription was made, and after every other one.
        ASSERT_EQ(watcher.waitFor("#csdk.vokAnalytics.evt", "internalTargetedAdsOff").action, "internalTargetedAdsOff");
        std::size_t announcements = 0;
        for (const RecordedEvent& e : watcher.recorded()) {
            if (e.channel == "#test.fence" || e.channel == "#me")
                continue;
            ++announcements;
            EXPECT_EQ(e.publisher, "@csdk.vokAnalytics") << e.channel << " " << e.action;
        }
        EXPECT_GT(announcements, 2u);
        module.reset();
    }
    vokcentralservices::destroyEventBus(handle);
}

TEST(FirebaseOutputTest, TheDebugSwitchIsStoredForTheNextLaunch)
{
    Scratch scratch;
    for (const bool on : {false, true}) {
        VokAnalyticsDefaults defaults(scratch.sub(on ? "on" : "off"));
        auto client = std::make_shared<RecordingFirebaseClient>();
        VokFirebase output(client, &defaults);
        output.initialize({{"csdk", {{"vokAnalytics", {{"debug", {{"firebase", on}}}}}}}});
        EXPECT_EQ(defaults.getString("/google/firebase/debug_mode").has_value(), on);
        EXPECT_EQ(defaults.getString("/google/measurement/debug_mode").value_or(""), on ? "true" : "");
    }
}

TEST(FirebaseOutputTest, AnOutputNeverConfiguredKeepsOnlyTheLatestEventsAndItsConsentSetting)
{
    auto client = std::make_shared<RecordingFirebaseClient>();
    VokFirebase output(client);
    output.setAdsConsentStatus(false);
    const std::size_t made = VokFirebase::kMaxCachedEvents + 100;
    for (std::size_t i = 0; i < made; ++i)
        output.logEventWithName("e" + std::to_string(i), {{"i", i}});
    output.initialize(VJson::object());
    const std::vector<RecordingFirebaseClient::Call> calls = client->calls();
    ASSERT_EQ(calls.size(), VokFirebase::kMaxCachedEvents + 1);
    EXPECT_EQ(calls.front().kind, "property");
    EXPECT_EQ(calls.front().value, "NO");
    EXPECT_EQ(calls[1].name, "e" + std::to_string(made - VokFirebase::kMaxCachedEvents));
    EXPECT_EQ(calls.back().name, "e" + std::to_string(made - 1));
}

TEST(FirebaseOutputTest, TheLinuxRecorderKeepsOnlyItsLatestCalls)
{
    RecordingFirebaseClient client;
    const std::size_t made = RecordingFirebaseClient::kMaxCalls + 7;
    for (std::size_t i = 0; i < made; ++i)
        client.logEvent("e" + std::to_string(i), VJson::object());
    const std::vector<RecordingFirebaseClient::Call> calls = client.calls();
    ASSERT_EQ(calls.size(), RecordingFirebaseClient::kMaxCalls);
    EXPECT_EQ(calls.front().name, "e7");
    EXPECT_EQ(calls.back().name, "e" + std::to_string(made - 1));
}

TEST(PerformanceTest, SamplesPauseResumeAndReportOnlyWhatTheyMeasured)
{
    VJson config = {{"csdk", {{"vokAnalytics", {{"performance", {{"sampleInterval", 0.5}}}}}}}};
    VokPerformance sampler(config, std::weak_ptr<VokAnalyticsLogic>(), true, false);
    sampler.perfSampleStart("round", 7, {{"autoPause", true}});
    EXPECT_TRUE(sampler.perfSampleAction("round", 0));
    EXPECT_FALSE(sampler.perfSampleAction("round", 0));
    EXPECT_TRUE(sampler.perfSampleAction("round", 1));
    EXPECT_FALSE(sampler.perfSampleAction("missing", 0));
    EXPECT_FALSE(sampler.perfSampleAction("round", 9));
    EXPECT_EQ(sampler.perfGetValues()[2], 30.0);

    // 60 frames a second, measured over at least one sample period, count as the target's 30.
    for (int frame = 0; frame <= 60; ++frame)
        sampler.displayLinkTick(10.0 + frame / 60.0);
    EXPECT_NEAR(sampler.latestFPS(), 60.0, 0.5);
    sampler.tick();
    const VokPerfMeasure values = sampler.perfGetValues();
    EXPECT_NEAR(values[0], 60.0, 0.5);
    EXPECT_EQ(values[1], 30.0);
    EXPECT_EQ(values[3], 30.0);

    // Suspended, the app sample is reported and gone; the game's sample waits, paused.
    sampler.suspended();
    EXPECT_EQ(sampler.perfGetValues()[0], -1.0);
    EXPECT_FALSE(sampler.perfSampleAction("round", 0));
    sampler.resumed();
    EXPECT_EQ(sampler.perfGetValues()[2], 30.0);
    EXPECT_TRUE(sampler.perfSampleAction("round", 2));
}

} // namespace
} // namespace vokanalytics::test
