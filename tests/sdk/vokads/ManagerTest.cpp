/*
 * Drives MediatedAdManager from both sides: tests call load and show as a game would, then hand
 * the manager the ad client's callbacks themselves and compare the events and rewards that reach a
 * recording delegate. A manual client notes what it was asked to load and show, and its ready
 * flags decide whether an ad unit counts as loaded. Because callbacks are sent by hand, the order
 * of calls in a test is the order being checked. The last test adds an event bus, over which a
 * load first asks whether a cross-promotion may run. Client and recorder are shared by managers
 * made within one test, while the ads store is new for each test.
 */
#include "sdk/vokads/core/DuduDataUtil.h"
#include "sdk/vokads/managers/MediatedAdManager.h"

#include "AdsTestSupport.h"
#include "tests/sdk/vokcentralservices/BusRecorder.h"

#include <gtest/gtest.h>


namespace vokads {

namespace {

using test::parse;

// Collects what the manager reports, in order, so tests can look at single events as well as at
// their number.
class Recorder : public AdvertisingDelegate {
public:
    std::vector<VokAdsPlacementEvent> events;
    std::vector<VokAdsReward> rewards;
    void onPlacementEvent(const VokAdsPlacementEvent& event) override { events.push_back(event); }
    void onRewardReceived(const VokAdsReward& reward) override { rewards.push_back(reward); }
    // Gives the newest event as "placement status" plus the error's code and message where it has
    // one, such as "level_end loadStarted 6 UserId is empty.", or the empty text before the first
    // event.
    std::string last() const
    {
        if (events.empty())
            return "";
        const VokAdsPlacementEvent& e = events.back();
        return e.placement + " " + e.status + (e.error ? " " + std::to_string(e.error->code) + " " + e.error->message : "");
    }
};

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override { setAdsStore(makeMemoryAdsStore()); }
    void TearDown() override { setAdsStore(nullptr); }

    // Takes the reward mapping and the default frequency as JSON texts. The default "null" parses
    // to a JSON null, meaning no frequency settings. "bonus" has its own ad unit and the other
    // names fall back to "rv", so two placements can be made to wait on different units.
    std::shared_ptr<MediatedAdManager> makeRewarded(const char* rewards = "{}", const char* frequency = "null")
    {
        MediatedAdManagerSettings settings;
        settings.placementMapping = parse(R"({"*": "rv", "bonus": "rv-bonus"})");
        settings.defaultAdUnit = "rv";
        settings.rewardMapping = parse(rewards);
        settings.defaultFrequency = parse(frequency);
        auto manager = MediatedAdManager::create(settings, client);
        manager->setDelegate(recorder);
        return manager;
    }

    // A rewarded ad as the client would describe it in a callback. The placement is the text the
    // client echoes from the show; left empty, the manager must know the placement by itself.
    MediatedAd ad(const std::string& adUnit, const std::string& placement = "") const
    {
        return {adUnit, MediatedFormat::kRewarded, "NET", 0.02, "exact", placement, "c1"};
    }

