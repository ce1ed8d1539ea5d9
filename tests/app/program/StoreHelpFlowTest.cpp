// The store's help as a player meets it: from the main menu's coin "+" into the store, the page's
// "?" opens the how-to-play popup, which sounds its opening once, and its CLOSE brings the store
// back. The sounds are the sound bank's play log. On the CHESTS page a chest's "i" opens its drop
// rates.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

class StoreHelpFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    StoreHelpFlowTest() : ProgramFlowTest("storehelp") {}
};

TEST_F(StoreHelpFlowTest, TheHelpPopupSoundsItsOpeningOnceAndClosesBackToTheStore)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the design (640 x 960, y up) turned upside down.
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\nframes 20\ntap 297 40\n"         // the currency panel's coin "+"
                               "wait Store\nframes 30\ntap 570 895\n"  // the page's "?"
                               "wait HowToPlay\nframes 40\ntexts " +
                               At("help.txt") +
                               "\ntap 320 775\n"  // the popup's CLOSE
                               "wait Store\nframes 20\n";
    const std::string failure = RunProgram(script, "--sound-log '" + At("sound.txt") + "'");
    ASSERT_TRUE(failure.empty()) << failure;

    const TavoProgramTest::ScreenTexts help = TavoProgramTest::ReadScreenTexts(At("help.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(help, "Title", "HOW TO PLAY")) << "the how-to-play popup was not drawn";

    std::vector<std::string> sounds;
    std::istringstream lines(TavoProgramTest::FileText(mDir / "sound.txt"));
    for (std::string line; std::getline(lines, line);)
        sounds.push_back(line);
    // The help's "?" is the run's last tap (the popup's CLOSE sounds only as the popup closes):
    // after it the popup's opening sounds once, then its closing once.
    const auto tapped = std::find(sounds.rbegin(), sounds.rend(), "Play_generic_tap");
    ASSERT_NE(tapped, sounds.rend()) << TavoProgramTest::FileText(mDir / "sound.txt");
    const std::vector<std::string> after(tapped.base(), sounds.end());
    std::vector<std::string> popupSounds;
    for (const std::string& sound : after)
        if (sound == "Play_generic_open" || sound == "Play_generic_close")
            popupSounds.push_back(sound);
    EXPECT_EQ(popupSounds, (std::vector<std::string>{"Play_generic_open", "Play_generic_close"}))
        << TavoProgramTest::FileText(mDir / "sound.txt");
}

// The treasure chest of the server's catalogue carries its information icon: its "i" on the CHESTS
// page opens the drop rates, which show the chest, the rare gem it may give with its chance and the
// count of rare gems, with the chest's picture fetched from the server, and the popup's X brings
// the store back.
TEST_F(StoreHelpFlowTest, AChestsInformationIconOpensItsDropRates)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string cached = CachedProductPicture("treasure");
    ASSERT_FALSE(cached.empty());
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\nframes 20\ntap 297 40\n"          // the currency panel's coin "+"
                               "wait Store\nframes 30\ntap 245 230\n"   // CHESTS
                               "waitfile " + cached + "\nframes 20\ntexts " + At("chests.txt") +
                               "\ntap 160 310\n"                        // the first chest's "i"
                               "wait DropRateInfo\nframes 30\ntexts " + At("rates.txt") +
                               "\nshot " + At("rates.png") +
                               "\ntap 570 160\n"  // the popup's X
                               "wait Store\nframes 20\n";
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;

    const TavoProgramTest::ScreenTexts chests = TavoProgramTest::ReadScreenTexts(At("chests.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(chests, "ProductTitle", "Treasure chest"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(chests, "Text_i", "i")) << "the chest's information icon was not drawn";
    const TavoProgramTest::ScreenTexts rates = TavoProgramTest::ReadScreenTexts(At("rates.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(rates, "ProductTitle", "Treasure chest"));
    // The chest's one variable draw holds one rare gem: it comes with every chest.
    EXPECT_TRUE(TavoProgramTest::ShowsText(rates, "Text_RGWeight", "100.00%"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(rates, "Text_RewardRGCount", "1 RARE GEM"));
    // The popup's picture is the chest the store's page shows, the one fetched from the server, in
    // its own colours: its box in the popup's picture (90 design points square around (320, 750)).
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("rates.png"), shot));
    const int box = TavoProgramTest::CountPixels(shot, 275, 165, 365, 255, [](uint32_t pixel) {
        return TavoProgramTest::NearColour(pixel, TavoServer::kProductPictureColour, 12);
    });
    EXPECT_GT(box, 600) << "the popup does not show the chest's fetched picture";
}

}  // namespace
