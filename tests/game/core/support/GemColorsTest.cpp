/*
 * Pins the table that ties seven colour names to the indices 1 to 7 and to one-letter codes.
 * Listings follow the names alphabetically, and the default configuration uses that same order.
 * Lookups are exact and leave the table unchanged; a miss gives 0 for a name, an empty string for
 * an index and -1 for a letter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/config/Config.h"
#include "game/core/support/GemColors.h"

namespace {

using KruspCore::GemColors;

TEST(GemColorsTest, IndicesAndNamesWalkTheTableInNameOrder) {
    GemColors colors;
    EXPECT_EQ(colors.GetColorIndices(), (std::vector<int>{5, 4, 2, 6, 1, 7, 3}));
    EXPECT_EQ(colors.GetColorNames(),
              (std::vector<std::string>{"blue", "green", "orange", "purple", "red", "white",
                                        "yellow"}));
}

TEST(GemColorsTest, TheDefaultRuleSetPlaysTheColoursInNameOrder) {
    // The spawn draw picks a position in this list, so recorded rounds depend on the order.
    EXPECT_EQ(KruspCore::Config().colors, GemColors().GetColorIndices());
}

TEST(GemColorsTest, NamesMapToIndicesAndBack) {
    struct Case {
        const char* name;
        int index;
    };
    const Case cases[] = {{"red", 1},    {"orange", 2}, {"yellow", 3}, {"green", 4},
                          {"blue", 5},   {"purple", 6}, {"white", 7}};
    GemColors colors;
    for (const Case& c : cases) {
        EXPECT_TRUE(colors.HasColor(c.name)) << c.name;
        EXPECT_EQ(colors.GetColorIndex(c.name), c.index) << c.name;
        EXPECT_EQ(colors.GetColorName(c.index), c.name) << c.index;
    }
}

TEST(GemColorsTest, UnknownNamesAndIndicesGiveNothingAndLeaveTheTableAlone) {
    GemColors colors;
    EXPECT_EQ(colors.GetColorIndex("Red"), 0);  // names are lower case
    EXPECT_FALSE(colors.HasColor("Red"));
    EXPECT_EQ(colors.GetColorIndex("magenta"), 0);
    // A lookup that inserted missing keys would have added "Red" and "magenta" and made this 9.
    EXPECT_EQ(colors.GetColorNames().size(), 7u);  // asking added nothing
    for (int index : {0, 8, -1, 99}) EXPECT_EQ(colors.GetColorName(index), "") << index;
}

TEST(GemColorsTest, LettersMatchWholeStringsCaseSensitively) {
    GemColors colors;
    // The position in this list is the colour's index, so the empty entry at the front is needed
    // to put "R" at 1.
    EXPECT_EQ(colors.GetColorLetters(),
              (std::vector<std::string>{"", "R", "O", "Y", "G", "B", "P", "W"}));
    struct Case {
        const char* letter;
        int index;
    };
    // The empty string matches entry 0 and gives 0, which keeps it apart from an unknown letter at
    // -1. "RO" fails because the whole string has to match, not its first character.
    const Case cases[] = {{"R", 1}, {"O", 2}, {"Y", 3},  {"G", 4},  {"B", 5},  {"P", 6},
                          {"W", 7}, {"", 0},  {"b", -1}, {"r", -1}, {"RO", -1}, {"X", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(colors.GetColorIndexFromLetter(c.letter), c.index) << '"' << c.letter << '"';
    }
}

TEST(GemColorsTest, AllColoursListsTheSevenIndicesInIndexOrder) {
    EXPECT_EQ(KruspCore::AllGemColors(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
