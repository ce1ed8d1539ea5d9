// The engine keeps the results of its whole-board passes while the gems' change counts stand
// still. These tests show that every change such a pass reads moves a count, and that a change
// made after the board has been quiet for a while is seen on the next tick.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "game/core/gems/Gem.h"
#include "game/core/gems/GemGrid.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::Gem;

struct Counts {
    uint64_t state = Gem::StateChanges();
    uint64_t position = Gem::PositionChanges();
    uint64_t credit = Gem::CreditChanges();
    // The fall pass's counts of the gem's column and another.
    uint64_t own = 0;
    uint64_t other = 0;
    // The column state counts of the same two columns.
    uint64_t ownState = 0;
    uint64_t otherState = 0;
};

Counts Take(int ownColumn, int otherColumn) {
    Counts counts;
    counts.own = Gem::ColumnChanges(ownColumn);
    counts.other = Gem::ColumnChanges(otherColumn);
    counts.ownState = Gem::ColumnStateChanges(ownColumn);
    counts.otherState = Gem::ColumnStateChanges(otherColumn);
    return counts;
}

TEST(GemChangeCountTest, EveryChangeAPassReadsMovesTheCountsOfItsColumnOnly) {
    enum Kind { kState, kPosition, kCredit };
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(Gem&)> change;
        // Whether the fall pass reads what changes (its column's count moves only then).
        bool fallReads = false;
        // Entering a state counts every time, whether or not it was on already.
        bool repeatCounts = false;
    };
    const Case cases[] = {
        {"colour", kState, [](Gem& g) { g.SetColor(4); }},
        {"falling", kState, [](Gem& g) { g.SetFalling(true); }, true},
        {"swapping", kState, [](Gem& g) { g.SetSwapping(true); }, true},
        {"in a match", kState, [](Gem& g) { g.SetInMatch(true); }},
        {"not matchable", kState, [](Gem& g) { g.SetMatchAllowed(false); }},
        {"locked", kState, [](Gem& g) { g.SetLocked(true); }, true},
        {"shattered", kState, [](Gem& g) { g.SetShattered(true); }},
        {"matched", kState, [](Gem& g) { g.SetMatchState(true); }, true, true},
        {"marked", kState, [](Gem& g) { g.Mark(); }, true, true},
        {"hit", kState, [](Gem& g) { g.SetHitState(true); }, true, true},
        {"row", kState, [](Gem& g) { g.SetRow(2); }, true},
        {"timer set", kState, [](Gem& g) { g.SetTimer(3.0f); }},
        {"timer started", kState, [](Gem& g) { g.StartTimer(3.0f); }},
        {"landing pending", kState, [](Gem& g) { g.SetLandingPending(true); }},
        {"hint", kState, [](Gem& g) { g.SetHintMove(true); }},
        {"protected", kState, [](Gem& g) { g.SetProtectTicks(5); }},
        {"y", kPosition, [](Gem& g) { g.SetY(2.5f); }, true},
        {"x", kPosition, [](Gem& g) { g.SetX(3.5f); }},
        {"fall speed", kPosition, [](Gem& g) { g.SetFallSpeed(0.25f); }, true},
        {"move id", kCredit, [](Gem& g) { g.SetMoveId(9); }},
        {"match number", kCredit, [](Gem& g) { g.SetMatchNumber(9); }},
    };
    for (const Case& c : cases) {
        Gem gem;
        gem.Reset();
        gem.SetCell(4, 3);
        const Counts before = Take(3, 5);
        c.change(gem);
        const Counts after = Take(3, 5);
        EXPECT_EQ(after.state != before.state, c.kind == kState) << c.name;
        EXPECT_EQ(after.position != before.position, c.kind == kPosition) << c.name;
        EXPECT_EQ(after.credit != before.credit, c.kind == kCredit) << c.name;
        EXPECT_EQ(after.own != before.own, c.fallReads) << c.name << ": the fall count of its own column";
        EXPECT_EQ(after.other, before.other) << c.name << ": another column";
        // Positions are left to the fall count; every other change moves the column's state count.
        EXPECT_EQ(after.ownState != before.ownState, c.kind != kPosition) << c.name << ": its own column";
        EXPECT_EQ(after.otherState, before.otherState) << c.name << ": another column";

        // The same value again is no change.
        if (c.repeatCounts) continue;
        const Counts settled = Take(3, 5);
        c.change(gem);
        const Counts again = Take(3, 5);
        EXPECT_EQ(again.state, settled.state) << c.name;
        EXPECT_EQ(again.position, settled.position) << c.name;
        EXPECT_EQ(again.credit, settled.credit) << c.name;
        EXPECT_EQ(again.own, settled.own) << c.name;
        EXPECT_EQ(again.ownState, settled.ownState) << c.name;
    }
}

