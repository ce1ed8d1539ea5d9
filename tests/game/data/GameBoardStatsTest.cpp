// The round statistics of a seeded round played on the headless board: every figure the
// compiler writes is checked against what the rules engine itself reported while the round ran
// (its special-gem events, the coins the board credited, the score it stored) or against the
// engine's own counters.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "game/core/clock/TimerLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/HypercubeLogic.h"
#include "game/core/specials/IFlameGemLogicHandler.h"
#include "game/core/specials/IHypercubeLogicHandler.h"
#include "game/core/specials/IStarGemLogicHandler.h"
#include "game/core/specials/StarGemLogic.h"
#include "game/data/GameBoardStats.h"
#include "game/data/GameRoundStats.h"
#include "game/ingame/board/GameBoard.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace {

// Counts the special-gem events the rules engine reports during a round.
struct SpecialsCounter : KruspCore::IFlameGemLogicHandler,
                         KruspCore::IStarGemLogicHandler,
                         KruspCore::IHypercubeLogicHandler {
    void OnFlameGemCreated(KruspCore::FlameGemCreateEvent*) override { ++flamesMade; }
    void OnFlameGemExploded(KruspCore::FlameGemExplodeEvent*) override { ++flamesDetonated; }
    void OnFlameGemBlast(KruspCore::Gem*, std::vector<KruspCore::Gem*>&) override {}
    void OnStarGemCreated(KruspCore::StarGemCreateEvent*) override { ++starsMade; }
    void OnStarGemExploded(KruspCore::StarGemExplodeEvent*) override { ++starsDetonated; }
    void OnHypercubeCreated(KruspCore::HypercubeCreateEvent*) override { ++hypercubesMade; }
    void OnHypercubeExploded(KruspCore::HypercubeExplodeEvent*) override { ++hypercubesDetonated; }
    int flamesMade = 0, flamesDetonated = 0, starsMade = 0, starsDetonated = 0;
    int hypercubesMade = 0, hypercubesDetonated = 0;
};

class GameBoardStatsTest : public ::testing::Test {
protected:
    // Plays the seeded round through touches until the board hands over (or `quitAtTick`).
    void PlayRound(int32_t seed, int quitAtTick = -1)
    {
        mEngine = IngameTest::MakeBoardEngine(3000);
        Tavo::BoardRoundSetup setup;
        setup.seed = seed;
        mBoard = std::make_unique<Tavo::GameBoard>(*mEngine, Tavo::TRect<int>{0, 0, 640, 640}, mServices.Services(),
                                                   setup);
        mEngine->GetFlameGemLogic()->AddHandler(&mCounter);
        mEngine->GetStarGemLogic()->AddHandler(&mCounter);
        mEngine->GetHypercubeLogic()->AddHandler(&mCounter);
        for (int tick = 0; tick < 20000 && !mBoard->HasHandedOver(); ++tick) {
            if (tick == quitAtTick) {
                mRemainingAtQuit = mEngine->GetTimerLogic()->GetRemaining();
                mEngine->QuitGame();
                break;
            }
            if (tick % 7 == 0 && IngameTest::TouchFirstMove(*mBoard))
                ++mTouchedMoves;
            if (mBoard->IsTimeUp())
                mServices.sound.EndEvents();
            mBoard->UpdateStep();
        }
    }

    void TearDown() override
    {
        mBoard.reset();
        mEngine.reset();
    }

    IngameTest::RecordingServices mServices;
    SpecialsCounter mCounter;
    std::unique_ptr<KruspCore::KruspLogic> mEngine;
    std::unique_ptr<Tavo::GameBoard> mBoard;
    int mTouchedMoves = 0;
    int mRemainingAtQuit = -1;
};

