// Custom telemetry events, the ad funnel and watch metrics, and the pending ad reward kept in the
// common data across a restart.
#include "game/ads/controller/AdControllerMetrics.h"
#include "game/ads/metrics/AdMetrics.h"
#include "game/ads/tracking/CustomTracking.h"

#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/CommonDataCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace Tavo {

namespace {

// Stands in for the platform bridge and keeps what reaches it in memory. The id and the enabled
// flag are public so that a test can change them between two calls and see whether an event is
// sent, held or dropped.
class RecordingBridge : public ITrackingBridge {
public:
    std::string corvaneId = "cv-1";
    bool enabled = true;
    std::vector<std::map<std::string, std::string>> events;
    std::map<std::string, std::string> sessionValues;
    std::string getCorvaneId() override { return corvaneId; }
    std::string getSellId() override { return "sell-1"; }
    bool isTrackingEnabled() override { return enabled; }
    void setTrackingEnabled(bool on) override { enabled = on; }
    void logEvent(const std::string& type, const std::map<std::string, std::string>& values) override
    {
        // The event type is checked here on each call, so the recorded list needs to hold only the
        // value maps.
        EXPECT_EQ(type, kCustomTrackingEventType);
        events.push_back(values);
    }
    void addCustomSessionValue(const std::string& key, const std::string& value) override { sessionValues[key] = value; }
};

TEST(CustomTracking, PairsAreWrittenWhenPresentAndOnlyWithPermission)
{
    auto bridge = std::make_shared<RecordingBridge>();
    bool ageGateDone = false;
    SetTrackingBridge(bridge);
    SetAgeGateDoneSource([&] { return ageGateDone; });
    TrackingPairs pairs;
    // Four slots cover the cases: a normal pair, a key type of 0, a missing value and an empty
    // value. The first and last are written and the middle two are left out. Names count from 01,
    // so index 0 becomes keyType01 and index 9 becomes keyType10.
    pairs[0] = {kTrackingKeyText, std::string("a")};
    pairs[1] = {0, std::string("dropped")};
    pairs[2] = {kTrackingKeyText, std::nullopt};
    pairs[9] = {kTrackingKeyText, std::string()};
    // The event is held, not lost: the next call, after the gate is done, brings two events to the
    // bridge.
    TrackCustomEvent(3651, pairs);
    EXPECT_TRUE(bridge->events.empty()) << "not before the age gate";

    // The one held meanwhile goes out first.
    ageGateDone = true;
    TrackCustomEvent(3651, pairs);
    ASSERT_EQ(bridge->events.size(), 2u);
    const std::map<std::string, std::string> expected{{"eventType", "3651"}, {"keyType01", "15"}, {"keyValue01", "a"},
                                                      {"keyType10", "15"},   {"keyValue10", ""}};
    EXPECT_EQ(bridge->events[0], expected);
    EXPECT_EQ(bridge->events[1], expected);
    // With the gate done, a switched-off bridge counts as a refusal. The event is dropped at once
    // instead of held, so switching tracking on again brings nothing back.
    bridge->enabled = false;
    TrackCustomEvent(1, pairs);
    bridge->enabled = true;
    EXPECT_EQ(bridge->events.size(), 2u) << "tracking off: dropped";
    EXPECT_EQ(HeldCustomEventCount(), 0u);

    // The services' slots: the first ten become the pairs, the rest are dropped.
    std::vector<std::pair<int, std::string>> slots(12, {kTrackingKeyText, std::string("x")});
    slots[0].second = "DC_BUTTON";
    // A key type of 0 drops the slot but does not move the later ones up. Of the first ten slots
    // nine remain, so the map has 1 event type plus 2 * 9 entries, 19 in all.
    slots[1] = {0, "no type"};
    TrackCustomSlots(3646, slots);
    ASSERT_EQ(bridge->events.size(), 3u);
    EXPECT_EQ(bridge->events[2]["eventType"], "3646");
    EXPECT_EQ(bridge->events[2]["keyValue01"], "DC_BUTTON");
    EXPECT_EQ(bridge->events[2].count("keyType02"), 0u);
    EXPECT_EQ(bridge->events[2]["keyValue10"], "x");
    EXPECT_EQ(bridge->events[2].size(), 1u + 2u * 9u);

    SetAgeGateBirthDate(951782400);  // 2000-02-29
    // Only the year and month are passed on; the day is left out.
    EXPECT_EQ(bridge->sessionValues["ageGateDob"], "2000-02");
    EXPECT_EQ(GetSellId(), "sell-1");
    // The amount lands in the last of four columns for coins, while a name that matches no column
    // gives four zeros instead of an error.
    EXPECT_EQ(GetCurrencyAmountCsv("coins", 25), "0,0,0,25");
    EXPECT_EQ(GetCurrencyAmountCsv("gems", 25), "0,0,0,0");
    // The callback returns ten times the currency number it is given, so the first three columns
    // show that currencies 1, 2 and 3 are asked for in that order.
    EXPECT_EQ(GetCurrencyBalancesCsv([](int c) { return std::int64_t(c * 10); }), "10,20,30,0");
    SetTrackingBridge(nullptr);
    // The source captures a local variable by reference and is kept outside the test, so it has to
    // be removed before the test returns.
    SetAgeGateDoneSource(nullptr);
    EXPECT_EQ(GetCorvaneId(), "");
}

// A recording bridge with the age gate done and tracking switched on, but no player id yet.
std::shared_ptr<RecordingBridge> bridgeWithoutId()
{
    auto bridge = std::make_shared<RecordingBridge>();
    bridge->corvaneId.clear();
    // The bridge is installed for the whole process, so a test that calls this helper ends with
    // resetTracking().
    SetTrackingBridge(bridge);
    SetAgeGateDoneSource([] { return true; });
    return bridge;
}

// Puts the number into the value as well as the event type, so a test can tell that a held event
// kept its own pairs.
void trackNumbered(int eventId)
{
    TrackCustomSlots(eventId, {{kTrackingKeyText, "v" + std::to_string(eventId)}});
}

std::vector<std::string> sentTypes(const RecordingBridge& bridge)
{
    std::vector<std::string> types;
    for (const auto& event : bridge.events)
        types.push_back(event.at("eventType"));
    return types;
}

// Bridge and gate source are shared by all tests in the process. Clearing them keeps a later test
// from reaching this test's bridge or a gate lambda whose captured locals are gone.
void resetTracking()
{
    SetTrackingBridge(nullptr);
    SetAgeGateDoneSource(nullptr);
}

TEST(CustomTracking, EventsBeforeThePlayerIdWaitAndGoOutInOrderOnceItIsThere)
{
    auto bridge = bridgeWithoutId();
    trackNumbered(4201);
    // The second id is lower than the first, so the order checked below can only be the order of
    // arrival, not a sort by id.
    trackNumbered(3651);
    SendHeldCustomEvents();
    EXPECT_TRUE(bridge->events.empty()) << "no id yet";
    EXPECT_EQ(HeldCustomEventCount(), 2u);

    bridge->corvaneId = "cv-1";
    SendHeldCustomEvents();
    EXPECT_EQ(sentTypes(*bridge), (std::vector<std::string>{"4201", "3651"}));
    EXPECT_EQ(bridge->events[0].at("keyValue01"), "v4201");
    EXPECT_EQ(HeldCustomEventCount(), 0u);

    // An event after the id has come goes out at once; one held meanwhile goes before it.
    bridge->corvaneId.clear();
    trackNumbered(1);
    // Nothing calls SendHeldCustomEvents() here: tracking event 2 has to send the held event 1 by
    // itself, and before its own.
    bridge->corvaneId = "cv-1";
    trackNumbered(2);
    EXPECT_EQ(sentTypes(*bridge), (std::vector<std::string>{"4201", "3651", "1", "2"}));
    resetTracking();
}

TEST(CustomTracking, HeldEventsAreNeverSentAfterARefusal)
{
    // Each case refuses tracking in another way: through the tracking function, or by a change of
    // the bridge's flag that the sender only notices later.
    struct Case {
        const char* name;
        std::function<void(RecordingBridge&)> refuse;
    };
    const std::vector<Case> cases = {
        {"the player's answer switches tracking off", [](RecordingBridge&) { SetTrackingEnabled(false); }},
        {"tracking found switched off", [](RecordingBridge& b) { b.enabled = false; }},
    };
    for (const Case& c : cases) {
        auto bridge = bridgeWithoutId();
        trackNumbered(4201);
        ASSERT_EQ(HeldCustomEventCount(), 1u) << c.name;
        c.refuse(*bridge);
        // The id is supplied after the refusal, so a missing id can no longer be what holds the
        // event back. The count of 0 below then means it was discarded.
        bridge->corvaneId = "cv-1";
        SendHeldCustomEvents();
        EXPECT_EQ(HeldCustomEventCount(), 0u) << c.name;
        // Switched on again later: the refused event stays gone.
        bridge->enabled = true;
        SendHeldCustomEvents();
        trackNumbered(5);
        EXPECT_EQ(sentTypes(*bridge), (std::vector<std::string>{"5"})) << c.name;
        resetTracking();
    }

    // Held while the player's answer is pending; the answer decides whether they go out.
    for (const bool accepted : {true, false}) {
        auto bridge = std::make_shared<RecordingBridge>();
        bool answered = false;
        // The flag is off here too, but the age gate is not done, so this is not yet a refusal and
        // the event is held. Once the gate is done, the same flag decides between sending and
        // discarding.
        bridge->enabled = false;
        SetTrackingBridge(bridge);
        SetAgeGateDoneSource([&] { return answered; });
        trackNumbered(4201);
        EXPECT_EQ(HeldCustomEventCount(), 1u) << accepted;
        answered = true;
        bridge->enabled = accepted;
        SendHeldCustomEvents();
        EXPECT_EQ(sentTypes(*bridge), accepted ? std::vector<std::string>{"4201"} : std::vector<std::string>{});
        EXPECT_EQ(HeldCustomEventCount(), 0u) << accepted;
        resetTracking();
    }
}

TEST(CustomTracking, TheHeldEventsAreCappedDroppingTheOldest)
{
    auto bridge = bridgeWithoutId();
    // Three more than the cap: ids 1 to 3 are pushed out and the events left start at id 4.
    const int total = static_cast<int>(kHeldCustomEventsCap) + 3;
    for (int id = 1; id <= total; ++id)
        trackNumbered(id);
    EXPECT_EQ(HeldCustomEventCount(), kHeldCustomEventsCap);

    bridge->corvaneId = "cv-1";
    SendHeldCustomEvents();
    std::vector<std::string> expected;
    for (int id = 4; id <= total; ++id)
        expected.push_back(std::to_string(id));
    EXPECT_EQ(sentTypes(*bridge), expected);
    resetTracking();
}

// One tracked event with its pairs by slot index. An absent pair keeps its place as "-", which
// tells it apart from a pair sent with an empty value.
struct Sent {
    int id;
    std::vector<std::string> values;  // "-" for an absent pair
};

// The track callback keeps a reference to the list, so the list must outlive these sources and any
// funnel or tracker built from them. The other sources return fixed values, which makes the sent
// values predictable.
AdMetricsSources recordingSources(std::vector<Sent>& sent)
{
    AdMetricsSources sources;
    sources.deviceId = [] { return std::string("dev"); };
    sources.userId = [] { return std::string("u1"); };
    sources.sessionId = [] { return std::string("s1"); };
    sources.appClock = [] { return 12.5; };
    sources.track = [&sent](int id, const TrackingPairs& pairs) {
        Sent s{id, {}};
        for (const TrackingPair& p : pairs)
            s.values.push_back(p.value ? *p.value : "-");
        sent.push_back(s);
    };
    return sources;
}

TEST(AdMetrics, AFailedStepEndsTheFunnel)
{
    std::vector<Sent> sent;
    AdFunnel funnel(recordingSources(sent));
    // Starting the funnel sends its step 0 event right away, without a call to Send().
    funnel.Start("FREE_COIN", 0, "QZ^2", "SUCCESS", "", "A/B Test ID - not implemented");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 4200);
    // Only the length of this id is checked, not its content.
    EXPECT_EQ(sent[0].values[0].size(), 32u);
    EXPECT_EQ(sent[0].values[2], "Ad Request Sent");
    EXPECT_EQ(sent[0].values[9], "12.500000");
    // The failed step itself still carries the funnel's data; the data is cleared after it has
    // been sent.
    funnel.Send(1, "FAILED - NO MORE ADS AVAILABLE");
    EXPECT_EQ(sent[1].values[1], "FREE_COIN");
    // A step after the failure is still sent, but with the id, the type and the fourth value
    // empty, so it cannot be matched to the ended funnel.
    funnel.Send(12, "SUCCESS");
    EXPECT_EQ(sent[2].values[0], "");
    EXPECT_EQ(sent[2].values[1], "");
    EXPECT_EQ(sent[2].values[3], "");
    EXPECT_EQ(sent[2].values[2], "Ad Request Sent") << "an unknown step is step 0";

