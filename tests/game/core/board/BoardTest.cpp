/*
 * Runs a Board against a scripted host, which hands out the random values listed for each stream
 * and records every draw, trace line and special gem the board reports. Most tests load a fixed
 * board without moves, mark some gems as shattered, swapping, falling or matched, and then
 * collapse, fill or query it. Cells are numbered row * 8 + column with row 0 at the top, while a
 * gem's label puts the column first, so "4x3" is row 3, column 4. Collapse has to run before a
 * fill can replace shattered gems. The number of draws is checked as closely as the results, since
 * one draw more or less would shift all that follow on that stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/board/MoveFinder.h"
#include "game/core/matching/MatchSet.h"
#include "tests/game/core/BoardFixtures.h"

namespace board_test {

using namespace KruspCore;
using KruspTest::Labels;
using KruspTest::kNoMoveBoard;
using KruspTest::TestBoard;

class BoardTest : public ::testing::Test {
protected:
    // The two references below name parts of this object, so it is declared first and is built
    // before they are bound.
    TestBoard t;
    Board& board = t.board;
    KruspTest::ScriptedBoardHost& host = t.host;
};

TEST_F(BoardTest, NewBoardIsEmptyWithTheHostsColoursInPlay) {
    // The order counts, not only the set: a random colour is drawn as a position in this list.
    EXPECT_EQ(board.GetColorsInPlay(), (std::vector<int>{5, 4, 2, 6, 1, 7, 3}));
    for (Gem* gem : board.GetCells()) EXPECT_EQ(gem, nullptr);
    EXPECT_EQ(board.GetRemovedCountsPerColor().size(), 7u);
    EXPECT_EQ(board.GetNextGemId(), 0);
    EXPECT_EQ(board.GetGemById(0), nullptr);
}

TEST_F(BoardTest, FillOnEmptyBoardMakesColumnsBottomFirstTwoRowsApart) {
    std::vector<Gem*> made = board.FillEmptyCells();
    ASSERT_EQ(made.size(), 64u);
    for (int id = 0; id < 64; ++id) {
        Gem* gem = made[static_cast<size_t>(id)];
        const int column = id / 8;
        // Ids run up each column from the bottom, then on to the next: id 0 is row 7 of column 0,
        // id 7 is row 0 of column 0, and id 8 is row 7 of column 1.
        const int row = 7 - id % 8;
        EXPECT_EQ(gem->GetId(), id);
        EXPECT_EQ(gem->GetColumn(), column) << id;
        EXPECT_EQ(gem->GetRow(), row) << id;
        EXPECT_FLOAT_EQ(gem->GetX(), static_cast<float>(column));
        // The gem meant for the bottom row waits lowest, at -2, and the eighth one of the column
        // at -16, so they enter the board in the order in which they stack.
        EXPECT_FLOAT_EQ(gem->GetY(), -2.0f * static_cast<float>(id % 8 + 1)) << id;
        // A fill leaves the new gems uncoloured, as 0; giving them colours is a separate step that
        // draws on the spawn stream.
        EXPECT_EQ(gem->GetColor(), 0);
        EXPECT_EQ(gem->GetKind(), kGemNormal);
        EXPECT_EQ(gem->GetStamp(), id + 1);
        EXPECT_EQ(board.GetGemById(id), gem);
        EXPECT_EQ(board.GetGem(row, column), gem);
    }
    EXPECT_TRUE(board.FillEmptyCells().empty());  // a full board gets nothing
}

TEST_F(BoardTest, AFillAfterAFullTopRowSeesACellTakenAwaySince) {
    t.Load(kNoMoveBoard);
    EXPECT_TRUE(board.FillEmptyCells().empty());
    EXPECT_TRUE(board.FillEmptyCells().empty()) << "nothing written since: still full";
    Gem* top = board.GetGem(0, 6);
    // A shattered gem still holds its cell. Only the collapse empties it, which is why the fill
    // comes after and then finds one cell to fill.
    top->SetShattered(true);
    board.Collapse();
    const std::vector<Gem*>& made = board.FillEmptyCells();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(board.GetGem(0, 6), made.front());
    // The gem just removed is not handed out again at once, so a pointer to it cannot turn into
    // the new gem of the same cell.
    EXPECT_NE(made.front(), top);
    EXPECT_TRUE(board.FillEmptyCells().empty());
}

TEST_F(BoardTest, FillTopsUpOnlyAboveEachColumnsTopGem) {
    t.Load(kNoMoveBoard);
    std::vector<Gem*> cells = board.GetCells();
    // Column 2: empty down to row 2 (top gem at row 3). Column 5: only its row 0 empty.
    for (int row = 0; row < 3; ++row) cells[static_cast<size_t>(row * 8 + 2)] = nullptr;
    cells[5] = nullptr;
    board.SetCells(cells);

    std::vector<Gem*> made = board.FillEmptyCells();
    ASSERT_EQ(made.size(), 4u);
    // Columns go from left to right and each from its lowest empty cell upwards, so column 2 gives
    // rows 2, 1 and 0 before column 5 gives its one.
    EXPECT_EQ(Labels(made), (std::vector<std::string>{"2x2", "2x1", "2x0", "5x0"}));
    EXPECT_FLOAT_EQ(made[0]->GetY(), -2.0f);
    EXPECT_FLOAT_EQ(made[2]->GetY(), -6.0f);
    // The waiting height starts afresh at -2 in each column, however many gems the column before
    // it received.
    EXPECT_FLOAT_EQ(made[3]->GetY(), -2.0f);
    // The loaded board used up the ids 0 to 63, and the fill goes on from there.
    EXPECT_EQ(made[0]->GetId(), 64);
    EXPECT_EQ(board.GetNewDudu(), made);
}

TEST_F(BoardTest, CellAccessIsBoundsChecked) {
    t.Load(kNoMoveBoard);
    EXPECT_EQ(Board::CellIndex(7, 7), 63);
    EXPECT_EQ(Board::CellIndex(2, 3), 19);
    EXPECT_EQ(board.GetGem(7, 7)->GetCellLabel(), "7x7");
    // Row and column must each be checked: (0, 8) works out as cell 8, which is a real cell,
    // namely row 1, column 0.
    for (auto [row, column] : {std::pair{8, 0}, {0, 8}, {-1, 0}, {0, -1}}) {
        EXPECT_EQ(board.GetGem(row, column), nullptr);
    }
    EXPECT_EQ(board.GetGemById(-1), nullptr);
    EXPECT_EQ(board.GetGemById(64), nullptr);
    std::vector<Gem*> copy;
    board.CopyCellsTo(copy);
    EXPECT_EQ(copy, board.GetCells());
}

TEST_F(BoardTest, SetCellsGivesEachGemItsCell) {
    t.Load(kNoMoveBoard);
    std::vector<Gem*> cells = board.GetCells();
    // This only exchanges pointers in the copied list. The two gems still carry their old rows and
    // columns until SetCells writes each one the position it was found at.
    std::swap(cells[0], cells[63]);
    board.SetCells(cells);
    EXPECT_EQ(board.GetGem(0, 0)->GetCellLabel(), "0x0");
    EXPECT_EQ(board.GetGem(7, 7)->GetCellLabel(), "7x7");
}

TEST_F(BoardTest, SwapDuduExchangesCellsAndStampsTheSecondFirst) {
    t.Load(kNoMoveBoard);
    Gem* a = t.At(3, 3);
    Gem* b = t.At(3, 4);
    const int stamp = board.GetStamp();
    board.SwapDudu(a, b);
    EXPECT_EQ(t.At(3, 3), b);
    EXPECT_EQ(t.At(3, 4), a);
    EXPECT_EQ(a->GetCellLabel(), "4x3");
    // The gem given second takes the first new stamp, so the one given first ends up with the
    // highest stamp of the two.
    EXPECT_EQ(b->GetStamp(), stamp + 1);
    EXPECT_EQ(a->GetStamp(), stamp + 2);
}

TEST_F(BoardTest, CollapseRemovesShatteredDuduCountsThemAndDropsTheRest) {
    t.Load(kNoMoveBoard);
    Gem* top = t.At(0, 1);
    Gem* middle = t.At(4, 1);
    const int middleColor = middle->GetColor();
    // Holes at rows 5 and 6 of one column: each gem above them moves down two rows, the one at row
    // 4 to row 6 and the one at row 0 to row 2.
    t.At(5, 1)->SetShattered(true);
    t.At(6, 1)->SetShattered(true);
    const int c5 = t.At(5, 1)->GetColor();
    const int c6 = t.At(6, 1)->GetColor();
    board.Collapse();

    EXPECT_EQ(board.GetRemovedCount(), 2);
    std::vector<int> perColor = board.GetRemovedCountsPerColor();
    // The two removed gems may share a colour, in which case a single counter holds both. Counters
    // are kept at colour - 1.
    int expected5 = (c5 == c6) ? 2 : 1;
    EXPECT_EQ(perColor[static_cast<size_t>(c5 - 1)], expected5);
    EXPECT_EQ(t.At(6, 1), middle);
    EXPECT_EQ(middle->GetRow(), 6);
    EXPECT_EQ(middle->GetColor(), middleColor);
    // Only the row has changed. The display position still reads the old row 4, so for a while a
    // gem's row and its y differ.
    EXPECT_FLOAT_EQ(middle->GetY(), 4.0f);  // the fall itself is the engine's
    EXPECT_EQ(t.At(2, 1), top);
    EXPECT_EQ(t.At(0, 1), nullptr);
    EXPECT_EQ(t.At(1, 1), nullptr);
    EXPECT_EQ(board.FillEmptyCells().size(), 2u);
}

TEST_F(BoardTest, CollapseLeavesASwappingGemInItsCellAndStacksTheOthersOnIt) {
    t.Load(kNoMoveBoard);
    Gem* top = t.At(0, 6);
    Gem* second = t.At(1, 6);
    Gem* swapping = t.At(3, 6);
    Gem* below = t.At(6, 6);
    swapping->SetSwapping(true);
    // Column 6 now has live gems only at rows 0, 1, 3 and 6. The one at row 6 drops to row 7, the
    // swapping one at row 3 holds its place, and stacking starts again at row 2, just above it.
    for (int row : {2, 4, 5, 7}) t.At(row, 6)->SetShattered(true);
    board.Collapse();
    EXPECT_EQ(t.At(7, 6), below);
    EXPECT_EQ(t.At(3, 6), swapping);  // stays despite the holes below it
    EXPECT_EQ(t.At(2, 6), second);    // the dudu above land on the row above it
    EXPECT_EQ(t.At(1, 6), top);
    EXPECT_EQ(top->GetRow(), 1);
    // Rows 4 to 6 stay open beneath the swapping gem, so an empty cell may lie below a filled one
    // after a collapse.
    for (int row : {0, 4, 5, 6}) EXPECT_EQ(t.At(row, 6), nullptr) << row;
    EXPECT_EQ(board.GetRemovedCount(), 4);
}

// A collapse passes over the columns nothing in which changed since the last one: each column in
// which a gem was shattered or a swap ended is collapsed again, and only cell writes move the
// boards' write count.
TEST_F(BoardTest, ACollapseAfterAnotherCollapsesEveryColumnSomethingChangedIn) {
    t.Load(kNoMoveBoard);
    Gem* swapping = t.At(3, 6);
    swapping->SetSwapping(true);
    t.At(7, 6)->SetShattered(true);
    board.Collapse();
    EXPECT_EQ(t.At(3, 6), swapping);
    EXPECT_EQ(t.At(4, 6), nullptr);  // the hole under the swapping gem stays
    // The count is kept for all boards together, so tests compare it with an earlier reading and
    // not with a fixed number.
    const uint64_t writes = Board::CellWrites();
    board.Collapse();  // nothing changed since
    EXPECT_EQ(Board::CellWrites(), writes);

    Gem* above = t.At(6, 4);
    t.At(7, 4)->SetShattered(true);  // a gem's change alone writes no cell
    // No gem is shattered in this column now; the end of the swap alone must make the next
    // collapse look at it again, or the gem would hang above the hole at row 4.
    swapping->SetSwapping(false);    // the swap ends: the gem falls onto the stack below it
    EXPECT_EQ(Board::CellWrites(), writes);
    board.Collapse();
    EXPECT_EQ(t.At(7, 4), above);
    EXPECT_EQ(t.At(0, 4), nullptr);
    EXPECT_EQ(t.At(4, 6), swapping);
    EXPECT_EQ(swapping->GetRow(), 4);
    EXPECT_EQ(t.At(0, 6), nullptr);
    EXPECT_GT(Board::CellWrites(), writes);
    // One gem went in the first collapse and one in the last: the count adds up over collapses and
    // is not started again by each.
    EXPECT_EQ(board.GetRemovedCount(), 2);
}

// Flags a collapse never reads leave it nothing to do; a gem's row set off its cell is read again.
TEST_F(BoardTest, ACollapseAfterAnotherReadsAColumnAgainForARowButNotForFlags) {
    t.Load(kNoMoveBoard);
    board.Collapse();
    Gem* gem = t.At(5, 2);
    // None of these five states decides where a gem comes to rest, so setting them must not cost a
    // new pass over the column.
    gem->StartTimer(4.0f);
    gem->SetFalling(true);
    gem->SetLandingPending(true);
    gem->SetHintMove(true);
    gem->SetLocked(true);
    const uint64_t writes = Board::CellWrites();
    board.Collapse();
    EXPECT_EQ(Board::CellWrites(), writes);
    EXPECT_EQ(t.At(5, 2), gem);
    // The gem now claims row 3 while it sits in the cell of row 5. The cell is what counts, and
    // the collapse corrects the gem.
    gem->SetRow(3);
    board.Collapse();
    EXPECT_EQ(gem->GetRow(), 5) << "put back in its cell's row";
    EXPECT_EQ(t.At(5, 2), gem);
    EXPECT_GT(Board::CellWrites(), writes);
}

TEST_F(BoardTest, ShatteredGemWithoutAColourIsCountedButNotPerColour) {
    t.Load(kNoMoveBoard);
    // Colour 8 would be counter 7, one past the end of the seven counters, so such a gem may go
    // into the total only.
    t.At(7, 0)->SetColor(8);
    t.At(7, 0)->SetShattered(true);
    board.Collapse();
    EXPECT_EQ(board.GetRemovedCount(), 1);
    for (int count : board.GetRemovedCountsPerColor()) EXPECT_EQ(count, 0);
}

TEST_F(BoardTest, RandomColourMapsTheDrawnPositionThroughTheColoursInPlay) {
    // With the colours in play 5, 4, 2, 6, 1, 7, 3, the positions 0, 4 and 6 give the colours 5, 1
    // and 3.
    host.script[1] = {0, 4, 6};
    EXPECT_EQ(board.GetRandomColor(1), 5);
    EXPECT_EQ(board.GetRandomColor(1), 1);
    EXPECT_EQ(board.GetRandomColor(1), 3);
    ASSERT_EQ(host.draws.size(), 3u);
    EXPECT_FLOAT_EQ(host.draws[0].lo, 0.0f);
    // The upper end is the number of colours in play, so a shorter list narrows the draw.
    EXPECT_FLOAT_EQ(host.draws[0].hi, 7.0f);
    EXPECT_EQ(host.traces[0], "\nREPLAY : RandomColor : 5");
    EXPECT_EQ(host.traces[1], "\nREPLAY : RandomColor : 1");
    // A host that keeps no log is handed no lines; the draws and colours stay the same.
    host.traces.clear();
    host.keepsLog = false;
    host.script[1] = {0, 4};
    EXPECT_EQ(board.GetRandomColor(1), 5);
    EXPECT_EQ(board.GetRandomColor(1), 1);
    // Three draws before and two now: switching the log off must not change how far the stream
    // moves, or a logged and an unlogged round would part ways.
    EXPECT_EQ(host.draws.size(), 5u);
    EXPECT_TRUE(host.traces.empty());
}

TEST_F(BoardTest, RandomColourWithoutColoursOrStreamDrawsNothing) {
    host.missingStreams = {9};
    EXPECT_EQ(board.GetRandomColor(9), 0);
    host.colors.clear();
    // The reset starts the board over with the host's list, now empty. Colour 0 then means that
    // there was nothing to choose from.
    board.Reset();
    EXPECT_EQ(board.GetRandomColor(1), 0);
    EXPECT_TRUE(host.draws.empty());
}

TEST_F(BoardTest, AssignRandomColoursDrawsOnceFromTheSpawnStreamPerGem) {
    std::vector<Gem*> made = board.FillEmptyCells();
    std::vector<Gem*> three(made.begin(), made.begin() + 3);
    // Positions 1, 2 and 3 stand for the colours 4, 2 and 6, given out in the order of the list.
    host.script[1] = {1, 2, 3};
    board.AssignRandomColors(three);
    EXPECT_EQ(three[0]->GetColor(), 4);
    EXPECT_EQ(three[1]->GetColor(), 2);
    EXPECT_EQ(three[2]->GetColor(), 6);
    EXPECT_EQ(host.draws.size(), 3u);
    for (const auto& draw : host.draws) EXPECT_EQ(draw.stream, 1);
}

TEST_F(BoardTest, RandomGemRedrawsEmptyCellsAndGivesNoneOnAnEmptyBoard) {
    EXPECT_EQ(board.GetRandomGem(2), nullptr);
    EXPECT_TRUE(host.draws.empty());  // no endless loop, no draw

    t.Load(kNoMoveBoard);
    std::vector<Gem*> cells = board.GetCells();
    cells[10] = nullptr;
    board.SetCells(cells);
    // The first two draws hit the emptied cell 10 and are repeated; the third finds cell 11, row
    // 1, column 3. Every try is a draw of its own and writes its own trace line.
    host.script[2] = {10, 10, 11};
    EXPECT_EQ(board.GetRandomGem(2), t.At(1, 3));
    EXPECT_EQ(host.draws.size(), 3u);
    EXPECT_EQ(host.traces.size(), 3u);
    EXPECT_EQ(host.traces[0], "\nREPLAY : GetRandomGem");
    EXPECT_FLOAT_EQ(host.draws[0].hi, 64.0f);
}

TEST_F(BoardTest, NonCornerRandomGemSkipsCornersAndEmptyCells) {
    t.Load(kNoMoveBoard);
    std::vector<Gem*> cells = board.GetCells();
    cells[20] = nullptr;
    board.SetCells(cells);
    // Cells 56 and 63 are the bottom corners and cell 20 is empty, so three draws are thrown away
    // before cell 21, row 2, column 5, is accepted.
    host.script[4] = {56, 63, 20, 21};
    EXPECT_EQ(board.GetNonCornerRandomGem(4), t.At(2, 5));
    EXPECT_EQ(host.draws.size(), 4u);
    EXPECT_EQ(host.traces.back(), "\nREPLAY : GetNonCornerRandomGem");

    // Only corner dudu left: none, without drawing.
    std::vector<Gem*> corners(64, nullptr);
    corners[56] = cells[56];
    corners[63] = cells[63];
    // Every draw would now be refused. The board has to see beforehand that no cell qualifies,
    // since drawing again and again would never end.
    board.SetCells(corners);
    host.draws.clear();
    EXPECT_EQ(board.GetNonCornerRandomGem(4), nullptr);
    EXPECT_TRUE(host.draws.empty());
}

TEST_F(BoardTest, RandomDuduOfTypeAndColourFiltersCandidatesInCellOrder) {
    t.Load(kNoMoveBoard);
    // Kind -1 lets every kind through, the 2 is the stream to draw from, and count -1 asks for all
    // candidates, which come back in cell order.
    std::vector<Gem*> all = board.GetRandomDuduOfTypeAndColor(-1, 1, 2, -1, 0, false);
    std::vector<std::string> labels = Labels(all);
    ASSERT_FALSE(all.empty());
    for (const Gem* gem : all) EXPECT_EQ(gem->GetColor(), 1);
    EXPECT_TRUE(host.draws.empty());  // count -1 draws nothing

    // Tags, shattering, the kind and the excluded colour each remove candidates.
    all[0]->GetTags2()["RareGemToken"] = nullptr;
    all[1]->SetShattered(true);
    all[2]->SetKind(kGemFlame, true);
    std::vector<Gem*> fewer = board.GetRandomDuduOfTypeAndColor(kGemNormal, 1, 2, -1, 0, false);
    EXPECT_EQ(fewer.size(), all.size() - 3);
    // Asking for colour 8 does not narrow the choice, and the 1 after the count shuts out red.
    // What is left is every gem that is not red, so the three reds altered above make no
    // difference.
    EXPECT_TRUE(board.GetRandomDuduOfTypeAndColor(-1, 8, 2, -1, 1, false).size() == 64u - all.size());

    // excludeScored skips dudu the score keeper holds an entry for.
    host.scoredGems = {fewer[0]};
    EXPECT_EQ(board.GetRandomDuduOfTypeAndColor(kGemNormal, 1, 2, -1, 0, true).size(),
              fewer.size() - 1);
}

TEST_F(BoardTest, RandomDuduDrawsDownToTheCountInDrawnOrder) {
    t.Load(kNoMoveBoard);
    std::vector<Gem*> reds = board.GetRandomDuduOfTypeAndColor(-1, 1, 2, -1, 0, false);
    const size_t n = reds.size();
    // Each pick leaves the list, so the next position counts among those that remain: with 16 reds
    // the ranges are 16, 15 and 14.
    host.script[2] = {2, 0, 1};
    std::vector<Gem*> picked = board.GetRandomDuduOfTypeAndColor(-1, 1, 2, 3, 0, false);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[0], reds[2]);
    EXPECT_EQ(picked[1], reds[0]);
    EXPECT_EQ(picked[2], reds[3]);  // after removing reds[2] and reds[0], index 1 is reds[3]
    ASSERT_EQ(host.draws.size(), 3u);
    EXPECT_FLOAT_EQ(host.draws[0].hi, static_cast<float>(n));
    EXPECT_FLOAT_EQ(host.draws[1].hi, static_cast<float>(n - 1));
    EXPECT_EQ(host.traces[0], "\nREPLAY : GetRandomGemOfTypeAndColor");

    // A count above the number of candidates returns every candidate; 0 returns none.
    host.draws.clear();
    EXPECT_EQ(board.GetRandomDuduOfTypeAndColor(-1, 1, 2, 100, 0, false).size(), n);
    // Asking for 100 draws once per candidate and stops when the list is used up. Taking them all
    // this way still costs draws, unlike count -1.
    EXPECT_EQ(host.draws.size(), n);
    host.draws.clear();
    EXPECT_TRUE(board.GetRandomDuduOfTypeAndColor(-1, 1, 2, 0, 0, false).empty());
    // Only -1 means all of them; another negative count behaves like 0.
    EXPECT_TRUE(board.GetRandomDuduOfTypeAndColor(-1, 1, 2, -3, 0, false).empty());
    EXPECT_TRUE(host.draws.empty());
}

TEST_F(BoardTest, IdleVariantAlsoSkipsFallingAndBusyDudu) {
    t.Load(kNoMoveBoard);
    std::vector<Gem*> reds = board.GetRandomDuduOfTypeAndColor(-1, 1, 2, -1, 0, false);
    reds[0]->SetFalling(true);
    reds[1]->SetMatchState(true);
    EXPECT_EQ(board.GetRandomIdleDuduOfTypeAndColor(-1, 1, 2, -1, 0, false).size(),
              reds.size() - 2);
    // The plain query still returns the falling and the matched gem. Only the idle variant leaves
    // them out.
    EXPECT_EQ(board.GetRandomDuduOfTypeAndColor(-1, 1, 2, -1, 0, false).size(), reds.size());
}

TEST_F(BoardTest, ScrambleWithTwoIdleDuduInARowDrawsOnceAndLeavesTheRow) {
    t.Load(kNoMoveBoard);
    // Row 4 keeps only two idle dudu: columns 1 and 6.
    for (int column = 0; column < 8; ++column) {
        if (column != 1 && column != 6) t.At(4, column)->SetMatchState(true);
    }
    // Every other row is busy so that only row 4 draws.
    for (int row = 0; row < 8; ++row) {
        if (row == 4) continue;
        for (int column = 0; column < 8; ++column) t.At(row, column)->SetFalling(true);
    }
    Gem* a = t.At(4, 1);
    Gem* b = t.At(4, 6);
    board.ScrambleDudu(4);
    EXPECT_EQ(t.At(4, 1), a);
    EXPECT_EQ(t.At(4, 6), b);
    ASSERT_EQ(host.draws.size(), 1u);
    EXPECT_EQ(host.draws[0].stream, 4);
    // For two gems the range is 0 to 0, so the value can only be 0 and the order cannot change.
    // The draw is made all the same and moves stream 4 on by one.
    EXPECT_FLOAT_EQ(host.draws[0].hi, 0.0f);
    EXPECT_EQ(host.traces, (std::vector<std::string>{"\nREPLAY : ScrambleDudu"}));
}

TEST_F(BoardTest, ScrambleShufflesEachRowAndKeepsTheCornerKinds) {
    t.Load(kNoMoveBoard);
    t.At(7, 0)->SetKind(kGemCornerLeft, true);
    Gem* corner = t.At(7, 0);
    // Each row of 8 idle dudu draws 7 times (j = 1..7); row 7 has 7 idle dudu and draws 6 times.
    board.ScrambleDudu(4);  // the scripted stream gives 0 every time
    // Seven full rows make 49 draws and the bottom row 6, so 55 in all. The corner gem is left out
    // of its row's shuffle and lowers the number of draws.
    EXPECT_EQ(host.draws.size(), 7u * 7u + 6u);
    EXPECT_EQ(t.At(7, 0), corner);
    // With every draw 0 each row rotates: the gem from column 0 ends in column 7.
    EXPECT_EQ(t.At(0, 7)->GetColor(), 1);  // kNoMoveBoard row 0 starts with R
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            // A gem that has moved must carry the row and column of its new cell, not only stand
            // in it.
            EXPECT_EQ(t.At(row, column)->GetRow(), row);
            EXPECT_EQ(t.At(row, column)->GetColumn(), column);
        }
    }
}

TEST_F(BoardTest, IdleAndSettledQueriesNeedAFullBoard) {
    EXPECT_FALSE(board.AreAllDuduIdle());
    t.Load(kNoMoveBoard);
    EXPECT_TRUE(board.AreAllDuduIdle());
    EXPECT_TRUE(board.AreAllDuduSettled());
    EXPECT_TRUE(board.IsMostlyIdle());
    // A gem in a match is not idle but does count as settled, so the two queries are not
    // interchangeable.
    t.At(0, 0)->SetInMatch(true);
    EXPECT_FALSE(board.AreAllDuduIdle());
    EXPECT_TRUE(board.AreAllDuduSettled());
    std::vector<Gem*> cells = board.GetCells();
    cells[5] = nullptr;
    board.SetCells(cells);
    EXPECT_FALSE(board.AreAllDuduSettled());

    // Mostly idle means more than 31 idle dudu.
    t.Load(kNoMoveBoard);
    // 33 falling gems leave 31 idle, just too few. Stopping one of them makes 32, which is enough.
    for (int i = 0; i < 33; ++i) board.GetCells()[static_cast<size_t>(i)]->SetFalling(true);
    EXPECT_FALSE(board.IsMostlyIdle());
    board.GetCells()[0]->SetFalling(false);
    EXPECT_TRUE(board.IsMostlyIdle());
}

TEST_F(BoardTest, CollectDuduSkipsHypercubesExceptWhenCollectingEverything) {
    t.Load(kNoMoveBoard);
    t.At(0, 0)->SetKind(kGemHypercube, true);  // a red hypercube
    // The list starts with a gem in it to show that a call replaces what was there: the last one
    // leaves 64 entries, not 64 on top of the reds.
    std::vector<Gem*> out{t.At(1, 1)};
    board.CollectDudu(1, out);
    for (const Gem* gem : out) {
        EXPECT_EQ(gem->GetColor(), 1);
        EXPECT_NE(gem->GetKind(), kGemHypercube);
    }
    const size_t reds = out.size();
    // The candidate query does count the red hypercube, hence one more than were collected.
    EXPECT_EQ(board.GetRandomDuduOfTypeAndColor(-1, 1, 2, -1, 0, false).size(), reds + 1);
    // Colour 0 collects the whole board, and the hypercube with it.
    board.CollectDudu(0, out);
    EXPECT_EQ(out.size(), 64u);
}

TEST_F(BoardTest, DuduInBoxUsesDisplayPositionsClampedToTheBoard) {
    t.Load(kNoMoveBoard);
    t.At(0, 3)->SetY(-1.5f);  // still above the board
    std::vector<Gem*> out;
    board.GetDuduInBox(out, 3.0f, 0.0f, 1.0f);
    // x in [2, 4], y in [-1, 1]: rows 0 and 1 of columns 2..4, but (0, 3) is at y -1.5.
    EXPECT_EQ(Labels(out), (std::vector<std::string>{"2x0", "4x0", "2x1", "3x1", "4x1"}));
    // Unlike CollectDudu, this keeps what the list already holds, so callers that want only one
    // box must pass an empty list.
    board.GetDuduInBox(out, 7.0f, 7.0f, 0.5f);  // appends
    EXPECT_EQ(out.size(), 6u);
    EXPECT_EQ(out.back()->GetCellLabel(), "7x7");
}

TEST_F(BoardTest, CountDuduOfColourCanIgnoreNewDudu) {
    t.Load(kNoMoveBoard);
    EXPECT_EQ(board.CountDuduOfColor(1, true), 16);
    EXPECT_EQ(board.CountDuduOfColor(1, false), 0);  // nobody has aged yet
    // One update is enough to make a gem count as no longer new. Cell (0, 0) is red, so the count
    // goes from 0 to 1.
    t.At(0, 0)->Update();
    EXPECT_EQ(board.CountDuduOfColor(1, false), 1);
}

TEST_F(BoardTest, FlameConversionRollsForEveryNewNormalGem) {
    std::vector<Gem*> made = board.FillEmptyCells();
    for (Gem* gem : made) gem->SetColor(2);
    made[1]->SetKind(kGemStar, true);  // not normal: no roll
    made[2]->SetColor(3);              // rolls, wrong colour
    // made[0] is the bottom-left corner gem (column 0, row 7): rolls, never converts.
    std::vector<int> rolls(64, 99);
    // The scripted values go to the gems that roll, not to positions in the fill. The star at
    // made[1] takes none, so from made[2] on the value's index is one lower than the gem's.
    rolls[0] = 0;
    rolls[1] = 0;   // made[2]
    rolls[2] = 25;  // made[3]: equal to the chance converts
    rolls[3] = 26;  // made[4]: above it does not
    host.script[2] = std::deque<int>(rolls.begin(), rolls.end());
    board.ConvertNewDuduToFlame(2, 25.0f);
    // 64 new gems less the star. The roll comes before the tests for colour and corner, so the
    // number of draws depends only on how many new gems are normal.
    EXPECT_EQ(host.draws.size(), 63u);
    for (const auto& draw : host.draws) {
        EXPECT_EQ(draw.stream, 2);
        EXPECT_FLOAT_EQ(draw.hi, 100.0f);
    }
    ASSERT_EQ(host.recordedSpecials.size(), 1u);
    EXPECT_EQ(host.recordedSpecials[0].first, made[3]);
    EXPECT_EQ(host.recordedSpecials[0].second, kGemFlame);
    EXPECT_TRUE(host.traces.empty());
}

TEST_F(BoardTest, FlameConversionWhileReplayingRollsAsLiveButConvertsNothing) {
    // The replay's log brings the flame dudu; the rolls keep the board stream in step.
    std::vector<Gem*> made = board.FillEmptyCells();
    for (Gem* gem : made) gem->SetColor(2);
    made[1]->SetKind(kGemStar, true);
    host.replaying = true;
    // Every roll is 0 against a chance of 100, so in a live round each gem that may convert would
    // do so. That none does here is due to the replay alone.
    host.script[2] = std::deque<int>(64, 0);
    board.ConvertNewDuduToFlame(2, 100.0f);
    EXPECT_EQ(host.draws.size(), 63u);
    for (const auto& draw : host.draws) EXPECT_EQ(draw.stream, 2);
    EXPECT_TRUE(host.recordedSpecials.empty());
    for (Gem* gem : made) EXPECT_NE(gem->GetKind(), kGemFlame);
}

TEST_F(BoardTest, ResetKeepsTheRoundsDuduForTheNextAndStartsIdsAgain) {
    t.Load(kNoMoveBoard);
    const size_t made = board.GetGemPool().GetCreatedCount();
    EXPECT_GE(made, 64u);
    Gem* first = board.GetGemById(0);
    ASSERT_NE(first, nullptr);
    // What a gem's own reset keeps must not reach the next round either.
    first->SetDestroyerKind(kGemFlame);
    first->SetHintPartner(true);
    first->SetBonusUnmultiplied(true);
    board.Reset();
    EXPECT_EQ(board.GetStamp(), 0);
    EXPECT_EQ(board.GetGemById(0), nullptr);
    const std::vector<Gem*>& fresh = board.FillEmptyCells();
    ASSERT_EQ(fresh.size(), 64u);
    EXPECT_EQ(board.GetGemPool().GetCreatedCount(), made);  // the next round makes no gem
    // The pool gives the gems back in their first order, so the same object is id 0 again. A
    // pointer kept from the last round therefore points at a live gem of the new one.
    EXPECT_EQ(fresh.front(), first);
    EXPECT_EQ(first->GetId(), 0);
    EXPECT_EQ(first->GetDestroyerKind(), 0);
    EXPECT_FALSE(first->IsHintPartner());
    EXPECT_FALSE(first->IsBonusUnmultiplied());
}

TEST_F(BoardTest, ShatterDuduShattersEveryListedGem) {
    t.Load(kNoMoveBoard);
    // An empty entry in the list is passed over. The listed gems are only marked and can still be
    // found in their cells until the next collapse.
    board.ShatterDudu({t.At(0, 0), nullptr, t.At(1, 1)});
    EXPECT_TRUE(t.At(0, 0)->IsShattered());
    EXPECT_TRUE(t.At(1, 1)->IsShattered());
    EXPECT_FALSE(t.At(2, 2)->IsShattered());
}

}  // namespace board_test
