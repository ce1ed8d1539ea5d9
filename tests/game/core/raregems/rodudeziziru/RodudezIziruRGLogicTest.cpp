// The Rodudez Iziru: the opening blazing speed, the wider flame blasts, and the end-of-round
// stampede with its columns, cells and fuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/rodudeziziru/RodudezIziruRGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/specials/FlameGemLogic.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/raregems/EquippedRareGemTest.h"
#include "tests/game/core/raregems/RareGemPowerDoubles.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::RodudezIziruRGLogic;

// The fixture plays rounds with the Rodudez Iziru as the active rare gem and a test double
// standing in for the board side of the stampede. Tests call the gem's handlers directly, such as
// the one for the settled last hurrah, then advance the game with Step and read the result from
// the board, the gem's state and the double's counters.
class RodudezIziruTest : public EquippedRareGemTest<RodudezIziruRGLogic, StampedeDouble> {
protected:
    // Scans row by row and skips empty cells, so it also works in the test that takes a gem off
    // the board.
    std::vector<std::pair<int, int>> FlameCells() {
        std::vector<std::pair<int, int>> cells;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                if (At(row, column) != nullptr && At(row, column)->GetKind() == KruspCore::kGemFlame) {
                    cells.emplace_back(row, column);
                }
            }
        }
        return cells;
    }
    KruspCore::BlazingSpeedLogic& blazing() { return *engine->GetBlazingSpeedLogic(); }

    // Another name for the double owned by the base fixture, so both names show the same counters.
    StampedeDouble& stampede = boardSide;
};

// The delay takes 100 steps and the sweep another 130. The double hears of the stampede once, at
// the start, before any cell burns.
TEST_F(RodudezIziruTest, TheStampedeWaitsThenSetsOneCellOfEachColumnOnFireLeftToRight) {
    gem->OnLastHurrahSettled();
    ASSERT_TRUE(gem->IsStampeding());
    EXPECT_EQ(stampede.starts, 1);
    EXPECT_EQ(stampede.lastFirst, 0);
    EXPECT_EQ(stampede.lastValue, 360);

    Step(100);
    EXPECT_TRUE(FlameCells().empty()) << "the delay touches nothing";
    EXPECT_FALSE(gem->CanFinishLastHurrah());

    // Step of the sweep at which each column is reached, and the cell set on fire there.
    struct Stage {
        int step;
        int row;
    };
    // The steps spread the eight columns evenly from 1 to 130: column c is due at 1 + c * 129 / 7,
    // rounded to the nearest step. Column 2 gives 37.86, so 38, and column 6 gives 111.57, so 112.
    // The rows repeat 5, 6, 7 from left to right.
    const Stage stages[8] = {{1, 5}, {19, 6}, {38, 7}, {56, 5}, {75, 6}, {93, 7}, {112, 5}, {130, 6}};
    int column = 0;
    for (int step = 1; step <= 130; ++step) {
        EXPECT_FALSE(gem->CanFinishLastHurrah()) << step;
        Step();
        // The bound on column keeps the table from being read past its end once the eighth column
        // has burned.
        if (column < 8 && step == stages[column].step) {
            EXPECT_EQ(gem->GetLastStage(), column) << step;
            KruspCore::Gem* fired = At(stages[column].row, column);
            EXPECT_EQ(fired->GetKind(), KruspCore::kGemFlame) << "column " << column;
            EXPECT_EQ(fired->GetProtectTicks(), 0);
            EXPECT_TRUE(fired->IsTimerRunning());
            // The fuse grows with the row: gems in rows 5, 6 and 7 show 205, 206 and 207, so the
            // lower gems of the pattern have the longer fuses.
            EXPECT_FLOAT_EQ(fired->GetTimer(), static_cast<float>(stages[column].row + 200));
            ++column;
        }
        // Checked after every step, not just at the listed ones, so a column that burns early,
        // late or twice is caught at the step where it happens.
        EXPECT_EQ(static_cast<int>(FlameCells().size()), column) << "one new flame gem per column, step " << step;
    }
    EXPECT_EQ(column, 8);
    EXPECT_EQ(gem->GetState(), RodudezIziruRGLogic::kDone);
    EXPECT_TRUE(gem->CanFinishLastHurrah());
    EXPECT_EQ(engine->GetFlameGemLogic()->GetCreatedCount(), 8);
    for (int r = 0; r < 8; ++r) {
        // The pattern covers one cell in each column, for example (5, 0), (6, 1), (7, 2) and again
        // (5, 3).
        for (int c = 0; c < 8; ++c) EXPECT_EQ(gem->IsPatternCell(r, c), r == 5 + c % 3) << r << "," << c;
    }
}