    // This metric needs no funnel, only the sources. The placement name is translated on the way:
    // free_chest is sent as MysteryChest.
    SendAdActionMetric(recordingSources(sent), "free_chest", "store_free_chest", "Button Clicked");
    EXPECT_EQ(sent.back().id, 3730);
    EXPECT_EQ(sent.back().values[0], "MysteryChest");
}

TEST(AdMetrics, TheWatchMetricReportsAUsedAllowanceOncePerOffer)
{
    std::vector<Sent> sent;
    RewardedAdWatchTracker tracker(recordingSources(sent), [](int) { return AdPlacementInfo{"", 0, 0}; });
    tracker.SetPending(0, false);
    EXPECT_TRUE(sent.empty()) << "free coins never report";
    tracker.SetPending(1, false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 4127);
    EXPECT_EQ(sent[0].values[0], "DAILY_CHALLENGE");
    EXPECT_EQ(sent[0].values[1], "0");
    EXPECT_EQ(sent[0].values[4], "-");
    // Repeating the same state sends nothing; the offer has to become pending again before another
    // report can follow.
    tracker.SetPending(1, false);
    EXPECT_EQ(sent.size(), 1u);
    tracker.SetPending(1, true);
    tracker.SetPending(1, false);
    EXPECT_EQ(sent.size(), 2u);
    tracker.OnAdWatched(3, false, "free_chest");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back().values[1], "NA") << "no free-store count yet";

    tracker.CountWatched(4);
    tracker.OnAdWatched(4, false, "Double_Coins");
    EXPECT_EQ(sent.back().values[3], "1");
    // Two reasons to send nothing: the placement does not belong to type 4, or the ad failed. The
    // total stays at 4.
    tracker.OnAdWatched(4, false, "free_coins");
    tracker.OnAdWatched(4, true, "Double_Coins");
    EXPECT_EQ(sent.size(), 4u);

    // The results the screens receive as a message's payload: none, failed, another placement, theirs.
    const AdWatchResult failed{true, "Double_Coins"}, other{false, "free_coins"}, theirs{false, "Double_Coins"};
    // The cast gives the list's elements one common type; a bare nullptr beside the two pointers
    // would not compile. A null result is ignored like a failed one.
    for (const AdWatchResult* result : {static_cast<const AdWatchResult*>(nullptr), &failed, &other})
        tracker.OnAdWatched(4, result);
    EXPECT_EQ(sent.size(), 4u);
    tracker.OnAdWatched(4, &theirs);
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent.back().values[0], "DOUBLE_COINS");
}

