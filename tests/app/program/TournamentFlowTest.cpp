// The tournaments as the player meets them, under Xvfb against the local game server: the
// loadout screen's Play asks the tournament referee, which has heard every slot the player
// equipped, whether the loadout meets the tournament's entry criteria; an ended tournament's
// reward is claimed from the lobby, paid once by the server; a first entry asks for the nickname
// the server keeps, and the tournaments' telemetry reaches the tracking without the player's ids.
// The entry's cost shows on the lobby's card and on the information screen's button, leaves the
// wallet the moment the player commits and is taken by the server once, across a restart. A
// network lost on a tournament's loadout is told there, and the round plays once it is back.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LeaderboardRiseShots.h"
#include "ProgramFlowFixture.h"
#include "TimelineShots.h"
#include "tools/assets/DefaultAssets.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ShowsText;
using TavoProgramTest::TrackedEvents;

// The user report, which carries a contest's rounds and brings back the server's verdict on them.
constexpr const char* kTourReport = "iosUniversal/updateUserV2.php";
bool CarriesTourRounds(const TavoServer::ServerRequest& request)
{
    const std::string rounds = request.Param("GameSessionTournamentReports");
    return request.path.ends_with(kTourReport) && !rounds.empty() && rounds != "[]";
}

class TournamentFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    void SecondRoundPastARival(bool verdictAfterTheExpansion);
    TournamentFlowTest() : TimelineFlowTest("tournamentflow")
    {
        // Only the lobby and rounds through the rare-gem offer: those unlocks alone (FeatureUnlockFlowTest plays them open).
        mProfileFlags = TavoProgramTest::kTournamentRoundsUnlocked;
        mPlayerName = "Velinor";
    }

    // The player's id on the local server, as the program's requests carry it.
    std::string PlayerId()
    {
        const auto requests = mLocal.Server().GetRequests("kruspV2/getTournamentProgress.php");
        return requests.empty() ? std::string() : TavoServer::LocalGame::PlayerIdOf(requests.front());
    }
    Json::Value ServerPlayer() { return mLocal.Game().GetPlayer(PlayerId()); }
    // A first start makes the player, whom the server then ranks in last week's cup (score 0:
    // ninth) with the reward not yet claimed. The player's id; empty when the start made none.
    std::string StartWithLastWeeksRewardToClaim()
    {
        if (RunProgram(TavoProgramTest::kClosePromotion + "frames 120\n") != "")
            return std::string();
        const std::string player = PlayerId();
        if (!player.empty())
            mLocal.Game().WithPlayer(player, [](Json::Value& p) {
                p["tournaments"]["last-week"]["score"] = 0;
                p["tournaments"]["last-week"]["claimed"] = false;
            });
        return player;
    }
    size_t RewardClaims()
    {
        size_t claims = 0;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests("kruspV2/purchaseCurrency.php"))
            claims += request.Param("requestType") == "tournamentClaim";
        return claims;
    }
};

// The lobby: the main menu's CHAMPIONS, once the menu's requests are answered, until its pages
// settle on the tournaments.
constexpr const char* kLobby =
    "wait MainMenu\nidle\ntap 355 210\nwaitlog main menu: the pages settled on the tournaments\n"
    "frames 60\nidle\nframes 30\n";
// Window points: the chooser's CHAMPIONS, the lobby's first card (VIP Marathon), its PLAY, the
// rare-gem offer's NO THANKS; on the loadout the Detonator card and its Use, then Play.
const std::string kEnterVipLoadout = std::string(kLobby) + "tap 320 355\n"
                                                           "wait TourInfoAndLB\nframes 40\ntap 320 825\n"
                                                           "wait HarvestView\nframes 20\ntap 440 690\n"
                                                           "wait BoostLoadOutView\nframes 30\n";
constexpr const char* kOpenDetonatorCard = "tap 536 523\nframes 30\n";

TEST_F(TournamentFlowTest, ATournamentThatForbidsBoostsShowsItsBoostsUnavailableAndTheirCardsSaySo)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The contest ends within the hour: its loadout's timer counts the seconds down.
    Json::Value tournaments;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tournaments.json"), tournaments));
    const Json::Int64 now = TavoServer::ServerClockNow();
    for (Json::Value& tour : tournaments["tournaments"])
        if (tour["tournamentId"].asString() == "vip-marathon")
            tour["endOffset"] = now - TavoServer::WeekStart(now) + 1800;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(mDir / "server" / "data" / "tournaments.json") << TavoServer::WriteJson(tournaments);
    const std::string failure = RunProgram(
        TavoProgramTest::kClosePromotion + kEnterVipLoadout + "texts " + At("loadout1.txt") + "\nshot " +
        At("loadout1.png") + "\nframes 90\ntexts " + At("loadout2.txt") + "\nshot " + At("loadout2.png") + "\n" +
        kOpenDetonatorCard + "texts " + At("tip.txt") + "\nframes 240\ntexts " + At("after.txt") + "\n");
    ASSERT_EQ(failure, "");
    // The contest's loadout is headed by its name, with its time left running above it.
    const auto first = TavoProgramTest::ReadScreenTexts(At("loadout1.txt"));
    const auto second = TavoProgramTest::ReadScreenTexts(At("loadout2.txt"));
    EXPECT_EQ(FirstText(first, "Text_LBResets_Time"), "VIP Marathon") << TavoProgramTest::FileText(At("loadout1.txt"));
    const std::string before = FirstText(first, "Text_TournamentEndTimer");
    const std::string after = FirstText(second, "Text_TournamentEndTimer");
    EXPECT_EQ(before.rfind("Ends in 2", 0), 0u) << before;
    EXPECT_EQ(after.rfind("Ends in 2", 0), 0u) << after;
    EXPECT_NE(before, after);
    // Both are drawn at the top of the screen: the name's light letters in its place, and the
    // timer's place redrawn as its text counted down between the two pictures.
    TavoProgramTest::Screenshot shown, later;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("loadout1.png"), shown));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("loadout2.png"), later));
    int name = 0;
    for (int y = 42; y < 78; ++y)
        for (int x = 240; x < 480; ++x) {
            const uint32_t p = shown.At(x, y);
            name += (p >> 16 & 0xFF) > 160 && (p >> 8 & 0xFF) > 160 && (p & 0xFF) > 160;
        }
    EXPECT_GT(name, 200) << "no contest name drawn";
    EXPECT_GT(TavoProgramTest::ChangedPixels(shown, later, 220, 8, 420, 36), 20) << before << " and " << after;
    // No boost may be taken into this contest: its card does not open, it says why instead.
    const auto tip = TavoProgramTest::ReadScreenTexts(At("tip.txt"));
    EXPECT_TRUE(ShowsText(tip, "Text_Tips", "This Boost is not available for this contest"))
        << TavoProgramTest::FileText(At("tip.txt"));
    std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_EQ(log.find("round booked"), std::string::npos) << log;
    EXPECT_EQ(ServerPlayer()["tournaments"]["vip-marathon"].get("score", 0).asInt64(), 0);
}

