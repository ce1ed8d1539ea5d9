// The ads SDK whole, as the game uses it: the game-facing interface, the factory, the router,
// the managers and the stand-in mediation client against the local game server, with and
// without the event bus.
#include "services/linux/VokPlatformLinux.h"
#include "sdk/vokads/api/Advertising.h"
#include "sdk/vokads/api/AdsFactory.h"
#include "sdk/vokads/mediation/StandInMediationClient.h"
#include "sdk/vokads/nativeads/StandInNativeAdClient.h"
#include "tests/sdk/vokcentralservices/BusRecorder.h"
#include "tools/gameserver/LocalRoutes.h"

#include "AdsTestSupport.h"
#include "tests/support/LinuxHttpDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace vokads {

namespace {

namespace fs = std::filesystem;
using test::parse;

// The text contains a comment line, so the parser has to accept comments in JSON. The "*" entries
// map whatever placement a test uses to one ad unit, "rv-unit" or "is-unit". The offerwall is
// named without a key or placement mapping of its own.
const char* kConfig = R"({
  // The game's set-up: ironSource for both full-screen types, the rules switched off.
  "csdk": {"vokAds": {
    "components": {"interstitial": "ironSource", "rewardedInterstitial": "ironSource", "offerWall": "tapjoy"},
    "ironSource": {"appKey": "local-app-key",
                   "rewardedInterstitialPlacementMapping": {"*": "rv-unit"},
                   "interstitialPlacementMapping": {"*": "is-unit"}},
    "disabled": {"suppressionRules": true}
  }}
})";

// What the game's listener heard.
class RecordingListener : public IAdvertisingListener {
public:
    // A copy of what a callback delivered, so tests can look at it after the event itself is gone.
    // Events and rewards share the one type, which keeps their common order in a single list.
    struct Heard {
        std::string what;  // status, or "reward"
        std::string placement;
        std::string showId;
        bool error = false;
        std::string message;
        std::int64_t amount = 0;
        bool hasTexture = false;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::uint8_t> firstPixel;  // RGBA of the texture's first pixel
    };

    void onCustomActionReceived(const std::string&) override {}
    void onPlacementEvent(const PlacementEvent& event) override
    {
        Heard heard;
        heard.what = event.status;
        heard.placement = event.placement;
        heard.showId = event.showId;
        heard.error = event.error.error;
        heard.message = event.error.message;
        heard.hasTexture = event.hasTexture;
        heard.width = event.width;
        heard.height = event.height;
        // The pixels are copied inside the callback, as four bytes of the first pixel. The
        // callback writes to a local, so it has to run before getPixelData returns. Events without
        // a texture may carry no function, hence the check.
        if (event.getPixelData)
            event.getPixelData([&heard](const std::uint8_t* pixels) { heard.firstPixel.assign(pixels, pixels + 4); });
        add(std::move(heard));
    }
    void onRewardReceived(const Reward& reward) override
    {
        Heard heard;
        heard.what = "reward";
        heard.placement = reward.placement;
        heard.showId = reward.showId;
        // For a reward the message field carries the item's name, such as "coins".
        heard.message = reward.item;
        heard.amount = reward.amount;
        add(std::move(heard));
    }

    // Waits (up to ten seconds) for a heard item with this status and placement.
    Heard waitFor(const std::string& what, const std::string& placement)
    {
        // The predicate is tested before the first sleep, so an item heard before this call is
        // found at once. If the time runs out, an empty Heard comes back: blank texts, no error,
        // amount 0.
        std::unique_lock lock(mMutex);
        Heard found;
        mWake.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const Heard& h : mHeard)
                if (h.what == what && h.placement == placement) {
                    // The earliest match wins. A test that expects the same status for the same
                    // placement again has to call clear() first, or it gets the old item.
                    found = h;
                    return true;
                }
            return false;
        });
        return found;
    }
    // The statuses in the order they were heard, with "!" after each one that carried an error: a
    // failed load reads "loadFinished!".
    std::vector<std::string> sequence()
    {
        std::lock_guard lock(mMutex);
        std::vector<std::string> out;
        for (const Heard& h : mHeard)
            out.push_back(h.what + (h.error ? "!" : ""));
        return out;
    }
    void clear()
    {
        std::lock_guard lock(mMutex);
        mHeard.clear();
    }

private:
    void add(Heard heard)
    {
        // Callbacks can arrive on a thread other than the test's, so the list is changed under the
        // lock that waitFor and sequence take.
        std::lock_guard lock(mMutex);
        mHeard.push_back(std::move(heard));
        mWake.notify_all();
    }
    std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<Heard> mHeard;
};

