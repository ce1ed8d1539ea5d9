// Live operations as a player meets them: the program under Xvfb against the local game server.
// The server's client configuration carries a feature promotion; the main menu surfaces it in its
// popup once, and the surfacing is kept in the promotion history; a promotion targeted at the
// player's values surfaces only while its condition holds. The message center's tab comes
// with the configuration and its message from the message-list request: the top bar's INBOX
// button's alert counts it as unread, and opens the message center's page over the menu, showing the
// message. Closing the page marks the message seen, and a restart keeps it so. Each live-ops word
// a message leads to, and each action link of the server's events page, opens what it names; an
// events page that cannot be opened says so over the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "game/features/ftue/manager/FTUEManager.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

class LiveOpsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    LiveOpsFlowTest() : ProgramFlowTest("liveopsflow") {}
};

TEST_F(LiveOpsFlowTest, TheServersFeaturePromotionSurfacesOnTheMainMenuOnce)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The promotion over a new player's first main menu, then its X (560, 160).
    const std::string failure =
        RunProgram("wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntexts " + At("promo.txt") + "\nshot " +
                   At("promo.png") + "\ntap 560 160\nframes 30\nshot " + At("closed.png") + "\n");
    ASSERT_EQ(failure, "");
    const auto promo = ReadScreenTexts(At("promo.txt"));
    EXPECT_EQ(FirstText(promo, "Text_Close"), "X");
    // The popup shows the server's picture, not its empty place: the coin (gold around (320, 330))
    // and the title's white letters (the band 470..550) are drawn, and the place's own grey shows
    // nowhere inside the picture's frame (80..560 x 160..760).
    const auto gold = [](uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 150 && (c & 0xFF) < 100; };
    const auto white = [](uint32_t c) { return (c >> 16 & 0xFF) > 230 && (c >> 8 & 0xFF) > 230 && (c & 0xFF) > 230; };
    const auto place = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0x5A5A78, 6); };
    EXPECT_GT(TavoProgramTest::CountPixels(At("promo.png"), 270, 280, 370, 380, gold), 5000);
    EXPECT_GT(TavoProgramTest::CountPixels(At("promo.png"), 90, 470, 550, 550, white), 1000);
    EXPECT_EQ(TavoProgramTest::CountPixels(At("promo.png"), 80, 160, 560, 760, place), 0);
    // X closes it: the picture's blue sky above the coin is gone with it.
    const auto sky = [](uint32_t c) { return (c >> 16 & 0xFF) < 70 && (c >> 8 & 0xFF) > 105 && (c & 0xFF) > 180; };
    EXPECT_GT(TavoProgramTest::CountPixels(At("promo.png"), 90, 165, 550, 230, sky), 20000);
    EXPECT_EQ(TavoProgramTest::CountPixels(At("closed.png"), 90, 165, 550, 230, sky), 0);

    std::ifstream history(At("data/Documents/FeaturePromoSurfaceHistory.json"));
    ASSERT_TRUE(history) << "no promotion history";
    const std::string text((std::istreambuf_iterator<char>(history)), {});
    EXPECT_NE(text.find("\"promoId\":\"promo-store\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"showCount\":1"), std::string::npos) << text;
}

// A first start whose legal-trackers request the server refuses (102, a session the server no
// longer takes, which cancels every queued request, the promotion's picture among them) still
// surfaces the promotion over the first main menu: the picture is asked for again.
TEST_F(LiveOpsFlowTest, ARefusedLegalTrackersRequestLeavesThePromotionToSurface)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    mLocal.Server().ScriptFailure("kruspV2/updateLegalTrackers.php",
                                  {TavoServer::ScriptedFailure::Kind::ErrorCode, 102, 1000});
    ASSERT_EQ(RunProgram(TavoProgramTest::kConsentPageAcceptedNoAge +
                             "wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntexts " + At("promo.txt") + "\n",
                         "--ask-consent"),
              "");
    EXPECT_GE(mLocal.Server().CountRequests("kruspV2/updateLegalTrackers.php"), 1u);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("promo.txt")), "Text_Close"), "X");
}

// A social login taken on a new player's first main menu (a gift link's login dialog, its LOGIN,
// the login page, the welcome's OK) while the promotion's picture is still on its way cancels that
// fetch; once the gift's dialog is read and closed, the promotion still surfaces.
TEST_F(LiveOpsFlowTest, ASocialLoginOnTheFirstMainMenuLeavesThePromotionToSurface)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    HoldPromotionPictureUntil(At("gift.txt"));
    ASSERT_EQ(RunProgram("wait MainMenu\nwait GenericPopup\n" + TavoProgramTest::kLogInForTheGift +
                             "frames 20\ntexts " + At("gift.txt") +
                             "\ntap 320 570\nwait FeaturePromoPopup\nframes 20\ntexts " + At("promo.txt") + "\n",
                         TavoProgramTest::kCoinGiftLink),
              "");
    EXPECT_EQ(mLocal.Server().CountRequests("social/signIn.php"), 1u);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("promo.txt")), "Text_Close"), "X");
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
        // Without a picture it is ready at once: the targeting, not which download ends first,
        // decides what surfaces.
        targeted.removeMember("picture");
        targeted["featurePromoImgUrl"] = "";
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

// The flows of the message center, from a new player's first main menu once its promotion is closed.
class MessageCenterFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    MessageCenterFlowTest() : ProgramFlowTest("messagecenterflow") {}

    // A message of the pokes tab, kept until 2100.
    static Json::Value Poke(const std::string& id, Json::Int64 timestamp, const std::string& text)
    {
        Json::Value message;
        message["messageId"] = id;
        message["timestamp"] = timestamp;
        message["description"] = text;
        message["expiration"] = static_cast<Json::Int64>(4102444800);
        return message;
    }
    // The server's message list: these messages in the pokes tab, oldest first.
    void WritePokes(const std::vector<Json::Value>& pokes)
    {
        Json::Value messages;
        for (const Json::Value& poke : pokes)
            messages["messages"]["pokes"].append(poke);
        std::ofstream(mDir / "server" / "data" / "messages.json") << TavoServer::WriteJson(messages);
    }
};

