// A purchase as a player makes it: the program under Xvfb against the local game server, driven
// by an input script from the main menu's coin "+" into the store, a tap on a coin pack's price,
// the stand-in platform store's payment, the server's receipt validation and the success popup,
// then back to the main menu, whose currency panel has counted up to the new balance. The
// screens are written out as pictures and as the texts they show.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BankSounds.h"
#include "ProgramFlowFixture.h"
#include "TimelineShots.h"
#include "tools/assets/DefaultAssets.h"
#include "tools/assets/RareGemArt.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

class StorePurchaseFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    StorePurchaseFlowTest() : TimelineFlowTest("storepurchase") {}
    static constexpr int kBatchLooks = 16;
};

TEST_F(StorePurchaseFlowTest, ACoinPackBoughtInTheStoreRaisesTheShownBalanceByItsCoins)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the design (640 x 960, y up) turned upside down.
    const std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 20\ntexts " + At("menu.txt") +
                               "\ntap 297 40\n"  // the currency panel's coin "+"
                               "wait Store\nframes 30\nshot " + At("store.png") + "\ntexts " + At("store.txt") +
                               "\ntap 515 515\n"  // the price of the first coin pack (under the free coins), "Chest of coins"
                               "wait GenericPopup\nframes 40\nshot " + At("bought.png") + "\ntexts " + At("bought.txt") +
                               "\ntap 320 570\n"  // OK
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
    // Its one OK in the middle of the panel, and no Cancel beside it.
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(320, 560), 0x28A046)) << std::hex << picture.At(320, 560);
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(450, 560), 0x285AAA)) << std::hex << picture.At(450, 560);

    // OK closes the popup over the store, which stays open with the new balance.
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(after.count("Text_Notify_Header"), 0u);
    EXPECT_EQ(FirstText(after, "Text_Coin"), "7,000");

    // Back on the main menu, the retracted currency panel shows the new coins and the gold bars,
    // with the coin icon and its "+" beside them.
    const auto menu2 = ReadScreenTexts(At("menu2.txt"));
    EXPECT_EQ(FirstText(menu2, "Text_Coin"), "7,000");
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("menu2.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(152, 40), 0xF0C020)) << std::hex << picture.At(152, 40);  // the sheet's coin
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(285, 30), 0x28A046)) << std::hex << picture.At(285, 30);

    // Nothing the program wrote and no address it asked for shows the player's ids, tokens or
    // the receipt of the purchase.
    const std::set<std::string> secrets = PlayerSecrets();
    EXPECT_TRUE(secrets.count(player)) << player;
    const std::string receipt = mLocal.Server().GetRequests("iosUniversal/validateReciptV2.php").front().Param("receipt");
    EXPECT_TRUE(secrets.count(receipt)) << receipt;
    EXPECT_EQ(SecretsShown(secrets), std::vector<std::string>{});
}

// The offerwall's check goes out on the first free main menu and is answered (here with a failure,
// whose end the program logs) while a coin pack's payment is being validated: the purchase's loader
// stays up over the store until the purchase ends, so a second tap on the price meets the loader
// and starts nothing, and no "Action Not Allowed" comes. The server validated one receipt and
// granted the pack once.
TEST_F(StorePurchaseFlowTest, AnOfferwallCheckAnsweredWhileAPaymentIsValidatedLeavesThePurchasesLoaderUp)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string validate = "iosUniversal/validateReciptV2.php";
    HoldRouteUntil(
        "kruspV2/getOfferwallReward.php",
        [validate](TavoServer::GameServer& server) { return server.CountRequests(validate) > 0; },
        [](const TavoServer::ServerRequest&, TavoServer::GameServer&) { return TavoServer::ServerReply::Status(503); });
    const fs::path tapped = At("tapped.txt");
    HoldRouteUntil(validate, [tapped](TavoServer::GameServer&) { return fs::exists(tapped); });
    const std::string script = TavoProgramTest::kClosePromotion +
                               "waitlog Child VXGetOfferwallReward\n"
                               "tap 297 40\n"  // the currency panel's coin "+"
                               "wait Store\nframes 30\nshot " +
                               At("store.png") +
                               "\ntap 515 515\n"  // the price of "Chest of coins"
                               "waitlog Error : VXGetOfferwallReward\nframes 20\nshot " +
                               At("held.png") + "\ntap 515 515\nframes 30\ntexts " + At("tapped.txt") +
                               "\nwait GenericPopup\nframes 40\ntexts " + At("bought.txt") +
                               "\ntap 320 570\nwait Store\nframes 10\ntexts " + At("after.txt") + "\n";
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;

    // The second tap met the loader: nothing came up over the store, no second payment was asked
    // for, and the one purchase ended in its own success.
    const auto tappedTexts = ReadScreenTexts(At("tapped.txt"));
    for (const auto& [name, text] : tappedTexts) {
        EXPECT_NE(text, "Action Not Allowed") << name;
        EXPECT_NE(text, "Purchase Overlap") << name;
    }
    EXPECT_EQ(tappedTexts.count("Text_Notify_Header"), 0u);
    // The loader over the store is the purchase's, saying what it waits for.
    EXPECT_TRUE(ShowsText(tappedTexts, "Text_Message", "Validating Purchase"));
    TavoProgramTest::Screenshot store, held;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("store.png"), store));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("held.png"), held));
    // Before the tap the price stands bright; while the receipt waits, the loader's scrim darkens
    // it to under half in each channel.
    EXPECT_TRUE(TavoProgramTest::NearColour(store.At(470, 515), 0x28A046)) << std::hex << store.At(470, 515);
    for (const int shift : {16, 8, 0})
        EXPECT_LT(((held.At(470, 515) >> shift) & 0xFF) * 2, (store.At(470, 515) >> shift) & 0xFF)
            << std::hex << held.At(470, 515);
    const auto bought = ReadScreenTexts(At("bought.txt"));
    EXPECT_EQ(FirstText(bought, "Text_Notify_Header"), "Success!");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("after.txt")), "Text_Coin"), "7,000");

    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    const Json::Value granted = TavoProgramTest::WaitForPlayer(
        mLocal.Game(), player, [](const Json::Value& record) { return record.get("coins", 0).asInt64() >= 7000; });
    EXPECT_EQ(granted.get("coins", 0).asInt64(), 7000);
    EXPECT_EQ(mLocal.Server().CountRequests(validate), 1u);
    EXPECT_EQ(mLocal.Server().CountRequests("kruspV2/getOfferwallReward.php"), 1u);
}