// Each test gets its own folder, local game server, platform and mediation client. The environment
// and the store are set through free functions and outlive a test unless they are put back, which
// TearDown does.
class StandInAdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        // The process id keeps parallel test programs apart and the counter keeps the tests within
        // one program apart: the second test of process 812 uses "812_2".
        folder = fs::current_path() / "vokads_scratch" / (std::to_string(::getpid()) + "_" + std::to_string(++counter));
        // A process id can come round again, so a folder left by an earlier run is removed first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        server = std::make_unique<TavoServer::LocalGameServer>((folder / "server").string());
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(server->Start(error)) << error;
        vokcentralservices::VokPlatformLinux::Settings settings;
        settings.driverFactory = TavoTest::LinuxHttpDriverFactory();
        settings.cacheFolder = (folder / "cache").string();
        settings.dataFolder = (folder / "data").string();
        settings.bundleId = "com.example.game";
        settings.appVersion = "1.0";
        platform = std::make_shared<vokcentralservices::VokPlatformLinux>(settings);
        std::string root = server->Server().GetRootUrl();
        client = std::make_shared<StandInMediationClient>(platform, root);
        // Kept in memory, so nothing stored by one test or an earlier run reaches the next.
        setAdsStore(makeMemoryAdsStore());
    }
    void TearDown() override
    {
        // The ads object goes first, while the client, the platform and the server it works with
        // are still there.
        ads.reset();
        // The environment holds shared pointers to the client and the platform. Unless it is
        // emptied here, the resets below would not drop the last references, and the platform
        // would outlive the server.
        setAdsEnvironment({});
        setAdsStore(nullptr);
        // The platform closes its kept-alive connections first, so that the server stops at once.
        client.reset();
        platform.reset();
        server->Stop();
        fs::remove_all(folder);
    }

    // Sends the outcomes that the server deals out to the following ad requests, one entry each
    // and in order. The argument is a JSON array: [{"fill": false}] is posted as {"queue":
    // [{"fill": false}]}.
    void script(const char* queueJson)
    {
        // The answer may come on another thread; a status of 0 means that it is still awaited.
        std::mutex m;
        std::condition_variable done;
        int status = 0;
        platform->sendRequest(server->Server().GetServerUrl() + "vokads/v1/script", "POST",
                              {{"Content-Type", "application/json"}}, std::string(R"({"queue": )") + queueJson + "}",
                              5000, [&](int s, std::vector<std::uint8_t>, vokcentralservices::HeaderMap) {
                                  std::lock_guard lock(m);
                                  status = s;
                                  done.notify_all();
                              });
        std::unique_lock lock(m);
        // Waiting for the answer makes sure that the script is in place before the caller's next
        // load asks for an ad.
        done.wait_for(lock, std::chrono::seconds(5), [&] { return status != 0; });
        // A fatal check in a helper ends only the helper: the test is marked as failed, but its
        // body goes on.
        ASSERT_EQ(status, 200);
    }

    // Waits until the offerwall's network holds the player id (it takes one once connected).
    static void waitForUserId(const StandInOfferwallClient& offerwall, const std::string& id)
    {
        // The client offers no call to wait on here, so its id is polled until a deadline on the
        // steady clock, which changes of the system time do not move.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (offerwall.userId() != id && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Looks once more after the loop, so that running out of time is reported as a failure
        // with both ids.
        EXPECT_EQ(offerwall.userId(), id);
    }
    // The three flags a privacy status needs, plus the consent under test. GDPR applies, so
    // hasConsent is what decides; CCPA and the age rules stay out of the way.
    static ValueMap consentFlags(bool hasConsent)
    {
        return {{"gdprApplies", std::make_shared<Value::Boolean>(true)},
                {"hasConsent", std::make_shared<Value::Boolean>(hasConsent)},
                {"ccpaApplies", std::make_shared<Value::Boolean>(false)},
                {"underAgeUser", std::make_shared<Value::Boolean>(false)}};
    }

    fs::path folder;
    std::unique_ptr<TavoServer::LocalGameServer> server;
    std::shared_ptr<vokcentralservices::VokPlatformLinux> platform;
    std::shared_ptr<StandInMediationClient> client;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    std::shared_ptr<IAdvertising> ads;
};

