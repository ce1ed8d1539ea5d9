// The promotion of another game from the message center, against the local server's default
// data: the page's second message names the game, and tapping it closes the page and opens the
// game's promotion over the menu. While the server holds the game's picture the popup shows its
// network loader turning over the empty picture place; once the picture comes it is drawn and
// the loader stops and goes. TRY NOW closes the popup and opens the promoted game's page.

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {

namespace fs = std::filesystem;
namespace tp = TavoProgramTest;

// The picture's place before a picture covers it.
constexpr uint32_t kPicturePlace = 0x5a5a78;
// The ground of the picture the local server draws for the promoted game (its colour 5B3A9E,
// lighter at the top and darker at the bottom): a violet, its blue well above its red and its
// red above its green.
bool PromotedGameGround(uint32_t colour)
{
    const int red = colour >> 16 & 0xff, green = colour >> 8 & 0xff, blue = colour & 0xff;
    return blue > red + 40 && red > green + 20;
}
// A point of the picture clear of its texts, the loader's spinner's square, in the window.
constexpr int kPictureX = 120, kPictureY = 720;
constexpr int kSpinnerX0 = 290, kSpinnerY0 = 400, kSpinnerX1 = 350, kSpinnerY1 = 460;

class GamePromoFlowTest : public tp::ProgramFlowTest {
protected:
    GamePromoFlowTest() : ProgramFlowTest("tavo_gamepromoflow") {}
    tp::Screenshot Shot(const std::string& name)
    {
        tp::Screenshot picture;
        EXPECT_TRUE(tp::ReadScreenshot(At(name), picture)) << name;
        return picture;
    }
};

TEST_F(GamePromoFlowTest, TheMessageCentersGamePromotionTurnsItsLoaderUntilItsPictureComes)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    const std::string picture = TavoServer::kGamePromoPictureRoute;
    mLocal.Server().HoldReplies(picture);
    std::size_t heldRequests = 0;
    std::thread server([&] {
        // The popup asked for its picture: the script goes on to look at the loader.
        if (!tp::WaitFor([&] { return mLocal.Server().CountHeld(picture) >= 1; }, 120))
            return;
        std::ofstream(At("held.flag")) << "held\n";
        if (!tp::WaitFor([&] { return fs::exists(At("loading2.txt")); }, 120))
            return;
        heldRequests = mLocal.Server().CountHeld(picture);
        mLocal.Server().ReleaseReplies(picture);
        std::ofstream(At("released.flag")) << "released\n";
    });
    // INBOX, then the page's second row (rows of 100 from y 200, the newest first).
    const std::string failure = RunProgram(
        tp::kClosePromotion + "idle\nframes 60\nidle\ntap 560 660\nwait Dialog\nframes 30\ntexts " + At("inbox.txt") +
            "\ntap 320 350\nwait GamePromoPopup\nwaitfile " + At("held.flag") + "\nframes 10\nshot " +
            At("loading1.png") + "\ntexts " + At("loading1.txt") + "\nframes 15\nshot " + At("loading2.png") +
            "\ntexts " + At("loading2.txt") + "\nwaitfile " + At("released.flag") +
            "\nwaitlog game promotion: its picture is shown\nframes 10\nshot " + At("shown.png") + "\ntexts " +
            At("shown.txt") + "\ntap 320 850\nwait MainMenu\nframes 20\ntexts " + At("closed.txt") + "\n",
        "--url-opener '" + WriteRecordingOpener() + "'");
    mLocal.Server().ReleaseReplies(picture);
    server.join();
    ASSERT_EQ(failure, "");
    EXPECT_TRUE(tp::ShowsText(tp::ReadScreenTexts(At("inbox.txt")), "MessageRow",
                              "Meet Orbit Drift, our new game! Tap here to see it."))
        << tp::FileText(At("inbox.txt"));
    EXPECT_EQ(heldRequests, 1u);
    const std::vector<TavoServer::ServerRequest> asked = mLocal.Server().GetRequests(picture);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Param("featureId"), "orbit-drift");

    // While the picture is on its way: the loader's animation plays on and its spinner turns,
    // over the empty picture place.
    const tp::ScreenTexts loading1 = tp::ReadScreenTexts(At("loading1.txt"));
    const tp::ScreenTexts loading2 = tp::ReadScreenTexts(At("loading2.txt"));
    const int frame1 = tp::TimelineFrame(loading1, "Layer_Network_Loader", "animation_Network_Loader");
    const int frame2 = tp::TimelineFrame(loading2, "Layer_Network_Loader", "animation_Network_Loader");
    EXPECT_GE(frame1, 0) << tp::FileText(At("loading1.txt"));
    EXPECT_NE(frame2, frame1) << "the loader's animation stood still";
    EXPECT_EQ(tp::FirstText(loading1, "Text_Loading"), "LOADING");
    const tp::Screenshot shot1 = Shot("loading1.png"), shot2 = Shot("loading2.png");
    EXPECT_TRUE(tp::NearColour(shot1.At(kPictureX, kPictureY), kPicturePlace, 6))
        << std::hex << shot1.At(kPictureX, kPictureY);
    EXPECT_GT(tp::ChangedPixels(shot1, shot2, kSpinnerX0, kSpinnerY0, kSpinnerX1, kSpinnerY1), 20)
        << "the spinner did not turn";

    // Downloaded: the game's picture is drawn where the place was, and the loader is gone.
    const tp::Screenshot shown = Shot("shown.png");
    EXPECT_TRUE(PromotedGameGround(shown.At(kPictureX, kPictureY))) << std::hex << shown.At(kPictureX, kPictureY);
    const tp::ScreenTexts shownTexts = tp::ReadScreenTexts(At("shown.txt"));
    EXPECT_EQ(tp::TimelineFrame(shownTexts, "Layer_Network_Loader", "animation_Network_Loader"), -1);
    EXPECT_EQ(shownTexts.count("Text_Loading"), 0u) << tp::FileText(At("shown.txt"));
    EXPECT_EQ(tp::FirstText(shownTexts, "Text_TryNow"), "TRY NOW");

    // TRY NOW closed the popup: the menu is in front again, and the game's page went to the
    // desktop's browser.
    const tp::ScreenTexts closed = tp::ReadScreenTexts(At("closed.txt"));
    EXPECT_EQ(closed.count("Text_TryNow"), 0u);
    EXPECT_EQ(tp::FirstText(closed, "Text_MessageCenter"), "INBOX");
    EXPECT_EQ(OpenedLinks(1), std::vector<std::string>{"https://www.vantrelle.example/games/orbit-drift"});
}

}  // namespace
