// A contest's information and leaderboard screen as a player opens it from the lobby, under Xvfb
// against the local game server: the lines its rules make, what each leaderboard row's rank earns
// on the plate of its tier, and the tie-breaker a tied player meets once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"
#include "game/screens/menus/MenuSupport.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {
namespace tour_info_screen {

namespace fs = std::filesystem;
namespace tp = TavoProgramTest;

// The main menu's CHAMPIONS; the lobby's cards, VIP Marathon first and Weekly Blitz under it
// (tapped until the information opens); the information's X.
constexpr const char* kToTheLobby = "wait MainMenu\nframes 240\ntap 355 210\nframes 60\nidle\nframes 30\n";
constexpr const char* kOpenVip = "tapuntil TourInfoAndLB 320 355\nframes 40\n";
constexpr const char* kOpenBlitz = "tapuntil TourInfoAndLB 320 475\nframes 40\n";
constexpr const char* kCloseInfo = "tap 575 115\nwait MainMenu\nframes 30\n";

// One leaderboard row as a look at the screen's texts found it: its rank, what its reward shows
// (empty without one), the box of its rank-tier plate and of the reward's amount (design points,
// y up; zero-sized when the list's window cuts it off).
struct ShownRow {
    int rank = 0;
    std::string reward;
    int tier[4] = {0, 0, 0, 0};
    int amount[4] = {0, 0, 0, 0};
};

std::vector<ShownRow> RowsIn(const std::string& file)
{
    std::vector<ShownRow> rows;
    std::ifstream in(file);
    std::string line;
    int tier[4] = {0, 0, 0, 0};
    // The main menu's weekly rows under the popup come first: the contest's begin with its name.
    while (std::getline(in, line) && line.rfind("Text_TournamentName ", 0) != 0) {
    }
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second, third;
        words >> first;
        if (first == "@cover" && (words >> second >> third) && second == "Panel_RankTier" && third == "box") {
            words >> tier[0] >> tier[1] >> tier[2] >> tier[3];
        } else if (first == "Text_Rank") {
            ShownRow row;
            if (!(words >> row.rank))
                continue;
            std::copy(tier, tier + 4, row.tier);
            rows.push_back(row);
        } else if (first == "Text_Currency" && !rows.empty()) {
            rows.back().reward = line.substr(first.size() + 1);
        } else if (first == "@place" && (words >> second >> third) && second == "Text_Currency" && third == "text" &&
                   !rows.empty()) {
            words >> rows.back().amount[0] >> rows.back().amount[1] >> rows.back().amount[2] >> rows.back().amount[3];
        }
    }
    return rows;
}

// What a row's rank earns as the row shows it: the reward's amount and its tier's plate.
struct Earning {
    std::string reward;
    uint32_t plate;
};
constexpr uint32_t kGoldTier = 0xF0C040, kSilverTier = 0xC8D0DE, kBronzeTier = 0xD08850, kPlainTier = 0x5A5A6E;

class TourInfoScreenFlowTest : public tp::TimelineFlowTest {
protected:
    TourInfoScreenFlowTest() : TimelineFlowTest("tourinfoscreen")
    {
        mProfileFlags = tp::kTournamentRoundsUnlocked;
        mPlayerName = "Velinor";
    }
    // A new player's first start; the server's id of the player (empty when the start failed).
    std::string NewPlayer()
    {
        if (!RunProgram(tp::kClosePromotion + "frames 60\n").empty())
            return std::string();
        const auto asked = mLocal.Server().GetRequests("kruspV2/getTournamentProgress.php");
        return asked.empty() ? std::string() : TavoServer::LocalGame::PlayerIdOf(asked.front());
    }
    // The server's record of the player's rounds: the best score in each contest named.
    void HasPlayed(const std::string& player, const std::map<std::string, Json::Int64>& best)
    {
        mLocal.Game().WithPlayer(player, [&](Json::Value& p) {
            for (const auto& [tour, score] : best) {
                p["tournaments"][tour]["score"] = score;
                p["tournaments"][tour]["claimed"] = false;
            }
        });
    }
    void WriteTournaments(const std::function<void(Json::Value&)>& change)
    {
        Json::Value data;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tournaments.json"), data));
        change(data);
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "tournaments.json") << TavoServer::WriteJson(data);
    }
};

