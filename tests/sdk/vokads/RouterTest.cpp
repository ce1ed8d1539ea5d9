/*
 * Checks how calls travel from the game to the ad managers and how events travel back. A queue
 * holds calls until it is given a router; the router picks the manager by ad type, applies the
 * suppression rules and turns custom properties into privacy statuses. Events from a manager go
 * through the router to the bus sink and, filtered, to the game's delegate. Recording managers and
 * delegates stand at both ends, so the tests compare exact call lists, including calls made while
 * the queue is still replaying. The last test covers the proxy, which drops early calls but
 * remembers a delegate set before connect.
 */
#include "sdk/vokads/router/Router.h"

#include "AdsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace vokads {

namespace {

using test::parse;

// A manager that records the calls that reach it and reports through its delegate.
class RecordingManager : public AdvertisingBase {
public:
    // Each entry is the call's name and its placement, or the dumped properties; the ad type is
    // not recorded, so tests tell types apart by which manager was called.
    std::vector<std::string> calls;
    // Held weakly: once the delegate's owner lets go, delegate() returns null.
    std::weak_ptr<AdvertisingDelegate> target;

    bool isLoaded(const std::string&, const std::string& placement, const Json&) override
    {
        calls.push_back("isLoaded " + placement);
        // Answers true, so a false seen by a test must come from the queue and not from here.
        return true;
    }
    void load(const std::string&, const std::string& placement, const Json&) override
    {
        calls.push_back("load " + placement);
    }
    void show(const std::string&, const std::string& placement, const Json&) override
    {
        calls.push_back("show " + placement);
    }
    void setCustomProperties(const Json& properties) override { calls.push_back("props " + properties.dump()); }
    void setDelegate(std::weak_ptr<AdvertisingDelegate> delegate) override { target = delegate; }
    std::shared_ptr<AdvertisingDelegate> delegate() const override { return target.lock(); }
};

// Plays either the game's delegate or the bus sink, depending on which side of the router it is
// handed to.
class RecordingDelegate : public AdvertisingDelegate, public AdsEventSink {
public:
    std::vector<VokAdsPlacementEvent> events;
    std::vector<VokAdsReward> rewards;
    void onPlacementEvent(const VokAdsPlacementEvent& event) override { events.push_back(event); }
    void onRewardReceived(const VokAdsReward& reward) override { rewards.push_back(reward); }
};

class RouterTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingManager> interstitials = std::make_shared<RecordingManager>();
    std::shared_ptr<RecordingManager> manager = std::make_shared<RecordingManager>();
    std::shared_ptr<RecordingDelegate> game = std::make_shared<RecordingDelegate>();
    std::shared_ptr<RecordingDelegate> bus = std::make_shared<RecordingDelegate>();
    std::vector<PrivacyStatus> initRuns;
    std::vector<PrivacyStatus> consentRuns;

    std::shared_ptr<AdvertisingRouter> makeRouter(const Json& config = Json::object())
    {
        // Installed a moment ago: interstitials are suppressed.
        const auto now = static_cast<std::int64_t>(nowInSeconds());
        // The install time is the current time, so an interstitial show falls under the rules at
        // once; the launch time below is set to the same moment.
        auto checker = SuppressionRuleChecker::create(config, now, {"interstitial"});
        checker->setTimeAppLaunched(static_cast<double>(now));
        // The two callback lists have the same type: consent callbacks go first and initialisation
        // callbacks second, and swapping them would still compile.
        auto router = AdvertisingRouter::create(
            {{"interstitial", interstitials}, {"rewardedInterstitial", manager}}, checker, bus,
            {[this](const PrivacyStatus& s) { consentRuns.push_back(s); }},
            {[this](const PrivacyStatus& s) { initRuns.push_back(s); }});
        router->setDelegate(game);
        return router;
    }
};

TEST_F(RouterTest, QueueReplaysCallsInOrderAndKeepsTheFirstTarget)
{
    QueuingAdvertising queue;
    queue.load("rewardedInterstitial", "a", nullptr);
    // The recording manager would have said true, so this also proves that no manager was asked.
    EXPECT_FALSE(queue.isLoaded("rewardedInterstitial", "a", nullptr)) << "no target: false, not replayed";
    EXPECT_EQ(queue.getReward("rewardedInterstitial", "a"), std::nullopt);
    queue.canCollectPersonalData(PrivacyStatus{});
    queue.show("rewardedInterstitial", "b", nullptr);
    queue.setCustomProperties(parse(R"({"k": 1})"));
    auto router = makeRouter();
    // Replays the held load, show and properties in the order they were made, before returning.
    queue.delegateTo(router);
    // Both routers lead to the same manager, so a second replay would show up as repeated entries
    // in its calls.
    queue.delegateTo(makeRouter());
    queue.load("rewardedInterstitial", "c", nullptr);
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"load a", "show b", R"(props {"k":1})", "load c"}));
    EXPECT_TRUE(consentRuns.empty()) << "consent before the target is lost";
}

// A manager whose first load calls back into the queue while the queue is replaying.
class CallingBack : public AdvertisingBase {
public:
    // Closes a ring of owners, queue to router to this manager and back to the queue, which the
    // test has to break at its end.
    std::shared_ptr<QueuingAdvertising> queue;
    std::vector<std::string> log;
    bool isLoaded(const std::string&, const std::string&, const Json&) override { return false; }
    void load(const std::string&, const std::string& placement, const Json&) override
    {
        log.push_back("load " + placement);
        // Only the first placement calls back; without this check the load of "during" would queue
        // itself again without end.
        if (placement == "first")
            queue->load("rewardedInterstitial", "during", nullptr);
    }
    void show(const std::string&, const std::string&, const Json&) override {}
    void setCustomProperties(const Json&) override { log.push_back("props"); }
    void setDelegate(std::weak_ptr<AdvertisingDelegate>) override {}
    std::shared_ptr<AdvertisingDelegate> delegate() const override { return nullptr; }
};

