#include "BusRecorder.h"
#include "sdk/vokcentralservices/logic/RoutingLogic.h"

#include <gtest/gtest.h>

#include <thread>

namespace vokcentralservices::test {

namespace {

// A bus with the routing logic on it, a stand-in for each module that takes part (each under
// the module's registered id, listening on its command channel: that makes it the owner of the
// module's event channels) and a watcher of the error and dead-letter channels.
class RoutingLogicTest : public ::testing::Test {
protected:
    // The bus comes first because the logic and the recorders are built on its handle.
    void SetUp() override
    {
        // The first case gets handle 8000, the next 8001, so no two cases meet on one bus.
        bus = createEventBus(8000 + nextHandle++, "EventBus-routing");
        RoutingLogic::create(bus);
        ads = std::make_unique<BusRecorder>(bus, "@csdk.vokAds", std::vector<std::string>{"#csdk.vokAds"});
        analytics =
            std::make_unique<BusRecorder>(bus, "@csdk.vokAnalytics", std::vector<std::string>{"#csdk.vokAnalytics"});
        // Two channels: the plain one receives commands such as setAnalyticsID, the tags one
        // receives the getTag requests, and the cases count them separately.
        central = std::make_unique<BusRecorder>(bus, "@csdk.vokCentralServices",
                                                std::vector<std::string>{"#csdk.vokCentralServices",
                                                                         "#csdk.vokCentralServices.tags"});
        // Its id belongs to no module, so the watcher can also play the outsider whose
        // announcements are refused.
        watcher = std::make_unique<BusRecorder>(bus, "watcher", std::vector<std::string>{"#eb.error", "#eb.dead"});
    }
    void TearDown() override
    {
        // The recorders work on the bus handle, so they are released, newest first, before the bus
        // is destroyed.
        watcher.reset();
        central.reset();
        analytics.reset();
        ads.reset();
        destroyEventBus(bus);
    }
    // Lets the logic handle everything published so far, and whatever its rules publish.
    void settle()
    {
        // Say a configRequested is queued: the first drain ends once the logic has taken it and
        // queued its reconfigure, the second once that reconfigure has arrived. After a single
        // drain a count could miss the answer.
        watcher->drain();
        watcher->drain();
    }
    // Leaves the logic with the central services started and the device id known, but without a
    // user id, which the remote-only case relies on.
    void centralReadyWithDevice()
    {
        // Starts of different modules share "#sdk.evt"; the name in the data says which module
        // started.
        central->publish("#sdk.evt", "initialized", R"({"name": "VokCentralServices", "version": "1"})");
        analytics->publish("#csdk.vokAnalytics.evt", "analyticsDeviceID", R"({"id": "dev-1"})");
        settle();
    }

    // Valid from SetUp to TearDown, which destroys it.
    vokeventbus_EventBus bus = nullptr;
    // Pointers, so that SetUp can create the recorders after the bus and TearDown can release them
    // before it.
    std::unique_ptr<BusRecorder> ads, analytics, central, watcher;
    // Static because gtest builds a new fixture object for each case; an ordinary member would
    // start at 0 again and repeat handle 8000.
    static inline int nextHandle = 0;
};

} // namespace

// Answering with the default does not use up the request: it stays pending and turns into a tag
// request once the central services and the device id are there.
TEST_F(RoutingLogicTest, AConfigurationRequestBeforeTheCentralServicesAreReadyGetsTheDefaultAtOnce)
{
    ads->publish("#csdk.vokAds.evt", "configRequested", R"({"jsonConfig": "{\"a\":1}"})");
    RecordedEvent reconfigure = ads->waitFor("#csdk.vokAds", "reconfigure");
    // The configuration travels as text inside the data; it is compared as a string, not as an
    // object.
    EXPECT_EQ(reconfigure.json(), (Json{{"jsonConfig", "{\"a\":1}"}, {"source", "app"}}));
    EXPECT_EQ(reconfigure.sender, "@eb.logic");
    settle();
    EXPECT_TRUE(central->events("#csdk.vokCentralServices.tags").empty());

    centralReadyWithDevice();
    RecordedEvent setId = central->waitFor("#csdk.vokCentralServices", "setAnalyticsID");
    EXPECT_EQ(setId.json()["value"], "dev-1");
    RecordedEvent getTag = central->waitFor("#csdk.vokCentralServices.tags", "getTag");
    // The pending request kept its configuration: the text given before the start comes back as
    // currentTag, and local false marks the remote request.
    EXPECT_EQ(getTag.json(), (Json{{"name", "SDK_CONFIG_VOKADS"}, {"currentTag", "{\"a\":1}"}, {"local", false}}));
}

TEST_F(RoutingLogicTest, WithEverythingKnownTheRemoteRequestGoesOutBeforeTheLocalOne)
{
    centralReadyWithDevice();
    ads->publish("#csdk.vokAds.evt", "configRequested", R"({"jsonConfig": "{}"})");
    settle();
    auto tags = central->events("#csdk.vokCentralServices.tags");
    // ASSERT, not EXPECT: with fewer than two entries the indexing below would run past the end.
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].json()["local"], false);
    EXPECT_EQ(tags[1].json()["local"], true);
}

