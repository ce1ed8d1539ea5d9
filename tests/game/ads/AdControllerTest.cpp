// The ad controller's rewarded-ad flow with the advertising listener, over a recording ads
// component: reward and close in either order, the confirmation in Germany, the device and
// readiness checks, the interstitial and the offerwall.
#include "game/ads/controller/AdController.h"
#include "game/ads/controller/AdvertisingListener.h"
#include "game/ads/metrics/AdMetrics.h"

#include "tests/game/ads/AdsFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace Tavo {

namespace {

// Plays both sides of the controller: the host's hooks read their answers from the fields below
// and record what the controller does there, while event and reward send the SDK's messages
// through the real listener. The controller is a single shared instance, so SetUp and TearDown
// have to bring it back to a known state for each test.
class AdControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AdControllerHost host;
        host.networkReachable = [this] { return reachable; };
        // Answers for one throttle name only; any other name reads as off.
        host.throttle = [this](const std::string& name) { return name == "enableAdFrequency" && adFrequency; };
        host.countryCode = [this] { return country; };
        host.hardwareModel = [this] { return model; };
        host.showPopup = [this](const AdPopup& popup) {
            popups.push_back(popup.title);
            // The whole popup is kept as well as its title, so a test can press its buttons
            // through onButton.
            lastPopup = popup;
        };
        host.dropPendingAdReward = [this](bool save) {
            ++droppedRewards;
            // Every drop is counted, and those not asked to save are counted a second time on
            // their own.
            droppedUnsaved += save ? 0 : 1;
        };
        host.setAdFinishedToAwardPendingRewards = [this](bool finished) { pendingDue = finished; };
        host.rewardEarned = [this](int amount) { earned.push_back(amount); };
        host.runAfter = [this](int milliseconds, std::function<void()> task) {
            EXPECT_GT(milliseconds, 0);
            // Nothing waits in real time: the task is stored and a test runs it by hand, when it
            // likes and as often as it likes.
            later.push_back(std::move(task));
        };
        host.showFullScreenLoader = [this] { ++loaderShown; };
        // Hiding stops at zero, so an extra hide does no harm to the count, while a missing one
        // leaves it above zero.
        host.hideFullScreenLoader = [this] { loaderShown = std::max(0, loaderShown - 1); };
        host.funnelStep = [this](int step, const std::string& result) {
            // Step and result are joined by a space, so a refusal in the first step reads "1
            // FAILED - ad already opened".
            funnel.push_back(std::to_string(step) + " " + result);
        };
        // The flag is ignored; the number of entries tells how many times the event was sent.
        host.adAppKeyEvent = [this](bool) { events.push_back(4201); };
        host.sdkReady = [this] { return sdkReady; };
        host.ads = [this] { return ads; };
        host.sendAdResult = [this](const AdWatchResult& result) {
            results.push_back((result.failed ? "failed " : "watched ") + result.placement);
        };
        controller().SetHost(host);
        controller().Reset();
        // This callback serves ads opened with ShowRewardedAd. Those opened with RequestRewardedAd
        // bring their own and are heard through that.
        controller().SetAdFlowCallback([this](bool granted, int amount) {
            grants.push_back(std::string(granted ? "granted " : "refused ") + std::to_string(amount));
        });
        listener = std::make_shared<AdvertisingListener>(controller(), AdvertisingListenerHost{});
    }
    void TearDown() override
    {
        // Reset comes first, while the hooks still point at a live fixture. The empty host then
        // drops them, since they capture this fixture and the controller outlives it.
        controller().Reset();
        controller().SetHost({});
    }
    static AdController& controller() { return AdController::GetInstance(); }
    // Takes the path of a real SDK message: the event goes to the listener, which passes it on to
    // the controller. Without the last two arguments it reports a success.
    void event(const std::string& type, const std::string& status, bool error = false, const std::string& message = "")
    {
        vokads::PlacementEvent e;
        e.advertisementType = type;
        e.status = status;
        e.error.error = error;
        e.error.message = message;
        listener->onPlacementEvent(e);
    }
    void reward(int amount)
    {
        vokads::Reward r;
        r.amount = amount;
        listener->onRewardReceived(r);
    }
    // Meets the two conditions the default fields leave open: the app key is reported and an ad is
    // loaded under "type/placement", for example "rewardedInterstitial/free_coins".
    void readyRewarded(int type)
    {
        controller().ReportAdAppKey(true);
        ads->loaded.insert(std::string(kAdTypeRewarded) + "/" + RewardPlacement(type));
    }

    // Shared between the fixture and the controller's host: tests put ads into loaded and read the
    // requests back from calls.
    std::shared_ptr<test::RecordingAds> ads = std::make_shared<test::RecordingAds>();
    std::shared_ptr<AdvertisingListener> listener;
    // The defaults describe a device on which an ad may show. The hooks read these fields at each
    // call, so a test can change one halfway and the controller sees it at its next check.
    bool reachable = true;
    bool adFrequency = true;
    bool sdkReady = true;
    std::string country = "US";
    std::string model = "Linux";
    std::vector<std::string> popups;
    AdPopup lastPopup;
    int droppedRewards = 0;
    int droppedUnsaved = 0;      // drops of the pending reward not saved at once
    bool pendingDue = false;      // the pending reward is marked due
    std::vector<int> earned;      // the amounts the ads paid
    std::vector<std::function<void()>> later;  // the controller's delayed work
    int loaderShown = 0;          // the touch-holding loader's count
    std::vector<std::string> funnel;
    std::vector<int> events;
    std::vector<std::string> grants;
    std::vector<std::string> results;  // the ad results handed to the screens
};