TEST(GemChangeCountTest, TimersCountOnlyWhenTheyRunOutAndMovingColumnsCountsBoth) {
    Gem gem;
    gem.Reset();
    gem.SetCell(4, 3);
    gem.StartTimer(2.0f);
    uint64_t before = Gem::StateChanges();
    gem.Update();  // 2 -> 1: still running
    EXPECT_EQ(Gem::StateChanges(), before);
    gem.Update();  // 1 -> 0: ran out (and the gem detonates)
    EXPECT_NE(Gem::StateChanges(), before);
    EXPECT_TRUE(gem.IsDetonated());

    const Counts moved = Take(3, 6);
    gem.SetColumn(6);
    EXPECT_NE(Gem::ColumnChanges(3), moved.own);
    EXPECT_NE(Gem::ColumnChanges(6), moved.other);
}

// A fresh gem in the given cell, drawn in its column at y.
void Place(Gem& gem, int row, int column, float y) {
    gem.Reset();
    gem.SetCell(row, column);
    gem.SetPosition(static_cast<float>(column), y);
}

TEST(GemChangeCountTest, TheColumnStateCountLeavesPositionsOutButSeesAGemComeIntoTheBoard) {
    Gem gem;
    Place(gem, 0, 4, -3.0f);
    uint64_t before = Gem::ColumnStateChanges(4);
    gem.SetY(-2.0f);
    gem.SetFallSpeed(0.5f);
    EXPECT_EQ(Gem::ColumnStateChanges(4), before) << "still above the board";
    gem.SetY(-0.5f);
    EXPECT_NE(Gem::ColumnStateChanges(4), before) << "passed -1";
    before = Gem::ColumnStateChanges(4);
    gem.SetY(0.0f);
    EXPECT_EQ(Gem::ColumnStateChanges(4), before);
    gem.SetMoveId(3);
    EXPECT_NE(Gem::ColumnStateChanges(4), before) << "credit counts";
}