TEST_F(RoutingLogicTest, APreloadedTagIsOnlyAskedForLocally)
{
    centralReadyWithDevice();
    // Names the tag that the request below leads to, and arrives before it. Without this event the
    // same request gives two getTag events, as in the case above.
    central->publish("#csdk.vokCentralServices.evt", "configPreloaded",
                     R"({"tagName": "SDK_CONFIG_VOKADS", "success": true, "sdkName": "VokAds"})");
    ads->publish("#csdk.vokAds.evt", "configRequested", R"({"jsonConfig": "{}"})");
    settle();
    auto tags = central->events("#csdk.vokCentralServices.tags");
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].json()["local"], true);
}

TEST_F(RoutingLogicTest, RemoteOnlyRequestsWaitForTheUserId)
{
    centralReadyWithDevice();
    ads->publish("#csdk.vokAds.evt", "rewardConfigRequested", R"({"rewardConfig": "[]"})");
    settle();
    // The central services and the device id were enough for configRequested, but the reward
    // request is still held back here.
    EXPECT_TRUE(central->events("#csdk.vokCentralServices.tags").empty());
    central->publish("#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "u1", "shouldSync": true})");
    RecordedEvent getTag = central->waitFor("#csdk.vokCentralServices.tags", "getTag");
    EXPECT_EQ(getTag.json()["name"], "SDK_CONFIG_VOKADS_REWARD");
}

TEST_F(RoutingLogicTest, ReceivedTagsAreForwardedInTheFormTheirModuleExpects)
{
    // One tag feeds two modules: its text goes to the ads module as jsonConfig, its resources to
    // the analytics log event.
    central->publish("#csdk.vokCentralServices.evt", "tagReceived",
                     R"({"name": "SDK_CONFIG_VOKADS", "tag": "{\"x\": 2}", "source": "remote",
                         "resources": "{\"set\": \"s1\"}"})");
    central->publish("#csdk.vokCentralServices.evt", "tagReceived",
                     R"({"name": "SDK_CONFIG_VOKADS_RULES", "tag": "{\"cap\": 3}", "source": "local"})");
    central->publish("#csdk.vokCentralServices.evt", "tagReceived",
                     R"({"name": "SDK_CONFIG_VOKADS_REWARD", "tag": "not json", "source": "local"})");
    central->publish("#csdk.vokCentralServices.evt", "tagReceived",
                     R"({"name": "CROSSPROMO_CAMPAIGN_CONFIGS", "tag": "{\"crossPromoDynamicLink\": \"l\"}"})");
    RecordedEvent reconfigure = ads->waitFor("#csdk.vokAds", "reconfigure");
    EXPECT_EQ(reconfigure.json(), (Json{{"jsonConfig", "{\"x\": 2}"}, {"source", "remote"}}));
    RecordedEvent frequency = ads->waitFor("#csdk.vokAds", "updateFrequency");
    // Unlike jsonConfig above, this tag's text is parsed, and the resulting object is itself the
    // data.
    EXPECT_EQ(frequency.json(), (Json{{"cap", 3}}));
    RecordedEvent logged = analytics->waitFor("#csdk.vokAnalytics", "logEvent");
    EXPECT_EQ(logged.json()["st1"], "P_ENG");
    EXPECT_EQ(logged.json()["data"]["resources"], "{\"set\": \"s1\"}");
    settle();
    // The reward tag's text, "not json", must not produce a reward list, and the cross-promotion
    // tag is meant for another module.
    for (const RecordedEvent& e : ads->events("#csdk.vokAds")) {
        EXPECT_NE(e.action, "updateRewardList");
        EXPECT_NE(e.action, "updateCrossPromo");
    }
    // Nobody subscribes to the cross-promotion module's channel here: its copy is a dead letter.
    RecordedEvent dead = watcher->waitFor([](const RecordedEvent& e) {
        // A dead letter wraps the undelivered event, so the original channel sits inside its event
        // member. The channel test comes first, so that member is read from dead letters alone.
        return e.channel == "#eb.dead" && e.json()["event"]["channel"] == "#csdk.vokMarketing.crossPromo";
    });
    EXPECT_EQ(dead.action, "handle");
}

