// The player's record on the local game server outlasts damage to its file: the player holds
// 4,500 coins on the server from an earlier run, the server's file of the player is cut short
// between two starts, and the next start (under Xvfb) shows 4,500 on the main menu while the
// server still holds them and keeps the damaged file aside.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"
#include "game/screens/menus/MenuSupport.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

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

} // namespace