TEST(GemChangeCountTest, TheColumnTickCountLeavesOutCreditAndFallStepsButSeesWhatAGemsTickReads) {
    Gem gem;
    Place(gem, 2, 5, -3.0f);
    uint64_t before = Gem::ColumnTickChanges(5);
    uint64_t any = Gem::AnyColumnTickChanges();
    const uint64_t state = Gem::ColumnStateChanges(5);
    gem.SetMoveId(4);
    gem.SetMatchNumber(2);
    gem.SetY(-0.5f);
    // The fall pass's steps: falling starts, then the gem comes into the board.
    Gem::NoteFallSteps(5, gem.StepFall(0.5f, 0.25f, true) | Gem::kFallState);
    EXPECT_NE(Gem::ColumnStateChanges(5), state);
    EXPECT_EQ(Gem::ColumnTickChanges(5), before) << "credit, y passing -1 and fall steps";
    EXPECT_EQ(Gem::AnyColumnTickChanges(), any);
    // Whether a change moves the tick count: states a gem's tick reads only of a gem with more
    // to do than age do not.
    const struct {
        const char* name;
        std::function<void(Gem&)> change;
        bool ticks;
    } cases[] = {
        {"colour", [](Gem& g) { g.SetColor(3); }, false},
        {"swapping", [](Gem& g) { g.SetSwapping(true); }, false},
        {"swapping back", [](Gem& g) { g.SetSwappingBack(true); }, false},
        {"in a match", [](Gem& g) { g.SetInMatch(true); }, false},
        {"locked", [](Gem& g) { g.SetLocked(true); }, false},
        {"not matchable", [](Gem& g) { g.SetMatchAllowed(false); }, false},
        {"hint", [](Gem& g) { g.SetHintMove(true); }, false},
        {"hint partner", [](Gem& g) { g.SetHintPartner(true); }, false},
        {"landed", [](Gem& g) { g.SetLanded(true); }, false},
        {"detonation asked for", [](Gem& g) { g.SetDetonateRequested(true); }, false},
        {"matched", [](Gem& g) { g.SetMatchState(true); }, true},
        {"shattered", [](Gem& g) { g.SetShattered(true); }, true},
        {"timer", [](Gem& g) { g.SetTimer(2.0f); }, true},
        {"timer running", [](Gem& g) { g.SetTimerRunning(true); }, true},
        {"landing pending", [](Gem& g) { g.SetLandingPending(true); }, true},
        {"protected", [](Gem& g) { g.SetProtectTicks(3); }, true},
        {"falling set by hand", [](Gem& g) { g.SetFalling(false); }, true},
        {"a cell's gem", [](Gem&) { Gem::NoteCellChanged(5); }, true},
    };
    for (const auto& c : cases) {
        before = Gem::ColumnTickChanges(5);
        any = Gem::AnyColumnTickChanges();
        const uint64_t stateBefore = Gem::ColumnStateChanges(5);
        const uint64_t other = Gem::ColumnTickChanges(1);
        c.change(gem);
        EXPECT_NE(Gem::ColumnStateChanges(5), stateBefore) << c.name;
        EXPECT_EQ(Gem::ColumnTickChanges(5) != before, c.ticks) << c.name;
        EXPECT_EQ(Gem::AnyColumnTickChanges() != any, c.ticks) << c.name;
        EXPECT_EQ(Gem::ColumnTickChanges(1), other) << c.name << ": another column";
    }
}

TEST(GemChangeCountTest, TheDrawnCountMovesOnlyWhenTheGridWouldDrawTheGemInAnotherCell) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float fromX, fromY, toX, toY;
        bool counts;
        // The cell the gem is then drawn in (the lowest int for a coordinate never drawn).
        int drawnColumn, drawnRow;
    };
    constexpr int kNever = std::numeric_limits<int>::min();
    // The grid draws a gem at int(coordinate + 0.5), which truncates toward zero.
    const Case cases[] = {
        {"within the row", 3.0f, 2.0f, 3.0f, 2.4f, false, 3, 2},
        {"into the next row", 3.0f, 2.4f, 3.0f, 2.5f, true, 3, 3},
        {"within the column", 3.0f, 2.0f, 3.3f, 2.0f, false, 3, 2},
        {"into the next column", 3.0f, 2.0f, 3.6f, 2.0f, true, 4, 2},
        {"above the board, truncated to row 0", 3.0f, -1.2f, 3.0f, -0.2f, false, 3, 0},
        {"from row -1 to row 0", 3.0f, -1.6f, 3.0f, -1.4f, true, 3, 0},
        {"not a number to not a number", 3.0f, nan, 3.0f, nan, false, 3, kNever},
        {"not a number to a row", 3.0f, nan, 3.0f, 2.0f, true, 3, 2},
        {"far beyond an int to beyond the other end", 3.0f, 1e12f, 3.0f, -1e12f, false, 3, kNever},
    };
    for (const Case& c : cases) {
        Gem gem;
        gem.Reset();
        gem.SetCell(2, 3);
        gem.SetPosition(c.fromX, c.fromY);
        const uint64_t drawn = Gem::DrawnChanges();
        const uint64_t own = Gem::ColumnDrawnChanges(3);
        const uint64_t other = Gem::ColumnDrawnChanges(5);
        gem.SetPosition(c.toX, c.toY);
        EXPECT_EQ(Gem::DrawnChanges() != drawn, c.counts) << c.name;
        EXPECT_EQ(Gem::ColumnDrawnChanges(3) != own, c.counts) << c.name;
        EXPECT_EQ(Gem::ColumnDrawnChanges(5), other) << c.name << ": another column";
        EXPECT_EQ(gem.GetDrawnColumn(), c.drawnColumn) << c.name;
        EXPECT_EQ(gem.GetDrawnRow(), c.drawnRow) << c.name;
        // The fall pass's step answers the same change of row and keeps the same cell.
        Gem falling;
        falling.Reset();
        falling.SetCell(2, 3);
        falling.SetPosition(c.fromX, c.fromY);
        const bool rowMoves = falling.GetDrawnRow() != c.drawnRow;
        EXPECT_EQ((falling.StepFall(c.toY, 0.1f, true) & Gem::kFallDrawn) != 0, rowMoves) << c.name;
        EXPECT_EQ(falling.GetDrawnRow(), c.drawnRow) << c.name;
    }
    Gem gem;
    gem.Reset();
    EXPECT_EQ(gem.GetDrawnColumn(), 0) << "a gem reset to (-1, -1) is drawn in cell (0, 0)";
    EXPECT_EQ(gem.GetDrawnRow(), 0);
    gem.SetCell(2, 3);
    const uint64_t own = Gem::ColumnDrawnChanges(3);
    gem.SetColor(2);
    EXPECT_NE(Gem::ColumnDrawnChanges(3), own) << "a state change counts as well";
}