TEST_F(StandInAdsTest, RewardedShowReachesTheListenerAndTheBusAndEarlyCallsAreReplayed)
{
    // Each run within the process takes a fresh handle, 9301 first, so repeating the test does not
    // meet the bus of the run before.
    static std::uintptr_t handle = 9300;
    vokeventbus_EventBus bus = vokcentralservices::createEventBus(++handle, "EventBus-ads");
    {
        // The inner scope ends the recorders before the bus they are attached to is destroyed.
        // This recorder joins as the host, which is what lets its consent update be accepted
        // further down.
        vokcentralservices::test::BusRecorder logic(bus, "@eb.logic", {"#csdk.vokAds.evt", "#sdk.evt"},
                                                      vokcentralservices::test::BusRecorder::As::Host);
        // Joins without the host's role; its consent update has to be refused, and it listens for
        // the refusal.
        vokcentralservices::test::BusRecorder rogue(bus, "@rogue", {"#eb.error"});
        // createAdvertising takes neither client, bus nor platform as an argument, so the
        // environment has to be set before it is called.
        setAdsEnvironment({client, bus, platform, false});
        ads = createAdvertising(kConfig, {}, listener, {});
        // With a bus the SDK asks for its configuration first, and the advertising object waits
        // for the "reconfigure" message sent below.
        EXPECT_FALSE(logic.waitFor("#csdk.vokAds.evt", "configRequested").data.empty());

        // Made before the advertising object exists: held and replayed in order.
        ads->setUserIdentifier("player-1", {});
        ads->load("rewardedInterstitial", "level_end", {});
        // A question cannot be held back for later, so it is answered with false at once.
        EXPECT_FALSE(ads->isLoaded("rewardedInterstitial", "level_end", {}));

        // The configuration travels as a text inside the JSON message; dumpJson escapes its quotes
        // and line breaks.
        logic.publish("#csdk.vokAds", "reconfigure",
                      vokcentralservices::dumpJson({{"jsonConfig", kConfig}, {"source", "remote"}}).c_str());
        EXPECT_EQ(logic.waitFor("#sdk.evt", "initialized").json()["name"], "VokAds");
        // The client has no consent yet and is not started: the replayed load fails.
        EXPECT_TRUE(listener->waitFor("loadFinished", "level_end").error);
        // No answer yet: the player's id stays with the SDK.
        EXPECT_EQ(client->userId(), "");

        // Consent from anybody but the routing logic is refused and changes nothing.
        rogue.publish("#csdk.vokAds", "updateGDPRConsentStatus",
                      R"({"gdprApplies": true, "hasConsent": true, "ccpaApplies": false, "underAgeUser": false})");
        // Waiting for the refusal first gives the check on the client below its meaning: the
        // update has been dealt with, not merely sent.
        EXPECT_EQ(rogue.waitFor("#eb.error", "error").channel, "#eb.error");
        EXPECT_FALSE(client->isStarted());

        // Consent is refused here, yet the status is complete, and that is enough for the client
        // to start, with the restrictions passed on.
        logic.publish("#csdk.vokAds", "updateGDPRConsentStatus",
                      R"({"gdprApplies": true, "hasConsent": false, "ccpaApplies": true, "ccpaOptOut": true,
                          "underAgeUser": true, "ageOfUser": 12})");
        // The checks below read the client directly and without waiting, so the update has to be
        // through by then.
        logic.drain();
        ASSERT_TRUE(client->isStarted());
        EXPECT_EQ(client->appKey(), "local-app-key");
        // Keys and values are compared exactly and as a whole: the spelling differs from key to
        // key ("true", "YES", "yes"), and one entry too many fails as well.
        const std::map<std::string, std::string> expected = {
            {"AdMob_TFCD", "true"},        {"AdMob_TFUA", "true"},        {"AppLovin_AgeRestrictedUser", "YES"},
            {"do_not_sell", "YES"},        {"is_child_directed", "YES"},  {"Meta_Mixed_Audience", "yes"},
            {"Mintegral_COPPA", "yes"},    {"UnityAds_coppa", "YES"},     {"Vungle_coppa", "YES"},
            {"DT_COPPA", "YES"}};
        EXPECT_EQ(client->metaData(), expected);
        EXPECT_EQ(client->privacyFlags().at("consent"), false);
        EXPECT_EQ(client->userId(), "");  // refused, and under age

        // The failed load from before has the same status and placement, so without this the wait
        // below would return that old failure.
        listener->clear();
        ads->load("rewardedInterstitial", "level_end", {});
        EXPECT_FALSE(listener->waitFor("loadFinished", "level_end").error);
        EXPECT_TRUE(ads->isLoaded("rewardedInterstitial", "level_end", {}));
        const std::vector<std::uint8_t> picture = client->creative("rv-unit");
        // Guards the two-byte read below; "P6" opens a binary PPM picture.
        ASSERT_GT(picture.size(), 3u);
        EXPECT_EQ(std::string(picture.begin(), picture.begin() + 2), "P6");

        listener->clear();
        ads->show("rewardedInterstitial", "level_end", {});
        // Each wait searches the whole list, so the order of these three lines does not matter;
        // the real order is checked by sequence() below.
        RecordingListener::Heard started = listener->waitFor("showStarted", "level_end");
        RecordingListener::Heard reward = listener->waitFor("reward", "level_end");
        RecordingListener::Heard finished = listener->waitFor("showFinished", "level_end");
        EXPECT_EQ(started.showId.size(), 10u);
        // One show has one id, and its reward and its end carry the same one, so the game can
        // match them.
        EXPECT_EQ(reward.showId, started.showId);
        EXPECT_EQ(finished.showId, started.showId);
        EXPECT_EQ(reward.amount, 1);
        EXPECT_EQ(reward.message, "coins");
        EXPECT_EQ(listener->sequence(), (std::vector<std::string>{"showStarted", "reward", "showFinished"}));

        EXPECT_EQ(logic.waitFor("#csdk.vokAds.evt", "advertisementShown").json()["extra"]["servedByAdNetwork"],
                  "STANDIN_NETWORK");
        const vokcentralservices::Json rewarded = logic.waitFor("#csdk.vokAds.evt", "rewardReceived").json();
        EXPECT_EQ(rewarded["amount"], 1);
        EXPECT_EQ(rewarded["network"], "ironSource");
        EXPECT_FALSE(logic.waitFor("#csdk.vokAds.evt", "advertisementDismissed").data.empty());
        // Done while the bus and its recorder are still alive, so that the "destroyed" message can
        // be heard.
        ads.reset();
        logic.waitFor("#sdk.evt", "destroyed");
    }
    // Comes after the inner scope, when the recorders have left the bus.
    vokcentralservices::destroyEventBus(bus);
}

// The rewarded ads' requests name the player only while the player's answers allow it: before an
// answer, after a refusal of personalised ads or of usage sharing, and for a child, the ad server
// hears no id; consent lets the id go, and withdrawing it stops it again.
TEST_F(StandInAdsTest, RewardedAdRequestsCarryThePlayersIdOnlyWithConsent)
{
    // Without a bus the given configuration is used straight away: no "reconfigure" is needed, and
    // custom properties act at once.
    setAdsEnvironment({client, nullptr, platform, false});
    ads = createAdvertising(kConfig, {}, listener, {});
    ads->setUserIdentifier("player-5", {});
    struct Step {
        const char* name;
        ValueMap properties;
        const char* userId;  // in the ad request's body; "" none
    };
    // Consent is given here, yet the player is a child: the age flag has to win over the consent.
    ValueMap child = consentFlags(true);
    child["underAgeUser"] = std::make_shared<Value::Boolean>(true);
    // The order matters, since properties add up from step to step. The two usage sharing steps
    // send only that one flag and rest on the consent given in "accepted", which is why the id
    // comes back with "usage sharing accepted".
    const Step steps[] = {
        {"refused", consentFlags(false), ""},
        {"accepted", consentFlags(true), "player-5"},
        {"usage sharing refused", {{"usageSharing", std::make_shared<Value::Boolean>(false)}}, ""},
        {"usage sharing accepted", {{"usageSharing", std::make_shared<Value::Boolean>(true)}}, "player-5"},
        {"a child", child, ""},
        {"withdrawn", consentFlags(false), ""},
    };
    for (const Step& step : steps) {
        // Adds the step's name to failures reported inside the loop, which would otherwise look
        // alike for all six steps.
        SCOPED_TRACE(step.name);
        ads->setCustomProperties(step.properties);
        // Emptied for each step, so the count below covers this step's load alone.
        server->Server().ClearRequests();
        listener->clear();
        ads->load("rewardedInterstitial", "level_end", {});
        listener->waitFor("loadFinished", "level_end");
        const auto sent = server->Server().GetRequests("vokads/v1/ad");
        // A refusal holds back the id, not the ad: the request is sent in each step. An ad left
        // ready from the step before would make this zero, since a ready ad is answered without a
        // request.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].BodyParam("userId"), step.userId);
        // The id belongs in the body only, so it must not turn up in the address even when it may
        // be sent.
        EXPECT_EQ(sent[0].rawQuery.find("player-5"), std::string::npos);
        // A ready ad is shown, so that the next step loads anew.
        if (ads->isLoaded("rewardedInterstitial", "level_end", {})) {
            listener->clear();
            ads->show("rewardedInterstitial", "level_end", {});
            listener->waitFor("showFinished", "level_end");
        }
    }
}

