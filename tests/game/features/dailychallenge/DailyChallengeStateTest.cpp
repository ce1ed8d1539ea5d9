// The current challenge chosen by its window, the mode with its rules, attempts, scores and the
// prizes of the star tiers.

#include <gtest/gtest.h>

#include "game/core/config/DailyChallengeLogicConfig.h"
#include "game/features/dailychallenge/DailyChallengeContext.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"
#include "tests/game/features/dailychallenge/DailyChallengeTestSupport.h"

namespace {

// Checks the challenge model against a fake host: which entry is current, what a round pays, and
// which rules reach the engine. Loading a reply fills the host's store and selects a challenge,
// and the selection resets the player's progress when the id changes. RecordAttempt and
// RecordScore then update the player's record and the host's grants, and SetActive moves the
// current entry's rules into the engine or takes them out. The tests drive time by setting the
// host's clock and look at results through the host, because the model, the user-state view and
// the context share the same player data.
class DailyChallengeState : public ::testing::Test {
protected:
    // Some tests leave the mode on, so the engine is put back to config 0.
    void TearDown() override { host.engine->SelectConfig(0); }

    // The prizes are pasted in as raw JSON, so the caller passes a whole array with one object per
    // tier, lowest first.
    void LoadTiers(const std::string& rewards)
    {
        DcTest::Load(challenge, DcTest::Reply({DcTest::Entry(
                                    "c", 0, 0, R"("starCatGoals":[100000,250000,450000],"starCatRewards":)" + rewards)}));
    }

    // Declared before the challenge, which is constructed from it and must be destroyed first.
    DcTest::FakeHost host;
    Tavo::DailyChallenge challenge{host};
};

TEST_F(DailyChallengeState, SelectionWalksRunningEntriesInIdOrder)
{
    // Given out of order, with one entry that ends at 1500, one that has not started and the
    // reserved id, so each reason for skipping an entry is present.
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("b", 0, 0), DcTest::Entry("a", 0, 1500),
                                           DcTest::Entry("default", 0, 0), DcTest::Entry("later", 1501, 0)}));
    EXPECT_EQ(challenge.GetCurrentId(), "a");
    // Loading has picked a current challenge but no next one yet; the explicit selection below
    // finds it.
    EXPECT_EQ(challenge.GetNextId(), "");
    challenge.SelectCurrentChallenge(false);
    EXPECT_EQ(challenge.GetCurrentId(), "a");
    EXPECT_EQ(challenge.GetNextId(), "b");
    // True moves on to the next running entry, while false above stayed and only looked ahead.
    challenge.SelectCurrentChallenge(true);
    EXPECT_EQ(challenge.GetCurrentId(), "b");
    challenge.SelectCurrentChallenge(true);
    EXPECT_EQ(challenge.GetCurrentId(), "a");  // a's end equals now: still running

    // One past the end of "a" and exactly the start of "later", so the first drops out and the
    // second comes in.
    host.now = 1501;
    challenge.SelectCurrentChallenge(true);
    EXPECT_EQ(challenge.GetCurrentId(), "b");  // "later" sorts after "b", and "default" is never chosen
    challenge.SelectCurrentChallenge(true);
    EXPECT_EQ(challenge.GetCurrentId(), "later");
}

// A reply that comes while the player is on a challenge leaves them on it, with the other running
// one as the next; once the played one is over or gone, the reply's first running one is current.
TEST_F(DailyChallengeState, AReloadKeepsTheChallengeBeingPlayedAndKnowsTheNextOne)
{
    const std::string both = DcTest::Reply({DcTest::Entry("a", 0, 0), DcTest::Entry("b", 0, 0)});
    DcTest::Load(challenge, both);
    challenge.SelectCurrentChallenge(true);  // the page opened from the menu moves on to b
    ASSERT_EQ(challenge.GetCurrentId(), "b");
    // A marker: the score would go back to 0 if the reload counted as a change of challenge.
    host.player.mDailyChallengeScore = 7;
    DcTest::Load(challenge, both);
    EXPECT_EQ(challenge.GetCurrentId(), "b");
    // The search for the next one wraps around: after "b" it starts again at "a".
    EXPECT_EQ(challenge.GetNextId(), "a");
    EXPECT_TRUE(challenge.HasNextChallenge());
    EXPECT_EQ(host.player.mCurrentChallengeGuid, "b");
    EXPECT_EQ(host.player.mDailyChallengeScore, 7);

    // The end of 1000 is already behind the host's clock, so the reply itself finishes the
    // challenge being played.
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("a", 0, 0), DcTest::Entry("b", 0, 1000)}));
    EXPECT_EQ(challenge.GetCurrentId(), "a");  // b is over
    EXPECT_EQ(challenge.GetNextId(), "");
}