// The seconds a happy-hour banner says are left: "... Sale ends in 44m 59s", or "44m" on a whole
// minute (the count leaves out no seconds); -1 for another text.
int64_t BannerSecondsLeft(const std::string& banner)
{
    const std::string lead = "Happy hour is on! Sale ends in ";
    if (banner.rfind(lead, 0) != 0)
        return -1;
    const std::string left = banner.substr(lead.size());
    const int length = static_cast<int>(left.size());
    int minutes = 0, seconds = 0, read = 0;
    if (std::sscanf(left.c_str(), "%dm %ds%n", &minutes, &seconds, &read) == 2 && read == length && seconds > 0)
        return minutes * 60 + seconds;
    read = 0;
    if (std::sscanf(left.c_str(), "%dm%n", &minutes, &read) == 1 && read == length)
        return minutes * 60;
    return -1;
}

// The store's pages as the player turns them: the coin "+" opens the coins page, the BARS button
// turns to the gold bars in the server's happy hour with its banner counting down, a bag of gold
// bars is bought there, and the SPINS button turns to the spin packs, one of which is bought with
// those bars. The server holds both purchases; the menu shows what is left.
TEST_F(StorePurchaseFlowTest, ThePagesShowTheirProductsAndASpinPackIsBoughtWithGoldBarsFromTheHappyHour)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 20\ntap 297 40\n"  // the coin "+"
                               "wait Store\nframes 40\nshot " + At("coins.png") + "\ntexts " + At("coins.txt") +
                               "\ntap 95 230\n"  // BARS
                               "frames 40\nshot " + At("bars.png") + "\ntexts " + At("bars1.txt") +
                               "\nframes 600\ntexts " + At("bars2.txt") +
                               "\ntap 515 360\n"  // the price of the bag of gold bars
                               "wait GenericPopup\nframes 40\ntexts " + At("barsbought.txt") +
                               "\ntap 320 570\nwait Store\nframes 10"  // OK
                               "\ntap 545 230\n"  // SPINS
                               "frames 40\nshot " + At("spins.png") + "\ntexts " + At("spins.txt") +
                               "\ntap 515 360\n"  // the spin pack's price: its product popup
                               "wait StandaloneProductInfo\nframes 30\ntap 320 600\n"  // its BUY
                               "wait GenericPopup\nframes 40\ntexts " + At("spinsbought.txt") +
                               "\ntap 320 570\nwait Store\nframes 10\ntap 320 895\n"  // OK, Close
                               "wait MainMenu\nframes 30\ntexts " + At("menu.txt") + "\n";
    const std::string failure = RunProgram(script, "--sound-log '" + At("sound.txt") + "'");
    ASSERT_TRUE(failure.empty()) << failure;
    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");

    // The pages turn with their sound: once as the store comes up on its first page, and after the
    // tap of each tab button tapped (BARS, SPINS), which is heard first.
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    std::vector<std::string> events;
    for (std::size_t at = 0, end; at < sounds.size(); at = end + 1) {
        end = sounds.find('\n', at);
        if (end == std::string::npos)
            end = sounds.size();
        events.push_back(sounds.substr(at, end - at));
    }
    std::size_t turns = 0, tappedTurns = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i] != "Play_tabs_switch")
            continue;
        ++turns;
        if (i > 0 && events[i - 1] == "Play_generic_tap")
            ++tappedTurns;
    }
    EXPECT_GE(turns, 3u) << sounds.substr(0, 2000);
    EXPECT_GE(tappedTurns, 2u) << sounds.substr(0, 2000);
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");

    // The coins page is shown first, with the price buttons drawn; the other pages hold their own.
    const auto coins = ReadScreenTexts(At("coins.txt"));
    EXPECT_TRUE(ShowsText(coins, "ProductTitle", "Chest of coins"));
    EXPECT_TRUE(ShowsText(coins, "Text_Layer_Btn_Coins", "COINS"));
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("coins.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(470, 515), 0x28A046)) << std::hex << picture.At(470, 515);
    // Each cell shows its type's picture: the top cell's coin, round on the cell's plate, which the
    // free product's look tints green (its beat moves between two greens).
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(90, 345), 0xF0C040)) << std::hex << picture.At(90, 345);
    const uint32_t plate = picture.At(40, 393);
    const uint32_t red = (plate >> 16) & 0xFF, green = (plate >> 8) & 0xFF, blue = plate & 0xFF;
    EXPECT_TRUE(green >= 120 && green > red && green > blue) << std::hex << plate;

    // The gold bars' page: the happy hour's banner (pink, above the list) counts the seconds left.
    const auto bars1 = ReadScreenTexts(At("bars1.txt"));
    EXPECT_TRUE(ShowsText(bars1, "ProductTitle", "Bag of gold bars"));
    EXPECT_TRUE(ShowsText(bars1, "PriceText", "$1.99"));
    const int64_t left1 = BannerSecondsLeft(FirstText(bars1, "Text_Store_0"));
    const int64_t left2 = BannerSecondsLeft(FirstText(ReadScreenTexts(At("bars2.txt")), "Text_Store_0"));
    EXPECT_GT(left1, 0) << FirstText(bars1, "Text_Store_0");
    EXPECT_LE(left1, 45 * 60);
    EXPECT_GE(left2, 0);
    // Between the two pictures of the page the banner went down with the program's clock, whose
    // scripted frames are 1/30 s each whatever they take to draw: 600 frames are 20 s (it is
    // redrawn once a second, so it may be a second off either way).
    constexpr int64_t kElapsed = 600 / 30;
    EXPECT_GE(left1 - left2, kElapsed - 1) << left1 << " " << left2;
    EXPECT_LE(left1 - left2, kElapsed + 1) << left1 << " " << left2;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("bars.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(600, 165), 0xDC5A96)) << std::hex << picture.At(600, 165);
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(470, 360), 0x28A046)) << std::hex << picture.At(470, 360);
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(90, 345), 0xF8D048)) << std::hex << picture.At(90, 345);

    const auto barsBought = ReadScreenTexts(At("barsbought.txt"));
    EXPECT_EQ(FirstText(barsBought, "Text_Notify_Header"), "Success!");

    // The spins page shows the server's spin pack priced in gold bars.
    const auto spins = ReadScreenTexts(At("spins.txt"));
    EXPECT_TRUE(ShowsText(spins, "ProductTitle", "5 Spins"));
    // The buy button's plate, under the price and its currency's icon on the plate's middle.
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("spins.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(470, 385), 0x28A046)) << std::hex << picture.At(470, 385);
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(90, 345), 0xF4F4F4)) << std::hex << picture.At(90, 345);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("spinsbought.txt")), "Text_Notify_Header"), "Success!");

    // The server granted the bag once and took ten of its bars for the pack's five spins.
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/validateReciptV2.php"), 1u);
    const auto purchases = mLocal.Server().GetRequests("kruspV2/purchaseCurrency.php");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases.front().Param("sku"), "spins.pack5");
    const Json::Value record = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [](const Json::Value& p) {
        return p.get("spins", 0).asInt64() >= 5;
    });
    EXPECT_EQ(record.get("currency1", 0).asInt64(), 40);
    EXPECT_EQ(record.get("spins", 0).asInt64(), 5);
    EXPECT_EQ(record.get("coins", 0).asInt64(), 1000);
    EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("menu.txt")), "Text_Chips")), 40);
}