TEST(GemChangeCountTest, AGemOnAnAgeClockAgesWithTheClockAndNotWhileShattered) {
    uint64_t clock = 40;
    Gem gem;
    gem.Reset();
    gem.Update();
    EXPECT_EQ(gem.GetAge(), 1) << "without a clock its own tick ages it";
    gem.FollowAgeClock(&clock);
    EXPECT_EQ(gem.GetAge(), 1);
    ++clock;
    gem.Update();  // the same tick: the clock has aged it already
    EXPECT_EQ(gem.GetAge(), 2);
    clock += 3;
    EXPECT_EQ(gem.GetAge(), 5);
    gem.SetShattered(true);
    clock += 10;
    EXPECT_EQ(gem.GetAge(), 5) << "a shattered gem does not age";
    gem.SetKind(KruspCore::kGemStar);
    EXPECT_EQ(gem.GetAge(), 0) << "a new kind starts afresh";
    ++clock;
    EXPECT_EQ(gem.GetAge(), 1);
    gem.FollowAgeClock(nullptr);
    ++clock;
    EXPECT_EQ(gem.GetAge(), 1);
    gem.Update();
    EXPECT_EQ(gem.GetAge(), 2);
}

// A board left quiet for some ticks (so that every kept result is in use), then changed once.
class QuietBoardTest : public EngineTest {
protected:
    void SetUp() override {
        StartRound();
        Lay(kQuietBoard);
        engine->Resume();
        Tick(5);
        ASSERT_TRUE(board().AreAllDuduIdle());
    }
};

TEST_F(QuietBoardTest, ARaisedGemFallsAgain) {
    Gem* gem = At(3, 2);
    gem->SetY(0.0f);
    Tick(2);  // the first tick gives it speed, the second moves it
    EXPECT_TRUE(gem->IsFalling());
    EXPECT_GT(gem->GetY(), 0.0f);
    EXPECT_LT(gem->GetY(), 3.0f);
    EXPECT_FALSE(board().AreAllDuduIdle());
    Tick(120);
    EXPECT_FLOAT_EQ(gem->GetY(), 3.0f);
    EXPECT_FALSE(gem->IsFalling());
}