TEST_F(DailyChallengeState, TheReservedDefaultIsNeverChosen)
{
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("default", 0, 0)}));
    EXPECT_EQ(challenge.GetCurrentId(), "");
    // An entry is stored but none can be chosen, and that counts as needing a refresh.
    EXPECT_TRUE(challenge.NeedsRefresh());
    EXPECT_FALSE(challenge.IsChallengeLoaded());
    // The player keeps no per-challenge progress without a current challenge.
    EXPECT_TRUE(host.player.mAccomplishments.empty());
}

TEST_F(DailyChallengeState, AChangeOfChallengeStartsThePlayersScoreAfresh)
{
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("a", 0, 0)}));
    host.player.mDailyChallengeScore = 5;
    host.player.mCounters.mAdsWatched[0] = 3;
    // The same id again is not a change, so the score of 5 stays.
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("a", 0, 0)}));
    EXPECT_EQ(host.player.mDailyChallengeScore, 5);
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("b", 0, 0)}));
    EXPECT_EQ(host.player.mCurrentChallengeGuid, "b");
    EXPECT_EQ(host.player.mDailyChallengeScore, 0);
    // The ad counter belongs to the challenge as well and is cleared together with the score.
    EXPECT_EQ(host.player.mCounters.mAdsWatched[0], 0);
}

TEST_F(DailyChallengeState, EachTierIsPaidOnceInTierOrder)
{
    LoadTiers(R"([{"type":"coins","value":100},{"type":"coins","value":200},{"type":"rareGemGrant","value":"moon"}])");
    challenge.RecordAttempt();
    challenge.RecordScore(300000);
    Tavo::DailyChallengeUserState user(host.player);
    // 300,000 passes the goals of 100,000 and 250,000 but not 450,000, so 100 + 200 coins are
    // paid.
    EXPECT_EQ(host.grants.coins, 300);
    EXPECT_TRUE(user.IsNewStar(1) && user.IsNewStar(2) && !user.IsNewStar(3));
    EXPECT_EQ(challenge.GetNewCoinRewards(), 300u);
    EXPECT_TRUE(challenge.HasNewResult());

    challenge.RecordScore(200000);  // a lower round: nothing new, the high score stays
    EXPECT_EQ(host.grants.coins, 300);
    EXPECT_EQ(user.GetHighScore("c"), 300000);
    EXPECT_EQ(user.GetScore(), 200000);

    // Passes all three goals, but two were paid earlier, so the gem alone is granted.
    challenge.RecordScore(500000);
    EXPECT_EQ(host.grants.coins, 300);
    EXPECT_EQ(host.grants.gems, (std::vector<std::string>{"moon"}));
    // The new-star flags describe the latest round and are not added up: stars 1 and 2 are no
    // longer new.
    EXPECT_TRUE(!user.IsNewStar(1) && !user.IsNewStar(2) && user.IsNewStar(3));
    EXPECT_EQ(challenge.GetNewRareGemRewardText(), "moon");
    std::vector<std::pair<std::string, int32_t>> rewards;
    challenge.GetNewRewards(rewards);
    // A gem is listed by its id with a count of 1, where coins are listed by type with their
    // amount.
    EXPECT_EQ(rewards, (std::vector<std::pair<std::string, int32_t>>{{"moon", 1}}));

    challenge.RecordScore(900000);
    EXPECT_EQ(host.grants.gems.size(), 1u);
    EXPECT_EQ(host.grants.sources, (std::vector<std::string>{"DailyChallengeReward", "DailyChallengeReward"}));
}