// The pixels of a screenshot near a colour.
int CountColour(const TavoProgramTest::Screenshot& picture, uint32_t colour)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += TavoProgramTest::NearColour(picture.At(x, y), colour, 12) ? 1 : 0;
    return count;
}

// A chest bought with coins on the CHESTS page: its popup's BUY takes the price on the server, which
// grants the chest's rewards; the chest opens with a tap and its reward items fly out of it to
// their rows. The server holds the charge and the grants; the menu shows the new balances. Then
// the server raises the chest's price: the next BUY at the price the row still shows is refused,
// charged nothing, and told as a changed price with the new one (not as a want of coins).
TEST_F(StorePurchaseFlowTest, AChestBoughtWithCoinsIsChargedOnTheServerAndItsRewardsFlyOutOfIt)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Once the first chest is paid, the server's catalogue asks 900 coins for it.
    const std::string raisedProducts = At("server/data/products.json");
    const TavoServer::RouteHandler purchase = mLocal.Server().GetRoute("kruspV2/purchaseCurrency.php");
    ASSERT_TRUE(purchase);
    // (The server writes its data files at its start: a flag, not the file, tells the first.)
    auto raised = std::make_shared<bool>(false);
    mLocal.Server().AddRoute("kruspV2/purchaseCurrency.php", [purchase, raisedProducts, raised](
                                                                 const TavoServer::ServerRequest& request,
                                                                 TavoServer::GameServer& server) {
        TavoServer::ServerReply reply = purchase(request, server);
        if (!*raised) {
            *raised = true;
            std::string products = TavoServer::LocalGame::DefaultDataFile("products.json");
            const std::string was = R"("currencyType": "coins", "price": "500")";
            if (const size_t at = products.find(was); at != std::string::npos)
                products.replace(at, was.size(), R"("currencyType": "coins", "price": "900")");
            fs::create_directories(fs::path(raisedProducts).parent_path());
            std::ofstream(raisedProducts + ".tmp") << products;
            fs::rename(raisedProducts + ".tmp", raisedProducts);
        }
        return reply;
    });
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\nframes 20\ntap 297 40\n"         // the coin "+"
                               "wait Store\nframes 30\ntap 245 230\n"  // CHESTS
                               "frames 40\ntexts " +
                               At("chests.txt") +
                               "\ntap 515 360\n"  // the chest's price: its contents popup
                               "wait ChestInfo\n" +
                               Shots("info") + "frames 30\ntexts " + At("info.txt") +
                               "\ntap 320 740\n"  // its BUY
                               "wait ChestOpeningSequence\nframes 30\n" +
                               Shots("idle") + "shot " + At("closed.png") + "\ntap 320 440\nframes 4\n" +
                               Shots("opening") + Looks("batch", kBatchLooks) + "frames 60\nshot " + At("open.png") +
                               "\ntexts " + At("open.txt") + "\nframes 8\ntexts " + At("open2.txt") +
                               "\ntap 320 900\nwait Store\nframes 10\ntap 320 895\n"  // close it, then the store
                               "wait MainMenu\nframes 30\ntexts " +
                               At("menu.txt") +
                               "\ntap 297 40\nwait Store\nframes 30\ntap 245 230\nframes 40\ntap 515 360\n"
                               "wait ChestInfo\nframes 30\ntap 320 740\n"  // the chest's BUY again
                               "wait GenericPopup\nframes 30\ntexts " +
                               At("raised.txt") + "\n";
    const std::string failure = RunProgram(script, "--sound-log '" + At("sound.txt") + "'");
    ASSERT_TRUE(failure.empty()) << failure;
    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    // Each of the two times the contents popup came up, its sound played.
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    std::size_t popupSounds = 0;
    for (std::size_t at = sounds.find("Play_chest_select_popup\n"); at != std::string::npos;
         at = sounds.find("Play_chest_select_popup\n", at + 1))
        ++popupSounds;
    EXPECT_EQ(popupSounds, 2u) << sounds.substr(0, 2000);
    // The chest popup's own sounds, in their order: its hum while it waits, stopped at the tap,
    // its tier's opening, and the reveal of its currencies and of its gem; each sound the default
    // bank plays (the stop plays none).
    const struct {
        const char* event;
        bool plays;
    } kChestSounds[] = {{"Play_chest_background_loop", true},
                        {"Stop_chest_background_loop", false},
                        {"chest_Tier02_opening", true},
                        {"Play_chest_currency_reveal", true},
                        {"Play_chest_gem_reveal", true}};
    std::size_t heard = 0;
    for (const auto& sound : kChestSounds) {
        heard = sounds.find(std::string(sound.event) + "\n", heard);
        ASSERT_NE(heard, std::string::npos) << sound.event << " in " << sounds.substr(0, 3000);
        EXPECT_EQ(TavoProgramTest::DefaultBankPlays(sound.event), sound.plays) << sound.event;
    }

    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("chests.txt")), "ProductTitle", "Treasure chest"));
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("info.txt")), "ProductTitle", "Treasure chest"));
    // The contents popup plays its look for a chest of both kinds once as it opens: the chest's
    // picture grows in. The chest popup's chest sweeps its shine while it waits for the tap,
    // and on the tap bounces open, with the popup's own "you got" look beside it.
    ExpectTimelineMoves("info", "ChestInfo", "animation_Both", {40, 170, 600, 790});
    ExpectTimelineMoves("idle", "Chest", "animation_ChestIdle", {200, 340, 440, 540});
    ExpectTimelineMoves("opening", "Chest", "animation_ChestOpen", {170, 310, 470, 570});
    EXPECT_GE(TavoProgramTest::TimelineFrame(ReadScreenTexts(At("opening1.txt")), "ChestOpen", "animation_YouGot"), 0);
    // Opened, the chest settles as its first rewards come out (played once: seen in two of the
    // looks that follow the opening, further on in the later), and the popup's "tap to continue"
    // beats while it waits for the closing tap.
    const std::vector<int> batch = FramesInLooks("batch", kBatchLooks, "Chest", "animation_ChestShowFirstBatch");
    ASSERT_GE(batch.size(), 2u) << "animation_ChestShowFirstBatch seen in fewer than two looks";
    EXPECT_GT(batch.back(), batch.front());
    const int waiting =
        TavoProgramTest::TimelineFrame(ReadScreenTexts(At("open.txt")), "ChestOpen", "animation_TapToContinue");
    EXPECT_GE(waiting, 0) << "animation_TapToContinue does not play";
    EXPECT_NE(TavoProgramTest::TimelineFrame(ReadScreenTexts(At("open2.txt")), "ChestOpen", "animation_TapToContinue"),
              waiting);
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("open.txt")), "TapText", "Tap To Continue"));
    const auto purchases = mLocal.Server().GetRequests("kruspV2/purchaseCurrency.php");
    ASSERT_EQ(purchases.size(), 2u);
    EXPECT_EQ(purchases.front().Param("sku").substr(purchases.front().Param("sku").rfind('.') + 1), "treasure");
    // Each purchase names the price its row showed.
    EXPECT_EQ(purchases.front().Param("shownPrice"), "500");
    EXPECT_EQ(purchases.back().Param("shownPrice"), "500");

    // Opened, the chest shows one item per reward the server granted.
    const auto open = ReadScreenTexts(At("open.txt"));
    EXPECT_TRUE(ShowsText(open, "Amount", "100"));
    EXPECT_TRUE(ShowsText(open, "Amount", "20"));
    EXPECT_TRUE(ShowsText(open, "GemCountText", "1"));
    // Before the tap the rewards' rows above the chest are empty; after it they hold the items
    // (their plates drawn where the rows are).
    TavoProgramTest::Screenshot closed, opened;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("closed.png"), closed));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("open.png"), opened));
    int changed = 0;
    for (int y = 60; y < 320; y += 10)
        for (int x = 60; x < 600; x += 10)
            changed += closed.At(x, y) != opened.At(x, y) ? 1 : 0;
    EXPECT_GT(changed, 50);
    // The chest itself is the default resources' tier-2 chest: its wooden box is drawn, closed
    // and opened.
    EXPECT_GT(CountColour(closed, Tavo::DefaultAssets::kChestBoxColour), 5000);
    EXPECT_GT(CountColour(opened, Tavo::DefaultAssets::kChestBoxColour), 5000);
    // The granted gem's item draws the gem's picture: the Voz'e Vor's disc, which the closed
    // chest's popup does not show.
    EXPECT_EQ(CountColour(closed, Tavo::DefaultAssets::kVozeVorHeadColour), 0);
    EXPECT_GT(CountColour(opened, Tavo::DefaultAssets::kVozeVorHeadColour), 1500);

    // The server took the 500 coins and granted 100 coins, 20 gold bars and the rare gem.
    const Json::Value record = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [](const Json::Value& p) {
        return p.get("currency1", 0).asInt64() >= 20;
    });
    EXPECT_EQ(record.get("coins", 0).asInt64(), 600);
    EXPECT_EQ(record.get("currency1", 0).asInt64(), 20);
    EXPECT_EQ(record["uberGemGrants"].get("vozevor", 0).asInt64(), 1);
    const auto menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_EQ(FirstText(menu, "Text_Coin"), "600");
    EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(menu, "Text_Chips")), 20);

    // The raised price was charged nothing and told as it is.
    const auto refused = ReadScreenTexts(At("raised.txt"));
    EXPECT_EQ(FirstText(refused, "Text_Notify_Header"), "Price Changed");
    EXPECT_EQ(FirstText(refused, "Text_Notify_Desc"), "The price of this product has changed. It now costs 900 coins.");
    EXPECT_EQ(mLocal.Game().GetPlayer(player).get("coins", 0).asInt64(), 600);
}