// From the information screen into the round: PLAY, NO THANKS, the loadout's Play.
constexpr const char* kIntoTheRoundFromInfo = "wait TourInfoAndLB\nframes 40\ntap 320 825\n"
                                              "wait HarvestView\nframes 20\ntap 440 690\n"
                                              "wait BoostLoadOutView\nframes 30\ntap 470 885\n"
                                              "wait GameUI\n";
constexpr const char* kResultsSettle = "idle\nframes 240\nidle\n";
// From the information screen: the round played through to its end, the results left to settle.
const std::string kPlayRoundFromInfo = std::string(kIntoTheRoundFromInfo) + "wait GameEnd\n" + kResultsSettle;

// A tournament round's end: the user report carries the round's score, the server's verdict
// comes back with the tournament's list, and the game end shows the player's standing from it
// without the player asking for the list.
TEST_F(TournamentFlowTest, TheServersVerdictOnTheRoundsScoreShowsTheStandingAtTheRoundsEnd)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // CHAMPIONS, the second card (Weekly Blitz), PLAY, NO THANKS, the loadout's Play.
    // After the round the entry-cost button where PLAY AGAIN stands enters the contest again.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "frames 240\ntexts " + At("menu.txt") + "\n" + kLobby +
                         "tap 320 475\n" + kIntoTheRoundFromInfo +
                         "waitlog scene background: the tournament look behind GameEnd\n" + Moments("results", 3) +
                         kResultsSettle + "texts " + At("end.txt") + "\nshot " + At("end.png") +
                         "\ntap 190 840\nwait HarvestView\nframes 30\ntexts " + At("again.txt") + "\n"),
              "");
    // The results of a contest's round are shown over the backdrop's tournament look, held purple
    // from its first frame (the margin left of the results' panels).
    ExpectTimelineAdvances("results", "BG", "animation_Tournament_BG");
    const auto purple = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0x3C1E5A, 12); };
    EXPECT_EQ(TavoProgramTest::CountPixels(At("results1.png"), 0, 460, 40, 900, purple), 40 * 440);
    const auto end = TavoProgramTest::ReadScreenTexts(At("end.txt"));
    const std::string shownEnd = TavoProgramTest::FileText(At("end.txt"));
    // The joined contest's retry, offered (state 0) once the server took the score.
    EXPECT_TRUE(ShowsText(end, "Text_Id_02", "RETRY")) << shownEnd << TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_TRUE(ShowsText(end, "Text_Cost", "25")) << shownEnd;
    using TavoProgramTest::AmountIn;
    using TavoProgramTest::FirstText;
    const int64_t start = AmountIn(FirstText(TavoProgramTest::ReadScreenTexts(At("menu.txt")), "Text_Coin"));
    const int64_t round = AmountIn(FirstText(end, "Text_Currency"));
    ASSERT_GE(round, 0);
    EXPECT_EQ(AmountIn(FirstText(TavoProgramTest::ReadScreenTexts(At("again.txt")), "Text_Coin")),
              start - 100 + round - 25)
        << "the joining cost, the round's coins, then the retry's cost";
    EXPECT_FALSE(ShowsText(end, "Text_Error", "There was an error fetching the leaderboard. Please REFRESH"));
    EXPECT_TRUE(ShowsText(end, "Text_PlayerName", "Rival 8"));
    EXPECT_TRUE(ShowsText(end, "Text_Rank", "9"));
    // The list came with the verdict: nobody asked for it.
    EXPECT_TRUE(mLocal.Server().GetRequests("kruspV2/getTournamentLeaderboard.php").empty());
    EXPECT_TRUE(ServerPlayer()["tournaments"]["weekly-blitz"].isObject()) << "the player joined the contest";
}

// Two rounds of one contest in a run, as a new player meets them: each round's end shows the
// standing the server's verdict brought, never an error fetching the list, with nothing asked
// for; back in the lobby, the history does not tell a player who has just played that they took
// part in no contest. Once the contest is over (the server ends it, with no reward for the
// player's place), the next start's history lists it with that place.
TEST_F(TournamentFlowTest, EachOfTwoRoundsEndsOnTheStandingAndTheHistoryListsTheContestOnceItHasEnded)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerWithoutFinishers();
    // CHAMPIONS, Weekly Blitz, the round; RETRY (the end's entry-cost button), the second round;
    // Home, CHAMPIONS, HISTORY.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kLobby + "tap 320 475\n" + kPlayRoundFromInfo + "texts " +
                         At("first.txt") + "\ntap 190 840\n" +
                         "wait HarvestView\nframes 20\ntap 440 690\nwait BoostLoadOutView\nframes 30\ntap 470 885\n"
                         "wait GameUI\nframes 60\nwait GameEnd\nframes 240\ntexts " +
                         At("second.txt") + "\nshot " + At("second.png") + "\ntap 450 840\nwait MainMenu\nframes 60\n" +
                         kLobby + "tap 130 275\nwait CSTourHistory\nframes 30\ntexts " + At("history.txt") + "\n"),
              "");
    for (const char* name : {"first.txt", "second.txt"}) {
        const auto end = TavoProgramTest::ReadScreenTexts(At(name));
        const std::string shown = TavoProgramTest::FileText(At(name));
        EXPECT_TRUE(ShowsText(end, "Text_TournamentName", "Weekly Blitz")) << name << shown;
        EXPECT_FALSE(ShowsText(end, "Text_Error", "There was an error fetching the leaderboard. Please REFRESH"))
            << name << shown;
        EXPECT_FALSE(ShowsText(end, "Text_Error", "Check your device settings and then REFRESH")) << name << shown;
        EXPECT_TRUE(ShowsText(end, "Text_Rank", "9")) << name << shown;
        EXPECT_TRUE(ShowsText(end, "Text_PlayerName", "Rival 8")) << name << shown;
    }
    // Both lists came with the rounds' verdicts: nobody pressed REFRESH.
    EXPECT_TRUE(mLocal.Server().GetRequests("kruspV2/getTournamentLeaderboard.php").empty());
    const auto history = TavoProgramTest::ReadScreenTexts(At("history.txt"));
    const std::string shownHistory = TavoProgramTest::FileText(At("history.txt"));
    EXPECT_EQ(FirstText(history, "Text_HistoryTitle"), "HISTORY") << shownHistory;
    EXPECT_EQ(shownHistory.find("You haven't participated in any Contests"), std::string::npos) << shownHistory;
    EXPECT_TRUE(ShowsText(history, "NoHistory_Text", "Your Contests show here once they have ended.")) << shownHistory;

    // The server ends the contest an hour before this week began and keeps only its first
    // place's reward, so ninth earns nothing to claim; the history keeps contests of the last
    // four weeks.
    Json::Value tournaments;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tournaments.json"), tournaments));
    tournaments["tournamentExpiry"] = 4 * 604800;
    for (Json::Value& tour : tournaments["tournaments"])
        if (tour["tournamentId"].asString() == "weekly-blitz") {
            tour["startOffset"] = -604800;
            tour["endOffset"] = -3600;
            tour["rewardTiers"].resize(1);
        }
    std::ofstream(mDir / "server" / "data" / "tournaments.json") << TavoServer::WriteJson(tournaments);
    // CHAMPIONS, HISTORY.
    ASSERT_EQ(
        RunProgram(std::string(kLobby) + "tap 130 275\nwait CSTourHistory\nframes 30\ntexts " + At("ended.txt") + "\n"),
        "");
    const auto ended = TavoProgramTest::ReadScreenTexts(At("ended.txt"));
    const std::string shownEnded = TavoProgramTest::FileText(At("ended.txt"));
    EXPECT_TRUE(ShowsText(ended, "Title_Text", "Weekly Blitz")) << shownEnded;
    EXPECT_TRUE(ShowsText(ended, "Position_Text", "9th")) << shownEnded;
    EXPECT_FALSE(ShowsText(ended, "NoHistory_Text", "Your Contests show here once they have ended.")) << shownEnded;
    EXPECT_EQ(shownEnded.find("You haven't participated in any Contests"), std::string::npos) << shownEnded;
}