TEST_F(AdControllerTest, RewardAndCloseSettleInEitherOrderAndGrantOnce)
{
    readyRewarded(kRewardFreeCoin);
    for (bool rewardFirst : {true, false}) {
        SCOPED_TRACE(rewardFirst ? "reward first" : "close first");
        grants.clear();
        controller().ShowRewardedAd(kRewardFreeCoin, "store");
        ASSERT_FALSE(controller().CanOpenAd());
        EXPECT_EQ(ads->calls.back(), "show rewardedInterstitial/free_coins");
        event(kAdTypeRewarded, "showStarted");
        if (rewardFirst) {
            reward(25);
            // The reward alone grants nothing; it is held until the ad has closed.
            EXPECT_TRUE(grants.empty());
            event(kAdTypeRewarded, "showFinished");
        } else {
            event(kAdTypeRewarded, "showFinished");
            EXPECT_TRUE(grants.empty()) << "the close waits for the reward";
            // With the close first, the loader stays up to cover the wait for the reward.
            EXPECT_TRUE(controller().IsLoaderUp());
            reward(25);
        }
        EXPECT_EQ(grants, (std::vector<std::string>{"granted 25"}));
        EXPECT_TRUE(controller().CanOpenAd());
        EXPECT_EQ(controller().Flow().Current(), nullptr);
    }
    // The results are not cleared between the passes, so two entries mean one for each ad.
    EXPECT_EQ(results, (std::vector<std::string>{"watched free_coins", "watched free_coins"}))
        << "each ad's result reaches the screens once";
}

TEST_F(AdControllerTest, ASecondRewardIsClearedByTheNextAdAndAnOpenAdRefusesAnother)
{
    readyRewarded(kRewardDoubleCoins);
    controller().ShowRewardedAd(kRewardDoubleCoins, "gameend");
    // Refused because the first ad is still open. The refusal adds nothing to grants, so the
    // shared callback hears only the first ad's outcome below.
    controller().ShowRewardedAd(kRewardDoubleCoins, "gameend");
    EXPECT_EQ(funnel.back(), "1 FAILED - ad already opened");
    reward(10);
    reward(10);
    event(kAdTypeRewarded, "showFinished");
    EXPECT_EQ(grants, (std::vector<std::string>{"granted 10"}));
    // The close used up one of the two rewards. The other stays in the flow until the next ad
    // opens, and must not be paid out for that ad.
    EXPECT_EQ(controller().Flow().GetAll().size(), 1u);
    controller().ShowRewardedAd(kRewardDoubleCoins, "gameend");
    EXPECT_EQ(controller().Flow().Current(), nullptr) << "opening an ad clears the flow";
}