// Each contest's information lists the lines its rule set makes: VIP Marathon's ninety seconds at
// eternal blazing speed, Weekly Blitz's minute in turbo mode; neither shows the other's switch.
TEST_F(TourInfoScreenFlowTest, EachContestsInformationListsTheLinesOfItsRules)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_EQ(RunProgram(tp::kClosePromotion + kToTheLobby + kOpenVip + "texts " + At("vip.txt") + "\n" + kCloseInfo +
                         kOpenBlitz + "texts " + At("blitz.txt") + "\n"),
              "");
    const struct {
        const char* look;
        const char* name;
        std::vector<std::string> lines;
        const char* absent;
    } kContests[] = {{"vip.txt", "VIP Marathon", {"Eternal Blazing Speed", "1m 30s Game"}, "Turbo Mode"},
                     {"blitz.txt", "Weekly Blitz", {"Turbo Mode", "1m Game"}, "Eternal Blazing Speed"}};
    for (const auto& contest : kContests) {
        const auto texts = tp::ReadScreenTexts(At(contest.look));
        const std::string shown = tp::FileText(At(contest.look));
        EXPECT_TRUE(tp::ShowsText(texts, "Text_TournamentName", contest.name)) << shown;
        for (const std::string& line : contest.lines)
            EXPECT_TRUE(tp::ShowsText(texts, "Text_TRule", line)) << contest.name << ": " << line << "\n" << shown;
        EXPECT_FALSE(tp::ShowsText(texts, "Text_TRule", contest.absent)) << contest.name << "\n" << shown;
    }
}

// Weekly Blitz pays 2,000 coins to the first, 500 to ranks 2 to 10 and 100 to ranks 11 to 50; VIP
// Marathon only its first three. Each row of a contest's leaderboard shows what its rank earns,
// the amount legible on the reward's plate, and stands on its tier's plate: gold, silver, bronze,
// or the plain one of a rank that earns nothing. The player is first of Weekly Blitz, then (the
// server's field grown to fourteen rivals) thirteenth with a few points; last of VIP Marathon.
TEST_F(TourInfoScreenFlowTest, EachRowShowsWhatItsRankEarnsOnTheRanksTierPlate)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    const std::string player = NewPlayer();
    ASSERT_FALSE(player.empty());
    HasPlayed(player, {{"weekly-blitz", 5000000}, {"vip-marathon", 0}});
    // The player's own row loops a light stripe across itself, which covers its tier's plate for
    // about one of each forty-five frames of the script: a look is two shots sixteen frames apart
    // (the first shot takes a frame), of which the stripe can cover a spot in one at most.
    const auto lookAt = [this](const std::string& name) {
        return "idle\nframes 30\ntexts " + At(name + ".txt") + "\nshot " + At(name + ".png") + "\nframes 15\nshot " +
               At(name + "-later.png") + "\n";
    };
    ASSERT_EQ(
        RunProgram(std::string(kToTheLobby) + kOpenBlitz + lookAt("first") + kCloseInfo + kOpenVip + lookAt("vip")),
        "");
    WriteTournaments([](Json::Value& data) { data["generatedPlayers"] = 14; });
    HasPlayed(player, {{"weekly-blitz", 5}});
    ASSERT_EQ(RunProgram(std::string(kToTheLobby) + kOpenBlitz + lookAt("low")), "");

    const auto blitz = [](int rank) -> Earning {
        if (rank == 1)
            return {"2K", kGoldTier};
        if (rank <= 10)
            return {"500", kSilverTier};
        return {"100", kBronzeTier};
    };
    const auto vip = [](int rank) -> Earning { return rank <= 3 ? Earning{"5K", kGoldTier} : Earning{"", kPlainTier}; };
    const struct {
        const char* look;
        std::function<Earning(int)> earns;
        std::vector<int> ranksSeen;
    } kLooks[] = {{"first", blitz, {1, 2}}, {"low", blitz, {10, 11}}, {"vip", vip, {4, 9}}};
    for (const auto& look : kLooks) {
        const std::vector<ShownRow> rows = RowsIn(At(std::string(look.look) + ".txt"));
        tp::Screenshot pictures[2];
        ASSERT_TRUE(tp::ReadScreenshot(At(std::string(look.look) + ".png"), pictures[0])) << look.look;
        ASSERT_TRUE(tp::ReadScreenshot(At(std::string(look.look) + "-later.png"), pictures[1])) << look.look;
        std::vector<int> seen;
        for (const ShownRow& row : rows) {
            // A row the list's window cuts off shows nothing to look at.
            if (row.tier[3] - row.tier[1] < 40)
                continue;
            seen.push_back(row.rank);
            const auto [reward, plate] = look.earns(row.rank);
            EXPECT_EQ(row.reward, reward) << look.look << ", rank " << row.rank;
            // The plate beside its rank's figure, halfway up, in one shot at least (the stripe
            // only lightens it).
            const int x = row.tier[0] + 6, y = 960 - (row.tier[1] + row.tier[3]) / 2;
            EXPECT_TRUE(tp::NearColour(pictures[0].At(x, y), plate) || tp::NearColour(pictures[1].At(x, y), plate))
                << look.look << ", rank " << row.rank << ": " << std::hex << pictures[0].At(x, y) << ", then "
                << pictures[1].At(x, y);
            if (reward.empty())
                continue;
            // The amount's light figures stand out of the plate's blue, in both shots: one of them
            // has no stripe over the amount.
            for (const int shot : {0, 1}) {
                const int light = tp::CountPixels(
                    pictures[shot], row.amount[0], 960 - row.amount[3], row.amount[2], 960 - row.amount[1],
                    [](uint32_t c) { return (c >> 16 & 0xFF) > 160 && (c >> 8 & 0xFF) > 160 && (c & 0xFF) > 160; });
                EXPECT_GT(light, 12) << look.look << ", rank " << row.rank << ": the amount is not drawn in the "
                                     << (shot == 0 ? "first" : "later") << " shot";
            }
        }
        for (const int rank : look.ranksSeen)
            EXPECT_NE(std::find(seen.begin(), seen.end(), rank), seen.end())
                << look.look << ": rank " << rank << " not in sight\n"
                << tp::FileText(At(std::string(look.look) + ".txt"));
    }
}