TEST_F(RoutingLogicTest, AnnouncementsAreTakenOnlyFromTheModuleThatOwnsTheChannel)
{
    // The analytics stand-in poses as the ads module and as the central services: the free-text
    // sender is set to the module's name, but its token belongs to another module.
    analytics->publish("#csdk.vokAds.evt", "configRequested", R"({"jsonConfig": "{}"})", "ads");
    analytics->publish("#sdk.evt", "initialized", R"({"name": "VokCentralServices"})", "central");
    MinEvent global{"#csdk.vokCentralServices.evt", "userIDChanged", "central", R"({"userID": "forged"})"};
    // Published straight through the bus call, because a recorder publishes with its own token;
    // the global token belongs to no module.
    vokeventbus_publish(bus, TOKEN_GLOBAL, kMinEventSize, &global);
    // A subscriber that is no module cannot report a version either, whatever name it gives.
    watcher->publish("#sdk.evt", "initialized", R"({"name": "Other", "version": "9"})");
    settle();
    auto errors = watcher->events("#eb.error");
    ASSERT_EQ(errors.size(), 4u);
    for (const RecordedEvent& e : errors) {
        EXPECT_EQ(e.json()["t"], "badSender");
        EXPECT_EQ(e.sender, "@eb.logic");
    }
    EXPECT_TRUE(ads->events("#csdk.vokAds").empty());
    // The central services were not made ready by the forgery: a request still gets the default.
    ads->publish("#csdk.vokAds.evt", "configRequested", R"({"jsonConfig": "{}"})");
    EXPECT_EQ(ads->waitFor("#csdk.vokAds", "reconfigure").json()["source"], "app");
}

TEST_F(RoutingLogicTest, AnImpostorOfTheCentralServicesSteersNothing)
{
    // Listening on the central services' command channel under an id of its own does not make a
    // subscriber the module: its forged announcements, a forged start and a reset are refused.
    BusRecorder impostor(bus, "impostor", {"#csdk.vokCentralServices"});
    // The real modules start first, so that a forged consent, if it were taken, would have a
    // running ads module to reach.
    central->publish("#sdk.evt", "initialized", R"({"name": "VokCentralServices", "version": "1"})");
    ads->publish("#sdk.evt", "initialized", R"({"name": "VokAds", "version": "1"})");
    settle();
    struct Forged {
        const char* channel;
        const char* action;
        const char* data;
    };
    // The order matters: the errors are compared with these rows by index.
    const Forged forged[] = {
        {"#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "forged", "shouldSync": true})"},
        {"#csdk.vokCentralServices.evt", "consentStatusUpdated", R"({"GDPRApplies": true, "targetedAdsAccepted": true})"},
        {"#sdk.evt", "initialized", R"({"name": "VokCentralServices", "version": "9"})"},
        {"#eb.logic", "reset", nullptr},
    };
    // The sender text is the real module's id, but the token stays the impostor's.
    for (const Forged& f : forged)
        impostor.publish(f.channel, f.action, f.data, "@csdk.vokCentralServices");
    settle();
    const auto errors = watcher->events("#eb.error");
    ASSERT_EQ(errors.size(), std::size(forged));
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i].json()["t"], "badSender") << forged[i].action;
        EXPECT_EQ(errors[i].json()["event"]["action"], forged[i].action);
    }
    // Other commands may have reached the ads module, so only the consent action is ruled out.
    for (const RecordedEvent& e : ads->events("#csdk.vokAds"))
        EXPECT_NE(e.action, "updateGDPRConsentStatus") << e.data;
    EXPECT_TRUE(analytics->events("#csdk.vokAnalytics").empty()) << "no forged user id reached the analytics";
    // Nor was the logic reset: it still knows the real central services and hands them the id.
    analytics->publish("#csdk.vokAnalytics.evt", "analyticsDeviceID", R"({"id": "dev-1"})");
    // After a reset the device id would lead to no command, as the host's reset case shows.
    EXPECT_EQ(central->waitFor("#csdk.vokCentralServices", "setAnalyticsID").json()["value"], "dev-1");
}

