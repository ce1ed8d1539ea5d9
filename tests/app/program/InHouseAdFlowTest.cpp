// The in-house interstitial as a player meets it: the program against the local game server,
// whose ad service answers the main menu's placement with one of the game's own creatives (a
// picture the server draws and a command). The creative's popup shows its picture over the main
// menu; its close button takes it away, runs nothing, and the menu is back in front.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

class InHouseAdFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    InHouseAdFlowTest() : ProgramFlowTest("inhouseadflow")
    {
        // The ad service's placement request carries the player's targeting: only with the
        // player's usage sharing.
        mProfileFlags = TavoProgramTest::kUsageSharingAccepted;
    }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // Every placement fills with the game's creative: the server's picture and a command.
        std::ofstream(mDir / "server" / "data" / "mossel.json")
            << R"({"placements": {}, "default": {"ads": [{"provider": "mossel", "id": "house-1", "payload": {)"
               R"("asset": "{server}/vtr/mobile/vokads/v1/creative?w=320&h=480&seed=3&format=png",)"
               R"( "action": "opensettings"}}]}})";
    }
};

TEST_F(InHouseAdFlowTest, TheServersCreativeIsShownOverTheMainMenuAndClosed)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The popup's close button at (560, 160) in the window.
    ASSERT_EQ(RunProgram("wait MainMenu\nwait InterstitialPopup\nframes 20\ntexts " + At("ad.txt") + "\nshot " +
                         At("ad.png") + "\ntap 560 160\nframes 40\ntexts " + At("closed.txt") + "\n"),
              "");
    std::size_t placements = 0;
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
        placements += request.path.rfind("/ads/3/vtrkrusp/", 0) == 0 ? 1 : 0;
    EXPECT_GE(placements, 1u);
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("ad.txt")), "Text_Close"), "X");
    // The creative's picture is on screen: two neighbouring squares of the server's checker, one
    // light and one dark, where the menu behind has neither.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("ad.png"), picture));
    EXPECT_FALSE(TavoProgramTest::NearColour(picture.At(100, 180), picture.At(150, 180), 40))
        << std::hex << picture.At(100, 180) << " " << picture.At(150, 180);
    // Closed: the popup is gone, its command did not run, and the main menu is in front.
    const auto closed = TavoProgramTest::ReadScreenTexts(At("closed.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(closed, "Text_Close"), "<none>");
    EXPECT_EQ(TavoProgramTest::FirstText(closed, "Text_Play"), "PLAY");
}

// The daily challenge's page asks for its own placement once it is up: after the main menu's ad
// is closed, the page opened from DAILY shows the server's creative over itself, and its close
// leaves the page in front.
TEST_F(InHouseAdFlowTest, TheDailyChallengePageShowsItsOwnPlacementsCreative)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, TavoProgramTest::kFeaturesUnlocked);
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", mProfileFlags);
    // DAILY at (400, 830) in the menu.
    ASSERT_EQ(RunProgram("wait MainMenu\nwait InterstitialPopup\nframes 20\ntap 560 160\nframes 40\ntap 400 830\n"
                         "wait DailyChallenge\nwait InterstitialPopup\nframes 20\nshot " + At("ad.png") +
                         "\ntap 560 160\nframes 40\nshot " + At("closed.png") + "\ntexts " + At("closed.txt") + "\n"),
              "");
    std::size_t pagePlacements = 0;
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
        pagePlacements += request.path.rfind("/ads/3/vtrkrusp/", 0) == 0 &&
                                  request.path.substr(request.path.rfind('/') + 1) == "DailyChallenge"
                              ? 1
                              : 0;
    EXPECT_EQ(pagePlacements, 1u);
    // The creative's checker over the page while it is up; the page's plain backdrop there once closed.
    TavoProgramTest::Screenshot ad, closed;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("ad.png"), ad));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("closed.png"), closed));
    EXPECT_FALSE(TavoProgramTest::NearColour(ad.At(100, 180), ad.At(150, 180), 40)) << std::hex << ad.At(100, 180) << " " << ad.At(150, 180);
    EXPECT_TRUE(TavoProgramTest::NearColour(closed.At(100, 180), closed.At(150, 180)))
        << std::hex << closed.At(100, 180) << " " << closed.At(150, 180);
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("closed.txt")), ".DC_Body.Clever_Title"),
              "FIVE COLOURS");
}

} // namespace
