// How a taken finisher's act ends, as the program plays it under Xvfb against the local game
// server (its default finisher is free and offered with 3 s left): after the character's last step
// it plays its closing animation and sound over the board, and only then is the act over and the
// character gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

class FinisherActFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    FinisherActFlowTest() : ProgramFlowTest("finisheract") {}
    std::vector<std::string> SoundLog() const
    {
        std::vector<std::string> lines;
        std::istringstream text(TavoProgramTest::FileText(mDir / "sound.txt"));
        for (std::string line; std::getline(text, line);)
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }
    // The character's orange body (the program's own figure) in a picture, at the place the local
    // server's finisher puts it: the board lies at (45, 215), 549 pixels wide.
    int CharacterPixels(const std::string& shot) const
    {
        return TavoProgramTest::CountPixels(At(shot), 45, 215, 45 + 200, 215 + 260, [](uint32_t c) {
            return TavoProgramTest::NearColour(c, 0xE0662E, 12) || TavoProgramTest::NearColour(c, 0xC8402E, 12);
        });
    }
};

// Play (a new player is offered no rare gem), the loadout's Play, then Use on the offer panel.
constexpr const char* kTakeTheFinisher = "wait MainMenu\nidle\ntap 320 660\n"
                                         "wait BoostLoadOutView\ntap 470 885\n"
                                         "wait GameUI\nwait FinisherPopup\nframes 30\ntap 220 640\n";

TEST_F(FinisherActFlowTest, TheActEndsWithTheCharactersClosingAnimationAndSound)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Pictures as the character's closing begins and a little later (its frames last some 11
    // frames of the script's clock), then once the act is long over, before the results.
    const std::string script = TavoProgramTest::kClosePromotion + kTakeTheFinisher +
                               "waitlog finisher finisher-default closes its act\n"
                               "shot " +
                               At("closing0.png") + "\nframes 3\nshot " + At("closing1.png") + "\nframes 40\nshot " +
                               At("after.png") + "\nwait GameEnd\n";
    ASSERT_EQ(RunProgram(script, "--sound-log '" + (mDir / "sound.txt").string() + "'"), "");

    // The closing's sound comes after every step's own sounds (the throws and the character's
    // move at each step's end).
    const std::vector<std::string> sounds = SoundLog();
    // Where the last of an event stands in the log (-1: nowhere).
    const auto lastOf = [&sounds](const std::string& event) {
        return static_cast<long>(sounds.rend() - std::find(sounds.rbegin(), sounds.rend(), event)) - 1;
    };
    const long closing = lastOf("Play_Rozazi_exit_finisher_default");
    const long move = lastOf("Play_Rozazi_move_finisher_default");
    const long thrown = lastOf("Play_Rozazi_throw_finisher_default");
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Play_Rozazi_exit_finisher_default"), 1)
        << ::testing::PrintToString(sounds);
    EXPECT_GE(move, 0) << "the steps' moves";
    EXPECT_GE(thrown, 0) << "the props thrown";
    EXPECT_LT(move, closing);
    EXPECT_LT(thrown, closing);

    // The character stands over the board through its closing, and is gone once the act is over.
    const int closing0 = CharacterPixels("closing0.png");
    const int closing1 = CharacterPixels("closing1.png");
    const int after = CharacterPixels("after.png");
    ASSERT_GE(after, 0);
    EXPECT_GT(closing0, after + 8000) << "as the closing begins: " << closing0 << ", after the act " << after;
    EXPECT_GT(closing1, after + 8000) << "during the closing: " << closing1 << ", after the act " << after;
}

}  // namespace