// The chest on the CHESTS page shows the picture the catalogue names on the local server: the
// first run fetches it into the caches folder's pictures, the next draws it from there without
// asking the server again.
TEST_F(StorePurchaseFlowTest, TheChestsPictureComesFromTheServerOnceAndThenFromTheCache)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string cached = CachedProductPicture("treasure");
    ASSERT_FALSE(cached.empty());
    const std::string toChests = "wait MainMenu\nidle\nframes 20\ntap 297 40\nwait Store\nframes 30\ntap 245 230\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + toChests + "waitfile " + cached + "\nframes 20\nshot " + At("first.png") + "\n"), "");
    EXPECT_EQ(mLocal.Server().CountRequests(TavoServer::kProductPictureRoute), 1u);
    ASSERT_EQ(RunProgram(toChests + "frames 40\nshot " + At("second.png") + "\ntexts " + At("chests.txt") + "\n"), "");
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("chests.txt")), "ProductTitle", "Treasure chest"));
    EXPECT_EQ(mLocal.Server().CountRequests(TavoServer::kProductPictureRoute), 1u) << "the second run read its cache";

    TavoProgramTest::Screenshot first, second;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("first.png"), first));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("second.png"), second));
    // The picture is a chest: its box and its darker lid.
    for (const TavoProgramTest::Screenshot* shot : {&first, &second}) {
        EXPECT_GT(CountColour(*shot, TavoServer::kProductPictureColour), 800);
        EXPECT_GT(CountColour(*shot, TavoServer::ChestLidColour(TavoServer::kProductPictureColour)), 200);
    }
}