// Each asker hears its own ad's outcome once: a second asker while an ad is open (or waits for
// the German confirmation) is refused at once and never takes the first one's result; an asker
// without a ready ad or network hears (false, 0) at once.
TEST_F(AdControllerTest, EachAskerHearsItsOwnAdOnceAndARefusedAskerHearsAtOnce)
{
    std::vector<std::string> heard;
    // Makes a callback that writes its own name beside the outcome, so that a result given to the
    // wrong asker shows up in the list.
    const auto asker = [&heard](const std::string& name) {
        return [&heard, name](bool granted, int amount) {
            heard.push_back(name + (granted ? " granted " : " refused ") + std::to_string(amount));
        };
    };
    // No app key has been reported and no ad is loaded, so the answer comes within the call
    // itself.
    controller().RequestRewardedAd(kRewardFreeCoin, "popup", asker("unready"));
    EXPECT_EQ(heard, (std::vector<std::string>{"unready refused 0"}));
    EXPECT_EQ(popups.back(), "Oops! Out of Ads");

    readyRewarded(kRewardFreeCoin);
    readyRewarded(kRewardDailySpin);
    controller().RequestRewardedAd(kRewardFreeCoin, "popup", asker("first"));
    controller().RequestRewardedAd(kRewardDailySpin, "spins", asker("second"));
    EXPECT_EQ(heard.back(), "second refused 0");
    EXPECT_EQ(funnel.back(), "1 FAILED - ad already opened");
    EXPECT_EQ(controller().GetRewardType(), kRewardFreeCoin) << "the open ad keeps its type";
    reward(40);
    event(kAdTypeRewarded, "showFinished");
    // The asker has already had its answer, so a further reward may not call it again.
    reward(40);  // a late second reward of the same ad
    EXPECT_EQ(heard, (std::vector<std::string>{"unready refused 0", "second refused 0", "first granted 40"}));
    EXPECT_EQ(results.back(), "watched free_coins");

    // From here a request first asks the player. The controller counts as busy during the
    // question, though no ad is showing yet.
    country = "DE";
    controller().RequestRewardedAd(kRewardFreeCoin, "popup", asker("asked"));
    controller().RequestRewardedAd(kRewardDailySpin, "spins", asker("meanwhile"));
    EXPECT_EQ(heard.back(), "meanwhile refused 0");
    lastPopup.onButton("NO");
    // A second press on the same popup must not answer the asker again.
    lastPopup.onButton("NO");
    EXPECT_EQ(heard.back(), "asked refused 0");
    // Five askers have been answered so far, each of them once: unready, second, first, meanwhile
    // and asked.
    EXPECT_EQ(heard.size(), 5u);
    reachable = false;
    controller().RequestRewardedAd(kRewardFreeCoin, "popup", asker("offline"));
    EXPECT_EQ(heard.back(), "offline refused 0");
    EXPECT_TRUE(controller().CanOpenAd());
}

// An ad that was gone by the time the player confirmed it opens nothing: the asker hears so and
// the controller takes the next ad.
TEST_F(AdControllerTest, AnAdGoneBeforeTheConfirmationReopensTheController)
{
    country = "DE";
    readyRewarded(kRewardFreeCoin);
    std::vector<bool> heard;
    controller().RequestRewardedAd(kRewardFreeCoin, "popup", [&heard](bool granted, int) { heard.push_back(granted); });
    // The ad was ready when the question was asked and is gone before the answer, so readiness has
    // to be checked again after YES.
    ads->loaded.clear();
    lastPopup.onButton("YES");
    EXPECT_EQ(heard, (std::vector<bool>{false}));
    EXPECT_TRUE(controller().CanOpenAd());
    EXPECT_FALSE(controller().IsLoaderUp());
    EXPECT_EQ(popups.back(), "Oops! Out of Ads");
}