// A round's report the server refused leaves the round's score in the player's report. The lobby
// and a tap on the contest's card read the player's progress again, as that score may move the
// standing: the report goes to the server first, so the progress read counts it.
TEST_F(TournamentFlowTest, ARefusedRoundsScoreReachesTheServerBeforeTheLobbyReadsTheProgressAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerWithoutFinishers();
    constexpr const char* kReport = kTourReport;
    constexpr const char* kProgress = "kruspV2/getTournamentProgress.php";
    const TavoServer::RouteHandler report = mLocal.Server().GetRoute(kReport);
    ASSERT_TRUE(report);
    const auto carriesRounds = CarriesTourRounds;
    auto refused = std::make_shared<std::atomic<bool>>(false);
    mLocal.Server().AddRoute(kReport, [report, refused, carriesRounds](const TavoServer::ServerRequest& request,
                                                                       TavoServer::GameServer& server) {
        if (carriesRounds(request) && !refused->exchange(true))
            return TavoServer::ServerReply::Status(503);
        return report(request, server);
    });
    // CHAMPIONS, Weekly Blitz, the round; Home, CHAMPIONS, the Weekly Blitz card.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kLobby + "tap 320 475\n" + kPlayRoundFromInfo +
                         "tap 450 840\nwait MainMenu\nframes 60\n" + kLobby + "tap 320 475\nframes 60\nidle\n"),
              "");
    ASSERT_TRUE(*refused) << "the round's report never reached the server";
    // The server's log, in arrival order: after the refusal, each progress read follows the
    // round's report sent again.
    const auto requests = mLocal.Server().GetRequests();
    auto at = std::find_if(requests.begin(), requests.end(), carriesRounds);
    ASSERT_NE(at, requests.end());
    bool resent = false;
    size_t reads = 0;
    for (++at; at != requests.end(); ++at) {
        resent = resent || carriesRounds(*at);
        if (at->path.ends_with(kProgress)) {
            ++reads;
            EXPECT_TRUE(resent) << "a progress read went before the refused round's report was sent again";
        }
    }
    EXPECT_GT(reads, 0u) << "the lobby never read the progress again";
    EXPECT_TRUE(resent);
}

// A contest's second round that passes a rival: the server's field of Weekly Blitz is two rivals,
// the second of whom scored 1, so the first round (no move: 0) ends third and the second (strokes
// across the board) passes the second rival. On the results' standing the three rows first show
// the old order and ranks; after a second the player's row slides up over the rival's while the
// rival's slides down, with the rise's sound, and the rows then show their new ranks. With
// `verdictAfterTheExpansion` the server answers the second round's report only once the results'
// panel has long expanded: the rise then comes with that late verdict, as it does with a slow server.
void TournamentFlowTest::SecondRoundPastARival(bool verdictAfterTheExpansion)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerWithoutFinishers();
    Json::Value tournaments, rivals;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tournaments.json"), tournaments));
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("rivalrounds.json"), rivals));
    tournaments["generatedPlayers"] = 2;
    Json::Value ruleSet;
    for (const Json::Value& tour : tournaments["tournaments"])
        if (tour["tournamentId"].asString() == "weekly-blitz")
            ruleSet = tour["ruleSet"];
    bool lowered = false;
    for (Json::Value& entry : rivals["ruleSetRounds"]) {
        if (entry["ruleSet"] != ruleSet || entry["rounds"].size() < 2)
            continue;
        entry["rounds"].resize(2);
        Json::Value& second = entry["rounds"][1];
        (second.isMember("replay_asset_dependency") ? second["replay_asset_dependency"]["score"] : second["score"]) =
            Json::Int64(1);
        lowered = true;
    }
    ASSERT_TRUE(lowered) << "no two recorded rounds under the contest's rules";
    std::ofstream(mDir / "server" / "data" / "tournaments.json") << TavoServer::WriteJson(tournaments);
    std::ofstream(mDir / "server" / "data" / "rivalrounds.json") << TavoServer::WriteJson(rivals);
    // The second round to its results, without the wait after them: the steps below wait for the rows.
    std::string round = TavoProgramTest::RoundByStrokes(1);
    round.erase(round.rfind("frames "));
    const auto at = [this](const std::string& name) { return At(name); };
    std::string expanded;
    if (verdictAfterTheExpansion) {
        // The second report that carries a contest's round waits for the script's word, written
        // once the results have had longer than their panel takes to expand.
        const std::string flag = At("expanded.txt");
        expanded = "frames 240\ntexts " + flag + "\n";
        const TavoServer::RouteHandler report = mLocal.Server().GetRoute(kTourReport);
        ASSERT_TRUE(report);
        auto reports = std::make_shared<std::atomic<int>>(0);
        mLocal.Server().AddRoute(kTourReport, [report, reports, flag](const TavoServer::ServerRequest& request,
                                                                      TavoServer::GameServer& server) {
            if (CarriesTourRounds(request) && ++*reports == 2)
                TavoProgramTest::WaitFor([&] { return fs::exists(flag); }, 120.0);
            return report(request, server);
        });
    }
    // CHAMPIONS, Weekly Blitz, the first round; RETRY, the second.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kLobby + "tap 320 475\n" + kPlayRoundFromInfo + "texts " +
                             At("first.txt") + "\ntap 190 840\n" + round + expanded +
                             TavoProgramTest::LeaderboardRiseSteps(at),
                         "--sound-log '" + At("sound.txt") + "'"),
              "");
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("first.txt")), "Text_Rank", "3"))
        << TavoProgramTest::FileText(At("first.txt"));
    EXPECT_GT(ServerPlayer()["tournaments"]["weekly-blitz"].get("score", 0).asInt64(), 1);
    const auto rows = [&](const std::string& file) { return TavoProgramTest::LeaderboardRows(At(file)); };
    EXPECT_EQ(rows("before.txt"), (std::vector<std::string>{"1 Rival 1", "2 Rival 2", "3 YOU"}))
        << TavoProgramTest::FileText(At("before.txt"));
    // The same three rows (they moved, not their texts) show the new ranks: the player holds the
    // passed rival's place, who is one down.
    EXPECT_EQ(rows("after.txt"), (std::vector<std::string>{"1 Rival 1", "3 Rival 2", "2 YOU"}))
        << TavoProgramTest::FileText(At("after.txt"));
    // The player's green row on the standing (the rows 55 pixels apart).
    TavoProgramTest::ExpectTheRowSlidesUpOneRow(at, 300, 900, At("sound.txt"));
}