// A chest whose picture the server cannot give shows the chest the default resources ship for it,
// on its plate; a cached picture that does not read as one is fetched again and the server's
// chest is drawn.
TEST_F(StorePurchaseFlowTest, AChestWhosePictureCannotBeFetchedShowsTheShippedOneAndADamagedOneIsFetchedAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string cached = CachedProductPicture("treasure");
    ASSERT_FALSE(cached.empty());
    const TavoServer::RouteHandler pictures = mLocal.Server().GetRoute(TavoServer::kProductPictureRoute);
    ASSERT_TRUE(pictures);
    mLocal.Server().AddRoute(
        TavoServer::kProductPictureRoute,
        [](const TavoServer::ServerRequest&, TavoServer::GameServer&) { return TavoServer::ServerReply::Status(500); });
    const std::string toChests = "wait MainMenu\nidle\nframes 20\ntap 297 40\nwait Store\nframes 30\ntap 245 230\n";
    const std::string address = "http://127.0.0.1:" + std::to_string(mLocal.Server().GetPort()) + "/vtr/mobile/" +
                                TavoServer::kProductPictureRoute + "?sku=treasure";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + toChests + "waitlog Failed to fetch picture : " + address +
                         "\nframes 20\nshot " + At("shipped.png") + "\ntexts " + At("shipped.txt") + "\n"),
              "");
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("shipped.txt")), "ProductTitle", "Treasure chest"));
    EXPECT_FALSE(fs::exists(cached));

    // The server gives the picture again; the device holds one cut short.
    mLocal.Server().AddRoute(TavoServer::kProductPictureRoute, pictures);
    fs::create_directories(fs::path(cached).parent_path());
    std::ofstream(cached) << "TRUNCATED";
    ASSERT_EQ(RunProgram(toChests + "waitlog does not decode; fetched again\nwaitfile " + cached +
                         "\nidle\nframes 30\nshot " + At("fetched.png") + "\n"),
              "");
    EXPECT_EQ(mLocal.Server().CountRequests(TavoServer::kProductPictureRoute), 2u);

    TavoProgramTest::Screenshot shipped, fetched;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("shipped.png"), shipped));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("fetched.png"), fetched));
    // The shipped chest: its plate, its wooden box; none of the server's picture.
    EXPECT_GT(CountColour(shipped, Tavo::DefaultAssets::kShippedProductPlateColour), 1500);
    EXPECT_GT(CountColour(shipped, Tavo::DefaultAssets::kChestBoxColour), 800);
    EXPECT_LT(CountColour(shipped, TavoServer::kProductPictureColour), 50);
    // Fetched again: the server's chest, its box and its darker lid.
    EXPECT_GT(CountColour(fetched, TavoServer::kProductPictureColour), 800);
    EXPECT_GT(CountColour(fetched, TavoServer::ChestLidColour(TavoServer::kProductPictureColour)), 200);
    // The plate is looked for in the treasure chest's row only (window rows 270 to 420): the
    // mystery chest's row below shows its shipped chest on the plate, in a row whose colour
    // changes from frame to frame and in some frames brings that plate within the colour's
    // tolerance.
    const auto plate = [](uint32_t c) {
        return TavoProgramTest::NearColour(c, Tavo::DefaultAssets::kShippedProductPlateColour, 12);
    };
    EXPECT_LT(TavoProgramTest::CountPixels(fetched, 0, 270, fetched.width, 420, plate), 50);
}

