// The main menu's top bar as a player meets it, the program under Xvfb against the local game
// server: the running sale's banner (its title and time left) opens the store on the sale's tab;
// with no sale, the free-chest banner opens the store at the free chest; the limited-time offer's
// button counts down and carries an alert until its store has been visited, which a restart
// keeps; the message center's button counts the unread messages. A sale with a picture shows it
// on its banner, fetched from the server once and then read from the cache.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "ProgramFlowFixture.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// Window points (the design's 640 x 960, y up, turned upside down): the banners under the store
// button and the offer left of PLAY.
constexpr const char* kBannerTap = "tap 575 128\n";
constexpr const char* kOfferTap = "tap 85 660\n";

// The whole minutes of a countdown such as "44m 12s"; -1 for another text.
int CountdownMinutes(const std::string& text)
{
    const std::size_t m = text.find('m');
    if (m == std::string::npos || m == 0) return -1;
    for (std::size_t i = 0; i < m; ++i)
        if (text[i] < '0' || text[i] > '9') return -1;
    return std::atoi(text.substr(0, m).c_str());
}

class TopBarFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    TopBarFlowTest() : ProgramFlowTest("tavo_topbar") {}

    // The server switches the limited-time offer and the free-chest banner on; its catalogue runs
    // no sale, a free chest waits and, in place of its own offer, one of gold bars runs for an hour.
    void WriteOfferAndFreeChest()
    {
        Json::Value config;
        ASSERT_TRUE(TavoServer::ParseJson(FileInServer("config.json"), config));
        config["throttles"]["enableLTO"] = 1;
        config["throttles"]["freeChestBanner"] = 1;
        Json::Value products;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("products.json"), products));
        for (Json::Value& product : products["products"]) {
            Json::Value kept(Json::arrayValue);
            for (const Json::Value& group : product["groups"])
                if (group["name"].asString().find("HAPPYHOUR") == std::string::npos &&
                    group["name"].asString().find("_LTO") == std::string::npos)
                    kept.append(group);
            product["groups"] = kept;
            if (product["type"] == "chest") {
                Json::Value chest;
                ASSERT_TRUE(TavoServer::ParseJson(R"({"sku": "freechest", "type": "chest", "assetType": "Chest",
  "tier": "1", "title": "Free chest", "description": "Coins for nothing", "activationPeriod": 86400,
  "cost": [{"currencyType": "coins", "price": "0"}], "rewards": {"guaranteed": [{"type": "coins", "amount": 50}]}})",
                                                  chest));
                product["groups"][0]["skus"].append(chest);
            }
            if (product["type"] == "currency1") {
                Json::Value offer;
                ASSERT_TRUE(TavoServer::ParseJson(R"({"name": "BARS_LTO", "title": "Gold rush", "startsIn": -60,
  "endsIn": 3600, "skus": [{"sku": "rush", "type": "currency1", "price_usd": "2.99", "amount": 120,
    "title": "Crate of gold bars", "description": "120 gold bars"}]})",
                                                  offer));
                product["groups"].append(offer);
            }
        }
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "config.json") << TavoServer::WriteJson(config);
        std::ofstream(mDir / "server" / "data" / "products.json") << TavoServer::WriteJson(products);
    }
    // The server's happy hour on gold bars, its banner with a picture.
    void WriteSaleWithPicture()
    {
        Json::Value products;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("products.json"), products));
        for (Json::Value& product : products["products"])
            for (Json::Value& group : product["groups"])
                if (group["name"] == "BARS_HAPPYHOUR") group["picture"] = true;
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "products.json") << TavoServer::WriteJson(products);
    }
    // The server's data file as the fixture left it (written over the default) or the default.
    std::string FileInServer(const std::string& name) const
    {
        const fs::path written = mDir / "server" / "data" / name;
        return fs::exists(written) ? TavoProgramTest::FileText(written) : TavoServer::LocalGame::DefaultDataFile(name);
    }
};