TEST_F(TournamentFlowTest, ASecondRoundPastARivalSlidesThePlayersRowUpOverItOnTheStanding)
{
    SecondRoundPastARival(false);
}

TEST_F(TournamentFlowTest, AVerdictThatComesAfterTheResultsExpandedStillSlidesThePlayersRowUp)
{
    SecondRoundPastARival(true);
}

// Weekly Blitz costs 100 coins to join and 25 to retry. The wallet drops by the joining cost on
// PLAY, before the round; the round's report carries the entry once, so the server's wallet and the
// device's agree, and a second start shows that balance and offers the retry at its cost.
TEST_F(TournamentFlowTest, TheEntryCostShowsOnTheCardAndButtonLeavesTheWalletOnEntryAndIsChargedOnce)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerWithoutFinishers();
    // The menu, CHAMPIONS' lobby and the Weekly Blitz card's information, each read.
    auto toInfo = [this](const std::string& run) {
        return "wait MainMenu\nframes 240\ntexts " + At("menu" + run + ".txt") + "\n" + kLobby + "texts " +
               At("lobby" + run + ".txt") + "\ntap 320 475\nwait TourInfoAndLB\nframes 40\ntexts " +
               At("info" + run + ".txt") + "\n";
    };
    // The first start closes the promotion over its first main menu; the next meets none.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + toInfo("") + "tap 320 825\nwait HarvestView\nframes 30\ntexts " + At("charged.txt") +
                         "\ntap 440 690\nwait BoostLoadOutView\nframes 30\ntap 470 885\n"
                         "wait GameUI\nwait GameEnd\nframes 240\ntexts " + At("end.txt") +
                         "\ntap 450 840\nwait MainMenu\nframes 180\ntexts " + At("home.txt") + "\n"),
              "");
    const std::string player = PlayerId();
    ASSERT_FALSE(player.empty());
    using TavoProgramTest::FirstText;
    using TavoProgramTest::ReadScreenTexts;
    const int64_t start = TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("menu.txt")), "Text_Coin"));
    ASSERT_GE(start, 100);
    // The card and the button before entering: JOIN, 100 and the coin.
    const auto lobby = ReadScreenTexts(At("lobby.txt"));
    EXPECT_TRUE(ShowsText(lobby, "JoinRetry_Text_01", "JOIN"));
    EXPECT_TRUE(ShowsText(lobby, "Currency_Text", "100"));
    const auto info = ReadScreenTexts(At("info.txt"));
    EXPECT_TRUE(ShowsText(info, "Text_Id_01", "JOIN"));
    EXPECT_TRUE(ShowsText(info, "Text_Id_02", "JOIN"));
    EXPECT_TRUE(ShowsText(info, "Text_Cost", "100"));
    // Committed, before the round: the wallet shows the cost taken.
    EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("charged.txt")), "Text_Coin")), start - 100);
    // After the round: the device and the server hold the balance less the entry, charged once.
    const int64_t round = TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("end.txt")), "Text_Currency"));
    ASSERT_GE(round, 0);
    const int64_t balance = start - 100 + round;
    const Json::Value held = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [balance](const Json::Value& record) {
        return record.get("coins", 0).asInt64() == balance;
    });
    EXPECT_EQ(held.get("coins", 0).asInt64(), balance);
    EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("home.txt")), "Text_Coin")), balance);

    // A second start: the server's balance on the menu, the retry's cost on the card and the
    // button, and nothing charged again.
    ASSERT_EQ(RunProgram(toInfo("2")), "");
    EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("menu2.txt")), "Text_Coin")), balance);
    const auto lobby2 = ReadScreenTexts(At("lobby2.txt"));
    EXPECT_TRUE(ShowsText(lobby2, "JoinRetry_Text_01", "RETRY"));
    EXPECT_TRUE(ShowsText(lobby2, "Currency_Text", "25"));
    const auto info2 = ReadScreenTexts(At("info2.txt"));
    EXPECT_TRUE(ShowsText(info2, "Text_Id_02", "RETRY"));
    EXPECT_TRUE(ShowsText(info2, "Text_Cost", "25"));
    EXPECT_EQ(ServerPlayer()["coins"].asInt64(), balance);
}

// The information screen's cost button plays its look as the screen gives it the entry's state:
// Weekly Blitz's paid entry beats the button's panel, which moves on the screen between the shots.
TEST_F(TournamentFlowTest, TheInformationScreensCostButtonPlaysItsLook)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kLobby + "tap 320 475\nwait TourInfoAndLB\nframes 30\n" +
                         Shots("cost")),
              "");
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("cost1.txt")), "Text_Cost", "100"));
    ExpectTimelineMoves("cost", "Layer_Cost", "animation_cost_type_1", {100, 750, 540, 880});
}

