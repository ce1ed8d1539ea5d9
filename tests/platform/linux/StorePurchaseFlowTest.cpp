// A purchase as a player makes it: the program under Xvfb against the local game server, driven
// by an input script from the main menu's coin "+" into the store, a tap on a coin pack's price,
// the stand-in platform store's payment, the server's receipt validation and the success popup,
// then back to the main menu, whose currency panel has counted up to the new balance. The
// screens are written out as pictures and as the texts they show.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ProgramTestSupport.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

// The texts a "texts" step wrote: node name -> every text shown under that name, in order.
std::multimap<std::string, std::string> ReadScreenTexts(const fs::path& file)
{
    std::multimap<std::string, std::string> texts;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        texts.emplace(line.substr(0, space), space == std::string::npos ? std::string() : line.substr(space + 1));
    }
    return texts;
}

std::string First(const std::multimap<std::string, std::string>& texts, const std::string& name)
{
    const auto it = texts.find(name);
    return it == texts.end() ? "<none>" : it->second;
}

bool Shows(const std::multimap<std::string, std::string>& texts, const std::string& name, const std::string& text)
{
    const auto [from, to] = texts.equal_range(name);
    for (auto it = from; it != to; ++it)
        if (it->second == text) return true;
    return false;
}

class StorePurchaseFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        std::string error;
        ASSERT_TRUE(mLocal.Start(error)) << error;
    }
    void TearDown() override
    {
        mLocal.Stop();
        fs::remove_all(mDir);
    }
    std::string At(const std::string& name) const { return (mDir / name).string(); }

    fs::path mDir = fs::temp_directory_path() / ("storepurchase_" + std::to_string(::getpid()));
    TavoServer::LocalGameServer mLocal{(mDir / "server").string()};
};

TEST_F(StorePurchaseFlowTest, ACoinPackBoughtInTheStoreRaisesTheShownBalanceByItsCoins)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the design (640 x 960, y up) turned upside down.
    const std::string script = "wait MainMenu\nframes 20\ntexts " + At("menu.txt") +
                               "\ntap 297 40\n"  // the currency panel's coin "+"
                               "wait Store\nframes 30\nshot " + At("store.png") + "\ntexts " + At("store.txt") +
                               "\ntap 515 515\n"  // the price of the second coin pack, "Pile of coins"
                               "wait GenericPopup\nframes 40\nshot " + At("bought.png") + "\ntexts " + At("bought.txt") +
                               "\ntap 210 570\n"  // OK
                               "wait Store\nframes 10\ntexts " + At("after.txt") +
                               "\ntap 320 895\n"  // the store's Close
                               "wait MainMenu\nframes 20\nshot " + At("menu2.png") + "\ntexts " + At("menu2.txt") + "\n";
    std::ofstream(At("flow.txt")) << script;
    const std::string command = "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(mLocal.Server().GetPort()) +
                                " xvfb-run -a -s '-screen 0 800x1000x24' '" + TavoProgramTest::kGameProgram +
                                "' --input '" + At("flow.txt") + "' --data-dir '" + At("data") + "' >'" + At("out.txt") +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream out(At("out.txt"));
    const std::string output((std::istreambuf_iterator<char>(out)), {});
    ASSERT_EQ(status, 0) << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);

    // The menu shows the server's balance of the player who signed in.
    const auto upgrades = mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php");
    ASSERT_FALSE(upgrades.empty());
    const std::string player = upgrades.front().Param("secondary_id");
    const auto menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_EQ(First(menu, "Text_Coin"), "1,000");

    // The store opened on the coins tab with the server's catalogue and the platform's prices.
    const auto store = ReadScreenTexts(At("store.txt"));
    EXPECT_TRUE(Shows(store, "ProductTitle", "Pile of coins"));
    EXPECT_TRUE(Shows(store, "PriceText", "$0.99"));
    EXPECT_TRUE(Shows(store, "PriceText", "$4.99"));
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("store.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(470, 515), 0x28A046)) << std::hex << picture.At(470, 515);

    // One receipt reached the server, which granted the pack once; the shown balance rose by it.
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/validateReciptV2.php"), 1u);
    EXPECT_EQ(mLocal.Game().GetPlayer(player).get("coins", 0).asInt64(), 2000);
    const auto bought = ReadScreenTexts(At("bought.txt"));
    EXPECT_EQ(First(bought, "Text_Notify_Header"), "Success!");
    EXPECT_EQ(First(bought, "Text_Coin"), "2,000");
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("bought.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(150, 560), 0x28A046)) << std::hex << picture.At(150, 560);

    // OK closes the popup over the store, which stays open with the new balance.
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(after.count("Text_Notify_Header"), 0u);
    EXPECT_EQ(First(after, "Text_Coin"), "2,000");

    // Back on the main menu, the retracted currency panel shows the new coins and the gold bars,
    // with the coin icon and its "+" beside them.
    const auto menu2 = ReadScreenTexts(At("menu2.txt"));
    EXPECT_EQ(First(menu2, "Text_Coin"), "2,000");
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("menu2.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(152, 40), 0xF0C83C)) << std::hex << picture.At(152, 40);
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(285, 30), 0x28A046)) << std::hex << picture.At(285, 30);
}

} // namespace
