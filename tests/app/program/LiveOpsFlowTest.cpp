// Live operations as a player meets them: the program under Xvfb against the local game server.
// The server's client configuration carries a feature promotion; the main menu surfaces it in its
// popup once, and the surfacing is kept in the promotion history; a promotion targeted at the
// player's values surfaces only while its condition holds. The message center's tab comes
// with the configuration and its message from the message-list request: the top bar's INBOX
// button's alert counts it as unread, and opens the message center's page over the menu, showing the
// message. Closing the page marks the message seen, and a restart keeps it so.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

class LiveOpsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    LiveOpsFlowTest() : ProgramFlowTest("liveopsflow") { mWithFeaturePromos = true; }
};

TEST_F(LiveOpsFlowTest, TheServersFeaturePromotionSurfacesOnTheMainMenuOnce)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure = RunProgram("wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntexts " +
                                           At("promo.txt") + "\nshot " + At("promo.png") + "\n");
    ASSERT_EQ(failure, "");
    const auto promo = ReadScreenTexts(At("promo.txt"));
    EXPECT_EQ(FirstText(promo, "Text_Close"), "X");
    EXPECT_TRUE(fs::exists(At("promo.png")));

    std::ifstream history(At("data/Documents/FeaturePromoSurfaceHistory.json"));
    ASSERT_TRUE(history) << "no promotion history";
    const std::string text((std::istreambuf_iterator<char>(history)), {});
    EXPECT_NE(text.find("\"promoId\":\"promo-store\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"showCount\":1"), std::string::npos) << text;
}

// A promotion the server targets at the player's values: two promotions, the targeted one first
// by priority. It surfaces while its condition over the player's games holds (a new player has
// played none); otherwise the menu passes it over for the other one.
TEST_F(LiveOpsFlowTest, ATargetedPromotionSurfacesOnlyWhileItsConditionHolds)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    struct Case {
        const char* operation;  // compares the player's games played with 0
        const char* surfaced;
    };
    const Case cases[] = {{"==", "promo-new-players"}, {">", "promo-store"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Json::Value config;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("config.json"), config));
        Json::Value targeted = config["featurePromo"][0];
        targeted["id"] = "promo-new-players";
        targeted["priority"] = 5;
        targeted["featurePromoDeepLink"] = "opensettings";
        targeted["decision"]["operation"] = c.operation;
        targeted["decision"]["key"] = "LifeTimeGamesPlayed";
        targeted["decision"]["value"] = 0;
        config["featurePromo"].append(targeted);
        std::ofstream(mDir / "server" / "data" / "config.json") << TavoServer::WriteJson(config);
        fs::remove_all(mDir / "data");

        ASSERT_EQ(RunProgram("wait MainMenu\nwait FeaturePromoPopup\nframes 10\n"), "");
        const std::string history = TavoProgramTest::FileText(At("data/Documents/FeaturePromoSurfaceHistory.json"));
        EXPECT_NE(history.find(std::string("\"promoId\":\"") + c.surfaced + "\",\"showCount\":1"), std::string::npos)
            << history;
        for (const char* other : {"promo-new-players", "promo-store"})
            if (std::string(other) != c.surfaced)
                EXPECT_EQ(history.find(std::string("\"promoId\":\"") + other + "\",\"showCount\":1"), std::string::npos)
                    << history;
    }
}

// The flows of the message center run without the promotion standing over the main menu.
class MessageCenterFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    MessageCenterFlowTest() : ProgramFlowTest("messagecenterflow") {}
};

TEST_F(MessageCenterFlowTest, TheServersMessageIsCountedOnTheInboxButtonAndShownOnThePage)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The list request follows the configuration: the menu is read once both are answered.
    // INBOX at (80, 760) in the menu's design, (80, 200) in the window.
    const std::string failure =
        RunProgram("wait MainMenu\nidle\nframes 60\nidle\ntexts " + At("menu.txt") + "\ntap 560 660\nwait Dialog\nframes 30\ntexts " +
                   At("inbox.txt") + "\nshot " + At("inbox.png") + "\n");
    ASSERT_EQ(failure, "");
    const auto menu = ReadScreenTexts(At("menu.txt"));
    // The top bar's INBOX, its alert counting the message.
    EXPECT_EQ(FirstText(menu, "Text_MessageCenter"), "INBOX");
    EXPECT_TRUE(TavoProgramTest::ShowsText(menu, "Text_Alert", "1"));

    const auto page = ReadScreenTexts(At("inbox.txt"));
    std::string shown;
    for (const auto& [name, text] : page)
        shown += name + " " + text + "\n";
    EXPECT_TRUE(TavoProgramTest::ShowsText(page, "MessageRow", "Welcome to the message center!")) << shown;
    EXPECT_EQ(FirstText(page, "Text_Close"), "X");
    EXPECT_EQ(FirstText(page, "Text_ClearAll"), "CLEAR ALL");
    // The page's own colours, in the window's pixels (y down): its background below the list,
    // the close and clear-all buttons' plates.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("inbox.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(600, 930), 0x141830)) << std::hex << picture.At(600, 930);
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(575, 35), 0xB43232)) << std::hex << picture.At(575, 35);
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(250, 870), 0xA03C3C)) << std::hex << picture.At(250, 870);
}