TEST_F(AdControllerTest, AvailabilityNeedsTheAppKeyAnAllowedDeviceNetworkAndSdk)
{
    // Loaded directly and not through readyRewarded, which would also report the app key that has
    // to be missing here.
    ads->loaded.insert("rewardedInterstitial/free_spin");
    EXPECT_FALSE(controller().IsRewardedAdAvailable(kRewardDailySpin)) << "before the app key";
    controller().PreloadRewardedAd(kRewardDailyChallenge);
    EXPECT_TRUE(ads->calls.empty());
    controller().ReportAdAppKey(false);
    controller().ReportAdAppKey(true);
    // The two reports together send the event once.
    EXPECT_EQ(events, (std::vector<int>{4201}));
    EXPECT_TRUE(controller().IsRewardedAdAvailable(kRewardDailySpin));
    controller().PreloadRewardedAd(kRewardDailyChallenge);
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"load rewardedInterstitial/retry_dc"}));

    // From here one condition fails at a time and is put back before the next. A device that is
    // not allowed gets the same popup as a missing ad, while a missing network has a popup of its
    // own.
    model = "iPhone2,1";
    EXPECT_FALSE(controller().IsRewardedAdAvailable(kRewardDailySpin));
    controller().ShowRewardedAd(kRewardDailySpin, "spin");
    EXPECT_EQ(popups.back(), "Oops! Out of Ads");
    model = "Linux";
    reachable = false;
    controller().ShowRewardedAd(kRewardDailySpin, "spin");
    EXPECT_EQ(popups.back(), "NO NETWORK CONNECTION");
    EXPECT_EQ(funnel.back(), "1 FAILED - NO INTERNET CONNECTION");
    reachable = true;
    sdkReady = false;
    EXPECT_FALSE(controller().IsRewardedAdAvailable(kRewardDailySpin));

    sdkReady = true;
    adFrequency = false;
    // Clears the load recorded above, so an empty list proves that the next preload asked for
    // nothing.
    ads->calls.clear();
    controller().PreloadRewardedAd(kRewardDailyChallenge);
    EXPECT_TRUE(ads->calls.empty()) << "no preload with the ad frequency throttle off";
    EXPECT_TRUE(controller().IsRewardedAdAvailable(kRewardDailySpin)) << "a loaded ad can still be shown";
}

TEST_F(AdControllerTest, PlacementsAndFunnelNamesOfTheRewardTypes)
{
    // Types outside 0 to 5, on either side, fall back to the default placement, so a caller gets a
    // usable name for any number.
    const std::pair<int, const char*> placements[] = {{0, "free_coins"},   {1, "retry_dc"},   {2, "free_spin"},
                                                      {3, "free_chest"},   {4, "Double_Coins"}, {5, "mossel_qz2"},
                                                      {6, "DefaultRewardedVideo"}, {-1, "DefaultRewardedVideo"}};
    for (const auto& [type, placement] : placements)
        EXPECT_STREQ(RewardPlacement(type), placement) << type;
    // The funnel names reach one value further than the placements: 6 still has a name, and the
    // numbers around the range give an empty string, not null.
    EXPECT_STREQ(RewardFunnelName(6), "COUNT");
    EXPECT_STREQ(RewardFunnelName(7), "");
    EXPECT_STREQ(RewardFunnelName(-1), "");
}