TEST_F(MessageCenterFlowTest, TheServersMessageIsCountedOnTheInboxButtonAndShownOnThePage)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The list request follows the configuration: the menu is read once both are answered.
    // INBOX at (80, 760) in the menu's design, (80, 200) in the window.
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\ntexts " + At("menu.txt") +
                   "\ntap 560 660\nwait Dialog\nframes 30\ntexts " + At("inbox.txt") + "\nshot " + At("inbox.png") +
                   "\ntap 575 35\nwait MainMenu\nframes 30\nshot " + At("closed.png") + "\n");
    ASSERT_EQ(failure, "");
    const auto menu = ReadScreenTexts(At("menu.txt"));
    // The top bar's INBOX, its alert counting the two messages.
    EXPECT_EQ(FirstText(menu, "Text_MessageCenter"), "INBOX");
    EXPECT_TRUE(TavoProgramTest::ShowsText(menu, "Text_Alert", "2"));

    const auto page = ReadScreenTexts(At("inbox.txt"));
    std::string shown;
    for (const auto& [name, text] : page)
        shown += name + " " + text + "\n";
    EXPECT_TRUE(
        TavoProgramTest::ShowsText(page, "MessageRow", "Welcome to the message center! Tap here to visit the store."))
        << shown;
    EXPECT_TRUE(TavoProgramTest::ShowsText(page, "MessageRow", "Meet Orbit Drift, our new game! Tap here to see it."))
        << shown;
    EXPECT_EQ(FirstText(page, "Text_Close"), "X");
    EXPECT_EQ(FirstText(page, "Text_ClearAll"), "CLEAR ALL");
    // The page's own colours, in the window's pixels (y down): its background below the list,
    // the close and clear-all buttons' plates.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("inbox.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(600, 930), 0x141830)) << std::hex << picture.At(600, 930);
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(575, 35), 0xB43232)) << std::hex << picture.At(575, 35);
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(250, 870), 0xA03C3C)) << std::hex << picture.At(250, 870);
    // The page hides the menu whole (the menu under it is not drawn, nor a scrim): below its
    // two messages the list is the background's colour from edge to edge; once closed, the menu
    // is drawn again.
    const auto background = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0x141830); };
    EXPECT_EQ(TavoProgramTest::CountPixels(picture, 0, 420, 640, 800, background), 640 * 380);
    TavoProgramTest::Screenshot closed;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("closed.png"), closed));
    EXPECT_LT(TavoProgramTest::CountPixels(closed, 0, 320, 640, 800, background), 640 * 480 / 2);
}

TEST_F(MessageCenterFlowTest, TheBackKeyClosesThePageBackToTheMenu)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 60\nidle\ntap 560 660\nwait Dialog\nframes 30\ntexts " + At("page.txt") +
                         "\nkey escape\nframes 60\ntexts " + At("back.txt") + "\nshot " + At("back.png") + "\n"),
              "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("page.txt")), "Text_ClearAll"), "CLEAR ALL");
    // The back key closes the page: its texts are gone and the menu under it is drawn again.
    const auto back = ReadScreenTexts(At("back.txt"));
    EXPECT_EQ(FirstText(back, "Text_ClearAll"), "<none>");
    EXPECT_FALSE(
        TavoProgramTest::ShowsText(back, "MessageRow", "Welcome to the message center! Tap here to visit the store."));
    EXPECT_EQ(FirstText(back, "Text_MessageCenter"), "INBOX");
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("back.png"), picture));
    const auto background = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0x141830); };
    EXPECT_LT(TavoProgramTest::CountPixels(picture, 0, 320, 640, 800, background), 640 * 480 / 2);
}

TEST_F(MessageCenterFlowTest, AMessageSeenStaysSeenAfterARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The page opened from INBOX and closed with its X (575, 35 in the window).
    const std::string first = TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\ntexts " + At("unread.txt") +
                              "\ntap 560 660\nwait Dialog\nframes 30\ntap 575 35\nwait MainMenu\nframes 30\ntexts " +
                              At("read.txt") + "\n";
    ASSERT_EQ(RunProgram(first), "");
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("unread.txt")), "Text_Alert", "2"));
    EXPECT_EQ(FirstText(ReadScreenTexts(At("read.txt")), "Text_MessageCenter"), "INBOX");
    for (const char* count : {"1", "2"})
        EXPECT_FALSE(TavoProgramTest::ShowsText(ReadScreenTexts(At("read.txt")), "Text_Alert", count)) << count;

    // The next launch gets the same message from the server again, and knows it was seen (the
    // promotion, shown once, stays away).
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\nidle\ntexts " + At("again.txt") + "\n"), "");
    EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/getMessageCenterList.php", 2));
    EXPECT_EQ(FirstText(ReadScreenTexts(At("again.txt")), "Text_MessageCenter"), "INBOX");
    for (const char* count : {"1", "2"})
        EXPECT_FALSE(TavoProgramTest::ShowsText(ReadScreenTexts(At("again.txt")), "Text_Alert", count)) << count;
}

// CLEAR ALL asks the game server to clear the tab, and the page empties once it has answered;
// the server lists the cleared messages no more, so the next start's page stays empty.
TEST_F(MessageCenterFlowTest, ClearAllClearsTheTabOnTheServerAndThePage)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // CLEAR ALL's plate at (250, 870) in the window.
    const std::string failure = RunProgram(
        TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\ntap 560 660\nwait Dialog\nidle\nframes 30\ntexts " +
        At("page.txt") + "\nshot " + At("page.png") + "\ntap 250 870\nidle\nframes 30\nidle\ntexts " +
        At("cleared.txt") + "\nshot " + At("cleared.png") + "\n");
    ASSERT_EQ(failure, "");
    // With messages to clear its plate is drawn red; on the emptied tab, greyed, as it takes no tap.
    const auto plate = [this](const std::string& picture, uint32_t colour) {
        return TavoProgramTest::CountPixels(At(picture), 240, 820, 440, 880, [colour](uint32_t c) {
            return TavoProgramTest::NearColour(c, colour, 12);
        });
    };
    EXPECT_GT(plate("page.png", 0xA03C3C), 4000) << "the live plate";
    EXPECT_LT(plate("cleared.png", 0xA03C3C), 100) << "the live look on an empty tab";
    EXPECT_GT(plate("cleared.png", 0x451A1A), 4000) << "the greyed plate";
    const std::string welcome = "Welcome to the message center! Tap here to visit the store.";
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("page.txt")), "MessageRow", welcome));
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/ClearMessages.php"), 1u);
    const auto cleared = ReadScreenTexts(At("cleared.txt"));
    EXPECT_EQ(FirstText(cleared, "Text_ClearAll"), "CLEAR ALL");
    EXPECT_FALSE(TavoProgramTest::ShowsText(cleared, "MessageRow", welcome));

    // The next start fetches the lists again: the welcome is not among them.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\nidle\ntap 560 660\nwait Dialog\nidle\nframes 30\ntexts " +
                         At("again.txt") + "\n"),
              "");
    EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/getMessageCenterList.php", 2));
    const auto again = ReadScreenTexts(At("again.txt"));
    EXPECT_EQ(FirstText(again, "Text_ClearAll"), "CLEAR ALL");
    EXPECT_FALSE(TavoProgramTest::ShowsText(again, "MessageRow", welcome));
}