// A card's cost is drawn by its look, which its own timeline plays on it as the lobby fills the
// card: a paid entry's look draws the amount and the coin, a free entry's (next week's sprint, at
// the bottom of the list) FREE with no coin.
TEST_F(TournamentFlowTest, TheCardsCostIsDrawnByItsLook)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The menu's requests answered (the contests among them), CHAMPIONS until the pages settle on
    // the lobby; two pictures of each end of the list, 20 frames apart.
    const auto shots = [this](const std::string& name) {
        return "shot " + At(name + ".png") + "\nframes 20\nshot " + At(name + "-later.png") + "\n";
    };
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kLobby + shots("top") +
                         "swipe 320 520 320 320\nframes 60\n" + shots("bottom") + "texts " + At("bottom.txt") + "\n"),
              "");
    const auto texts = TavoProgramTest::ReadScreenTexts(At("bottom.txt"));
    EXPECT_TRUE(ShowsText(texts, "TitleText", "Next Week's Sprint"));
    EXPECT_TRUE(ShowsText(texts, "Text_Free", "FREE"));
    // In a cost's box at the right of a card: the coin's gold, and the light of a word drawn. The
    // cards' sheen, a stripe of light, sweeps across them on the frames' clock from the moment
    // their contests came, which a loaded machine may have read later: of the two pictures, the
    // one it covers least counts for what must be drawn, and neither may show a coin on the free
    // entry.
    TavoProgramTest::Screenshot pictures[4];
    const char* const names[] = {"top.png", "top-later.png", "bottom.png", "bottom-later.png"};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(names[i]), pictures[i])) << names[i];
    const auto count = [](const TavoProgramTest::Screenshot& shot, int y0, bool gold) {
        int found = 0;
        for (int y = y0; y < y0 + 45; ++y)
            for (int x = 490; x < 580; ++x) {
                const uint32_t c = shot.At(x, y);
                const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
                found += gold ? (r > 180 && g > 90 && g < 215 && b < 120) : (r > 180 && g > 180 && b > 180);
            }
        return found;
    };
    const auto most = [&](int first, int y0, bool gold) {
        return std::max(count(pictures[first], y0, gold), count(pictures[first + 1], y0, gold));
    };
    // The lobby opened on VIP Marathon (500) and Weekly Blitz (100): each cost's coin drawn.
    EXPECT_GT(most(0, 365, true), 20) << "VIP Marathon's coin";
    EXPECT_GT(most(0, 483, true), 20) << "Weekly Blitz's coin";
    // Scrolled to the end, next week's sprint is free: FREE drawn in its box, and no coin.
    EXPECT_GT(most(2, 483, false), 30) << "FREE";
    EXPECT_EQ(count(pictures[2], 483, true), 0) << "a coin on a free entry";
    EXPECT_EQ(count(pictures[3], 483, true), 0) << "a coin on a free entry, 20 frames later";
    EXPECT_GT(most(2, 365, true), 20) << "Weekly Blitz's coin, scrolled up";
}

// The report of a tournament round tells the tracking (the consent given) what the entry cost:
// the reply names the tournament, and its entry's price in the catalogue goes out as a spend of
// the tournaments, apart from the wallet's own record of the entry's charge.
TEST_F(TournamentFlowTest, TheRoundsReportTellsTheTrackingWhatItsEntryCost)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerWithoutFinishers();
    Json::Value director;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("director.json"), director));
    director["telemetryFreq"] = 1;
    std::ofstream(mDir / "server" / "data" / "director.json") << TavoServer::WriteJson(director);
    // The terms accepted, no age given, the promotion over the first main menu closed; Weekly
    // Blitz's round.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion + kLobby +
                             "tap 320 475\n" + kPlayRoundFromInfo + "frames 300\n",
                         "--ask-consent --no-web-engine"),
              "");
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"TOURNAMENTS"});
    const std::vector<Json::Value> spends = TrackedEvents(tracked, [](const Json::Value& event) {
        return event["eventType"].asString() == "3648" && event["eventValue02"].asString() == "TOURNAMENTS";
    });
    ASSERT_EQ(spends.size(), 1u) << tracked.substr(0, 3000);
    EXPECT_EQ(spends.front()["eventValue01"].asString().rfind("Out", 0), 0u) << TavoServer::WriteJson(spends.front());
    EXPECT_EQ(spends.front()["eventValue03"].asString(), "weekly-blitz");
    EXPECT_EQ(spends.front()["eventValue04"].asString(), "-100") << TavoServer::WriteJson(spends.front());
}

// The network goes while a tournament round's loadout is up (the local server stops, and the
// program's reachability, which asks the server's port, says so): the loadout tells the player.
// It comes back (the server starts again on its port); the round plays and its report reaches
// the server.
TEST_F(TournamentFlowTest, ANetworkLostOnATournamentsLoadoutIsToldThereAndTheRoundPlaysOnceItIsBack)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const int port = mLocal.Server().GetPort();
    bool restarted = false;
    std::string restartError;
    std::thread network([&] {
        if (!TavoProgramTest::WaitFor([&] { return fs::exists(At("loadout.txt")); }, 240)) return;
        StopServerKeepingItsPort();
        if (!TavoProgramTest::WaitFor([&] { return fs::exists(At("notice.txt")); }, 240)) return;
        restarted = mLocal.Start(restartError, port);
    });
    // CHAMPIONS, the Weekly Blitz card, PLAY, NO THANKS; on the notice its OK, then the loadout's
    // Play once the server answers again.
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion + kLobby +
                   "tap 320 475\n"
                   "wait TourInfoAndLB\nframes 40\ntap 320 825\nwait HarvestView\nframes 20\ntap 440 690\n"
                   "wait BoostLoadOutView\nframes 30\ntexts " +
                   At("loadout.txt") + "\nwait GenericPopup\nframes 20\ntexts " + At("notice.txt") +
                   "\ntap 320 570\nwait BoostLoadOutView\nonline\nframes 30\ntap 470 885\n"
                   "wait GameUI\nwait GameEnd\nframes 240\n");
    network.join();
    ASSERT_EQ(failure, "");
    ASSERT_TRUE(restarted) << restartError;
    const auto notice = TavoProgramTest::ReadScreenTexts(At("notice.txt"));
    EXPECT_TRUE(ShowsText(notice, "Text_Notify_Header", "No Internet"));
    EXPECT_TRUE(ShowsText(notice, "Text_Notify_Desc",
                          "Please make sure you are connected to the internet in order to play in champions mode."));
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] {
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests("iosUniversal/updateUserV2.php"))
            if (request.Param("GameSessionTournamentReports").find("weekly-blitz") != std::string::npos)
                return true;
        return false;
    })) << "the round's report after the network came back";
    EXPECT_TRUE(ServerPlayer()["tournaments"]["weekly-blitz"].isObject());
}

// The lobby's card of last week's cup, which the player took part in (ninth: the silver tier's
// 500 coins), first of the lobby's cards, tapped once the lobby is open.
constexpr const char* kLastWeekCard = "tap 320 360\n";