TEST(AdMetrics, TheWatchMetricCarriesTheOfferShowingsOfItsType)
{
    std::vector<Sent> sent;
    RewardedAdWatchTracker tracker(recordingSources(sent), [](int) { return AdPlacementInfo{"", 0, 0}; });
    tracker.CountOfferDisplayed(2);
    tracker.CountOfferDisplayed(2);
    // A showing of another type, which must not be added to the two of type 2.
    tracker.CountOfferDisplayed(9);
    tracker.CountWatched(2);
    tracker.OnAdWatched(2, false, "free_spin");
    // With no showing counted for type 4 the pair is left out altogether, not sent as "0".
    tracker.OnAdWatched(4, false, "Double_Coins");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].values[0], "DAILY_SPIN");
    EXPECT_EQ(sent[0].values[3], "1") << "finished ads";
    EXPECT_EQ(sent[0].values[5], "2") << "showings of the offer";
    EXPECT_EQ(sent[1].values[5], "-") << "a type whose offer nothing counted";
}

// Works on real files in a folder named after the process id, so test processes running side by
// side do not share data. The folder is emptied before and after each test.
class PendingAdRewardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::current_path() / "ads_pending_scratch" / std::to_string(::getpid());
        std::filesystem::remove_all(root);
        driver = std::make_unique<DiskFileDriver>(AppFolderLayout::UnderRoot(root.string()));
        ASSERT_TRUE(driver->Init());
        std::filesystem::create_directories(driver->GetDocumentsPath() + "userdata");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // Each call builds a new cache from the files on disk. Nothing held in memory by an earlier
    // cache carries over, which is how these tests imitate a restart.
    std::unique_ptr<CommonDataCache> load()
    {
        auto data = std::make_unique<CommonDataCache>(driver.get(), CommonDataCache::AppVersion{1, "1.0"});
        data->Load();
        return data;
    }
    // A grant host that writes down the coins it earns ("<amount><source>").
    static PendingRewardGrantHost CoinRecorder(std::vector<std::string>& granted)
    {
        PendingRewardGrantHost host;
        // Keeps a reference to the caller's list, so the list must outlive the host. The other
        // callbacks of the host stay unset.
        host.earnCoins = [&granted](int amount, const std::string& source) {
            granted.push_back(std::to_string(amount) + source);
        };
        return host;
    }
    std::filesystem::path root;
    std::unique_ptr<DiskFileDriver> driver;
};