TEST_F(StandInAdsTest, ScriptedOutcomesWithoutTheBus)
{
    setAdsEnvironment({client, nullptr, platform, false});
    ads = createAdvertising(kConfig, {}, listener, {});
    ads->setUserIdentifier("player-2", {});
    ads->setCustomProperties(consentFlags(true));
    // Checked without a wait: with no bus in between, the client starts within
    // setCustomProperties.
    ASSERT_TRUE(client->isStarted());
    EXPECT_EQ(client->privacyFlags().at("consent"), true);

    // Four entries for the four loads below, in this order: no fill, a server error, a delayed ad
    // whose show fails, and an ad that is shown and clicked.
    script(R"([{"fill": false}, {"error": {"code": 509, "message": "bad unit"}, "waterfall": "w1"},
              {"delayMs": 200, "show": {"result": "showFailed", "errorCode": 42, "errorMessage": "no view"}},
              {"show": {"result": "complete", "click": true}}])");

    ads->load("interstitial", "menu", {});
    RecordingListener::Heard noFill = listener->waitFor("loadFinished", "menu");
    EXPECT_TRUE(noFill.error);
    // No fill is reported as code 204. This entry names no waterfall, so the text ends with an
    // empty one, "waterfall: .".
    EXPECT_EQ(noFill.message, "Code: 204, message: No Fill, waterfall: .");
    listener->clear();
    ads->load("interstitial", "menu", {});
    // The same pattern filled from the script: code 509, message "bad unit", waterfall "w1".
    EXPECT_EQ(listener->waitFor("loadFinished", "menu").message, "Code: 509, message: bad unit, waterfall: w1.");

    listener->clear();
    ads->load("interstitial", "menu", {});
    // This ad is held back by 200 ms, well within the ten seconds that waitFor allows.
    EXPECT_FALSE(listener->waitFor("loadFinished", "menu").error);
    listener->clear();
    ads->show("interstitial", "menu", {});
    // The failure of the show arrives as a showFinished with an error, so the game gets an end in
    // this case too.
    RecordingListener::Heard failed = listener->waitFor("showFinished", "menu");
    EXPECT_TRUE(failed.error);
    EXPECT_EQ(failed.message, "no view") << "an interstitial passes the client's message alone";

    listener->clear();
    ads->load("interstitial", "menu", {});
    listener->waitFor("loadFinished", "menu");
    ads->show("interstitial", "menu", {});
    listener->waitFor("showFinished", "menu");
    // The list was last cleared before the load, so the load's own event stands first.
    EXPECT_EQ(listener->sequence(), (std::vector<std::string>{"loadFinished", "showStarted", "clicked", "showFinished"}));

    listener->clear();
    ads->show("interstitial", "menu", {});
    // The ad was used up by the show before, so a second show without a new load is refused.
    EXPECT_EQ(listener->waitFor("showStarted", "menu").message, "Not loaded.");
    ads->load("offerWall", "store", {});
    // The configuration names an offerwall, but the environment was given no offerwall client, so
    // no manager serves the type.
    EXPECT_EQ(listener->waitFor("loadFinished", "store").message, "No handler");
}

// An ad with a length goes to the presenter with its picture's address; it is clicked and closes
// only once the presenter is done. One without a length plays at once.
TEST_F(StandInAdsTest, AnAdWithALengthIsPresentedAndEndsOnlyWhenThePresenterIsDone)
{
    // Guards presented and finish, which the presenter may write from a thread other than the
    // test's.
    std::mutex m;
    std::vector<std::pair<std::string, std::int64_t>> presented;
    // Holding the callback back leaves the ad on screen for as long as the test wants.
    std::function<void()> finish;
    client->setPresenter([&](const std::string& url, std::int64_t lengthMs, std::function<void()> done) {
        std::lock_guard lock(m);
        presented.emplace_back(url, lengthMs);
        finish = std::move(done);
    });
    setAdsEnvironment({client, nullptr, platform, false});
    ads = createAdvertising(kConfig, {}, listener, {});
    ads->setUserIdentifier("player-2", {});
    ads->setCustomProperties(consentFlags(true));
    // The first ad has a length and must go through the presenter; the second has none and must
    // not.
    script(R"([{"show": {"result": "complete", "click": true, "lengthMs": 1500}}, {"show": {"result": "complete"}}])");

    ads->load("interstitial", "menu", {});
    ASSERT_FALSE(listener->waitFor("loadFinished", "menu").error);
    ads->show("interstitial", "menu", {});
    listener->waitFor("showStarted", "menu");
    {
        std::lock_guard lock(m);
        // Read right after showStarted without polling: the test expects the presenter to have
        // been called by the time the game hears that the show began.
        ASSERT_EQ(presented.size(), 1u);
        // rfind with position 0 can match only at the start, so a result of 0 means that the
        // address begins with this prefix.
        EXPECT_EQ(presented[0].first.rfind(server->Server().GetRootUrl() + "vtr/mobile/vokads/v1/creative?", 0), 0u)
            << presented[0].first;
        EXPECT_NE(presented[0].first.find("&format=png"), std::string::npos) << presented[0].first;
        EXPECT_EQ(presented[0].second, 1500);
    }
    // Neither the click nor the end may be reported while the presenter still holds the ad,
    // although the script asks for a click.
    EXPECT_EQ(listener->sequence(), (std::vector<std::string>{"loadFinished", "showStarted"})) << "still showing";
    std::function<void()> done;
    {
        std::lock_guard lock(m);
        // The callback is taken out under the lock but called after it is released, since the
        // presenter takes the same mutex.
        done = std::move(finish);
    }
    ASSERT_TRUE(done);
    done();
    listener->waitFor("showFinished", "menu");
    EXPECT_EQ(listener->sequence(), (std::vector<std::string>{"loadFinished", "showStarted", "clicked", "showFinished"}));

    listener->clear();
    ads->load("interstitial", "menu", {});
    listener->waitFor("loadFinished", "menu");
    ads->show("interstitial", "menu", {});
    listener->waitFor("showFinished", "menu");
    std::lock_guard lock(m);
    // Still the one entry from the first ad.
    EXPECT_EQ(presented.size(), 1u) << "no length: played at once";
}