TEST_F(AdControllerTest, InGermanyNothingShowsBeforeThePlayerAnswers)
{
    country = "DE";
    readyRewarded(kRewardFreeCoin);
    controller().ShowRewardedAd(kRewardFreeCoin, "popup");
    EXPECT_EQ(popups.back(), "Info");
    // Until the player has answered, no request at all may reach the ads component.
    EXPECT_TRUE(ads->calls.empty());
    lastPopup.onButton("NO");
    EXPECT_EQ(grants, (std::vector<std::string>{"refused 0"}));
    // NO ends the attempt completely, so the same ad can be asked for again straight away.
    EXPECT_TRUE(controller().CanOpenAd());
    EXPECT_EQ(funnel.back(), "3 FAILED - AD CLOSED UNINTENTIONALLY");

    controller().ShowRewardedAd(kRewardFreeCoin, "popup");
    lastPopup.onButton("YES");
    EXPECT_EQ(ads->calls.back(), "show rewardedInterstitial/free_coins");
    EXPECT_FALSE(controller().CanOpenAd());
}

// The SDK reports an ad it could not display as "showFinished" with an error (and a start that
// failed as "showStarted" with one): either ends the ad at once, unpaid, with the loader down and
// nothing left due for the next start.
TEST_F(AdControllerTest, AShowFailureFinishesWithoutReward)
{
    readyRewarded(kRewardFreeStoreSku);
    for (const char* status : {"showFinished", "showStarted"}) {
        SCOPED_TRACE(status);
        grants.clear();
        results.clear();
        controller().ShowRewardedAd(kRewardFreeStoreSku, "store");
        // The loader goes up with the request itself, before any event has arrived, so a failure
        // to start has to take it down too.
        EXPECT_EQ(loaderShown, 1);
        event(kAdTypeRewarded, status, true, "no fill");
        EXPECT_EQ(grants, (std::vector<std::string>{"refused 0"}));
        EXPECT_TRUE(controller().CanOpenAd());
        EXPECT_FALSE(controller().IsLoaderUp());
        EXPECT_EQ(loaderShown, 0);
        EXPECT_FALSE(pendingDue);
        EXPECT_TRUE(earned.empty());
        // Any drop of the pending reward on this path must have been asked to save.
        EXPECT_EQ(droppedUnsaved, 0);
        EXPECT_EQ(funnel.back(), "3 FAILED TO SHOWno fill");
        EXPECT_EQ(results, (std::vector<std::string>{"failed free_chest"}));
        EXPECT_EQ(popups.back(), "Oops! Out of Ads");
        // An ordinary close without a reward starts a timer for a late one. A close with an error
        // must not, as no reward can be expected.
        EXPECT_TRUE(later.empty()) << "nothing waits for a reward";
    }
}

// An ad closed without a reward waits a moment for a late one behind the loader; when none has
// come the ad ends unpaid, the loader goes and the player is told. A late timer of an earlier ad
// leaves the next ad alone.
TEST_F(AdControllerTest, AnAdClosedWithoutItsRewardEndsUnpaidOnceTheWaitIsOver)
{
    readyRewarded(kRewardFreeCoin);
    controller().ShowRewardedAd(kRewardFreeCoin, "freecoins");
    event(kAdTypeRewarded, "showStarted");
    event(kAdTypeRewarded, "showFinished");
    EXPECT_TRUE(grants.empty());
    EXPECT_EQ(loaderShown, 1);
    EXPECT_FALSE(pendingDue) << "nothing was earned: nothing is due at the next start";
    // The close has queued exactly one task, the end of the wait; running it by hand stands for
    // the time having passed.
    ASSERT_EQ(later.size(), 1u);
    later[0]();
    EXPECT_EQ(grants, (std::vector<std::string>{"refused 0"}));
    EXPECT_TRUE(controller().CanOpenAd());
    EXPECT_EQ(loaderShown, 0);
    EXPECT_EQ(popups.back(), "No Reward");
    EXPECT_EQ(droppedUnsaved, 0);

    // The next ad closes first and its reward comes late: the first ad's timer, run again,
    // changes nothing; the reward grants once with the ad's own amount and marks it due.
    grants.clear();
    controller().ShowRewardedAd(kRewardFreeCoin, "freecoins");
    event(kAdTypeRewarded, "showStarted");
    event(kAdTypeRewarded, "showFinished");
    // The first ad's task is run while the second ad is in the same waiting state. It must
    // recognise that its own ad is over, or it would end the second one unpaid.
    later[0]();
    EXPECT_TRUE(grants.empty());
    reward(250);
    EXPECT_EQ(grants, (std::vector<std::string>{"granted 250"}));
    EXPECT_EQ(earned, std::vector<int>{250});
    // Marked due only now that something was earned, unlike after the unpaid close above.
    EXPECT_TRUE(pendingDue);
    ASSERT_EQ(later.size(), 2u);
    // The list is not cleared between the ads, so index 1 is the second ad's timer. It finds the
    // reward already granted and must not turn it into a refusal.
    later[1]();  // its own timer after the grant
    EXPECT_EQ(grants, (std::vector<std::string>{"granted 250"}));
}