// The device's clock as the server's, an hour behind it and an hour ahead: the sale's window is
// the server's, so the banner shows it by the server's time whatever the device's clock says.
struct DeviceClock {
    const char* name;
    Json::Int64 serverAhead;  // seconds the server's clock is ahead of the device's
};
// A row prints as its name, so that the test's listed name stays the same from build to build.
void PrintTo(const DeviceClock& row, std::ostream* out) { *out << row.name; }

class TopBarSaleFlowTest : public TopBarFlowTest, public ::testing::WithParamInterface<DeviceClock> {};

TEST_P(TopBarSaleFlowTest, TheRunningSalesBannerShowsItsTitleAndTimeLeftAndOpensTheStoreOnItsTab)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const TavoProgramTest::ServerClockOffset serverClock(GetParam().serverAhead);
    // The local server's catalogue runs a happy hour on gold bars for 45 minutes.
    const std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\ntexts " + At("menu.txt") + "\n" + kBannerTap +
                               "wait Store\nframes 30\ntexts " + At("store.txt") + "\n";
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;

    const auto menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_NE(FirstText(menu, "SaleBannerTitleText").find("HAPPY"), std::string::npos) << FirstText(menu, "SaleBannerTitleText");
    const int minutes = CountdownMinutes(FirstText(menu, "SaleBannerTimerText"));
    EXPECT_GE(minutes, 30) << FirstText(menu, "SaleBannerTimerText");
    EXPECT_LE(minutes, 44) << FirstText(menu, "SaleBannerTimerText");
    EXPECT_EQ(FirstText(menu, "Text_FreeChestBanner"), "<none>") << "a sale runs: no free-chest banner";

    // The store opened on the gold bars' tab.
    const auto store = ReadScreenTexts(At("store.txt"));
    EXPECT_TRUE(ShowsText(store, "ProductTitle", "Bag of gold bars"));
    EXPECT_FALSE(ShowsText(store, "ProductTitle", "Chest of coins"));
}

INSTANTIATE_TEST_SUITE_P(DeviceClocks, TopBarSaleFlowTest,
                         ::testing::Values(DeviceClock{"AsTheServers", 0}, DeviceClock{"AnHourBehind", 3600},
                                           DeviceClock{"AnHourAhead", -3600}),
                         [](const ::testing::TestParamInfo<DeviceClock>& info) { return info.param.name; });

TEST_F(TopBarFlowTest, TheOfferCountsDownAndLosesItsAlertOnceVisitedAcrossARestartAndTheFreeChestBannerOpensTheChest)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteOfferAndFreeChest();

    const std::string first = TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\nshot " + At("menu.png") + "\ntexts " + At("menu.txt") +
                              "\n" + kOfferTap + "wait LTOStore\nframes 30\ntexts " + At("offer.txt") + "\n";
    const std::string failure = RunProgram(first);
    ASSERT_TRUE(failure.empty()) << failure;
    const auto menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_EQ(FirstText(menu, "Text_LTO"), "OFFER");
    const int minutes = CountdownMinutes(FirstText(menu, "LTOTimerText"));
    EXPECT_GE(minutes, 45) << FirstText(menu, "LTOTimerText");
    EXPECT_LE(minutes, 59) << FirstText(menu, "LTOTimerText");
    EXPECT_EQ(FirstText(menu, "SaleBannerTitleText"), "<none>") << "no sale runs";
    EXPECT_EQ(FirstText(menu, "Text_FreeChestBanner"), "FREE CHEST");
    // The offer's alert, and the message center's button with the alert counting the server's
    // two messages (its welcome and a game's promotion), unread.
    EXPECT_TRUE(ShowsText(menu, "Text_Alert", "!"));
    EXPECT_EQ(FirstText(menu, "Text_MessageCenter"), "INBOX");
    EXPECT_TRUE(ShowsText(menu, "Text_Alert", "2"));

    // A restart: the offer still runs, its store was visited, so its alert is gone; the free-chest
    // banner leads to the chest tab.
    const std::string second = "wait MainMenu\nidle\nframes 60\nidle\nshot " + At("menu2.png") + "\ntexts " + At("menu2.txt") +
                               "\n" + kBannerTap + "wait Store\nframes 30\ntexts " + At("chest.txt") + "\n";
    const std::string again = RunProgram(second);
    ASSERT_TRUE(again.empty()) << again;
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu2.txt")), "Text_LTO"), "OFFER");
    EXPECT_FALSE(ShowsText(ReadScreenTexts(At("menu2.txt")), "Text_Alert", "!"));
    // The messages are still unread.
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("menu2.txt")), "Text_Alert", "2"));
    const auto chest = ReadScreenTexts(At("chest.txt"));
    EXPECT_TRUE(ShowsText(chest, "ProductTitle", "Free chest"));
}

