#include <gtest/gtest.h>

#include "ProgramTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/assets/GemArt.h"

namespace {

const char* const kScreenshotProgram = TavoProgramTest::kGameProgram;

using ScreenshotPicture = TavoProgramTest::Screenshot;

bool ReadScreenshotPicture(const std::string& path, ScreenshotPicture& out) { return TavoProgramTest::ReadScreenshot(path, out); }

int ScreenshotDistance(uint32_t a, uint32_t b)
{
    return std::abs(static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF)) +
           std::abs(static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF)) +
           std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
}

// The gem colour (1 to 7) nearest to a pixel, with its distance.
int NearestGemColour(uint32_t pixel, int& distance)
{
    int best = 0;
    distance = 1 << 30;
    for (int colour = Tavo::GemArt::kFirstColour; colour <= Tavo::GemArt::kLastColour; ++colour) {
        const int d = ScreenshotDistance(pixel, Tavo::GemArt::BaseColour(colour));
        if (d < distance) {
            best = colour;
            distance = d;
        }
    }
    return best;
}

// Counts the board cells whose centre shows a gem colour and collects those colours. Any
// other centre shows the board behind a gem still dropping in, or part of a gem on its way
// down: of those at most two rows' worth.
int CountGemCells(const ScreenshotPicture& picture, std::set<int>& seen)
{
    // The program's board square: cells of a ninth of the narrower side, the 8 x 8 board centred.
    const int cell = std::min(picture.width, picture.height) / 9;
    const int left = (picture.width - cell * 8) / 2, top = (picture.height - cell * 8) / 2;
    const uint32_t boardColour = picture.At(left + 2, top + 2);
    int gems = 0, moving = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const uint32_t centre = picture.At(left + column * cell + cell / 2, top + row * cell + cell / 2);
            int distance = 0;
            const int colour = NearestGemColour(centre, distance);
            if (distance <= 24) {
                ++gems;
                seen.insert(colour);
            } else if (ScreenshotDistance(centre, boardColour) > 24) {
                ++moving;
            }
        }
    EXPECT_LE(moving, 16);
    return gems;
}

class GameScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir = std::filesystem::temp_directory_path() / ("gamescreenshot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }

    // Runs the program headless for the frames and reads its last frame.
    void Shoot(const std::string& options, ScreenshotPicture& picture)
    {
        ASSERT_TRUE(std::filesystem::exists(kScreenshotProgram)) << kScreenshotProgram;
        const std::string shot = (mDir / "shot.png").string();
        const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + kScreenshotProgram +
                                    "' --headless " + options + " --screenshot '" + shot + "' --data-dir '" +
                                    (mDir / "data").string() + "' >'" + (mDir / "out.txt").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(ReadScreenshotPicture(shot, picture));
    }

    // The support log of the last run.
    std::string SupportLog() const
    {
        std::ifstream in(mDir / "data/Caches/L1_VexLog.txt");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    std::filesystem::path mDir;
};

TEST_F(GameScreenshotTest, TheRoundShowsGemsOfTheGemColoursAtCellCentres)
{
    ScreenshotPicture picture;
    // Frames run at the display's pace: enough of them for the gems to have dropped in even
    // on a busy machine.
    Shoot("--seed 4242 --frames 150", picture);
    ASSERT_EQ(picture.width, 480);
    ASSERT_EQ(picture.height, 800);
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.height; y += 4)
        for (int x = 0; x < picture.width; x += 4)
            colours.insert(picture.At(x, y));
    EXPECT_GE(colours.size(), 8u) << "the frame is nearly uniform";

    std::set<int> seen;
    const int gems = CountGemCells(picture, seen);
    EXPECT_GE(gems, 48);
    EXPECT_GE(seen.size(), 5u);
    EXPECT_NE(SupportLog().find("opened "), std::string::npos) << "the build's bundle was not opened";
}

TEST_F(GameScreenshotTest, ASeedOutsideItsRangeOrMissingIsRefused)
{
    ASSERT_TRUE(std::filesystem::exists(kScreenshotProgram));
    const std::string base = std::string("'") + kScreenshotProgram + "' --headless --frames 1 ";
    for (const char* bad : {"--seed", "--seed -1", "--seed 12x", "--seed 99999999999", "--bundle"})
        EXPECT_NE(std::system((base + bad + " >/dev/null 2>&1").c_str()), 0) << bad;
}

TEST_F(GameScreenshotTest, AMissingBundleStillPlaysTheRound)
{
    ScreenshotPicture picture;
    Shoot("--seed 5 --frames 150 --bundle '" + (mDir / "nowhere").string() + "'", picture);
    EXPECT_EQ(picture.width, 480);
    // The round plays all the same: once the gems have dropped in, every cell holds one.
    std::set<int> seen;
    EXPECT_GE(CountGemCells(picture, seen), 48);
    EXPECT_NE(SupportLog().find("no resources"), std::string::npos);
}

} // namespace
