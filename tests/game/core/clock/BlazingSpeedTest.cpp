/*
 * Feeds moves, idle ticks and boosts to the speed bonus and checks how the blazing speed meter
 * fills, decays and turns into a timed period. The two logics meet through the shared context: the
 * bonus measures level, gap and added levels first, and blazing speed reads them in the same tick,
 * so Tick has to keep that order. A move is simulated by a move record plus a match that carries
 * its id. Other tests set the meter or start the period directly, and the last one burns swapped
 * dudu on a real board.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/board/SwapData.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/IBlazingSpeedLogicHandler.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MoveData.h"
#include "tests/game/core/BoardFixtures.h"
#include "tests/game/core/FakeRulesContext.h"

namespace KruspCore {
namespace {

struct BlazingRecorder : IBlazingSpeedLogicHandler {
    int started = 0, ended = 0, refreshed = 0, progress = 0;
    void OnBlazingSpeedStarted() override { ++started; }
    void OnBlazingSpeedEnded() override { ++ended; }
    void OnBlazingSpeedRefreshed() override { ++refreshed; }
    void OnBlazingSpeedProgress() override { ++progress; }
};

// The context counts as a running round, because blocking effects act differently on the period
// before a round runs.
class BlazingSpeedTest : public ::testing::Test {
protected:
    BlazingSpeedTest() {
        ctx.speedBonus = &bonus;
        ctx.blazingSpeed = &blazing;
        ctx.lastHurrah = &lastHurrah;
        ctx.running = true;
        blazing.AddHandler(&rec);
    }

    // One engine tick: the speed bonus first, then blazing speed.
    void Tick() {
        bonus.Update();
        blazing.Update(ctx.matchesThisTick);
    }

    // A tick in which a new move matches.
    void MoveTick() {
        // The move is recorded first, so that the match carries the id under which the context
        // knows it.
        MoveData* move = movePool.AcquireTyped();
        ctx.AddMove(move);
        Match* match = matchPool.AcquireTyped();
        match->SetMoveId(move->moveId);
        ctx.matchesThisTick = {match};
        Tick();
        // Cleared so that the idle ticks that follow do not present the same match again.
        ctx.matchesThisTick.clear();
    }

    Testing::FakeRulesContext ctx;
    KruspSpeedBonus bonus{&ctx};
    BlazingSpeedLogic blazing{&ctx};
    LastHurrahLogic lastHurrah{&ctx};
    BlazingRecorder rec;
    MovePool movePool;
    MatchPool matchPool;
};

TEST_F(BlazingSpeedTest, MeterStaysEmptyUpToLevelNine) {
    // One quick move per tick: the chain starts with the third and gains a level with each
    // further one.
    while (bonus.GetLevel() < 9) {
        MoveTick();
        ASSERT_EQ(blazing.GetProgress(), 0.0f) << "level " << bonus.GetLevel();
        ASSERT_FLOAT_EQ(ctx.factors.back(), 1.2f);
    }
    // The tenth level is the first that lets a move fill the meter, here by the full step of 0.1.
    MoveTick();
    EXPECT_EQ(bonus.GetLevel(), 10);
    EXPECT_FLOAT_EQ(blazing.GetProgress(), 0.1f);
}

TEST_F(BlazingSpeedTest, QuickMoveAtTheTopLevelFillsTheMeterByTheCap) {
    bonus.SetSpeedPoints(1000);  // level 10
    MoveTick();                  // gap 0: target 1.5, step min(1.5 x 0.075, 0.1)
    EXPECT_FLOAT_EQ(blazing.GetProgress(), 0.1f);
    // The speed factor runs linearly with the meter from 1.2 when empty to 1.85 when full; at 0.1
    // it is 1.265.
    EXPECT_FLOAT_EQ(ctx.factors.back(), 1.2f + 0.65f * 0.1f);
    EXPECT_FLOAT_EQ(blazing.GetSpeedFactor(), 1.2f + 0.65f * 0.1f);
    Tick();  // no new activity: no growth, and the gap is too short to decay
    EXPECT_FLOAT_EQ(blazing.GetProgress(), 0.1f);
}

TEST_F(BlazingSpeedTest, GrowthTowardsASmallerTarget) {
    bonus.SetSpeedPoints(1000);
    MoveTick();
    // Decay at a meter of 0.1 would start at a gap of 180 - 80 x 0.1 = 172, so these 110 idle
    // ticks leave the meter where it is.
    for (int i = 0; i < 110; ++i) Tick();  // the gap grows to 110: target 1 - 10/80
    MoveData* move = movePool.AcquireTyped();
    ctx.AddMove(move);
    Match* match = matchPool.AcquireTyped();
    match->SetMoveId(move->moveId);
    ctx.matchesThisTick = {match};
    const float before = blazing.GetProgress();
    bonus.Update();  // the move's gap is measured after it: 0 again
    blazing.Update(ctx.matchesThisTick);
    // With the gap back at 0 the target is 1.5 again: (1.5 - 0.1) x 0.075 = 0.105, which the cap
    // cuts to 0.1.
    EXPECT_FLOAT_EQ(blazing.GetProgress(), before + 0.1f);
}

TEST_F(BlazingSpeedTest, LevelsGrantedByABoostFillTheMeterDirectly) {
    bonus.SetSpeedPoints(1000);
    bonus.AddSpeedPoints(300.0f, false);  // three more levels
    bonus.Update();
    blazing.Update({});
    // Each granted level adds 0.1 straight away, so the cap of 0.1 on a quick move's step does not
    // limit a grant. The update also uses the grant up, otherwise the next tick would count it
    // again.
    EXPECT_FLOAT_EQ(blazing.GetProgress(), 0.3f);
    EXPECT_FLOAT_EQ(bonus.GetLevelsAdded(), 0.0f);
}

TEST_F(BlazingSpeedTest, MeterDecaysOnceTheGapIsLongEnough) {
    bonus.SetSpeedPoints(1000);
    MoveTick();
    blazing.SetProgress(0.5f);
    // Decay starts when the gap reaches 180 - 80 x 0.5 = 140.
    while (bonus.GetGap() < 139) Tick();
    EXPECT_FLOAT_EQ(blazing.GetProgress(), 0.5f);
    Tick();
    EXPECT_FLOAT_EQ(blazing.GetProgress(), 0.5f * (1.0f - 0.007f));
}

TEST_F(BlazingSpeedTest, FullMeterStartsAPeriodThatRunsItsLength) {
    bonus.SetSpeedPoints(1000);
    // That step is about 0.038, which carries the meter past 1 and starts the period.
    blazing.SetProgress(0.99f);  // a quick move adds (1.5 - 0.99) x 0.075
    // Zeroes the counters in place; the recorder keeps its address, so it stays registered.
    rec = BlazingRecorder();
    MoveTick();
    EXPECT_TRUE(blazing.IsActive());
    EXPECT_EQ(blazing.GetStartCount(), 1);
    EXPECT_EQ(blazing.GetTimeLeft(), 800);
    EXPECT_EQ(rec.started, 1);
    EXPECT_FLOAT_EQ(ctx.factors.back(), 1.85f);

    blazing.Start();  // already running: nothing, not counted
    EXPECT_EQ(blazing.GetStartCount(), 1);
    EXPECT_EQ(rec.started, 1);

    // The tick that started the period took nothing off the 800. These ticks bring the time to 0
    // with the period still active, and it is the tick after them that ends it and empties the
    // meter.
    for (int i = 0; i < 800; ++i) Tick();
    EXPECT_TRUE(blazing.IsActive());
    EXPECT_EQ(blazing.GetTimeLeft(), 0);
    EXPECT_EQ(rec.ended, 0);
    Tick();
    EXPECT_FALSE(blazing.IsActive());
    EXPECT_EQ(blazing.GetProgress(), 0.0f);
    EXPECT_EQ(rec.ended, 1);
}

TEST_F(BlazingSpeedTest, EffectsHoldThePeriodWhileTheRoundRuns) {
    blazing.Start();
    ctx.blockingEvents = true;
    for (int i = 0; i < 50; ++i) Tick();
    // While the round runs, a blocking effect freezes both the time left and the full meter, so
    // the player loses nothing to the effect.
    EXPECT_EQ(blazing.GetTimeLeft(), 800);
    EXPECT_EQ(blazing.GetProgress(), 1.0f);
    ctx.blockingEvents = false;
    Tick();
    EXPECT_EQ(blazing.GetTimeLeft(), 799);
    // Before the round runs, an effect lets the meter move instead.
    ctx.blockingEvents = true;
    ctx.running = false;
    Tick();
    EXPECT_EQ(blazing.GetTimeLeft(), 799);
    EXPECT_EQ(blazing.GetProgress(), 0.0f);  // level 0: the meter empties
}

TEST_F(BlazingSpeedTest, LastHurrahEndsItUnlessTheSteedRuns) {
    blazing.Start();
    lastHurrah.Start();
    Tick();
    // A running last hurrah cuts the whole period off in a single tick instead of letting it count
    // down.
    EXPECT_EQ(blazing.GetTimeLeft(), 0);
    EXPECT_EQ(blazing.GetProgress(), 0.0f);
    EXPECT_EQ(rec.ended, 1);
    Tick();
    EXPECT_EQ(rec.ended, 1);  // said once

    // A second instance starts afresh under the same running last hurrah. With the steed's rare
    // gem id in the context it counts down normally, from 800 to 799.
    BlazingSpeedLogic steedRun(&ctx);
    ctx.rareGemId = BlazingSpeedLogic::kSteedRareGemId;
    ctx.blazingSpeed = &steedRun;
    steedRun.Start();
    steedRun.Update({});
    EXPECT_EQ(steedRun.GetTimeLeft(), 799);
}

TEST_F(BlazingSpeedTest, EternalBlazingSpeedStartsAtOnceAndNeverEnds) {
    ctx.config.eternalBlazingSpeed = true;
    Tick();
    EXPECT_TRUE(blazing.IsActive());
    // The eternal setting also lifts the speed bonus to 1000 points and level 10 and then disables
    // it, so that slow play cannot bring the level down again.
    EXPECT_EQ(bonus.GetSpeedPoints(), 1000);
    EXPECT_EQ(bonus.GetLevel(), 10);
    EXPECT_FALSE(bonus.IsEnabled());
    for (int i = 0; i < 2000; ++i) Tick();
    EXPECT_TRUE(blazing.IsActive());
    // The time left never moves, so the period cannot run out, and it is still the one start that
    // is counted.
    EXPECT_EQ(blazing.GetTimeLeft(), 800);
    EXPECT_EQ(blazing.GetStartCount(), 1);
}

TEST_F(BlazingSpeedTest, SuspendedLogicStandsStill) {
    blazing.Start();
    blazing.Suspend();
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_EQ(blazing.GetTimeLeft(), 800);
    EXPECT_EQ(bonus.GetTicks(), 0);  // the speed bonus waits too
    blazing.Resume();
    Tick();
    EXPECT_EQ(blazing.GetTimeLeft(), 799);
}

// Two holders stand it still: it runs again once both have resumed it, and a resume beyond them
// leaves a later suspension standing.
TEST_F(BlazingSpeedTest, ItRunsAgainOnlyOnceEverySuspensionHasResumed)
{
    blazing.Start();
    blazing.Suspend();
    blazing.Suspend();
    blazing.Resume();
    Tick();
    EXPECT_TRUE(blazing.IsSuspended());
    EXPECT_EQ(blazing.GetTimeLeft(), 800);
    blazing.Resume();
    Tick();
    EXPECT_EQ(blazing.GetTimeLeft(), 799);
    // This resume finds no suspension left and must not be remembered. Were the count to drop to
    // -1, the suspension on the next line would bring it back to 0 and the tick would run.
    blazing.Resume();
    blazing.Suspend();
    Tick();
    EXPECT_EQ(blazing.GetTimeLeft(), 799);
    // A reset drops the suspension that is still held, so a new round does not begin frozen.
    blazing.Reset(false);
    EXPECT_FALSE(blazing.IsSuspended());
}

TEST_F(BlazingSpeedTest, ResetKeepsOrClearsTheStartCount) {
    blazing.Start();
    // The new length is picked up by the reset, although it was set while a period was running.
    ctx.config.blazingSpeedLength = 1100;
    blazing.Reset(false);
    EXPECT_FALSE(blazing.IsActive());
    EXPECT_EQ(blazing.GetStartCount(), 1);
    EXPECT_EQ(blazing.GetLength(), 1100);
    EXPECT_EQ(blazing.GetSpeedFactor(), 1.0f);
    blazing.Reset(true);
    EXPECT_EQ(blazing.GetStartCount(), 0);
}

TEST_F(BlazingSpeedTest, SwappedDuduInAMatchBurnOncePerMove) {
    KruspTest::TestBoard tb;
    tb.Load(KruspTest::kCheckerBoard);
    Gem* a = tb.At(0, 0);
    Gem* b = tb.At(0, 1);
    Gem* c = tb.At(2, 0);
    Gem* d = tb.At(2, 1);
    // One dudu of each swap is in a match, and the second of these is also claimed by the rare
    // gem. This covers the plain burn, the claimed burn and the partners that must stay untouched.
    a->SetInMatch(true);
    c->SetInMatch(true);
    ctx.claimedGems = {c};

    MoveData* first = movePool.AcquireTyped();
    first->gem = a;
    first->other = b;
    ctx.AddMove(first);
    MoveData* second = movePool.AcquireTyped();
    second->gem = c;
    second->other = d;
    ctx.AddMove(second);
    SwapData s1(&tb.board, &ctx.config, &tb.matchSetPool);
    SwapData s2(&tb.board, &ctx.config, &tb.matchSetPool);
    s1.Init(first, 1.0f);
    s2.Init(second, 1.0f);
    ctx.completedSwaps = {&s1, &s2};

    blazing.BurnSwappedDudu();  // not active: nothing
    EXPECT_EQ(blazing.GetBurnedCount(), 0);

    blazing.Start();
    blazing.BurnSwappedDudu();
    EXPECT_TRUE(a->IsDetonated());
    EXPECT_FALSE(b->IsDetonated());  // not in a match
    EXPECT_TRUE(c->IsLocked());      // claimed by the rare gem: locked, so it stays
    EXPECT_FALSE(c->IsDetonated());
    // The claimed dudu counts as burned although it is locked instead of detonated, and both are
    // listed as pending flames in the order of their swaps.
    EXPECT_EQ(blazing.GetBurnedCount(), 2);
    EXPECT_EQ(ctx.pendingFlameGems, (std::vector<int>{a->GetId(), c->GetId()}));

    // The same two swaps are still listed as completed; a move that has had its burn is passed
    // over.
    blazing.BurnSwappedDudu();
    EXPECT_EQ(blazing.GetBurnedCount(), 2);
}

}  // namespace
}  // namespace KruspCore
