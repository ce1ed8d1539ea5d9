// Board patterns: 64-letter texts read into colour grids, the random choice among a rare gem's
// patterns, the silent recolouring of a filled board, and the rule set's board seed at a new game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/board/Board.h"
#include "game/core/board/BoardPatternConverter.h"
#include "game/core/board/BoardPatternUsurper.h"
#include "game/core/board/BoardPatterns.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/support/GemColors.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::BoardPattern;
using KruspCore::BoardPatternConverter;
using KruspCore::BoardPatterns;
using KruspCore::BoardPatternUsurper;

// Eight R, eight O, ... eight W, eight R: row r is colour r + 1, row 7 red again.
const std::string kStripes = std::string(8, 'R') + std::string(8, 'O') + std::string(8, 'Y') + std::string(8, 'G') +
                             std::string(8, 'B') + std::string(8, 'P') + std::string(8, 'W') + std::string(8, 'R');

class BoardPatternsTest : public EngineTest {
protected:
    // The store gets the engine here, before a test body runs, because a random pick draws on the
    // engine's spawn stream. Tests that only add and read patterns need no round started.
    BoardPatternsTest() { patterns.Init(engine.get()); }
    BoardPatterns patterns;
};

TEST_F(BoardPatternsTest, AValidTextBecomesEightRowsOfEightColours) {
    patterns.AddPattern(kStripes);
    ASSERT_EQ(patterns.GetCount(), 1u);
    const BoardPattern pattern = patterns.GetCurrentPattern();
    ASSERT_EQ(pattern.size(), 8u);
    for (int row = 0; row < 8; ++row) {
        const int expected = row == 7 ? 1 : row + 1;
        EXPECT_EQ(pattern[static_cast<size_t>(row)], std::vector<int>(8, expected)) << "row " << row;
    }
    EXPECT_EQ(patterns.GetCurrentPatternFirstRow(), std::vector<int>(8, 1));
    // No pick has been made yet: the first pattern added is already the current one, at index 0.
    EXPECT_EQ(patterns.GetCurrentIndex(), 0);
}

TEST_F(BoardPatternsTest, TextsOfAnotherLengthOrWithAForeignLetterAreIgnored) {
    std::string lowerCase = kStripes;
    // Index 20 is row 2, column 4. A single lower-case letter makes the whole text unusable, so
    // the match is case-sensitive.
    lowerCase[20] = 'r';
    std::string dot = kStripes;
    dot[63] = '.';
    // In order: one letter short, one too many, two texts of the right length with one foreign
    // letter each, nothing at all, and 64 characters none of which is a colour.
    const std::string bad[] = {kStripes.substr(0, 63), kStripes + "R", lowerCase, dot, std::string(), std::string(64, ' ')};
    for (const std::string& text : bad) {
        patterns.AddPattern(text);
        EXPECT_EQ(patterns.GetCount(), 0u) << "'" << text << "'";
    }
    // With no pattern stored the current index still reads 0, so the getter must answer with an
    // empty row instead of looking one up.
    EXPECT_TRUE(patterns.GetCurrentPatternFirstRow().empty());
    // A bad text in between leaves the good ones alone.
    patterns.AddPattern(kStripes);
    patterns.AddPattern(lowerCase);
    patterns.AddPattern(std::string(64, 'W'));
    // The stripes and the all-W text count; the lower-case one added between them does not take a
    // slot.
    EXPECT_EQ(patterns.GetCount(), 2u);
}