// VIP Marathon counts an objective, not the score: a player whose best equals a rival's is tied
// with it. The leaderboard opens the tie-breaker over itself: the two players side by side, the
// player, placed higher by the server, on the left as the winner. A tap closes it onto the
// leaderboard and the lesson's note on ties, which its OK ends; neither a second opening nor the
// next start shows the tie-breaker again.
TEST_F(TourInfoScreenFlowTest, ATiedPlayerMeetsTheTieBreakerOnceAndATapClosesIt)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    // The program runs its lessons' flows, as it does for every player: a new player's start,
    // SKIP on the welcome screen, the leaderboard's flow's NEXT, the promotion; then a player who
    // has been through every lesson and has seen today's quest board.
    const auto withLessons = [this](const std::string& script) { return Run({"", script, "", true, true}); };
    ASSERT_EQ(withLessons(tp::kSkipToTheSecondTutorialRound +
                          "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" + tp::kClosePromotion +
                          "frames 60\n"),
              "");
    tp::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const auto signedIn = mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php");
    ASSERT_FALSE(signedIn.empty());
    const std::string player = signedIn.front().Param("secondary_id");
    tp::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
        profile.mNewTutorialUser = false;
        profile.mTutorialFlags = "11111111111111";
        profile.mGamesPlayedInTutorial = 7;
    });
    tp::WriteStoredNumber(mDir / "data", "LastSeenVKQTimestamp", TavoServer::ServerClockNow());
    // The server's eight rivals of VIP Marathon score the rounds it recorded for them, best first.
    const std::vector<Json::Value> rounds = TavoServer::TournamentRivalRounds(mLocal.Game(), "vip-marathon", 8);
    ASSERT_EQ(rounds.size(), 8u);
    const Json::Int64 last = rounds.back()["replay_asset_dependency"]["score"].asInt64();
    ASSERT_GT(last, 0);
    HasPlayed(player, {{"vip-marathon", last}});
    ASSERT_EQ(withLessons(std::string(kToTheLobby) + kOpenVip + "wait TieBreaker\nframes 30\ntexts " + At("tie.txt") +
                          "\nshot " + At("tie.png") + "\ntap 320 480\nwait TourInfoAndLB\nframes 30\ntexts " +
                          At("step.txt") + "\ntap 320 535\nwaitlog flow TieBreaker completed\nframes 30\ntexts " +
                          At("closed.txt") + "\n" + kCloseInfo + kOpenVip + "idle\nframes 60\ntexts " +
                          At("again.txt") + "\n"),
              "");
    ASSERT_EQ(withLessons(std::string(kToTheLobby) + kOpenVip + "idle\nframes 60\ntexts " + At("restart.txt") + "\n"),
              "");

    const auto tie = tp::ReadScreenTexts(At("tie.txt"));
    const std::string shown = tp::FileText(At("tie.txt"));
    EXPECT_EQ(tp::FirstText(tie, "Text_Header"), "TIE BREAKER!") << shown;
    EXPECT_TRUE(tp::ShowsText(tie, "Text_Description", "You won the tie!")) << shown;
    // The left profile first, then the right.
    const auto [from, to] = tie.equal_range("Text_Player");
    std::vector<std::string> players;
    for (auto it = from; it != to; ++it)
        players.push_back(it->second);
    EXPECT_EQ(players, (std::vector<std::string>{"YOU", "Rival 8"})) << shown;
    // Under it the player's row and the rival's stand at the same score.
    EXPECT_TRUE(tp::ShowsText(tie, "Text_HighScore", MenuSupport::Grouped(last))) << shown;
    // Closed, it leaves the lesson's note on the tie, whose OK is the last of it.
    EXPECT_TRUE(tp::ShowsTextAnywhere(tp::ReadScreenTexts(At("step.txt")), "A tie! The earlier score wins."))
        << tp::FileText(At("step.txt"));
    for (const char* look : {"closed.txt", "again.txt", "restart.txt"}) {
        const auto texts = tp::ReadScreenTexts(At(look));
        EXPECT_FALSE(tp::ShowsText(texts, "@popup", "TieBreaker shown")) << look << "\n" << tp::FileText(At(look));
        EXPECT_TRUE(tp::ShowsText(texts, "@popup", "TourInfoAndLB shown")) << look << "\n" << tp::FileText(At(look));
    }
}

}  // namespace tour_info_screen
}  // namespace