TEST_F(RodudezIziruTest, OnlyOneStampedeAndOnlyFromTheArmedState) {
    gem->OnLastHurrahSettled();
    gem->OnLastHurrahSettled();
    EXPECT_EQ(stampede.starts, 1);
    // 100 steps of delay and 130 of sweep bring the stampede exactly to its end, so the next call
    // meets the done state instead of a running one.
    Step(230);
    gem->OnLastHurrahSettled();
    EXPECT_EQ(stampede.starts, 1);
    EXPECT_EQ(gem->GetState(), RodudezIziruRGLogic::kDone);

    // The reset is not followed by a new round, so the gem is left unarmed. It must then ignore
    // the call and must not hold up the end of the round.
    gem->ResetForNewGame();
    gem->OnLastHurrahSettled();
    EXPECT_EQ(stampede.starts, 1) << "not armed: nothing";
    EXPECT_TRUE(gem->CanFinishLastHurrah());
}

TEST_F(RodudezIziruTest, AnEmptyCellIsSkippedAndNotVisitedAgain) {
    std::vector<KruspCore::Gem*> cells = board().GetCells();
    KruspCore::Gem* removed = cells[KruspCore::Board::CellIndex(6, 1)];
    cells[KruspCore::Board::CellIndex(6, 1)] = nullptr;
    board().SetCells(cells);
    gem->OnLastHurrahSettled();
    // Column 1 is reached at sweep step 19, after the 100 steps of delay, so this stops right
    // after the sweep has met the hole.
    Step(100 + 19);
    // The cell is filled again after the stampede has passed its column.
    cells[KruspCore::Board::CellIndex(6, 1)] = removed;
    board().SetCells(cells);
    // These are the remaining 130 - 19 sweep steps. The gem put back in column 1 stays normal,
    // which leaves seven flame gems.
    Step(111);
    EXPECT_EQ(removed->GetKind(), KruspCore::kGemNormal);
    EXPECT_EQ(FlameCells().size(), 7u);
    EXPECT_EQ(gem->GetState(), RodudezIziruRGLogic::kDone);
}

TEST_F(RodudezIziruTest, FlameBlastsTakeTheDuduTwoCellsAwayInTheFourDirections) {
    struct Case {
        int row, column;
        std::vector<std::pair<int, int>> added;
    };
    // Added gems come in the order up, down, left, right, and targets off the board are dropped.
    // From (1, 6), up would be row -1 and right would be column 8, so only (3, 6) and (1, 4)
    // remain.
    const Case cases[] = {
        {0, 0, {{2, 0}, {0, 2}}},
        {4, 4, {{2, 4}, {6, 4}, {4, 2}, {4, 6}}},
        {6, 7, {{4, 7}, {6, 5}}},
        {1, 6, {{3, 6}, {1, 4}}},
    };
    for (const Case& c : cases) {
        std::vector<KruspCore::Gem*> dudu{At(c.row, c.column)};
        gem->OnFlameGemBlast(At(c.row, c.column), dudu);
        // The size must match before the loop indexes dudu. Entry 0 is the blasting gem itself, so
        // the added gems start at index 1.
        ASSERT_EQ(dudu.size(), c.added.size() + 1) << c.row << "," << c.column;
        for (size_t i = 0; i < c.added.size(); ++i) {
            EXPECT_EQ(dudu[i + 1], At(c.added[i].first, c.added[i].second)) << c.row << "," << c.column << " #" << i;
        }
    }

    // An empty cell adds nothing; a missing gem adds nothing.
    std::vector<KruspCore::Gem*> cells = board().GetCells();
    cells[KruspCore::Board::CellIndex(2, 4)] = nullptr;
    board().SetCells(cells);
    std::vector<KruspCore::Gem*> dudu;
    gem->OnFlameGemBlast(At(4, 4), dudu);
    // Of the four targets round (4, 4) the one at (2, 4) is now empty, which leaves three. The
    // list started empty, so this also shows that the handler does not add the blasting gem
    // itself.
    EXPECT_EQ(dudu.size(), 3u);
    gem->OnFlameGemBlast(nullptr, dudu);
    EXPECT_EQ(dudu.size(), 3u);

    // Not started: the blast stays as it is.
    gem->ResetForNewGame();
    dudu.clear();
    gem->OnFlameGemBlast(At(4, 4), dudu);
    EXPECT_TRUE(dudu.empty());
}

