// A boost slot's feedback as a new player sees it in a round, under Xvfb against the local game
// server with its default data: the Detonator of the new player's loadout, tapped with a star gem
// on the board, sends its spark from the slot up over the display and the board's cells to the
// gem, where it bursts, and both are gone soon after.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "tools/assets/DefaultAssets.h"

namespace {

class BoostFeedbackFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    BoostFeedbackFlowTest() : ProgramFlowTest("boostfeedback") {}
};

struct Box {
    int x0, y0, x1, y1;
};

// The feedback's stars (the default art's colour; no gem and none of the storm's bolts is near it).
bool IsFeedback(uint32_t p) { return TavoProgramTest::NearColour(p, Tavo::DefaultAssets::kBoostFeedbackColour, 48); }

int FeedbackPixels(const TavoProgramTest::Screenshot& picture, const Box& box)
{
    return TavoProgramTest::CountPixels(picture, box.x0, box.y0, box.x1, box.y1, IsFeedback);
}

// Seed 1 deals a board whose swap of row 3's fifth and sixth gems (window 354 and 422, 455) makes a
// blue star gem, which comes to rest in row 4, column 5 (window 388..457 by 489..558 of the board's
// 549-pixel square at 45, 215). The Detonator (the loadout's second slot, at 390, 855) sets it off:
// its spark flies straight up column 5, over the display between the board's bottom edge (766) and
// the slot, and over the cells of rows 7 to 5. A picture is taken as the tap is taken in, then one
// each frame, and one a second later.
TEST_F(BoostFeedbackFlowTest, TheDetonatorsSparkFliesFromItsSlotOverTheDisplayAndTheBoardToTheStarGem)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kShots = 12;
    std::string script = TavoProgramTest::kClosePromotion +
                         "idle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\n"
                         "tap 470 885\nwait GameUI\nframes 200\nswipe 354 455 422 455\nframes 90\nshot " +
                         At("before.png") + "\ntap 390 855\n";
    for (int i = 0; i < kShots; ++i)
        script += (i > 0 ? "frames 1\nshot " : "shot ") + At("flight" + std::to_string(i) + ".png") + "\n";
    script += "frames 30\nshot " + At("after.png") + "\n";
    ASSERT_EQ(RunProgram(script, "--seed 1"), "");
    EXPECT_NE(TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt").find("boost fired: Detonator"),
              std::string::npos);

    std::vector<TavoProgramTest::Screenshot> flight(kShots);
    for (int i = 0; i < kShots; ++i)
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("flight" + std::to_string(i) + ".png"), flight[i])) << i;
    TavoProgramTest::Screenshot before, after;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("before.png"), before));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("after.png"), after));
    const Box window{0, 0, before.width, before.height};
    const Box overDisplay{360, 766, 460, 860}, overCells{360, 558, 460, 766}, gem{388, 489, 457, 558};
    // Around the path and the burst at its end; nothing of the feedback shows anywhere else.
    const Box around{300, 360, 560, 860};

    // None before the tap.
    EXPECT_EQ(FeedbackPixels(before, window), 0);
    // On its way the spark is drawn over the display and over the board's cells (under either, no
    // pixel of it would show), then it bursts over the gem: the most of it in each place, and the
    // first picture with the most there.
    const auto most = [&flight](const Box& box, int& first) {
        int pixels = 0;
        for (int i = 0; i < kShots; ++i)
            if (const int seen = FeedbackPixels(flight[i], box); seen > pixels) {
                pixels = seen;
                first = i;
            }
        return pixels;
    };
    int atDisplay = -1, atCells = -1, atGem = -1;
    EXPECT_GT(most(overDisplay, atDisplay), 100);
    EXPECT_GT(most(overCells, atCells), 500);
    EXPECT_GT(most(gem, atGem), 600);
    EXPECT_LT(atDisplay, atCells);
    EXPECT_LT(atCells, atGem);
    for (int i = 0; i < kShots; ++i)
        EXPECT_EQ(FeedbackPixels(flight[i], window), FeedbackPixels(flight[i], around)) << "picture " << i;
    // Both are gone by themselves.
    EXPECT_EQ(FeedbackPixels(after, window), 0);
}

}  // namespace
