/*
 * Runs the match finder over boards written as 64-letter patterns and checks the runs, sets and
 * links it reports. A pattern is loaded into a TestBoard, single gems may then be altered, and
 * FindMatches fills a list of sets whose matches point at the board's gems. Cells count row by
 * row, so index 24 + 2 is row 3, column 2, while labels read column first, "2x3". The scan also
 * writes to the gems, setting their in-match flag and move id, so several tests look at the gems
 * and not just at the sets. The last tests use Match, MatchSet and the override lookup without a
 * board.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/matching/Match.h"
#include "game/core/matching/MatchGenerator.h"
#include "game/core/matching/MatchSet.h"
#include "tests/game/core/BoardFixtures.h"

namespace matcher_test {

using namespace KruspCore;
using KruspTest::Labels;
using KruspTest::TestBoard;

// A background with no line of three anywhere (two colours alternating in pairs, shifted).
const std::string kQuiet =
    "GGPPGGPP"
    "PPGGPPGG"
    "GGPPGGPP"
    "PPGGPPGG"
    "GGPPGGPP"
    "PPGGPPGG"
    "GGPPGGPP"
    "PPGGPPGG";

// kQuiet with the given cells replaced: {index, letter}.
std::string With(std::initializer_list<std::pair<int, char>> cells) {
    // Works on a copy, so kQuiet stays the same for every case. The index is not checked and has
    // to lie in 0 to 63.
    std::string pattern = kQuiet;
    for (auto [index, letter] : cells) pattern[static_cast<size_t>(index)] = letter;
    return pattern;
}

class MatcherTest : public ::testing::Test {
protected:
    // Loads and scans in one go. Tests that alter gems or overrides in between must call Load and
    // FindMatches themselves, because loading again would put the pattern's gems back.
    std::vector<MatchSet*> Find(const std::string& pattern) {
        t.Load(pattern);
        std::vector<MatchSet*> sets;
        t.board.FindMatches(sets);
        return sets;
    }
    TestBoard t;
};

// The other tests rest on this one: if the background matched by itself, their set counts would be
// off.
TEST_F(MatcherTest, QuietBackgroundHasNoMatch) { EXPECT_TRUE(Find(kQuiet).empty()); }

TEST_F(MatcherTest, StraightRunsGiveOneMatchOfTheirLength) {
    struct Case {
        const char* name;
        std::string pattern;
        int length;
        bool horizontal;
    };
    // Indices are written as row start plus column, so 16 + 2 to 16 + 4 is row 2, columns 2 to 4,
    // and 56 to 63 is the whole bottom row.
    const Case cases[] = {
        {"three in a row", With({{16 + 2, 'R'}, {16 + 3, 'R'}, {16 + 4, 'R'}}), 3, true},
        {"four in a column", With({{8 + 5, 'R'}, {16 + 5, 'R'}, {24 + 5, 'R'}, {32 + 5, 'R'}}), 4,
         false},
        {"five in a row",
         With({{40 + 1, 'B'}, {40 + 2, 'B'}, {40 + 3, 'B'}, {40 + 4, 'B'}, {40 + 5, 'B'}}), 5, true},
        {"a full row of eight", With({{56, 'Y'}, {57, 'Y'}, {58, 'Y'}, {59, 'Y'}, {60, 'Y'},
                                      {61, 'Y'}, {62, 'Y'}, {63, 'Y'}}),
         8, true},
    };
    for (const Case& c : cases) {
        std::vector<MatchSet*> sets = Find(c.pattern);
        ASSERT_EQ(sets.size(), 1u) << c.name;
        ASSERT_EQ(sets[0]->GetMatches().size(), 1u) << c.name;
        const Match* match = sets[0]->GetMatches()[0];
        EXPECT_EQ(match->GetDuduCount(), c.length) << c.name;
        EXPECT_EQ(match->IsHorizontal(), c.horizontal) << c.name;
        // With a single match in the set, its gem list has to be as long as the match. A larger
        // size would mean gems listed twice.
        EXPECT_EQ(sets[0]->GetDudu().size(), static_cast<size_t>(c.length)) << c.name;
        for (const Gem* gem : match->GetDudu()) EXPECT_TRUE(gem->IsInMatch()) << c.name;
    }
}

TEST_F(MatcherTest, RunsTouchingEndToEndAreOneMatch) {
    // Cells 0 to 3 hold two overlapping threes, 0 to 2 and 1 to 3. They have to come out as one
    // match of four.
    std::vector<MatchSet*> sets = Find(With({{0, 'R'}, {1, 'R'}, {2, 'R'}, {3, 'R'}}));
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0]->GetMatches().size(), 1u);
    EXPECT_EQ(sets[0]->GetMatches()[0]->GetDuduCount(), 4);
}

TEST_F(MatcherTest, MatchRecordsBoundingBoxCentreAndColour) {
    std::vector<MatchSet*> sets = Find(With({{24 + 2, 'O'}, {24 + 3, 'O'}, {24 + 4, 'O'}, {24 + 5, 'O'}}));
    ASSERT_EQ(sets.size(), 1u);
    const Match* match = sets[0]->GetMatches()[0];
    EXPECT_EQ(match->GetColor(), 2);
    EXPECT_EQ(match->GetMinColumn(), 2);
    EXPECT_EQ(match->GetMaxColumn(), 5);
    EXPECT_EQ(match->GetMinRow(), 3);
    EXPECT_EQ(match->GetMaxRow(), 3);
    // The centre is the middle of the bounding box, (2 + 5) / 2 = 3.5, so with an even length it
    // falls between two cells.
    EXPECT_FLOAT_EQ(match->GetCenterX(), 3.5f);
    EXPECT_FLOAT_EQ(match->GetCenterY(), 3.0f);
    EXPECT_EQ(Labels(match->GetDudu()), (std::vector<std::string>{"2x3", "3x3", "4x3", "5x3"}));
}

TEST_F(MatcherTest, CrossingShapesAreOneSetOfTwoLinkedMatches) {
    struct Case {
        const char* name;
        std::string pattern;
        // Number of different gems in the set. Two runs of three that share one cell give 3 + 3 -
        // 1 = 5.
        size_t distinct;
    };
    const Case cases[] = {
        // L: column 1 rows 2..4 and row 4 columns 1..3 share the corner.
        {"L", With({{16 + 1, 'R'}, {24 + 1, 'R'}, {32 + 1, 'R'}, {32 + 2, 'R'}, {32 + 3, 'R'}}), 5},
        // T: row 2 columns 2..4 and column 3 rows 2..4.
        {"T", With({{16 + 2, 'R'}, {16 + 3, 'R'}, {16 + 4, 'R'}, {24 + 3, 'R'}, {32 + 3, 'R'}}), 5},
        // Plus: row 3 columns 2..4 and column 3 rows 2..4.
        {"plus", With({{24 + 2, 'R'}, {24 + 3, 'R'}, {24 + 4, 'R'}, {16 + 3, 'R'}, {32 + 3, 'R'}}),
         5},
        // A red column and a blue row crossing at a wildcard: two colours, one set.
        {"wild cross", With({{8 + 2, 'R'}, {16 + 2, '*'}, {24 + 2, 'R'}, {16 + 0, 'B'}, {16 + 1, 'B'}}),
         5},
    };
    for (const Case& c : cases) {
        std::vector<MatchSet*> sets = Find(c.pattern);
        ASSERT_EQ(sets.size(), 1u) << c.name;
        const auto& matches = sets[0]->GetMatches();
        ASSERT_EQ(matches.size(), 2u) << c.name;
        // Columns are scanned before rows: the vertical match comes first.
        EXPECT_FALSE(matches[0]->IsHorizontal()) << c.name;
        EXPECT_TRUE(matches[1]->IsHorizontal()) << c.name;
        // Links go both ways, so the shape can be walked from either match.
        ASSERT_EQ(matches[0]->GetLinks().size(), 1u) << c.name;
        EXPECT_EQ(matches[0]->GetLinks()[0], matches[1]) << c.name;
        EXPECT_EQ(matches[1]->GetLinks()[0], matches[0]) << c.name;
        EXPECT_EQ(matches[0]->GetMatchSet(), sets[0]) << c.name;
        // The shared gem is in both matches but has to appear once in the set's own list.
        EXPECT_EQ(sets[0]->GetDudu().size(), c.distinct) << c.name;
    }
}

TEST_F(MatcherTest, SeparateMatchesGiveSeparateSetsInDetectionOrder) {
    std::vector<MatchSet*> sets =
        Find(With({{0, 'R'}, {1, 'R'}, {2, 'R'}, {8 * 5 + 7, 'B'}, {8 * 6 + 7, 'B'}, {8 * 7 + 7, 'B'}}));
    ASSERT_EQ(sets.size(), 2u);
    // The vertical blue run is found in the column scan, before the red row.
    EXPECT_EQ(sets[0]->GetMatches()[0]->GetColor(), 5);
    EXPECT_EQ(sets[1]->GetMatches()[0]->GetColor(), 1);
}

TEST_F(MatcherTest, WildcardTailBelongsToBothNeighbouringRuns) {
    struct Case {
        const char* name;
        std::string row;  // row 0, columns 0..
        // Expected labels of each run, in scan order. A wildcard between two colours appears in
        // both runs.
        std::vector<std::vector<std::string>> runs;
        std::vector<int> colors;
    };
    // In "RR**B" the red run takes columns 0 to 3. The blue run then reaches back over both
    // wildcards and gets its three cells, 2 to 4, although there is only one blue gem. Leading
    // wildcards take the first real colour after them, and a run of nothing but wildcards has
    // colour 8.
    const Case cases[] = {
        {"R R * B B B", "RR*BBB", {{"0x0", "1x0", "2x0"}, {"2x0", "3x0", "4x0", "5x0"}}, {1, 5}},
        {"R R * * B", "RR**B", {{"0x0", "1x0", "2x0", "3x0"}, {"2x0", "3x0", "4x0"}}, {1, 5}},
        {"* * R R", "**RR", {{"0x0", "1x0", "2x0", "3x0"}}, {1}},
        {"* * *", "***", {{"0x0", "1x0", "2x0"}}, {8}},
        {"R * R", "R*R", {{"0x0", "1x0", "2x0"}}, {1}},
    };
    for (const Case& c : cases) {
        // Row 0 holds the case; row 1 and below are quiet and column runs are impossible because
        // row 1 alternates with row 0's colours.
        std::string pattern = "........" + kQuiet.substr(8);
        for (size_t i = 0; i < c.row.size(); ++i) pattern[i] = c.row[i];
        t.Load(pattern);
        std::vector<MatchSet*> sets;
        t.board.FindMatches(sets);
        std::vector<const Match*> matches;
        // The matches are flattened across the sets, so the check covers the runs and their order,
        // not how they are grouped.
        for (const MatchSet* set : sets) {
            for (const Match* match : set->GetMatches()) matches.push_back(match);
        }
        ASSERT_EQ(matches.size(), c.runs.size()) << c.name;
        for (size_t i = 0; i < matches.size(); ++i) {
            EXPECT_EQ(Labels(matches[i]->GetDudu()), c.runs[i]) << c.name << " run " << i;
            EXPECT_EQ(matches[i]->GetColor(), c.colors[i]) << c.name << " run " << i;
        }
    }
}

TEST_F(MatcherTest, HypercubeEmptyCellAndColourlessGemBreakALine) {
    // Both rows have two reds on either side of the breaking cell, which would be a run of five if
    // it were skipped or counted as wild. The strings must be eight long, as the loop below reads
    // eight characters.
    for (const char* row : {"RRHRR...", "RR.RR..."}) {
        std::string pattern = "........" + kQuiet.substr(8);
        for (size_t i = 0; i < 8; ++i) pattern[i] = row[i];
        EXPECT_TRUE(Find(pattern).empty()) << row;
    }
    t.Load(With({{0, 'R'}, {1, 'R'}, {2, 'R'}}));
    // The gem stays in its cell and only loses its colour, leaving single reds at columns 0 and 2.
    t.At(0, 1)->SetColor(0);
    std::vector<MatchSet*> sets;
    t.board.FindMatches(sets);
    EXPECT_TRUE(sets.empty());
}

TEST_F(MatcherTest, SwappingGemBreaksARunButStartsOneAtTheLineStart) {
    t.Load(With({{16 + 3, 'R'}, {16 + 4, 'R'}, {16 + 5, 'R'}}));
    // The swapping gem is the middle of the three, so the gems left on either side are too few for
    // a run.
    t.At(2, 4)->SetSwapping(true);
    std::vector<MatchSet*> sets;
    t.board.FindMatches(sets);
    EXPECT_TRUE(sets.empty());

    t.At(2, 4)->SetSwappingBack(true);  // a gem swapping back can be matched
    t.board.FindMatches(sets);
    EXPECT_EQ(sets.size(), 1u);

    t.Load(With({{16 + 0, 'R'}, {16 + 1, 'R'}, {16 + 2, 'R'}}));
    t.At(2, 0)->SetSwapping(true);  // first cell of the line: not tested
    t.board.FindMatches(sets);
    // The list held one set before this call and holds one after it, so FindMatches replaces the
    // contents and does not append.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->GetMatches()[0]->GetDuduCount(), 3);
}

TEST_F(MatcherTest, ColourOverridesDecideTheRuns) {
    t.Load(kQuiet);
    std::vector<int>& overrides = t.board.GetColorOverrides();
    // One entry per cell in row order. Cells 40 to 42 are row 5, columns 0 to 2, whose own gems do
    // not form a run.
    overrides.assign(64, 0);
    overrides[40] = overrides[41] = overrides[42] = 3;  // three yellows by override
    std::vector<MatchSet*> sets;
    t.board.FindMatches(sets);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->GetMatches()[0]->GetColor(), 3);
    EXPECT_EQ(Labels(sets[0]->GetDudu()), (std::vector<std::string>{"0x5", "1x5", "2x5"}));
    overrides.clear();
}

TEST_F(MatcherTest, MatchTakesTheLargestMoveIdOfItsDudu) {
    t.Load(With({{0, 'R'}, {1, 'R'}, {2, 'R'}}));
    // The move ids are 3, -1 and 5, the middle gem keeping the default. The largest goes to the
    // match and is written back to all three gems.
    t.At(0, 0)->SetMoveId(3);
    t.At(0, 2)->SetMoveId(5);
    std::vector<MatchSet*> sets;
    t.board.FindMatches(sets);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->GetMatches()[0]->GetMoveId(), 5);
    for (const Gem* gem : sets[0]->GetDudu()) EXPECT_EQ(gem->GetMoveId(), 5);

    // Dudu never credited to a move (move id -1) give the match 0.
    t.Load(With({{0, 'R'}, {1, 'R'}, {2, 'R'}}));
    t.board.FindMatches(sets);
    EXPECT_EQ(sets[0]->GetMatches()[0]->GetMoveId(), 0);
}

TEST_F(MatcherTest, InMatchFlagsAreClearedAtTheNextScan) {
    t.Load(With({{0, 'R'}, {1, 'R'}, {2, 'R'}}));
    std::vector<MatchSet*> sets;
    t.board.FindMatches(sets);
    EXPECT_TRUE(t.At(0, 1)->IsInMatch());
    // Changing the colour does not touch the flags. It is the next scan that clears them, even on
    // the neighbour that was not changed and is in no match now.
    t.At(0, 1)->SetColor(4);
    t.board.FindMatches(sets);
    EXPECT_TRUE(sets.empty());
    EXPECT_FALSE(t.At(0, 0)->IsInMatch());
}

TEST(MatchGeneratorTest, ColourOverrideLookupIsBoundsChecked) {
    const std::vector<int> overrides{1, 2, 3};
    // The arguments are row then column, and 0 is the answer for an empty list, for index 3 just
    // past the end and for a negative index.
    EXPECT_EQ(MatchGenerator::GetColorOverride({}, 0, 0), 0);
    EXPECT_EQ(MatchGenerator::GetColorOverride(overrides, 0, 2), 3);
    EXPECT_EQ(MatchGenerator::GetColorOverride(overrides, 0, 3), 0);
    EXPECT_EQ(MatchGenerator::GetColorOverride(overrides, -8, 1), 0);
}

TEST(MatchTest, IntersectsWhenBoundingBoxesTouchOrOverlap) {
    Gem a0, a1, a2, b0, b1, b2;
    Gem* as[] = {&a0, &a1, &a2};
    Gem* bs[] = {&b0, &b1, &b2};
    for (int i = 0; i < 3; ++i) {
        as[i]->SetCell(2, i);      // row 2, columns 0..2
        bs[i]->SetCell(i + 3, 2);  // column 2, rows 3..5
    }
    Match a;
    Match b;
    a.Init({&a0, &a1, &a2}, 1);
    b.Init({&b0, &b1, &b2}, 1);
    // Row 2 and rows 3 to 5 are neighbours but have no cell in common, so lying side by side is
    // not enough.
    EXPECT_FALSE(a.Intersects(b));  // the boxes are one row apart
    // The moved gem stretches the second box to rows 2 to 4, which now shares cell row 2, column 2
    // with the first. Init runs again so that the box follows the new cell.
    b2.SetCell(2, 2);
    b.Init({&b0, &b1, &b2}, 1);
    EXPECT_TRUE(a.Intersects(b));
    EXPECT_TRUE(b.Intersects(a));
}

TEST(MatchSetTest, UnsettledWhenAGemFallsOrSwapsBack) {
    MatchPool pool;
    Gem a, b, c;
    Match* match = pool.AcquireTyped({&a, &b, &c}, 1);
    MatchSet set;
    EXPECT_FALSE(set.HasUnsettledGem());
    set.AddMatch(match);
    // The set's own gem list is built here, after the matches are added.
    set.CollectDudu();
    EXPECT_FALSE(set.HasUnsettledGem());
    // The gems are looked at when the question is asked, so a change after CollectDudu counts
    // without collecting again.
    b.SetFalling(true);
    EXPECT_TRUE(set.HasUnsettledGem());
    // Falling is taken back first, so that the second positive answer can only come from the gem
    // swapping back.
    b.SetFalling(false);
    c.SetSwappingBack(true);
    EXPECT_TRUE(set.HasUnsettledGem());
}

}  // namespace matcher_test
