// The placement managers of the ironSource client: self-loading rewarded videos, one interstitial
// at a time, placement names, the client's own caps and the impression records.
#include "sdk/vokads/core/DuduDataUtil.h"
#include "sdk/vokads/managers/IronSourceAdManagers.h"

#include "AdsTestSupport.h"

#include <gtest/gtest.h>

namespace vokads {
namespace {

using test::parse;

// Keeps the events and the rewards in arrival order, so a test can check both what was reported
// and how much. The manager calls it through the delegate interface.
class IronSourceRecorder : public AdvertisingDelegate {
public:
    std::vector<VokAdsPlacementEvent> events;
    std::vector<VokAdsReward> rewards;
    void onPlacementEvent(const VokAdsPlacementEvent& event) override { events.push_back(event); }
    void onRewardReceived(const VokAdsReward& reward) override { rewards.push_back(reward); }
    // Sums up the newest event as "placement status", followed by the error's code and message if
    // there is one, e.g. "level_end loadStarted 6 DuduData is empty.". Before the first event it
    // is the empty text.
    std::string last() const
    {
        if (events.empty())
            return "";
        const VokAdsPlacementEvent& e = events.back();
        return e.placement + " " + e.status + (e.error ? " " + std::to_string(e.error->code) + " " + e.error->message : "");
    }
};

// A consenting adult who shares usage data. Tests that set nothing run without consent, so they
// must pass this before they expect player ids at the client.
const Json kIronSourceConsent = Json{{"hasConsent", true}, {"underAgeUser", false}, {"usageSharing", true}};

// Gives each test one hand-driven client and one recorder, which the managers it creates share.
// The client is reached from the test directly: flags such as rewardedAvailable set its answers,
// and its callbacks are called by hand.
class IronSourceManagersTest : public ::testing::Test {
protected:
    // A new in-memory store for each test keeps what one test persists away from the next.
    void SetUp() override { setAdsStore(makeMemoryAdsStore()); }
    void TearDown() override { setAdsStore(nullptr); }

    // Both placements share the ad unit "rv" but have different reward placement names, so a test
    // can tell which name reached the client. There is no default ad unit, which leaves a name
    // such as "elsewhere" without a mapping. The caller must hold the returned pointer: the
    // client's own reference has to be locked before use.
    std::shared_ptr<IronSourceRewardedManager> Rewarded()
    {
        IronSourceManagerSettings settings;
        settings.placementMapping = parse(R"({"level_end": "rv", "store": "rv"})");
        settings.rewardMapping = parse(R"({"level_end": "RV_LevelEnd", "store": "RV_Store"})");
        auto manager = IronSourceRewardedManager::create(settings, client);
        manager->setDelegate(recorder);
        return manager;
    }
    // The "*" entry maps whatever placement name a test makes up, so A, B, C and D need no entries
    // of their own.
    std::shared_ptr<IronSourceInterstitialManager> Interstitial()
    {
        IronSourceManagerSettings settings;
        settings.placementMapping = parse(R"({"*": "inter"})");
        settings.defaultAdUnit = "inter";
        auto manager = IronSourceInterstitialManager::create(settings, client);
        manager->setDelegate(recorder);
        return manager;
    }
    // Builds a record in which the raw JSON has a revenue of 0 when none is given, while the typed
    // field stays empty. A test can thus tell whether an absent revenue was taken from the typed
    // field or from the raw record.
    static IronSourceImpression Impression(const char* kind, std::optional<double> revenue, std::optional<std::string> placement)
    {
        IronSourceImpression record;
        record.adUnit = kind;
        record.record = Json{{"revenue", revenue.value_or(0)}, {"country", "US"}};
        record.revenue = revenue;
        record.placement = placement;
        record.instanceId = "i-1";
        record.instanceName = "Bidding";
        record.auctionId = "a-9";
        record.adNetwork = "unity";
        return record;
    }