TEST_F(TournamentFlowTest, AnEndedTournamentsRewardIsClaimedOnceAndStaysClaimedAfterARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string player = StartWithLastWeeksRewardToClaim();
    ASSERT_FALSE(player.empty());
    const int64_t before = ServerPlayer()["coins"].asInt64();

    // The card's tap claims; the chest the reward dialogs show first names the cup and the
    // player's place (a tap goes on), then opens with a tap on it and closes with one beside it;
    // the cup's information that follows closes with its X.
    ASSERT_EQ(RunProgram(std::string(kLobby) + "texts " + At("lobby.txt") + "\n" + kLastWeekCard +
                         "wait ChestOpeningSequence\nframes 30\ntexts " + At("header.txt") +
                         "\ntap 320 440\nframes 30\ntap 320 440\nframes 60\ntexts " + At("chest.txt") +
                         "\ntap 320 900\nwait TourInfoAndLB\nframes 40\ntexts " + At("info.txt") +
                         "\ntap 575 115\nframes 60\ntexts " + At("claimed.txt") + "\n"),
              "");
    const auto lobby = TavoProgramTest::ReadScreenTexts(At("lobby.txt"));
    EXPECT_TRUE(ShowsText(lobby, "TitleText", "Last Week's Cup"));
    EXPECT_TRUE(ShowsText(lobby, "Middle_Text", "Claim your Reward"));
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] { return RewardClaims() == 1; }));
    EXPECT_EQ(ServerPlayer()["coins"].asInt64(), before + 500);
    EXPECT_TRUE(ServerPlayer()["tournaments"]["last-week"]["claimed"].asBool());
    const auto header = TavoProgramTest::ReadScreenTexts(At("header.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(header, "Text_TournamentName"), "Last Week's Cup");
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("chest.txt")), "Amount", "500"));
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

// A card pressed while the lobby hears news that leaves its list as it was (the claimed cup's
// leaderboard, whose arrival tells the player's standing in it) opens on its release: the news
// takes the cards in place, and the card under the finger is still the one that was pressed. The
// leaderboard the cup's information asked for is answered only once the finger is down.
TEST_F(TournamentFlowTest, ACardPressedAsTheClaimedCupsLeaderboardArrivesOpensOnItsRelease)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_FALSE(StartWithLastWeeksRewardToClaim().empty());
    HoldRouteUntil("kruspV2/getTournamentLeaderboard.php",
                   [pressed = At("pressed.txt")](TavoServer::GameServer&) { return fs::exists(pressed); });
    // The claim, its chest and the cup's information, closed with its X; then the finger rests on
    // the first card (VIP Marathon) until the leaderboard's reply is in and 30 frames have passed.
    ASSERT_EQ(RunProgram(std::string(kLobby) + kLastWeekCard +
                         "wait ChestOpeningSequence\nframes 30\ntap 320 440\nframes 30\ntap 320 440\nframes 60\n"
                         "tap 320 900\nwait TourInfoAndLB\nframes 40\ntap 575 115\nwait MainMenu\nframes 30\n"
                         "press 320 355\nframes 2\ntexts " +
                         At("pressed.txt") +
                         "\nidle\nrelease 320 355\n"
                         "wait TourInfoAndLB\nframes 40\ntexts " +
                         At("info.txt") + "\n"),
              "");
    // The reply held was the claimed cup's.
    const auto boards = mLocal.Server().GetRequests("kruspV2/getTournamentLeaderboard.php");
    ASSERT_FALSE(boards.empty());
    EXPECT_EQ(boards.front().Param("tour_id"), "last-week");
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("info.txt")), "Text_TournamentName", "VIP Marathon"));
}

// The cup's reward chest plays the cup's own looks before it opens: the cup's name comes in, then
// the player's place, each played once and seen moving on; the crown over the chest beats and the
// rays behind it turn while "tap to continue" beats. The tap plays the header's outro before the
// chest; opened, the chest waits for the closing tap with the cup's own beat, the cup's lines
// gone.
TEST_F(TournamentFlowTest, ACupsRewardChestPlaysTheCupsLooksAroundItsOpening)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string player = StartWithLastWeeksRewardToClaim();
    ASSERT_FALSE(player.empty());
    constexpr int kIntroLooks = 20, kOutroLooks = 12;
    // Pictures while the chest opens, ten frames apart.
    constexpr int kOpeningShots = 9;
    std::string opening;
    for (int shot = 1; shot <= kOpeningShots; ++shot)
        opening += "frames 9\nshot " + At("opening" + std::to_string(shot) + ".png") + "\n";
    // The header's tap and the chest's (at the chest), and the closing one beside it.
    ASSERT_EQ(RunProgram(std::string(kLobby) + kLastWeekCard + "wait ChestOpeningSequence\nshot " + At("start.png") +
                         "\ntexts " + At("start.txt") + "\n" + Looks("intro", kIntroLooks) + Shots("rank") +
                         "tap 320 440\n" + Looks("outro", kOutroLooks) + "frames 20\ntap 320 440\n" + opening +
                         "frames 9\n" + Shots("end") + "tap 320 900\nwait TourInfoAndLB\nframes 20\n"),
              "");
    const struct {
        const char* looks;
        int count;
        const char* animation;
    } kOnce[] = {
        {"intro", kIntroLooks, "animation_TourInfo"},
        {"intro", kIntroLooks, "animation_TourRank"},
        {"intro", kIntroLooks, "animationTapToContinue_Tour1"},
        {"outro", kOutroLooks, "animation_Tour_Outro"},
    };
    for (const auto& once : kOnce) {
        const std::vector<int> frames = FramesInLooks(once.looks, once.count, "ChestOpen", once.animation);
        ASSERT_GE(frames.size(), 2u) << once.animation << " seen in fewer than two looks";
        EXPECT_NE(frames.back(), frames.front()) << once.animation << " stands still";
    }
    // Window boxes: the crown's block over the chest, the rays' left corner beside the chest, the
    // tap text under it.
    ExpectTimelineMoves("rank", "Layer_Crown", "animation_CrownIdle", {255, 250, 385, 340});
    ExpectTimelineMoves("rank", "Layer_Rays", "animation_RaysIdle", {105, 400, 200, 530});
    ExpectTimelineMoves("rank", "ChestOpen", "animationTapToContinue_Tour1", {190, 550, 450, 590});
    ExpectTimelineMoves("end", "ChestOpen", "animation_TapToContinue_Tour", {190, 550, 450, 590});
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("end1.txt")), "TapText", "Tap To Continue"));
    // The cup's name, white under the chest while the header shows, is gone once the chest is open.
    const auto namePixels = [this](const std::string& shot) {
        TavoProgramTest::Screenshot picture;
        EXPECT_TRUE(TavoProgramTest::ReadScreenshot(At(shot), picture)) << shot;
        int white = 0;
        for (int y = 612; y < 648; ++y)
            for (int x = 190; x < 450; ++x)
                white += TavoProgramTest::NearColour(picture.At(x, y), 0xFFFFFF, 60) ? 1 : 0;
        return white;
    };
    EXPECT_GT(namePixels("rank1.png"), 200);
    EXPECT_LT(namePixels("end1.png"), 20);

    // The chest's particles, drawn in their own colours: the cup's sparkles from the player's place
    // on (none while the cup's name comes in), the opening's burst once the chest opens (none
    // before), each moving on between two pictures.
    const auto stars = [this](const std::string& shot, uint32_t colour) {
        TavoProgramTest::Screenshot picture;
        EXPECT_TRUE(TavoProgramTest::ReadScreenshot(At(shot), picture)) << shot;
        std::vector<bool> drawn(static_cast<size_t>(picture.width * picture.height));
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                drawn[static_cast<size_t>(y * picture.width + x)] =
                    TavoProgramTest::NearColour(picture.At(x, y), colour, 48);
        return drawn;
    };
    const auto count = [](const std::vector<bool>& drawn) { return std::count(drawn.begin(), drawn.end(), true); };
    const auto moved = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        size_t differ = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            differ += a[i] != b[i];
        return differ;
    };
    using Tavo::DefaultAssets::kChestOpenBurstColour;
    using Tavo::DefaultAssets::kCupChestSparklesColour;
    ASSERT_GE(TavoProgramTest::TimelineFrame(TavoProgramTest::ReadScreenTexts(At("start.txt")), "ChestOpen",
                                             "animation_TourInfo"),
              0)
        << "the first picture is not of the cup's name coming in";
    EXPECT_EQ(count(stars("start.png", kCupChestSparklesColour)), 0);
    const auto sparkles1 = stars("rank1.png", kCupChestSparklesColour);
    const auto sparkles2 = stars("rank2.png", kCupChestSparklesColour);
    EXPECT_GT(count(sparkles1), 200) << "no cup sparkles while the place shows";
    EXPECT_GT(moved(sparkles1, sparkles2), 100u) << "the cup's sparkles stand still";
    for (const char* shot : {"start.png", "rank1.png", "rank2.png", "rank3.png"})
        EXPECT_EQ(count(stars(shot, kChestOpenBurstColour)), 0) << shot << " shows the opening's burst";
    std::vector<std::vector<bool>> bursts;
    for (int shot = 1; shot <= kOpeningShots; ++shot)
        if (auto burst = stars("opening" + std::to_string(shot) + ".png", kChestOpenBurstColour); count(burst) > 300)
            bursts.push_back(std::move(burst));
    ASSERT_GE(bursts.size(), 2u) << "the opening's burst seen in fewer than two pictures";
    EXPECT_GT(moved(bursts.front(), bursts.back()), 100u) << "the opening's burst stands still";
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    for (const char* file :
         {Tavo::DefaultAssets::kCupChestSparklesEffectPath, Tavo::DefaultAssets::kChestOpenBurstEffectPath})
        EXPECT_EQ(log.find(std::string(file) + "' could not be read"), std::string::npos) << file;
}

