/*
 * Feeds the stats compiler a board double with fixed figures and checks what lands in the round
 * record. The board supplies the raw counters, the optional player data decides the tutorial flag,
 * and the compiler derives coins, payout, move counts and the colour list from them. The record
 * passed in is reused rather than replaced, so values already in it affect the outcome, and both
 * tests rely on that.
 */
#include <gtest/gtest.h>

#include "game/data/GameStatsCompiler.h"
#include "game/data/PlayerDataCache.h"

namespace {

struct StatsBoardDouble : Tavo::IGameStatsBoard {
    int32_t GetTimePlayed() const override { return 61; }
    bool IsDailyChallengeGame() const override { return false; }
    bool IsGameCompleted() const override { return completed; }
    int64_t GetScore() const override { return 250000; }
    int32_t GetDuduCleared() const override { return 300; }
    int32_t GetFlameDuduCreated() const override { return 4; }
    int32_t GetStarDuduCreated() const override { return 3; }
    int32_t GetHypercubesCreated() const override { return 2; }
    std::string GetActiveRareGem() const override { return "moonstone"; }
    std::vector<MoveMark> GetMoves() const override { return moves; }
    int32_t GetMatches() const override { return 70; }
    int32_t GetMultiplier() const override { return 5; }
    int32_t GetSpeedPoints() const override { return 800; }
    int32_t GetHighestSpeedLevel() const override { return 7; }
    int64_t GetLastHurrahPoints() const override { return 12000; }
    // Kind 0 gives 150 and any other kind 400, so a mix-up of the two counters shows in the coin
    // sums.
    int32_t GetCoinCounter(int32_t kind) const override { return kind == 0 ? 150 : 400; }
    bool HasRareGemWidget() const override { return widget; }
    int32_t GetWidgetBonusCoins() const override { return 50; }
    int32_t GetWidgetShards() const override { return 9; }
    // Returning false leaves the record with the gem name from GetActiveRareGem; returning true
    // supplies a different name and three distinct numbers, so the tests can tell which source was
    // used.
    bool FillRareGemFigures(RareGemFigures& figures) const override
    {
        if (!ownFigures)
            return false;
        figures = {"bellstone", 1, 2, 3};
        return true;
    }
    int32_t GetFlameGemBursts() const override { return 6; }
    int32_t GetRareDuduDestroyed() const override { return 8; }
    int32_t GetStarGemBursts() const override { return 1; }
    int32_t GetHypercubeBursts() const override { return 2; }
    std::vector<int32_t> GetColorClears() const override { return {10, 20, 30, 40, 50, 60, 70}; }
    int32_t GetBlazingSpeedTriggers() const override { return 2; }
    int32_t GetMaxMultiplier() const override { return 6; }
    std::string GetTournamentId() const override { return "tour-1"; }

    bool completed = true;
    bool widget = true;
    bool ownFigures = false;
    // Each flag is set in three of the four marks and both together in two, which gives the 3
    // moves and 2 good moves expected below.
    std::vector<MoveMark> moves{{true, true}, {false, true}, {true, false}, {true, true}};
};

TEST(GameStatsCompilerTest, FinishedRoundWithARareGemWidget)
{
    StatsBoardDouble board;
    Tavo::PlayerDataCache data(nullptr);
    Tavo::GameRoundStats stats;
    Tavo::GameStatsCompiler(board, &data).CompileGameStats(stats);
    EXPECT_TRUE(stats.mGameCompleted);
    EXPECT_TRUE(stats.mTutorialGame) << "events are not unlocked yet";
    EXPECT_EQ(stats.mMoves, 3);
    EXPECT_EQ(stats.mGoodMoves, 2);
    // The widget's bonus is part of the earned coins: 150 + 50 = 200. The payout is what remains
    // of the collected coins: 400 - 200 = 200.
    EXPECT_EQ(stats.mCoinsEarned, 200);
    EXPECT_EQ(stats.mCoinsCollected, 400);
    EXPECT_EQ(stats.mRareGemPayout, 200);
    EXPECT_EQ(stats.mShardsCollected, 9);
    EXPECT_EQ(stats.mRareGem, "moonstone");
    EXPECT_EQ(stats.mColorBursts, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 0}));
    EXPECT_EQ(stats.mTourId, "tour-1");
    EXPECT_EQ(stats.ToSessionStats().coloredGemBursts.size(), 8u);

    // The second compile writes into the same record, so the new gem name and figures must
    // overwrite those of the first pass.
    board.ownFigures = true;
    data.mEventsUnlocked = true;
    Tavo::GameStatsCompiler(board, &data).CompileGameStats(stats);
    EXPECT_FALSE(stats.mTutorialGame);
    EXPECT_EQ(stats.mRareGem, "bellstone");
    EXPECT_EQ(stats.mRareGemVar3, 3);
}

// A round after a rare-gem round, without a widget: it collected no shards and has no rare-gem
// figures of its own, so the previous round's are not reported again.
TEST(GameStatsCompilerTest, QuitRoundWithoutWidgetHasNoShardsOfItsOwnAndKeepsLongerLists)
{
    StatsBoardDouble board;
    board.completed = false;
    board.widget = false;
    board.ownFigures = true;  // needs a widget to count
    board.moves.clear();
    Tavo::GameRoundStats stats;
    // Stale values are planted so that a field the compiler merely skipped would fail the zero
    // checks below.
    stats.mShardsCollected = 4;
    stats.mRareGemVar1 = stats.mRareGemVar2 = stats.mRareGemVar3 = 5;
    stats.mColorBursts.assign(10, 9);
    Tavo::GameStatsCompiler(board, nullptr).CompileGameStats(stats);
    EXPECT_FALSE(stats.mGameCompleted);
    EXPECT_FALSE(stats.mTutorialGame);
    EXPECT_EQ(stats.mMoves, 0);
    EXPECT_EQ(stats.mGoodMoves, 0);
    EXPECT_EQ(stats.mShardsCollected, 0);
    EXPECT_EQ(stats.mRareGemVar1, 0);
    EXPECT_EQ(stats.mRareGemVar2, 0);
    EXPECT_EQ(stats.mRareGemVar3, 0);
    // Without a widget its 50 bonus coins do not count as earned, so the payout is 400 - 150 =
    // 250.
    EXPECT_EQ(stats.mRareGemPayout, 250);
    EXPECT_EQ(stats.mRareGem, "moonstone");
    // Seven colours overwrite the first seven slots of a ten-slot list and the old 9s stay behind
    // them. An empty list grows to eight slots instead, with a zero at the end.
    EXPECT_EQ(stats.mColorBursts, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 9, 9, 9}));
}

}  // namespace
