// The results screen after a seeded round played with a rare gem and the three boosts a new
// player's loadout starts with, as the program shows it: under Xvfb against the local game server.
// The result card shows the round's boosts at the levels it played them, and the statistics page
// the round's own figures.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

class RoundResultsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    RoundResultsFlowTest() : ProgramFlowTest("roundresultsflow") {}
};

TEST_F(RoundResultsFlowTest, TheResultsShowTheRoundsBoostsRareGemAndOwnStatistics)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The seed's board opens with red and white in turn along its top row: swapping its first two
    // gems matches nothing, twice, so the round has two missed matches and no special gem.
    const std::string swap = "swipe 79 249 148 249\nframes 60\n";
    const std::string script = "wait MainMenu\ntap 320 660\n"
                               "wait HarvestView\nframes 20\ntap 440 690\n"
                               "wait BoostLoadOutView\nframes 10\ntap 470 885\n"
                               "wait GameUI\nframes 120\n" + swap + swap + "wait GameEnd\nframes 300\ntexts " +
                               At("results.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--seed 7 --rare-gem zirorOvor"), "");
    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(At("results.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Text_Level_01"), "LVL 1");
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Text_Level_02"), "LVL 1");
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Text_Level_03"), "LVL 1");
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Txt_Number01_1"), "2");
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Txt_Number02_1"), "0.033") << "two in the round's 60 s";
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Txt_Number03_1"), "0");
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Txt_Number04_1"), "0") << "no kangaroo dudu cleared";
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Txt_Number05_1"), "1");
}

}  // namespace