TEST_F(DailyChallengeState, AJumpToThreeStarsPaysAllThree)
{
    // With amounts of 1, 2 and 4 each combination of paid tiers has its own sum, so 7 can only
    // mean all three, once each.
    LoadTiers(R"([{"type":"coins","value":1},{"type":"coins","value":2},{"type":"coins","value":4}])");
    challenge.RecordAttempt();
    // Exactly the third goal: reaching it is enough, it need not be passed.
    challenge.RecordScore(450000);
    EXPECT_EQ(host.grants.coins, 7);
    // The round's report reads the same through the context.
    const Tavo::DailyChallengeContext context(challenge, host.player);
    EXPECT_EQ(context.GetScore(), 450000);
    EXPECT_EQ(context.GetEarnedStars(), 3);
    EXPECT_EQ(context.GetCurrentAttemptsMade(), 1);
    std::vector<std::pair<std::string, int32_t>> rewards;
    context.GetNewRewards(rewards);
    // The list keeps one pair per tier, in tier order, instead of adding the coins up.
    EXPECT_EQ(rewards, (std::vector<std::pair<std::string, int32_t>>{{"coins", 1}, {"coins", 2}, {"coins", 4}}));
}

TEST_F(DailyChallengeState, RetriesCostOnlyAfterTheFirstAttemptAndAFreeOneIsUsedUp)
{
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("c", 0, 0, R"("retryCost":300)")}));
    // The entry asks 300, but before the first attempt the price is 0.
    EXPECT_EQ(challenge.GetRetryCost(), 0);
    host.common.mHasFreeDailyChallenge = true;
    challenge.RecordAttempt();
    // The attempt made the retry priced and used up the free one in the same call, so the full 300
    // is due again.
    EXPECT_EQ(challenge.GetRetryCost(), 300);
    EXPECT_FALSE(host.common.mHasFreeDailyChallenge);
    // The used-up flag belongs to the common data, which therefore has to be saved, and only once.
    EXPECT_EQ(host.commonSaves, 1);
    EXPECT_EQ(host.player.mLastPlayedDailyChallenge, host.wallClock);
}

TEST_F(DailyChallengeState, TheModePutsTheChallengesRulesIntoTheRulesCore)
{
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry(
                                "c", 0, 0, R"("gameDurationSeconds":30,"colors":["red","green","blue"],"boardSeed":"RGB",)"
                                           R"("kruspScoreKeeperMatchPoints":[0,0,0,111],"colorMultipliers":{"green":3})")}));
    challenge.SetActive(true);
    EXPECT_EQ(host.modeMessages, 0);
    challenge.SetActive(true);
    EXPECT_EQ(host.modeMessages, 1);  // only a repeated value sends the message
    KruspCore::KruspLogic& logic = *host.engine;
    ASSERT_TRUE(logic.IsDailyChallengeConfig());
    const KruspCore::Config& config = *logic.GetConfig();
    // The entry gives seconds and the engine counts hundredths: 30 * 100 = 3000.
    EXPECT_EQ(config.gameDuration, 3000);
    EXPECT_EQ(config.colors, (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(config.boardSeed, "RGB");
    EXPECT_EQ(config.kruspScoreKeeperMatchPoints[3], 111);
    // The entry's list has four values, for positions 0 to 3. Position 4 is not covered and keeps
    // the default config's value.
    EXPECT_EQ(config.kruspScoreKeeperMatchPoints[4], logic.GetDefaultConfig()->kruspScoreKeeperMatchPoints[4]);
    // Green has colour index 4, the same index it has in the colour list above.
    EXPECT_FLOAT_EQ(config.colorMultipliers[4], 3.0f);
    challenge.SetActive(false);
    EXPECT_FALSE(logic.IsDailyChallengeConfig());

    // A later challenge without colours of its own plays the standard colours.
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("d", 0, 0, R"("colors":["red","blue"])")}));
    challenge.SetActive(true);
    // Two colours are not taken over as the round's set: the default list is used, and nothing of
    // the three colours of the previous challenge remains.
    EXPECT_EQ(logic.GetConfig()->colors, logic.GetDefaultConfig()->colors);
    challenge.SetActive(false);
}

