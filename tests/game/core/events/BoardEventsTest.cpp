/*
 * Drives the short-lived gem events and a few small records by hand, with no engine behind them.
 * An event comes from its pool, is updated with a speed factor that stands for one tick's worth of
 * time, and its effect is read back from the gem it was given. The pools keep the objects they
 * hand out, so a test can still read an event after releasing it and see that it was cleared for
 * its next use.
 */
#include <gtest/gtest.h>

#include "game/core/events/GenericBlockingEvent.h"
#include "game/core/events/MatchEvent.h"
#include "game/core/events/ShatterEvent.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriDelayData.h"
#include "game/core/scoring/MultiplierUseData.h"
#include "game/core/specials/StarGemDelayData.h"

namespace board_events_test {

using namespace KruspCore;

// Without an engine the match event uses the built-in dissolve time of 25 ticks.
class MatchEventTest : public ::testing::Test {
protected:
    MatchEventPool pool{nullptr};
    Gem gem;
};

TEST_F(MatchEventTest, MatchedGemShrinksAndIsShatteredOnThe25thTick) {
    MatchEvent* event = pool.AcquireTyped(&gem);
    EXPECT_FLOAT_EQ(event->GetRemainingTime(), 25.0f);
    event->Start();
    // Stops one tick short: after tick 24 the scale is 1/25 = 0.04 and the gem must still be
    // whole.
    for (int tick = 1; tick < 25; ++tick) {
        event->Update(1.0f);
        EXPECT_FLOAT_EQ(gem.GetScale(), (25.0f - static_cast<float>(tick)) / 25.0f) << tick;
        EXPECT_FALSE(gem.IsShattered()) << tick;
    }
    event->Update(1.0f);  // remaining exactly 0
    EXPECT_TRUE(gem.IsShattered());
    EXPECT_TRUE(event->IsFinished());
    EXPECT_FALSE(event->IsBlastEvent());
}

TEST_F(MatchEventTest, FinishedEventStaysUnchangedWhenUpdatedAgain) {
    MatchEvent* event = pool.AcquireTyped(&gem);
    for (int tick = 0; tick < 25; ++tick) event->Update(1.0f);
    ASSERT_TRUE(event->IsFinished());
    // Undoing the shatter and the scale by hand makes any further change by the finished event
    // visible.
    gem.SetShattered(false);
    gem.SetScale(1.0f);
    event->Update(1.0f);
    EXPECT_FALSE(gem.IsShattered());
    EXPECT_FLOAT_EQ(gem.GetScale(), 1.0f);
}

TEST_F(MatchEventTest, GemShatteredOrHitByOthersFinishesWithoutShatteringAgain) {
    MatchEvent* event = pool.AcquireTyped(&gem);
    event->Update(1.0f);
    // 24 ticks remain at this point, so the finish below comes from the hit and not from the time
    // running out.
    gem.SetHitState(true);  // hit this tick
    event->Update(1.0f);
    EXPECT_TRUE(event->IsFinished());
    EXPECT_FALSE(gem.IsShattered());

    Gem other;
    MatchEvent* second = pool.AcquireTyped(&other);
    other.SetShattered(true);
    second->Update(1.0f);
    EXPECT_TRUE(second->IsFinished());
}

TEST_F(MatchEventTest, LockedGemEndsTheEventAtOnce) {
    gem.SetLocked(true);
    MatchEvent* event = pool.AcquireTyped(&gem);
    event->Update(1.0f);
    EXPECT_TRUE(event->IsFinished());
    EXPECT_FALSE(gem.IsShattered());
    // A scale of exactly 1 shows that the event ended before its first shrinking step.
    EXPECT_FLOAT_EQ(gem.GetScale(), 1.0f);
}

TEST_F(MatchEventTest, FasterSpeedFactorDissolvesSooner) {
    MatchEvent* event = pool.AcquireTyped(&gem);
    int ticks = 0;
    // The limit of 100 keeps the test from hanging if the event never finishes.
    while (!event->IsFinished() && ticks < 100) {
        event->Update(1.2f);
        ++ticks;
    }
    // Twenty updates take 24 off the 25 and leave 1; the 21st goes below zero, which must count as
    // finished just like an exact 0.
    EXPECT_EQ(ticks, 21);  // 25 / 1.2 = 20.8
}

TEST(ShatterEventTest, ShattersItsGemInOneTick) {
    ShatterEventPool pool;
    Gem gem;
    ShatterEvent* event = pool.AcquireTyped(&gem);
    EXPECT_EQ(event->GetGem(), &gem);
    EXPECT_FALSE(event->IsFinished());
    event->Update(1.0f);
    EXPECT_TRUE(gem.IsShattered());
    EXPECT_TRUE(event->IsFinished());
    pool.Release(event);
    EXPECT_EQ(event->GetGem(), nullptr);
}

TEST(GenericBlockingEventTest, HoldsUntilFinished) {
    GenericBlockingEventPool pool;
    GenericBlockingEvent* event = pool.AcquireTyped();
    // No amount of time ends this event; only Finish does, so whoever acquires it has to call
    // that.
    for (int tick = 0; tick < 1000; ++tick) event->Update(1.0f);
    EXPECT_FALSE(event->IsFinished());
    event->Finish();
    EXPECT_TRUE(event->IsFinished());
    pool.ReleaseAll(false);
    EXPECT_FALSE(event->IsFinished());
}

TEST(SmallRecordsTest, ResetClearsThem) {
    Gem gem;
    StarGemDelayData star;
    star.dudu.push_back(&gem);
    star.fireTick = 90;
    star.last = true;
    star.Reset();
    EXPECT_TRUE(star.dudu.empty());
    EXPECT_EQ(star.fireTick, 0);
    EXPECT_FALSE(star.last);

    DazuzuzAzuriDelayData prism;
    prism.fireTick = 4;
    prism.Reset();
    EXPECT_EQ(prism.fireTick, 0);

    MultiplierUseDataPool pool;
    // The pool makes four records up front, before the first one is asked for.
    EXPECT_EQ(pool.GetCreatedCount(), 4u);
    MultiplierUseData* use = pool.AcquireTyped();
    use->color = 3;
    pool.Release(use);
    EXPECT_EQ(use->color, 0);
}

}  // namespace board_events_test
