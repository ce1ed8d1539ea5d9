// The player's coins are one truth on the device, on the server and across restarts: under Xvfb
// against the local game server a round is played from the main menu and a tournament is joined
// and played; each round's coins are on its results screen, in the coin account the main menu
// shows, in the next user report's changes and on the server, which charges the tournament's
// entry once. A second start with the same data folder shows the server's balance; a third,
// with the server stopped, shows the last known balance from the player's file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "game/screens/menus/MenuSupport.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

std::string RoundToResults() { return TavoProgramTest::RoundByStrokes(2); }
constexpr const char* kHome = "tap 450 840\nwait MainMenu\nframes 180\n";

class CurrencyFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    CurrencyFlowTest() : ProgramFlowTest("currencyflow") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // The tutorial's flows have unlocked the menu's features (the tournaments among them) for
        // this player: its runs keep their data in the player's folder.
        // It shares usage, so the coins' metrics reports leave.
        // Only the lobby and rounds through the rare-gem offer: those unlocks alone (FeatureUnlockFlowTest plays them open).
        TavoProgramTest::WritePlayerProfileFlags(
            mDir / "player" / "data",
            TavoProgramTest::Joined(TavoProgramTest::kTournamentRoundsUnlocked, TavoProgramTest::kUsageSharingAccepted));
        // and chosen a nickname, so the tournament's entry goes straight to the round.
        TavoProgramTest::WritePlayerName(mDir / "player" / "data", "Velinor");
        WriteServerWithoutFinishers();
    }

    // The currency changes of each user report the server got, in order (reports without any
    // left out).
    std::vector<int64_t> ReportedCoins()
    {
        std::vector<int64_t> coins;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests("iosUniversal/updateUserV2.php")) {
            const std::string value = request.Param("coins");
            if (!value.empty() && value != "0") coins.push_back(std::stoll(value));
        }
        return coins;
    }
};