TEST_F(TopBarFlowTest, TheDefaultOffersCountdownRunsOnAcrossARestartInsteadOfStartingAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The default data's offer runs an hour and a half from the moment the server first served
    // it. That first serving is made twenty minutes in the server's past, so the next start,
    // on the server's own clock, must find twenty of those minutes gone, not a fresh hour and a
    // half (however the game sets its clock by the server's).
    const auto minutesLeft = [](const auto& texts) {
        const std::string text = FirstText(texts, "LTOTimerText");
        const std::size_t h = text.find("h ");
        return h == std::string::npos ? -1 : std::atoi(text.c_str()) * 60 + CountdownMinutes(text.substr(h + 2));
    };
    int first = -1;
    {
        const TavoProgramTest::ServerClockOffset earlier(-20 * 60);
        const std::string failure =
            RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\ntexts " + At("first.txt") + "\n");
        ASSERT_TRUE(failure.empty()) << failure;
        first = minutesLeft(ReadScreenTexts(At("first.txt")));
    }
    const std::string failure = RunProgram("wait MainMenu\nidle\nframes 60\nidle\ntexts " + At("second.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;
    const int second = minutesLeft(ReadScreenTexts(At("second.txt")));
    ASSERT_GE(first, 60) << FirstText(ReadScreenTexts(At("first.txt")), "LTOTimerText");
    ASSERT_GE(second, 0) << FirstText(ReadScreenTexts(At("second.txt")), "LTOTimerText");
    EXPECT_LE(second, 71) << "the offer's window began twenty minutes before this start";
    EXPECT_GE(second, 60);
}

// The sale's picture on its banner: the first start fetches it into the caches folder's pictures,
// the next draws it from there without asking the server again.
TEST_F(TopBarFlowTest, TheSalesPictureComesFromTheServerOnceAndThenFromTheCache)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteSaleWithPicture();
    const std::string cached = CachedProductPicture("BARS_HAPPYHOUR");
    ASSERT_FALSE(cached.empty());
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "waitfile " + cached + "\nframes 60\nshot " + At("first.png") + "\n"), "");
    EXPECT_EQ(mLocal.Server().CountRequests(TavoServer::kProductPictureRoute), 1u);
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\nidle\nshot " + At("second.png") + "\ntexts " + At("menu.txt") + "\n"), "");
    EXPECT_NE(FirstText(ReadScreenTexts(At("menu.txt")), "SaleBannerTitleText").find("HAPPY"), std::string::npos);
    EXPECT_EQ(mLocal.Server().CountRequests(TavoServer::kProductPictureRoute), 1u) << "the second run read its cache";

    TavoProgramTest::Screenshot first, second;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("first.png"), first));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("second.png"), second));
    EXPECT_GT(TavoProgramTest::CountNearColour(first, TavoServer::kSalePictureColour), 300);
    EXPECT_GT(TavoProgramTest::CountNearColour(second, TavoServer::kSalePictureColour), 300);
}

}  // namespace
