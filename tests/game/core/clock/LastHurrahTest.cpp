/*
 * Takes the last hurrah from the end of the clock through its start delay, the setting off of
 * special dudu and the settling to the finish. Two objects have to be driven: the timer's Update
 * starts the last hurrah once the time is gone and the board and delegates are idle, and its own
 * Update then does the rest. Handlers are told about the start, each settled update and the
 * finish, and can refuse the finish. The fake context stands in for busy delegates, token dudu and
 * coin collection and records the moves that are made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/api/ILastHurrahLogicHandler.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/matching/MoveData.h"
#include "tests/game/core/BoardFixtures.h"
#include "tests/game/core/FakeRulesContext.h"

namespace KruspCore {
namespace {

// Counts what the last hurrah reports; asked shows how far the round of questions got before a
// refusal.
struct HurrahRecorder : ILastHurrahLogicHandler {
    int started = 0, finished = 0, settled = 0, asked = 0;
    bool allowFinish = true;
    void OnLastHurrahStarted() override { ++started; }
    void OnLastHurrahFinished() override { ++finished; }
    void OnLastHurrahSettled() override { ++settled; }
    bool CanFinishLastHurrah() override {
        ++asked;
        return allowFinish;
    }
};

class LastHurrahTest : public ::testing::Test {
protected:
    LastHurrahTest() {
        ctx.board = &tb.board;
        ctx.timer = &timer;
        ctx.movePool = &movePool;
        ctx.blazingSpeed = &blazing;
        ctx.lastHurrah = &hurrah;
        tb.Load(KruspTest::kCheckerBoard);
        hurrah.Init();
        hurrah.AddHandler(&rec);
        timer.Reset();
        hurrah.Reset();
    }

    // Runs the clock out; the last hurrah starts on the clock's last update.
    void RunClockOut() {
        // One remaining tick is enough: the update takes it to 0 and tells the last hurrah in the
        // same call.
        timer.SetRemaining(1);
        timer.Update();
    }

    // Skips the start delay that only the first last hurrah after Init waits for.
    void SkipStartDelay() {
        // The update that brings the delay to 0 also does the first real pass. On an idle board
        // without specials the last hurrah has therefore already finished when this returns. The
        // bound of 1000 turns a delay that never runs down into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 1000 && hurrah.GetStartDelay() > 0; ++i) hurrah.Update();
        ASSERT_EQ(hurrah.GetStartDelay(), 0);
    }

    Gem* MakeSpecial(int row, int column, int kind) {
        Gem* gem = tb.At(row, column);
        gem->SetKind(kind, true);
        return gem;
    }

    KruspTest::TestBoard tb;
    Testing::FakeRulesContext ctx;
    TimerLogic timer{&ctx};
    BlazingSpeedLogic blazing{&ctx};
    LastHurrahLogic hurrah{&ctx};
    MovePool movePool;
    HurrahRecorder rec;
};

TEST_F(LastHurrahTest, StartsWhenTheClockRunsOutOnAnIdleBoard) {
    timer.SetRemaining(2);
    timer.Update();
    EXPECT_EQ(hurrah.GetRemaining(), 1);
    hurrah.TryStart();  // one tick left: nothing
    EXPECT_FALSE(hurrah.IsRunning());
    timer.Update();
    EXPECT_TRUE(hurrah.IsRunning());
    EXPECT_EQ(rec.started, 1);
    // Neither a direct start nor further updates of the expired clock announce a last hurrah that
    // is already running.
    hurrah.Start();  // running: not told again
    timer.Update();
    EXPECT_EQ(rec.started, 1);
}

TEST_F(LastHurrahTest, WaitsForBusyDelegatesAndABusyBoard) {
    ctx.delegateBusy = true;
    RunClockOut();
    EXPECT_FALSE(hurrah.IsRunning());
    ctx.delegateBusy = false;
    tb.At(4, 4)->SetFalling(true);
    timer.Update();  // the clock keeps telling its phase end after running out
    EXPECT_FALSE(hurrah.IsRunning());
    tb.At(4, 4)->SetFalling(false);
    // No separate retry is needed once the board is quiet: the expired clock offers the start
    // again with each update.
    timer.Update();
    EXPECT_TRUE(hurrah.IsRunning());
}

TEST_F(LastHurrahTest, ExtraTimeHoldsTheStartBack) {
    timer.AddExtraTimeAtEnd(300);
    RunClockOut();
    EXPECT_FALSE(hurrah.IsRunning());
    // The remaining time includes the extra time: the one ordinary tick is used up and all 300
    // extra ticks still lie ahead.
    EXPECT_EQ(hurrah.GetRemaining(), 300);
}

TEST_F(LastHurrahTest, FirstLastHurrahWaitsTheStartDelayThenSettlesAndFinishes) {
    blazing.Start();
    RunClockOut();
    // Blazing speed may go on during the delay. The 175th update then does everything at once: it
    // resets blazing speed, settles, collects the coins and finishes.
    for (int i = 0; i < 174; ++i) hurrah.Update();
    EXPECT_EQ(rec.settled, 0);
    EXPECT_TRUE(blazing.IsActive());
    hurrah.Update();  // the 175th
    EXPECT_FALSE(blazing.IsActive());  // reset quietly, its start counted
    EXPECT_EQ(blazing.GetStartCount(), 1);
    EXPECT_EQ(rec.settled, 1);
    EXPECT_EQ(ctx.collectCoinsCalls, 1);
    EXPECT_TRUE(hurrah.IsFinished());
    EXPECT_FALSE(hurrah.IsSettling());
    EXPECT_EQ(rec.finished, 1);
    hurrah.Update();  // finished: nothing more
    EXPECT_EQ(rec.finished, 1);
}

TEST_F(LastHurrahTest, EveryRoundWaitsTheStartDelay) {
    RunClockOut();
    SkipStartDelay();
    ASSERT_TRUE(hurrah.IsFinished());
    timer.Reset();
    // Clears the running and finished states and arms the delay again, without which the single
    // update below would already finish.
    hurrah.Reset();
    EXPECT_FALSE(hurrah.IsRunning());
    EXPECT_FALSE(hurrah.IsFinished());
    RunClockOut();
    // Not only an engine's first round: a replay in a fresh engine must meet the same delay.
    hurrah.Update();
    EXPECT_FALSE(hurrah.IsFinished());
    SkipStartDelay();
    EXPECT_TRUE(hurrah.IsFinished());
    EXPECT_EQ(rec.finished, 2);
}

TEST_F(LastHurrahTest, SpecialDuduGoOffInCellOrderEachUnderItsOwnMove) {
    // On a board eight cells wide these are cells 5, 17 and 63, which is the order in which they
    // must go off.
    Gem* first = MakeSpecial(0, 5, kGemFlame);
    Gem* second = MakeSpecial(2, 1, kGemStar);
    Gem* third = MakeSpecial(7, 7, kGemHypercube);
    RunClockOut();
    SkipStartDelay();

    ASSERT_EQ(ctx.moves.size(), 3u);
    const Gem* order[] = {first, second, third};
    for (int i = 0; i < 3; ++i) {
        const Gem* gem = order[i];
        EXPECT_EQ(ctx.moves[static_cast<size_t>(i)]->gem, gem);
        EXPECT_EQ(gem->GetMoveId(), i);
        EXPECT_TRUE(gem->IsTimerRunning());
        // The fuses are staggered by 25 ticks in cell order: 25, 50 and 75.
        EXPECT_FLOAT_EQ(gem->GetTimer(), 25.0f * static_cast<float>(i + 1));
        EXPECT_EQ(gem->GetDestroyerKind(), gem->GetKind());
        EXPECT_EQ(gem->GetDestroyerColor(), gem->GetColor());
    }
    // X is the column and Y the row, so the dudu made at row 2, column 1 sits at (1, 2).
    EXPECT_FLOAT_EQ(ctx.moves[1]->position.GetX(), 1.0f);
    EXPECT_FLOAT_EQ(ctx.moves[1]->position.GetY(), 2.0f);
    EXPECT_EQ(rec.settled, 0);

    hurrah.Update();  // the set-off dudu keep the board busy: no second pass
    EXPECT_EQ(ctx.moves.size(), 3u);
    EXPECT_TRUE(hurrah.IsRunning());
}

TEST_F(LastHurrahTest, TokenDuduAndCornerDuduGoOffToo) {
    Gem* token = tb.At(3, 3);
    ctx.tokenGems = {token};
    Gem* left = MakeSpecial(7, 0, kGemCornerLeft);
    Gem* right = MakeSpecial(7, 7, kGemCornerRight);
    RunClockOut();
    SkipStartDelay();
    EXPECT_TRUE(token->IsTimerRunning());
    // The token dudu is of a plain kind and goes off just because the context lists it. It earns
    // nothing, whereas each corner dudu gets 1500 points.
    EXPECT_EQ(token->GetPoints(), 0);
    EXPECT_EQ(left->GetPoints(), LastHurrahLogic::kCornerGemPoints);
    EXPECT_EQ(right->GetPoints(), 1500);
    EXPECT_EQ(ctx.moves.size(), 3u);
}

TEST_F(LastHurrahTest, FinishWaitsForTheCoinTokens) {
    // Three collecting calls are needed. The update that ends the delay makes the first and the
    // two below make the others; each of them reports settled again, but the finish is reported
    // once.
    ctx.collectCoinsTicksUntilDone = 3;
    RunClockOut();
    SkipStartDelay();
    EXPECT_TRUE(hurrah.IsRunning());
    EXPECT_TRUE(hurrah.IsSettling());
    hurrah.Update();
    EXPECT_TRUE(hurrah.IsRunning());
    hurrah.Update();
    EXPECT_TRUE(hurrah.IsFinished());
    EXPECT_EQ(ctx.collectCoinsCalls, 3);
    EXPECT_EQ(rec.settled, 3);
    EXPECT_EQ(rec.finished, 1);
}

TEST_F(LastHurrahTest, RefusingHandlerKeepsItSettledAndRunning) {
    HurrahRecorder refuser;
    refuser.allowFinish = false;
    HurrahRecorder later;
    hurrah.AddHandler(&refuser);
    hurrah.AddHandler(&later);
    RunClockOut();
    SkipStartDelay();
    for (int i = 0; i < 5; ++i) hurrah.Update();
    EXPECT_TRUE(hurrah.IsRunning());
    // One settled report comes from the update that ended the delay and five from the loop.
    EXPECT_EQ(rec.settled, 6);
    EXPECT_EQ(later.asked, 0);  // asking stops at the first refusal
    // The handlers are asked before any coins are collected, so a refusal holds the coins back
    // too.
    EXPECT_EQ(ctx.collectCoinsCalls, 0);
    hurrah.RemoveHandler(&refuser);
    hurrah.Update();
    EXPECT_TRUE(hurrah.IsFinished());
}

TEST_F(LastHurrahTest, BusyDelegateDelaysTheSettling) {
    RunClockOut();
    // Set after the start, as a busy delegate would otherwise prevent the start itself. The delay
    // still runs down while the delegate is busy; what has to wait is the settling.
    ctx.delegateBusy = true;
    SkipStartDelay();
    EXPECT_EQ(rec.settled, 0);
    EXPECT_FALSE(hurrah.IsSettling());
    ctx.delegateBusy = false;
    hurrah.Update();
    EXPECT_TRUE(hurrah.IsFinished());
}

TEST_F(LastHurrahTest, DisabledSetOffFinishesAtOnceAndReportsTheEndOnce) {
    RunClockOut();
    SkipStartDelay();
    ASSERT_EQ(rec.finished, 1);
    // A new round with set-offs disabled and no start delay, on an idle board without specials:
    // the same update settles and collects the coins, but the end is reported only once.
    ctx.config.lastHurrahStartDelay = 0;
    timer.Reset();
    hurrah.Reset();
    hurrah.SetSetOffEnabled(false);
    RunClockOut();
    hurrah.Update();
    EXPECT_TRUE(hurrah.IsFinished());
    EXPECT_EQ(rec.settled, 2);
    // The first round reported one finish and this one adds exactly one more.
    EXPECT_EQ(rec.finished, 2);
}

TEST_F(LastHurrahTest, DisabledSetOffStillSetsOffInThatUpdate) {
    RunClockOut();
    SkipStartDelay();
    ctx.config.lastHurrahStartDelay = 0;
    timer.Reset();
    hurrah.Reset();
    hurrah.SetSetOffEnabled(false);
    Gem* special = MakeSpecial(1, 1, kGemStar);
    RunClockOut();
    hurrah.Update();
    // With set-offs enabled, a burning special would keep the last hurrah running. Disabled, the
    // finish does not wait for it: the fuse is lit and the end reported in the same update.
    EXPECT_TRUE(hurrah.IsFinished());
    EXPECT_EQ(rec.finished, 2);
    EXPECT_TRUE(special->IsTimerRunning());
}

}  // namespace
}  // namespace KruspCore