TEST_F(RodudezIziruTest, TheRoundOpensWithTheLongBlazingSpeedAndLaterOnesHaveTheStandardLength) {
    ASSERT_TRUE(blazing().IsActive());
    EXPECT_EQ(blazing().GetTimeLeft(), 1100);
    EXPECT_EQ(blazing().GetLength(), 1100);

    // Told through the blazing-speed logic, as its handlers are.
    engine->GetConfig()->rodudezIziruValue2 = 650;
    blazing().NotifyEnded();
    EXPECT_EQ(blazing().GetLength(), 650);
    // The long length is put back before the next notification; otherwise the 650 left by the
    // previous one would hide a handler that does nothing.
    blazing().SetLength(1100);
    blazing().NotifyRefreshed();
    EXPECT_EQ(blazing().GetLength(), 650);
    blazing().SetLength(1100);
    blazing().NotifyStarted();
    blazing().NotifyProgress();
    EXPECT_EQ(blazing().GetLength(), 1100) << "start and meter changes leave the length";
}

TEST_F(RodudezIziruTest, InARoundWithoutTheGemNothingChanges) {
    engine->GetConfig()->rodudezIziruValue2 = 650;
    // A different rare gem is now active while gem still points to the Rodudez Iziru rules, so its
    // handlers are called on an object that takes no part in the round.
    Equip("zuvevadod");
    EXPECT_EQ(gem->GetState(), RodudezIziruRGLogic::kIdle);
    EXPECT_FALSE(blazing().IsActive());
    const int length = blazing().GetLength();
    blazing().NotifyEnded();
    EXPECT_EQ(blazing().GetLength(), length);
    std::vector<KruspCore::Gem*> dudu;
    gem->OnFlameGemBlast(At(4, 4), dudu);
    EXPECT_TRUE(dudu.empty());
    gem->OnLastHurrahSettled();
    // 300 steps are more than the 230 a full stampede takes, so one started by mistake would have
    // shown its flames by now.
    Step(300);
    EXPECT_EQ(stampede.starts, 0);
    EXPECT_TRUE(FlameCells().empty());
    EXPECT_TRUE(gem->CanFinishLastHurrah());
}

TEST_F(RodudezIziruTest, ARuleSetWithoutStampedeStepsStillEndsTheStampede) {
    struct Case {
        int delay;
        int steps;
        int endStep;
    };
    // A negative delay counts as 0 and a sweep lasts at least one step, so the end comes at
    // max(delay, 0) + max(steps, 1). A delay of 5 with 0 steps ends at step 6, and a delay of -2
    // with 2 steps ends at step 2.
    const Case cases[] = {{0, 0, 1}, {5, 0, 6}, {0, -3, 1}, {0, 1, 1}, {-2, 2, 2}};
    for (const Case& c : cases) {
        engine->GetConfig()->rodudezIziruValue3 = c.delay;
        engine->GetConfig()->rodudezIziruValue4 = c.steps;
        // Equipping again after the values are set gives each case a newly armed gem; the one from
        // the previous case is already done.
        Equip("rodudezIziru");
        gem->OnLastHurrahSettled();
        int step = 0;
        // The limit turns a stampede that never ends into a failed comparison instead of a test
        // that hangs.
        while (gem->IsStampeding() && step < 10000) {
            Step();
            ++step;
        }
        EXPECT_EQ(step, c.endStep) << c.delay << " / " << c.steps;
        EXPECT_TRUE(gem->CanFinishLastHurrah());
    }
}

}  // namespace
}  // namespace KruspTest