TEST_F(CurrencyFlowTest, CoinsOfRoundsAndATournamentEntryAreOneBalanceOnTheDeviceAndTheServerAcrossRestarts)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The menu's first coins are the server's, once its answer has set them.
    const std::string first =
        TavoProgramTest::kClosePromotion + "waitlog Server coins Sync : s 1000 :\nframes 30\ntexts " + At("menu1.txt") +
        "\ntap 320 660\n" + RoundToResults() + "texts " + At("results1.txt") + "\n" + kHome + "texts " +
        At("menu2.txt") +
        "\ntap 355 210\nframes 60\nidle\nframes 30\ntap 320 475\n"  // CHAMPIONS, the Weekly Blitz card
        "wait TourInfoAndLB\nframes 40\ntap 320 825\n" +            // PLAY: the entry is charged
        RoundToResults() +
        "texts " + At("results2.txt") + "\n" + kHome + "texts " + At("menu3.txt") + "\n";
    ASSERT_EQ(Run({"player", first, "--seed 7"}), "");

    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const std::string player = mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    ASSERT_FALSE(player.empty());
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu1.txt")), "Text_Coin"), "1,000");

    // The first round's coins are on its results screen, in the account the main menu shows and
    // in the first report that carries a change; the tournament's entry of 100 and the second
    // round's coins follow in later reports.
    const auto results1 = ReadScreenTexts(At("results1.txt"));
    const int64_t round1 = TavoProgramTest::AmountIn(FirstText(results1, "Text_Currency"));
    const int64_t round2 = TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("results2.txt")), "Text_Currency"));
    ASSERT_GT(round1, 0) << "the strokes collected no coin";
    ASSERT_GE(round2, 0);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu2.txt")), "Text_Coin"), MenuSupport::Grouped(1000 + round1));
    const int64_t balance = 1000 + round1 - 100 + round2;
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu3.txt")), "Text_Coin"), MenuSupport::Grouped(balance));
    int64_t reportedSum = 0;
    ASSERT_TRUE(TavoProgramTest::WaitFor([this, &reportedSum, balance] {
        reportedSum = 0;
        for (int64_t coins : ReportedCoins()) reportedSum += coins;
        return reportedSum == balance - 1000;
    })) << "reported " << reportedSum;
    const std::vector<int64_t> reported = ReportedCoins();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front(), round1);
    // Each flow of the coins is a currency report to the metrics: the round's earn and the
    // entry's spend, each with the balance after it.
    const auto coinReports = [this] {
        return TavoProgramTest::LoggedEntries(TavoProgramTest::FileText(mDir / "server" / "metrics.log"), "payloads",
                                              [](const Json::Value& payload) {
                                                  return payload["MetricsType"].asString() == "GameCurrencyCoins";
                                              });
    };
    const auto reportOf = [](const std::vector<Json::Value>& reports, int64_t amount, int64_t after) {
        return std::any_of(reports.begin(), reports.end(), [&](const Json::Value& r) {
            return r["Amount"].asInt64() == amount && r["CurrentBalance"].asInt64() == after;
        });
    };
    std::vector<Json::Value> coins;
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] {
        coins = coinReports();
        return reportOf(coins, round1, 1000 + round1) && reportOf(coins, -100, 1000 + round1 - 100);
    })) << TavoProgramTest::FileText(mDir / "server" / "metrics.log").substr(0, 3000);
    for (const Json::Value& report : coins) {
        EXPECT_EQ(report["MetricsVersion"].asString(), "1.0");
        EXPECT_FALSE(report["Source"].asString().empty());
        EXPECT_FALSE(report["DeviceID"].asString().empty());
    }

    // The server holds the same balance: the entry charged once; the player's best is its weekly
    // leaderboard's score.
    const Json::Value held = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [balance](const Json::Value& record) {
        return record.get("coins", 0).asInt64() == balance;
    });
    EXPECT_EQ(held.get("coins", 0).asInt64(), balance);
    const int64_t score1 = TavoProgramTest::AmountIn(FirstText(results1, "Text_Score"));
    ASSERT_GT(score1, 0);
    EXPECT_GE(held.get("high_score", 0).asInt64(), score1);

    // A second start with the same data folder: the menu shows that balance, the server still
    // holds it (nothing reported twice), and the store's product list is asked for with it.
    const std::size_t listsBefore = mLocal.Server().GetRequests("kruspV2/getProducts.php").size();
    // Until the server's answer has set that balance and the menu's requests (the product list,
    // the leaderboard) are answered.
    ASSERT_EQ(Run({"player", "wait MainMenu\nidle\nwaitlog Server coins Sync : s " + std::to_string(balance) +
                                 " :\nframes 60\nidle\ntexts " + At("menu4.txt") + "\n"}),
              "");
    const std::vector<TavoServer::ServerRequest> lists = mLocal.Server().GetRequests("kruspV2/getProducts.php");
    ASSERT_GT(lists.size(), listsBefore) << "the second start asked for no product list";
    for (std::size_t i = listsBefore; i < lists.size(); ++i)
        EXPECT_EQ(lists[i].Param("coinBalance"), std::to_string(balance)) << "product list " << i;
    const auto menu4 = ReadScreenTexts(At("menu4.txt"));
    EXPECT_EQ(FirstText(menu4, "Text_Coin"), MenuSupport::Grouped(balance));
    // Its weekly leaderboard, from the server, holds the player's best.
    EXPECT_TRUE(ShowsText(menu4, "Text_HighScore", MenuSupport::Grouped(held.get("high_score", 0).asInt64())));
    EXPECT_EQ(mLocal.Game().GetPlayer(player).get("coins", 0).asInt64(), balance);
    EXPECT_EQ(ReportedCoins(), reported) << "the second start reported no change";

    // Without the server the menu shows the last known balance.
    StopServerKeepingItsPort();
    ASSERT_EQ(Run({"player", "wait MainMenu\nframes 240\ntexts " + At("menu5.txt") + "\n"}), "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu5.txt")), "Text_Coin"), MenuSupport::Grouped(balance));
}

// The report of a round's coins reaches the server, which applies it, but its answer is lost; the
// run ends before any answer comes: by the script's end (a plain quit) or killed. The next start
// sends the kept report again as the same transaction: the round's coins are paid once, on the
// server and in the main menu.
enum class ReportRunEnd { Quit, Killed };

class LostReportAnswerFlowTest : public TavoProgramTest::ProgramFlowTest,
                                 public ::testing::WithParamInterface<ReportRunEnd> {
protected:
    LostReportAnswerFlowTest() : ProgramFlowTest("lostreportanswer") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        WriteServerWithoutFinishers();
    }
    static constexpr const char* kReport = "iosUniversal/updateUserV2.php";
    // Reports that carry a coin change (the transaction ids they were sent under, in order).
    std::vector<std::string> CoinReportTransactions()
    {
        std::vector<std::string> ids;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests(kReport))
            if (!request.Param("coins").empty() && request.Param("coins") != "0")
                ids.push_back(request.Param("txn"));
        return ids;
    }
};

