// A user report the game server refuses for good (coins beyond what its rounds can pay: the local
// server's report limit answers error 101) takes its coins out of the balance the main menu shows
// at once, not at some later sync: the player can't spend coins the server never granted. The
// server's wallet is untouched, the refused coins are not reported again, and a restart shows the
// server's balance.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"
#include "app/program/store/ProgramCurrencies.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/store/CurrencyManager.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::AmountIn;
using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

constexpr const char* kReportRoute = "iosUniversal/updateUserV2.php";
constexpr int64_t kRefusedCoins = 5000000;

class RefusedReportFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    RefusedReportFlowTest() : ProgramFlowTest("refusedreportflow") {}

    // Coins earned on the device that no round backs, kept in the player's file as the program
    // keeps them: in the balance and among the changes the next report tells.
    void WriteUnbackedCoins(int64_t coins)
    {
        TavoProgramTest::VisitPlayerProfile(
            mDir / "data", [](Tavo::GameProfileSetting&) {}, false,
            [coins](Tavo::PlayerDataCache& player) {
                Tavo::CurrencyManager& accounts = Tavo::CurrencyManager::GetInstance();
                Tavo::ProgramCurrencies currencies(player, accounts);
                ASSERT_TRUE(accounts.Earn(0, coins, "InGameCoins", "", "", "", false));
                ASSERT_TRUE(player.Save());
            });
    }
    // The reports the server got that carried `coins`.
    std::size_t ReportsCarrying(int64_t coins)
    {
        std::size_t count = 0;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests(kReportRoute))
            count += request.Param("coins") == std::to_string(coins) ? 1 : 0;
        return count;
    }
};

TEST_F(RefusedReportFlowTest, ARefusedReportsCoinsLeaveTheMenusBalanceAtOnceAndStayGoneAfterARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\n"), "");
    const Json::Value first = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& player) { return player.isMember("coins"); });
    ASSERT_TRUE(first.isObject());
    const int64_t coins = first["coins"].asInt64();
    WriteUnbackedCoins(kRefusedCoins);

    // The report is answered once the menu showed the device's balance; the refusal then counts
    // the menu's coins back down to the server's.
    const TavoServer::RouteHandler report = mLocal.Server().GetRoute(kReportRoute);
    ASSERT_TRUE(report);
    const fs::path shown = At("before.txt");
    mLocal.Server().AddRoute(kReportRoute,
                             [report, shown](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
                                 TavoProgramTest::WaitFor([&] { return fs::exists(shown); }, 120.0);
                                 return report(request, server);
                             });
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 10\ntexts " + shown.string() +
                         "\nwaitlog refused report\nwaitlog the currency panel counted coins up to " +
                         std::to_string(coins) + "\ntexts " + At("after.txt") + "\nidle\n"),
              "");
    EXPECT_EQ(AmountIn(FirstText(ReadScreenTexts(shown), "Text_Coin")), coins + kRefusedCoins);
    EXPECT_EQ(AmountIn(FirstText(ReadScreenTexts(At("after.txt")), "Text_Coin")), coins);
    EXPECT_EQ(ReportsCarrying(kRefusedCoins), 1u);
    EXPECT_EQ(TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value&) { return true; })["coins"]
                  .asInt64(),
              coins)
        << "the server granted none of them";

    // A restart shows the server's balance, and the refused coins are never told again.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\nidle\ntexts " + At("restart.txt") + "\n"), "");
    EXPECT_EQ(AmountIn(FirstText(ReadScreenTexts(At("restart.txt")), "Text_Coin")), coins);
    EXPECT_EQ(ReportsCarrying(kRefusedCoins), 1u);
}

}  // namespace