// The limited-time offer: the top bar's button counts down its time; it opens the limited-time
// store, whose banner counts down too, and the offer bought there is paid once and its coins
// granted once by the server; the menu shows them.
TEST_F(StorePurchaseFlowTest, ALimitedTimeOfferIsBoughtFromItsCountingDownButtonAndGrantedOnce)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 30\ntexts " + At("menu1.txt") +
                               "\ntap 85 660\n"  // the limited-time offer's button
                               "wait LTOStore\nframes 40\ntexts " + At("lto.txt") + "\n" + Shots("lto") +
                               "\ntap 515 765\n"  // the offer's price
                               "wait GenericPopup\nframes 40\ntexts " + At("bought.txt") +
                               "\ntap 320 570\nwait LTOStore\nframes 10\ntap 320 895\n"  // OK, CLOSE
                               "wait MainMenu\nframes 30\ntexts " + At("menu2.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    // The top bar's button counts down the offer's time, as the store's banner does.
    const auto menu1 = ReadScreenTexts(At("menu1.txt"));
    const auto lto = ReadScreenTexts(At("lto.txt"));
    // (The offer's 90 minutes run from the server's start: a loaded machine may take minutes to
    // reach the menu.)
    const std::string left = FirstText(menu1, "LTOTimerText");
    int minutes = -1;
    EXPECT_EQ(std::sscanf(left.c_str(), "1h %dm", &minutes), 1) << left;
    EXPECT_TRUE(minutes >= 15 && minutes <= 30) << left;
    EXPECT_EQ(FirstText(lto, "SaleOfferBannerText"), "Ends in " + FirstText(lto, "LTOTimerText")) << FirstText(lto, "SaleOfferBannerText");
    EXPECT_TRUE(ShowsText(lto, "ProductTitle", "Vault of coins"));
    // One offer: the store plays its one-entry look, a shine sweeping its banner, and the
    // banner's clock ticks on its icon.
    ExpectTimelineMoves("lto", "LTOStore", "animation_1Entry", {20, 150, 620, 240});
    EXPECT_GE(TavoProgramTest::TimelineFrame(ReadScreenTexts(At("lto2.txt")), "Layer_HappyHourTimerIcon",
                                             "animation_TimerTicking"), 0);
    EXPECT_TRUE(ShowsText(lto, "PriceText", "$2.99"));
    EXPECT_EQ(FirstText(ReadScreenTexts(At("bought.txt")), "Text_Notify_Header"), "Success!");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu2.txt")), "Text_Coin"), "10,000");

    // The server validated the one receipt and granted its coins once; a restart sees the same.
    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    const Json::Value record = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [](const Json::Value& p) {
        return p.get("coins", 0).asInt64() >= 10000;
    });
    EXPECT_EQ(record.get("coins", 0).asInt64(), 10000);
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\ntexts " + At("menu3.txt") + "\n"), "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu3.txt")), "Text_Coin"), "10,000");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/validateReciptV2.php"), 1u);
    EXPECT_EQ(mLocal.Game().GetPlayer(player).get("coins", 0).asInt64(), 10000);
}

// Escape over the limited-time store is the scene manager's: it closes the store as it stands,
// without the store's own close report; the CLOSE button, on a second visit, sends that report.
TEST_F(StorePurchaseFlowTest, EscapeClosesTheLimitedTimeStoreWithoutItsCloseReport)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The tracking goes out every second.
    Json::Value director;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("director.json"), director));
    director["telemetryFreq"] = 1;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(mDir / "server" / "data" / "director.json") << TavoServer::WriteJson(director);
    // The terms accepted, no age given, the promotion closed; the limited-time offer's button,
    // Escape (the menu comes to the front again); the button again and the store's CLOSE.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
                             "idle\nframes 30\ntap 85 660\nwait LTOStore\nframes 40\nkey escape\nwait MainMenu\n"
                             "frames 30\ntap 85 660\nwait LTOStore\nframes 40\ntap 320 895\nwait MainMenu\nframes 60\n",
                         "--ask-consent --no-web-engine"),
              "");
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"LTO_CLOSED"});
    // The store's own reports, in the order they were made.
    std::vector<std::string> reports;
    TavoProgramTest::TrackedEvents(tracked, [&reports](const Json::Value& node) {
        if (node.isMember("eventType"))
            for (const Json::Value& value : node)
                if (value.isString() && (value.asString() == "LTO_OPENED" || value.asString() == "LTO_CLOSED"))
                    reports.push_back(value.asString());
        return false;
    });
    EXPECT_EQ(reports, (std::vector<std::string>{"LTO_OPENED", "LTO_OPENED", "LTO_CLOSED"})) << tracked.substr(0, 3000);
}

// The stand-in store's kept transactions in the data folder `dataDir`, as the program wrote them.
std::string KeptTransactions(const fs::path& dataDir)
{
    Tavo::LinuxUserFolders folders("vantrelle-krusp", dataDir.string());
    if (!folders.Init())
        return std::string();
    return TavoProgramTest::FileText(fs::path(folders.GetAppSupportFolder()) / "standin-store.txt");
}

// A coin pack bought from the main menu's "+" and the store's first pack, its success popup's
// texts written to `bought`, and back on the main menu with its texts in `menu`.
std::string BuyFirstCoinPack(const std::string& bought, const std::string& menu)
{
    return "wait MainMenu\nidle\nframes 20\ntap 297 40\nwait Store\nframes 30\ntap 515 515\n"
           "wait GenericPopup\nframes 40\ntexts " + bought + "\ntap 320 570\nwait Store\nframes 10\ntap 320 895\n"
           "wait MainMenu\nframes 20\ntexts " + menu + "\n";
}

// Two runs with one data folder: each buys a pack, the server credits both (it grants each
// transaction id once, so the ids of the second run must be new) and the menu shows both.
TEST_F(StorePurchaseFlowTest, APurchaseInEachOfTwoRunsIsCreditedAndTheServerHoldsBoth)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The first run closes the promotion over its first main menu; the second meets none.
    std::string failure = RunProgram(TavoProgramTest::kClosePromotion + BuyFirstCoinPack(At("bought1.txt"), At("menu1.txt")));
    ASSERT_TRUE(failure.empty()) << failure;
    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("bought1.txt")), "Text_Notify_Header"), "Success!");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu1.txt")), "Text_Coin"), "7,000");

    failure = RunProgram(BuyFirstCoinPack(At("bought2.txt"), At("menu2.txt")));
    ASSERT_TRUE(failure.empty()) << failure;
    const auto bought = ReadScreenTexts(At("bought2.txt"));
    EXPECT_EQ(FirstText(bought, "Text_Notify_Header"), "Success!");
    EXPECT_EQ(FirstText(bought, "Text_Coin"), "13,000");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu2.txt")), "Text_Coin"), "13,000");
    const Json::Value record = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [](const Json::Value& p) {
        return p["transactions"].size() >= 2;
    });
    ASSERT_EQ(record["transactions"].size(), 2u);
    EXPECT_NE(record["transactions"][0].asString(), record["transactions"][1].asString());
    EXPECT_EQ(record.get("coins", 0).asInt64(), 13000);
    // The catalogue was asked for with the device's install time.
    const auto lists = mLocal.Server().GetRequests("kruspV2/getProducts.php");
    ASSERT_FALSE(lists.empty());
    const int64_t installTime = std::atoll(lists.back().Param("installTime").c_str());
    EXPECT_GT(installTime, static_cast<int64_t>(std::time(nullptr)) - 3600) << lists.back().Param("installTime");
    EXPECT_LE(installTime, static_cast<int64_t>(std::time(nullptr)));
    // Both were finished: the store keeps nothing open.
    EXPECT_EQ(KeptTransactions(mDir / "data").find("\nopen "), std::string::npos) << KeptTransactions(mDir / "data");
}

