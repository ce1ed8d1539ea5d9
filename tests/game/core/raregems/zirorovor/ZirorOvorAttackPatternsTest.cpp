// The Ziror Ovor's attack masks: the cells of every pattern and prestige frame of the three
// variants, the bands the attack choice relies on, and the two setters.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/core/raregems/zirorovor/AttackPattern.h"
#include "game/core/raregems/zirorovor/ZirorOvorAttackPatterns.h"

namespace KruspTest {
namespace {

using KruspCore::AttackPattern;
using KruspCore::ZirorOvorAttackPatterns;
using Cells = std::set<std::pair<int, int>>;

// Cells written the way the pattern tables give them: "rows:columns" groups separated by ';',
// each side a single number, a range "a-b" or a list "a,b,c"; "" is no cell.
std::vector<int> Numbers(const std::string& text) {
    std::vector<int> out;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        // A dash always means a range, so negative numbers can't be written in this notation.
        const size_t dash = part.find('-');
        if (dash == std::string::npos) {
            out.push_back(std::stoi(part));
        } else {
            // Both ends belong to the range: "4-6" gives 4, 5 and 6. A range whose first number is
            // the larger gives nothing.
            for (int v = std::stoi(part.substr(0, dash)); v <= std::stoi(part.substr(dash + 1)); ++v) out.push_back(v);
        }
    }
    return out;
}

// Each group stands for every pairing of its rows with its columns. "2:3-5;3-5:2-5" gives 3 cells
// in row 2 and 4 in each of rows 3 to 5, 15 in all. The result is a set, so the order of groups
// and repeated cells make no difference to a comparison.
Cells Parse(const std::string& text) {
    Cells cells;
    std::stringstream groups(text);
    std::string group;
    while (std::getline(groups, group, ';')) {
        // Lets a doubled separator pass. An empty text never gets here, because getline finds no
        // group in it.
        if (group.empty()) continue;
        // Every group must have its colon, as the rows are cut from the left of it and the columns
        // from the right.
        const size_t colon = group.find(':');
        for (int row : Numbers(group.substr(0, colon))) {
            for (int column : Numbers(group.substr(colon + 1))) cells.insert({row, column});
        }
    }
    return cells;
}

// Reads a mask back through IsSet into the form Parse returns, so the two compare directly. It
// looks only at the 8 x 8 board, so a mask of the wrong size can go unnoticed here; ExpectFullSize
// covers that.
Cells CellsOf(const AttackPattern& pattern) {
    Cells cells;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            if (pattern.IsSet(row, column)) cells.insert({row, column});
        }
    }
    return cells;
}

// Every built-in mask has eight rows of eight bits.
void ExpectFullSize(const AttackPattern& pattern) {
    // A failed ASSERT leaves only this helper, and the calling test carries on. ASSERT macros need
    // a function returning void.
    ASSERT_EQ(pattern.rows.size(), 8u);
    for (const auto& row : pattern.rows) EXPECT_EQ(row.size(), 8u);
}

// The expected content of one variant. The position of a text in its list is the index of the
// pattern it describes, so reordering a list changes what is checked.
struct VariantTable {
    const char* name;
    // Creates the variant behind a base class pointer, so one loop can test all three. A plain
    // function pointer is enough because the lambdas capture nothing.
    std::unique_ptr<ZirorOvorAttackPatterns> (*make)();
    std::vector<std::string> small;
    std::vector<std::string> big;
    std::vector<std::string> frames;
};

std::vector<VariantTable> Tables() {
    std::vector<VariantTable> tables;
    // In this variant every small pattern is a single full row or column, 8 cells.
    tables.push_back({"First",
                      [] { return std::unique_ptr<ZirorOvorAttackPatterns>(new KruspCore::ZirorOvorAttackPatternsFirst); },
                      {"2:0-7", "0-7:0", "0-7:7", "5:0-7"},
                      {"2:3-5;3-5:2-5", "3:0-1;4-6:0-2;7:0-3"},
                      {"0-7:1", "0-3:0", "4:4", "3:3", "4:3", "3:2", "4:2", "1-3:2", "1-3:3", "5-6:3-6"}});
    // Small patterns of 12 cells here: a full line of 8 plus half of the line beside it, as in
    // "2:0-7;3:0-3". The closing "" is a real frame without cells and counts towards the ten.
    tables.push_back({"Second",
                      [] { return std::unique_ptr<ZirorOvorAttackPatterns>(new KruspCore::ZirorOvorAttackPatternsSecond); },
                      {"2:0-7;3:0-3", "0-3:0-1;4-7:0", "0-3:6-7;4-7:7", "4:4-7;5:0-7"},
                      {"2:3-5;3-5:2-6", "3:0-1;4:0-2;5-6:0-3;7:0-4"},
                      {"4:1-2", "0:0;3:1-3", "0:1,5;2:1,3", "0:2,4-6", "1:2,4;2:1,6", "3:0,5;5:4;7:5,7",
                       "1:2;2:3;5:7;6:6", "1:0-1;3-4:7", "2:4;3:1,3,5,7", ""}});
    // Small patterns of 16 cells, two full lines each, and only three prestige frames where the
    // other variants have ten.
    tables.push_back({"Third",
                      [] { return std::unique_ptr<ZirorOvorAttackPatterns>(new KruspCore::ZirorOvorAttackPatternsThird); },
                      {"2-3:0-7", "0-7:0-1", "0-7:6-7", "4-5:0-7"},
                      {"2:3-6;3:2-6;4-5:2-7", "3:0-2;4-6:0-3;7:0-5"},
                      {"0:0;1:2;2:0,4;3:2;4:0", "0-1:4-6", "1-6:1-5"}});
    return tables;
}

