// The tournaments as the player meets them, under Xvfb against the local game server: the
// loadout screen's Play asks the tournament referee, which has heard every slot the player
// equipped, whether the loadout meets the tournament's entry criteria; an ended tournament's
// reward is claimed from the lobby, paid once by the server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ShowsText;

class TournamentFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    TournamentFlowTest() : ProgramFlowTest("tournamentflow") { mProfileFlags = TavoProgramTest::kFeaturesUnlocked; }

    // The player's id on the local server, as the program's requests carry it.
    std::string PlayerId()
    {
        const auto requests = mLocal.Server().GetRequests("kruspV2/getTournamentProgress.php");
        return requests.empty() ? std::string() : TavoServer::LocalGame::PlayerIdOf(requests.front());
    }
    Json::Value ServerPlayer() { return mLocal.Game().GetPlayer(PlayerId()); }
    size_t RewardClaims()
    {
        size_t claims = 0;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests("kruspV2/purchaseCurrency.php"))
            claims += request.Param("requestType") == "tournamentClaim";
        return claims;
    }
};

// Window points: the chooser's CHAMPIONS, the lobby's first card (VIP Marathon), its PLAY, the
// rare-gem offer's NO THANKS; on the loadout the Detonator card and its Use, then Play.
constexpr const char* kEnterVipWithDetonator =
    "wait MainMenu\nframes 240\ntap 355 210\nframes 60\ntap 320 355\n"
    "wait TourInfoAndLB\nframes 40\ntap 320 825\n"
    "wait HarvestView\nframes 20\ntap 440 690\n"
    "wait BoostLoadOutView\nframes 30\n"
    "tap 536 523\nframes 20\ntap 210 540\nframes 30\n"
    "tap 470 885\n";

TEST_F(TournamentFlowTest, ABoostEquippedForATournamentThatForbidsBoostsIsRefusedAndNoScoreIsPosted)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure = RunProgram(std::string(kEnterVipWithDetonator) +
                                           "wait InvalidTourCriteriaPopup\nframes 30\ntexts " + At("refused.txt") +
                                           "\nshot " + At("refused.png") + "\nframes 240\ntexts " + At("after.txt") +
                                           "\n");
    ASSERT_EQ(failure, "");
    // The popup names the rule the loadout breaks; the loadout stays, no round was played.
    const auto refused = TavoProgramTest::ReadScreenTexts(At("refused.txt"));
    EXPECT_TRUE(ShowsText(refused, "Text_Rules", "Must not Equip any Boost"));
    std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_EQ(log.find("round booked"), std::string::npos) << log;
    EXPECT_EQ(log.find("the contest vip-marathon's"), std::string::npos) << log;
    // The server holds no score of the contest: no report of a played round reached it.
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests("iosUniversal/updateUserV2.php")) {
        Json::Value reports;
        if (!TavoServer::ParseJson(request.Param("GameSessionTournamentReports"), reports) || !reports.isArray())
            continue;
        for (const Json::Value& report : reports)
            EXPECT_TRUE(report["tourId"].asString() != "vip-marathon" || report.get("isDummy", true).asBool())
                << "a played round's report of the contest";
    }
    EXPECT_EQ(ServerPlayer()["tournaments"]["vip-marathon"].get("score", 0).asInt64(), 0);
}

// A tournament round's end: the user report carries the round's score, the server's verdict
// comes back with the tournament's list, and the game end shows the player's standing from it
// without the player asking for the list.
TEST_F(TournamentFlowTest, TheServersVerdictOnTheRoundsScoreShowsTheStandingAtTheRoundsEnd)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // CHAMPIONS, the second card (Weekly Blitz), PLAY, NO THANKS, the loadout's Play.
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 240\ntap 355 210\nframes 60\ntap 320 475\n"
                         "wait TourInfoAndLB\nframes 40\ntap 320 825\n"
                         "wait HarvestView\nframes 20\ntap 440 690\n"
                         "wait BoostLoadOutView\nframes 30\ntap 470 885\n"
                         "wait GameUI\nwait GameEnd\nframes 240\ntexts " + At("end.txt") + "\nshot " + At("end.png") +
                         "\n"),
              "");
    const auto end = TavoProgramTest::ReadScreenTexts(At("end.txt"));
    EXPECT_FALSE(ShowsText(end, "Text_Error", "There was an error fetching the leaderboard. Please REFRESH"));
    EXPECT_TRUE(ShowsText(end, "Text_PlayerName", "Rival 8"));
    EXPECT_TRUE(ShowsText(end, "Text_Rank", "9"));
    // The list came with the verdict: nobody asked for it.
    EXPECT_TRUE(mLocal.Server().GetRequests("kruspV2/getTournamentLeaderboard.php").empty());
    EXPECT_TRUE(ServerPlayer()["tournaments"]["weekly-blitz"].isObject()) << "the player joined the contest";
}

