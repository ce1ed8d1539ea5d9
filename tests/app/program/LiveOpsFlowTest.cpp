// Live operations as a player meets them: the program under Xvfb against the local game server.
// The server's client configuration carries a feature promotion; the main menu surfaces it in its
// popup once, and the surfacing is kept in the promotion history; a promotion targeted at the
// player's values surfaces only while its condition holds. The message center's tab comes
// with the configuration and its message from the message-list request: the main menu's INBOX
// button counts it as unread, and opens the message center's page over the menu, showing the
// message.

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
    // The list request follows the configuration: ten seconds of frames let it land on a busy
    // machine. INBOX at (80, 760) in the menu's design, (80, 200) in the window.
    const std::string failure =
        RunProgram("wait MainMenu\nframes 600\ntexts " + At("menu.txt") + "\ntap 560 660\nwait Dialog\nframes 30\ntexts " +
                   At("inbox.txt") + "\nshot " + At("inbox.png") + "\n");
    ASSERT_EQ(failure, "");
    const auto menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_EQ(FirstText(menu, "Text_MessageCenter"), "INBOX 1");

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

} // namespace
