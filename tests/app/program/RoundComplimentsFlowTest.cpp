// The voice that praises a spectacular move while a round is played, under Xvfb against the
// local game server: strokes across the board make cascades, and the round's sounds name the
// compliments their moves earned.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {
namespace round_compliments {

namespace fs = std::filesystem;
namespace tp = TavoProgramTest;

class RoundComplimentsFlowTest : public tp::ProgramFlowTest {
protected:
    RoundComplimentsFlowTest() : ProgramFlowTest("roundcompliments") {}
};

// Three passes of strokes across a seeded board, each cell to its right-hand neighbour: some move
// among them sets off a cascade spectacular enough for the first threshold, and the board's voice
// praises it while the clock runs (before "time up"), with the compliments' voices alone.
TEST_F(RoundComplimentsFlowTest, ASpectacularMoveIsPraisedAloudWhileTheClockRuns)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    std::string strokes;
    for (int pass = 0; pass < 3; ++pass)
        strokes += tp::BoardRowStrokes(0, 7, 8);
    ASSERT_EQ(RunProgram(tp::kClosePromotion +
                             "idle\ntap 320 660\nwait BoostLoadOutView\nframes 10\ntap 470 885\n"
                             "wait GameUI\nframes 90\n" +
                             strokes + "frames 30\n",
                         "--seed 7 --sound-log '" + At("sound.txt") + "'"),
              "");
    const std::vector<std::string> kCompliments = {"play_voice_good",          "play_voice_excellent",
                                                   "play_voice_awesome",       "play_voice_spectacular",
                                                   "play_voice_extraordinary", "play_voice_unbelievable"};
    std::vector<std::string> heard;
    bool timeUp = false;
    std::istringstream sounds(tp::FileText(At("sound.txt")));
    for (std::string line; std::getline(sounds, line);) {
        if (line == "play_voice_timeup")
            timeUp = true;
        if (std::find(kCompliments.begin(), kCompliments.end(), line) == kCompliments.end())
            continue;
        EXPECT_FALSE(timeUp) << line << " after the round's time was up";
        heard.push_back(line);
    }
    EXPECT_FALSE(heard.empty()) << tp::FileText(At("sound.txt")).substr(0, 3000);
}

}  // namespace round_compliments
}  // namespace