TEST_F(RouterTest, CallsMadeDuringTheReplayRunAfterTheEarlierOnes)
{
    auto queue = std::make_shared<QueuingAdvertising>();
    queue->load("rewardedInterstitial", "first", nullptr);
    queue->setCustomProperties(parse(R"({"x": 1})"));
    auto callingBack = std::make_shared<CallingBack>();
    callingBack->queue = queue;
    // Neither a suppression checker nor a bus sink is given, and the callback lists are empty; the
    // router has to work without them.
    queue->delegateTo(AdvertisingRouter::create({{"rewardedInterstitial", callingBack}}, nullptr, nullptr, {}, {}));
    // "during" was asked for inside "first", yet it lands behind "props", which was already
    // waiting in the queue.
    EXPECT_EQ(callingBack->log, (std::vector<std::string>{"load first", "props", "load during"}));
    // Breaks the ring of owners so that the objects can be freed.
    callingBack->queue.reset();
}

TEST_F(RouterTest, NoHandlerAndSuppressionGoToTheGameOnly)
{
    auto router = makeRouter();
    // No manager is registered for "banner", so the router itself answers the load with a failed
    // loadFinished.
    router->load("banner", "b", nullptr);
    router->show("interstitial", "i", nullptr);  // a fresh install: suppressed
    ASSERT_EQ(game->events.size(), 2u);
    EXPECT_EQ(game->events[0].status, "loadFinished");
    EXPECT_EQ(game->events[0].error->message, "No handler");
    EXPECT_EQ(game->events[0].error->code, 2);
    EXPECT_EQ(game->events[1].status, "showStarted");
    EXPECT_EQ(game->events[1].error->message, "Show suppressed");
    // Failures made by the router itself are for the game alone; the bus hears only what is passed
    // to onPlacementEvent.
    EXPECT_TRUE(bus->events.empty());
    EXPECT_TRUE(interstitials->calls.empty());
    router->load("rewardedInterstitial", "r", nullptr);
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"load r"})) << "rewarded ads are never checked";
}

TEST_F(RouterTest, PrivacyUpdateNeedsAllThreeFlagsAndStartsWithoutConsent)
{
    auto router = makeRouter();
    // "underAgeUser" is not there yet, so no privacy status is formed.
    router->setCustomProperties(parse(R"({"gdprApplies": true, "ccpaApplies": false})"));
    EXPECT_TRUE(consentRuns.empty());
    router->setCustomProperties(parse(R"({"gdprApplies": true, "ccpaApplies": false, "underAgeUser": false})"));
    router->setCustomProperties(
        parse(R"({"gdprApplies": true, "ccpaApplies": false, "underAgeUser": false, "hasConsent": true})"));
    // Initialisation runs for the first complete status only, while the consent callbacks run for
    // both complete ones.
    ASSERT_EQ(initRuns.size(), 1u);
    ASSERT_EQ(consentRuns.size(), 2u);
    EXPECT_FALSE(consentRuns[0].hasConsent) << "no \"hasConsent\": no consent";
    EXPECT_TRUE(consentRuns[1].hasConsent);
    EXPECT_EQ(router->customPropertyDict()["hasConsent"], true);
    // Three maps were set and three calls arrived: the incomplete first map is passed on as well.
    EXPECT_EQ(manager->calls.size(), 3u) << "each manager gets the new map";
}

TEST_F(RouterTest, EventFilterKeepsRevenueOnlyEventsFromTheGame)
{
    auto router = makeRouter();
    // The extra holds nothing but revenue, so this showStarted stops at the bus.
    VokAdsPlacementEvent banner = makePlacementEvent("banner", "b", "showStarted", "MAX");
    banner.extra = parse(R"({"publisher_revenue": 0.002})");
    router->onPlacementEvent(banner);
    router->onPlacementEvent(makePlacementEvent("interstitial", "i", "showAttempt", "MAX"));
    VokAdsPlacementEvent shown = makePlacementEvent("interstitial", "i", "showStarted", "MAX");
    shown.extra = parse(R"({"adNetwork": "unity"})");
    router->onPlacementEvent(shown);
    EXPECT_EQ(bus->events.size(), 3u);
    ASSERT_EQ(game->events.size(), 1u);
    EXPECT_TRUE(game->events[0].extra.is_null()) << "the game gets the event without its extra";
    EXPECT_EQ(game->events[0].mediationNetwork, "");
    router->onRewardReceived(VokAdsReward{"id", "p", "rewardedInterstitial", "coins", 5, "MAX"});
    EXPECT_EQ(bus->rewards.size(), 1u);
    EXPECT_EQ(game->rewards.size(), 1u);
}

TEST_F(RouterTest, ProxyHandsADelegateSetBeforeConnect)
{
    AdsProxy proxy;
    // Unlike the queue, the proxy holds nothing: this load is gone, and only "load n" reaches the
    // manager later.
    proxy.load("nativeAd", "lost", nullptr);
    proxy.setDelegate(game);
    proxy.connect(manager);
    EXPECT_EQ(manager->delegate(), game);
    proxy.load("nativeAd", "n", nullptr);
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"load n"}));
    proxy.setDelegate(bus);
    EXPECT_EQ(manager->delegate(), game) << "a delegate set after connect does not reach the connection";
}

} // namespace

} // namespace vokads
