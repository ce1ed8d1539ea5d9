/*
 * Drives the automatic hint through the round's clock on fixed boards and checks when a hint comes
 * due and which dudu it marks. The timing tests update nothing but the timer, and the hint counts
 * down from there, so the fixture links board, pool and timer in the context before it initialises
 * the hint. A counter in the overridden ShowHint tells that a hint came due, while the landed
 * flags on the board tell what it marked. The tests of the choice itself load another board and
 * call ShowHint directly, without the clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/core/board/MoveFinder.h"
#include "game/core/board/SwapData.h"
#include "game/core/clock/AutoHintLogic.h"
#include "game/core/clock/IAutoHintLogicHandler.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/matching/MoveData.h"
#include "game/core/random/KruspRandom.h"
#include "tests/game/core/BoardFixtures.h"
#include "tests/game/core/FakeRulesContext.h"

namespace KruspCore {
namespace {

// No swap on this board makes a line of three.
const char* const kNoMoves =
    "RGBYRGBY"
    "BYRGBYRG"
    "RGBYRGBY"
    "BYRGBYRG"
    "RGBYRGBY"
    "BYRGBYRG"
    "RGBYRGBY"
    "BYRGBYRG";
// One move: the red in row 1, column 2 moves up beside the two reds of row 0.
const char* const kOneMove =
    "RRBYRGBY"
    "BYRGBYRG"
    "RGBYRGBY"
    "BYRGBYRG"
    "RGBYRGBY"
    "BYRGBYRG"
    "RGBYRGBY"
    "BYRGBYRG";
// Several moves.
const char* const kSeveralMoves =
    "RRBYRGBY"
    "BYRGBYRG"
    "RGBYRGBY"
    "BYRGBYRG"
    "RGBYRGBY"
    "BYRGBYRG"
    "RGBYRGGY"
    "BYRGBYRG";

class CountingHint : public AutoHintLogic {
public:
    using AutoHintLogic::AutoHintLogic;
    // Counts calls, not marks: on a board without moves the count still rises although no dudu is
    // marked. The base call has to stay, because the real choice and the marking happen there.
    void ShowHint() override {
        ++shown;
        AutoHintLogic::ShowHint();
    }
    int shown = 0;
};

struct Veto : IAutoHintLogicHandler {
    bool allow = true;
    int asked = 0;
    bool CanShowHint() override {
        ++asked;
        return allow;
    }
};

class AutoHintTest : public ::testing::Test {
protected:
    // The board without moves is the default, so hints that come due in the timing tests leave no
    // marks behind and take no random draws.
    AutoHintTest() {
        ctx.board = &tb.board;
        ctx.movePool = &tb.movePool;
        ctx.timer = &timer;
        tb.Load(kNoMoves);
        hint.Init();
        timer.Reset();
        hint.Reset();
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) timer.Update();
    }

    // Collects what ShowHint has marked. The flags stay set after a hint, so a test that shows
    // several hints has to clear them in between.
    std::vector<Gem*> LandedDudu() const {
        std::vector<Gem*> out;
        for (Gem* gem : tb.board.GetCells()) {
            if (gem != nullptr && gem->HasLanded()) out.push_back(gem);
        }
        return out;
    }

    KruspTest::TestBoard tb;
    Testing::FakeRulesContext ctx;
    TimerLogic timer{&ctx};
    CountingHint hint{&ctx};
};

TEST_F(AutoHintTest, HintsComeEveryDelayOfClockTicks) {
    Ticks(499);
    EXPECT_EQ(hint.shown, 0);
    EXPECT_EQ(hint.GetCountdown(), 1);
    Ticks(1);
    EXPECT_EQ(hint.shown, 1);
    EXPECT_EQ(hint.GetCountdown(), 500);
    Ticks(499);
    EXPECT_EQ(hint.shown, 1);
    Ticks(1);
    EXPECT_EQ(hint.shown, 2);
}

TEST_F(AutoHintTest, NothingCountsWhileTheClockIsPaused) {
    timer.SetPaused(true);
    Ticks(1000);
    EXPECT_EQ(hint.shown, 0);
    EXPECT_EQ(hint.GetCountdown(), 500);
}

TEST_F(AutoHintTest, SwapUnderWayRestartsTheDelay) {
    Ticks(400);
    // The swap is never given a move; being listed as pending is enough. The tick that sees it
    // puts the countdown back from 100 to the full 500 and takes nothing off, so the hint is then
    // due exactly 500 ticks after the swap is gone.
    SwapData swap(&tb.board, &ctx.config, &tb.matchSetPool);
    ctx.pendingSwaps = {&swap};
    Ticks(1);
    EXPECT_EQ(hint.GetCountdown(), 500);
    ctx.pendingSwaps.clear();
    Ticks(499);
    EXPECT_EQ(hint.shown, 0);
    Ticks(1);
    EXPECT_EQ(hint.shown, 1);
}

TEST_F(AutoHintTest, VetoHoldsTheHintAtZeroUntilAllowed) {
    Veto veto;
    hint.AddHandler(&veto);
    veto.allow = false;
    // The countdown reaches 0 after 500 ticks and waits there for the other 300, neither going
    // negative nor restarting. The first tick after the veto is lifted can therefore show the hint
    // at once.
    Ticks(800);
    EXPECT_EQ(hint.shown, 0);
    EXPECT_EQ(hint.GetCountdown(), 0);
    veto.allow = true;
    Ticks(1);
    EXPECT_EQ(hint.shown, 1);
    hint.RemoveHandler(&veto);
    // Removing a handler a second time changes nothing. The veto refuses again from here on, so
    // the second hint proves that it is no longer asked.
    hint.RemoveHandler(&veto);
    veto.allow = false;
    Ticks(500);
    EXPECT_EQ(hint.shown, 2);
}

TEST_F(AutoHintTest, FirstRefusalStopsTheAsking) {
    Veto no, later;
    no.allow = false;
    hint.AddHandler(&no);
    hint.AddHandler(&later);
    EXPECT_FALSE(hint.IsHintAllowed());
    EXPECT_EQ(later.asked, 0);
}

TEST_F(AutoHintTest, AddedClockTimeDelaysTheHint) {
    Ticks(100);
    EXPECT_EQ(hint.GetCountdown(), 400);
    timer.AddTime(300);
    Ticks(1);
    EXPECT_EQ(hint.GetCountdown(), 699);  // 300 added, 1 counted down
}

TEST_F(AutoHintTest, StartTimeAddedBeforeTheFirstTickCountsAtTheFirstTick) {
    // The countdown stands at 500 here, so the first tick gives 500 + 250 - 1 = 749.
    timer.AddTime(250);  // the round's extra start time, added without telling anyone
    Ticks(1);
    EXPECT_EQ(hint.GetCountdown(), 749);
}

TEST_F(AutoHintTest, BoardWithoutMovesMarksNothingAndRestarts) {
    Ticks(500);
    EXPECT_EQ(hint.shown, 1);
    EXPECT_TRUE(LandedDudu().empty());
    EXPECT_EQ(hint.GetCountdown(), 500);
    // With no move to choose from, the random stream is left untouched, so a barren board does not
    // shift later choices.
    EXPECT_EQ(hint.GetStream().GetDrawCount(), 0);
}

TEST_F(AutoHintTest, SingleMoveIsAlwaysTheOneShown) {
    tb.Load(kOneMove);
    hint.ShowHint();
    const std::vector<Gem*> landed = LandedDudu();
    ASSERT_EQ(landed.size(), 1u);
    // The mark goes on the dudu that has to move, not on the neighbour it changes places with.
    EXPECT_EQ(landed[0], tb.At(1, 2));
}

TEST_F(AutoHintTest, ChosenMoveFollowsThePrivateStreamSeededWithZero) {
    tb.Load(kSeveralMoves);
    std::vector<MoveData*> moves;
    tb.board.GetMoveFinder()->FindMoves(tb.board, moves);
    ASSERT_GE(moves.size(), 2u);
    std::vector<Gem*> expected;
    KruspRandom reference(nullptr);
    reference.Seed(0);
    for (int round = 0; round < 3; ++round) {
        const float v = reference.NextFloat();
        // The draw is scaled by the move count less one and rounded down: with three moves, a draw
        // of 0.6 gives floor(0.6 x 2) = 1. Each hint takes one draw, so three draws in a row
        // predict three hints.
        const auto index = static_cast<size_t>(std::floor(v * static_cast<float>(moves.size() - 1)));
        expected.push_back(moves[index]->gem);
    }
    // The dudu pointers were copied out above, because the move records must not be read once they
    // are back in the pool.
    tb.movePool.ReleaseList(moves);

    for (int round = 0; round < 3; ++round) {
        for (Gem* gem : tb.board.GetCells()) gem->SetLanded(false);
        if (round == 1) hint.Reset();  // a new round does not reseed the stream
        hint.ShowHint();
        const std::vector<Gem*> landed = LandedDudu();
        ASSERT_EQ(landed.size(), 1u);
        EXPECT_EQ(landed[0], expected[static_cast<size_t>(round)]) << round;
    }
}

TEST_F(AutoHintTest, MoveRecordsGoBackToThePool) {
    tb.Load(kSeveralMoves);
    const int freeBefore = tb.movePool.GetFreeCount();
    hint.ShowHint();
    EXPECT_GT(tb.movePool.GetFreeCount(), freeBefore);
}

}  // namespace
}  // namespace KruspCore