// A player who has not chosen a nickname yet: the first entry of a tournament asks for one.
class TournamentNicknameFlowTest : public TournamentFlowTest {
protected:
    TournamentNicknameFlowTest() { mPlayerName.clear(); }
    size_t NameRequests() { return mLocal.Server().GetRequests("/events/storeName.php").size(); }
};

// CHAMPIONS, the Weekly Blitz card, its PLAY.
const std::string kWeeklyBlitzPlay = std::string(kLobby) + "tap 320 475\n"
                                                           "wait TourInfoAndLB\nframes 40\ntap 320 825\n";
// The nickname popup's field, the name typed, its OK.
constexpr const char* kTypeNickname = "wait NameEntry\nframes 30\ntap 320 370\nframes 10\ntype Zorvik7\nframes 10\n";
constexpr const char* kConfirmNickname = "tap 320 530\n";

TEST_F(TournamentNicknameFlowTest, AFirstEntryAsksForANicknameWhichTheServerKeepsAndTheNextStartRemembers)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The first start closes the promotion over its first main menu; the restart meets none.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kWeeklyBlitzPlay + kTypeNickname + "texts " + At("asked.txt") + "\nshot " +
                         At("asked.png") + "\n" + kConfirmNickname +
                         "wait TourInfoAndLB\nframes 40\ntap 320 825\nwait HarvestView\nframes 20\n"),
              "");
    // Nothing was charged before the name: the popup came first, and the server took the name.
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("asked.txt")), "Text_NameTitle", "CHOOSE A NICKNAME"));
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] { return NameRequests() == 1; }));
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] { return ServerPlayer()["userName"].asString() == "Zorvik7"; }))
        << ServerPlayer().toStyledString();

    // After a restart the entry goes straight on: no popup, no second registration.
    ASSERT_EQ(RunProgram(std::string(kWeeklyBlitzPlay) + "wait HarvestView\nframes 20\n"), "");
    EXPECT_EQ(NameRequests(), 1u);
}

// A new player's first VIP Marathon (boosts forbidden, so none is equipped): the nickname asked
// first, the round played (no move made, so it scores 0), and the round's end shows the player's
// place among the rivals with the server's verdict, not an error fetching the list; after a
// restart the contest's card shows that place and offers the retry.
TEST_F(TournamentNicknameFlowTest, ANewPlayersFirstVipMarathonEndsOnTheStandingAndTheNextStartShowsItsPlace)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // CHAMPIONS, the VIP Marathon card, its PLAY; the nickname; then the round from the information screen.
    const std::string vipInfo = std::string(kLobby) + "tap 320 355\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + vipInfo + "wait TourInfoAndLB\nframes 40\ntap 320 825\n" +
                         kTypeNickname + kConfirmNickname + kPlayRoundFromInfo + "texts " + At("end.txt") + "\nshot " + At("end.png") +
                         "\n"),
              "");
    const auto end = TavoProgramTest::ReadScreenTexts(At("end.txt"));
    const std::string shown = TavoProgramTest::FileText(At("end.txt"));
    EXPECT_TRUE(ShowsText(end, "Text_TournamentName", "VIP Marathon")) << shown;
    EXPECT_FALSE(ShowsText(end, "Text_Error", "There was an error fetching the leaderboard. Please REFRESH")) << shown;
    EXPECT_FALSE(ShowsText(end, "Text_Error", "Check your device settings and then REFRESH")) << shown;
    EXPECT_TRUE(ShowsText(end, "Text_PlayerName", "YOU")) << shown;
    EXPECT_TRUE(ShowsText(end, "Text_Rank", "9")) << shown;
    // The list came with the verdict: nobody asked for it.
    EXPECT_TRUE(mLocal.Server().GetRequests("kruspV2/getTournamentLeaderboard.php").empty());
    EXPECT_TRUE(ServerPlayer()["tournaments"]["vip-marathon"].isObject()) << ServerPlayer().toStyledString();

    // The lobby's first card is VIP Marathon's.
    ASSERT_EQ(RunProgram(vipInfo + "texts " + At("lobby.txt") + "\n"), "");
    const auto lobby = TavoProgramTest::ReadScreenTexts(At("lobby.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(lobby, "TitleText"), "VIP Marathon") << TavoProgramTest::FileText(At("lobby.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(lobby, "Position_Text"), "9th");
    EXPECT_EQ(TavoProgramTest::FirstText(lobby, "JoinRetry_Text_01"), "RETRY");
}