TEST(ZirorOvorAttackPatternsTest, EveryVariantHoldsTheCellsOfItsTables) {
    for (const VariantTable& table : Tables()) {
        SCOPED_TRACE(table.name);
        const auto patterns = table.make();
        ASSERT_EQ(patterns->GetSmallCount(), 4);
        ASSERT_EQ(patterns->GetBigCount(), 2);
        // The counts are asserted before the loops, since the same indexes are then used on the
        // table's own lists.
        ASSERT_EQ(patterns->GetPrestigeFrameCount(), static_cast<int>(table.frames.size()));
        for (int i = 0; i < 4; ++i) {
            ExpectFullSize(patterns->GetSmallPattern(i));
            EXPECT_EQ(CellsOf(patterns->GetSmallPattern(i)), Parse(table.small[static_cast<size_t>(i)])) << "small " << i;
        }
        for (int i = 0; i < 2; ++i) {
            ExpectFullSize(patterns->GetBigPattern(i));
            EXPECT_EQ(CellsOf(patterns->GetBigPattern(i)), Parse(table.big[static_cast<size_t>(i)])) << "big " << i;
        }
        const auto frames = patterns->GetPrestigeFrames();
        for (size_t i = 0; i < frames.size(); ++i) {
            ExpectFullSize(frames[i]);
            EXPECT_EQ(CellsOf(frames[i]), Parse(table.frames[i])) << "frame " << i;
        }
    }
}

// Repeats none of the exact cells, so changing a mask together with its table still fails here if
// the mask leaves its band.
TEST(ZirorOvorAttackPatternsTest, SmallPatternsKeepToTheBandsTheAttackChoiceSteersBy) {
    // small 0 within rows 2-3, small 1 within columns 0-1, small 2 within columns 6-7, small 3
    // within rows 4-5.
    const auto inBand = [](int index, int row, int column) {
        // The default branch stands for index 3, the last one the loop below passes in.
        switch (index) {
            case 0: return row >= 2 && row <= 3;
            case 1: return column <= 1;
            case 2: return column >= 6;
            default: return row >= 4 && row <= 5;
        }
    };
    for (const VariantTable& table : Tables()) {
        const auto patterns = table.make();
        for (int i = 0; i < 4; ++i) {
            const Cells cells = CellsOf(patterns->GetSmallPattern(i));
            // Without this an empty mask would pass, as the loop over its cells would check
            // nothing.
            EXPECT_FALSE(cells.empty());
            for (const auto& [row, column] : cells) EXPECT_TRUE(inBand(i, row, column)) << table.name << " small " << i;
        }
    }
}

TEST(ZirorOvorAttackPatternsTest, GettersHandOutCopiesAndNothingForAnIndexOutsideTheList) {
    KruspCore::ZirorOvorAttackPatternsFirst patterns;
    AttackPattern copy = patterns.GetSmallPattern(0);
    // Cell 7,7 lies outside the pattern's row 2, so a getter that handed out the stored mask would
    // show it in the next comparison.
    copy.Set(7, 7);
    EXPECT_EQ(CellsOf(patterns.GetSmallPattern(0)), Parse("2:0-7"));
    // A bad index gives a mask with no rows at all, unlike a blank one, which has eight clear
    // rows. With four small patterns, 4 is the first index past the end; for the two big ones it
    // is 2.
    for (int bad : {-1, 4, 100}) EXPECT_TRUE(patterns.GetSmallPattern(bad).rows.empty()) << bad;
    for (int bad : {-1, 2}) EXPECT_TRUE(patterns.GetBigPattern(bad).rows.empty()) << bad;
    // The base class on its own holds no patterns, so even index 0 is outside its list.
    const ZirorOvorAttackPatterns empty;
    EXPECT_TRUE(empty.GetSmallPattern(0).rows.empty());
    EXPECT_TRUE(empty.GetPrestigeFrames().empty());
}

