// Server entries checked and repaired, and the server's progress merged into the player's.

#include <gtest/gtest.h>

#include "game/core/config/DailyChallengeConfigValidator.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"
#include "tests/game/features/dailychallenge/DailyChallengeTestSupport.h"

namespace {

// Feeds server replies through the daily challenge's load and checks what ends up in the host's
// store, its error list and the player's progress. Each test builds a fake host, loads a fixture
// or a reply assembled from entries, then reads the results back through the challenge, the user
// state or the host itself. The last test calls the config validator directly with a logger of its
// own.
TEST(DailyChallengeBuilder, FixtureValidatesAndIsChosenByItsWindow)
{
    DcTest::FakeHost host;
    host.now = 1500;
    Tavo::DailyChallenge challenge(host);
    DcTest::Load(challenge, DcTest::Fixture("challenge.json"));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
    EXPECT_EQ(challenge.GetCurrentId(), "dc-2026-12-18");
    EXPECT_TRUE(challenge.IsChallengeLoaded());
    EXPECT_FALSE(challenge.NeedsRefresh());
    // The server's progress: one star tier, two attempts.
    Tavo::DailyChallengeUserState user(host.player);
    EXPECT_EQ(user.GetMaxStarCats("dc-2026-12-18"), 1);
    EXPECT_EQ(challenge.GetRetryCost(), 750);

    host.now = 2001;  // the first window is over, the second has begun
    EXPECT_TRUE(challenge.NeedsRefresh());
    // Selecting with false keeps the current id even though its window has ended, but makes the
    // next challenge available, which is enough to end the need for a refresh. Selecting with true
    // then switches to it.
    challenge.SelectCurrentChallenge(false);
    EXPECT_EQ(challenge.GetCurrentId(), "dc-2026-12-18");  // stays until a promotion
    EXPECT_TRUE(challenge.HasNextChallenge());
    EXPECT_FALSE(challenge.NeedsRefresh());
    challenge.SelectCurrentChallenge(true);
    EXPECT_EQ(challenge.GetCurrentId(), "dc-2026-12-19");
    EXPECT_EQ(challenge.GetCurrentEntry().starCatGoals, (std::array<int64_t, 3>{100000, 250000, 450000}));
}

TEST(DailyChallengeBuilder, RejectedValuesAreReportedAndRepairedOrTheEntryIsNotPlayed)
{
    struct Case {
        const char* config;
        const char* error;  // "" for none
        bool playable;
        // Runs on the entry as stored after loading, so it sees repaired values rather than those
        // the server sent.
        std::function<void(const Tavo::DailyChallengeEntry&)> check;
    };
    const auto none = [](const Tavo::DailyChallengeEntry&) {};
    // Most rows sit on or next to a limit: a duration of 4 is refused and 5 accepted, a red
    // multiplier of 50 is reset to 1 and 49.9 kept. Bad colors, multipliers or seeds are repaired
    // and the entry stays playable, while a bad duration or blazing speed value is kept as sent
    // and blocks play.
    const Case cases[] = {
        {R"("gameDurationSeconds":4)", "Bad Game Duration: 4", false,
         [](const auto& e) { EXPECT_EQ(e.gameDurationSeconds, 4); }},
        {R"("gameDurationSeconds":5)", "", true, none},
        {R"("gameDurationSeconds":120)", "", true, none},
        {R"("blazingSpeedLengthSeconds":0)", "Bad Blazing Speed Duration: 0", false, none},
        {R"("blazingSpeedLengthSeconds":1)", "", true, none},
        {R"("blazingSpeedLengthSeconds":121)", "Bad Blazing Speed Duration: 121", false, none},
        {R"("blazingSpeedGrowthPercent":1.0)", "", true, none},
        {R"("blazingSpeedGrowthPercent":1.5)", "Bad Blazing Speed Growth Percent: 1.500000", false, none},
        {R"("blazingSpeedGrowthCap":-0.5)", "Bad Blazing Speed Growth Cap: -0.500000", false, none},
        {R"("colorMultipliers":{"red":50})", "Invalid Color Multipliers specified", true,
         [](const auto& e) { EXPECT_FLOAT_EQ(e.colorMultipliers[1], 1.0f); }},
        {R"("colorMultipliers":{"red":49.9})", "", true,
         [](const auto& e) { EXPECT_FLOAT_EQ(e.colorMultipliers[1], 49.9f); }},
        {R"("colorMultipliers":{"red":-0.1})", "Invalid Color Multipliers specified", true, none},
        {R"("colors":["red","blue"])", "Invalid Colors specified", true,
         [](const auto& e) { EXPECT_TRUE(e.colorIndices.empty()); }},
        {R"("colors":["red","blue","green"])", "", true,
         [](const auto& e) { EXPECT_EQ(e.colorIndices.size(), 3u); }},
        {R"("boardSeed":"RGBX")", "Bad Board Seed", true, [](const auto& e) { EXPECT_EQ(e.boardSeed, ""); }},
        // The multiplier failure stops the checks; the seed is still cleared and the bad duration
        // still keeps the entry from being played, only without a message of their own.
        {R"("colorMultipliers":{"red":50},"boardSeed":"RGBX","gameDurationSeconds":400)",
         "Invalid Color Multipliers specified", false, [](const auto& e) { EXPECT_EQ(e.boardSeed, ""); }},
        {R"("colors":["red","red","red"])", "", true, [](const auto& e) { EXPECT_TRUE(e.colorIndices.empty()); }},
        {R"("coinDropRate":7)", "", false, none},
    };
    // Each row gets a new host and challenge, so errors, log lines and stored entries can't carry
    // over from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        DcTest::FakeHost host;
        Tavo::DailyChallenge challenge(host);
        DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("x", 0, 0, c.config)}));
        // An empty error text starts with the terminating zero, so *c.error is false and the
        // expected list is empty. Otherwise exactly one message must have been reported, which
        // also catches extra ones.
        const std::vector<std::string> expected =
            *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{};
        EXPECT_EQ(host.errors, expected);
        // A refused entry still has to be in the store, only marked as not playable; at() would
        // throw if loading had dropped it.
        const Tavo::DailyChallengeEntry& entry = host.store.entries.at("x");
        EXPECT_EQ(entry.playable, c.playable);
        // An entry that is not played is never chosen.
        EXPECT_EQ(challenge.GetCurrentId(), c.playable ? "x" : "");
        // The log covers more than the error list: the coinDropRate row reports no error, yet the
        // refusal must still leave a trace here.
        if (!c.playable || *c.error)
            EXPECT_FALSE(host.log.empty());
        c.check(entry);
    }
}