TEST_P(LostReportAnswerFlowTest, TheRoundsCoinsArePaidOnceByTheNextStart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The server applies every report, and the first one with the round's coins leaves a mark;
    // no answer reaches the client (the connection drops before the body).
    const std::string applied = At("applied");
    const TavoServer::RouteHandler report = mLocal.Server().GetRoute(kReport);
    ASSERT_TRUE(report);
    mLocal.Server().AddRoute(kReport, [report, applied](const TavoServer::ServerRequest& request,
                                                         TavoServer::GameServer& server) {
        TavoServer::ServerReply reply = report(request, server);
        if (!request.Param("coins").empty() && request.Param("coins") != "0") {
            std::ofstream(applied + ".tmp") << "1";
            fs::rename(applied + ".tmp", applied);
        }
        reply.cutAfter = 0;
        return reply;
    });
    TavoProgramTest::ProgramFlowTest::ProgramRun first{
        "", TavoProgramTest::kClosePromotion + WaitForStartContent() + "idle\nframes 30\ntexts " + At("menu1.txt") +
                "\ntap 320 660\n" + TavoProgramTest::RoundByStrokes(2, false) + "texts " + At("results.txt") + "\n" + kHome +
                "waitfile " + applied + "\nframes 30\n",
        "--seed 7"};
    if (GetParam() == ReportRunEnd::Killed)
        // Killed as soon as the server has applied the report (at most ten minutes on: the round may
        // take long on a loaded machine), unless the program has ended before.
        first.launcher = "sh -c '\"$@\" & p=$!; n=0; while [ ! -e \"" + applied +
                         "\" ] && [ $n -lt 12000 ] && kill -0 $p 2>/dev/null; do sleep 0.05; n=$((n+1)); done; kill -9 $p; wait $p; exit 0' sh";
    ASSERT_EQ(Run(first), "");
    ASSERT_TRUE(fs::exists(applied)) << Output();
    ASSERT_EQ(FirstText(ReadScreenTexts(At("menu1.txt")), "Text_Coin"), "1,000");
    const std::string player = mLocal.Server().GetRequests(kReport).front().Param("secondary_id");
    // The round was reported as it was booked, before its results showed: a killed run may not
    // have reached them.
    const int64_t round = mLocal.Game().GetPlayer(player).get("coins", 0).asInt64() - 1000;
    ASSERT_GT(round, 0) << "the strokes collected no coin";
    if (GetParam() == ReportRunEnd::Quit)
        EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("results.txt")), "Text_Currency")), round);

    // The next start, with the server answering again (the promotion, shown once, stays away).
    mLocal.Server().AddRoute(kReport, report);
    ASSERT_EQ(Run({"", "wait MainMenu\nidle\nframes 30\ntexts " + At("menu2.txt") + "\n"}), "");
    const std::vector<std::string> sent = CoinReportTransactions();
    ASSERT_GE(sent.size(), 2u) << "the kept report was not sent again";
    for (const std::string& txn : sent)
        EXPECT_EQ(txn, sent.front()) << "a resend under another transaction";
    // The round's report was made once the round had started; the resend is the next launch's sync.
    const std::vector<TavoServer::ServerRequest> reports = mLocal.Server().GetRequests(kReport);
    const auto coinReport = std::find_if(reports.begin(), reports.end(), [](const TavoServer::ServerRequest& request) {
        return !request.Param("coins").empty() && request.Param("coins") != "0";
    });
    ASSERT_NE(coinReport, reports.end());
    EXPECT_EQ(coinReport->Param("SyncingOnLaunch"), "false");
    EXPECT_EQ(reports.back().Param("SyncingOnLaunch"), "true");
    EXPECT_EQ(mLocal.Game().GetPlayer(player).get("coins", 0).asInt64(), 1000 + round);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu2.txt")), "Text_Coin"), MenuSupport::Grouped(1000 + round));
}

INSTANTIATE_TEST_SUITE_P(Ends, LostReportAnswerFlowTest, ::testing::Values(ReportRunEnd::Quit, ReportRunEnd::Killed),
                         [](const ::testing::TestParamInfo<ReportRunEnd>& info) {
                             return info.param == ReportRunEnd::Quit ? std::string("quit") : std::string("killed");
                         });

} // namespace