// VIP Marathon counts the dudu the round destroys, not its score: the round's end shows that
// objective on its own layer, headed by what it counts, with the count the round reached (two rows
// of strokes across the board make some matches), and the plain score text gives way to it.
TEST_F(TournamentNicknameFlowTest, AnObjectiveContestsRoundEndsOnTheObjectivesLayerWithTheCountItReached)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string strokes = TavoProgramTest::BoardRowStrokes(3, 4);
    const std::string vipInfo = std::string(kLobby) + "tap 320 355\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + vipInfo + "wait TourInfoAndLB\nframes 40\ntap 320 825\n" +
                         kTypeNickname + kConfirmNickname +
                         "wait TourInfoAndLB\nframes 40\ntap 320 825\nwait HarvestView\nframes 20\ntap 440 690\n"
                         "wait BoostLoadOutView\nframes 30\ntap 470 885\nwait GameUI\nframes 90\n" +
                         strokes + "texts " + At("round.txt") + "\nshot " + At("round.png") +
                         "\nwait GameEnd\nframes 240\ntexts " + At("end.txt") + "\nshot " + At("end.png") + "\n"),
              "");
    const auto end = TavoProgramTest::ReadScreenTexts(At("end.txt"));
    const std::string shown = TavoProgramTest::FileText(At("end.txt"));
    EXPECT_TRUE(ShowsText(end, "Text_TournamentName", "VIP Marathon")) << shown;
    EXPECT_TRUE(ShowsText(end, "Text_NewHighScore", "Total Dudu Destroyed")) << shown;
    // One score text is shown, the objective layer's, and it holds the count the round reached.
    EXPECT_EQ(end.count("Text_Score"), 1u) << shown;
    EXPECT_GT(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(end, "Text_Score")), 0) << shown;
    // Beside the count, the objective's own picture (40 pixels square, centred at (200, 240)): the
    // dark plate with the three gems of all dudu.
    const int plate = TavoProgramTest::CountPixels(At("end.png"), 180, 220, 220, 260, [](uint32_t c) {
        return TavoProgramTest::NearColour(c, Tavo::DefaultAssets::kObjectiveIconPlateColour, 12);
    });
    const int red = TavoProgramTest::CountPixels(At("end.png"), 180, 220, 220, 260, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 150 && (c >> 8 & 0xFF) < 90 && (c & 0xFF) < 90;
    });
    EXPECT_GT(plate, 250) << "the objective's plate";
    EXPECT_GT(red, 10) << "its red gem";
    // In the round the display's objective panel shows the same picture beside its count (48
    // pixels square, centred at (210, 140)).
    const int roundPlate = TavoProgramTest::CountPixels(At("round.png"), 186, 116, 234, 164, [](uint32_t c) {
        return TavoProgramTest::NearColour(c, Tavo::DefaultAssets::kObjectiveIconPlateColour, 12);
    });
    EXPECT_GT(roundPlate, 300) << "the objective's plate in the round";
    // The round played under the contest's rules.
    std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(log.find("the contest vip-marathon's"), std::string::npos) << log;
}

// A reinstall keeps only the device's keychain: the player's id. The game server's copy of the
// nickname comes back with the configuration, so the next entry asks for none.
TEST_F(TournamentNicknameFlowTest, AReinstalledPlayerGetsTheNicknameTheServerKeptAndIsNotAskedAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kWeeklyBlitzPlay + kTypeNickname + kConfirmNickname +
                         "wait TourInfoAndLB\nframes 40\n"),
              "");
    ASSERT_TRUE(TavoProgramTest::WaitFor([this] { return ServerPlayer()["userName"].asString() == "Zorvik7"; }));
    const std::string player = PlayerId();

    for (const auto& entry : fs::directory_iterator(mDir / "data"))
        if (entry.path().filename() != "Application Support")
            fs::remove_all(entry.path());
    for (const auto& entry : fs::directory_iterator(mDir / "data" / "Application Support"))
        if (entry.path().filename() != "Keychain")
            fs::remove_all(entry.path());
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", mProfileFlags);
    mLocal.Server().ClearRequests();

    // The reinstall took the promotion's history with the rest: the promotion surfaces again.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kWeeklyBlitzPlay + "wait HarvestView\nframes 20\n"), "");
    EXPECT_EQ(PlayerId(), player) << "the reinstalled program is the same player";
    EXPECT_EQ(NameRequests(), 0u);
}

// The tournaments' telemetry reaches the server's tracking (the consent given) with the action,
// the screen and the tournament, and without the device's, the player's or the session's id.
TEST_F(TournamentNicknameFlowTest, TheTournamentsTelemetryReachesTheTrackingWithoutThePlayersIds)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteDirectorPostingEachSecond();
    // Accept the terms, give no age, close the promotion over the first main menu; then the first
    // entry, which asks for the nickname.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion + kWeeklyBlitzPlay +
                             "wait NameEntry\nframes 600\n",
                         "--ask-consent --no-web-engine"),
              "");
    const std::string tracked =
        TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"FTUE_CREATE_PROFILE", "BTN_TOURNAMENT"});
    const std::vector<Json::Value> events = TrackedEvents(
        tracked, [](const Json::Value& event) { return event["eventValue01"].asString() == "FTUE_CREATE_PROFILE"; });
    const std::vector<Json::Value> pageChanges = TrackedEvents(
        tracked, [](const Json::Value& event) { return event["eventValue01"].asString() == "BTN_TOURNAMENT"; });
    ASSERT_EQ(events.size(), 1u) << tracked.substr(0, 3000);
    const Json::Value& event = events.front();
    EXPECT_EQ(event["eventType"].asString(), "4110");
    EXPECT_EQ(event["eventValue02"].asString(), "TOURNAMENT_FTUE");
    EXPECT_EQ(event["eventValue03"].asString(), "weekly-blitz");
    for (const char* slot : {"eventValue08", "eventValue09", "eventValue10"})
        EXPECT_FALSE(event.isMember(slot)) << slot;
    const std::string text = TavoServer::WriteJson(event);
    for (const std::string& secret : PlayerSecrets())
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    // The main menu's turn to the tournament page is the tournaments' action too.
    ASSERT_FALSE(pageChanges.empty()) << tracked.substr(0, 3000);
    EXPECT_EQ(pageChanges.front()["eventType"].asString(), "4110");
    EXPECT_EQ(pageChanges.front()["eventValue02"].asString(), "MAIN_MENU");
}

} // namespace