TEST_F(RoutingLogicTest, NeitherTheLogicsIdNorALiveModulesIdCanBeTaken)
{
    // "@eb.logic" is the bus's own; the central services' id belongs to the live module.
    for (const char* id : {"@eb.logic", "@csdk.vokCentralServices"}) {
        // Lives for one turn of the loop, so the first taker is gone before the second tries its
        // id.
        BusRecorder taker(bus, id, {"#csdk.vokCentralServices", "#csdk.vokAds.evt"});
        EXPECT_FALSE(taker.subscribed()) << id;
        // A refused recorder may hold no token; the forgery is tried only if it has one.
        if (taker.token())
            taker.publish("#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "forged"})");
    }
    settle();
    const auto errors = watcher->events("#eb.error");
    // One refusal for each id; the forged events add nothing to this channel.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].json()["m"], "id is reserved for the bus");
    EXPECT_EQ(errors[1].json()["t"], "idTaken");
    // The forged events had no subscription to name them: dead letters, never announcements.
    EXPECT_TRUE(analytics->events("#csdk.vokAnalytics").empty());
    // The logic and the module are still subscribed: the module's own announcement is taken.
    central->publish("#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "u1"})");
    EXPECT_EQ(analytics->waitFor("#csdk.vokAnalytics", "setUserID").json()["id"], "u1");
    EXPECT_EQ(analytics->waitFor("#csdk.vokAnalytics", "setUserID").sender, "@eb.logic");
}

TEST_F(RoutingLogicTest, BadDataAndUnknownControlActionsAreReported)
{
    ads->publish("#csdk.vokAds.evt", "configRequested", "{");
    // Sent as the host, whose control events the logic accepts; the event must get past the sender
    // check to be found unknown.
    publishAsHost(bus, MinEvent{"#eb.logic", "explode", nullptr, nullptr});
    settle();
    auto errors = watcher->events("#eb.error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].json()["t"], "badEvent");
    EXPECT_EQ(errors[0].sender, "@eb.logic");
    // The report names "@eb" although the event was given no sender, and has no data member
    // because the event had no data.
    EXPECT_EQ(errors[1].json(), (Json{{"t", "unknown"},
                                      {"m", "Unknown action"},
                                      {"event", {{"channel", "#eb.logic"}, {"action", "explode"}, {"sender", "@eb"}}}}));
    EXPECT_TRUE(ads->events("#csdk.vokAds").empty());
}

TEST_F(RoutingLogicTest, TheHostsResetDropsPendingRulesAndReadiness)
{
    // This request is pending and the central services are ready, so the device id alone would set
    // off both setAnalyticsID and getTag. The reset has to come before it.
    ads->publish("#csdk.vokAds.evt", "configRequested", R"({"jsonConfig": "{}"})");
    central->publish("#sdk.evt", "initialized", R"({"name": "VokCentralServices"})");
    settle();
    // Anybody else's reset is refused; the host's is taken.
    MinEvent reset{"#eb.logic", "reset", nullptr, nullptr};
    vokeventbus_publish(bus, TOKEN_GLOBAL, kMinEventSize, &reset);
    settle();
    // Counted before the host's reset is sent, so the single refusal can only be the first one's.
    ASSERT_EQ(watcher->events("#eb.error").size(), 1u);
    EXPECT_EQ(watcher->events("#eb.error")[0].json()["t"], "badSender");
    publishAsHost(bus, reset);
    analytics->publish("#csdk.vokAnalytics.evt", "analyticsDeviceID", R"({"id": "dev-1"})");
    settle();
    EXPECT_TRUE(central->events("#csdk.vokCentralServices.tags").empty());
    EXPECT_TRUE(central->events("#csdk.vokCentralServices").empty());
}

TEST_F(RoutingLogicTest, RepeatedCentralServicesStartsLeaveOneAnalyticsIdRule)
{
    central->publish("#sdk.evt", "initialized", R"({"name": "VokCentralServices"})");
    central->publish("#sdk.evt", "initialized", R"({"name": "VokCentralServices"})");
    analytics->publish("#csdk.vokAnalytics.evt", "analyticsDeviceID", R"({"id": "dev-9"})");
    settle();
    // If each start had added its own rule, the one device id would arrive twice.
    EXPECT_EQ(central->events("#csdk.vokCentralServices").size(), 1u);
}

TEST_F(RoutingLogicTest, AModuleStartReportsItsVersionOnceAnalyticsIsReady)
{
    BusRecorder profile(bus, "profile-watch", {"#csdk.vokCentralServices.profileService"});
    ads->publish("#sdk.evt", "initialized", R"({"name": "VokAds", "version": "3.0"})");
    settle();
    EXPECT_TRUE(analytics->events("#csdk.vokAnalytics").empty());
    analytics->publish("#sdk.evt", "initialized", R"({"name": "VokAnalytics", "version": "7.1", "ZubSDKVersion": "2.0"})");
    settle();
    auto toAnalytics = analytics->events("#csdk.vokAnalytics");
    // The configuration request, the analytics module's own version report, then the ads report
    // that had been waiting.
    ASSERT_EQ(toAnalytics.size(), 3u);
    EXPECT_EQ(toAnalytics[0].action, "getConfig");
    EXPECT_EQ(toAnalytics[1].json()["st3"], "VokAnalytics");
    EXPECT_EQ(toAnalytics[1].json()["data"], (Json{{"ZubSDKVersion", "2.0"}, {"version", "7.1"}}));
    EXPECT_EQ(toAnalytics[2].json()["st3"], "VokAds");
    // The ads start named no ZubSDKVersion; the value comes from the analytics start.
    EXPECT_EQ(toAnalytics[2].json()["data"]["ZubSDKVersion"], "2.0");
    auto updates = profile.events("#csdk.vokCentralServices.profileService");
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[0].json()["name"], "zubsdk_version");
    EXPECT_EQ(updates[1].json()["name"], "VokAnalytics_version");
    EXPECT_EQ(updates[2].json()["name"], "VokAds_version");

    // A name outside the module table, from a module: only its version report.
    ads->publish("#sdk.evt", "initialized", R"({"name": "Other", "version": "9"})");
    settle();
    ASSERT_EQ(analytics->events("#csdk.vokAnalytics").size(), 4u);
    EXPECT_EQ(analytics->events("#csdk.vokAnalytics")[3].json()["st3"], "Other");
}