TEST_F(DailyChallengeState, AnUnplayableEntryNeverReachesTheRulesCore)
{
    // A view over the same store the challenge uses, so the entry can be changed directly without
    // a reply.
    Tavo::DailyChallengeConfig view(host.store);
    Tavo::DailyChallengeEntry& entry = view.GetEntry("bad");
    entry.playable = false;
    challenge.SetActive(true);
    // Applied by hand with the mode on, so the entry's playable flag is what keeps its rules out.
    challenge.ApplyToLogic(entry);
    EXPECT_FALSE(host.engine->IsDailyChallengeConfig());
}

TEST_F(DailyChallengeState, BoostsGoalTextsAndSelectionCountdown)
{
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("c", 0, 2000, R"("boostsV2":[{"type":"Scramble","level":1}],)"
                                                                      R"("starCatGoals":[1234567])")}));
    ASSERT_NE(challenge.GetBoost(0), nullptr);
    EXPECT_EQ(challenge.GetBoost(0)->type, "Scramble");
    // Boost slots count from 0, and a slot without a boost gives null, so callers have to check
    // the pointer.
    EXPECT_EQ(challenge.GetBoost(1), nullptr);
    EXPECT_EQ(challenge.GetBoost(3), nullptr);
    EXPECT_EQ(challenge.GetStarGoalText(1), "1,234,567");
    // Goal tiers count from 1. A tier outside the three gives the text "0".
    EXPECT_EQ(challenge.GetStarGoalText(4), "0");
    challenge.SetSelectionCountdown("c");
    EXPECT_EQ(challenge.GetSelectionCountdown(), 1900);
    challenge.SetSelectionCountdown("none");
    // An id that is not stored still gives a countdown, a short one of 50, and not 0.
    EXPECT_EQ(challenge.GetSelectionCountdown(), 50);
}

TEST_F(DailyChallengeState, AThrottledFeatureKeepsItsSavedEntriesAndOnlySelects)
{
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("c", 0, 0)}));
    // Null stands for no reply: the stored entry stays and the selection runs on it.
    challenge.LoadConfigs(nullptr);
    EXPECT_EQ(challenge.GetCurrentId(), "c");
    EXPECT_EQ(host.store.entries.size(), 1u);
}

// A reply whose challenges cannot be read leaves the stored entries, the selection and the
// player's attempts and stars as they were; numbers given as decimal text are read.
TEST_F(DailyChallengeState, AnUnreadableReplyKeepsTheRecordsAndNumbersAsTextAreRead)
{
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("a", 0, 0, R"("gameDurationSeconds":30)")}));
    ASSERT_EQ(challenge.GetCurrentId(), "a");
    Tavo::DailyChallengeUserState user(host.player);
    // Gives the player one attempt and two stars, so a reply that wrongly resets or overwrites
    // them is noticed.
    user.IncrementAttemptsMade("a", 100);
    user.RaiseMaxStarCats("a", 2);
    // Each reply breaks at another depth: the key is missing, it is no array, its elements are no
    // objects, the id is a number, a time is text or a fraction, the config is no object, or a
    // whole number is written as "30.0".
    const std::string unreadable[] = {
        R"({})",
        R"({"dailyChallengeConfigs":"a"})",
        R"({"dailyChallengeConfigs":[1,"a",null]})",
        R"({"dailyChallengeConfigs":[{"id":7,"nextStart":0,"nextEnd":0,"config":{}}]})",
        R"({"dailyChallengeConfigs":[{"id":"b","nextStart":"soon","nextEnd":0,"config":{}}]})",
        R"({"dailyChallengeConfigs":[{"id":"b","nextStart":0,"nextEnd":0,"config":"30"}]})",
        R"({"dailyChallengeConfigs":[{"id":"b","nextStart":0.5,"nextEnd":0,"config":{}}]})",
        R"({"dailyChallengeConfigs":[{"id":"b","nextStart":0,"nextEnd":0,"config":{"gameDurationSeconds":"30.0"}}]})",
    };
    // All replies run against the same challenge one after another, so each must leave the state
    // intact for the next.
    for (const std::string& reply : unreadable) {
        SCOPED_TRACE(reply);
        DcTest::Load(challenge, reply);
        EXPECT_EQ(challenge.GetCurrentId(), "a");
        EXPECT_EQ(host.player.mCurrentChallengeGuid, "a");
        EXPECT_EQ(user.GetAttemptsMade("a"), 1);
        EXPECT_EQ(user.GetMaxStarCats("a"), 2);
        ASSERT_EQ(host.store.entries.count("a"), 1u);
        EXPECT_EQ(host.store.entries.at("a").gameDurationSeconds, 30);
        // The id "b" of a half-readable entry must not be left in the store either.
        EXPECT_EQ(host.store.entries.size(), 1u);
    }

    DcTest::Load(challenge, R"({"dailyChallengeConfigs":[{"id":"a","nextStart":"0","nextEnd":"5000",)"
                            R"("attempts":"4","starCats":"3","config":{"gameDurationSeconds":"45"}}]})");
    EXPECT_EQ(challenge.GetCurrentId(), "a");
    // A readable reply's own counts replace the player's: 1 attempt becomes 4, and 2 stars become
    // 3.
    EXPECT_EQ(user.GetAttemptsMade("a"), 4);
    EXPECT_EQ(user.GetMaxStarCats("a"), 3);
    EXPECT_EQ(host.player.mDailyChallengeEnds["a"], 5000);
    EXPECT_EQ(challenge.GetCurrentEntry().gameDurationSeconds, 45);
    EXPECT_EQ(challenge.GetCurrentEntry().nextEnd, 5000);

    // A readable reply without challenges still ends the selection and the records with it.
    DcTest::Load(challenge, R"({"dailyChallengeConfigs":[]})");
    // An empty list is a valid answer and clears everything, unlike the missing key in the first
    // unreadable reply.
    EXPECT_EQ(challenge.GetCurrentId(), "");
    EXPECT_TRUE(host.player.mAccomplishments.empty());
}

