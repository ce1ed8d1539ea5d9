/*
 * Runs a complete engine and checks that its clock, bonus and scoring parts work from the engine's
 * own state. The order in the tests matters: fill the configuration, select it, start a new game,
 * then read the parts.
 */
#include <gtest/gtest.h>

#include "game/core/api/KruspLogic.h"
#include "game/core/clock/AutoHintLogic.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/support/PoolManager.h"
#include "tests/game/core/BoardFixtures.h"

namespace KruspCore {
namespace {

// The clock, scoring and bonus logics an engine builds read the engine's current rule set and
// state through their engine context.
class EngineRulesContextTest : public ::testing::Test {
protected:
    // Members are built in order and destroyed in reverse, so the helper scope is in place before
    // the engine exists and outlives it.
    KruspTest::DeletionHelperScope helper;
    KruspLogic engine{nullptr};
};

TEST_F(EngineRulesContextTest, SubLogicsReadTheSelectedRuleSet) {
    Config* tournament = engine.GetTournamentConfig();
    tournament->gameDuration = 3000;
    tournament->blazingSpeedLength = 1100;
    tournament->autoHintDelay = 250;
    tournament->lastHurrahInterval = 40;
    // Number 2 selects the tournament record edited above; 0, further down, selects the default
    // one.
    engine.SelectConfig(2);
    engine.NewGame(5489, false, false, 0);
    EXPECT_EQ(engine.GetTimerLogic()->GetRemaining(), 3000);
    EXPECT_EQ(engine.GetTimerLogic()->GetDuration(), 3000);
    EXPECT_EQ(engine.GetBlazingSpeedLogic()->GetLength(), 1100);
    EXPECT_EQ(engine.GetAutoHintLogic()->GetCountdown(), 250);
    EXPECT_EQ(engine.GetAutoHintLogic()->GetLastRemaining(), 3000);
    // The limit was not edited, so this is the default: a new round starts with the gap already at
    // its limit.
    EXPECT_EQ(engine.GetSpeedBonus()->GetGap(), tournament->speedBonusLimit);

    engine.SelectConfig(0);
    // Same seed, other rule set: the 3000 and 1100 of the round before must give way to 6000 and
    // 800.
    engine.NewGame(5489, false, false, 0);
    EXPECT_EQ(engine.GetTimerLogic()->GetRemaining(), 6000);
    EXPECT_EQ(engine.GetBlazingSpeedLogic()->GetLength(), 800);
}

TEST_F(EngineRulesContextTest, ScoreKeeperPoolsJoinTheEnginePools) {
    // Both keepers add five pools each; a new game resets them with the engine's own.
    size_t keeperPools = 0;
    // Pools are matched by address, so a keeper pool that was listed twice would push the count
    // past 2.
    for (ObjectPool* pool : engine.GetPoolManager()->GetPools()) {
        if (pool == &engine.GetMainScoreKeeper()->GetScoreValuePool() ||
            pool == &engine.GetChallengeScoreKeeper()->GetScoreValuePool()) {
            ++keeperPools;
        }
    }
    EXPECT_EQ(keeperPools, 2u);
}

TEST_F(EngineRulesContextTest, BlazingSpeedSetsTheEngineSpeedFactor) {
    engine.NewGame(1, false, false, 0);
    EXPECT_FLOAT_EQ(engine.GetSpeedFactor(), 1.2f);
    // Takes effect at once, without a tick: 1.2 plus the bonus of 0.65 gives 1.85.
    engine.GetBlazingSpeedLogic()->Start();
    EXPECT_FLOAT_EQ(engine.GetSpeedFactor(), 1.85f);
}

TEST_F(EngineRulesContextTest, AwardsWithoutGemReachTheActiveKeeper) {
    engine.NewGame(1, false, false, 0);
    // With no gem to take a colour or place from, the 1250 points are added unchanged to both
    // totals of the active keeper, and the challenge keeper stays at 0.
    engine.GetScoreKeeper()->AddScore(1250, nullptr);
    EXPECT_EQ(engine.GetScoreKeeper()->GetTotal(), 1250);
    EXPECT_EQ(engine.GetScoreKeeper()->GetLastHurrahTotal(), 1250);
    EXPECT_EQ(engine.GetChallengeScoreKeeper()->GetTotal(), 0);
}

}  // namespace
}  // namespace KruspCore
