// The player's record on the local game server outlasts damage to its file: the player holds
// 4,500 coins on the server from an earlier run, the server's file of the player is cut short
// (or holds its coins as text) between two starts, and the next start (under Xvfb) shows 4,500 on
// the main menu, and after a round 4,500 and the round's coins, while the server holds the same
// and keeps the damaged file aside.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramFlowFixture.h"
#include "game/screens/menus/MenuSupport.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

constexpr const char* kRoundsHome = "tap 450 840\nwait MainMenu\nframes 180\n";

class ServerPlayerFileFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ServerPlayerFileFlowTest() : ProgramFlowTest("serverplayerfile") {}
};

TEST_F(ServerPlayerFileFlowTest, ADamagedServerFileKeepsThePlayersWallet)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(Run({"player", TavoProgramTest::kClosePromotion + "idle\n"}), "");
    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const std::string player = mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    ASSERT_FALSE(player.empty());
    // What the earlier run left on the server.
    mLocal.Game().WithPlayer(player, [](Json::Value& record) { record["coins"] = 4500; });

    const fs::path file = mDir / "server" / "players" / (TavoServer::LocalGame::PlayerFileName(player) + ".json");
    ASSERT_TRUE(fs::exists(file));
    fs::resize_file(file, fs::file_size(file) / 2);

    ASSERT_EQ(Run({"player", "wait MainMenu\nidle\nframes 30\ntexts " + At("menu.txt") + "\n"}), "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu.txt")), "Text_Coin"), MenuSupport::Grouped(4500));
    EXPECT_EQ(mLocal.Game().GetPlayer(player).get("coins", 0).asInt64(), 4500);
    EXPECT_TRUE(fs::exists(file.string() + ".damaged"));
}

// The rounds the player plays: the lobby and rounds through the rare-gem offer are open (as the
// tutorial's flows leave them), and the round ends without a finisher.
class ServerPlayerFileRoundFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ServerPlayerFileRoundFlowTest() : ProgramFlowTest("serverplayerround") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        TavoProgramTest::WritePlayerProfileFlags(mDir / "player" / "data", TavoProgramTest::kTournamentRoundsUnlocked);
        WriteServerWithoutFinishers();
    }
};

TEST_F(ServerPlayerFileRoundFlowTest, CoinsHeldAsTextInTheServersFileKeepTheWalletThroughARound)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(Run({"player", TavoProgramTest::kClosePromotion + "idle\n"}), "");
    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    ASSERT_FALSE(player.empty());
    mLocal.Game().WithPlayer(player, [](Json::Value& record) { record["coins"] = 4500; });
    // The file read back with its coins as text (an edit by hand, an older writer): read as 0,
    // a round of 200 coins once left the player 200.
    const fs::path file = mDir / "server" / "players" / (TavoServer::LocalGame::PlayerFileName(player) + ".json");
    Json::Value edited = mLocal.Game().GetPlayer(player);
    edited["coins"] = "4500";
    std::ofstream(file, std::ios::trunc) << TavoServer::WriteJson(edited);

    ASSERT_EQ(Run({"player",
                   "wait MainMenu\nidle\nwaitlog Server coins Sync : s 4500 :\nframes 30\ntexts " + At("menu.txt") +
                       "\ntap 320 660\n" + TavoProgramTest::RoundByStrokes(2) + "texts " + At("results.txt") + "\n" +
                       kRoundsHome + "texts " + At("after.txt") + "\n",
                   "--seed 7"}),
              "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu.txt")), "Text_Coin"), MenuSupport::Grouped(4500));
    const int64_t round = TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("results.txt")), "Text_Currency"));
    ASSERT_GT(round, 0) << "the strokes collected no coin";
    EXPECT_EQ(FirstText(ReadScreenTexts(At("after.txt")), "Text_Coin"), MenuSupport::Grouped(4500 + round));
    const Json::Value held = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [round](const Json::Value& record) {
        return record["coins"].isInt64() && record["coins"].asInt64() == 4500 + round;
    });
    EXPECT_EQ(held["coins"], Json::Value(4500 + round));
    EXPECT_TRUE(fs::exists(file.string() + ".damaged"));
}

} // namespace