TEST_F(StandInAdsTest, AnAdOfASwitchedOffNetworkFailsToLoadAndTheOthersStillLoad)
{
    std::string config = kConfig;
    // The number 13 is the length of the text found, "disabled": { with its quotes and space. The
    // result reads "disabled": {"unityAds": true, "suppressionRules": true}, so the rules stay off
    // as well.
    config.replace(config.find(R"("disabled": {)"), 13, R"("disabled": {"unityAds": true, )");
    setAdsEnvironment({client, nullptr, platform, false});
    ads = createAdvertising(config, {}, listener, {});
    ads->setUserIdentifier("player-3", {});
    ads->setCustomProperties(consentFlags(true));
    // The first load is dealt an ad of the network that is switched off, the second an ad of
    // another one. The switch is spelled "unityAds" and the network "UnityAds"; they still have to
    // match.
    script(R"([{"network": "UnityAds"}, {"network": "vungle"}])");
    ads->load("interstitial", "menu", {});
    RecordingListener::Heard refused = listener->waitFor("loadFinished", "menu");
    EXPECT_TRUE(refused.error);
    // The refusal reaches the game as an ordinary load error in the usual pattern, with code -1
    // and an empty waterfall.
    EXPECT_EQ(refused.message, "Code: -1, message: [vokads][IS]UnityAds disabled, waterfall: .");
    listener->clear();
    ads->load("interstitial", "menu", {});
    EXPECT_FALSE(listener->waitFor("loadFinished", "menu").error);
}

// The switches are read on every call: an ad that loaded while its network was on fails to show
// once the network is off, with the show's failure and the mediation's own error, and the refusal
// logs the suppressed operation's code-7 error.
TEST_F(StandInAdsTest, ALoadedAdOfANetworkSwitchedOffSinceFailsToShow)
{
    // Listens to the mediation client directly, without the ads object in between, so the test
    // sees the client's own codes and messages.
    struct Listener : IMediationListener {
        std::mutex m;
        std::condition_variable changed;
        bool loaded = false;
        bool loadFailed = false;
        // Empty until a failure arrives, which keeps "no failure yet" apart from a failure with
        // whatever code.
        std::optional<MediationError> displayFailed;
        bool displayed = false;
        void onAdLoaded(const MediatedAd&) override
        {
            std::lock_guard lock(m);
            loaded = true;
            changed.notify_all();
        }
        void onAdLoadFailed(const std::string&, const MediationError&) override
        {
            std::lock_guard lock(m);
            loadFailed = true;
            changed.notify_all();
        }
        void onAdDisplayed(const MediatedAd&) override
        {
            std::lock_guard lock(m);
            // Nobody is woken here: no wait depends on this flag, and it is only read after the
            // failure has come.
            displayed = true;
        }
        void onAdClicked(const MediatedAd&) override {}
        void onAdHidden(const MediatedAd&) override {}
        void onAdDisplayFailed(const MediatedAd&, const MediationError& error) override
        {
            std::lock_guard lock(m);
            displayFailed = error;
            changed.notify_all();
        }
        void onRevenuePaid(const MediatedAd&) override {}
        void onUserRewarded(const MediatedAd&, std::int64_t, const std::string&) override {}
    };
    struct Case {
        const char* mediation;
        std::int64_t code;
        const char* message;
        const char* logged;
    };
    // The same switch gives a different error depending on the mediation: code -1 naming the
    // network for "IS", code -5001 with a general text for "MAX".
    const std::vector<Case> cases = {
        {"IS", -1, "[vokads][IS]UnityAds disabled", "[vokads][IS][UnityAds disabled] Error: [vokads] 7 "},
        {"MAX", -5001, "Adapter not initialized", "[vokads][MAX][UnityAds disabled] Error: [vokads] 7 "},
    };
    std::vector<std::string> lines;
    std::mutex linesMutex;
    // The sink may be called from the client's threads, so the lines have a mutex of their own.
    setLogSink([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    client->start("local-app-key");
    for (const Case& c : cases) {
        // The client keeps the lambda beyond this block, so the flag is shared with it instead of
        // captured by reference, and it is atomic because another thread may read it.
        auto on = std::make_shared<std::atomic<bool>>(true);
        const std::string mediation = c.mediation;
        client->setNetworkSwitches([on, mediation] {
            return IMediationClient::NetworkSwitches{mediation, {{"UnityAds", on->load()}, {"Vungle", true}}};
        });
        script(R"([{"network": "UnityAds"}])");
        // A new listener for each mediation, so the results of the case before cannot satisfy the
        // waits below.
        auto heard = std::make_shared<Listener>();
        client->load("is-unit", MediatedFormat::kInterstitial, heard);
        {
            std::unique_lock lock(heard->m);
            // Wakes on success or failure, so a failed load ends the wait at once and is reported
            // by the check below.
            ASSERT_TRUE(heard->changed.wait_for(lock, std::chrono::seconds(30), [&] {
                return heard->loaded || heard->loadFailed;
            })) << c.mediation;
            ASSERT_TRUE(heard->loaded) << c.mediation << ": loads while its network is on";
        }
        // Only the flag changes and the client is not told: the show has to ask for the switches
        // again to notice.
        on->store(false);
        client->show("is-unit", "menu", "");
        {
            std::unique_lock lock(heard->m);
            ASSERT_TRUE(heard->changed.wait_for(lock, std::chrono::seconds(30), [&] {
                return heard->displayFailed.has_value();
            })) << c.mediation;
            // An ad that is refused must not be reported as displayed first.
            EXPECT_FALSE(heard->displayed) << c.mediation;
            EXPECT_EQ(heard->displayFailed->code, c.code) << c.mediation;
            EXPECT_EQ(heard->displayFailed->message, c.message) << c.mediation;
        }
        std::lock_guard lock(linesMutex);
        // All three parts have to be in one and the same line; the text between them is left open.
        // There is no wait here, so the line has to be written before the listener hears of the
        // failure.
        const bool logged = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(c.logged) != std::string::npos &&
                   line.find("Adnetwork disabled! Method UnityAdsAdapter(") != std::string::npos &&
                   line.find(") ExtendedShow has not been invoked") != std::string::npos;
        });
        EXPECT_TRUE(logged) << c.mediation;
    }
    // The sink refers to locals of this test, so it has to be removed before they go.
    setLogSink(nullptr);
}