TEST_F(QuietBoardTest, AGemMovedUnderAFallingGemFallsBackToItsRow) {
    // While a gem falls, the fall pass starts its column's walk above the gems at rest below it;
    // a move made to one of those by anything else must bring the walk back down to it.
    struct Case {
        const char* name;
        std::function<void(Gem&)> move;
    };
    const Case cases[] = {
        {"raised", [](Gem& g) { g.SetY(5.0f); }},
        {"pushed up", [](Gem& g) { g.SetFallSpeed(-0.05f); }},
    };
    for (const Case& c : cases) {
        SetUp();
        Gem* falling = At(3, 2);
        Gem* below = At(6, 2);
        falling->SetY(0.0f);
        Tick(2);
        ASSERT_TRUE(falling->IsFalling()) << c.name;
        ASSERT_FALSE(below->IsFalling()) << c.name;
        c.move(*below);
        Tick();
        EXPECT_TRUE(below->IsFalling()) << c.name;
        Tick(120);
        EXPECT_FLOAT_EQ(below->GetY(), 6.0f) << c.name;
        EXPECT_FLOAT_EQ(falling->GetY(), 3.0f) << c.name;
        EXPECT_FALSE(below->IsFalling()) << c.name;
    }
}

TEST_F(QuietBoardTest, AProtectedGemCountsDownWhileTheRestOfItsColumnRests) {
    // The dudu's tick pass ticks only the busy dudu of a column in which nothing else has changed;
    // a gem made busy later in the same column is ticked from then on.
    Gem* first = At(5, 4);
    Gem* second = At(2, 4);
    first->SetProtectTicks(3);
    Tick();
    EXPECT_EQ(first->GetProtectTicks(), 2);
    EXPECT_EQ(second->GetProtectTicks(), 0);
    second->SetProtectTicks(2);
    Tick();
    EXPECT_EQ(first->GetProtectTicks(), 1);
    EXPECT_EQ(second->GetProtectTicks(), 1);
    Tick();
    EXPECT_EQ(first->GetProtectTicks(), 0);
    EXPECT_EQ(second->GetProtectTicks(), 0);
    Tick(3);
    EXPECT_EQ(first->GetProtectTicks(), 0);
    EXPECT_TRUE(board().AreAllDuduIdle());
}

TEST_F(QuietBoardTest, AFallingGemLandsInItsRowWhileStatesTheFallNeverReadsChangeInItsColumn) {
    Gem* falling = At(3, 2);
    Gem* below = At(6, 2);
    falling->SetY(0.0f);
    Tick(2);
    ASSERT_TRUE(falling->IsFalling());
    below->SetColor(below->GetColor() == ColorOfLetter('R') ? ColorOfLetter('B') : ColorOfLetter('R'));
    below->SetMoveId(7);
    below->SetHintMove(true);
    Tick();
    EXPECT_TRUE(falling->IsFalling());
    EXPECT_FALSE(below->IsFalling());
    Tick(120);
    EXPECT_FLOAT_EQ(falling->GetY(), 3.0f);
    EXPECT_FALSE(falling->IsFalling());
    EXPECT_FLOAT_EQ(below->GetY(), 6.0f);
}

TEST_F(QuietBoardTest, ARecolouredGemCompletesALineThatIsMatchedOnTheNextTick) {
    // Column 0 of the quiet board reads R B G Y ...: reds in rows 0-2 make a line over the yellow.
    const int red = ColorOfLetter('R');
    ASSERT_FALSE(At(0, 0)->IsMatched());
    for (int row = 0; row < 3; ++row) At(row, 0)->SetColor(red);
    Tick();
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(At(row, 0)->IsMatched()) << row;
    EXPECT_FALSE(At(3, 0)->IsMatched());
}

TEST_F(QuietBoardTest, ALineAcrossColumnsIsFoundWhenOnlyPartOfItChanges) {
    // Row 0 of the quiet board reads R G B ...: two recoloured cells complete a line with the red
    // of column 0, whose column has not changed.
    const int red = ColorOfLetter('R');
    At(0, 1)->SetColor(red);
    At(0, 2)->SetColor(red);
    Tick();
    for (int column = 0; column < 3; ++column) EXPECT_TRUE(At(0, column)->IsMatched()) << column;
    EXPECT_FALSE(At(0, 3)->IsMatched());
    EXPECT_FALSE(At(1, 0)->IsMatched());
}