TEST(ZirorOvorAttackPatternsTest, SetPatternCopiesGivenRowsBitForBitAndKeepsEmptyRows) {
    KruspCore::ZirorOvorAttackPatternsFirst patterns;
    // Only row 0 given, column 0 alone: small 1 (column 0 everywhere) keeps rows 1-7.
    AttackPattern rows;
    rows.rows.push_back({true, false, false, false, false, false, false, false});
    // The first argument picks the list, true for small and false for big; the last is the index
    // in that list.
    patterns.SetPattern(true, rows, 1);
    EXPECT_EQ(CellsOf(patterns.GetSmallPattern(1)), Parse("0-7:0"));

    // Row 0 now has columns 1 and 2 set and column 0 clear. A merge that only added bits would
    // leave 0:0 behind.
    rows.rows[0] = {false, true, true, false, false, false, false, false};
    patterns.SetPattern(true, rows, 1);
    EXPECT_EQ(CellsOf(patterns.GetSmallPattern(1)), Parse("0:1-2;1-7:0")) << "clear bits clear";

    // An empty row leaves its row; a short row changes only its bits.
    AttackPattern mixed;
    // Rows 0 and 2 are empty and keep what they had. Row 1 clears three bits that were already
    // clear, and row 3 sets only column 0, so its columns 2 to 5 stay and it ends as 0,2-5.
    mixed.rows = {{}, {false, false, false}, {}, {true}};
    patterns.SetPattern(false, mixed, 0);
    EXPECT_EQ(CellsOf(patterns.GetBigPattern(0)), Parse("2:3-5;3:0,2-5;4-5:2-5"));

    // No rows, a list index out of range, or rows and bits beyond the board change nothing.
    const Cells before = CellsOf(patterns.GetBigPattern(1));
    patterns.SetPattern(false, AttackPattern{}, 1);
    patterns.SetPattern(false, AttackPattern::Blank(), 2);
    patterns.SetPattern(true, AttackPattern::Blank(), -1);
    AttackPattern wide;
    // A mask of 12 x 12, larger than the board, of which only the first eight rows and columns may
    // count.
    wide.rows.assign(12, std::vector<bool>(12, true));
    wide.rows[3].assign(12, false);
    // With row 3 and column 0 cleared, what remains on the board is columns 1 to 7 of the seven
    // other rows, 49 cells.
    for (int r = 0; r < 8; ++r) wide.rows[static_cast<size_t>(r)][0] = false;
    patterns.SetPattern(false, wide, 1);
    // The oversized input must not make the stored mask grow.
    ExpectFullSize(patterns.GetBigPattern(1));
    EXPECT_EQ(CellsOf(patterns.GetBigPattern(1)), Parse("0-2:1-7;4-7:1-7"));
    EXPECT_NE(CellsOf(patterns.GetBigPattern(1)), before);
}

TEST(ZirorOvorAttackPatternsTest, SetPrestigeFramesReplacesGivenFramesAndKeepsTheRest) {
    KruspCore::ZirorOvorAttackPatternsSecond patterns;
    // Two frames for a variant that holds ten, so frames 2 to 9 must stay as built.
    std::vector<AttackPattern> frames(2, AttackPattern::Blank());
    frames[0].Set(7, 7);
    frames[1].rows[4].clear();  // an empty row: frame 1 keeps its row 4
    patterns.SetPrestigeFrames(frames);
    const auto after = patterns.GetPrestigeFrames();
    // The number of frames is fixed by the variant; a shorter list doesn't cut it down.
    ASSERT_EQ(after.size(), 10u);
    EXPECT_EQ(CellsOf(after[0]), Parse("7:7"));
    EXPECT_EQ(CellsOf(after[1]), Cells{}) << "row 3 cleared, row 0 cleared";
    EXPECT_EQ(CellsOf(after[2]), Parse("0:1,5;2:1,3")) << "beyond the argument's frames";

    // More frames than the set holds: the extra ones are ignored.
    KruspCore::ZirorOvorAttackPatternsThird third;
    // Five frames for a variant that holds three; the first three are replaced by blank ones.
    std::vector<AttackPattern> many(5, AttackPattern::Blank());
    third.SetPrestigeFrames(many);
    EXPECT_EQ(third.GetPrestigeFrameCount(), 3);
    for (const auto& frame : third.GetPrestigeFrames()) EXPECT_TRUE(CellsOf(frame).empty());
    // An empty list removes no frames.
    third.SetPrestigeFrames({});
    EXPECT_EQ(third.GetPrestigeFrameCount(), 3);
}

}  // namespace
}  // namespace KruspTest