TEST_F(AdControllerTest, InterstitialLoadAnswersOnceAndOfferwallEventsReopenIt)
{
    std::vector<std::string> answers;
    // Without the SDK nothing loads: the answer is a failure at once.
    sdkReady = false;
    controller().LoadInterstitial([&](bool ok, const std::string& m) { answers.push_back((ok ? "ok " : "no ") + m); });
    EXPECT_EQ(answers, (std::vector<std::string>{"no Vok Ads SDK not ready"}));
    EXPECT_TRUE(ads->calls.empty());
    answers.clear();
    sdkReady = true;
    controller().LoadInterstitial([&](bool ok, const std::string& m) { answers.push_back((ok ? "ok " : "no ") + m); });
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"load interstitial/DefaultInterstitial"}));
    // An error on loadFinished leaves the request open, so the success that follows can still
    // answer it. The second success finds no callback left.
    event(kAdTypeInterstitial, "loadFinished", true);
    EXPECT_TRUE(answers.empty()) << "a failed load keeps the callback";
    event(kAdTypeInterstitial, "loadFinished");
    event(kAdTypeInterstitial, "loadFinished");
    EXPECT_EQ(answers, (std::vector<std::string>{"ok Vok Interstitial Ad Loaded"}));
    // A load refused before it starts (the suppression rules) is answered as not loaded, once.
    answers.clear();
    controller().LoadInterstitial([&](bool ok, const std::string& m) { answers.push_back((ok ? "ok " : "no ") + m); });
    event(kAdTypeRewarded, "loadStarted", true, "Load suppressed");
    EXPECT_TRUE(answers.empty()) << "another kind of ad's refusal is not this load's";
    // A start without an error is only progress and answers nothing; the error that follows
    // answers with its own message.
    event(kAdTypeInterstitial, "loadStarted");
    event(kAdTypeInterstitial, "loadStarted", true, "Load suppressed");
    event(kAdTypeInterstitial, "loadStarted", true, "Load suppressed");
    EXPECT_EQ(answers, (std::vector<std::string>{"no Load suppressed"}));

    ads->loaded.insert("interstitial/DefaultInterstitial");
    controller().LoadInterstitial([&](bool ok, const std::string& m) { answers.push_back((ok ? "ok " : "no ") + m); });
    // With an ad already loaded the answer comes within the call, without waiting for an event.
    EXPECT_EQ(answers.back(), "ok Vok Interstitial Ad is Loaded");
    EXPECT_TRUE(controller().ShowInterstitial());

    controller().ShowOfferwall();
    // Opening the offerwall makes it unavailable until a showFinished arrives, so it cannot be
    // opened twice.
    EXPECT_FALSE(controller().IsOfferwallAvailable());
    event(kAdTypeOfferwall, "showFinished");
    EXPECT_TRUE(controller().IsOfferwallAvailable());
    EXPECT_TRUE(popups.empty()) << "closed without having been shown: no thank-you popup";
    // The thanks need both events: a showStarted first, then the showFinished that closes it.
    event(kAdTypeOfferwall, "showStarted");
    event(kAdTypeOfferwall, "showFinished");
    EXPECT_EQ(popups, (std::vector<std::string>{"Thank You!"}));
}

} // namespace

} // namespace Tavo