// The integration check looks at what the client's ads depend on and logs what it found; the
// adapters' debug output logs each load step only while it is on.
TEST_F(StandInAdsTest, TheIntegrationCheckLooksAtTheServerRootAndAdapterDebugLogsLoads)
{
    std::vector<std::string> lines;
    std::mutex linesMutex;
    setLogSink([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    struct Case {
        std::string root;
        std::shared_ptr<vokcentralservices::IPlatform> platform;
        bool valid;
        const char* logged;
    };
    const std::string root = server->Server().GetRootUrl();
    const std::vector<Case> cases = {
        {root, platform, true, "Integration valid: ads come from "},
        {"", platform, false, "is no http or https address"},
        {"ftp://127.0.0.1:1", platform, false, "is no http or https address"},
        {"http:///ads", platform, false, "names no host"},
        {"http://:8080", platform, false, "names no host"},
        {root, nullptr, false, "no platform to reach the ad server through"},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard lock(linesMutex);
            lines.clear();
        }
        // A client of its own for each case, so the fixture's client, used in the second half,
        // stays as it was.
        auto checked = std::make_shared<StandInMediationClient>(c.platform, c.root);
        EXPECT_EQ(checked->validateIntegration(), c.valid) << c.root;
        // Good or bad, a check logs exactly one line, and reading lines[0] below relies on that.
        ASSERT_EQ(lines.size(), 1u) << c.root;
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }

    setAdsEnvironment({client, nullptr, platform, false});
    ads = createAdvertising(kConfig, {}, listener, {});
    ads->setCustomProperties(consentFlags(true));
    ASSERT_TRUE(client->isStarted());
    // Collects the client's own lines and keeps the start of each. "[Mediation] " is 12 characters
    // long, and the next 8 are enough to tell "Loading " from "Load of ".
    const auto clientLines = [&] {
        std::lock_guard lock(linesMutex);
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.find("[VokAds] [Mediation] ") != std::string::npos)
                found.push_back(line.substr(line.find("[Mediation] ") + 12, 8));
        return found;
    };
    // Off comes first, then on, so the lines of the second pass cannot be left over from the
    // first.
    for (bool debug : {false, true}) {
        client->setAdaptersDebug(debug);
        EXPECT_EQ(client->adaptersDebug(), debug);
        // With no fill no ad is kept, so the second pass loads again instead of being answered by
        // a ready ad.
        script(R"([{"fill": false}])");
        {
            std::lock_guard lock(linesMutex);
            lines.clear();
        }
        listener->clear();
        ads->load("interstitial", "menu", {});
        listener->waitFor("loadFinished", "menu");
        // Two lines for a load with the output on, one when it begins and one for its outcome, and
        // none with it off.
        const std::vector<std::string> expected =
            debug ? std::vector<std::string>{"Loading ", "Load of "} : std::vector<std::string>{};
        EXPECT_EQ(clientLines(), expected);
    }
    // The sink captured lines and linesMutex by reference and must not outlive them.
    setLogSink(nullptr);
}

// The offerwall's network connects once it has the player's privacy, which goes with the
// connection; a player id given before waits for it.
TEST_F(StandInAdsTest, OfferwallShowsTheServersPage)
{
    // Passed in through the environment and also kept here, so the test can look at the connection
    // itself.
    auto offerwall = std::make_shared<StandInOfferwallClient>(platform, server->Server().GetRootUrl());
    setAdsEnvironment({client, nullptr, platform, false, offerwall, nullptr});
    ads = createAdvertising(R"({"csdk": {"vokAds": {"components": {"offerWall": "tapjoy"},
        "tapjoy": {"sdkKey": "tj-key", "offerWallPlacementMapping": {"*": "ow-unit"}}}}})",
                            {}, listener, {});
    ads->setUserIdentifier("player-3", {});
    EXPECT_FALSE(offerwall->isConnected());
    EXPECT_EQ(offerwall->userId(), "") << "the id waits for the connection";
    ads->setCustomProperties(consentFlags(false));
    // The connection is made in the background. The client takes the id only once it is connected,
    // so waiting for the id covers both.
    waitForUserId(*offerwall, "player-3");
    EXPECT_TRUE(offerwall->isConnected());
    const auto connects = server->Server().GetRequests("vokads/v1/offerwall/connect");
    // One privacy status leads to one connection, and that request carries the privacy answers in
    // its body.
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].BodyParam("userConsent"), "0") << "refused under GDPR";
    // US privacy string: version 1, then three dashes because CCPA does not apply.
    EXPECT_EQ(connects[0].BodyParam("usPrivacy"), "1---");
    // The offerwall is shown without a load before it: the show itself fetches the page.
    ads->show("offerWall", "store", {});
    listener->waitFor("showFinished", "store");
    EXPECT_EQ(listener->sequence(), (std::vector<std::string>{"showStarted", "showFinished"}));

    listener->clear();
    script(R"([{"fill": false}])");
    ads->show("offerWall", "store", {});
    // An empty offerwall is reported on showStarted with an error, so the game learns of it from
    // the event it is already waiting for.
    EXPECT_EQ(listener->waitFor("showStarted", "store").message, "Tapjoy offerwall is not available.");
}