// Leaves the stand-in store's kept file in the data folder `dataDir` holding one unfinished
// payment, `transaction` of `product`, as a quit (or a lost answer) leaves it.
void KeepUnfinishedPayment(const fs::path& dataDir, const std::string& transaction, const std::string& product)
{
    Tavo::LinuxUserFolders folders("vantrelle-krusp", dataDir.string());
    ASSERT_TRUE(folders.Init());
    std::ofstream(fs::path(folders.GetAppSupportFolder()) / "standin-store.txt")
        << "standin-store 1\ntag 0a1b2c3d\nnext 3\nopen " << transaction << " " << product << "\n";
}

// A payment the store took while a quit kept it from the server (the store's kept file holds it
// unfinished) is offered at the next launch, credited with its success popup once, and not again
// at the launch after. Sent again after the server credited it (its answer was lost, so the store
// still holds it), it is told as credited and nothing more is granted; a payment for a product the
// server does not sell is told as refused, and grants nothing.
TEST_F(StorePurchaseFlowTest, APaymentAQuitLeftUnfinishedIsDeliveredAtTheNextLaunchOnce)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    KeepUnfinishedPayment(mDir / "data", "STANDIN-0a1b2c3d-000001", "com.krusp.match3.coins.large");
    // The promotion, ready once its picture is in, would otherwise race the delivered payment for
    // the first main menu: its picture is held until that payment's popup has been on screen, so
    // the promotion surfaces once the popup is answered.
    HoldPromotionPictureUntil(At("restored.txt"));
    // The delivered payment's popup may come before or after the menu is in front; the coin counter
    // counts up to the credited balance once the popups have gone, so its text is read once the
    // panel said the count reached it.
    std::string failure =
        RunProgram("wait GenericPopup\nframes 40\ntexts " + At("restored.txt") + "\ntap 320 570\n" +
                   TavoProgramTest::kClosePromotion +
                   "idle\nwaitlog the currency panel counted coins up to 7000\ntexts " + At("menu1.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;
    const auto restored = ReadScreenTexts(At("restored.txt"));
    EXPECT_EQ(FirstText(restored, "Text_Notify_Header"), "Success!");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu1.txt")), "Text_Coin"), "7,000");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/validateReciptV2.php"), 1u);
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    EXPECT_EQ(KeptTransactions(mDir / "data").find("\nopen "), std::string::npos);

    failure = RunProgram("wait MainMenu\nframes 200\ntexts " + At("menu2.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu2.txt")), "Text_Coin"), "7,000");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/validateReciptV2.php"), 1u);
    const Json::Value record = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [](const Json::Value&) {
        return true;
    });
    ASSERT_EQ(record["transactions"].size(), 1u);
    EXPECT_EQ(record["transactions"][0].asString(), "STANDIN-0a1b2c3d-000001");
    EXPECT_EQ(record.get("coins", 0).asInt64(), 7000);

    // The credited payment sent again, as a lost answer leaves it: told as credited, granted once.
    KeepUnfinishedPayment(mDir / "data", "STANDIN-0a1b2c3d-000001", "com.krusp.match3.coins.large");
    failure = RunProgram("wait GenericPopup\nframes 40\ntexts " + At("resent.txt") +
                         "\ntap 320 570\nwait MainMenu\nframes 20\ntexts " + At("menu3.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;
    const auto resent = ReadScreenTexts(At("resent.txt"));
    EXPECT_EQ(FirstText(resent, "Text_Notify_Header"), "Success!") << FirstText(resent, "Text_Notify_Desc");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu3.txt")), "Text_Coin"), "7,000");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/validateReciptV2.php"), 2u);
    EXPECT_EQ(mLocal.Game().GetPlayer(player).get("coins", 0).asInt64(), 7000);

    // A product the server does not list: refused as not for sale, nothing granted or kept.
    KeepUnfinishedPayment(mDir / "data", "STANDIN-0a1b2c3d-000002", "com.krusp.match3.coins.retired");
    failure = RunProgram("wait GenericPopup\nframes 40\ntexts " + At("refused.txt") +
                         "\ntap 320 570\nwait MainMenu\nframes 20\ntexts " + At("menu4.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;
    const auto refused = ReadScreenTexts(At("refused.txt"));
    EXPECT_EQ(FirstText(refused, "Text_Notify_Header"), "Invalid Product");
    EXPECT_EQ(FirstText(refused, "Text_Notify_Desc"),
              "The product you tried to purchase is not currently available for sale.");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu4.txt")), "Text_Coin"), "7,000");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/validateReciptV2.php"), 3u);
    const Json::Value after = mLocal.Game().GetPlayer(player);
    EXPECT_EQ(after["transactions"].size(), 1u);
    EXPECT_EQ(after.get("coins", 0).asInt64(), 7000);
}

// Started while the server is down, the menu shows the balance the last run knew, and the coin
// "+" (a purchase needs the server's catalogue and its receipt check) says that the store cannot
// be reached without a network instead of doing nothing: the program's reachability asks the
// server's port, so a stopped server is no network; no receipt is sent.
TEST_F(StorePurchaseFlowTest, WithTheServerDownTheMenuKeepsTheBalanceAndTheStoreSaysItIsUnavailable)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "frames 200\n"), "");
    StopServerKeepingItsPort();
    const std::string failure = RunProgram("wait MainMenu\nframes 20\ntexts " + At("menu.txt") +
                                           "\ntap 297 40\nwait GenericPopup\nframes 40\ntexts " + At("tapped.txt") +
                                           "\n");
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu.txt")), "Text_Coin"), "1,000");
    const auto tapped = ReadScreenTexts(At("tapped.txt"));
    EXPECT_EQ(FirstText(tapped, "Text_Notify_Header"), "No Internet");
    EXPECT_EQ(FirstText(tapped, "Text_Notify_Desc"),
              "To access store, please make sure you have internet connection and try again in some time.");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/validateReciptV2.php"), 0u);
}