TEST(DailyChallengeUserState, ViewOverThePlayersRecord)
{
    Tavo::PlayerDataCache player(nullptr);
    Tavo::DailyChallengeUserState user(player);
    EXPECT_EQ(user.GetAttemptsMade("never"), 0);
    EXPECT_EQ(player.mAccomplishments.count("never"), 1u);  // a lookup inserts a zero record
    // The star record can only go up, so -1 leaves it at 0.
    user.RaiseMaxStarCats("never", -1);
    EXPECT_EQ(user.GetMaxStarCats("never"), 0);

    user.SetCurrentChallengeGuid("a");
    user.SetScore(7);
    user.MarkNewStar(1);
    // Setting the same id again changes nothing, so the score of 7 is kept.
    user.SetCurrentChallengeGuid("a");
    EXPECT_EQ(user.GetScore(), 7);
    user.SetCurrentChallengeGuid("");
    EXPECT_EQ(user.GetScore(), 0);
    EXPECT_FALSE(user.IsNewStar(2));
    // Clearing the id drops the per-challenge records too, including the one the lookup inserted.
    EXPECT_TRUE(player.mAccomplishments.empty());
    user.SetScore(3);
    user.GetAttemptsMade("x");
    // The id is already empty here, yet setting it to empty clears again. The shortcut for an
    // unchanged id applies only to a real one.
    user.SetCurrentChallengeGuid("");
    EXPECT_EQ(user.GetScore(), 0);
    EXPECT_TRUE(player.mAccomplishments.empty());

    std::map<std::string, std::string> params;
    user.GetAdvertTargetingParams(params, 1000);
    // Never played is reported as -1, which keeps it apart from 0, played within the last day.
    EXPECT_EQ(params["daysSincePlayedDailyChallenges"], "-1");
    user.IncrementAttemptsMade("", 1000);
    // Whole days of 86,400 seconds since the attempt at 1000: one second less still gives 0, and
    // the full count gives 1. Calendar midnights play no part.
    const std::pair<int64_t, const char*> days[] = {{1000 + 86399, "0"}, {1000 + 86400, "1"}};
    for (const auto& [now, text] : days) {
        user.GetAdvertTargetingParams(params, now);
        EXPECT_EQ(params["daysSincePlayedDailyChallenges"], text);
    }
    // The attempt was counted under the empty id, which is also the current one, so it shows up as
    // a current attempt.
    EXPECT_EQ(params["NumCurrentDailyChallengeAttempts"], "1");
}

} // namespace