// In a MAX set-up with Tapjoy's key the offerwall's network follows each privacy status: the user
// consent only where GDPR applies, the US privacy string and the below-consent-age flag.
TEST_F(StandInAdsTest, TheOfferwallsNetworkFollowsEveryPrivacyStatus)
{
    auto offerwall = std::make_shared<StandInOfferwallClient>(platform, server->Server().GetRootUrl());
    setAdsEnvironment({client, nullptr, platform, false, offerwall, nullptr});
    ads = createAdvertising(R"({"csdk": {"vokAds": {"components": {"offerWall": "tapjoy", "interstitial": "max"},
        "appLovin": {"sdkKey": "al-key"}, "tapjoy": {"sdkKey": "tj-key", "offerWallPlacementMapping": {"*": "ow"}},
        "max": {"interstitialPlacementMapping": {"*": "inter"}}}}})", {}, listener, {});
    // Having no status is different from a refusal: the optional stays empty until the first one
    // comes.
    EXPECT_FALSE(offerwall->privacy()) << "nothing before the first status";
    const auto flag = [](bool value) { return std::make_shared<Value::Boolean>(value); };
    struct Case {
        const char* name;
        bool gdpr, consent, ccpa, optOut, child;
        std::optional<std::string> userConsent;
        const char* usPrivacy;
    };
    // The user consent is set only in the two rows where GDPR applies, and hasConsent is ignored
    // elsewhere, as the last row shows. With CCPA the third character of the string follows
    // ccpaOptOut: "1YY-" when opted out, "1YN-" when not.
    const Case cases[] = {
        {"consent under GDPR", true, true, false, false, false, "1", "1---"},
        {"refused under GDPR, a child", true, false, false, false, true, "0", "1---"},
        {"CCPA opted out", false, false, true, true, false, std::nullopt, "1YY-"},
        {"CCPA not opted out", false, true, true, false, false, std::nullopt, "1YN-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All five flags are sent in each round, because properties add up and a value left out
        // would keep what the round before had set.
        ads->setCustomProperties({{"gdprApplies", flag(c.gdpr)}, {"hasConsent", flag(c.consent)},
                                  {"ccpaApplies", flag(c.ccpa)}, {"ccpaOptOut", flag(c.optOut)},
                                  {"underAgeUser", flag(c.child)}});
        const std::optional<OfferwallPrivacy> privacy = offerwall->privacy();
        // Has to be a fatal check, since the lines below read through the optional.
        ASSERT_TRUE(privacy);
        EXPECT_EQ(privacy->userConsent, c.userConsent);
        EXPECT_EQ(privacy->usPrivacy, c.usPrivacy);
        EXPECT_EQ(privacy->belowConsentAge, c.child);
    }
}

// An offerwall whose page has a length is the server's picture through the presenter; the page
// closes only once the presenter is done.
TEST_F(StandInAdsTest, AnOfferwallPageWithALengthIsPresentedAndClosesWhenThePresenterIsDone)
{
    auto offerwall = std::make_shared<StandInOfferwallClient>(platform, server->Server().GetRootUrl());
    std::mutex m;
    std::vector<std::pair<std::string, std::int64_t>> presented;
    std::function<void()> finish;
    // Set on the offerwall client, not the mediation client; each has a presenter of its own.
    offerwall->setPresenter([&](const std::string& url, std::int64_t lengthMs, std::function<void()> done) {
        std::lock_guard lock(m);
        presented.emplace_back(url, lengthMs);
        finish = std::move(done);
    });
    setAdsEnvironment({client, nullptr, platform, false, offerwall, nullptr});
    ads = createAdvertising(R"({"csdk": {"vokAds": {"components": {"offerWall": "tapjoy"},
        "tapjoy": {"sdkKey": "tj-key", "offerWallPlacementMapping": {"*": "ow-unit"}}}}})",
                            {}, listener, {});
    ads->setUserIdentifier("player-3", {});
    ads->setCustomProperties(consentFlags(true));
    // The id is taken after connecting, so from here on the offerwall is ready to be shown.
    waitForUserId(*offerwall, "player-3");
    script(R"([{"picture": {"seed": 2}, "show": {"lengthMs": 2500}}])");
    ads->show("offerWall", "store", {});
    listener->waitFor("showStarted", "store");
    // The page is reported as appeared before it is handed to the presenter.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The list is looked at under the lock, but the sleep happens outside it, or the presenter
    // could not get in to add its entry. Running out of time also leaves the loop, and the size
    // check below then reports it.
    for (;;) {
        {
            std::lock_guard lock(m);
            if (!presented.empty() || std::chrono::steady_clock::now() > deadline)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::function<void()> done;
    {
        std::lock_guard lock(m);
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented[0].first.rfind(server->Server().GetRootUrl() + "vtr/mobile/vokads/v1/creative?", 0), 0u)
            << presented[0].first;
        // The seed comes from the scripted picture, so the address really stands for the page that
        // the server dealt out.
        EXPECT_NE(presented[0].first.find("seed=2"), std::string::npos) << presented[0].first;
        EXPECT_EQ(presented[0].second, 2500);
        // Taken in the same locked block as the checks; it is called further down, once the lock
        // is free.
        done = std::move(finish);
    }
    EXPECT_EQ(listener->sequence(), (std::vector<std::string>{"showStarted"})) << "still open";
    ASSERT_TRUE(done);
    // Ends the presentation; only now may the page report that it has closed.
    done();
    listener->waitFor("showFinished", "store");
    EXPECT_EQ(listener->sequence(), (std::vector<std::string>{"showStarted", "showFinished"}));
}