// The lobby's card of last week's cup, which the player took part in (ninth: the silver tier's
// 500 coins), first of the lobby's cards; CHAMPIONS first.
constexpr const char* kLobby = "wait MainMenu\nframes 240\ntap 355 210\nframes 90\n";
constexpr const char* kLastWeekCard = "tap 320 360\n";

TEST_F(TournamentFlowTest, AnEndedTournamentsRewardIsClaimedOnceAndStaysClaimedAfterARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 120\n"), "");
    const std::string player = PlayerId();
    ASSERT_FALSE(player.empty());
    mLocal.Game().WithPlayer(player, [](Json::Value& p) {
        p["tournaments"]["last-week"]["score"] = 0;
        p["tournaments"]["last-week"]["claimed"] = false;
    });
    const int64_t before = ServerPlayer()["coins"].asInt64();

    // The card's tap claims; the chest the reward dialogs show opens with a tap on it and closes
    // with one beside it; the cup's information that follows closes with its X.
    ASSERT_EQ(RunProgram(std::string(kLobby) + "texts " + At("lobby.txt") + "\n" + kLastWeekCard +
                         "wait ChestOpeningSequence\nframes 30\ntap 320 440\nframes 60\ntexts " + At("chest.txt") +
                         "\ntap 320 900\nwait TourInfoAndLB\nframes 40\ntexts " + At("info.txt") +
                         "\ntap 575 115\nframes 60\ntexts " + At("claimed.txt") + "\n"),
              "");
    const auto lobby = TavoProgramTest::ReadScreenTexts(At("lobby.txt"));
    EXPECT_TRUE(ShowsText(lobby, "TitleText", "Last Week's Cup"));
    EXPECT_TRUE(ShowsText(lobby, "Middle_Text", "Claim your Reward"));
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] { return RewardClaims() == 1; }));
    EXPECT_EQ(ServerPlayer()["coins"].asInt64(), before + 500);
    EXPECT_TRUE(ServerPlayer()["tournaments"]["last-week"]["claimed"].asBool());
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("chest.txt")), "Text_Rewards", "coins 500"));
    // The chest's end shows the cup's information; behind it the claimed contest left the lobby.
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("info.txt")), "Text_TournamentName", "Last Week's Cup"));
    const auto claimed = TavoProgramTest::ReadScreenTexts(At("claimed.txt"));
    EXPECT_FALSE(ShowsText(claimed, "Middle_Text", "Claim your Reward"));
    EXPECT_FALSE(ShowsText(claimed, "TitleText", "Last Week's Cup"));
    EXPECT_TRUE(ShowsText(claimed, "TitleText", "VIP Marathon"));

    // After a restart nothing is offered to claim again, and the history keeps the claim.
    ASSERT_EQ(RunProgram(std::string(kLobby) + "texts " + At("again.txt") + "\ntap 130 275\nwait CSTourHistory\n"
                         "frames 30\ntexts " + At("history.txt") + "\n"),
              "");
    const auto again = TavoProgramTest::ReadScreenTexts(At("again.txt"));
    EXPECT_FALSE(ShowsText(again, "Middle_Text", "Claim your Reward"));
    const auto history = TavoProgramTest::ReadScreenTexts(At("history.txt"));
    EXPECT_TRUE(ShowsText(history, "Title_Text", "Last Week's Cup"));
    EXPECT_TRUE(ShowsText(history, "RewardClaimed_Text", "Reward Claimed"));
    EXPECT_EQ(RewardClaims(), 1u);
    EXPECT_EQ(ServerPlayer()["coins"].asInt64(), before + 500);
}

} // namespace