TEST_F(QuietBoardTest, AShatteredGemLeavesItsCellAndTheGemsAboveMoveDown) {
    Gem* above = At(3, 5);
    At(4, 5)->SetShattered(true);
    Tick();
    EXPECT_EQ(At(4, 5), above);
    EXPECT_EQ(above->GetRow(), 4);
    EXPECT_EQ(board().GetRemovedCount(), 1);
}

TEST_F(QuietBoardTest, TheGemGridFollowsAGemMovedAcrossColumns) {
    Gem* gem = At(6, 2);
    engine->RebuildGemGrid();
    ASSERT_EQ(engine->GetGemGrid()->Get(6, 2), gem);
    // Drawn over its left neighbour, as in a swap: of two gems in one place the later cell's wins.
    gem->SetX(1.0f);
    engine->RebuildGemGrid();
    EXPECT_EQ(engine->GetGemGrid()->Get(6, 1), gem);
    EXPECT_EQ(engine->GetGemGrid()->Get(6, 2), nullptr);
    gem->SetX(2.0f);
    engine->RebuildGemGrid();
    EXPECT_EQ(engine->GetGemGrid()->Get(6, 2), gem);
    EXPECT_EQ(engine->GetGemGrid()->Get(6, 1), At(6, 1));
    // Then only its column changes.
    gem->SetY(5.0f);
    engine->RebuildGemGrid();
    EXPECT_EQ(engine->GetGemGrid()->Get(5, 2), gem);
    EXPECT_EQ(engine->GetGemGrid()->Get(6, 2), nullptr);
    EXPECT_EQ(engine->GetGemGrid()->Get(5, 1), At(5, 1));
    // A move within the cell it is drawn in changes nothing; past the middle of the next row it is
    // drawn there.
    gem->SetY(5.4f);
    engine->RebuildGemGrid();
    EXPECT_EQ(engine->GetGemGrid()->Get(5, 2), gem);
    gem->SetY(5.5f);
    engine->RebuildGemGrid();
    EXPECT_EQ(engine->GetGemGrid()->Get(6, 2), gem);
    EXPECT_EQ(engine->GetGemGrid()->Get(5, 2), At(5, 2)) << "no longer drawn over the gem above it";

    // A write by someone else is not kept over by the engine's own refill.
    engine->GetGemGrid()->Set(0, 0, nullptr);
    engine->RebuildGemGrid();
    EXPECT_EQ(engine->GetGemGrid()->Get(0, 0), At(0, 0));
}

TEST_F(QuietBoardTest, DuduInQuietColumnsAgeEveryTickAndTheirTimersStillRun) {
    Gem* quiet = At(4, 4);
    const int age = quiet->GetAge();
    Tick(7);
    EXPECT_EQ(quiet->GetAge(), age + 7);
    // Protection set on a gem of a quiet column wears off tick by tick.
    quiet->SetProtectTicks(3);
    Tick(2);
    EXPECT_EQ(quiet->GetProtectTicks(), 1);
    Tick(2);
    EXPECT_EQ(quiet->GetProtectTicks(), 0);
    // A timer started there runs out and detonates the gem.
    Gem* timed = At(6, 6);
    timed->StartTimerTicks(2);
    Tick(3);
    EXPECT_TRUE(timed->IsDetonated());
}

TEST_F(QuietBoardTest, IdleAndSettledAnswersFollowTheGems) {
    ASSERT_TRUE(board().AreAllDuduSettled());
    At(2, 2)->SetSwapping(true);
    EXPECT_FALSE(board().AreAllDuduIdle());
    EXPECT_TRUE(board().AreAllDuduSettled());
    At(2, 2)->SetSwapping(false);
    EXPECT_TRUE(board().AreAllDuduIdle());
    At(5, 6)->SetTimer(2.0f);
    EXPECT_FALSE(board().AreAllDuduSettled());
    At(5, 6)->SetTimer(0.0f);
    EXPECT_TRUE(board().AreAllDuduSettled());
}

}  // namespace
}  // namespace KruspTest
