// A daily challenge's round as a player plays it: the program under Xvfb against the local game
// server, whose challenge of the day lets only five colours fall ("FIVE COLOURS": red, yellow,
// green, blue and purple) for 30 seconds with a Scrambler. Played from the challenge's page, the
// round's clock starts at half a minute and runs out at 0:00, its board holds those five colours
// alone, and the challenge's Scrambler stands in its boost slot.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "ProgramFlowFixture.h"
#include "tools/assets/GemArt.h"

namespace DailyChallengeRound {
namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

// The seconds a round's clock shows ("0:29": 29); -1 for another text.
int ClockSeconds(const std::string& text)
{
    int minutes = 0, seconds = 0, read = 0;
    if (std::sscanf(text.c_str(), "%d:%d%n", &minutes, &seconds, &read) == 2 && read == static_cast<int>(text.size()))
        return minutes * 60 + seconds;
    return -1;
}

// The colour (1 to 7) of each of the 64 cells of a board picture whose cell's middle is near a
// gem colour of the default art, read at the board's 549-pixel square at (45, 215).
std::multiset<int> CellColours(const std::string& shot)
{
    std::multiset<int> colours;
    TavoProgramTest::Screenshot picture;
    if (!TavoProgramTest::ReadScreenshot(shot, picture))
        return colours;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const int x = static_cast<int>(45 + 549.0 / 8 * (column + 0.5));
            const int y = static_cast<int>(215 + 549.0 / 8 * (row + 0.5));
            int distance = 0;
            const int colour = TavoProgramTest::NearestGemColour(picture.At(x, y), distance);
            if (distance < 60)
                colours.insert(colour);
        }
    return colours;
}

class DailyChallengeRoundFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // Only DAILY is opened: its unlock alone, which a new player earns in three rounds.
    DailyChallengeRoundFlowTest() : ProgramFlowTest("dailychallengeround")
    {
        mProfileFlags = {"dailychallengeunlocked"};
    }
};

TEST_F(DailyChallengeRoundFlowTest, TheRoundPlaysTheChallengesColoursForItsLengthWithItsBoost)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // DAILY at (400, 830) in the menu; the page's Play at (320, 850). The round's clock read a few
    // seconds in, once its announcement has gone, and ten seconds of the program's clock later;
    // then the round is let run out.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\ntap 320 850\nwait GameUI\n"
                         "frames 200\nshot " +
                         At("board.png") + "\ntexts " + At("start.txt") + "\nframes 300\ntexts " + At("later.txt") +
                         "\nwait DailyChallenge\nframes 30\n"),
              "");
    const std::string start = FirstText(ReadScreenTexts(At("start.txt")), "Text_GameTime");
    const std::string later = FirstText(ReadScreenTexts(At("later.txt")), "Text_GameTime");
    EXPECT_LE(ClockSeconds(start), 30) << start << ": not the challenge's half minute";
    EXPECT_GE(ClockSeconds(start), 20) << start;
    EXPECT_EQ(ClockSeconds(later), ClockSeconds(start) - 10) << start << " then " << later;

    // Every cell of the board is one of the challenge's five colours, and each of them falls.
    const std::multiset<int> cells = CellColours(At("board.png"));
    EXPECT_GE(cells.size(), 56u) << "cells whose gem reads as no colour of the art";
    const std::set<int> colours(cells.begin(), cells.end());
    EXPECT_EQ(colours, (std::set<int>{1, 3, 4, 5, 6})) << "red, yellow, green, blue and purple";
    EXPECT_EQ(cells.count(2), 0u) << "an orange gem";
    EXPECT_EQ(cells.count(7), 0u) << "a white gem";
    // The program's own board holds them too, and the round's boost is the challenge's.
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const auto boards = TavoProgramTest::ReadLoggedBoards(log);
    ASSERT_FALSE(boards.empty());
    EXPECT_EQ(boards.front().colours.find_first_of("27"), std::string::npos) << boards.front().colours;
    EXPECT_NE(log.find("round boosts: Scrambler"), std::string::npos);
}

}  // namespace
}  // namespace DailyChallengeRound