// Once the player has accepted the terms, a tab's clearing is tracked (3734) when the server has
// cleared it: "Clear All", the tab's kind (the first tab's, "Poke") and how many of its messages
// were still unread, then the device and the player.
TEST_F(MessageCenterFlowTest, ClearAllIsTrackedWithTheTabAndItsUnreadMessages)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
                             "idle\nframes 60\nidle\ntexts " + At("menu.txt") +
                             "\ntap 560 660\nwait Dialog\nidle\nframes 30\ntap 250 870\nidle\nframes 30\nidle\n",
                         "--ask-consent --no-web-engine"),
              "");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/ClearMessages.php"), 1u);
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"Clear All"});
    const std::vector<Json::Value> cleared = TavoProgramTest::TrackedEvents(tracked, [](const Json::Value& event) {
        return event["eventType"].asString() == "3734" && event["eventValue01"].asString() == "Clear All";
    });
    ASSERT_EQ(cleared.size(), 1u) << tracked.substr(0, 2000);
    const Json::Value& event = cleared.front();
    EXPECT_EQ(event["eventValue02"].asString(), "Poke") << TavoServer::WriteJson(event);
    // The two the INBOX counted, unread until the page is left.
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("menu.txt")), "Text_Alert", "2"));
    EXPECT_EQ(event["eventValue03"].asString(), "2");
    EXPECT_FALSE(event["eventValue08"].asString().empty()) << "the device";
    EXPECT_FALSE(event["eventValue09"].asString().empty()) << "the player";
}

// The server's own welcome message names the store and links to it: tapping its row closes the
// message center and opens the store on its coins; the store's close leads back to the menu.
TEST_F(MessageCenterFlowTest, TheWelcomeMessageOpensTheStoreItNames)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\nframes 60\nidle\ntap 560 660\nwait Dialog\nframes 30\ntexts " + At("inbox.txt") +
                               "\ntap 320 250\nwait Store\nframes 30\ntexts " + At("store.txt") +
                               "\ntap 320 895\nwait MainMenu\nframes 30\ntexts " + At("menu.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("inbox.txt")), "MessageRow",
                                           "Welcome to the message center! Tap here to visit the store."));
    // The store's coins: the day's free coins and the coin packs.
    const auto store = ReadScreenTexts(At("store.txt"));
    std::string shown;
    for (const auto& [name, text] : store)
        shown += name + " " + text + "\n";
    EXPECT_TRUE(TavoProgramTest::ShowsText(store, "ProductTitle", "Free coins")) << shown;
    EXPECT_TRUE(TavoProgramTest::ShowsText(store, "ProductTitle", "Chest of coins")) << shown;
    // The message center did not stay behind the store: its close leads to the menu itself.
    const auto menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_EQ(FirstText(menu, "Text_MessageCenter"), "INBOX");
    EXPECT_EQ(menu.count("Text_ClearAll"), 0u);
}

// The four kinds of link a message may carry, oldest first (the page lists the newest first, one
// row of 100 pixels each from y 200 of the window): a word this version does not know, a page
// off the game's hosts, a page of the game, a word that opens the settings. The two refused ones
// close the page and say why over the menu. Without the browser engine, as here, the game's page
// goes to the desktop's browser.
TEST_F(MessageCenterFlowTest, EachKindOfLinkDoesWhatItNamesOrSaysWhyNot)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(mDir / "server" / "data" / "messages.json") << R"({"messages": {"pokes": [
  {"messageId": "unknown", "timestamp": 1765000001, "description": "Something new", "deepLinkUrl": "openthefuture",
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
    // A refused link closes the page for its reason: the page is opened again from INBOX, and
    // tapped once its requests are answered (its rows come with them).
    const std::string inbox = "tap 560 660\nwait Dialog\nidle\nframes 30\n";
    const std::string script =
        TavoProgramTest::kClosePromotion + "idle\nframes 600\n" + inbox + "texts " + At("page.txt") +
        "\ntap 320 550\nwait GenericPopup\nframes 20\ntexts " + At("word.txt") +
        "\nkey escape\nwait MainMenu\nframes 20\n" + inbox + "tap 320 450\nwait GenericPopup\nframes 20\ntexts " +
        At("elsewhere.txt") + "\nkey escape\nwait MainMenu\nframes 20\n" + inbox +
        "tap 320 350\nframes 30\ntap 320 250\nwait SettingsMenu\nframes 20\ntexts " + At("settings.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--no-web-engine --url-opener '" + opener + "'"), "");

    const auto page = ReadScreenTexts(At("page.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(page, "MessageRow", "Your settings"));
    const auto word = ReadScreenTexts(At("word.txt"));
    EXPECT_EQ(FirstText(word, "Text_Notify_Header"), "Oops!");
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

// With the browser engine a message's page of the game opens in the in-app browser, not the
// desktop's: its loading screen is up while it comes; this one's host cannot be reached from this
// machine, so the page closes, the message center with it, and the player is told.
TEST_F(MessageCenterFlowTest, AMessagesPageOpensInTheInAppBrowser)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(mDir / "server" / "data" / "messages.json") << R"({"messages": {"pokes": [
  {"messageId": "news", "timestamp": 1765000003, "description": "Our news", "deepLinkUrl": "https://www.vantrelle.example/news",
   "expiration": 4102444800}]}})";
    const std::string opener = At("opener.sh");
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << At("opened.txt") << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    const std::string script =
        TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\ntap 560 660\nwait Dialog\nidle\nframes 30\n" +
        "texts " + At("page.txt") + "\ntap 320 250\nwait GenericPopup\nframes 20\ntexts " + At("failed.txt") +
        "\nkey escape\nwait MainMenu\nframes 20\ntexts " + At("menu.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--url-opener '" + opener + "'"), "");
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("page.txt")), "MessageRow", "Our news"));
    const auto failed = ReadScreenTexts(At("failed.txt"));
    EXPECT_EQ(FirstText(failed, "Text_Notify_Header"), "Page not shown");
    EXPECT_EQ(FirstText(failed, "Text_Notify_Desc"), "This page could not be opened. Please try again later.");
    // The message center closed with the page; the desktop's browser got nothing.
    EXPECT_EQ(ReadScreenTexts(At("menu.txt")).count("Text_ClearAll"), 0u);
    EXPECT_EQ(TavoProgramTest::FileText(At("opened.txt")), "");
}

