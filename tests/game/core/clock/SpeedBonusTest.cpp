/*
 * Places moves at chosen values of the speed clock and checks how a chain of quick moves starts,
 * grows, stands still and ends. Each update compares the stamps of the newest moves with a time
 * window; a started chain shrinks the window, and further moves widen it again while points and
 * level rise. The level goes on rising after points and window have reached their cap, so tests
 * check the three separately. Boosts, the hold time and direct setting of points reach the same
 * state without matches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MoveData.h"
#include "tests/game/core/FakeRulesContext.h"

namespace KruspCore {
namespace {

// Drives the speed bonus tick by tick; a "move" is a match of a new move record in that tick.
class SpeedBonusTest : public ::testing::Test {
protected:
    SpeedBonusTest() { ctx.lastHurrah = &lastHurrah; }

    // Runs ticks until the speed clock reaches `clock`, then one tick with a match of a new move.
    void MoveAtClock(int clock) {
        while (bonus.GetSpeedClock() < clock) Tick();
        // The loop above ends only if the speed clock can step. While the bonus is disabled or an
        // effect holds the board, the requested clock must already have been reached. The move is
        // stamped with the clock as it stands, and the update then steps it, so a move at 100
        // leaves it at 101.
        MoveData* move = movePool.AcquireTyped();
        ctx.AddMove(move);
        Match* match = matchPool.AcquireTyped();
        match->SetMoveId(move->moveId);
        ctx.matchesThisTick = {match};
        bonus.Update();
        ctx.matchesThisTick.clear();
    }

    void Tick() { bonus.Update(); }

    // Comes first because the logics below are built with its address.
    Testing::FakeRulesContext ctx;
    LastHurrahLogic lastHurrah{&ctx};
    KruspSpeedBonus bonus{&ctx};
    MovePool movePool;
    MatchPool matchPool;
};

TEST_F(SpeedBonusTest, ThreeQuickMovesStartAChain) {
    EXPECT_EQ(bonus.GetGap(), 2147483647);  // no move yet
    MoveAtClock(0);
    MoveAtClock(150);
    EXPECT_FALSE(bonus.IsActive());
    EXPECT_EQ(bonus.GetLevel(), 0);
    // The first limit is 300 and includes its end. Starting the chain gives 200 points and narrows
    // the window to 137.5.
    MoveAtClock(300);  // exactly 300 after the first
    EXPECT_TRUE(bonus.IsActive());
    EXPECT_EQ(bonus.GetLevel(), 1);
    EXPECT_EQ(bonus.GetSpeedPoints(), 200);
    EXPECT_FLOAT_EQ(bonus.GetWindow(), 137.5f);
    EXPECT_TRUE(bonus.HasNewActivity());
    Tick();
    EXPECT_FALSE(bonus.HasNewActivity());
    EXPECT_EQ(bonus.GetGap(), 1);
}

TEST_F(SpeedBonusTest, ThirdMoveTooLateStartsNothing) {
    MoveAtClock(0);
    MoveAtClock(150);
    // One tick too late: 301 - 0 is more than 300. The move at 400 is measured against the one at
    // 150, and 250 is within the limit.
    MoveAtClock(301);
    EXPECT_FALSE(bonus.IsActive());
    // The next quick move compares with the two moves before it.
    MoveAtClock(400);
    EXPECT_TRUE(bonus.IsActive());
}

TEST_F(SpeedBonusTest, ChainGrowsToTheCapThenOnlyTheLevelRises) {
    struct Step {
        int level, points;
        float window;
    };
    // Each move adds 100 points and 12.5 to the window until 1000 points, eight steps after the
    // start: 137.5 + 8 x 12.5 = 237.5. The moves come 100 ticks apart, which fits even the
    // narrowest window.
    const Step steps[] = {{1, 200, 137.5f}, {2, 300, 150.0f}, {3, 400, 162.5f},
                          {4, 500, 175.0f}, {5, 600, 187.5f}, {6, 700, 200.0f},
                          {7, 800, 212.5f}, {8, 900, 225.0f}, {9, 1000, 237.5f},
                          {10, 1000, 237.5f}, {11, 1000, 237.5f}, {12, 1000, 237.5f}};
    MoveAtClock(0);
    MoveAtClock(100);
    int clock = 200;
    for (const Step& s : steps) {
        MoveAtClock(clock);
        EXPECT_EQ(bonus.GetLevel(), s.level) << clock;
        EXPECT_EQ(bonus.GetSpeedPoints(), s.points) << clock;
        EXPECT_FLOAT_EQ(bonus.GetWindow(), s.window) << clock;
        clock += 100;
    }
    EXPECT_EQ(bonus.GetTopLevel(), 12);
}

TEST_F(SpeedBonusTest, SlowMoveOrLongGapEndsTheChain) {
    MoveAtClock(0);
    MoveAtClock(50);
    MoveAtClock(100);
    ASSERT_TRUE(bonus.IsActive());
    // The window is 137.5: the chain ends once the newest move lies further back than that.
    while (bonus.GetSpeedClock() < 237) Tick();
    EXPECT_TRUE(bonus.IsActive());
    // The last update ran at clock 236, 136 ticks after the move at 100, and then stepped to 237.
    EXPECT_FLOAT_EQ(bonus.GetWindowLeft(), 137.5f - 136.0f);  // measured before the clock stepped
    // This update measures 137, still within 137.5; the next one measures 138 and ends the chain,
    // which also restores the first window of 300.
    Tick();
    Tick();
    EXPECT_FALSE(bonus.IsActive());
    EXPECT_EQ(bonus.GetLevel(), 0);
    EXPECT_EQ(bonus.GetSpeedPoints(), 0);
    EXPECT_FLOAT_EQ(bonus.GetWindow(), 300.0f);
}

TEST_F(SpeedBonusTest, ClockStandsStillWhileAnEffectHoldsTheBoard) {
    MoveAtClock(0);
    MoveAtClock(50);
    MoveAtClock(100);
    ctx.blockingEvents = true;
    for (int i = 0; i < 1000; ++i) Tick();
    // A thousand held ticks add nothing to the gap, so the move at 150 is just 50 ticks after the
    // last one and continues the chain.
    EXPECT_EQ(bonus.GetSpeedClock(), 101);
    EXPECT_TRUE(bonus.IsActive());
    ctx.blockingEvents = false;
    MoveAtClock(150);
    EXPECT_EQ(bonus.GetLevel(), 2);
}

TEST_F(SpeedBonusTest, HypercubeMovesNeverCount) {
    // Move ids start at 0, so this excludes the second of the three moves and leaves two stamps,
    // too few for a chain.
    ctx.hypercubeMoves = {1};
    MoveAtClock(0);
    MoveAtClock(10);
    MoveAtClock(20);
    EXPECT_FALSE(bonus.IsActive());
    EXPECT_EQ(bonus.GetMoveStamps().size(), 2u);
}

TEST_F(SpeedBonusTest, EachMoveCountsOnce) {
    MoveAtClock(0);
    Match* again = matchPool.AcquireTyped();
    again->SetMoveId(0);  // a cascade match of the same move
    // The move already has its stamp, so neither a later match nor two matches in one tick may add
    // another.
    ctx.matchesThisTick = {again, again};
    bonus.Update();
    EXPECT_EQ(bonus.GetMoveStamps().size(), 1u);
    Match* unknown = matchPool.AcquireTyped();
    unknown->SetMoveId(42);  // no such move record
    ctx.matchesThisTick = {unknown};
    bonus.Update();
    EXPECT_EQ(bonus.GetMoveStamps().size(), 1u);
}

TEST_F(SpeedBonusTest, LastHurrahAndGameOverStopTheChain) {
    MoveAtClock(0);
    MoveAtClock(10);
    MoveAtClock(20);
    ASSERT_TRUE(bonus.IsActive());
    lastHurrah.Start();
    // The chain is dropped by the next update, not by the start of the last hurrah itself.
    Tick();
    EXPECT_FALSE(bonus.IsActive());
    EXPECT_EQ(bonus.GetSpeedPoints(), 0);
}

TEST_F(SpeedBonusTest, DisabledBonusIgnoresMoves) {
    bonus.SetEnabled(false);
    MoveAtClock(0);
    EXPECT_TRUE(bonus.GetMoveStamps().empty());
    EXPECT_EQ(bonus.GetSpeedClock(), 0);
}

TEST_F(SpeedBonusTest, BoostGrantBelowTheStartAwardDoesNothing) {
    // Starting a chain costs 200 points, so a grant of 150 is dropped entirely and leaves no
    // stamps or activity behind.
    bonus.AddSpeedPoints(150.0f, true);
    EXPECT_FALSE(bonus.IsActive());
    EXPECT_EQ(bonus.GetLevel(), 0);
    EXPECT_TRUE(bonus.GetMoveStamps().empty());
    EXPECT_FALSE(bonus.HasNewActivity());
}

TEST_F(SpeedBonusTest, BoostGrantStartsAndGrowsAChain) {
    // The first 200 points start the chain at level 1. The other 250 pay for two full steps of
    // 100, giving level 3 and 400 points; the last 50 have no effect.
    bonus.AddSpeedPoints(450.0f, true);
    EXPECT_TRUE(bonus.IsActive());
    EXPECT_EQ(bonus.GetLevel(), 3);
    EXPECT_EQ(bonus.GetSpeedPoints(), 400);
    EXPECT_FLOAT_EQ(bonus.GetWindow(), 162.5f);
    // The flag fills in move stamps, so that the granted chain has the three a played one would
    // have.
    EXPECT_GE(bonus.GetMoveStamps().size(), 3u);
    // The starting level is not counted as added. These added levels also count as new activity
    // until they are cleared.
    EXPECT_FLOAT_EQ(bonus.GetLevelsAdded(), 2.0f);
    EXPECT_TRUE(bonus.HasNewActivity());
    bonus.ClearLevelsAdded();
    EXPECT_FALSE(bonus.HasNewActivity());
}

TEST_F(SpeedBonusTest, BoostGrantNearTheCapStopsGrowingButRaisesTheLevel) {
    bonus.SetSpeedPoints(800);  // level 8
    ASSERT_EQ(bonus.GetLevel(), 8);
    const float window = bonus.GetWindow();
    bonus.AddSpeedPoints(500.0f, false);  // five levels: only one more step of growth
    EXPECT_EQ(bonus.GetLevel(), 13);
    EXPECT_EQ(bonus.GetSpeedPoints(), 900);
    // Level and points part ways here: the level takes all five steps, while points and window
    // take one.
    EXPECT_FLOAT_EQ(bonus.GetWindow(), window + 12.5f);
    EXPECT_EQ(bonus.GetMoveStamps().size(), 1u);  // no padding without the flag
}

TEST_F(SpeedBonusTest, SetSpeedPointsDerivesTheLevel) {
    bonus.SetSpeedPoints(1000);
    EXPECT_EQ(bonus.GetLevel(), 10);
    // The level is the points divided by this value, 1000 / 100 = 10. With a value of 0 the level
    // is 0 and no division takes place.
    ctx.config.speedBonusValue5 = 0;
    bonus.SetSpeedPoints(1000);
    EXPECT_EQ(bonus.GetLevel(), 0);
}

TEST_F(SpeedBonusTest, HoldTimeKeepsTheChainStillAndCountsDown) {
    bonus.SetBonusDuration(3.0f);
    MoveAtClock(0);
    MoveAtClock(1);
    MoveAtClock(2);
    // The hold has run down to 0 by the end of the third move's update, yet it still covered that
    // move. The fourth is the first to find no hold.
    EXPECT_FALSE(bonus.IsActive());  // held: three quick moves start nothing
    EXPECT_FLOAT_EQ(bonus.GetHoldTime(), 0.0f);
    MoveAtClock(3);
    EXPECT_TRUE(bonus.IsActive());
}

TEST_F(SpeedBonusTest, ShortChainLengthNeverReadsMissingStamps) {
    ctx.config.speedBonusChainLength = 1;
    MoveAtClock(0);
    MoveAtClock(5);
    // Even with a chain length of 1, two moves start nothing: a chain is judged against the move
    // two places back, so three stamps must exist first.
    EXPECT_FALSE(bonus.IsActive());
    MoveAtClock(10);
    EXPECT_TRUE(bonus.IsActive());
}

TEST_F(SpeedBonusTest, ResetReturnsToTheStartOfARound) {
    MoveAtClock(0);
    MoveAtClock(10);
    MoveAtClock(20);
    // Disabled on purpose, to show that a reset also enables the bonus again.
    bonus.SetEnabled(false);
    bonus.Reset();
    EXPECT_FALSE(bonus.IsActive());
    EXPECT_TRUE(bonus.IsEnabled());
    EXPECT_EQ(bonus.GetSpeedClock(), 0);
    EXPECT_EQ(bonus.GetTopLevel(), 0);
    EXPECT_TRUE(bonus.GetMoveStamps().empty());
    EXPECT_FLOAT_EQ(bonus.GetWindowLeft(), 300.0f);
}

}  // namespace
}  // namespace KruspCore
