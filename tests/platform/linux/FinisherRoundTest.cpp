// A round that earns a finisher, as the program plays it: under Xvfb against the local game
// server, whose default finisher is free and offered with 3 s left. The program takes the offer,
// and at the round's end the character (the program's own orange figure, at the board's top-left
// corner) throws its props while the gems they reach explode.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

class FinisherRoundTest : public TavoProgramTest::ProgramFlowTest {
protected:
    FinisherRoundTest() : ProgramFlowTest("finisherround") {}
};

TEST_F(FinisherRoundTest, ARoundEndsWithTheOfferedFinisherDrawnOverTheBoard)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // A scripted run keeps its own clock (1/30 s a frame): the act plays some 76 s of game time
    // after the round's screen opens. Three pictures around that moment.
    std::string script = "wait MainMenu\ntap 320 660\n"  // Play
                         "wait HarvestView\nframes 20\ntap 440 690\n"  // the rare-gem offer's NO THANKS
                         "wait BoostLoadOutView\ntap 470 885\n"  // the loadout's Play
                         "wait GameUI\nframes 2200\n";
    for (int i = 0; i < 3; ++i) script += "shot " + At("act" + std::to_string(i) + ".png") + "\nframes 40\n";
    const std::string failure = RunProgram(script);
    ASSERT_EQ(failure, "");

    std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(log.find("finisher configuration 0: 1 finishers"), std::string::npos) << "fetched from the server";
    EXPECT_NE(log.find("finisher offered: finisher-default, taken"), std::string::npos);

    // The board lies at (45, 215), 549 wide: the figure's body at the scale 549 / 640.
    int withCharacter = 0;
    for (int i = 0; i < 3; ++i) {
        TavoProgramTest::Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("act" + std::to_string(i) + ".png"), picture));
        const uint32_t body = picture.At(102, 330);
        if (TavoProgramTest::NearColour(body, 0xE0662E, 12) || TavoProgramTest::NearColour(body, 0xC8402E, 12))
            ++withCharacter;
    }
    EXPECT_GE(withCharacter, 1) << "the character shows in one of the pictures";
}

} // namespace
