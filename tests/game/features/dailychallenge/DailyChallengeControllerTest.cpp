// The controller choosing, charging and retrying a challenge, headless, and the result reveal.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/features/dailychallenge/DailyChallengeUserState.h"
#include "tests/game/features/dailychallenge/DailyChallengeTestSupport.h"

namespace {

// Drives the challenge controller without a real screen or board, and checks what it did from the
// fakes' state, coins, sounds and recorded screen calls. The fixture loads challenge "c" before
// each test. Open puts the fake game in state 13 and builds a controller on it, and PlayRound
// stands in for the board between two controllers. Attempts, scores and the mode live in the
// game's challenge object, so they outlast a controller. The derived fixture adds the result
// reveal: it records a score, opens, starts the intro and then ticks the sequence by hand.
constexpr const char* kTiers =
    R"("starCatGoals":[100000,250000,450000],"retryCost":500,)"
    R"("starCatRewards":[{"type":"coins","value":400},{"type":"coins","value":800},{"type":"coins","value":1600}])";

class DailyChallengeControllerTest : public ::testing::Test {
protected:
    // The members are declared further down but are already built when this body runs, so the
    // challenge can be loaded here. With start and end both 0, "c" counts as running.
    DailyChallengeControllerTest() { DcTest::Load(game.challenge, DcTest::Reply({DcTest::Entry("c", 0, 0, kTiers)})); }
    // A test may end with the challenge's rules still selected in the engine, so config 0 is put
    // back.
    void TearDown() override { host.engine->SelectConfig(0); }

    std::unique_ptr<Tavo::DailyChallengeController> Open()
    {
        // State 13 is the value the tests later read as "no round was started"; a start moves it
        // to 8 and going back moves it to 6.
        game.state = 13;
        return std::make_unique<Tavo::DailyChallengeController>(screen, game);
    }
    // A round of the challenge as the in-game board plays it, then back to the screen.
    void PlayRound(int64_t score)
    {
        // A fatal assertion in a helper leaves only the helper, so when no round was started the
        // score is not recorded but the calling test still runs on.
        ASSERT_EQ(game.state, 8);
        // The attempt is recorded before the score. It is also what makes the next retry cost
        // coins.
        game.challenge.RecordAttempt();
        game.challenge.RecordScore(score);
        // The return goes through the host's setter instead of a plain assignment, and the
        // controller opened next is expected to know it did not come from the menu.
        game.SetGameState(13);
    }