// A message's page of the game (here the local server's) opens in the in-app browser and talks
// back as the game's pages do: its Collect (an "action://syncwallet" link) takes what the server
// holds for the player into the wallet, and its Close ("action://exit") closes the page, back to
// the message center.
TEST_F(MessageCenterFlowTest, AMessagesPageOfTheGameRunsItsActionLinks)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    fs::create_directories(mDir / "server" / "data");
    const std::string page = "http://127.0.0.1:" + std::to_string(mLocal.Server().GetPort()) + "/pages/news.html";
    std::ofstream(mDir / "server" / "data" / "messages.json")
        << R"({"messages": {"pokes": [{"messageId": "news", "timestamp": 1765000003, "description": "Our news", "deepLinkUrl": ")"
        << page << R"(", "expiration": 4102444800}]}})";
    // The page's two buttons stand 30% and 60% down the window's 960 rows, 9% high.
    const std::string script =
        TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\ntap 560 660\nwait Dialog\nidle\nframes 30\n" +
        "tap 320 250\nwaitpage /pages/news.html\nframes 30\nshot " + At("page.png") +
        "\ntap 320 331\nidle\nframes 30\ntap 320 619\nwait Dialog\nframes 30\ntexts " + At("back.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(20, 20), 0x2b8a3e, 4)) << std::hex << picture.At(20, 20);
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] {
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests("iosUniversal/getUserWallet.php"))
            if (request.Param("updateQuestProgress") == "true" || request.Param("updateQuestProgress") == "1")
                return true;
        return false;
    })) << "the page's Collect asked for no wallet";
    // Closed by its own link, the page left the message center up.
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("back.txt")), "MessageRow", "Our news"));
}

// A tab whose rows take their cells from their messages (a row of words, a row of words with a
// picture, a row of the picture alone; the page lists the newest first, 100 pixels a row from y
// 200 of the window) draws each row on its own background with its unread marker, the messages'
// pictures (the local server's promotion picture, purple) in their places, and a second tab's
// icon on its button (that tab shows no count, so no badge stands over its icon).
TEST_F(MessageCenterFlowTest, APerMessageTabMarksItsUnreadRowsAndDrawsThePicturesOfItsMessagesAndTabs)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    fs::create_directories(mDir / "server" / "data");
    const std::string picture = "http://127.0.0.1:" + std::to_string(mLocal.Server().GetPort()) + "/vtr/mobile/" +
                                TavoServer::kGamePromoPictureRoute + "?featureId=orbit-drift";
    Json::Value config;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("config.json"), config));
    Json::Value& tabs = config["messagesStore"][0]["config"]["messagesConfigs"];
    ASSERT_TRUE(tabs.isArray() && tabs.size() == 1u) << TavoServer::WriteJson(tabs);
    tabs[0]["cellLayoutType"] = -1;
    Json::Value news = tabs[0];
    news["message"] = "news";
    news["DisplayName"] = "News";
    news["priority"] = 0;
    news["cellLayoutType"] = 0;
    news["showUnreadMsgCount"] = false;
    news["tabImgUrl"] = picture;
    tabs.append(news);
    std::ofstream(mDir / "server" / "data" / "config.json") << TavoServer::WriteJson(config);
    // Oldest first: a row of words, a row of words with the picture, the picture alone.
    const char* const kRows[][3] = {
        {"words", "Unread words", ""}, {"both", "Words and a picture", "picture"}, {"picture", "", "picture"}};
    std::vector<Json::Value> pokes;
    for (int i = 0; i < 3; ++i) {
        pokes.push_back(Poke(kRows[i][0], 1765000001 + i, kRows[i][1]));
        if (*kRows[i][2] != '\0')
            pokes.back()["imageUrl"] = picture;
    }
    WritePokes(pokes);
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\ntap 560 660\nwait Dialog\nidle\n" +
                         "frames 30\nidle\nframes 30\ntexts " + At("page.txt") + "\nshot " + At("page.png") + "\n"),
              "");
    const auto page = ReadScreenTexts(At("page.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(page, "MessageRow", "Unread words"))
        << TavoProgramTest::FileText(At("page.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(page, "Text", "News")) << TavoProgramTest::FileText(At("page.txt"));
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), shot));
    // The picture's purples have less green than red, unlike the page's own blues.
    const auto purple = [](uint32_t c) {
        const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        return b > 90 && b > r + 30 && g + 10 < r;
    };
    // The rows' own background, and no purple where no picture belongs (the row of words).
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(300, 490), 0x242C54)) << std::hex << shot.At(300, 490);
    EXPECT_EQ(TavoProgramTest::CountPixels(shot, 0, 400, 640, 498, purple), 0);
    // The unread marker of the row of words (6..14 x 440..460), over its background.
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(10, 450), 0xF0C83C)) << std::hex << shot.At(10, 450);
    // The picture alone fills its row; beside the words it stands in its square at the right.
    EXPECT_GT(TavoProgramTest::CountPixels(shot, 20, 205, 620, 293, purple), 20000);
    EXPECT_GT(TavoProgramTest::CountPixels(shot, 520, 310, 600, 390, purple), 2000);
    EXPECT_EQ(TavoProgramTest::CountPixels(shot, 24, 310, 500, 390, purple), 0);
    // The news tab's icon on its button, the second in the row of tabs; the first one's badge
    // stands over its own place.
    EXPECT_GT(TavoProgramTest::CountPixels(shot, 180, 100, 400, 190, purple), 300);
    EXPECT_EQ(TavoProgramTest::CountPixels(shot, 0, 100, 180, 190, purple), 0);
}

