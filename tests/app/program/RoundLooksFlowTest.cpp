// A new player's round as the program draws it, under Xvfb against the local game server: the
// heads-up display's multiplier counter and the boost slots play the looks of their states.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {
namespace roundlooks {

// The round's three boost slots (window points, y down): the slot's plate is 140 points square
// round the middle, its icon 100.
constexpr int kSlotX[] = {240, 390, 540};
constexpr int kSlotY = 855;
const char* const kSlotNode[] = {"FileNode_Boost_Slot_01", "FileNode_Boost_Slot_02", "FileNode_Boost_Slot_03"};

// From the main menu into a round with the new player's loadout (Scrambler, Detonator, Extra Time).
const std::string kToRound = TavoProgramTest::kClosePromotion +
                             "wait MainMenu\nidle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\n"
                             "tap 470 885\nwait GameUI\nwaitlog round boosts: Scrambler, Detonator, ExtraTime\n";

class RoundLooksFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    RoundLooksFlowTest() : TimelineFlowTest("roundlooks") {}

    TavoProgramTest::Screenshot Picture(const std::string& name)
    {
        TavoProgramTest::Screenshot picture;
        EXPECT_TRUE(TavoProgramTest::ReadScreenshot(At(name + ".png"), picture)) << name;
        return picture;
    }
    // The pixels of slot `slot`'s plate outside its icon that `test` holds for.
    template <typename Test>
    static int PlatePixels(const TavoProgramTest::Screenshot& picture, int slot, Test test)
    {
        const int x = kSlotX[slot];
        return TavoProgramTest::CountPixels(picture, x - 70, kSlotY - 70, x + 70, kSlotY + 70,
                                            [&](uint32_t p) {
                                                return test(static_cast<int>(p >> 16 & 0xFF),
                                                            static_cast<int>(p >> 8 & 0xFF),
                                                            static_cast<int>(p & 0xFF));
                                            }) -
               TavoProgramTest::CountPixels(picture, x - 50, kSlotY - 50, x + 50, kSlotY + 50, [&](uint32_t p) {
                   return test(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                               static_cast<int>(p & 0xFF));
               });
    }
    static int Frame(const TavoProgramTest::ScreenTexts& texts, int slot, const std::string& animation)
    {
        return TavoProgramTest::TimelineFrame(texts, kSlotNode[slot], animation);
    }
};

// An active boost's plate is green; an unavailable one's dark and reddish, faded over the footer.
const auto kGreen = [](int r, int g, int b) { return g > r + 50 && g > b + 20; };
const auto kUnavailable = [](int r, int g, int b) { return r > g + 8 && b > g + 15 && g < 70; };

// The slots wait unavailable until play begins, then each plays its active look; a tap on the
// Detonator plays its press (the icon squeezes), and its one use spent it plays the unavailable
// look and keeps it, while the Scrambler, with uses left, stays active. The counter "x1" swells
// as the round shows its first multiplier.
TEST_F(RoundLooksFlowTest, TheBoostSlotsAndTheMultiplierPlayTheLooksOfTheRoundsStates)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = kToRound + Shots("start", 2) + "waitlog colours \nframes 30\n" + Shots("active") +
                               "tap 390 855\n" + Shots("press", 2) + "waitlog boost fired: Detonator\nframes 60\n" +
                               Shots("spent");
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;

    // The counter, "x1" above the board's left corner.
    ExpectTimelineMoves("start", "FileNode_Multiplier", "animation_Multiplier", {10, 100, 150, 180});
    const TavoProgramTest::Screenshot start = Picture("start3");
    const TavoProgramTest::Screenshot active = Picture("active1");
    const TavoProgramTest::Screenshot press = Picture("press1");
    const TavoProgramTest::Screenshot spent = Picture("spent1");
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(kSlotNode[slot]);
        EXPECT_GT(PlatePixels(start, slot, kUnavailable), 3000);
        EXPECT_EQ(PlatePixels(start, slot, kGreen), 0);
        EXPECT_GT(PlatePixels(active, slot, kGreen), 3000);
        // The active look loops (a held look: the plate rests while the player thinks).
        int frames[3];
        for (int shot = 0; shot < 3; ++shot) {
            frames[shot] = Frame(ReadScreenTexts(At("active" + std::to_string(shot + 1) + ".txt")), slot,
                                 "animation_Interactive_Active");
            EXPECT_GE(frames[shot], 0) << "shot " << shot + 1;
        }
        EXPECT_FALSE(frames[0] == frames[1] && frames[1] == frames[2]) << frames[0];
    }
    // The press: the Detonator's slot plays it and its icon is drawn squeezed.
    const TavoProgramTest::ScreenTexts pressed = ReadScreenTexts(At("press1.txt"));
    EXPECT_GE(Frame(pressed, 1, "animation_Interactive_OnPress"), 0) << TavoProgramTest::FileText(At("press1.txt"));
    EXPECT_GT(TavoProgramTest::ChangedPixels(active, press, 340, 805, 440, 905), 300);
    EXPECT_GE(Frame(pressed, 0, "animation_Interactive_Active"), 0);
    EXPECT_GE(Frame(pressed, 2, "animation_Interactive_Active"), 0);
    // Spent: the unavailable look plays after the press and is kept.
    bool unavailable = false;
    for (int shot = 1; shot <= 3; ++shot)
        unavailable = unavailable || Frame(ReadScreenTexts(At("press" + std::to_string(shot) + ".txt")), 1,
                                           "animation_Interactive_Unavailable") >= 0;
    EXPECT_TRUE(unavailable) << TavoProgramTest::FileText(At("press3.txt"));
    EXPECT_GT(PlatePixels(spent, 1, kUnavailable), 3000);
    EXPECT_GT(PlatePixels(spent, 0, kGreen), 3000);
    EXPECT_GT(PlatePixels(spent, 2, kGreen), 3000);
}

}  // namespace roundlooks
}  // namespace