TEST_F(PendingAdRewardTest, ARewardFinishedBeforeAKillIsPaidOnceAfterTheRestart)
{
    {
        auto data = load();
        // The callback writes the common data to disk when the rewards object asks for it; without
        // that the record would end with this block. A failed ASSERT leaves only the lambda, not
        // the test, but still marks the test as failed.
        PendingAdRewards rewards(*data, [&] { ASSERT_TRUE(data->Save(1)); });
        rewards.Set(0, 40, "u1");
        rewards.OnAdRequested();
        rewards.OnAdFinished();
    }  // the app dies before the grant

    auto data = load();
    PendingAdRewards rewards(*data, [&] { ASSERT_TRUE(data->Save(1)); });
    std::vector<std::string> granted;
    const PendingRewardGrantHost host = CoinRecorder(granted);
    EXPECT_FALSE(rewards.Settle("u2", host)) << "another user's reward waits";
    EXPECT_TRUE(rewards.IsForUser("u1"));
    EXPECT_TRUE(rewards.Settle("u1", host));
    // The first payment removed the record, so a second call finds nothing to pay.
    EXPECT_FALSE(rewards.Settle("u1", host));
    EXPECT_EQ(granted, (std::vector<std::string>{"40QZ2"}));
    // Loading again looks at the file instead of the cache in use, so a removal made only in
    // memory would fail here.
    EXPECT_FALSE(load()->mPendingAdReward) << "the paid record is gone from the file";
}