// A tab whose rows are of the elapsed-time kind draws each row's read-state marker (whether the tab
// counts its unread messages or not), the message as a "poked by" line and, at the row's right,
// how long ago the message came ("3 days ago"); a row of the ordinary kind draws neither.
TEST_F(MessageCenterFlowTest, AnElapsedTimeRowShowsItsMarkerAndHowLongAgoItsMessageCame)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    fs::create_directories(mDir / "server" / "data");
    Json::Value config;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("config.json"), config));
    Json::Value& tabs = config["messagesStore"][0]["config"]["messagesConfigs"];
    ASSERT_TRUE(tabs.isArray() && tabs.size() == 1u) << TavoServer::WriteJson(tabs);
    tabs[0]["cellLayoutType"] = 1;
    tabs[0]["showUnreadMsgCount"] = false;
    std::ofstream(mDir / "server" / "data" / "config.json") << TavoServer::WriteJson(config);
    WritePokes({Poke("poke", static_cast<Json::Int64>(TavoServer::ServerClockNow() - 3 * 86400 - 600), "Poke!")});
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\ntap 560 660\nwait Dialog\nidle\n" +
                         "frames 30\ntexts " + At("page.txt") + "\nshot " + At("page.png") + "\n"),
              "");
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("page.txt")), "MessageRow", "Poke!"))
        << TavoProgramTest::FileText(At("page.txt"));
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), shot));
    // The first row (from y 200 of the window): its unread marker (6..14 x 240..260) and its date
    // at the right (470..620 x 210..250), where a message as short as this one draws nothing.
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(10, 250), 0xF0C83C)) << std::hex << shot.At(10, 250);
    const auto light = [](uint32_t c) { return (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) > 180 && (c & 0xFF) > 180; };
    EXPECT_GT(TavoProgramTest::CountPixels(shot, 470, 210, 620, 250, light), 40) << "no date at the row's right";
}

// The live-ops words as a player meets them: each one the deep link of the server's one message,
// tapped on the message center's page (opened from INBOX); and the events page's action links,
// tapped on the server's page. Each opens what it names over the main menu, or changes what the
// server keeps for the player. The player has been through the tutorial's unlocks (the item box,
// the spin board, the tournaments). Every case starts a new player on both sides.
class LiveOpsWordFlowTest : public TavoProgramTest::ProgramFlowTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The words open every kind of feature, one a case: the whole set (FeatureUnlockFlowTest plays them open).
    LiveOpsWordFlowTest() : ProgramFlowTest("liveopswordflow") { mProfileFlags = TavoProgramTest::kFeaturesUnlocked; }

    // The server's client configuration, changed by `edit`.
    void EditConfig(const std::function<void(Json::Value&)>& edit)
    {
        Json::Value config;
        ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(mDir / "server" / "data" / "config.json"), config));
        edit(config);
        std::ofstream(mDir / "server" / "data" / "config.json") << TavoServer::WriteJson(config);
    }
    // The offers' random draw never lands on `gem` (weight 0 in every rare-gem menu): a gem a link
    // names is then offered only because the link named it.
    void NeverDrawn(const std::string& gem)
    {
        EditConfig([&gem](Json::Value& config) {
            for (Json::Value& menu : config["rare_gem_menu"])
                for (Json::Value& entry : menu["rare_dudu"])
                    if (entry["id"].asString() == gem)
                        entry["weight"] = 0;
        });
    }
    void WriteMessage(const std::string& link)
    {
        Json::Value messages;
        Json::Value message;
        message["messageId"] = "word";
        message["timestamp"] = 1765000001;
        message["description"] = "Tap me";
        message["deepLinkUrl"] = link;
        message["expiration"] = static_cast<Json::Int64>(4102444800);
        messages["messages"]["pokes"].append(message);
        std::ofstream(mDir / "server" / "data" / "messages.json") << TavoServer::WriteJson(messages);
    }
    // The events pages offered, as the events page flow has them.
    void OfferEvents()
    {
        TavoProgramTest::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
            profile.mTutorialFlags = std::string(23, '1');
            EXPECT_TRUE(profile.SetFlag(Tavo::FtueKey::kIsNewUser, true));
            EXPECT_TRUE(profile.SetFlag("eventsunlocked", true));
        });
        TavoProgramTest::WriteStoredFlag(mDir / "data", "SeenTutorial", true);
        EditConfig([](Json::Value& config) {
            config["throttles"]["enableWebEvents"] = 1;
            config["webEvents"]["eventsAvailable"] = true;
            config["webEvents"]["buttonName"] = "Weekly Event";
            config["webEvents"]["dlcdownload"] = "partial";
            config["webEvents"]["eventsAccessURL"] = "/pages/events.html";
        });
    }
    // The offerwall switched on, its page an offer of shards; every rewarded ad pays 250 coins.
    void OfferAds()
    {
        EditConfig([](Json::Value& config) { config["isOfferwallEnabled"] = "true"; });
        std::ofstream(mDir / "server" / "data" / "ads.json")
            << R"({"adUnits": {"Offerwall_Shards": {"picture": {"seed": 0}, "show": {"lengthMs": 3000},)"
               R"( "reward": {"amount": 25}}}, "default": {"fill": true, "network": "STANDIN_NETWORK", "revenue": 0.01,)"
               R"( "show": {"result": "complete", "reward": {"amount": 250, "label": "coins"}}}})";
    }
    // The main menu's EVENTS entry, tapped until the page is up (the entry opens it once the
    // start's content is ready), and the server's events page once it has painted.
    const std::string kOpenEvents = "tapuntil WebPage 550 830\nframes 60\n";
    // The page's Close, once what the tap before it did has come.
    const std::string kClosePage = "frames 30\ntap 320 811\n";
    // The window row of the events page's button for `link`: the buttons stand 13% of the page's
    // 960 pixels apart from 15% down, 9% high.
    static int PageButtonY(const std::string& link)
    {
        static const char* const kButtons[] = {"harvest",   "opentournament", "syncwallet",
                                               "fbconnect", "saveusername",   "exit"};
        for (int i = 0; i < 6; ++i)
            if (link.find(kButtons[i]) != std::string::npos)
                return static_cast<int>((15 + 13 * i + 4.5) * 9.6);
        return 0;
    }

    struct Case;
    // Every case of the table, each with what it checks.
    std::vector<Case> Cases();
};

