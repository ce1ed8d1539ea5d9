// The brightness setting as a player meets it: the program under Xvfb against the local game
// server. The settings' BRIGHTNESS opens a slider over a preview of the background; SAVE keeps the
// slider's value, the back key leaves without it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

class BrightnessFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    BrightnessFlowTest() : ProgramFlowTest("brightnessflow") {}

    // The popup over the settings: SET at (50, 45), then BRIGHTNESS at (210, 650).
    static std::string OpenBrightness() { return "tap 210 650\nwait GameBrightness\nframes 30\n"; }
    // The slider's knob, a light disc on the bar at window y 600, stands at this x (0 without one).
    static int KnobX(const TavoProgramTest::Screenshot& shot)
    {
        int first = 0, last = 0;
        for (int x = 150; x < 490; ++x)
            if (TavoProgramTest::NearColour(shot.At(x, 600), 0xF4F4F4, 12)) {
                if (first == 0)
                    first = x;
                last = x;
            }
        return first == 0 ? 0 : (first + last) / 2;
    }
    // How light the preview is: the summed channels of its box (window 120..520 by 320..550).
    static int64_t PreviewLight(const TavoProgramTest::Screenshot& shot)
    {
        int64_t light = 0;
        for (int y = 330; y < 540; y += 2)
            for (int x = 130; x < 510; x += 2) {
                const uint32_t c = shot.At(x, y);
                light += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
            }
        return light;
    }
};

// A new player's brightness is three quarters: the knob three quarters along the bar and the
// preview dimmed. Dragged to the start, the preview goes dark; SAVE keeps it, so the popup opens
// again at the start. Dragged half way and left with the back key, nothing is kept.
TEST_F(BrightnessFlowTest, SaveKeepsTheSlidersBrightnessAndTheBackKeyLeavesWithoutIt)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script =
        TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 50 45\nwait SettingsMenu\nframes 30\n" +
        OpenBrightness() + "shot " + At("default.png") + "\ndrag 395 600 150 600\nframes 10\nshot " +
        At("dragged.png") + "\ntap 320 675\nwait SettingsMenu\nframes 30\n" + OpenBrightness() + "shot " +
        At("saved.png") + "\ndrag 170 600 320 600\nframes 10\nshot " + At("half.png") +
        "\nkey escape\nwait SettingsMenu\nframes 30\n" + OpenBrightness() + "shot " + At("left.png") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    TavoProgramTest::Screenshot shots[5];
    const char* const names[5] = {"default.png", "dragged.png", "saved.png", "half.png", "left.png"};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(names[i]), shots[i])) << names[i];
    const auto& [byDefault, dragged, saved, half, left] = shots;
    // The bar runs from x 170 to 470: three quarters is 395.
    EXPECT_NEAR(KnobX(byDefault), 395, 8);
    EXPECT_NEAR(KnobX(dragged), 170, 8);
    EXPECT_NEAR(KnobX(saved), 170, 8) << "SAVE did not keep the brightness";
    EXPECT_NEAR(KnobX(half), 320, 8);
    EXPECT_NEAR(KnobX(left), 170, 8) << "the back key kept the slider's brightness";
    // The preview follows the slider: dark at the start, lit at three quarters and half way.
    EXPECT_GT(PreviewLight(byDefault), PreviewLight(dragged) + 10000);
    EXPECT_LT(PreviewLight(saved), PreviewLight(half));
    EXPECT_EQ(PreviewLight(saved), PreviewLight(left));
    EXPECT_EQ(PreviewLight(dragged), PreviewLight(saved));
}

// The brightness is the round's: the backdrop around the board, the program's deep teal, is shown
// at the player's brightness. A new player's three quarters dim it; at nothing it is black.
TEST_F(BrightnessFlowTest, TheRoundsBackdropIsShownAtTheBrightnessSet)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // PLAY, the loadout's Play; the pause screen's quit, confirmed, back to the main menu.
    const std::string round = "tap 320 660\nwait BoostLoadOutView\nframes 20\ntap 470 885\nwait GameUI\nframes 60\n";
    const std::string quit = "tapuntil PauseMenu 590 120\nframes 10\ntap 320 680\nwait GenericPopup\nframes 20\n"
                             "tap 210 570\nwait MainMenu\nidle\nframes 30\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\n" + round + "shot " + At("dimmed.png") +
                         "\n" + quit + "tap 50 45\nwait SettingsMenu\nframes 30\n" + OpenBrightness() +
                         "drag 395 600 150 600\nframes 10\ntap 320 675\nwait SettingsMenu\nframes 30\n"
                         "tap 320 820\nwait MainMenu\nframes 30\n" +
                         round + "shot " + At("dark.png") + "\n"),
              "");
    // The backdrop left of the board (window x 0 to 40, y 220 to 760): the teal (23, 82, 107) at
    // three quarters, then black.
    const struct {
        const char* picture;
        uint32_t colour;
    } kLooks[] = {{"dimmed.png", 0x113E50}, {"dark.png", 0x000000}};
    for (const auto& look : kLooks) {
        TavoProgramTest::Screenshot shot;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(look.picture), shot)) << look.picture;
        const int shown = TavoProgramTest::CountPixels(
            shot, 0, 220, 40, 760, [&look](uint32_t c) { return TavoProgramTest::NearColour(c, look.colour, 6); });
        EXPECT_GT(shown, 40 * 540 * 9 / 10) << look.picture << ": " << std::hex << shot.At(20, 500);
    }
}

}  // namespace
