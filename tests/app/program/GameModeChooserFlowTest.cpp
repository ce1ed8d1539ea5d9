// The main menu's game-mode chooser as the player meets it: under Xvfb against the local game
// server, CHAMPIONS turns the menu's pages to the tournament lobby with the server's tournaments
// and WEEKLY turns them back to the weekly leaderboard. Then the player enters a tournament from
// the lobby, plays its round under the tournament's rules, and finds the standing in the lobby and
// the tournament's leaderboard in its information popup.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ShowsText;

class GameModeChooserFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    GameModeChooserFlowTest() : TimelineFlowTest("gamemodechooserflow")
    {
        // Only the lobby and rounds through the rare-gem offer: those unlocks alone (FeatureUnlockFlowTest plays them open).
        mProfileFlags = TavoProgramTest::kTournamentRoundsUnlocked;
        mPlayerName = "Velinor";
    }
};

TEST_F(GameModeChooserFlowTest, TheChooserTurnsBetweenTheLeaderboardAndTheTournamentLobby)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the chooser's WEEKLY and CHAMPIONS buttons over the pages.
    // Then the lobby's second card (Weekly Blitz: one minute with fast gem drops), its PLAY, the
    // rare-gem offer's NO THANKS, the loadout's Play; after the round, home and the lobby.
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion + "frames 240\nshot " + At("menu.png") + "\n" +
                   Shots("chooser", 5) + "tap 355 210\nframes 60\nidle\nframes 30\nshot " + At("lobby.png") +
                   "\ntexts " + At("lobby.txt") + "\ntap 145 210\nframes 60\nshot " + At("back.png") +
                   "\ntap 355 210\nframes 60\nidle\nframes 30\ntap 320 475\n"  // CHAMPIONS, the second card
                   "wait TourInfoAndLB\nframes 40\nshot " +
                   At("info.png") + "\ntexts " + At("info.txt") +
                   "\ntap 320 825\n"                                       // PLAY: the entry is charged
                   "wait HarvestView\nframes 20\ntap 440 690\n"            // NO THANKS
                   "wait BoostLoadOutView\nframes 30\ntap 470 885\n"       // the loadout's Play
                   "wait GameUI\nwait GameEnd\nframes 120\ntap 450 840\n"  // Home
                   "wait MainMenu\nframes 120\ntap 355 210\nframes 60\nidle\nframes 30\ntexts " +
                   At("lobby2.txt") + "\ntap 320 475\nwait TourInfoAndLB\nframes 60\ntexts " + At("board.txt") + "\n");
    ASSERT_EQ(failure, "");
    const auto lobby = TavoProgramTest::ReadScreenTexts(At("lobby.txt"));
    EXPECT_TRUE(ShowsText(lobby, "Text_TourMode", "CHAMPIONS"));
    EXPECT_FALSE(ShowsText(lobby, "Text_TourMode_Locked", "LOCKED")) << "tournaments are open";
    EXPECT_TRUE(ShowsText(lobby, "TitleText", "Weekly Blitz"));
    EXPECT_TRUE(ShowsText(lobby, "TitleText", "VIP Marathon"));

    // On the menu, the sheen sweeps across the open CHAMPIONS button and rests between sweeps
    // (shots 5 frames apart: its rest is shorter than the shots' span, so one shows the sweep).
    ExpectTimelineMoves("chooser", "Layer_KC_Sheen", "animation_KC_Sheen", {255, 180, 455, 240});

    // The sheen stays on the CHAMPIONS button: right of it, up to the quest icon, nothing moves.
    {
        TavoProgramTest::Screenshot first, later;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("chooser1.png"), first));
        for (int shot = 2; shot <= 3; ++shot) {
            ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("chooser" + std::to_string(shot) + ".png"), later));
            EXPECT_EQ(TavoProgramTest::ChangedPixels(first, later, 466, 175, 514, 245), 0) << shot;
        }
    }
    // The pictures of the menu and the lobby, not their stand-ins: the quest icon's gold pennant
    // stands in its top left corner, with no gold band across its QUEST; a card without a bottom
    // text shows no grey plate for it.
    {
        TavoProgramTest::Screenshot menu, lobbyPicture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("menu.png"), menu));
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("lobby.png"), lobbyPicture));
        const auto count = [](const TavoProgramTest::Screenshot& picture, int x0, int y0, int x1, int y1, uint32_t colour) {
            return TavoProgramTest::CountPixels(picture, x0, y0, x1, y1, [colour](uint32_t p) {
                return TavoProgramTest::NearColour(p, colour, 16);
            });
        };
        EXPECT_LT(count(menu, 520, 190, 630, 216, 0xF0C040), 20) << "a gold band across QUEST";
        EXPECT_GT(count(menu, 520, 163, 565, 192, 0xF0C040), 40) << "the quest's pennant";
        EXPECT_LT(count(lobbyPicture, 170, 390, 450, 412, 0x5A5A6E) + count(lobbyPicture, 170, 508, 450, 530, 0x5A5A6E), 40)
            << "a grey plate under no text";
        // Each reward tier of the information shows the contests' cup in its upper half.
        TavoProgramTest::Screenshot infoPicture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("info.png"), infoPicture));
        for (const int left : {60, 222, 384})
            EXPECT_GT(count(infoPicture, left, 560, left + 150, 625, 0xF0C040), 150) << "the tier at " << left;
    }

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

    // The tournament's information before entering: its rules and its joining cost.
    const auto info = TavoProgramTest::ReadScreenTexts(At("info.txt"));
    EXPECT_TRUE(ShowsText(info, "Text_TournamentName", "Weekly Blitz"));
    EXPECT_TRUE(ShowsText(info, "Text_Id_02", "JOIN"));
    EXPECT_TRUE(ShowsText(info, "Text_Cost", "100"));
    // The round played under the tournament's rules (the loadout was left empty), and was booked.
    std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(log.find("round rules: the contest weekly-blitz's, 60 s"), std::string::npos) << log;
    EXPECT_NE(log.find("round boosts: none"), std::string::npos);
    EXPECT_NE(log.find("round booked: completed"), std::string::npos);
    // The server got the round's tournament report.
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] {
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests("iosUniversal/updateUserV2.php"))
            if (request.Param("GameSessionTournamentReports").find("weekly-blitz") != std::string::npos ||
                request.body.find("weekly-blitz") != std::string::npos)
                return true;
        return false;
    })) << "the round's tournament report";
    // Afterwards: the player's standing on the lobby's card (below the eight generated players),
    // and the tournament's leaderboard, scrolled to the player's row at the bottom, with a retry
    // at the retry cost.
    const auto lobby2 = TavoProgramTest::ReadScreenTexts(At("lobby2.txt"));
    EXPECT_TRUE(ShowsText(lobby2, "Position_Text", "9th")) << TavoProgramTest::FirstText(lobby2, "Position_Text");
    const auto board = TavoProgramTest::ReadScreenTexts(At("board.txt"));
    EXPECT_TRUE(ShowsText(board, "Text_TournamentName", "Weekly Blitz"));
    EXPECT_TRUE(ShowsText(board, "Text_PlayerName", "Rival 8"));
    EXPECT_TRUE(ShowsText(board, "Text_Rank", "9"));
    EXPECT_TRUE(ShowsText(board, "Text_Id_02", "RETRY"));
    EXPECT_TRUE(ShowsText(board, "Text_Cost", "25"));
}

} // namespace
