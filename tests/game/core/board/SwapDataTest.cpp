/*
 * Plays single gem swaps tick by tick on a test board and checks where both gems end up, how long
 * it takes, and what the swap reports. A fixture pairs one board with one swap and one move
 * record; each swap is set up by Start, then advanced by calling Update in a loop. The durations
 * come from a Config that a test may alter, but it has to do so before Start. The cases run from
 * refused and matching swaps, through speed, drawing and interruption by a shattered gem, to a
 * tick-by-tick comparison with the curves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/core/board/SwapData.h"
#include "game/core/config/Config.h"
#include "game/core/matching/MoveData.h"
#include "game/core/support/CustomCurvedValImpl.h"
#include "tests/game/core/BoardFixtures.h"

namespace swap_data_test {

using namespace KruspCore;
using KruspTest::kNoMoveBoard;
using KruspTest::TestBoard;

// Holds the board, config, move record and swap for one test. The swap keeps working on the same
// move and gems across updates, so tests read results from move, g1 and g2 as well as from swap.
class SwapDataTest : public ::testing::Test {
protected:
    // Starts a swap of (row, column) with its neighbour (row + dRow, column + dColumn).
    SwapData& Start(int row, int column, int dRow, int dColumn, float speed = 1.0f) {
        g1 = t.At(row, column);
        g2 = t.At(row + dRow, column + dColumn);
        move.Reset();
        move.gem = g1;
        move.other = g2;
        // Arguments are row first, but delta and target take x first, so the column goes into x.
        // Start(4, 4, -1, 0) gives delta (0, -1) and target (4, 3).
        move.delta.Set(static_cast<float>(dColumn), static_cast<float>(dRow));
        move.target.Set(static_cast<float>(column + dColumn), static_cast<float>(row + dRow));
        // Reset comes before Init because a reset swap has no move and speed 1. One test calls
        // Start repeatedly on the same objects, so values of the previous swap have to go first.
        swap.Reset();
        swap.Init(&move, speed);
        g1->SetSwapping(true);
        g2->SetSwapping(true);
        return swap;
    }
    // Returns the updates needed from the current state, not from the start of the swap. The cap
    // of 1000 turns a swap that does not finish into a failed count instead of a hang.
    int RunToEnd() {
        int updates = 0;
        while (!swap.IsFinished() && updates < 1000) {
            swap.Update();
            ++updates;
        }
        return updates;
    }

    TestBoard t;
    Config config;
    // Declared after t and config because its initializer takes their addresses; members are
    // constructed in declaration order.
    SwapData swap{&t.board, &config, &t.matchSetPool};
    MoveData move;
    Gem* g1 = nullptr;
    Gem* g2 = nullptr;
};

TEST_F(SwapDataTest, RefusedSwapTurnsBackAfterTheSwapDurationAndLeavesTheBoard) {
    t.Load(kNoMoveBoard);
    Start(2, 2, 0, 1);
    for (int i = 0; i < 23; ++i) swap.Update();
    EXPECT_TRUE(swap.IsForward());
    swap.Update();  // 24th: the swap is tried and refused
    EXPECT_TRUE(swap.IsRefused());
    EXPECT_FALSE(swap.IsForward());
    // The duration now describes the way back, 36 updates, in place of the 24 of the way there.
    EXPECT_EQ(swap.GetDuration(), 36);
    EXPECT_TRUE(g1->IsSwappingBack());
    EXPECT_EQ(t.At(2, 2), g1);  // the board is as before
    EXPECT_EQ(RunToEnd(), 36);
    EXPECT_FALSE(move.madeMatch);
    EXPECT_EQ(t.At(2, 2), g1);
    EXPECT_EQ(t.At(2, 3), g2);
    EXPECT_FALSE(g1->IsSwapping());
    EXPECT_FALSE(g1->IsSwappingBack());
    EXPECT_FLOAT_EQ(g1->GetX(), 2.0f);
    EXPECT_FLOAT_EQ(g2->GetX(), 3.0f);
    EXPECT_FLOAT_EQ(g1->GetScale(), 1.0f);
}

TEST_F(SwapDataTest, SwapThatCompletesALineEndsAfterTheSwapDurationWithMadeMatch) {
    // g1 = (4, 4) R moves up beside R R at (3, 2), (3, 3).
    std::string pattern = kNoMoveBoard;
    pattern[3 * 8 + 2] = 'R';
    pattern[3 * 8 + 3] = 'R';
    t.Load(pattern);
    Start(4, 4, -1, 0);
    EXPECT_EQ(RunToEnd(), 24);
    EXPECT_TRUE(move.madeMatch);
    EXPECT_FALSE(swap.IsRefused());
    EXPECT_EQ(t.At(3, 4), g1);
    EXPECT_EQ(t.At(4, 4), g2);
    EXPECT_FLOAT_EQ(g1->GetX(), 4.0f);
    EXPECT_FLOAT_EQ(g1->GetY(), 3.0f);
    EXPECT_FALSE(g1->IsSwapping());
    EXPECT_FALSE(g2->IsSwapping());
    // The match sets used for the check went back to their pool with their matches.
    EXPECT_EQ(t.matchSetPool.GetFreeCount(), 1);
    EXPECT_EQ(t.matchPool.GetFreeCount(), 1);
}

TEST_F(SwapDataTest, FreeSwapNeedsNoMatch) {
    t.Load(kNoMoveBoard);
    Start(0, 0, 1, 0);
    // Set after Start, which resets the swap.
    swap.SetFreeSwap(true);
    EXPECT_EQ(RunToEnd(), 24);
    EXPECT_FALSE(swap.IsRefused());
    EXPECT_FALSE(move.madeMatch);
    EXPECT_EQ(t.At(1, 0), g1);
}

TEST_F(SwapDataTest, DoubleSpeedHalvesTheUpdates) {
    t.Load(kNoMoveBoard);
    Start(2, 2, 0, 1, 2.0f);
    int updates = 0;
    while (swap.IsForward() && updates < 100) {
        swap.Update();
        ++updates;
    }
    // At speed 2 the elapsed time grows by 2 per update, so the 24 of the way there is used up
    // after 12.
    EXPECT_EQ(updates, 12);
}

TEST_F(SwapDataTest, HalfwayTheMovingGemIsDrawnLargerAndTheOtherSmaller) {
    t.Load(kNoMoveBoard);
    Start(2, 2, 0, 1);
    for (int i = 0; i < 12; ++i) swap.Update();
    EXPECT_NEAR(g1->GetX(), 2.5f, 1e-6f);
    EXPECT_NEAR(g2->GetX(), 2.5f, 1e-6f);
    EXPECT_FLOAT_EQ(g1->GetY(), 2.0f);
    // The scale curve peaks at a quarter of its 0.25 range, so the change halfway is 0.25 * 0.25 =
    // 0.0625, added for the mover and taken from its partner.
    EXPECT_NEAR(g1->GetScale(), 1.0625f, 1e-6f);
    EXPECT_NEAR(g2->GetScale(), 0.9375f, 1e-6f);
    EXPECT_TRUE(g1->IsSwapping());
}

TEST_F(SwapDataTest, GemShatteredExactlyHalfwayTakesItsPartnerWithIt) {
    t.Load(kNoMoveBoard);
    Start(2, 2, 0, 1);
    for (int i = 0; i < 11; ++i) swap.Update();
    g1->SetShattered(true);
    swap.Update();  // elapsed reaches 12 of 24
    EXPECT_TRUE(swap.IsFinished());
    EXPECT_TRUE(g2->IsShattered());
}

TEST_F(SwapDataTest, InterruptedSwapSettlesTheSurvivorByHowFarItGot) {
    struct Case {
        const char* name;
        int updatesBefore;  // updates before the partner is shattered
        bool shatterFirst;  // which gem is destroyed
        bool crossed;       // the survivor ends in the other cell
    };
    const Case cases[] = {
        {"early, other destroyed", 5, false, false},
        {"late, other destroyed", 20, false, true},
        {"early, mover destroyed", 5, true, false},
        {"late, mover destroyed", 20, true, true},
    };
    for (const Case& c : cases) {
        t.Load(kNoMoveBoard);
        Start(2, 2, 0, 1);
        // The update after the shattering still advances the time: 5 updates before it mean 6 of
        // 24, short of half, so the survivor stays; 20 mean 21 of 24, so it crosses.
        for (int i = 0; i < c.updatesBefore; ++i) swap.Update();
        Gem* victim = c.shatterFirst ? g1 : g2;
        Gem* survivor = c.shatterFirst ? g2 : g1;
        const float ownX = survivor == g1 ? 2.0f : 3.0f;
        const float otherX = survivor == g1 ? 3.0f : 2.0f;
        victim->SetShattered(true);
        swap.Update();
        EXPECT_TRUE(swap.IsFinished()) << c.name;
        EXPECT_FALSE(survivor->IsShattered()) << c.name;
        EXPECT_FALSE(survivor->IsSwapping()) << c.name;
        EXPECT_FLOAT_EQ(survivor->GetX(), c.crossed ? otherX : ownX) << c.name;
        // The board has to agree with the drawn position, or the survivor would be shown in one
        // cell and stored in another.
        EXPECT_EQ(t.At(2, static_cast<int>(c.crossed ? otherX : ownX)), survivor) << c.name;
    }
}

TEST_F(SwapDataTest, InterruptionOnTheWayBackSettlesTheOtherWayRound) {
    t.Load(kNoMoveBoard);
    Start(2, 2, 0, 1);
    // 24 updates there and 30 of the 36 back; the next makes 31, past half. Past half on this leg
    // means close to the starting cell, so g1 stays at column 2.
    for (int i = 0; i < 24 + 30; ++i) swap.Update();  // late on the way back: nearly home
    ASSERT_FALSE(swap.IsForward());
    g2->SetShattered(true);
    swap.Update();
    EXPECT_TRUE(swap.IsFinished());
    EXPECT_EQ(t.At(2, 2), g1);
    EXPECT_FLOAT_EQ(g1->GetX(), 2.0f);
    EXPECT_FALSE(g1->IsSwappingBack());
}

TEST_F(SwapDataTest, ZeroLengthSwapFinishesInsteadOfDividingByZero) {
    // Set before Start, whose Reset picks up the durations.
    config.swapDuration = 0;
    config.swapBackDuration = 0;
    t.Load(kNoMoveBoard);
    Start(2, 2, 0, 1);
    EXPECT_EQ(RunToEnd(), 2);  // refused at once, back at once
    EXPECT_EQ(t.At(2, 2), g1);
    EXPECT_FLOAT_EQ(g1->GetX(), 2.0f);
}

TEST_F(SwapDataTest, ResetTakesTheDurationsFromTheRuleSet) {
    // Changed after the fixture built the swap, so the expected 10 shows that durations are not
    // fixed at construction.
    config.swapDuration = 10;
    swap.Reset();
    EXPECT_EQ(swap.GetDuration(), 10);
    EXPECT_FLOAT_EQ(swap.GetSpeed(), 1.0f);
    EXPECT_EQ(swap.GetMove(), nullptr);
    EXPECT_FALSE(swap.IsFreeSwap());
}

// Every tick of a refused swap, there and back at an uneven speed, draws both dudu exactly where
// and as large as the position and scale curves (custom curves through the same points) put them.
TEST_F(SwapDataTest, EveryTickFollowsThePositionAndScaleCurvesExactly) {
    using Point = CustomCurvedValImpl::ControlPoint;
    CustomCurvedValImpl position;
    position.SetPoints(0, {Point{0.0f, 1.0f, 0.0f}, Point{1.0f, 0.0f, 0.0f}});
    CustomCurvedValImpl scale;
    scale.SetOutRange(0.0f, 0.25f);
    scale.SetPoints(0, {Point{0.0f, 0.0f, 0.0f}, Point{0.5f, 0.25f, 0.0f}, Point{1.0f, 0.0f, 0.0f}});
    t.Load(kNoMoveBoard);
    const float speed = 0.7f;
    Start(2, 2, 1, 0, speed);
    float elapsed = 0.0f;
    bool forward = true;
    int ticks = 0;
    while (!swap.IsFinished() && ticks < 200) {
        swap.Update();
        ++ticks;
        if (swap.IsFinished() || forward != swap.IsForward()) {
            // The leg's last tick puts the dudu back or across; its curve values are no longer drawn.
            forward = swap.IsForward();
            // The next leg counts from zero, against a duration read again on each tick, since it
            // differs between the legs.
            elapsed = 0.0f;
            continue;
        }
        const float duration = static_cast<float>(swap.GetDuration());
        elapsed = std::min(elapsed + speed, duration);
        const float t01 = elapsed / duration;
        // The way back plays the same curve in reverse, so c climbs from 0 to 1 again.
        const float c = position.GetValue(forward ? t01 : 1.0f - t01);
        // c is 1 at the start and 0 when across. For g1 that gives s1 = -0.5, so y = 2 + 0.5 - 0.5
        // = 2, then s1 = 0.5 and y = 3; s2 mirrors it for g2.
        const float s1 = 0.5f * (1.0f - 2.0f * c);
        const float s2 = 0.5f * (2.0f * c - 1.0f);
        // Compared with EXPECT_EQ, not a tolerance, so the order of the float operations matters:
        // a rearranged formula can round differently and fail.
        EXPECT_EQ(g1->GetY(), 2.0f + 0.5f * 1.0f + s1 * 1.0f) << ticks;
        EXPECT_EQ(g2->GetY(), 2.0f + 0.5f * 1.0f + s2 * 1.0f) << ticks;
        EXPECT_EQ(g1->GetScale(), 1.0f + scale.GetValue(c)) << ticks;
        EXPECT_EQ(g2->GetScale(), 1.0f - scale.GetValue(c)) << ticks;
    }
    EXPECT_TRUE(swap.IsRefused());
    // At 0.7 per tick the legs take 35 and 52 ticks, 87 together; the bound proves that both were
    // played.
    EXPECT_GT(ticks, 80);
}

}  // namespace swap_data_test
