/*
 * Exercises swaps from request to outcome, and the board work around them: matching, credit,
 * falling, the display grid and refills. RequestSwap only writes the swap to the replay log; the
 * next tick starts it, later ticks play the leg, and its end either resolves a line or plays the
 * gems back. Other tests skip the tick and call one engine step directly, so that no other step
 * disturbs the state they set up. Refill tests count draws of the spawn stream as well as gems,
 * because the number of draws is part of the expected result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/api/IKruspLogicSpawnHandler.h"
#include "game/core/board/SwapData.h"
#include "game/core/config/Config.h"
#include "game/core/gems/ColumnData.h"
#include "game/core/gems/GemGrid.h"
#include "game/core/gems/MovePolicy.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MoveData.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

// Like the quiet board, with two swaps that complete a line: (0,3) to (0,2)
// makes R R R in row 0, and (2,3) with (2,4).
const char* kOneMoveBoard =
    "RRBRPRGB"
    "BYPRGBYP"
    "GBYPRGBY"
    "YPRGBYPR"
    "RGBYPRGB"
    "BYPRGBYP"
    "GBYPRGBY"
    "YPRGBYPR";

// Like the quiet board, with a line of three reds already standing in row 0.
const char* kReadyLineBoard =
    "RRRBPRGB"
    "BYPRGBYP"
    "GBYPRGBY"
    "YPRGBYPR"
    "RGBYPRGB"
    "BYPRGBYP"
    "GBYPRGBY"
    "YPRGBYPR";

// Starts each test on a running round with one winning swap at hand. The observer is registered
// last, so its counts leave out the calls made while the round is set up.
class SwapTest : public EngineTest {
protected:
    void SetUp() override {
        StartRound();
        Lay(kOneMoveBoard);
        engine->Resume();
        observer.RegisterWith(*engine);
    }

    // Updates a swap leg of the given length takes at the engine's speed.
    int LegUpdates(int duration) const {
        // Adds up the steps as floats instead of dividing, because rounding can decide whether one
        // more update is needed. At a speed of 1.2 a leg of 24 takes about 20 updates and one of
        // 36 about 30. The speed must be above zero or the loop would not end.
        float elapsed = 0.0f;
        int updates = 0;
        while (elapsed < static_cast<float>(duration)) {
            elapsed = std::min(elapsed + engine->GetSpeedFactor(), static_cast<float>(duration));
            ++updates;
        }
        return updates;
    }

    // Ticks until the predicate holds, at most limit ticks; the ticks taken.
    template <typename Pred>
    int TickUntil(Pred pred, int limit = 200) {
        // The predicate is asked after the tick, so one that already holds still costs a tick and
        // gives 1. Running into the limit gives -1, which fails the caller's comparison instead of
        // hanging the test.
        for (int i = 1; i <= limit; ++i) {
            Tick();
            if (pred()) return i;
        }
        return -1;
    }

    RecordingObserver observer;
};

TEST_F(SwapTest, ARequestedSwapIsRecordedAndStartsAtTheNextTick) {
    Gem* gem = At(0, 3);
    Gem* other = At(0, 2);
    ASSERT_TRUE(engine->RequestSwap(gem, 0, 2));

    const auto& log = engine->GetReplayLog();
    // A new round has already logged its seed and its start time, so the swap is the third entry,
    // at index 2.
    ASSERT_EQ(log.size(), 3u);
    // Stamped with the replay moment at which it was asked for.
    EXPECT_EQ(log[2]->fields, (std::vector<std::string>{"1001", std::to_string(engine->GetReplayMoment()),
                                                         std::to_string(gem->GetId()),
                                                         std::to_string(other->GetId()), "0"}));
    EXPECT_FALSE(gem->IsSwapping()) << "nothing moves before the next tick";

    Tick();
    EXPECT_TRUE(gem->IsSwapping());
    EXPECT_TRUE(other->IsSwapping());
    EXPECT_EQ(observer.Count("swap-started"), 1);
    ASSERT_EQ(engine->GetMoves().size(), 1u);
    const KruspCore::MoveData* move = engine->GetMoves()[0];
    EXPECT_EQ(move->moveId, 0);
    EXPECT_EQ(move->gem, gem);
    EXPECT_EQ(move->other, other);
    EXPECT_TRUE(move->isSwap);
    // The delta is the step of the gem that was asked to move: column 3 to column 2 is -1.
    EXPECT_FLOAT_EQ(move->delta.GetX(), -1.0f);
    EXPECT_EQ(gem->GetMoveId(), 0);
}

TEST_F(SwapTest, ASwapThatCompletesALineMatchesAndScores) {
    ASSERT_TRUE(engine->RequestSwap(At(0, 3), 0, 2));
    const int ticks = TickUntil([&] { return observer.Count("swap-completed") > 0; });
    // The tick that starts the swap is its first update.
    EXPECT_EQ(ticks, LegUpdates(24));
    EXPECT_EQ(observer.Count("swaps-resolved"), 1);
    EXPECT_EQ(observer.Count("bad-move"), 0);
    // The matched gems can still be read from their cells in the tick that completes the swap. All
    // three carry move 0, including the two that did not move.
    for (int column = 0; column < 3; ++column) {
        EXPECT_TRUE(At(0, column)->IsMatched()) << column;
        EXPECT_EQ(At(0, column)->GetColor(), ColorOfLetter('R'));
        EXPECT_EQ(At(0, column)->GetMoveId(), 0);
    }
    EXPECT_EQ(engine->GetLastMatchedColor(), ColorOfLetter('R'));
    EXPECT_EQ(engine->GetMatchCount(), 1);
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), 250);
    EXPECT_TRUE(engine->GetMoves()[0]->madeMatch);
}

TEST_F(SwapTest, ASwapThatCompletesNoLinePlaysBack) {
    Gem* a = At(7, 0);
    Gem* b = At(7, 1);
    ASSERT_TRUE(engine->RequestSwap(a, 7, 1));
    // Told once, in the update whose first leg found no line and turned the dudu back.
    EXPECT_EQ(TickUntil([&] { return observer.Count("bad-move") > 0; }), LegUpdates(24));
    // The second wait begins where the first ended, so both are added: a leg of 24 out and a
    // slower one of 36 back.
    const int ticks = LegUpdates(24) + TickUntil([&] { return observer.Count("swap-completed") > 0; });
    EXPECT_EQ(observer.Count("bad-move"), 1);
    EXPECT_EQ(ticks, LegUpdates(24) + LegUpdates(36));
    EXPECT_EQ(observer.Count("swaps-resolved"), 0);
    EXPECT_EQ(At(7, 0), a);
    EXPECT_EQ(At(7, 1), b);
    EXPECT_FALSE(a->IsSwapping());
    // The failed swap stays in the list of moves, told apart only by this flag.
    EXPECT_FALSE(engine->GetMoves()[0]->madeMatch);
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), 0);
}

TEST_F(SwapTest, CanSwapOnlyTwoIdleNeighboursThatTheirPoliciesLet) {
    struct Case {
        const char* what;
        int row, column, toRow, toColumn;
        bool expected;
    };
    const Case cases[] = {
        {"right neighbour", 0, 0, 0, 1, true},
        {"lower neighbour", 0, 0, 1, 0, true},
        {"upper neighbour", 4, 4, 3, 4, true},
        {"diagonal", 0, 0, 1, 1, false},
        {"two apart", 0, 0, 0, 2, false},
        {"itself", 2, 2, 2, 2, false},
        {"above the board", 0, 0, -1, 0, false},
        {"beyond the right edge", 0, 7, 0, 8, false},
    };
    // Only position, idleness and policy count here, not whether a line would result: the first
    // case swaps two reds and is still allowed.
    for (const Case& c : cases) {
        EXPECT_EQ(engine->CanSwap(At(c.row, c.column), c.toRow, c.toColumn), c.expected) << c.what;
    }
    EXPECT_FALSE(engine->CanSwap(nullptr, 0, 1));

    // One gem that is not idle blocks the swap from either side, so it is tried both as target and
    // as the gem that moves.
    At(0, 1)->SetFalling(true);
    EXPECT_FALSE(engine->CanSwap(At(0, 0), 0, 1)) << "target not idle";
    EXPECT_FALSE(engine->CanSwap(At(0, 1), 0, 2)) << "gem not idle";
    At(0, 1)->SetFalling(false);

    // The moving gem may not step right; the target may still step left.
    At(3, 3)->GetMovePolicy()->SetAllow(KruspCore::MovePolicy::kRight, false);
    // The ban covers one direction of one gem; the step to the left stays open.
    EXPECT_FALSE(engine->CanSwap(At(3, 3), 3, 4));
    EXPECT_TRUE(engine->CanSwap(At(3, 3), 3, 2));
    // The target refuses the opposite step.
    EXPECT_FALSE(engine->CanSwap(At(3, 4), 3, 3)) << "3,3 may not move right";
}

TEST_F(SwapTest, RefusedAndSwallowedRequestsRecordNothing) {
    // A diagonal step is refused with false, and the log keeps the two entries of the new round.
    EXPECT_FALSE(engine->RequestSwap(At(0, 0), 1, 1));
    EXPECT_EQ(engine->GetReplayLog().size(), 2u);

    // Here the answer is true although nothing is recorded, so a true result does not prove that a
    // swap will follow.
    engine->GetTimerLogic()->SetRemaining(0);
    EXPECT_TRUE(engine->RequestSwap(At(0, 3), 0, 2)) << "with no time left the swap is swallowed";
    EXPECT_EQ(engine->GetReplayLog().size(), 2u);
    Tick();
    EXPECT_FALSE(At(0, 3)->IsSwapping());
}

TEST_F(SwapTest, AHypercubeSwappedWithAGemGoesOffInItsColourAtOnce) {
    Gem* cube = At(4, 4);
    cube->SetKind(4, true);
    // A fresh special is protected; without this the cube could not be set off in the next tick.
    cube->SetProtectTicks(0);
    Gem* neighbour = At(4, 5);
    ASSERT_TRUE(engine->RequestSwap(cube, 4, 5));
    Tick();
    EXPECT_TRUE(engine->GetPendingSwaps().empty()) << "no swap animation";
    EXPECT_EQ(observer.Count("swap-started"), 0);
    EXPECT_EQ(cube->GetColor(), neighbour->GetColor());
    EXPECT_EQ(cube->GetDestroyerColor(), neighbour->GetColor());
    EXPECT_TRUE(cube->IsHit());
    // The move counts as having made a match although no line was completed.
    EXPECT_TRUE(engine->GetMoves()[0]->madeMatch);
    EXPECT_EQ(neighbour->GetMoveId(), 0);
    EXPECT_EQ(At(4, 4), cube) << "the dudu keep their cells";
}

TEST_F(SwapTest, AGemSwappedOntoAHypercubeSetsItOffAndAPrismTakesNoColour) {
    Gem* cube = At(5, 5);
    cube->SetKind(4, true);
    cube->SetProtectTicks(0);
    Gem* prism = At(5, 4);
    prism->SetKind(5, true);
    // The roles are turned round: the prism is the gem that moves and the cube is its target.
    // Colours in play start at 1, so 0 means that neither has one.
    ASSERT_TRUE(engine->RequestSwap(prism, 5, 5));
    Tick();
    EXPECT_EQ(prism->GetColor(), 0);
    EXPECT_EQ(cube->GetColor(), 0);
    EXPECT_TRUE(cube->IsHit());
}

TEST_F(SwapTest, MatchesTakeTheLatestMoveOfTheirDudu) {
    Lay(kReadyLineBoard);
    // The middle gem holds the highest move id of 3, 5 and -1, so all three end with 5. An id of
    // -1 stands for no move and loses to any real one.
    At(0, 0)->SetMoveId(3);
    At(0, 1)->SetMoveId(5);
    At(0, 2)->SetMoveId(-1);
    // Called directly, without a tick, so the ids set above reach the search unchanged.
    engine->FindMatches();
    ASSERT_EQ(engine->GetMatchesThisTick().size(), 1u);
    EXPECT_EQ(engine->GetMatchesThisTick()[0]->GetNumber(), 0);
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(At(0, column)->GetMoveId(), 5) << column;
        EXPECT_EQ(At(0, column)->GetMatchNumber(), 0) << column;
        EXPECT_TRUE(At(0, column)->HasMatchStarted()) << column;
    }
    EXPECT_EQ(engine->GetMatchCount(), 1);
}

TEST_F(SwapTest, MatchesWithAFallingGemWaitAndAreNotNumbered) {
    Lay(kReadyLineBoard);
    // One falling gem in the middle holds back the whole line: the resting gem beside it is not
    // marked either, and no match number is used up.
    At(0, 1)->SetFalling(true);
    engine->FindMatches();
    EXPECT_TRUE(engine->GetMatchesThisTick().empty());
    EXPECT_EQ(engine->GetMatchCount(), 0);
    EXPECT_FALSE(At(0, 0)->IsMatched());
}

TEST_F(SwapTest, TheSpecialGemOfAMatchIsItsCentreUnlessAGemMovedLater) {
    std::vector<Gem*> run;
    for (int column = 2; column <= 5; ++column) run.push_back(At(3, column));
    // Equal stamps take the last-moved rule out of play. The centre of these four gems is then the
    // second, in column 3.
    for (Gem* gem : run) gem->SetStamp(0);
    KruspCore::Match* match = engine->GetMatchPool()->AcquireTyped(run, 1);
    EXPECT_EQ(engine->PickSpecialGem(match, 1), At(3, 3)) << "equal stamps: the centre";
    At(3, 5)->SetStamp(9);
    EXPECT_EQ(engine->PickSpecialGem(match, 1), At(3, 5)) << "the gem that moved last";
    At(3, 5)->SetStamp(0);
    // With the centre ruled out the choice falls on (3,2). The number passed to PickSpecialGem is
    // not a gem kind: 3 asks for a hypercube, whose gem kind is 4.
    At(3, 3)->SetKind(2, true);
    EXPECT_EQ(engine->PickSpecialGem(match, 1), At(3, 2)) << "a flame gem does not become another";
    EXPECT_EQ(engine->PickSpecialGem(match, 3), At(3, 3)) << "a hypercube may come from it";
    for (Gem* gem : run) gem->SetKind(4, true);
    // If no gem of the match can take the new kind the result is null, so callers have to check
    // it.
    EXPECT_EQ(engine->PickSpecialGem(match, 3), nullptr);
}

TEST_F(SwapTest, ColumnCreditPassesUpToSettledAndNewDudu) {
    // The source of the credit lies at the bottom of column 2, with match 4 and move 6. The gems
    // above have no credit of their own and should take over both numbers.
    Gem* matched = At(7, 2);
    matched->SetMatched(4);
    matched->SetMoveId(6);
    Gem* resting = At(6, 2);
    resting->SetMoveId(-1);
    resting->SetMatchNumber(-1);
    Gem* entering = At(0, 2);
    // This gem already owns cell (0,2) but is still drawn two rows above the top, as a newly
    // spawned one would be.
    entering->SetY(-2.0f);
    // A neighbour in column 3 shows that credit does not cross columns.
    Gem* elsewhere = At(6, 3);
    elsewhere->SetMoveId(-1);

    engine->UpdateColumnData();
    EXPECT_EQ(resting->GetMoveId(), 6);
    EXPECT_EQ(resting->GetMatchNumber(), 4);
    EXPECT_EQ(entering->GetMoveId(), 6);
    EXPECT_EQ(entering->GetMatchNumber(), 4);
    EXPECT_EQ(engine->GetColumnData(2)->moveId, 6);
    EXPECT_EQ(engine->GetColumnData(2)->matchNumber, 4);
    EXPECT_EQ(elsewhere->GetMoveId(), -1);
    EXPECT_EQ(engine->GetColumnData(3)->moveId, -1);
}

TEST_F(SwapTest, AHardLandingSetsTheLandedFlagAtMostOnceInNineTicks) {
    // Puts more than nine ticks behind the round, so the first landing is not held back by the
    // waiting time.
    Tick(10);
    auto drop = [&] {
        Gem* gem = At(7, 0);
        // Just short of its resting place and quick enough to reach it within one update. The
        // landing then sets the position to exactly 7 and the speed to zero.
        gem->SetY(6.99f);
        gem->SetFallSpeed(0.02f);
        engine->UpdateFallingDudu(engine->GetSpeedFactor());
        return engine->HaveDuduLanded();
    };
    EXPECT_TRUE(drop());
    EXPECT_FLOAT_EQ(At(7, 0)->GetY(), 7.0f);
    EXPECT_FLOAT_EQ(At(7, 0)->GetFallSpeed(), 0.0f);
    Tick(5);
    // The flag from the first landing has been cleared by now, and this landing comes too early to
    // set it again. It does not restart the wait either: 5 + 4 ticks after the first one the flag
    // is set once more.
    EXPECT_FALSE(drop()) << "five ticks after the last landing";
    Tick(4);
    EXPECT_TRUE(drop());
}

TEST_F(SwapTest, FallingDuduAccelerateUntilTheyLand) {
    Gem* gem = At(7, 6);
    // The gem belongs to row 7 but is drawn two rows higher, so it has room to gather speed. After
    // one update from rest its speed is exactly one step of gravity.
    gem->SetY(5.0f);
    const float a = engine->GetConfig()->gravity * engine->GetSpeedFactor();
    engine->UpdateFallingDudu(engine->GetSpeedFactor());
    EXPECT_FLOAT_EQ(gem->GetFallSpeed(), a);
    EXPECT_TRUE(gem->IsFalling());
    EXPECT_FALSE(engine->HaveDuduLanded());
    // The cap turns a gem that never lands into a failed check instead of an endless loop.
    int ticks = 0;
    while (gem->IsFalling() && ticks < 200) {
        engine->UpdateFallingDudu(engine->GetSpeedFactor());
        ++ticks;
    }
    EXPECT_FLOAT_EQ(gem->GetY(), 7.0f);
    EXPECT_LT(ticks, 200);
}

TEST_F(SwapTest, APushLiftsEachColumnByItsFirstGemAboveThePoint) {
    // A negative speed points upwards. In column 3 the first gem above the point is in row 4, one
    // row away, and gives the full push; rows 0 to 3 take the same value although they are farther
    // off. Row 5 is level with the point and stays still.
    engine->PushDuduAway(3.0f, 5.0f, 1.0f);
    for (int row = 0; row <= 4; ++row) EXPECT_FLOAT_EQ(At(row, 3)->GetFallSpeed(), -0.0390625f) << row;
    for (int row = 5; row <= 7; ++row) EXPECT_FLOAT_EQ(At(row, 3)->GetFallSpeed(), 0.0f) << row;
    // One column over, the first gem above sits on the diagonal: half the push.
    EXPECT_NEAR(At(4, 4)->GetFallSpeed(), -0.0390625f / 2.0f, 1e-6f);
    EXPECT_NEAR(At(0, 4)->GetFallSpeed(), -0.0390625f / 2.0f, 1e-6f);
}

TEST_F(SwapTest, TheGemGridFollowsDisplayPositions) {
    // Truncation goes towards zero: -0.6 + 0.5 = -0.1 becomes row 0, while -1.6 + 0.5 = -1.1
    // becomes -1 and is dropped. Rounding down would lose the first gem as well.
    At(0, 5)->SetY(-0.6f);
    At(1, 5)->SetY(-1.6f);
    engine->RebuildGemGrid();
    EXPECT_EQ(engine->GetGemGrid()->Get(0, 5), At(0, 5)) << "-0.6 + 0.5 truncates to row 0";
    EXPECT_EQ(engine->GetGemGrid()->Get(1, 5), nullptr) << "-1.6 lies outside the grid";
    EXPECT_EQ(engine->GetGemGrid()->Get(7, 7), At(7, 7));
}

TEST_F(SwapTest, TheGemGridFollowsCellsAndPositionsWhateverElseChanges) {
    // The pointer is fetched once and read after several rebuilds, so a rebuild has to refill the
    // same grid object.
    KruspCore::GemGrid* grid = engine->GetGemGrid();
    engine->RebuildGemGrid();
    Gem* gem = At(4, 2);
    Gem* above = At(3, 2);
    // Flags alone leave every gem drawn where it was.
    gem->StartTimer(5.0f);
    gem->SetLocked(true);
    above->SetMatchState(true);
    engine->RebuildGemGrid();
    EXPECT_EQ(grid->Get(4, 2), gem);
    EXPECT_EQ(grid->Get(3, 2), above);
    // A gem reset where it stands is drawn off the board (its position is set without a drawn-cell
    // count of its own).
    gem->Reset();
    engine->RebuildGemGrid();
    EXPECT_EQ(grid->Get(4, 2), nullptr);
    EXPECT_EQ(grid->Get(3, 2), above);
    // A gem taken off the board leaves its cell; the one above moves down a cell but is still drawn
    // a row higher until it falls.
    Gem* lower = At(6, 5);
    Gem* higher = At(5, 5);
    // Collapse moves the gem above from cell (5,5) to cell (6,5) at once, but its drawn position
    // stays at 5. Board and grid therefore disagree until it falls.
    lower->SetShattered(true);
    engine->GetBoard()->Collapse();
    ASSERT_EQ(At(6, 5), higher);
    engine->RebuildGemGrid();
    EXPECT_EQ(grid->Get(6, 5), nullptr);
    EXPECT_EQ(grid->Get(5, 5), higher);
    // A fall step into the next row is seen.
    higher->StepFall(5.6f, 0.1f, true);
    // A position of 5.6 + 0.5 truncates to row 6. The step is reported by a separate call, made
    // after the gem has moved and before the grid is rebuilt.
    Gem::NoteFallSteps(5, Gem::kFallDrawn | Gem::kFallState);
    engine->RebuildGemGrid();
    EXPECT_EQ(grid->Get(6, 5), higher);
    EXPECT_EQ(grid->Get(5, 5), nullptr);
}

TEST_F(SwapTest, RefillingOneGemTriesShuffledColoursUntilTheBoardPlays) {
    Gem* gone = At(3, 3);
    gone->SetShattered(true);
    // Taken just before the refill, so the draws that filled the opening board do not count.
    const int drawsBefore = engine->GetSpawnRandom()->GetDrawCount();
    engine->RefillBoard(false, false);
    Gem* fresh = At(0, 3);
    ASSERT_NE(fresh, gone);
    // The opening board uses 64 ids starting at 0, so a higher one shows a gem made by this
    // refill.
    EXPECT_GT(fresh->GetId(), 63);
    const int colorCount = static_cast<int>(engine->GetConfig()->colors.size());
    // The colours are shuffled in full, at one draw each, before any is tried. The cost is
    // therefore the same whether the first colour fits or the last.
    EXPECT_EQ(engine->GetSpawnRandom()->GetDrawCount() - drawsBefore, colorCount);
    EXPECT_EQ(logger.Count("\nREPLAY : SpawnDudu optionIndex"), colorCount);
    EXPECT_TRUE(engine->IsBoardPlayable(false));
    EXPECT_EQ(observer.Count("before-spawn"), 1);
    EXPECT_EQ(observer.Count("after-live-spawn"), 1);
}

TEST_F(SwapTest, RefillingSeveralDuduRecoloursUntilTheBoardPlays) {
    // Clearing row 4 takes one gem from each column; the rest move down and the eight new ones end
    // up in row 0.
    for (int column = 0; column < 8; ++column) At(4, column)->SetShattered(true);
    engine->RefillBoard(false, false);
    for (int column = 0; column < 8; ++column) {
        ASSERT_NE(At(0, column), nullptr);
        EXPECT_GE(At(0, column)->GetColor(), 1);
    }
    EXPECT_TRUE(engine->IsBoardPlayable(false));
    // The number of rounds depends on the colours drawn, so only divisibility by the eight new
    // gems is checked.
    EXPECT_EQ(engine->GetSpawnRandom()->GetDrawCount() % 8, 0) << "one draw per new gem and round";
}

TEST_F(SwapTest, ARefillThatNoColouringCanFixGivesUpInsteadOfDrawingForEver) {
    // Every cell matches as red whatever colour it gets.
    engine->GetBoard()->GetColorOverrides().assign(64, ColorOfLetter('R'));
    // Three new gems cost three draws per attempt. As the overrides keep the whole board red, no
    // attempt can succeed, and only the cap on attempts ends the loop.
    for (int column = 0; column < 3; ++column) At(7, column)->SetShattered(true);
    const int drawsBefore = engine->GetSpawnRandom()->GetDrawCount();
    engine->RefillBoard(false, false);
    EXPECT_EQ(engine->GetSpawnRandom()->GetDrawCount() - drawsBefore, 3 * KruspLogic::kMaxRecolorAttempts);
}

TEST_F(SwapTest, NoRefillWhileAGemTimerRuns) {
    At(2, 2)->SetShattered(true);
    // The timer runs in another column than the gap, yet it holds the refill for the whole board,
    // before observers hear of any spawn.
    At(5, 5)->StartTimer(10.0f);
    engine->RefillBoard(true, false);
    EXPECT_EQ(observer.Count("before-spawn"), 0);
    EXPECT_EQ(At(2, 2)->IsShattered(), true) << "still on the board";
}

// Notes its name in a shared log on each refill call it hears; may wake another handler or leave
// the engine's list when told after a live refill.
class NamedSpawnHandler : public KruspCore::IKruspLogicSpawnHandler {
public:
    // Names must be lower-case letters, because the capital is worked out from the distance to
    // 'a'.
    NamedSpawnHandler(std::string* log, char name, unsigned hooks = kAllSpawnHooks)
        : KruspCore::IKruspLogicSpawnHandler(hooks), log_(log), name_(name) {}
    void OnAfterSpawn() override { log_->push_back(static_cast<char>(name_ - 'a' + 'A')); }
    void OnAfterLiveSpawn() override {
        // The name is noted before anything else, so a handler that leaves in this call still
        // shows up in the log.
        log_->push_back(name_);
        if (wakes != nullptr) wakes->Hear(true);
        if (leaves != nullptr) leaves->RemoveSpawnHandler(this);
    }
    void Hear(bool hears) { SetHearsSpawn(hears); }

    // Both pointers are borrowed and null by default; a handler that has neither only writes its
    // name.
    NamedSpawnHandler* wakes = nullptr;
    KruspLogic* leaves = nullptr;

private:
    std::string* log_;
    char name_;
};

TEST_F(SwapTest, ARefillTellsOnlyTheSpawnHandlersThatActInTheirPlaces) {
    std::string log;
    NamedSpawnHandler a(&log, 'a');
    NamedSpawnHandler q(&log, 'q');
    NamedSpawnHandler b(&log, 'b', KruspCore::IKruspLogicSpawnHandler::kHookAfterLiveSpawn);
    // Handlers are told in the order in which they were added: a, q, b.
    engine->AddSpawnHandler(&a);
    engine->AddSpawnHandler(&q);
    engine->AddSpawnHandler(&b);
    const auto refill = [&] {
        // Emptied first, so the returned text describes one refill only.
        log.clear();
        engine->RefillBoard(true, false);
        return log;
    };
    // After-spawn calls (capitals) first, then the live ones; b names only the live one.
    EXPECT_EQ(refill(), "AQaqb");
    q.Hear(false);
    EXPECT_EQ(refill(), "Aab");
    EXPECT_EQ(refill(), "Aab");
    q.Hear(true);
    EXPECT_EQ(refill(), "AQaqb");
    // Woken by a handler told before it, a quiet handler is told in the same pass.
    q.Hear(false);
    // In the capitals pass q is still quiet, so there is no Q. Then a wakes it during the live
    // pass, before its turn comes, and the lower-case q appears.
    a.wakes = &q;
    EXPECT_EQ(refill(), "Aaqb");
    a.wakes = nullptr;
    // A handler leaving while told shifts the list under the walk: the entry after it is passed
    // over in this pass, as in a walk that indexes the list afresh at every step.
    a.leaves = engine.get();
    // When a leaves from index 0, q slips to 0 and b to 1. The walk goes on at index 1, so b is
    // told and q misses this live call.
    EXPECT_EQ(refill(), "AQab");
    EXPECT_EQ(refill(), "Qqb");
    // A handler added between refills is told from the next one on; one with nothing to do is
    // passed by in every call.
    NamedSpawnHandler late(&log, 'l');
    engine->AddSpawnHandler(&late);
    // The list is now q, b, late. No L or Q comes from b, since it asked for the live call only.
    EXPECT_EQ(refill(), "QLqbl");
    q.Hear(false);
    late.Hear(false);
    EXPECT_EQ(refill(), "b");
    engine->RemoveSpawnHandler(&b);
    EXPECT_EQ(refill(), "");
    q.Hear(true);
    EXPECT_EQ(refill(), "Qq");
    // The handlers are locals while the engine outlives the test body, so those still in its list
    // are taken out before they go.
    engine->RemoveSpawnHandler(&q);
    engine->RemoveSpawnHandler(&late);
}

TEST_F(SwapTest, TheRefillWaitsForATimerOrDetonationStartedAfterItLastAsked) {
    engine->RefillBoard(true, false);  // nothing runs: the answer is kept
    // Shatters one gem and tells whether its cell holds another afterwards. Each call uses a fresh
    // cell, because a refused refill leaves the shattered gem where it is.
    const auto refillTakes = [&](int row, int column) {
        Gem* gone = At(row, column);
        gone->SetShattered(true);
        engine->RefillBoard(true, false);
        return At(row, column) != gone;
    };
    At(5, 5)->StartTimer(2.0f);
    EXPECT_FALSE(refillTakes(2, 2)) << "held by a timer in another column";
    // Picks 2 when the colour is 1 and 1 otherwise, so the colour is sure to change.
    At(5, 5)->SetColor(At(5, 5)->GetColor() == 1 ? 2 : 1);
    EXPECT_FALSE(refillTakes(2, 3)) << "a colour change leaves the timer running";
    At(5, 5)->SetTimer(0.0f);
    EXPECT_TRUE(refillTakes(4, 4)) << "the timer ran out";
    // Once the timer has ended the refill goes through again, so the refusal below can only come
    // from this detonation.
    At(6, 1)->SetDetonationState(true);
    EXPECT_FALSE(refillTakes(1, 6)) << "held by a detonation";
}

TEST_F(SwapTest, CancellingPendingSwapsFreesTheirDudu) {
    ASSERT_TRUE(engine->RequestSwap(At(0, 3), 0, 2));
    // The tick turns the recorded request into a pending swap; before it there would be nothing to
    // cancel.
    Tick();
    ASSERT_EQ(engine->GetPendingSwaps().size(), 1u);
    engine->CancelPendingSwaps();
    EXPECT_TRUE(engine->GetPendingSwaps().empty());
    EXPECT_FALSE(At(0, 3)->IsSwapping());
    EXPECT_EQ(observer.Count("swap-cancelled"), 1);
}

} // namespace
} // namespace KruspTest