    // The host must stay declared before the game, which is built from it; members are constructed
    // in declaration order.
    DcTest::FakeHost host;
    DcTest::FakeControllerHost game{host};
    DcTest::RecordingScreen screen;
};

TEST_F(DailyChallengeControllerTest, ChoosesPlaysAndRetriesAChallenge)
{
    // Exactly one retry's price, so the free first start must leave 500 and the paid one later
    // must leave 0.
    game.coins = 500;
    auto controller = Open();
    EXPECT_TRUE(controller->CameFromMenu());
    // The first attempt is free, whichever button.
    EXPECT_TRUE(controller->OnMessage("Retry_Daily_Challenge"));
    EXPECT_EQ(game.coins, 500);
    EXPECT_EQ(game.state, 8);
    ASSERT_FALSE(game.sounds.empty());
    EXPECT_EQ(game.sounds.back(), "Play_DC_Challengeaccept");
    EXPECT_TRUE(screen.startingRound);
    EXPECT_TRUE(game.challenge.IsActive());
    EXPECT_TRUE(host.engine->IsDailyChallengeConfig());
    controller->OnScreenClosed(true);
    EXPECT_TRUE(game.challenge.IsActive());  // leaving for the round keeps the mode
    // The controller is gone while the round is played; the next one has to find the attempt and
    // the score in the challenge itself.
    controller.reset();

    PlayRound(120000);
    controller = Open();
    EXPECT_FALSE(controller->CameFromMenu());
    controller->RefreshScreen();
    // 120,000 passes the 100,000 goal but not 250,000, so 400 coins are new. They are shown beside
    // the balance and not added to the fake's coins, which is why spending 500 below ends at 0.
    EXPECT_TRUE(screen.Saw("coins 500 +400"));
    EXPECT_TRUE(screen.Saw("retry 1 500"));
    EXPECT_TRUE(screen.Saw("scores 120,000 120,000 400"));
    EXPECT_TRUE(screen.Saw("reward Bronze 1 400 goal 100,000 reached"));
    EXPECT_TRUE(screen.Saw("reward Silver 2 800 goal 250,000 open"));

    // A retry now costs the entry's price: exactly enough coins.
    EXPECT_TRUE(controller->OnMessage("Retry_Daily_Challenge"));
    EXPECT_EQ(game.coins, 0);
    // One spend in total: the free first start recorded none.
    EXPECT_EQ(game.spends, (std::vector<std::string>{"1"}));
    EXPECT_EQ(game.state, 8);
    controller.reset();

    PlayRound(50000);
    game.coins = 499;  // one coin short: no round starts, and its sound is not heard
    controller = Open();
    // The accept sound of the earlier starts is still in the list, so it is cleared before
    // counting.
    game.sounds.clear();
    EXPECT_TRUE(controller->OnMessage("Retry_Daily_Challenge"));
    EXPECT_EQ(std::count(game.sounds.begin(), game.sounds.end(), "Play_DC_Challengeaccept"), 0);
    EXPECT_EQ(game.outOfCoins, 1);
    EXPECT_EQ(game.coins, 499);
    EXPECT_EQ(game.state, 13);
}

TEST_F(DailyChallengeControllerTest, AFreeRetryIsNotChargedAndIsUsedUpByTheRound)
{
    // Without an attempt the retry would be free anyway and the flag would prove nothing.
    game.challenge.RecordAttempt();
    host.common.mHasFreeDailyChallenge = true;
    auto controller = Open();
    controller->RefreshScreen();
    // The price shown is 0 although the entry asks 500.
    EXPECT_TRUE(screen.Saw("retry 1 0"));
    EXPECT_TRUE(controller->OnMessage("Retry_Daily_Challenge"));
    // The fake game holds no coins here, so a charge of 500 would have run into the out-of-coins
    // path.
    EXPECT_EQ(game.outOfCoins, 0);
    EXPECT_EQ(game.state, 8);
    // The free retry is given up when the round records its attempt, so this call must come before
    // the flag is checked.
    game.challenge.RecordAttempt();
    EXPECT_FALSE(host.common.mHasFreeDailyChallenge);
}

TEST_F(DailyChallengeControllerTest, NoChallengeOrANewOneWaitingStartsNothing)
{
    // The fixture has already loaded "c", so it is the switched-off feature that leads to the
    // popup, not an empty store.
    host.throttleOn = false;
    auto controller = Open();
    EXPECT_TRUE(controller->OnMessage("Play_Daily_Challenge"));
    EXPECT_TRUE(screen.Saw("no-challenge popup"));
    EXPECT_EQ(game.state, 13);

    host.throttleOn = true;
    // "c" stays the current challenge and "d" becomes the one waiting.
    DcTest::Load(game.challenge, DcTest::Reply({DcTest::Entry("c", 0, 0, kTiers), DcTest::Entry("d", 0, 0)}));
    game.previousState = 8;  // back from a round: no forced promotion
    // The new controller is built before the assignment destroys the old one, so for a moment both
    // exist on the same screen and game.
    controller = Open();
    ASSERT_TRUE(controller->HasNextChallenge());
    EXPECT_TRUE(controller->OnMessage("Play_Daily_Challenge"));
    EXPECT_EQ(screen.Count("new-challenge popup"), 1);
    EXPECT_EQ(game.state, 13);
    // The popup holds back the first press only. The second press starts the round, and with "c",
    // not with the waiting "d".
    EXPECT_TRUE(controller->OnMessage("Play_Daily_Challenge"));
    EXPECT_EQ(screen.Count("new-challenge popup"), 1);
    EXPECT_EQ(game.state, 8);
    EXPECT_EQ(game.challenge.GetCurrentId(), "c");
}

TEST_F(DailyChallengeControllerTest, BackLeavesTheModeAndTheScreenMayTakeMessagesFirst)
{
    auto controller = Open();
    game.challenge.SetActive(true);
    std::vector<std::string> seen;
    // The handler's result decides: true means the screen took the message, and a message that
    // neither side knows makes OnMessage return false.
    controller->SetScreenMessageHandler([&seen](const std::string& name) {
        seen.push_back(name);
        return name == "btn_addcoins";
    });
    EXPECT_TRUE(controller->OnMessage("btn_addcoins"));
    EXPECT_FALSE(controller->OnMessage("something"));
    EXPECT_TRUE(controller->OnMessage("Back_Daily_Challenge"));
    // The back message is missing from the list, so the controller handled it without handing it
    // to the screen.
    EXPECT_EQ(seen, (std::vector<std::string>{"btn_addcoins", "something"}));
    EXPECT_EQ(game.sounds.back(), "Play_DC_Buttonslide");
    EXPECT_EQ(game.state, 6);
    EXPECT_FALSE(game.challenge.IsActive());
    // Closing with false unloads, whereas the first test passes true when the screen closes for a
    // round.
    controller->OnScreenClosed(false);
    EXPECT_EQ(game.unloads, 1);
}

TEST_F(DailyChallengeControllerTest, AWatchedAdWinsAnUnchargedRetry)
{
    // Only a priced retry can be won by an ad, so one attempt has to be on record first.
    game.challenge.RecordAttempt();
    auto controller = Open();
    EXPECT_TRUE(controller->OnMessage("DC_WATCH_AD"));
    ASSERT_TRUE(host.common.mPendingAdReward);  // kept while the ad runs
    EXPECT_EQ(host.common.mPendingAdReward->mType, 1);

    // The host keeps the ad's callback, and calling it plays the ad's answer. False drops the
    // pending reward, leaves the price at 500 and asks for no round.
    game.pendingAd(false);
    EXPECT_FALSE(host.common.mPendingAdReward);
    EXPECT_TRUE(screen.Saw("retry 1 500"));
    EXPECT_FALSE(screen.Saw("round start requested"));

    // The failed ad cleared its pending reward, so a second request is needed before the callback
    // can succeed.
    controller->OnMessage("DC_WATCH_AD");
    game.pendingAd(true);
    EXPECT_TRUE(screen.Saw("round start requested"));
    EXPECT_EQ(host.player.mCounters.mAdsWatched[1], 1);  // not a spender
    EXPECT_EQ(game.adRetriesTracked, 1);
    EXPECT_TRUE(game.challenge.IsActive());
    EXPECT_EQ(game.coins, 0);

    // An ad that answers after the screen closed reaches nothing.
    controller->OnMessage("DC_WATCH_AD");
    // The callback is still held by the host after its controller is destroyed. Calling it must
    // not reach the old controller, and the tracked count stays at 1.
    controller.reset();
    game.pendingAd(true);
    EXPECT_EQ(game.adRetriesTracked, 1);
}

TEST_F(DailyChallengeControllerTest, NoAdRetryWithoutAnAdToShowOrBeforeTheFirstAttempt)
{
    // The first attempt is free: an ad would buy nothing.
    auto controller = Open();
    // The message still counts as handled although no ad is started.
    EXPECT_TRUE(controller->OnMessage("DC_WATCH_AD"));
    EXPECT_FALSE(game.pendingAd);
    EXPECT_FALSE(host.common.mPendingAdReward);

    // A priced retry with no ad ready stays a coin retry.
    game.challenge.RecordAttempt();
    game.adReady = false;
    controller = Open();
    EXPECT_TRUE(controller->OnMessage("DC_WATCH_AD"));
    EXPECT_FALSE(game.pendingAd);
    EXPECT_FALSE(host.common.mPendingAdReward);
    EXPECT_TRUE(screen.Saw("retry 1 500"));
    EXPECT_FALSE(screen.Saw("round start requested"));
    EXPECT_EQ(game.state, 13);
}

TEST_F(DailyChallengeControllerTest, NewCoinsCountTiersOneAndTwoOnly)
{
    // 500,000 passes all three goals, so each tier is new.
    game.challenge.RecordScore(500000);
    game.previousState = 8;
    auto controller = Open();
    controller->ComputeNewCoins();
    // The controller adds 400 + 800 = 1200 and leaves out the third tier's 1600, while the
    // challenge's own sum on the next line is 400 + 800 + 1600 = 2800.
    EXPECT_EQ(controller->GetNewCoins(), 1200);
    EXPECT_EQ(game.challenge.GetNewCoinRewards(), 2800u);
    std::string name = "unchanged";
    // Tiers run from 1 to 3. For a number outside that range the name passed in is left as it was,
    // so a caller must not expect it to be cleared.
    Tavo::DailyChallengeController::GetTierName(4, name, true);
    EXPECT_EQ(name, "unchanged");
    Tavo::DailyChallengeController::GetTierName(2, name, false);
    EXPECT_EQ(name, "silver");
    // A tier outside the range gives -1, which keeps it apart from a real amount of 0.
    EXPECT_EQ(controller->GetRewardAmount(0), -1);
    EXPECT_EQ(controller->GetRewardType(3), "coins");
    EXPECT_FALSE(controller->IsTierReachedBefore(3));
}

// The game takes the gem to its loadout; the controller leaves the challenge's mode first, so the
// round the loadout starts is a normal one.
TEST_F(DailyChallengeControllerTest, ARareGemPlayedAtOnceLeavesTheModeForTheGame)
{
    auto controller = Open();
    game.challenge.SetActiveFlag(true);
    controller->OnRareGemRewardChoice(false, "moon", 2);
    EXPECT_TRUE(screen.Saw("tier row 2"));
    EXPECT_TRUE(game.challenge.IsActive()) << "banking keeps the mode";
    EXPECT_TRUE(game.playedGems.empty());
    controller->OnRareGemRewardChoice(true, "moon", 2);
    // The first report comes from banking the gem and the second from playing it; the flag is what
    // differs.
    EXPECT_EQ(game.reports, (std::vector<std::string>{"1 true", "1 false"}));
    EXPECT_EQ(game.playedGems, (std::vector<std::string>{"moon"}));
    EXPECT_FALSE(game.challenge.IsActive());
}

// ---- the result reveal ----

class DailyChallengeRevealTest : public DailyChallengeControllerTest {
protected:
    void Reveal(const std::string& rewards, int64_t score, int64_t startingMax = 0)
    {
        // The goals are small, so a score of 50 earns nothing and 300 earns all three tiers.
        DcTest::Load(game.challenge,
                     DcTest::Reply({DcTest::Entry("c", 0, 0, R"("starCatGoals":[100,200,300],"starCatRewards":)" + rewards)}));
        Tavo::DailyChallengeUserState(host.player).RaiseMaxStarCats("c", static_cast<int32_t>(startingMax));
        game.challenge.RecordScore(score);
        // Set before Open, so that the controller treats the visit as a return from a round.
        game.previousState = 8;
        controller = Open();
        controller->StartIntro();
    }
    // Ticks until the sequence ends and returns the number of updates, counting the one that ended
    // it. The limit turns a sequence that never ends into a failed check instead of a hang; a
    // sequence that is not running gives 0.
    int Run(int ticks = 2000)
    {
        int n = 0;
        while (controller->IsResultSequenceRunning() && n < ticks) {
            controller->UpdateResultSequence();
            ++n;
        }
        return n;
    }