    std::shared_ptr<test::ManualIronSourceClient> client = std::make_shared<test::ManualIronSourceClient>();
    std::shared_ptr<IronSourceRecorder> recorder = std::make_shared<IronSourceRecorder>();
};

TEST_F(IronSourceManagersTest, TheRewardedLoadOnlyReportsWhatTheClientLoadedByItself)
{
    auto manager = Rewarded();
    // Creating the manager already registered it with the client; no further call is needed before
    // callbacks can arrive.
    ASSERT_EQ(client->rewarded.lock(), manager);
    // Without player data the load is refused as loadStarted with code 6, before availability
    // matters.
    manager->load("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(recorder->last(), "level_end loadStarted 6 DuduData is empty.");
    manager->internal_setDuduData(R"({"playerId": "p-1", "level": 4})", nullptr);
    // With the data set, the load answers from the client's current state. Nothing is available,
    // so it finishes at once with code 2 and no callback is awaited.
    manager->load("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(recorder->last(), "level_end loadFinished 2 Not loaded.");
    client->rewardedAvailable = true;
    manager->load("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(recorder->last(), "level_end loadFinished");
    EXPECT_EQ(recorder->events.back().mediationNetwork, "ironSource");
    // The client's own cap of the placement name counts too; an unmapped placement never loads.
    client->cappedRewarded.insert("store");
    // The cap is entered under "store", not under "RV_Store": the client's cap is looked up by the
    // placement name, although shows use the reward placement name.
    manager->load("rewardedInterstitial", "store", nullptr);
    EXPECT_EQ(recorder->last(), "store loadFinished 2 Not loaded.");
    EXPECT_FALSE(manager->isLoaded("rewardedInterstitial", "elsewhere", nullptr));
    EXPECT_EQ(client->testSuites, 0);
    // This name opens the client's test suite instead of loading, so the last event is still the
    // one from "store".
    manager->load("rewardedInterstitial", "IS_debugger", nullptr);
    EXPECT_EQ(client->testSuites, 1);
    EXPECT_EQ(recorder->last(), "store loadFinished 2 Not loaded.") << "the test suite sends no event";
}

// A cap of 1 is used up by one finished show. After that both load and show answer code 6 until
// the settings arrive with another time stamp.
TEST_F(IronSourceManagersTest, TheConfiguredCapBlocksTheLoadAndTheShowUntilANewTimeStamp)
{
    auto manager = Rewarded();
    manager->internal_setDuduData(R"({"playerId": "p-1"})", nullptr);
    client->rewardedAvailable = true;
    client->rewards["RV_LevelEnd"] = {"coins", 25};
    manager->internal_updateAdsFrequency(parse(R"({"rewardedInterstitial": {"level_end": {"cap": 1, "timestamp": 1}}})"));
    manager->show("rewardedInterstitial", "level_end", nullptr);
    // Closing by hand finishes the show; from here the count of 1 has reached the cap of 1.
    client->rewarded.lock()->onRewardedVideoClosed();
    EXPECT_EQ(recorder->last(), "level_end showFinished");
    manager->load("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(recorder->last(), "level_end loadStarted 6 FrequencyCap limit.");
    manager->show("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(recorder->last(), "level_end showStarted 6 FrequencyCap limit.");
    // Still the one show from before the cap: the refused one never reached the client.
    EXPECT_EQ(client->rewardedShows.size(), 1u);
    // The cap is 1 as before, and the time stamp alone differs (2 instead of 1). That change
    // clears the count, so the placement is loaded again.
    manager->internal_updateAdsFrequency(parse(R"({"rewardedInterstitial": {"level_end": {"cap": 1, "timestamp": 2}}})"));
    EXPECT_TRUE(manager->isLoaded("rewardedInterstitial", "level_end", nullptr));
}

// Follows one rewarded show from the refused name through the ids sent along, the reward and a
// failure. The game speaks of "level_end" throughout, while the client hears "RV_LevelEnd".
TEST_F(IronSourceManagersTest, ARewardedShowAddressesTheClientByTheRewardPlacementName)
{
    auto manager = Rewarded();
    manager->setCustomProperties(kIronSourceConsent);
    const std::string dudu = R"({"playerId": "p-1", "level": 4})";
    manager->internal_setDuduData(dudu, nullptr);
    client->rewardedAvailable = true;
    // A name the client does not know: no attempt, nothing shown.
    manager->show("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(recorder->last(), "level_end showStarted 2 No reward for placement.");
    EXPECT_TRUE(client->rewardedShows.empty());

    client->rewards["RV_LevelEnd"] = {"coins", 25};
    manager->show("rewardedInterstitial", "level_end", parse(R"({"customData": "round=7"})"));
    // The show call reports an attempt; showStarted follows from the impression record, as the
    // last test of this fixture checks.
    EXPECT_EQ(recorder->last(), "level_end showAttempt");
    EXPECT_EQ(client->rewardedShows, std::vector<std::string>{"RV_LevelEnd"});
    // The server parameter carries the player data exactly as given, level and blanks included, in
    // base64.
    EXPECT_EQ(client->serverParameters.at("duduData"), base64Encode(dudu));
    EXPECT_EQ(client->serverParameters.at("gameData"), base64Encode("round=7"));
    // The dynamic user id is reduced to the player id: the level is left out and the JSON is
    // written without blanks before encoding. The ad-quality service gets the bare "p-1".
    EXPECT_EQ(client->dynamicUserId, base64Encode(R"({"playerId":"p-1"})"));
    EXPECT_EQ(client->adQualityUsers.back(), "p-1");

    // The client's reward names an item and an amount but no placement, so the manager has to
    // supply "level_end" from the show it started.
    client->rewarded.lock()->onRewardedVideoRewarded(IronSourceRewardInfo{"coins", 25});
    ASSERT_EQ(recorder->rewards.size(), 1u);
    EXPECT_EQ(recorder->rewards[0].placement, "level_end");
    EXPECT_EQ(recorder->rewards[0].item, "coins");
    EXPECT_EQ(recorder->rewards[0].amount, 25);
    EXPECT_EQ(recorder->rewards[0].mediationNetwork, "ironSource");
    // A show failure becomes code 3, and the client's own code 509 survives inside the message
    // text.
    client->rewarded.lock()->onRewardedVideoShowFailed({509, "no fill"});
    EXPECT_EQ(recorder->last(), "level_end showFinished 3 Code: 509, message: no fill.");
}

TEST_F(IronSourceManagersTest, ThePlayersIdsReachTheClientOnlyWithConsentAndAnOverlongIdIsNotSet)
{
    auto manager = Rewarded();
    client->rewardedAvailable = true;
    client->rewards["RV_LevelEnd"] = {"coins", 25};
    // This way of setting the id keeps the text as it is: below it reaches the client unencoded,
    // unlike data given through internal_setDuduData.
    manager->setUserIdentifier(R"({"playerId": "p-2"})", nullptr);
    manager->show("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(client->serverParameters.at("duduData"), "");
    EXPECT_EQ(client->dynamicUserId, "");
    EXPECT_TRUE(client->adQualityUsers.empty());
    // Granting consent passes on the id set earlier at once, without waiting for another show.
    manager->setCustomProperties(kIronSourceConsent);
    EXPECT_EQ(client->dynamicUserId, R"({"playerId": "p-2"})");
    EXPECT_EQ(client->adQualityUsers, std::vector<std::string>{"p-2"});

    // 128 characters are too many for the dynamic user id, so the call leaves the previous value
    // standing and does not block the show.
    const std::string longId(128, 'x');
    manager->setUserIdentifier(longId, nullptr);
    client->rewarded.lock()->onRewardedVideoClosed();
    manager->show("rewardedInterstitial", "level_end", nullptr);
    EXPECT_EQ(client->dynamicUserId, R"({"playerId": "p-2"})") << "the client keeps the id it had";
    EXPECT_EQ(client->rewardedShows.size(), 2u) << "the show still starts";
}

// The client holds a single ad for all placements, so a load outcome cannot say whose it is. The
// manager gives it to the placement that asked last: A hears nothing when B's load ends.
TEST_F(IronSourceManagersTest, TheInterstitialClientHoldsOneAdAndTheLastLoadingPlacementHearsTheOutcome)
{
    auto manager = Interstitial();
    manager->load("interstitial", "A", nullptr);
    manager->load("interstitial", "B", nullptr);
    EXPECT_EQ(client->interstitialLoads, 2);
    EXPECT_TRUE(recorder->events.empty());
    // The held flag and the callback are separate in this client, so a test sets both to describe
    // a loaded ad.
    client->interstitialHeld = true;
    client->interstitial.lock()->onInterstitialLoaded();
    EXPECT_EQ(recorder->last(), "B loadFinished");
    ASSERT_EQ(recorder->events.size(), 1u);
    // Held already: answered at once, even for a capped placement, which still cannot show.
    client->cappedInterstitials.insert("C");
    manager->load("interstitial", "C", nullptr);
    EXPECT_EQ(recorder->last(), "C loadFinished");
    EXPECT_EQ(client->interstitialLoads, 2);
    // The ad is held, but C is capped by the client, so its show is refused as not loaded although
    // its load had just finished without an error.
    manager->show("interstitial", "C", nullptr);
    EXPECT_EQ(recorder->last(), "C showStarted 2 Not loaded.");

    manager->show("interstitial", "A", nullptr);
    manager->show("interstitial", "B", nullptr);
    EXPECT_EQ(client->interstitialShows, std::vector<std::string>{"A"}) << "one on screen at a time";
    // A failed show frees the screen just as a closed one does; without that, B could not follow.
    client->interstitial.lock()->onInterstitialShowFailed({520, "expired"});
    EXPECT_EQ(recorder->last(), "A showFinished 3 Code: 520, message: expired.");
    manager->show("interstitial", "B", nullptr);
    EXPECT_EQ(client->interstitialShows, (std::vector<std::string>{"A", "B"}));
    client->interstitial.lock()->onInterstitialClosed();
    EXPECT_EQ(recorder->last(), "B showFinished");

    // With no ad held, the load can no longer be answered from the client's stock, and now the cap
    // on C is what refuses it.
    client->interstitialHeld = false;
    manager->load("interstitial", "C", nullptr);
    EXPECT_EQ(recorder->last(), "C loadStarted 6 FrequencyCap limit.");
    manager->load("interstitial", "D", nullptr);
    // A load failure passes the client's message on bare, without the "Code: ..., message: ..."
    // form of a show failure; 1158 does not appear in it.
    client->interstitial.lock()->onInterstitialLoadFailed({1158, "no ads to show"});
    EXPECT_EQ(recorder->last(), "D loadFinished 3 no ads to show");
}

// One impression record turns into a showStarted event, a revenue report and, with consent, an
// ad-quality entry. Both managers listen to the same client, so each has to pick out the records
// of its own kind.
TEST_F(IronSourceManagersTest, ImpressionRecordsBecomeTheShowAndTheRevenueReportAndFeedAdQualityWithConsent)
{
    auto rewarded = Rewarded();
    auto interstitial = Interstitial();
    rewarded->internal_setDuduData(R"({"playerId": "p-1"})", nullptr);
    client->rewardedAvailable = true;
    client->rewards["RV_Store"] = {"gems", 2};
    // Puts "store" on screen, so the later record for "RV_Store" has a game placement to be
    // reported under.
    rewarded->show("rewardedInterstitial", "store", nullptr);
    // Without consent the show and the revenue report still go out, but the ad-quality service,
    // which keeps its records by the player's id, is given none.
    client->impression(Impression(IronSourceAdUnit::kRewardedVideo, 0.015, std::string("RV_Store")));
    client->impression(Impression(IronSourceAdUnit::kInterstitial, std::nullopt, std::nullopt));
    EXPECT_TRUE(client->adQualityRevenues.empty());
    rewarded->setCustomProperties(kIronSourceConsent);
    interstitial->setCustomProperties(kIronSourceConsent);
    // Drops the events sent before consent, so that index 0 and 1 below belong to the next record.
    recorder->events.clear();

    client->impression(Impression(IronSourceAdUnit::kRewardedVideo, 0.015, std::string("RV_Store")));
    ASSERT_EQ(recorder->events.size(), 2u) << "the interstitial manager ignores a rewarded record";
    const VokAdsPlacementEvent& shown = recorder->events[0];
    EXPECT_EQ(shown.placement + " " + shown.status + " " + shown.advertisementType, "store showStarted rewardedInterstitial");
    // The raw record's "revenue" member is renamed to "publisher_revenue"; its other members, such
    // as the country, are passed through.
    EXPECT_EQ(shown.extra["publisher_revenue"], 0.015);
    EXPECT_FALSE(shown.extra.contains("revenue"));
    EXPECT_EQ(shown.extra["adUnit"], "RV_Store");
    EXPECT_EQ(shown.extra["country"], "US");
    const VokAdsPlacementEvent& report = recorder->events[1];
    EXPECT_EQ(report.status, "singularAdRevenueReport");
    // The whole object is compared, so a member added to the report makes this fail too.
    EXPECT_EQ(report.extra, parse(R"({"ad_platform": "IronSource", "ad_currency": "USD", "ad_revenue": 0.015,
        "setAdUnitId": "i-1", "setAdUnitName": "Bidding", "setImpressionId": "a-9", "setNetworkName": "unity",
        "setAdPlacementName": "RV_Store", "setAdType": "rewarded_video"})"));
    ASSERT_EQ(client->adQualityRevenues.size(), 1u);
    EXPECT_EQ(client->adQualityRevenues[0].mediationNetworkCode, 6);
    EXPECT_EQ(client->adQualityRevenues[0].adTypeCode, 4);
    EXPECT_EQ(client->adQualityRevenues[0].placement, "RV_Store");
    EXPECT_EQ(client->adQualityRevenues[0].revenue, 0.015);

    // A record without revenue or placement: 0 and the empty text for ad quality, members left out.
    recorder->events.clear();
    // The raw JSON of this record says revenue 0, yet the report below has no ad_revenue: the
    // empty typed field decides.
    client->impression(Impression(IronSourceAdUnit::kInterstitial, std::nullopt, std::nullopt));
    ASSERT_EQ(client->adQualityRevenues.size(), 2u);
    EXPECT_EQ(client->adQualityRevenues[1].placement, "");
    EXPECT_EQ(client->adQualityRevenues[1].revenue, 0.0);
    ASSERT_EQ(recorder->events.size(), 1u) << "no interstitial on screen: only the revenue report";
    EXPECT_FALSE(recorder->events[0].extra.contains("ad_revenue"));
    EXPECT_FALSE(recorder->events[0].extra.contains("setAdPlacementName"));
}

} // namespace
} // namespace vokads
