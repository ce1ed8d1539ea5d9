// A purchase as a player makes it: the program under Xvfb against the local game server, driven
// by an input script from the main menu's coin "+" into the store, a tap on a coin pack's price,
// the stand-in platform store's payment, the server's receipt validation and the success popup,
// then back to the main menu, whose currency panel has counted up to the new balance. The
// screens are written out as pictures and as the texts they show.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

class StorePurchaseFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    StorePurchaseFlowTest() : ProgramFlowTest("storepurchase") {}
};

TEST_F(StorePurchaseFlowTest, ACoinPackBoughtInTheStoreRaisesTheShownBalanceByItsCoins)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the design (640 x 960, y up) turned upside down.
    const std::string script = "wait MainMenu\nframes 20\ntexts " + At("menu.txt") +
                               "\ntap 297 40\n"  // the currency panel's coin "+"
                               "wait Store\nframes 30\nshot " + At("store.png") + "\ntexts " + At("store.txt") +
                               "\ntap 515 515\n"  // the price of the first coin pack (under the free coins), "Chest of coins"
                               "wait GenericPopup\nframes 40\nshot " + At("bought.png") + "\ntexts " + At("bought.txt") +
                               "\ntap 210 570\n"  // OK
                               "wait Store\nframes 10\ntexts " + At("after.txt") +
                               "\ntap 320 895\n"  // the store's Close
                               "wait MainMenu\nframes 20\nshot " + At("menu2.png") + "\ntexts " + At("menu2.txt") + "\n";
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;

    // The menu shows the server's balance of the player who signed in.
    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const auto upgrades = mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php");
    ASSERT_FALSE(upgrades.empty());
    const std::string player = upgrades.front().Param("secondary_id");
    const auto menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_EQ(FirstText(menu, "Text_Coin"), "1,000");

    // The store opened on the coins tab with the server's catalogue and the platform's prices.
    const auto store = ReadScreenTexts(At("store.txt"));
    EXPECT_TRUE(ShowsText(store, "ProductTitle", "Chest of coins"));
    EXPECT_TRUE(ShowsText(store, "ProductTitle", "Free coins"));
    EXPECT_TRUE(ShowsText(store, "PriceText", "$0.99"));
    EXPECT_TRUE(ShowsText(store, "PriceText", "$4.99"));
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("store.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(470, 515), 0x28A046)) << std::hex << picture.At(470, 515);

    // One receipt reached the server, which granted the pack once; the shown balance rose by it.
    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/validateReciptV2.php");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/validateReciptV2.php"), 1u);
    const Json::Value granted = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [](const Json::Value& record) {
        return record.get("coins", 0).asInt64() >= 7000;
    });
    EXPECT_EQ(granted.get("coins", 0).asInt64(), 7000);
    const auto bought = ReadScreenTexts(At("bought.txt"));
    EXPECT_EQ(FirstText(bought, "Text_Notify_Header"), "Success!");
    EXPECT_EQ(FirstText(bought, "Text_Coin"), "7,000");
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("bought.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(150, 560), 0x28A046)) << std::hex << picture.At(150, 560);

    // OK closes the popup over the store, which stays open with the new balance.
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(after.count("Text_Notify_Header"), 0u);
    EXPECT_EQ(FirstText(after, "Text_Coin"), "7,000");

    // Back on the main menu, the retracted currency panel shows the new coins and the gold bars,
    // with the coin icon and its "+" beside them.
    const auto menu2 = ReadScreenTexts(At("menu2.txt"));
    EXPECT_EQ(FirstText(menu2, "Text_Coin"), "7,000");
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("menu2.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(152, 40), 0xF0C83C)) << std::hex << picture.At(152, 40);
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(285, 30), 0x28A046)) << std::hex << picture.At(285, 30);

    // Nothing the program wrote and no address it asked for shows the player's ids, tokens or
    // the receipt of the purchase.
    const std::set<std::string> secrets = PlayerSecrets();
    EXPECT_TRUE(secrets.count(player)) << player;
    const std::string receipt = mLocal.Server().GetRequests("iosUniversal/validateReciptV2.php").front().Param("receipt");
    EXPECT_TRUE(secrets.count(receipt)) << receipt;
    EXPECT_EQ(SecretsShown(secrets), std::vector<std::string>{});
}

} // namespace