// One case of the table: a word or an action link, with the data it needs and what it opens.
struct LiveOpsWordFlowTest::Case {
    std::string link;             // the message's deep link, or the events page's action link
    std::function<void()> setUp;  // the server's data and the player's, before the start
    bool ads = false;             // the consent page answered first: the ads SDK runs
    std::string before;           // steps on the main menu before INBOX
    std::string after;            // steps after the tap on the message: wait for what it opens
    std::function<void()> check;
    std::string open;  // steps that reach the link in place of the usual tap (empty: that tap)
};

std::vector<LiveOpsWordFlowTest::Case> LiveOpsWordFlowTest::Cases()
{
    // What the screen shows once the word has opened it: "after.txt" and "after.png".
    const std::string shown = "frames 60\ntexts " + At("after.txt") + "\nshot " + At("after.png") + "\n";
    const auto texts = [this] { return ReadScreenTexts(At("after.txt")); };
    // Whether that text stands on screen: the texts step follows a text it placed with its "@place"
    // line (a store page not turned to lists its texts without one).
    const auto drawn = [this](const std::string& node, const std::string& text) {
        std::ifstream in(At("after.txt"));
        for (std::string line; std::getline(in, line);)
            if (line == node + " " + text)
                return std::getline(in, line) && line.rfind("@place " + node + " ", 0) == 0;
        return false;
    };
    // The main menu's page left of the lobby's cards: the weekly leaderboard's blue, the tournaments' purple.
    const auto pageShows = [this](uint32_t colour) {
        TavoProgramTest::Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("after.png"), picture));
        EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(45, 450), colour)) << std::hex << picture.At(45, 450);
    };
    const auto requested = [this](const std::string& path,
                                  const std::function<bool(const TavoServer::ServerRequest&)>& match) {
        return TavoProgramTest::WaitFor([&] {
            for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests(path))
                if (match(request))
                    return true;
            return false;
        });
    };
    return {
        // The server issued the message's grant with the message list; the word claims it, and the
        // top bar shows the wallet of the server's reply.
        {"currencygrant=coins,100", nullptr, false, "", "idle\n" + shown,
         [this, texts] {
             const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& p) {
                 return p["liveOpsGrantMessages"].size() == 1 && p["liveOpsGrants"].isArray() &&
                        p["liveOpsGrants"].empty();
             });
             ASSERT_TRUE(player.isObject()) << "the message's grant is not claimed";
             Json::Value defaults;
             ASSERT_TRUE(
                 TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), defaults));
             EXPECT_EQ(player["coins"].asInt64(), defaults["coins"].asInt64() + 100);
             EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(texts(), "Text_Coin")), player["coins"].asInt64());
         }},
        // Not logged in: the gift waits as the pending link while the player logs in on its page; once
        // the login's welcome is closed (its OK), the main menu redeems it and tells of its coins.
        {"zgift=local-coins", nullptr, false, "",
         TavoProgramTest::kLoginPage + "wait GenericPopup\nframes 20\ntap 320 570\nframes 30\nwait GenericPopup\n" +
             shown,
         [this, texts] {
             EXPECT_EQ(mLocal.Server().CountRequests("social/signIn.php"), 1u);
             const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& p) {
                 return p["redeemedGifts"].isArray() && p["redeemedGifts"].size() == 1;
             });
             EXPECT_TRUE(player.isObject()) << "the gift is not redeemed";
             EXPECT_TRUE(TavoProgramTest::ShowsTextAnywhere(texts(), "Congratulations, you just got 250 coins!"));
         }},
        {"openinventory", nullptr, false, "", "wait Inventory\n" + shown, nullptr},
        // The treasure chest costs 500 coins: the player is asked first.
        {"purchaseSKU=treasure", nullptr, false, "", "wait GenericPopup\n" + shown,
         [texts] {
             bool asked = false;
             for (const auto& entry : texts())
                 asked = asked || entry.second.rfind("Do you really want to buy the  product?500 ", 0) == 0;
             EXPECT_TRUE(asked);
         }},
        // The video plays (the stand-in's at once) and pays its own 250 coins, not the link's 25:
        // they are banked, and the user report takes them to the server, which keeps them once;
        // the top bar shows the wallet the server holds.
        {"supersonic=25", nullptr, true, "", "idle\nframes 60\nidle\n" + shown,
         [this, texts, requested] {
             Json::Value defaults;
             ASSERT_TRUE(
                 TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), defaults));
             const int64_t expected = defaults["coins"].asInt64() + 250;
             const Json::Value player = TavoProgramTest::WaitForPlayerRecord(
                 mDir / "server", [expected](const Json::Value& p) { return p["coins"].asInt64() == expected; });
             ASSERT_TRUE(player.isObject()) << "the video's coins are not kept by the server";
             EXPECT_TRUE(requested("iosUniversal/updateUserV2.php", [](const TavoServer::ServerRequest& request) {
                 return request.Param("coins") == "250" && !request.Param("txn").empty();
             })) << "the coins went with a user report";
             EXPECT_EQ(mLocal.Server().CountRequests("kruspV2/claimLiveOpsGrant.php"), 0u);
             EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(texts(), "Text_Coin")), expected);
         }},
        {"openboostsscreen", nullptr, false, "", "wait BoostLoadOutView\n" + shown, nullptr},
        {"openeventspage", [this] { OfferEvents(); }, false, "", "wait WebPage\n" + shown,
         [this] { EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "/pages/events.html")); }},
        {"opendovudadira", [this] { OfferEvents(); }, false, "", "wait WebPage\n" + shown,
         [this] {
             EXPECT_TRUE(TavoProgramTest::WaitFor([this] {
                 for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
                     if (request.path.find("events/") != std::string::npos)
                         return true;
                 return false;
             })) << "the events/ page is not asked for";
         }},
        {"openLinkInExternalBrowser=https://www.vantrelle.example/news", nullptr, false, "", "idle\n" + shown,
         [this] { EXPECT_EQ(OpenedLinks(1), std::vector<std::string>{"https://www.vantrelle.example/news"}); }},
        {"opentournament", nullptr, false, "", "frames 90\n" + shown, [pageShows] { pageShows(0x5A3282); }},
        // From the tournaments' page (CHAMPIONS) back to the weekly leaderboard.
        {"openweeklylb", nullptr, false, "tap 355 210\nframes 60\n", "frames 90\n" + shown,
         [pageShows] { pageShows(0x32508C); }},
        {"openspinboard", nullptr, false, "", "wait SpinBoard\n" + shown, nullptr},
        // A tab named by its currency's own name ("goldbars") is the store's tab of that currency:
        // the gold bars' page is the one drawn, not the chests' the store opens on by itself.
        {"openstore=goldbars", nullptr, false, "", "wait Store\nidle\n" + shown,
         [drawn] {
             EXPECT_TRUE(drawn("ProductTitle", "Bag of gold bars"));
             EXPECT_FALSE(drawn("ProductTitle", "Treasure chest"));
         }},
        {"dailychallenge", nullptr, false, "", "wait DailyChallenge\n" + shown, nullptr},
        // The rare-gem offer before a round, of the gem the link names (one the offers never draw).
        {"rgoffer=duzoria", [this] { NeverDrawn("duzoria"); }, false, "", "wait HarvestView\n" + shown,
         [texts] { EXPECT_EQ(FirstText(texts(), "Text_GemName"), "DUZORIA"); }},
        // A rare gem the server granted the player: once the server confirms the grant, its offer
        // is of that gem, given ("Free!", not its 300 coins), Activate equips it for nothing, the
        // round played with it costs nothing, and the server has consumed the grant.
        {"rggrant=aurimel",
         [this] {
             NeverDrawn("aurimel");
             Json::Value player;
             ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), player));
             Json::Value grant;
             grant["rareGem"] = "aurimel";
             player["liveOpsGrants"].append(grant);
             std::ofstream(mDir / "server" / "data" / "player_defaults.json") << TavoServer::WriteJson(player);
         },
         false, "",
         "wait HarvestView\n" + shown + "tap 200 690\nwait BoostLoadOutView\nframes 30\ntexts " + At("loadout.txt") +
             "\ntap 470 885\nwait GameUI\nwait GameEnd\nframes 200\ntexts " + At("results.txt") + "\n",
         [this, texts] {
             EXPECT_EQ(FirstText(texts(), "Text_GemName"), "AURIMEL");
             EXPECT_TRUE(TavoProgramTest::ShowsText(texts(), "Text_Coin", "Free!"));
             // The loadout's price of the gem equipped for the round.
             EXPECT_EQ(FirstText(ReadScreenTexts(At("loadout.txt")), "Text_RGCoins"), "0")
                 << TavoProgramTest::FileText(At("loadout.txt"));
             const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& p) {
                 return p["rareGemGrants"].isArray() && p["rareGemGrants"].size() == 1u;
             });
             ASSERT_TRUE(player.isObject()) << "the grant is not claimed";
             EXPECT_EQ(player["rareGemGrants"][0].asString(), "aurimel");
             EXPECT_TRUE(player["liveOpsGrants"].empty());
             // After the round the wallet, shown and kept by the server, is the start's plus the round's coins.
             Json::Value defaults;
             ASSERT_TRUE(
                 TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), defaults));
             const TavoProgramTest::ScreenTexts results = ReadScreenTexts(At("results.txt"));
             const int64_t earned = TavoProgramTest::AmountIn(FirstText(results, "Text_Currency"));
             ASSERT_GE(earned, 0) << TavoProgramTest::FileText(At("results.txt"));
             const int64_t expected = defaults["coins"].asInt64() + earned;
             EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(results, "Text_Coin")), expected);
             const Json::Value after = TavoProgramTest::WaitForPlayerRecord(
                 mDir / "server", [expected](const Json::Value& p) { return p["coins"].asInt64() == expected; });
             EXPECT_TRUE(after.isObject()) << "the server's wallet is not the start's plus the round's coins";
         }},
        // The premium spin board on offer is put up for sale without the board opening.
        {"purchasePremiumBoard", nullptr, false, "", "wait PremiumBoardPurchasePopup\n" + shown,
         [texts] { EXPECT_FALSE(TavoProgramTest::ShowsText(texts(), "@popup", "SpinBoard shown")); }},
        {"opensettings", nullptr, false, "", "wait SettingsMenu\n" + shown, nullptr},
        {"openOfferwall", nullptr, true, "", "wait WebPage\nframes 20\n",
         [this] { EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "vokads/v1/offerwall")); }},
        // The promotion of another game: its picture, this server's, downloaded and drawn.
        {"opengamepromo={server}kruspV2/gamePromoPicture.php?featureId=orbit-drift,"
         "https://www.vantrelle.example/games/orbit-drift",
         nullptr, false, "", "wait GamePromoPopup\nwaitlog game promotion: its picture is shown\n" + shown,
         [texts, requested] {
             EXPECT_EQ(FirstText(texts(), "Text_TryNow"), "TRY NOW");
             EXPECT_TRUE(requested(TavoServer::kGamePromoPictureRoute, [](const TavoServer::ServerRequest& request) {
                 return request.Param("featureId") == "orbit-drift";
             }));
         }},
        // The events page's action links, tapped on the server's page (opened from EVENTS once the
        // start's content is in); its Close ends each.
        // The offer is of the gem the page names, one the offers never draw.
        {"action://harvest?gem=vorelin",
         [this] {
             OfferEvents();
             NeverDrawn("vorelin");
         },
         false, WaitForStartContent(), kClosePage + "wait HarvestView\n" + shown,
         [texts] { EXPECT_EQ(FirstText(texts(), "Text_GemName"), "VORELIN"); }},
        {"action://opentournament?page=events/", [this] { OfferEvents(); }, false, WaitForStartContent(),
         kClosePage + "wait MainMenu\nframes 90\n" + shown, [pageShows] { pageShows(0x5A3282); }},
        {"action://syncwallet?quest=true", [this] { OfferEvents(); }, false, WaitForStartContent(),
         "idle\n" + kClosePage + "wait MainMenu\n",
         [requested] {
             EXPECT_TRUE(requested("iosUniversal/getUserWallet.php", [](const TavoServer::ServerRequest& request) {
                 return request.Param("updateQuestProgress") == "true" || request.Param("updateQuestProgress") == "1";
             }));
         }},
        // Its Log in opens the social login page in the events page's place.
        {"action://fbconnect", [this] { OfferEvents(); }, false, WaitForStartContent(),
         TavoProgramTest::kLoginPage + "idle\nframes 60\nidle\n",
         [this] {
             EXPECT_EQ(mLocal.Server().CountRequests("social/signIn.php"), 1u);
             EXPECT_TRUE(TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& p) {
                             return p["socialAccount"].isObject();
                         }).isObject());
         }},
        {"action://saveusername?name=EventPlayer", [this] { OfferEvents(); }, false, WaitForStartContent(),
         kClosePage + "wait MainMenu\n",
         [this] {
             std::string name;
             TavoProgramTest::VisitPlayerProfile(
                 mDir / "data", [](Tavo::GameProfileSetting&) {}, false,
                 [&name](Tavo::PlayerDataCache& player) {
                     if (const Tavo::PlayerRecord* record = Tavo::UserTracker(player).GetCurrentUser())
                         name = record->mName;
                 });
             EXPECT_EQ(name, "EventPlayer");
         }},
        {"action://exit", [this] { OfferEvents(); }, false, WaitForStartContent(), "wait MainMenu\nframes 30\n" + shown,
         [this] {
             TavoProgramTest::Screenshot picture;
             ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("after.png"), picture));
             EXPECT_FALSE(TavoProgramTest::NearColour(picture.At(20, 20), 0x7a3e9d, 4)) << "the page is closed";
         }},
        // The events page cannot be opened (its server drops every answer): the browser closes and
        // reports it with this link, whose "showerror" says so over the main menu.
        {"action://exitAndShowError?type=NonHTTP",
         [this] {
             OfferEvents();
             mLocal.Server().ScriptFailure("/pages/events.html", {TavoServer::ScriptedFailure::Kind::CutBody, 0, 1000});
         },
         false, WaitForStartContent(), "frames 20\n" + shown,
         [this, texts] {
             EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "/pages/events.html"));
             EXPECT_EQ(FirstText(texts(), "Text_Notify_Header"), "Oops!");
             EXPECT_EQ(FirstText(texts(), "Text_Notify_Desc"),
                       "Something went wrong. Please try again! Thanks for playing.");
             TavoProgramTest::Screenshot picture;
             ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("after.png"), picture));
             EXPECT_FALSE(TavoProgramTest::NearColour(picture.At(20, 20), 0x7a3e9d, 4)) << "no page is up";
         },
         "tapuntil GenericPopup 550 830\n"},
    };
}