TEST(DailyChallengeBuilder, DefaultGoalsFillOnlyZeroGoals)
{
    DcTest::FakeHost host;
    Tavo::DailyChallenge challenge(host);
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("a", 0, 0, R"("starCatGoals":[200000,0,0])"),
                                           DcTest::Entry("b", 0, 0)}));
    // Goals are filled one by one: the 200000 sent for the first tier stays, and the two zeros
    // become 250000 and 450000. Entry b sends no goals and gets all three defaults.
    EXPECT_EQ(host.store.entries.at("a").starCatGoals, (std::array<int64_t, 3>{200000, 250000, 450000}));
    EXPECT_EQ(host.store.entries.at("b").starCatGoals, (std::array<int64_t, 3>{100000, 250000, 450000}));
}

TEST(DailyChallengeBuilder, ServerProgressNeverLowersThePlayers)
{
    DcTest::FakeHost host;
    Tavo::DailyChallengeUserState user(host.player);
    // Progress the player already has before the reply arrives. For a, the server's 2 star cats
    // are below the stored 3, and it sends no attempts, so both 3 and 4 must survive the merge.
    user.RaiseMaxStarCats("a", 3);
    user.RaiseAttemptsMade("a", 4);
    Tavo::DailyChallenge challenge(host);
    DcTest::Load(challenge, DcTest::Reply({R"({"id":"a","nextStart":0,"nextEnd":0,"starCats":2,"config":{}})",
                                           R"({"id":"b","nextStart":0,"nextEnd":9,"starCats":99,"attempts":5})"}));
    EXPECT_EQ(host.player.mAccomplishments.at("a").mMaxStarCats, 3);
    EXPECT_EQ(host.player.mAccomplishments.at("a").mAttemptsMade, 4);
    EXPECT_EQ(host.player.mAccomplishments.at("b").mMaxStarCats, 0);  // 99 is no tier count
    // The refused star count doesn't discard the rest of the entry: its attempts and its end time
    // are still taken over.
    EXPECT_EQ(host.player.mAccomplishments.at("b").mAttemptsMade, 5);
    EXPECT_EQ(host.player.mDailyChallengeEnds.at("b"), 9);
}

TEST(DailyChallengeValidator, LoggingChecksHandTheirTextsToTheLogger)
{
    struct Logger : KruspCore::IErrorLogger {
        void LogError(const std::string& text) override { lines.push_back(text); }
        std::vector<std::string> lines;
    } logger;
    KruspCore::GemColors colors;
    Tavo::DailyChallengeRewardFactory rewards;
    KruspCore::DailyChallengeConfigValidator validator(&colors, &logger, &rewards);
    EXPECT_FALSE(validator.ValidateStarCatGoalType("time"));
    // Equal neighbouring goals are accepted, as 1, 1, 2 shows; only a falling pair such as 3, 2
    // fails.
    EXPECT_TRUE(validator.ValidateStarCatGoalValues({1, 1, 2}));
    EXPECT_FALSE(validator.ValidateStarCatGoalValues({3, 2}));
    EXPECT_FALSE(validator.ValidateStarCatReward("coins"));
    EXPECT_TRUE(validator.ValidateColors({}));
    EXPECT_FALSE(validator.ValidateRetryCost(-1));
    EXPECT_FALSE(validator.ValidateBoardSeed("RQ"));
    // The five failing checks leave one line each, in call order, and the passing ones leave none.
    // The texts are compared whole, so changing any wording in the validator breaks this test.
    EXPECT_EQ(logger.lines, (std::vector<std::string>{"bad star cat goal type: time", "bad star cat goal value: Not Yet Implemented",
                                                     "bad star cat reward type", "bad retry cost", "bad board seed: RQ"}));
}

} // namespace