TEST_F(RoutingLogicTest, TheCampaignConfigurationIsRequestedOncePerSession)
{
    centralReadyWithDevice();
    central->publish("#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "u1"})");
    BusRecorder marketing(bus, "@csdk.vokMarketing", {"#csdk.vokMarketing"});
    for (const char* session : {"s1", "s1", "", ""}) {
        std::string data = std::string(R"({"sessionID": ")") + session + "\"}";
        marketing.publish("#csdk.vokMarketing.crossPromo.evt", "crossPromoDynamicLinkConfigRequested", data.c_str());
    }
    settle();
    // The sessions s1, s1, "", "" give three requests: the repeated s1 adds none, while each empty
    // id counts as new.
    EXPECT_EQ(central->events("#csdk.vokCentralServices.tags").size(), 3u);
}

} // namespace vokcentralservices::test

namespace vokcentralservices::test {

TEST(SharedEventBus, IsCreatedOnceWithOneRoutingLogicWhateverTheThreads)
{
    vokeventbus_EventBus handles[2] = {};
    // Each thread writes its own element, and both are joined before either is read.
    std::thread a([&] { handles[0] = vokeventbus_shared(); });
    std::thread b([&] { handles[1] = vokeventbus_shared(); });
    a.join();
    b.join();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(handles[0]), 42u);
    EXPECT_EQ(handles[0], handles[1]);
    BusRecorder errors(handles[0], "shared-errors", {"#eb.error"});
    MinEvent control{"#eb.logic", "bogus", nullptr, nullptr};
    vokeventbus_publish(handles[0], TOKEN_GLOBAL, kMinEventSize, &control);
    // Each logic on the bus would answer the unknown action, so one error means one logic. The
    // drain after the wait gives a second error time to show up.
    errors.waitFor("#eb.error", "error");
    errors.drain();
    auto got = errors.events("#eb.error");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].sender, "@eb.logic");
}

} // namespace vokcentralservices::test
