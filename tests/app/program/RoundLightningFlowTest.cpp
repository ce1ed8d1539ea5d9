// The lightning of a star gem as a new player sees it in a round, under Xvfb against the local game
// server with its default data: a star gem made by a swipe and set off by the Detonator of the new
// player's loadout sweeps its bolts along the gem's row and column, over every cell of both and
// nowhere near the board's far corners, with its crackle, and the storm is gone again once it has
// run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

class RoundLightningFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    RoundLightningFlowTest() : ProgramFlowTest("roundlightning") {}
};

// The board's 549-pixel square at (45, 215): the window box of a cell.
struct Cell {
    int x0, y0, x1, y1;
};
Cell CellBox(int row, int column)
{
    const auto edge = [](int origin, int index) { return origin + index * 549 / 8; };
    return {edge(45, column), edge(215, row), edge(45, column + 1), edge(215, row + 1)};
}

// The bolts of a blue gem's storm: their blue, with next to no red (the blue dudu, the nearest
// colour on the board, carry some red in every pixel).
bool IsBlueBolt(uint32_t p)
{
    const int red = static_cast<int>(p >> 16 & 0xFF), green = static_cast<int>(p >> 8 & 0xFF),
              blue = static_cast<int>(p & 0xFF);
    return red < 12 && green >= 90 && green <= 140 && blue > 240;
}

int BoltPixels(const TavoProgramTest::Screenshot& picture, const Cell& cell)
{
    return TavoProgramTest::CountPixels(picture, cell.x0, cell.y0, cell.x1, cell.y1, IsBlueBolt);
}

// Seed 1 deals a board whose swap of row 3's fifth and sixth gems (window 354 and 422, 455) makes a
// blue star gem, which comes to rest in row 4, column 5. The Detonator (the loadout's second slot,
// at 390, 855) sets it off. Pictures three frames apart follow the storm; one more is taken some
// two seconds later, when it is long over.
TEST_F(RoundLightningFlowTest, AStarGemsStormSweepsItsRowAndColumnAndEnds)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kStarRow = 4, kStarColumn = 5, kShots = 14;
    std::string script = TavoProgramTest::kClosePromotion +
                         "idle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\n"
                         "tap 470 885\nwait GameUI\nframes 200\nswipe 354 455 422 455\nframes 90\nshot " +
                         At("before.png") + "\ntap 390 855\n";
    for (int i = 0; i < kShots; ++i)
        script += "frames 2\nshot " + At("storm" + std::to_string(i) + ".png") + "\n";
    script += "frames 60\nshot " + At("after.png") + "\n";
    ASSERT_EQ(RunProgram(script, "--seed 1 --sound-log '" + At("sound.txt") + "'"), "");
    EXPECT_NE(TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt").find("boost fired: Detonator"),
              std::string::npos);

    std::vector<TavoProgramTest::Screenshot> storm(kShots);
    for (int i = 0; i < kShots; ++i)
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("storm" + std::to_string(i) + ".png"), storm[i])) << i;
    TavoProgramTest::Screenshot before, after;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("before.png"), before));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("after.png"), after));
    const Cell board{45, 215, 45 + 549, 215 + 549};

    // No bolt before the gem goes off.
    EXPECT_EQ(BoltPixels(before, board), 0);
    // The bolts reach every cell of the star gem's row and of its column (each bolt's jags move, so
    // a cell may be passed over in one picture and crossed in the next).
    const auto most = [&storm](const Cell& cell) {
        int pixels = 0;
        for (const TavoProgramTest::Screenshot& picture : storm)
            pixels = std::max(pixels, BoltPixels(picture, cell));
        return pixels;
    };
    for (int k = 0; k < 8; ++k) {
        EXPECT_GT(most(CellBox(kStarRow, k)), 100) << "row " << kStarRow << ", column " << k;
        EXPECT_GT(most(CellBox(k, kStarColumn)), 100) << "row " << k << ", column " << kStarColumn;
    }
    // They stay with that row and column: the board's top left corner (two cells square) and the
    // left end of its bottom row (three cells), far from both, never show a bolt.
    const Cell topLeft{CellBox(0, 0).x0, CellBox(0, 0).y0, CellBox(1, 1).x1, CellBox(1, 1).y1};
    const Cell bottomLeft{CellBox(7, 0).x0, CellBox(7, 0).y0, CellBox(7, 2).x1, CellBox(7, 2).y1};
    EXPECT_EQ(most(topLeft), 0);
    EXPECT_EQ(most(bottomLeft), 0);
    // The storm ends by itself.
    EXPECT_EQ(BoltPixels(after, board), 0);

    // It crackles once, after the Detonator's activation.
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    const size_t activated = sounds.find("Play_Detonator_activated\n");
    ASSERT_NE(activated, std::string::npos) << sounds;
    const size_t crackle = sounds.find("play_electro_explode\n");
    EXPECT_GT(crackle, activated) << sounds;
    EXPECT_EQ(sounds.find("play_electro_explode\n", crackle + 1), std::string::npos) << sounds;
}

}  // namespace