// A free-coins record holds no coins until its ad pays: the ad's own amount is what the next start
// pays, and an ad that closed (or failed) without paying owes nothing even when marked finished.
TEST_F(PendingAdRewardTest, ACoinRewardIsTheAdsOwnAmountAndAnUnpaidAdOwesNothing)
{
    // A null text means that no grant is expected.
    struct Case {
        bool paid;
        const char* granted;
    } const cases[] = {{true, "250QZ2"}, {false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paid ? "paid" : "unpaid");
        {
            auto data = load();
            PendingAdRewards rewards(*data, [&] { ASSERT_TRUE(data->Save(1)); });
            // The amount is 0 at this point. In the paid case OnRewardEarned(250) fills it in and
            // is enough to make the record payable, with no OnAdFinished() call.
            rewards.Set(0, 0, "u1");
            rewards.OnAdRequested();
            if (c.paid)
                rewards.OnRewardEarned(250);
            else
                rewards.OnAdFinished();
        }  // the app dies before the grant
        auto data = load();
        PendingAdRewards rewards(*data, [&] { ASSERT_TRUE(data->Save(1)); });
        std::vector<std::string> granted;
        EXPECT_EQ(rewards.Settle("u1", CoinRecorder(granted)), c.paid);
        EXPECT_EQ(granted, c.granted ? std::vector<std::string>{c.granted} : std::vector<std::string>{});
        // The record is removed in both cases, so an unpaid ad is not looked at again on each
        // start.
        EXPECT_FALSE(load()->mPendingAdReward);
    }
}

