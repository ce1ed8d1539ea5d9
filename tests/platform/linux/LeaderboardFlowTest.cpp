// The leaderboards as a player sees them: the program under Xvfb against the local game server,
// driven by an input script. The main menu's first page holds the weekly leaderboard; the screens
// are written out as pictures and as the texts they show.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

class LeaderboardFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    LeaderboardFlowTest() : ProgramFlowTest("leaderboardflow") {}
};

TEST_F(LeaderboardFlowTest, TheMainMenuShowsTheWeeklyLeaderboardWithThePlayersRowAndTheResetCounter)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure = RunProgram("wait MainMenu\nframes 30\nshot " + At("menu.png") + "\ntexts " +
                                           At("menu.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;

    const auto menu = ReadScreenTexts(At("menu.txt"));
    // The player plays as a guest: the own row and the invitation to log in, no friends fetched.
    EXPECT_TRUE(ShowsText(menu, "Text_PlayerName", "YOU"));
    EXPECT_TRUE(ShowsText(menu, "Text_PlayerName", "Log in to play with friends!"));
    EXPECT_TRUE(ShowsText(menu, "Text_LeaderboardTitle", "WEEKLY LEADERBOARD"));
    const auto reset = menu.find("Text_LBResets_Time");
    ASSERT_NE(reset, menu.end());
    // Within the week: "Leaderboard resets in 6d 23h", "... in 5h 2m".
    const std::string prefix = "Leaderboard resets in ";
    ASSERT_EQ(reset->second.rfind(prefix, 0), 0u) << reset->second;
    const std::string left = reset->second.substr(prefix.size());
    if (left.find('d') != std::string::npos)
        EXPECT_LE(std::stol(left), 6) << reset->second;
    EXPECT_TRUE(ShowsText(menu, "Text_FBLogin", "LOG IN"));
    EXPECT_EQ(mLocal.Server().CountRequests("iosStandAlone/getLeaderboardV2.php"), 0u);
    // The player's row is drawn on the page, marked as the leader's.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("menu.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(150, 338), 0xE6B93C)) << std::hex << picture.At(150, 338);
    // Below the rows, the panel's own background.
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(300, 450), 0x32508C)) << std::hex << picture.At(300, 450);
}

} // namespace