TEST_F(GameBoardStatsTest, ASeededRoundsRecordMatchesWhatTheRulesEngineReported)
{
    PlayRound(4242);
    ASSERT_TRUE(mBoard->HasHandedOver()) << "the round ends by itself";
    Tavo::GameBoardStatsContext context;
    context.completed = mBoard->IsRoundCompleted();
    context.rareGem = "";
    context.tournamentId = "tour-1";
    Tavo::GameBoardStats board(*mBoard, context);
    Tavo::GameRoundStats stats;
    Tavo::GameStatsCompiler(board, nullptr).CompileGameStats(stats);

    EXPECT_TRUE(stats.mGameCompleted);
    EXPECT_EQ(stats.mScore, mServices.player.finalScore) << "the score the board stored for the results";
    EXPECT_EQ(stats.mScore, mEngine->GetScoreKeeper()->GetTotal());
    EXPECT_GT(stats.mScore, 0);
    EXPECT_EQ(stats.mGameTimePlayed, 3000) << "the whole minute ran";
    EXPECT_EQ(stats.mMatches, mEngine->GetMatchCount());
    EXPECT_GT(stats.mMatches, 0);

    // Specials: what the engine announced to its handlers.
    EXPECT_EQ(stats.mFlameDuduCreated, mCounter.flamesMade);
    EXPECT_EQ(stats.mStarDuduCreated, mCounter.starsMade);
    EXPECT_EQ(stats.mHypercubesCreated, mCounter.hypercubesMade);
    // Flame bursts are the flame-gem logic's own count of flame dudu set off (no rare gem takes
    // its share); its blast events also include blasts of marked dudu.
    const KruspCore::FlameGemLogic* flames = mEngine->GetFlameGemLogic();
    EXPECT_EQ(flames->GetRareColorCount(), 0);
    EXPECT_EQ(stats.mFlameGemBursts, flames->GetExplodedCount());
    EXPECT_LE(stats.mFlameGemBursts, mCounter.flamesDetonated);
    EXPECT_EQ(stats.mStarGemBursts, mCounter.starsDetonated);
    EXPECT_EQ(stats.mHypercubeBursts, mCounter.hypercubesDetonated);
    EXPECT_GT(stats.mFlameDuduCreated + stats.mStarDuduCreated + stats.mHypercubesCreated, 0)
        << "a minute of play makes some specials";

    // Moves: each touched move finder's move is a player's swap that matches.
    EXPECT_GT(stats.mMoves, 0);
    EXPECT_LE(stats.mMoves, mTouchedMoves);
    EXPECT_EQ(stats.mGoodMoves, stats.mMoves);
    EXPECT_EQ(stats.mRulesCounter, 0) << "no bad move was made";

    // Coins: what the board credited to the wallet at the end.
    int64_t credited = 0;
    for (const auto& entry : mServices.currency.earned)
        if (entry.reason == "InGameCoins")
            credited += entry.amount;
    EXPECT_EQ(stats.mCoinsCollected, credited);
    EXPECT_EQ(stats.mRareGemPayout, stats.mCoinsCollected - stats.mCoinsEarned);
    EXPECT_EQ(stats.mRareGemPayout, 0) << "no rare gem pays off the board";

    // One clear count per gem colour and the trailing zero; the colours hold every cleared gem
    // that has a colour.
    const std::vector<int> perColor = mEngine->GetBoard()->GetRemovedCountsPerColor();
    ASSERT_EQ(stats.mColorBursts.size(), perColor.size() + 1);
    EXPECT_EQ(stats.mColorBursts.back(), 0);
    const int64_t colored = std::accumulate(stats.mColorBursts.begin(), stats.mColorBursts.end(), int64_t{0});
    EXPECT_GT(colored, 0);
    EXPECT_LE(colored, stats.mDuduCleared);
    EXPECT_GE(stats.mMaxMultiplier, 1);
    EXPECT_EQ(stats.mTourId, "tour-1");

    // The game session report the user report sends carries the same figures.
    const Tavo::GameSessionStats session = stats.ToSessionStats();
    EXPECT_EQ(session.score, stats.mScore);
    EXPECT_EQ(session.flameGemBursts, stats.mFlameGemBursts);
    EXPECT_EQ(session.coloredGemBursts, stats.mColorBursts);
}

TEST_F(GameBoardStatsTest, AQuitRoundIsRecordedAsNotCompletedWithThePlayedTime)
{
    PlayRound(77, 1200);
    Tavo::GameBoardStatsContext context;
    context.completed = false;
    context.dailyChallenge = true;
    Tavo::GameBoardStats board(*mBoard, context);
    Tavo::GameRoundStats stats;
    Tavo::GameStatsCompiler(board, nullptr).CompileGameStats(stats);
    EXPECT_FALSE(stats.mGameCompleted);
    EXPECT_TRUE(stats.mDailyChallengeGame);
    ASSERT_GT(mRemainingAtQuit, 0);
    ASSERT_LT(mRemainingAtQuit, 3000);
    EXPECT_EQ(stats.mGameTimePlayed, 3000 - mRemainingAtQuit) << "the clock as it stood when the round was quit";
    EXPECT_EQ(stats.mScore, mEngine->GetScoreKeeper()->GetTotal());
    EXPECT_EQ(stats.mMatches, mEngine->GetMatchCount());
}

}  // namespace
