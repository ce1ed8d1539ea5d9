// The offline leaderboard's reader on files the default resources' writer makes: what it keeps of
// each bot and range, the scores it draws, which bots a weekly best meets, and the files it refuses.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/application/parts/OfflineLeaderboard.h"
#include "tools/assets/DefaultOfflineLeaderboard.h"

namespace {

using Tavo::DefaultAssets::OfflineLeaderboardBot;
using Tavo::DefaultAssets::OfflineLeaderboardRange;
using Tavo::DefaultAssets::WriteOfflineLeaderboardXml;

// Bot i gets 100 * i as both its bounds, so bot 3 is "b3", "Bot 3", 300, 300. Equal bounds need no
// draw, which is why boards of these bots can be loaded with an empty draw function.
std::vector<OfflineLeaderboardBot> NumberedBots(int count)
{
    std::vector<OfflineLeaderboardBot> bots;
    for (int i = 1; i <= count; ++i)
        bots.push_back({"b" + std::to_string(i), "Bot " + std::to_string(i), 100 * i, 100 * i});
    return bots;
}

// Both ends are included: Indices(30, 34) holds five entries.
std::vector<std::size_t> Indices(std::size_t first, std::size_t last)
{
    std::vector<std::size_t> out;
    for (std::size_t i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

TEST(OfflineLeaderboardReaderTest, TheWritersFileReadsBackItsBotsAndRanges)
{
    // A name with every character the format escapes, UTF-8 bytes and a slash at its end; an id in
    // mixed case; a bot of one score, one drawn upwards, one whose bounds are the wrong way round,
    // and one without an id.
    const std::string name = "Tess & \"Co\" <Zo\xc3\xab>/";
    const std::string xml = WriteOfflineLeaderboardXml({{"MiXed_Case", name, 1000, 1000},
                                                        {"two", "Second", 1000, 2000},
                                                        {"three", "Third", 2000, 1000},
                                                        {"", "No id", 0, 0}},
                                                       {{0, 0, 3}, {2000, 5000, 2}});
    Tavo::OfflineLeaderboard board;
    // Exactly two draws are supplied, and at() throws on a third, so an extra draw cannot pass
    // unnoticed.
    std::vector<uint32_t> draws = {1234567u, 999u};
    std::size_t drawn = 0;
    ASSERT_TRUE(board.LoadFromText(xml, [&] { return draws.at(drawn++); }));
    EXPECT_EQ(drawn, 2u) << "one draw per bot whose bounds differ";
    const auto& bots = board.GetBots();
    ASSERT_EQ(bots.size(), 4u);
    // The reader lower-cases the id but leaves the name's case alone.
    EXPECT_EQ(bots[0].id, "mixed_case");
    EXPECT_EQ(bots[0].name, name);
    EXPECT_EQ(bots[0].score, 1000);
    EXPECT_EQ(bots[0].minScore, 1000);
    // ((min + r mod |max - min|) / 50) * 50 + 50: a multiple of 50 above the minimum.
    EXPECT_EQ(bots[1].score, (1000 + 1234567 % 1000) / 50 * 50 + 50);
    EXPECT_EQ(bots[1].minScore, 1000);
    // With reversed bounds the span is still 1000 and counts up from minScore: 2000 + 999 = 2999,
    // rounded down to 2950, plus 50 gives 3000, which is above both bounds.
    EXPECT_EQ(bots[2].score, (2000 + 999 % 1000) / 50 * 50 + 50);
    // A bot without an id is kept. Dropping it would shift the bots after it, and ranges name
    // their first bot by position.
    EXPECT_EQ(bots[3].id, "");
    EXPECT_EQ(bots[3].name, "No id");
    const auto& ranges = board.GetRanges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].upperScore, 0);
    EXPECT_EQ(ranges[0].botIndex, 3);
    EXPECT_EQ(ranges[1].lowerScore, 2000);
    EXPECT_EQ(ranges[1].upperScore, 5000);
    EXPECT_EQ(ranges[1].botIndex, 2);
}

TEST(OfflineLeaderboardReaderTest, AWeeklyBestMeetsTenBotsFromItsRange)
{
    struct Case {
        const char* what;
        int bots;
        std::vector<OfflineLeaderboardRange> ranges;
        uint32_t weeklyBest;
        std::vector<std::size_t> shown;
    };
    // The third number is the first bot's position counted from 1, so 21 selects from index 20 and
    // 31 from index 30. The range with both bounds 0 is the default.
    const std::vector<OfflineLeaderboardRange> twoRanges = {{0, 0, 21}, {2000, 5000, 31}};
    // A best of 3000 lies in 2000 to 5000, so bot 31 leads and indices 30 to 39 are shown; with 35
    // bots only 30 to 34 are left, and with 20 none. The lower limit of 1500 is already inside the
    // range lookup, while 1499 gets the first ten whatever the ranges say. A first bot of 0 has no
    // place in a count from 1 and gives an empty list.
    const Case cases[] = {
        {"below 1500 the ranges are not asked", 45, twoRanges, 1499, Indices(0, 9)},
        {"a range holds the score", 45, twoRanges, 3000, Indices(30, 39)},
        {"the upper bound is outside the range", 45, twoRanges, 5000, Indices(20, 29)},
        {"no range holds it: the default one", 45, twoRanges, 9000, Indices(20, 29)},
        {"no range and no default from 1500 on", 45, {{2000, 5000, 31}}, 1500, {}},
        {"fewer bots than ten from the first", 35, twoRanges, 3000, Indices(30, 34)},
        {"a first bot past the list", 20, twoRanges, 3000, {}},
        {"a first bot of 0", 20, {{0, 0, 0}}, 9000, {}},
    };
    for (const Case& c : cases) {
        Tavo::OfflineLeaderboard board;
        ASSERT_TRUE(board.LoadFromText(WriteOfflineLeaderboardXml(NumberedBots(c.bots), c.ranges), {})) << c.what;
        EXPECT_EQ(board.SelectBots(c.weeklyBest), c.shown) << c.what;
    }
}

TEST(OfflineLeaderboardReaderTest, ADamagedFileGivesNoBots)
{
    const std::string whole = WriteOfflineLeaderboardXml(NumberedBots(3), {{0, 0, 1}});
    // These 400 elements are opened ahead of a valid file and each lengthens the path, so the
    // depth is met before any of the bots.
    std::string nested;
    for (int i = 0; i < 400; ++i)
        nested += "<abc>";
    struct Case {
        const char* what;
        std::string text;
    };
    // The second text holds a complete Entry before the wrong end tag, so a bot read before the
    // error must be dropped too.
    const Case cases[] = {
        {"cut inside an element", whole.substr(0, whole.find("minScore"))},
        {"an end tag that does not match", "<r><Entry id=\"a\" minScore=\"5\" maxScore=\"5\"></r>"},
        {"nested deeper than the reader's path allows", nested + whole},
    };
    for (const Case& c : cases) {
        Tavo::OfflineLeaderboard board;
        // A good file is loaded first so that the empty lists below show that a refused file
        // clears earlier contents, not merely that a new board starts empty.
        ASSERT_TRUE(board.LoadFromText(whole, {}));
        ASSERT_EQ(board.GetBots().size(), 3u);
        EXPECT_FALSE(board.LoadFromText(c.text, {})) << c.what;
        EXPECT_TRUE(board.GetBots().empty()) << c.what;
        EXPECT_TRUE(board.GetRanges().empty()) << c.what;
    }
}

TEST(OfflineLeaderboardReaderTest, TheShippedFileReadsAsItsBotsAndRanges)
{
    const auto& bots = Tavo::DefaultAssets::DefaultOfflineLeaderboardBots();
    const auto& ranges = Tavo::DefaultAssets::DefaultOfflineLeaderboardRanges();
    Tavo::OfflineLeaderboard board;
    // The draw is both state and result, and its unsigned arithmetic wraps at 32 bits. The fixed
    // seed of 7 gives the same scores on each run.
    uint32_t draw = 7;
    ASSERT_TRUE(board.LoadFromText(Tavo::DefaultAssets::DefaultOfflineLeaderboard(),
                                   [&] { return draw = draw * 1103515245u + 12345u; }));
    ASSERT_EQ(board.GetBots().size(), bots.size());
    for (std::size_t i = 0; i < bots.size(); ++i) {
        const Tavo::OfflineBot& read = board.GetBots()[i];
        EXPECT_EQ(read.name, bots[i].name) << i;
        EXPECT_EQ(read.minScore, bots[i].minScore) << i;
        // The score is rounded down to a multiple of 50 and then raised by 50, so it ends above
        // the minimum. A shipped bot with equal bounds would fail here, as its score is the
        // minimum itself.
        EXPECT_GT(read.score, bots[i].minScore) << i;
        // The maximum can be reached: for bounds 1000 and 2000 the largest draw gives 1999, then
        // 1950, then 2000.
        EXPECT_LE(read.score, bots[i].maxScore) << i;
        EXPECT_EQ(read.score % 50, 0) << i;
    }
    ASSERT_EQ(board.GetRanges().size(), ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(board.GetRanges()[i].lowerScore, ranges[i].lowerScore) << i;
        EXPECT_EQ(board.GetRanges()[i].upperScore, ranges[i].upperScore) << i;
        // The reader stores the position as the file has it, counted from 1; the step down to an
        // index shows only in what SelectBots returns.
        EXPECT_EQ(board.GetRanges()[i].botIndex, ranges[i].botId) << i;
    }
    // A new player meets the first ten.
    EXPECT_EQ(board.SelectBots(0), Indices(0, 9));
}

}  // namespace
