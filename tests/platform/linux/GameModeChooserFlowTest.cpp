// The main menu's game-mode chooser as the player meets it: under Xvfb against the local game
// server, CHAMPIONS turns the menu's pages to the tournament lobby with the server's tournaments
// and WEEKLY turns them back to the weekly leaderboard.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ShowsText;

class GameModeChooserFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    GameModeChooserFlowTest() : ProgramFlowTest("gamemodechooserflow") {}
};

TEST_F(GameModeChooserFlowTest, TheChooserTurnsBetweenTheLeaderboardAndTheTournamentLobby)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the chooser's WEEKLY and CHAMPIONS buttons over the pages.
    const std::string failure = RunProgram("wait MainMenu\nframes 240\nshot " + At("menu.png") +
                                           "\ntap 355 210\nframes 60\nshot " + At("lobby.png") + "\ntexts " +
                                           At("lobby.txt") + "\ntap 145 210\nframes 60\nshot " + At("back.png") + "\n");
    ASSERT_EQ(failure, "");
    const auto lobby = TavoProgramTest::ReadScreenTexts(At("lobby.txt"));
    EXPECT_TRUE(ShowsText(lobby, "Text_TourMode", "CHAMPIONS"));
    EXPECT_FALSE(ShowsText(lobby, "Text_TourMode_Locked", "LOCKED")) << "tournaments are open";
    EXPECT_TRUE(ShowsText(lobby, "TitleText", "Weekly Blitz"));
    EXPECT_TRUE(ShowsText(lobby, "TitleText", "VIP Marathon"));

    // Left of the lobby's cards: the leaderboard page's blue, then the lobby's purple, then blue.
    const uint32_t leaderboard = 0x32508C, tournaments = 0x5A3282;
    const char* const pictures[] = {"menu.png", "lobby.png", "back.png"};
    const uint32_t expected[] = {leaderboard, tournaments, leaderboard};
    for (int i = 0; i < 3; ++i) {
        TavoProgramTest::Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(pictures[i]), picture)) << pictures[i];
        EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(45, 450), expected[i]))
            << pictures[i] << ": " << std::hex << picture.At(45, 450);
    }
}

} // namespace