    // Members of the derived fixture are destroyed before those of the base, so the controller
    // goes before the screen and game it was given.
    std::unique_ptr<Tavo::DailyChallengeController> controller;
};

constexpr const char* kCoinTiers =
    R"([{"type":"coins","value":400},{"type":"coins","value":800},{"type":"coins","value":1600}])";

TEST_F(DailyChallengeRevealTest, NoTierEarnedShowsTheLevelLineAndPaysNothing)
{
    Reveal(kCoinTiers, 50);
    EXPECT_TRUE(screen.Saw("interstitial shown"));
    // An exact length: a change to any step's timing in the sequence shows up here.
    EXPECT_EQ(Run(), 601);
    EXPECT_EQ(screen.Count("Star Cat Level: None"), 3);
    EXPECT_EQ(screen.Count("flight"), 0);
    EXPECT_EQ(game.reports, (std::vector<std::string>{"0 false"}));
    EXPECT_TRUE(screen.Saw("overlay off"));
}

TEST_F(DailyChallengeRevealTest, EarnedBronzeAndGoldArePaidInFourFlightsEach)
{
    // Silver was reached before: only bronze (from a reset record) and gold are new.
    Reveal(kCoinTiers, 300);
    Tavo::DailyChallengeUserState user(host.player);
    // Overrides the three flags that the score of 300 set. This happens after the intro started
    // and still decides who is paid, so the sequence reads the flags while it runs.
    host.player.mDailyChallengeNewStars = {true, false, true};
    Run();
    // Each prize is split over four flights: 400 / 4 = 100 for bronze and 1600 / 4 = 400 for gold.
    EXPECT_EQ(screen.Count("flight 1 100"), 4);
    EXPECT_EQ(screen.Count("flight 2"), 0);
    EXPECT_EQ(screen.Count("flight 3 400"), 4);
    EXPECT_TRUE(screen.Saw("Star Cat Level: Gold"));
    EXPECT_EQ(game.reports.size(), 1u);
}

TEST_F(DailyChallengeRevealTest, ARareGemOnSilverIsOfferedAndEndsThePayOut)
{
    Reveal(R"([{"type":"coins","value":400},{"type":"rareGemGrant","value":"moon"},{"type":"coins","value":1600}])", 300);
    screen.pendingAnimations = true;
    // The limit is expected to run out here, because the sequence may not finish while the screen
    // still reports animations.
    Run(1200);
    EXPECT_TRUE(controller->IsResultSequenceRunning());  // waits for the screen's animations
    screen.pendingAnimations = false;
    Run();
    EXPECT_TRUE(screen.Saw("offer moon 2"));
    EXPECT_EQ(screen.Count("flight 2"), 0);
    // Gold was earned too, but the gem offer ends the payout before its flights.
    EXPECT_EQ(screen.Count("flight 3"), 0);
    EXPECT_TRUE(game.reports.empty());  // the offer's answer reports the result
}

TEST_F(DailyChallengeRevealTest, SkipAwardsEveryEarnedTierAtOnce)
{
    Reveal(R"([{"type":"coins","value":400},{"type":"rareGemGrant","value":"moon"},{"type":"coins","value":1600}])", 300);
    // Moves some way into the sequence, so the skip interrupts a running one.
    for (int i = 0; i < 60; ++i)
        controller->UpdateResultSequence();
    EXPECT_TRUE(controller->SkipResultSequence());
    EXPECT_EQ(game.sounds.back(), "Play_DC_Catdismiss");
    EXPECT_TRUE(screen.Saw("offer moon 2"));
    // Skipping shows a banner for all three tiers, gold included, although the unskipped payout
    // stops at the gem.
    EXPECT_EQ(screen.Count("prize banner"), 3);
    // The skip does not end the sequence at once; one more update does, and after that there is
    // nothing left to skip.
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(controller->SkipResultSequence());
}

TEST_F(DailyChallengeRevealTest, FromTheMenuTheInterstitialIsOnlyHiddenUnlessARoundsResultWaits)
{
    // 6 is the state the back button leads to, so this visit counts as coming from the menu.
    game.previousState = 6;
    controller = Open();
    controller->StartIntro();
    EXPECT_TRUE(screen.Saw("interstitial hidden"));
    EXPECT_FALSE(controller->IsResultSequenceRunning());

    // The board leaves a daily-challenge round through the main menu: its result is still shown.
    game.challenge.RecordScore(500000);
    // The same previous state as above; only the recorded score makes the difference.
    game.previousState = 6;
    controller = Open();
    EXPECT_FALSE(controller->CameFromMenu());
    controller->StartIntro();
    EXPECT_TRUE(controller->IsResultSequenceRunning());
}

} // namespace
