// A press the player holds on a framework screen's button while the window loses the input focus
// (another window clicked) is given up: its release after the focus comes back clicks nothing,
// and the next tap on the button clicks as ever. The statistics screen's back button shows it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

class HeldPressFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    HeldPressFlowTest() : ProgramFlowTest("heldpressflow") {}
};

TEST_F(HeldPressFlowTest, APressHeldWhileTheFocusGoesClicksNothingWhenReleased)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the own row's arrow of the weekly leaderboard, the info's STATS, then the
    // statistics screen's back button.
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion +
                   "idle\nframes 20\ntap 555 338\nframes 30\ntap 415 385\nwait Stats\n"
                   "frames 30\npress 40 40\nframes 10\nfocus out\nfocus in\nframes 10\nrelease 40 40\n"
                   "frames 60\ntexts " +
                   At("held.txt") + "\ntap 40 40\nwait MainMenu\nframes 10\ntexts " + At("back.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;

    // The release after the focus came back left the statistics where they were ...
    EXPECT_EQ(FirstText(ReadScreenTexts(At("held.txt")), ".l_stats_name"), "Your Stats");
    // ... and the tap that followed went back to the menu, which shows no statistics.
    EXPECT_EQ(FirstText(ReadScreenTexts(At("back.txt")), ".l_stats_name"), "<none>");
}

}  // namespace
