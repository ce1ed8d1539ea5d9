// What the menus cost to draw, as the program draws them under Xvfb against the local game
// server: the input script's "measure" step prints, beside its frame times, what the measured
// frames drew. The main menu's backdrop is an opaque frame of a sheet whose other frames are not:
// it hides the fill beneath it and is drawn without blending. The store's page is opaque: the
// menu beneath it is left out of every frame. The pictures read back show both as before.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::Drawing;
using TavoProgramTest::ReadDrawing;

class MenuDrawingFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // A new player's menu, its locked buttons as it first meets them: none of its features is opened.
    MenuDrawingFlowTest() : ProgramFlowTest("menudrawing") {}
};

TEST_F(MenuDrawingFlowTest, TheMenusBackdropAndTheStoresPageHideWhatLiesUnderThem)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The top bar's store button at (297, 40).
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "frames 60\nshot " + At("menu.png") + "\nmeasure 10 menu\ntap 297 40\n"
                         "wait Store\nframes 60\nshot " + At("store.png") + "\nmeasure 10 store\n"),
              "");
    const std::string output = Output();
    const Drawing menu = ReadDrawing(output, "menu");
    const Drawing store = ReadDrawing(output, "store");
    // The main menu: its fill under the backdrop is left out, and no large quad is blended; the
    // backdrop covers the screen opaquely.
    EXPECT_GE(menu.leftOut, 1.0);
    EXPECT_GE(menu.opaque, 1.0);
    EXPECT_LT(menu.blended, 0.5) << "screens of large quads blended a frame";
    // The store: every quad of the menu beneath its page is left out.
    EXPECT_GT(store.leftOut, menu.leftOut + 20);
    EXPECT_GE(store.opaque, 1.0);
    EXPECT_LT(store.blended, 0.5) << "screens of large quads blended a frame";
    TavoProgramTest::Screenshot menuShot, storeShot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("menu.png"), menuShot));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("store.png"), storeShot));
    // The backdrop as drawn from its copy: its colour at the foot, lighter further up.
    EXPECT_TRUE(TavoProgramTest::NearColour(menuShot.At(5, 955), 0x101424, 2)) << std::hex << menuShot.At(5, 955);
    EXPECT_TRUE(TavoProgramTest::NearColour(menuShot.At(5, 480), 0x151929, 2)) << std::hex << menuShot.At(5, 480);
    EXPECT_TRUE(TavoProgramTest::NearColour(storeShot.At(5, 480), 0x182143, 2)) << std::hex << storeShot.At(5, 480);
}

// The daily challenge's page paints the whole view itself: the menu under it is visited (its
// clocks run on) but nothing of it is drawn, while the page shows as ever.
TEST_F(MenuDrawingFlowTest, TheDailyChallengesPageLeavesOutTheMenuItCovers)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", {"dailychallengeunlocked"});
    // DAILY at (400, 830) in the menu.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\nmeasure 10 menu\ntap 400 830\n"
                         "wait DailyChallenge\nframes 60\nmeasure 10 daily\nshot " +
                         At("daily.png") + "\ntexts " + At("daily.txt") + "\n"),
              "");
    const std::string output = Output();
    const Drawing menu = ReadDrawing(output, "menu");
    const Drawing daily = ReadDrawing(output, "daily");
    // The menu draws its backdrop opaquely; under the page no large quad of it is drawn at all.
    EXPECT_GE(menu.opaque, 1.0);
    EXPECT_EQ(daily.opaque, 0.0) << output.substr(0, 4000);
    EXPECT_EQ(daily.blended, 0.0);
    // The page's own background and its texts.
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("daily.png"), shot));
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(5, 480), 0x181E36, 2)) << std::hex << shot.At(5, 480);
    EXPECT_NE(TavoProgramTest::FileText(At("daily.txt")).find("NO SCORE YET"), std::string::npos)
        << TavoProgramTest::FileText(At("daily.txt"));
}

// The item box's backdrop hides the whole menu: nothing of the menu is drawn under it and no
// screen is blended, while the box shows its backdrop's own colour.
TEST_F(MenuDrawingFlowTest, TheItemBoxLeavesOutTheMenuItCovers)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", {"harvestAndInventoryUnlocked"});
    // ITEM BOX at (90, 830) in the menu.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\nmeasure 10 menu\ntap 90 830\n"
                         "wait Inventory\nframes 40\nmeasure 10 itembox\nshot " +
                         At("itembox.png") + "\n"),
              "");
    const std::string output = Output();
    const Drawing menu = ReadDrawing(output, "menu");
    const Drawing box = ReadDrawing(output, "itembox");
    EXPECT_GT(box.leftOut, menu.leftOut + 20) << output.substr(0, 4000);
    EXPECT_GE(box.opaque, 1.0);
    EXPECT_LT(box.blended, 0.5) << "screens of large quads blended a frame";
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("itembox.png"), shot));
    for (int y : {200, 480, 780})
        EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(5, y), 0x1E193C, 1)) << std::hex << shot.At(5, y);
}

} // namespace