// The table's links, in its order (each case checks that the two lists agree).
const std::vector<std::string> kWordLinks = {"currencygrant=coins,100",
                                             "zgift=local-coins",
                                             "openinventory",
                                             "purchaseSKU=treasure",
                                             "supersonic=25",
                                             "openboostsscreen",
                                             "openeventspage",
                                             "opendovudadira",
                                             "openLinkInExternalBrowser=https://www.vantrelle.example/news",
                                             "opentournament",
                                             "openweeklylb",
                                             "openspinboard",
                                             "openstore=goldbars",
                                             "dailychallenge",
                                             "rgoffer=duzoria",
                                             "rggrant=aurimel",
                                             "purchasePremiumBoard",
                                             "opensettings",
                                             "openOfferwall",
                                             "opengamepromo={server}kruspV2/gamePromoPicture.php?featureId=orbit-drift,"
                                             "https://www.vantrelle.example/games/orbit-drift",
                                             "action://harvest?gem=vorelin",
                                             "action://opentournament?page=events/",
                                             "action://syncwallet?quest=true",
                                             "action://fbconnect",
                                             "action://saveusername?name=EventPlayer",
                                             "action://exit",
                                             "action://exitAndShowError?type=NonHTTP"};

// Each word or link is a test of its own: a start of the program a case.
TEST_P(LiveOpsWordFlowTest, OpensWhatItNames)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::vector<Case> cases = Cases();
    const auto found = std::find_if(cases.begin(), cases.end(), [](const Case& c) { return c.link == GetParam(); });
    ASSERT_NE(found, cases.end()) << GetParam();
    std::vector<std::string> links;
    for (const Case& each : cases)
        links.push_back(each.link);
    EXPECT_EQ(links, kWordLinks) << "every case of the table is a test";
    const Case& c = *found;
    fs::remove_all(mDir / "data");
    // A new player on both sides: the server's player files go too (their folder stays).
    fs::remove_all(mDir / "server" / "players");
    fs::create_directories(mDir / "server" / "players");
    // The new player's data, written again: the features the words open.
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", TavoProgramTest::kFeaturesUnlocked);
    if (c.ads)
        OfferAds();
    if (c.setUp)
        c.setUp();
    mLocal.Server().ClearRequests();
    if (c.link.rfind("action://", 0) == 0)
        fs::remove(mDir / "server" / "data" / "messages.json");
    else
        WriteMessage(c.link);
    fs::remove(At("after.txt"));
    fs::remove(At("after.png"));
    fs::remove(At("opened.txt"));
    // A word is the message's link, tapped on its row; an action link is tapped on its button.
    const bool pageLink = c.link.rfind("action://", 0) == 0;
    const std::string tap = !c.open.empty() ? c.open
                            : pageLink      ? kOpenEvents + "tap 320 " + std::to_string(PageButtonY(c.link)) + "\n"
                                            : std::string("tap 560 660\nwait Dialog\nframes 30\ntap 320 250\n");
    const std::string script = std::string(c.ads ? TavoProgramTest::kConsentPageAcceptedNoAge : "") +
                               TavoProgramTest::kClosePromotion + "idle\nframes 60\n" + c.before + tap + c.after;
    const std::string arguments =
        std::string(c.ads ? "--ask-consent " : "") + "--url-opener '" + WriteRecordingOpener() + "'";
    const std::string failure = RunProgram(script, arguments);
    ASSERT_EQ(failure, "");
    // The word ran: none of its hooks was left unset, and no refusal stands over the menu.
    for (const char* record : {"unwired: InterstitialActionServices", "unwired: WebViewActionServices"})
        EXPECT_EQ(Output().find(record), std::string::npos) << Output();
    if (fs::exists(At("after.txt")))
        EXPECT_NE(FirstText(ReadScreenTexts(At("after.txt")), "Text_Notify_Header"), "Not available");
    if (c.check)
        c.check();
    // Each start's game requests kept the player's ids out of the address.
    EXPECT_EQ(TavoTest::QueryKeysOutsideTheAllowList(mLocal.Server().GetRequests()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Words, LiveOpsWordFlowTest, ::testing::ValuesIn(kWordLinks),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (const char ch : info.param.substr(0, info.param.find_first_of("=?")))
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });

}  // namespace