TEST_F(BoardPatternsTest, ARandomPickDrawsOnceOnTheSpawnStreamAndKeepsItsIndex) {
    StartRound();
    patterns.AddPattern(std::string(64, 'R'));
    patterns.AddPattern(std::string(64, 'G'));
    patterns.AddPattern(std::string(64, 'B'));
    KruspCore::KruspRandom* spawn = engine->GetSpawnRandom();

    // The same draw on a copy of the stream tells which pattern must come up.
    KruspCore::KruspRandom reference(nullptr);
    reference.Seed(engine->GetGameSeed());
    const int drawsBefore = spawn->GetDrawCount();
    // Brings the copy to the point where the round's own stream stands, by throwing away as many
    // values as the round has drawn so far. This holds as long as every draw moves the stream on
    // by one step, whatever range it was asked for.
    for (int i = 0; i < drawsBefore; ++i) reference.NextFloat();
    // Three patterns are stored, so the range 0 to 3 gives an index from 0 to 2. A pick that asked
    // for another range could land on another pattern and fail below.
    const int expected = reference.NextIntInRange(0.0f, 3.0f);

    logger.lines.clear();
    const BoardPattern picked = patterns.GetRandomPattern();
    EXPECT_EQ(spawn->GetDrawCount(), drawsBefore + 1);
    EXPECT_EQ(logger.Count("\nREPLAY : getRandomBoard"), 1);
    EXPECT_EQ(patterns.GetCurrentIndex(), expected);
    // The colour numbers of R, G and B, in the order the patterns were added, so the drawn index
    // reads straight into this list.
    const int colors[] = {1, 4, 5};
    EXPECT_EQ(picked, BoardPattern(8, std::vector<int>(8, colors[expected])));
    EXPECT_EQ(patterns.GetCurrentPatternFirstRow(), std::vector<int>(8, colors[expected]));

    patterns.Clear();
    EXPECT_EQ(patterns.GetCount(), 0u);
    // Clearing also takes the index back to 0; a pick of 1 or 2 left over would point past the
    // patterns added next.
    EXPECT_EQ(patterns.GetCurrentIndex(), 0);
    // Nothing to pick from: no draw.
    EXPECT_TRUE(patterns.GetRandomPattern().empty());
    // The count has not moved since the one real pick. A draw made for nothing would shift every
    // later value of the round's stream.
    EXPECT_EQ(spawn->GetDrawCount(), drawsBefore + 1);
}

// Where AddPattern turns away a whole text for one bad letter, the converter keeps what it can
// read, which is what lets a board seed be short or hold foreign letters.
TEST(BoardPatternConverterTest, ConvertsLetterByLetterWithoutChecking) {
    const KruspCore::GemColors colors;
    const BoardPatternConverter converter(&colors);

    std::string withX = kStripes;
    // Index 10 is row 1, column 2. The unknown letter becomes -1 and still takes up its cell, so
    // the letters after it do not slide to the left.
    withX[10] = 'X';
    const BoardPattern converted = converter.Convert(withX);
    ASSERT_EQ(converted.size(), 8u);
    EXPECT_EQ(converted[1][2], -1);
    EXPECT_EQ(converted[1][1], 2);
    EXPECT_EQ(converted[7], std::vector<int>(8, 1));

    const BoardPattern partial = converter.Convert("RRRRRRRRGGGGGGGG");
    EXPECT_EQ(partial[0], std::vector<int>(8, 1));
    EXPECT_EQ(partial[1], std::vector<int>(8, 4));
    // Sixteen letters fill rows 0 and 1. The other rows exist but have no entries, so code that
    // walks a converted pattern must check each row's length before reading a column.
    for (size_t row = 2; row < 8; ++row) EXPECT_TRUE(partial[row].empty());

    // Even an empty text gives eight rows, all empty, and not a grid without rows.
    EXPECT_EQ(converter.Convert(""), BoardPattern(8));
    // Past the 64th character there is no row: the rest is ignored.
    const BoardPattern longer = converter.Convert(kStripes + "WWWWWW");
    EXPECT_EQ(longer, converter.Convert(kStripes));
    EXPECT_EQ(longer[7].size(), 8u);
}

class BoardPatternUsurperTest : public EngineTest {};

TEST_F(BoardPatternUsurperTest, RecoloursEveryGemUpToStarsAndLeavesTheOthers) {
    StartRound();
    // Each special gem sits where its fate can be told: the hypercube at (3, 4) has colour 2 while
    // its row's stripe is 4, and the multiplier at (1, 1) has colour 3 where the stripe is 2.
    const struct {
        int row, column, kind, color;
    } specials[] = {{3, 4, KruspCore::kGemHypercube, 2}, {0, 0, KruspCore::kGemDazuzuzAzuri, 8},
                    {1, 1, KruspCore::kGemMultiplier, 3}, {2, 2, KruspCore::kGemFlame, 3},
                    {5, 6, KruspCore::kGemStar, 6},       {7, 0, KruspCore::kGemCornerLeft, 7}};
    for (const auto& s : specials) {
        At(s.row, s.column)->SetKind(s.kind, true);
        At(s.row, s.column)->SetColor(s.color);
    }
    const KruspCore::GemColors colors;
    BoardPatternUsurper().Apply(BoardPatternConverter(&colors).Convert(kStripes), engine->GetBoard());

    EXPECT_EQ(At(3, 4)->GetColor(), 2) << "a hypercube keeps its colour";
    EXPECT_EQ(At(0, 0)->GetColor(), 8) << "a dazuzuz azuri keeps its colour";
    EXPECT_EQ(At(7, 0)->GetColor(), 7) << "a corner gem keeps its colour";
    EXPECT_EQ(At(1, 1)->GetColor(), 2);
    EXPECT_EQ(At(2, 2)->GetColor(), 3);
    EXPECT_EQ(At(5, 6)->GetColor(), 6);
    for (int i = 0; i < 64; ++i) {
        const int row = i / 8, column = i % 8;
        if ((row == 3 && column == 4) || (row == 0 && column == 0) || (row == 7 && column == 0)) continue;
        EXPECT_EQ(At(row, column)->GetColor(), row == 7 ? 1 : row + 1) << row << "," << column;
        // Recolouring happens in place: the gems keep their cells, and only their colour changes.
        EXPECT_EQ(At(row, column)->GetRow(), row);
        EXPECT_EQ(At(row, column)->GetColumn(), column);
    }
}

