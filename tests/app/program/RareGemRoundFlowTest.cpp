// A round played with a rare gem the command line equips (--rare-gem), as the program plays it:
// under Xvfb against the local game server. The boxing kangaroo's gem opens the round with its
// intro: the kangaroo shows over the board in the default art's colour, and the recording sound
// driver hears the gem's own intro sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "tools/assets/RareGemArt.h"

namespace {

class RareGemRoundFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    RareGemRoundFlowTest() : ProgramFlowTest("raregemroundflow") {}
};

TEST_F(RareGemRoundFlowTest, TheEquippedKangarooOpensTheRoundWithItsIntroArtAndSound)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // From the main menu, once its promotion is closed, into a round (Play, where a new player is
    // offered no rare gem, the loadout's Play), then a picture early in the intro; the program
    // ends with the script, a few seconds in.
    const std::string script = TavoProgramTest::kClosePromotion + "idle\ntap 320 660\n"
                               "wait BoostLoadOutView\ntap 470 885\n"
                               "wait GameUI\nframes 20\nshot " + At("intro.png") + "\nframes 30\n";
    ASSERT_EQ(RunProgram(script, "--rare-gem zirorOvor --sound-log '" + At("sound.txt") + "'"), "");

    // The kangaroo's picture over the board (which lies at (45, 215), 549 wide): some thousand
    // pixels of its colour, where the board alone has a few.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("intro.png"), picture));
    int kangaroo = 0;
    for (int y = 215; y < 215 + 549 && y < picture.height; ++y)
        for (int x = 45; x < 45 + 549 && x < picture.width; ++x)
            kangaroo += TavoProgramTest::NearColour(picture.At(x, y), Tavo::DefaultAssets::kZirorOvorKangarooColour, 16);
    EXPECT_GT(kangaroo, 400) << kangaroo << " pixels of the kangaroo's colour on the board";

    std::ifstream soundFile(At("sound.txt"));
    ASSERT_TRUE(soundFile.good()) << "the sound log is written at the program's end";
    std::vector<std::string> events;
    for (std::string event; std::getline(soundFile, event);)
        events.push_back(event);
    // Its intro sound, once: the gem's widget posts it as its intro starts, with the board.
    EXPECT_EQ(std::count(events.begin(), events.end(), "play_zirorovor_intro"), 1);
}

}  // namespace