TEST_F(StandInAdsTest, NativeAdsShowTheServersPictureOnTheirChannel)
{
    auto native = std::make_shared<StandInNativeAdClient>(platform, server->Server().GetRootUrl());
    // Filled in by field name, and without a bus, so the ads object works from its configuration
    // at once.
    AdsEnvironment environment;
    environment.mediationClient = client;
    environment.platform = platform;
    environment.nativeAdClient = native;
    setAdsEnvironment(environment);
    ads = createAdvertising(R"({"csdk": {"vokAds": {"components": {"nativeAd": "anzu"}, "anzu": {"appKey": "anzu-key"},
        "disabled": {"suppressionRules": true}}}})", {}, listener, {});
    // Nothing starts before the first privacy status.
    EXPECT_FALSE(native->isStarted());
    ads->setCustomProperties(consentFlags(true));
    ASSERT_TRUE(native->isStarted());
    // The bundle id comes from the platform's settings in SetUp and the key from the
    // configuration. The URL scheme and the delivery method checked below appear in neither, so
    // the SDK has to supply them.
    EXPECT_EQ(native->startSettings().bundleId, "com.example.game");
    EXPECT_EQ(native->startSettings().key, "anzu-key");
    EXPECT_EQ(native->startSettings().urlScheme, "anzu.vostrahelm");
    EXPECT_EQ(native->startSettings().deliveryMethod, "rgba32");
    EXPECT_TRUE(native->privacyStatus().hasConsent);

    // One entry for each of the three loads below: a picture, no fill and a server error.
    script(R"([{"picture": {"seed": 3}}, {"fill": false}, {"error": {"code": 5, "message": "down"}}])");
    auto number = [](long long value) { return std::make_shared<Value::LongLong>(value); };
    ads->load("nativeAd", "billboard", {{"width", number(64)}, {"height", number(32)}});
    // A picture arrives as "contentUpdated", whereas a placement without one gets a plain
    // "loadFinished".
    RecordingListener::Heard content = listener->waitFor("contentUpdated", "billboard");
    EXPECT_TRUE(content.hasTexture);
    // The texture has the size asked for in the load's properties.
    EXPECT_EQ(content.width, 64);
    EXPECT_EQ(content.height, 32);
    // A fatal check, because index 3 is read next: the alpha byte, 255 for an opaque pixel.
    ASSERT_EQ(content.firstPixel.size(), 4u);
    EXPECT_EQ(content.firstPixel[3], 255);

    // No fill and a server error both give the placement its default content.
    for (const char* placement : {"poster", "banner-wall"}) {
        ads->load("nativeAd", placement, {{"width", number(16)}, {"height", number(16)}});
        RecordingListener::Heard empty = listener->waitFor("loadFinished", placement);
        EXPECT_EQ(empty.placement, placement);
        // Unlike the full-screen ads, a native ad reports neither no fill nor a server failure as
        // an error; the game simply gets no texture and keeps its default content.
        EXPECT_FALSE(empty.error);
        EXPECT_FALSE(empty.hasTexture);
    }
    // Channels are numbered in the order of the loads: billboard 1, poster 2, banner-wall 3. The
    // two without a picture have a channel as well.
    EXPECT_EQ(native->channels(), (std::vector<std::int64_t>{1, 2, 3}));

    ads->show("nativeAd", "billboard", {{"screenSum", std::make_shared<Value::Double>(0.75)}});
    // The property screenSum becomes the first value. 0.75 has an exact binary form, so turning
    // the double into a float loses nothing and comparing for equality works.
    EXPECT_EQ(native->visibility(1), (std::vector<float>{0.75f, 0.0f, 0.0f}));
    EXPECT_EQ(native->permissions(1), 0x2);
    // The picture on screen is its impression, reported to the server once however often it is
    // shown; a channel with no picture (default content) has none to report.
    ads->show("nativeAd", "billboard", {{"screenSum", std::make_shared<Value::Double>(0.5)}});
    // The poster has a channel but no picture, so showing it must not count, however much of the
    // screen it fills.
    ads->show("nativeAd", "poster", {{"screenSum", std::make_shared<Value::Double>(1.0)}});
    const auto reported = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The report goes out in the background, so the server's count is polled until the first one
    // is in.
    while (TavoServer::NativeImpressions(server->Game(), "billboard") == 0 && std::chrono::steady_clock::now() < reported)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The billboard was shown twice, at 0.75 and 0.5, and still counts once.
    EXPECT_EQ(TavoServer::NativeImpressions(server->Game(), "billboard"), 1);
    EXPECT_EQ(TavoServer::NativeImpressions(server->Game(), "poster"), 0);
    ads->discard("nativeAd", "billboard", {});
    listener->waitFor("showFinished", "billboard");
    // Only channel 1 is released; the other placements keep their numbers and are not moved up.
    EXPECT_EQ(native->channels(), (std::vector<std::int64_t>{2, 3}));
    // The ads object's end releases the rest. The last placement's report may still be on its way
    // out on the client's thread, which holds the native-ad manager until it returns: the release
    // comes when that last holder lets go.
    ads.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls because the last owner may be the client's thread; the check below fails if the
    // channels are still there when time is up.
    while (!native->channels().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(native->channels().empty());
}

} // namespace

} // namespace vokads