TEST_F(BoardPatternUsurperTest, CellsThePatternDoesNotColourKeepTheirColour) {
    StartRound();
    std::vector<int> before;
    for (int i = 0; i < 64; ++i) before.push_back(engine->GetGemAtIndex(i)->GetColor());
    BoardPattern pattern(8);
    pattern[0] = {5, -1, 9, 0};  // a short row with entries that are no colour
    BoardPatternUsurper().Apply(pattern, engine->GetBoard());
    EXPECT_EQ(At(0, 0)->GetColor(), 5);
    // Of the four entries only the 5 is a colour from 1 to 7. Cells 1 to 3 meet -1, 9 and 0, cells
    // 4 to 7 lie past the end of the short row, and rows 1 to 7 are empty.
    for (int i = 1; i < 64; ++i) EXPECT_EQ(engine->GetGemAtIndex(i)->GetColor(), before[static_cast<size_t>(i)]) << i;
}

class BoardSeedTest : public EngineTest {};

TEST_F(BoardSeedTest, ANewGameLaysTheRuleSetsBoardSeed) {
    // A checkerboard of two colours in rows of alternating pairs has no match.
    std::string seed;
    for (int row = 0; row < 8; ++row) {
        // Halving both indices makes blocks of two by two, so row 0 reads BBYYBBYY and no line of
        // one colour is longer than two.
        for (int column = 0; column < 8; ++column) seed += ((row / 2 + column / 2) % 2 == 0) ? 'B' : 'Y';
    }
    // The seed has to be in the rule set before the round starts, since the new game is what lays
    // it.
    engine->GetDefaultConfig()->boardSeed = seed;
    StartRound(77);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(engine->GetGemAtIndex(i)->GetColor(), ColorOfLetter(seed[static_cast<size_t>(i)])) << "cell " << i;
    }
    // No colour was drawn for the new dudu.
    int colourDraws = 0;
    // Searching backwards from position 0 can match only at the very start, so this counts the
    // lines that begin with the text.
    for (const std::string& line : logger.lines) colourDraws += line.rfind("\nREPLAY : RandomColor", 0) == 0 ? 1 : 0;
    EXPECT_EQ(colourDraws, 0);
}

TEST_F(BoardSeedTest, ASeedThatLeavesCellsUncolouredFillsThemFromTheSpawnStream) {
    // The three pieces join into 20 letters. The '?' is index 19, row 2, column 3; from there on
    // the cells have no colour from the seed and get a drawn one.
    engine->GetDefaultConfig()->boardSeed = "RRGGRRGG" "GGRRGGRR" "RRG?";  // short, with a foreign letter
    StartRound(78);
    for (int i = 0; i < 64; ++i) {
        const int color = engine->GetGemAtIndex(i)->GetColor();
        EXPECT_GE(color, 1) << i;
        EXPECT_LE(color, 7) << i;
    }
    EXPECT_EQ(At(0, 0)->GetColor(), 1);
    EXPECT_EQ(At(1, 0)->GetColor(), 4);

    // The filling draws are part of the round: the same seed colours the board the same way.
    std::vector<int> first;
    for (int i = 0; i < 64; ++i) first.push_back(engine->GetGemAtIndex(i)->GetColor());
    KruspLogic other(nullptr);
    // The second game needs the same board seed as well as the same round seed, 78: the first
    // fixes which cells are left to fill, the second which colours they are given.
    other.GetDefaultConfig()->boardSeed = engine->GetDefaultConfig()->boardSeed;
    other.NewGame(78, false, false, 0);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(other.GetGemAtIndex(i)->GetColor(), first[static_cast<size_t>(i)]) << i;
}

}  // namespace
}  // namespace KruspTest