    std::shared_ptr<test::ManualClient> client = std::make_shared<test::ManualClient>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ManagerTest, LoadNeedsAUserIdAndAnswersEveryWaitingPlacement)
{
    auto manager = makeRewarded();
    manager->load("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(recorder->last(), "level_end loadStarted 6 UserId is empty.");
    // An empty id counts as none, and neither refused load gets as far as the client.
    manager->setUserIdentifier("", nullptr);
    manager->load("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(recorder->last(), "level_end loadStarted 6 UserId is empty.");
    EXPECT_TRUE(client->loads.empty());

    manager->setUserIdentifier("u1", nullptr);
    manager->load("rewardedInterstitial", "level_end", nullptr);
    manager->load("rewardedInterstitial", "bonus", nullptr);
    EXPECT_EQ(client->loads, (std::vector<std::string>{"rv", "rv-bonus"}));
    recorder->events.clear();
    // Both placements are waiting, and the first unit that loads answers both, "bonus" included,
    // although "bonus" asked for "rv-bonus". The waiting list is empty afterwards.
    manager->onAdLoaded(ad("rv"));
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[1].placement, "bonus");
    manager->onAdLoaded(ad("rv-bonus"));
    EXPECT_EQ(recorder->events.size(), 2u) << "the list was answered already";

    manager->load("rewardedInterstitial", "level_end", nullptr);
    // The failure is sent to the waiting placement as code 3, with the client's code, message and
    // waterfall joined in one text. For rewarded ads the client's code is repeated in userInfo, as
    // a text.
    manager->onAdLoadFailed("rv", {204, "No Fill", "w"});
    ASSERT_TRUE(recorder->events.back().error);
    EXPECT_EQ(recorder->events.back().error->code, 3);
    EXPECT_EQ(recorder->events.back().error->message, "Code: 204, message: No Fill, waterfall: w.");
    EXPECT_EQ(recorder->events.back().error->userInfo["errorCode"], "204");

    // These two names are commands rather than placements: the first opens the client's debugger,
    // the second sets its test network.
    manager->load("rewardedInterstitial", "max_debugger", nullptr);
    EXPECT_EQ(client->debugger, 1);
    manager->load("rewardedInterstitial", "vungle", nullptr);
    EXPECT_EQ(client->extras["test_mode_network"], "VUNGLE_NETWORK");
}

// The placement has a cap of 1, the advertisement type one of 10, so after one show the
// placement's cap is what blocks. Here a capped load ends as loadFinished with code 6, while a
// capped show says "Not loaded." with code 2.
TEST_F(ManagerTest, CappedPlacementHearsLoadFinishedWithTheCapErrorAndCannotShow)
{
    auto manager = makeRewarded("{}", R"({"rewardedInterstitial": {"level_end": {"cap": 1}},
                                          "type": {"rewardedInterstitial": {"cap": 10, "resetTimeStamp": 1}}})");
    manager->setUserIdentifier("u1", nullptr);
    // The unit is ready before the load, so loadFinished comes at once without a callback from the
    // client.
    client->ready["rv"] = true;
    manager->load("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(recorder->last(), "level_end loadFinished");
    manager->show("rewardedInterstitial", "level_end", nullptr);
    manager->onAdHidden(ad("rv"));
    EXPECT_EQ(recorder->last(), "level_end showFinished");

    manager->load("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(recorder->last(), "level_end loadFinished 6 FrequencyCap limit.");
    // The type's resetTimeStamp of 1 is long past, so the event asks for fresh frequency settings.
    // The next refused load does not repeat the request.
    EXPECT_EQ(recorder->events.back().extra["frequencyRefreshRequired"], true) << "the reset time has passed";
    manager->load("rewardedInterstitial", "level_end", nullptr);
    EXPECT_FALSE(recorder->events.back().extra.contains("frequencyRefreshRequired")) << "once per interval";
    EXPECT_FALSE(manager->isLoaded("rewardedInterstitial", "level_end", nullptr));
    // With the last argument true, the answer leaves the cap aside and tells that an ad is there.
    EXPECT_TRUE(manager->isLoaded("rewardedInterstitial", "level_end", nullptr, true));
    manager->show("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(recorder->last(), "level_end showStarted 2 Not loaded.");

    manager->internal_updateAdsFrequency(parse(R"({"rewardedInterstitial": {"level_end": {"cap": 1, "timestamp": 2}}})"));
    EXPECT_TRUE(manager->isLoaded("rewardedInterstitial", "level_end", nullptr)) << "a new time stamp clears the count";
}

TEST_F(ManagerTest, RewardsComeFromThePlacementNameOrTheDefaultReward)
{
    auto manager = makeRewarded(R"({"defaultReward": {"reward": "gems", "amount": 5}})");
    manager->setUserIdentifier("u1", nullptr);
    client->ready["rv"] = true;
    // The reward given with the show is written into the placement text for the client as
    // "item,amount", here "coins,50".
    manager->show("rewardedInterstitial", "level_end", parse(R"({"reward": "coins", "amount": 50})"));
    ASSERT_EQ(client->shows.size(), 1u);
    EXPECT_EQ(client->shows[0].first, "coins,50");
    // The client echoes that text, and the reward is read from it; the 1 and "whatever" of the
    // callback are not used. The reward is still reported for "level_end", not for "coins,50".
    manager->onUserRewarded(ad("rv", "coins,50"), 1, "whatever");
    ASSERT_EQ(recorder->rewards.size(), 1u);
    EXPECT_EQ(recorder->rewards[0].item, "coins");
    EXPECT_EQ(recorder->rewards[0].amount, 50);
    EXPECT_EQ(recorder->rewards[0].placement, "level_end");

    // This placement text holds no reward and the callback's amount is 0, so the configured
    // default of 5 gems applies.
    manager->onUserRewarded(ad("rv", "level_end"), 0, "");
    EXPECT_EQ(recorder->rewards.back().item, "gems");
    EXPECT_EQ(recorder->rewards.back().amount, 5);

    // A second manager without a default reward. It shares the recorder, so the count staying at 2
    // shows that it granted nothing.
    auto bare = makeRewarded();
    bare->setUserIdentifier("u1", nullptr);
    bare->show("rewardedInterstitial", "level_end", nullptr);
    bare->onUserRewarded(ad("rv", "level_end"), 0, "");
    EXPECT_EQ(recorder->rewards.size(), 2u) << "no amount and no default: nothing granted";
}

// The identity goes to the client as the user id and the session id into the show's custom data,
// but only with the player's consent: before it, after a refusal and for a child, neither.
TEST_F(ManagerTest, DuduDataSplitsTheSessionIdIntoTheShowsCustomDataOnlyWithConsent)
{
    // The two ids take different ways: the player id becomes the client's user id, the session id
    // goes into a show's custom data.
    auto manager = makeRewarded();
    manager->internal_setDuduData("not json", nullptr);
    EXPECT_EQ(client->userId, "");
    manager->internal_setDuduData(R"({"playerId": "p7", "sessionId": "s9"})", nullptr);
    client->ready["rv"] = true;
    struct Case {
        const char* properties;
        bool ids;
    };
    // The rows run in order on one manager, so a refusing row after a granting one also shows that
    // ids already handed over are taken back.
    const Case cases[] = {
        {R"({})", false},
        {R"({"hasConsent": false, "underAgeUser": false})", false},
        {R"({"hasConsent": true, "underAgeUser": false})", true},
        {R"({"usageSharing": false})", false},
        {R"({"usageSharing": true})", true},
        {R"({"hasConsent": true, "underAgeUser": true})", false},
    };
    for (const Case& c : cases) {
        manager->setCustomProperties(parse(c.properties));
        EXPECT_EQ(client->userId, c.ids ? base64Encode(R"({"playerId":"p7"})") : "") << c.properties;
        client->shows.clear();
        client->ready["rv"] = true;
        // No ad is hidden between the rows, and still each show reaches the client: rewarded shows
        // are not held back by an earlier one, unlike interstitials.
        manager->show("rewardedInterstitial", "level_end", parse(R"({"customData": "{\"x\":1}"})"));
        ASSERT_EQ(client->shows.size(), 1u);
        // The caller's customData travels as "gameData", while "customData" holds the session id.
        // Without consent that member stays, but as the empty object "{}".
        EXPECT_EQ(client->shows[0].second,
                  DuduDataUtil::base64EncodeMap(
                      Json{{"gameData", R"({"x":1})"}, {"customData", c.ids ? R"({"sessionId":"s9"})" : "{}"}}))
            << c.properties;
    }
}

TEST_F(ManagerTest, ImpressionsCarryTheRevenueAndInterstitialsStampTheLastAd)
{
    auto manager = makeRewarded();
    manager->setUserIdentifier("u1", nullptr);
    client->ready["rv"] = true;
    manager->show("rewardedInterstitial", "level_end", nullptr);
    recorder->events.clear();
    // The paid callback is what produces showStarted, followed by the revenue report; the show
    // call was made before the events were cleared.
    manager->onRevenuePaid(ad("rv", "level_end"));
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[0].status, "showStarted");
    EXPECT_EQ(recorder->events[0].extra["adNetwork"], "NET");
    EXPECT_EQ(recorder->events[0].extra["publisher_revenue"], 0.02);
    EXPECT_EQ(recorder->events[1].status, "singularAdRevenueReport");
    EXPECT_EQ(recorder->events[1].extra["ad_revenue"], 0.02);
    // This ad carries no placement, so "level_end" comes from the show the manager remembers.
    manager->onAdDisplayFailed(ad("rv"), {42, "gone", ""});
    EXPECT_EQ(recorder->last(), "level_end showFinished 3 Code: 42, message: gone.");
}

TEST_F(ManagerTest, InterstitialsShowOneAtATimeWithoutAUserId)
{
    MediatedAdManagerSettings settings;
    settings.advertisementType = "interstitial";
    // Without a "*" entry or a default ad unit, "other" has nothing to load and is refused with
    // code 2.
    settings.placementMapping = parse(R"({"menu": "is"})");
    auto manager = MediatedAdManager::create(settings, client);
    manager->setDelegate(recorder);
    manager->load("interstitial", "other", nullptr);
    EXPECT_EQ(recorder->last(), "other loadStarted 2 No mapping for placement");
    manager->load("interstitial", "menu", nullptr);
    EXPECT_EQ(client->loads, (std::vector<std::string>{"is"}));
    // For interstitials userInfo is an empty-handed object as far as the error code goes: it
    // exists, but has no "errorCode" as rewarded failures do.
    manager->onAdLoadFailed("is", {204, "No Fill", "w"});
    EXPECT_TRUE(recorder->events.back().error->userInfo.is_object());
    EXPECT_FALSE(recorder->events.back().error->userInfo.contains("errorCode"));

    client->ready["is"] = true;
    manager->show("interstitial", "menu", nullptr);
    manager->show("interstitial", "menu", nullptr);
    EXPECT_EQ(client->shows.size(), 1u) << "the second show is dropped while the first is on screen";
    // The failure names a different ad unit. It is reported under the placement on screen, with
    // the bare message, but it does not end the show; that takes a callback for "is", as the
    // hidden one below.
    manager->onAdDisplayFailed(ad("other-unit"), {1, "elsewhere", ""});
    EXPECT_EQ(recorder->last(), "menu showFinished 3 elsewhere");
    manager->show("interstitial", "menu", nullptr);
    EXPECT_EQ(client->shows.size(), 1u) << "another ad unit's failure leaves the show on screen";
    manager->onAdHidden(ad("is"));
    manager->show("interstitial", "menu", nullptr);
    EXPECT_EQ(client->shows.size(), 2u);
}

// A placement with a cross-promotion unit does not load directly. The manager first asks over the
// bus whether the campaign may run, and the answer picks the regular or the promoted ad unit.
TEST_F(ManagerTest, CrossPromotionLoadsAfterTheTargetAppCheck)
{
    // Static and counted up before use, so that repeated runs in one process get different
    // handles: 9801, then 9802.
    static std::uintptr_t handle = 9800;
    vokeventbus_EventBus bus = vokcentralservices::createEventBus(++handle, "EventBus-crosspromo");
    {
        // Plays the central services' part on the bus: it receives the manager's request and
        // publishes the answers. Relay and manager live in this inner block so that both are gone
        // before the bus is destroyed.
        vokcentralservices::test::BusRecorder relay(bus, "@eb.logic", {"#csdk.vokCentralServices"},
                                                      vokcentralservices::test::BusRecorder::As::Host);
        auto manager = makeRewarded();
        manager->subscribe(bus);
        manager->setUserIdentifier("u1", nullptr);
        // The first object maps the placement to its promoted unit, the second gives that unit's
        // campaign data. The request takes campaign_name from it, so "spring" appears there as
        // campaignName.
        manager->internal_updateCrossPromotion("rewardedInterstitial", parse(R"({"level_end": "xp-unit"})"),
                                               parse(R"({"xp-unit": {"campaign_name": "spring"}})"));
        manager->load("rewardedInterstitial", "level_end", nullptr);
        EXPECT_TRUE(client->loads.empty()) << "nothing loads before the answer";
        const auto check = relay.waitFor("#csdk.vokCentralServices", "requestCrossPromoTargetAppCheck");
        EXPECT_EQ(check.json(), parse(R"({"placementName": "level_end", "campaignName": "spring"})"));
        EXPECT_EQ(check.sender, "#csdk.vokAdsManagerRewardedInterstital");

        relay.publish("#csdk.vokAdsManagerRewardedInterstital", "responseCrossPromoTargetAppCheck",
                      R"({"placementName": "level_end", "status": "BLOCKED"})");
        // The answer has to be handled before the client's loads are read.
        relay.drain();
        EXPECT_EQ(client->loads, (std::vector<std::string>{"rv"})) << "blocked: the regular ad unit";

        client->ready["rv"] = true;
        manager->show("rewardedInterstitial", "level_end", nullptr);
        recorder->events.clear();
        // The regular ad ran in place of the blocked campaign, so the paid callback also reports
        // showBlocked with the campaign's data, right after showStarted.
        manager->onRevenuePaid(ad("rv", "level_end"));
        ASSERT_GE(recorder->events.size(), 2u);
        EXPECT_EQ(recorder->events[1].status, "showBlocked");
        EXPECT_EQ(recorder->events[1].extra, parse(R"({"campaign_name": "spring"})"));

        // No second request was made: an answer that arrives later by itself is enough to start
        // loading the promoted unit.
        relay.publish("#csdk.vokAdsManagerRewardedInterstital", "responseCrossPromoTargetAppCheck",
                      R"({"placementName": "level_end", "status": "allowed"})");
        relay.drain();
        EXPECT_EQ(client->loads.back(), "xp-unit") << "unblocked: the cross-promotion ad unit";
    }
    vokcentralservices::destroyEventBus(bus);
}

} // namespace

} // namespace vokads