TEST_F(MessageCenterFlowTest, AMessageSeenStaysSeenAfterARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The page opened from INBOX and closed with its X (575, 35 in the window).
    const std::string first = "wait MainMenu\nframes 600\ntexts " + At("unread.txt") +
                              "\ntap 560 660\nwait Dialog\nframes 30\ntap 575 35\nwait MainMenu\nframes 30\ntexts " +
                              At("read.txt") + "\n";
    ASSERT_EQ(RunProgram(first), "");
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("unread.txt")), "Text_Alert", "1"));
    EXPECT_EQ(FirstText(ReadScreenTexts(At("read.txt")), "Text_MessageCenter"), "INBOX");
    EXPECT_FALSE(TavoProgramTest::ShowsText(ReadScreenTexts(At("read.txt")), "Text_Alert", "1"));

    // The next launch gets the same message from the server again, and knows it was seen.
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 600\ntexts " + At("again.txt") + "\n"), "");
    EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/getMessageCenterList.php", 2));
    EXPECT_EQ(FirstText(ReadScreenTexts(At("again.txt")), "Text_MessageCenter"), "INBOX");
    EXPECT_FALSE(TavoProgramTest::ShowsText(ReadScreenTexts(At("again.txt")), "Text_Alert", "1"));
}

// The four kinds of link a message may carry, oldest first (the page lists the newest first, one
// row of 100 pixels each from y 200 of the window): a word this computer has nothing behind, a page
// off the game's hosts, a page of the game, a word that opens the settings. The two refused ones
// close the page and say why over the menu.
TEST_F(MessageCenterFlowTest, EachKindOfLinkDoesWhatItNamesOrSaysWhyNot)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(mDir / "server" / "data" / "messages.json") << R"({"messages": {"pokes": [
  {"messageId": "offerwall", "timestamp": 1765000001, "description": "Free coins for apps", "deepLinkUrl": "openOfferwall",
   "expiration": 4102444800},
  {"messageId": "elsewhere", "timestamp": 1765000002, "description": "A page elsewhere",
   "deepLinkUrl": "https://elsewhere.example/news", "expiration": 4102444800},
  {"messageId": "news", "timestamp": 1765000003, "description": "Our news", "deepLinkUrl": "https://www.vantrelle.example/news",
   "expiration": 4102444800},
  {"messageId": "settings", "timestamp": 1765000004, "description": "Your settings", "deepLinkUrl": "opensettings",
   "expiration": 4102444800}]}})";
    const std::string opener = At("opener.sh");
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << At("opened.txt") << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    // A refused link closes the page for its reason: the page is opened again from INBOX.
    const std::string inbox = "tap 560 660\nwait Dialog\nframes 30\n";
    const std::string script =
        "wait MainMenu\nframes 600\n" + inbox + "texts " + At("page.txt") +
        "\ntap 320 550\nwait GenericPopup\nframes 20\ntexts " + At("word.txt") + "\nkey escape\nwait MainMenu\nframes 20\n" +
        inbox + "tap 320 450\nwait GenericPopup\nframes 20\ntexts " + At("elsewhere.txt") +
        "\nkey escape\nwait MainMenu\nframes 20\n" + inbox +
        "tap 320 350\nframes 30\ntap 320 250\nwait SettingsMenu\nframes 20\ntexts " + At("settings.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--url-opener '" + opener + "'"), "");

    const auto page = ReadScreenTexts(At("page.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(page, "MessageRow", "Your settings"));
    const auto word = ReadScreenTexts(At("word.txt"));
    EXPECT_EQ(FirstText(word, "Text_Notify_Header"), "Not available");
    const auto elsewhere = ReadScreenTexts(At("elsewhere.txt"));
    EXPECT_EQ(FirstText(elsewhere, "Text_Notify_Header"), "LINK REFUSED");
    EXPECT_EQ(FirstText(elsewhere, "Text_Notify_Desc"), "This page is not one of the game's pages.");
    // The game's page went to the desktop's browser, the only page that did.
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] { return !TavoProgramTest::FileText(At("opened.txt")).empty(); }));
    EXPECT_EQ(TavoProgramTest::FileText(At("opened.txt")), "https://www.vantrelle.example/news\n");
    // The settings word closed the message center and opened the settings.
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("settings.txt")), "Text_CheckBox_Notifications",
                                           "Notifications"));
}

} // namespace