// Gold bars bought, then the 5-spin pack with them; the run ends with the store still open. The
// pack's spins are told as the spin board's inflow, the store gives its pictures back before the
// picture services go, and no step on the way, the quit among them, met a hook the program left
// unset.
TEST_F(StorePurchaseFlowTest, ASpinPackBoughtWithGoldBarsAndAQuitWithTheStoreOpenMeetNoUnsetHook)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = TavoProgramTest::kClosePromotion + "frames 20\ntap 297 40\n"  // the coin "+"
                               "wait Store\nframes 40\ntap 95 230\n"      // BARS
                               "frames 40\ntap 515 360\n"                 // the bag of gold bars
                               "wait GenericPopup\nframes 40\ntap 320 570\n"
                               "wait Store\nframes 10\ntap 545 230\n"     // SPINS
                               "frames 40\ntap 515 360\n"                 // the spin pack: its product popup
                               "wait StandaloneProductInfo\nframes 30\ntap 320 600\n"  // its BUY
                               "wait GenericPopup\nframes 40\ntexts " + At("spinsbought.txt") +
                               "\ntap 320 570\nwait Store\nframes 30\ntexts " + At("store.txt") + "\n";
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(FirstText(ReadScreenTexts(At("spinsbought.txt")), "Text_Notify_Header"), "Success!");
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("store.txt")), "ProductTitle", "5 Spins")) << "the store was open at the end";

    const std::string output = Output();
    const size_t unwired = output.find("unwired: ");
    EXPECT_EQ(unwired, std::string::npos) << output.substr(unwired == std::string::npos ? 0 : unwired, 400);

    // The server holds the bag's fifty bars less the pack's ten, and the pack's five spins.
    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    const auto purchases = mLocal.Server().GetRequests("kruspV2/purchaseCurrency.php");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases.front().Param("sku"), "spins.pack5");
    const Json::Value record = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [](const Json::Value& p) {
        return p.get("spins", 0).asInt64() >= 5;
    });
    EXPECT_EQ(record.get("spins", 0).asInt64(), 5);
    EXPECT_EQ(record.get("currency1", 0).asInt64(), 40);
}

// The store's free coins, claimed with the store open, wait out their activation period (a few
// seconds here) on the open page: once it has run out the cell offers OPEN again without the
// store being reopened, and the second claim is credited too. The program counts the period on
// its own clock, which a script's frames played back to back run ahead of the server's: the
// second claim waits until the server's clock has passed the period as well.
TEST_F(StorePurchaseFlowTest, FreeCoinsWhoseWaitRunsOutWhileTheStoreIsOpenCanBeOpenedAgainFromTheirCell)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    Json::Value products;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("products.json"), products));
    for (Json::Value& type : products["products"])
        for (Json::Value& group : type["groups"])
            for (Json::Value& entry : group["skus"])
                if (entry["sku"].asString() == "freecoins")
                    entry["activationPeriod"] = 5;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(mDir / "server" / "data" / "products.json") << TavoServer::WriteJson(products);

    // Window points: the free coins' OPEN in the cell and in its product popup, the success OK.
    const std::string claim = "tap 515 360\nwait StandaloneProductInfo\nframes 20\ntap 320 615\nwait GenericPopup\n";
    const std::string before = TavoProgramTest::kClosePromotion + "idle\ntap 297 40\nwait Store\nframes 30\n" + claim +
                               "frames 20\ntexts " + At("first.txt") +
                               "\ntap 320 570\nwait Store\n"
                               "waitlog store: freecoins can be opened again\nframes 30\ntexts " +
                               At("again.txt") + "\n";
    // The server counts whole seconds: six after the first claim came, its five have run out.
    const auto periodOverAtTheServer = [this] {
        for (const TavoServer::ServedSpan& span : mLocal.Server().GetServedSpans())
            if (span.path.find("kruspV2/purchaseCurrency.php") != std::string::npos)
                return std::chrono::steady_clock::now() - span.arrived >= std::chrono::seconds(6);
        return false;
    };
    const std::string failure =
        RunProgramOnceHolds(periodOverAtTheServer, before, claim + "frames 20\ntexts " + At("second.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(FirstText(ReadScreenTexts(At("first.txt")), "Text_Notify_Header"), "Success!");
    // The free coins' cell (its texts up to the next product's title) shows its button with OPEN.
    std::istringstream lines(TavoProgramTest::FileText(At("again.txt")));
    std::string line;
    std::vector<std::string> cell;
    while (std::getline(lines, line)) {
        if (line.rfind("@place ", 0) == 0)
            continue;
        if (line.rfind("ProductTitle ", 0) == 0 && !cell.empty())
            break;
        if (line == "ProductTitle Free coins" || !cell.empty())
            cell.push_back(line);
    }
    ASSERT_FALSE(cell.empty()) << TavoProgramTest::FileText(At("again.txt"));
    EXPECT_NE(std::find(cell.begin(), cell.end(), "PriceText OPEN"), cell.end()) << ::testing::PrintToString(cell);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("second.txt")), "Text_Notify_Header"), "Success!");

    // Both claims reached the server, which credited the 250 coins twice.
    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    EXPECT_EQ(mLocal.Server().CountRequests("kruspV2/purchaseCurrency.php"), 2u);
    const Json::Value record = TavoProgramTest::WaitForPlayer(
        mLocal.Game(), player, [](const Json::Value& p) { return p.get("coins", 0).asInt64() >= 1500; });
    EXPECT_EQ(record.get("coins", 0).asInt64(), 1500);
}

} // namespace