TEST_F(PendingAdRewardTest, AnAdThatDidNotFinishPaysNothingAndGrantsFollowTheType)
{
    auto data = load();
    PendingAdRewards rewards(*data, [&] { data->Save(1); });
    rewards.Set(0, 40, "u1");
    // The ad is requested but never reported as finished. Settling then pays nothing and also
    // clears the record, though it belongs to this user.
    rewards.OnAdRequested();
    std::vector<std::string> popups;
    PendingRewardGrantHost host;
    host.earnCoins = [&](int, const std::string&) { FAIL() << "no coins for an unfinished ad"; };
    host.showPopup = [&](const std::string& title, const std::string&) { popups.push_back(title); };
    EXPECT_FALSE(rewards.Settle("u1", host));
    EXPECT_FALSE(data->mPendingAdReward);

    // Called directly, without a stored record. Both types answer with a popup, and the failing
    // earnCoins above shows that neither goes through the coin callback.
    GrantPendingReward(4, 10, host);
    GrantPendingReward(1, 0, host);
    EXPECT_EQ(popups, (std::vector<std::string>{"ADS", "RETRY DAILY CHALLENGE"}));
}

} // namespace

} // namespace Tavo

namespace Tavo {

namespace {

TEST(AdControllerMetricsTest, TheControllersStepsReachTheFunnelAndEvents)
{
    std::vector<Sent> sent;
    // Funnel, tracker and host share these sources, so their events arrive in one list in the
    // order of the calls.
    const AdMetricsSources sources = recordingSources(sent);
    AdControllerHost host;
    AdControllerMetrics metrics;
    metrics.funnel = std::make_shared<AdFunnel>(sources);
    metrics.watchTracker = std::make_shared<RewardedAdWatchTracker>(sources, nullptr);
    ConnectAdControllerMetrics(host, sources, metrics);
    // The controller passes only the ad type; the other funnel values checked below are filled in
    // by the connection.
    host.funnelStart("FREE_COIN");
    host.funnelStep(1, "SUCCESS");
    host.adActionMetric("free_coins", "store", "Button Clicked");
    host.adAppKeyEvent(false);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].values[3], "QZ^2");
    EXPECT_EQ(sent[0].values[7], "A/B Test ID - not implemented");
    EXPECT_EQ(sent[1].values[2], "Ad Request Response Received");
    EXPECT_EQ(sent[2].id, 3730);
    EXPECT_EQ(sent[3].id, 4201);
    EXPECT_EQ(sent[3].values[0], "COPPA Appkey");
    // The flag is turned round on its way out: false is sent as "Yes".
    EXPECT_EQ(sent[3].values[5], "Yes");
    // Without a pending rewards object this callback stays empty, so it has to be tested before it
    // is called.
    EXPECT_FALSE(host.dropPendingAdReward) << "no pending rewards: nothing connected";
}

} // namespace

} // namespace Tavo
