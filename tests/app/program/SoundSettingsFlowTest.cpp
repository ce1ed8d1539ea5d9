// The sound a player hears and sets, in the program against the local game server: the settings'
// music slider dragged by the finger and the effects slider tapped set the sound layer's levels
// at once, the player's profile keeps them and the next start plays at them; a switch shows
// whether it is on; the screens play their open, tap and close sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

// Window points of the settings popup (the design, 640 x 960 with y up, turned upside down):
// the sliders' track runs from x 280 to 540.
constexpr int kSliderLeft = 280, kSliderWidth = 260;
constexpr int kMusicSliderY = 220, kSfxSliderY = 280;
constexpr int kAutoHintsX = 460, kAutoHintsY = 340;

std::string SliderPoint(int percent, int y)
{
    return std::to_string(kSliderLeft + kSliderWidth * percent / 100) + " " + std::to_string(y);
}

class SoundSettingsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SoundSettingsFlowTest() : ProgramFlowTest("tavo_soundsettings") {}

    // The sound log of the run in `folder`, one event or level a line.
    std::vector<std::string> SoundLog(const std::string& folder) const
    {
        std::vector<std::string> lines;
        std::istringstream text(TavoProgramTest::FileText(mDir / folder / "sound.txt"));
        for (std::string line; std::getline(text, line);)
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }
    // The last level the log gives the parameter ("" when it gives none).
    static std::string LastLevel(const std::vector<std::string>& log, const std::string& parameter)
    {
        std::string level;
        for (const std::string& line : log)
            if (line.rfind(parameter + "=", 0) == 0)
                level = line.substr(parameter.size() + 1);
        return level;
    }
    ProgramRun SoundRun(const std::string& folder, const std::string& script)
    {
        ProgramRun run;
        run.folder = folder;
        run.script = script;
        run.arguments = "--sound-log '" + (mDir / folder / "sound.txt").string() + "'";
        return run;
    }
    // Both runs are one player's: the second starts from the data the first left.
    void ShareData(const std::string& from, const std::string& to)
    {
        std::filesystem::create_directories(mDir / to);
        std::filesystem::copy(mDir / from / "data", mDir / to / "data", std::filesystem::copy_options::recursive);
    }
    // The effects slider's thumb dragged by `steps` (after the promotion over the first main menu)
    // to its track's left end: the label `label` says "Sound FX (off)", stands whole where its screen
    // shows it (a text its page cuts has no place) and ends left of the thumb (on the row about window
    // y `rowY`).
    void ExpectOffLabelClearOfTheThumb(const std::string& steps, const std::string& label, int rowY)
    {
        ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
        const std::string textsFile = At("off.txt"), shotFile = At("off.png");
        ASSERT_EQ(Run(SoundRun("run", TavoProgramTest::kClosePromotion + steps + "frames 10\ntexts " + textsFile +
                                          "\nshot " + shotFile + "\n")),
                  "");
        const std::string texts = TavoProgramTest::FileText(textsFile);
        EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(textsFile), label), "Sound FX (off)")
            << texts;
        // The right end of the box the label's text needs (design points, as the window's across).
        const std::string place = "@place " + label + " text ";
        const std::size_t at = texts.find(place);
        ASSERT_NE(at, std::string::npos) << "the label is cut, not whole\n" << texts;
        float left = 0, bottom = 0, right = 0;
        std::istringstream(texts.substr(at + place.size())) >> left >> bottom >> right;
        // The thumb's left edge: the first column of the effects row that its light grey fills.
        TavoProgramTest::Screenshot shot;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(shotFile, shot));
        int thumb = -1;
        for (int x = 150; x < 560 && thumb < 0; ++x) {
            int light = 0;
            for (int y = rowY - 20; y < rowY + 20; ++y)
                light += TavoProgramTest::NearColour(shot.At(x, y), 0xF4F4F4, 3) ? 1 : 0;
            thumb = light >= 6 ? x : -1;
        }
        ASSERT_GT(thumb, 0) << "no thumb on the effects row";
        EXPECT_LT(thumb, 300) << "the thumb at the track's left end";
        EXPECT_LT(right, static_cast<float>(thumb)) << "the label runs under the thumb\n" << texts;
    }
};

TEST_F(SoundSettingsFlowTest, VolumesSetByDragAndTapAreAppliedKeptAcrossARestartAndAppliedAtStart)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string first = At("first/");
    // The promotion over the first main menu closed, settings from the top bar; the music thumb
    // dragged from 90 to 30 percent; a tap on the effects track at 60 percent; Auto Hints switched
    // off; closed.
    ASSERT_EQ(Run(SoundRun("first", TavoProgramTest::kClosePromotion + "frames 30\ntap 50 45\n"
                                    "wait SettingsMenu\nframes 30\nshot " + first + "before.png\n"
                                    "swipe " + SliderPoint(90, kMusicSliderY) + " " + SliderPoint(30, kMusicSliderY) +
                                    "\nframes 10\ntap " + SliderPoint(60, kSfxSliderY) + "\nframes 10\n"
                                    "tap " + std::to_string(kAutoHintsX) + " " + std::to_string(kAutoHintsY) +
                                    "\nframes 10\nshot " + first + "after.png\n"
                                    "tap 320 810\nwait MainMenu\nframes 30\n")),
              "");
    const std::vector<std::string> firstLog = SoundLog("first");
    // The sound layer's levels followed the sliders at once (the music and effects volumes, in
    // percent).
    EXPECT_EQ(LastLevel(firstLog, "music_volume"), "30");
    EXPECT_EQ(LastLevel(firstLog, "sfx_volume"), "60");
    // The music thumb passed through the percents between: the finger's moves reached it.
    EXPECT_GE(std::count_if(firstLog.begin(), firstLog.end(),
                            [](const std::string& line) { return line.rfind("music_volume=", 0) == 0; }),
              4);

    TavoProgramTest::Screenshot before, after;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(first + "before.png", before));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(first + "after.png", after));
    const uint32_t fill = 0xF0C83C, on = 0x3CC85A;
    // The switch shows its state: on at first, off after the tap.
    EXPECT_TRUE(TavoProgramTest::NearColour(before.At(kAutoHintsX, kAutoHintsY), on)) << std::hex << before.At(kAutoHintsX, kAutoHintsY);
    EXPECT_FALSE(TavoProgramTest::NearColour(after.At(kAutoHintsX, kAutoHintsY), on, 40)) << std::hex << after.At(kAutoHintsX, kAutoHintsY);
    // The music track is filled up to its thumb: at 20 percent it is, at 50 no more.
    const auto filled = [&](const TavoProgramTest::Screenshot& shot, int percent, int y) {
        const int x = kSliderLeft + kSliderWidth * percent / 100;
        return TavoProgramTest::NearColour(shot.At(x, y + 8), fill, 24);
    };
    EXPECT_TRUE(filled(before, 60, kMusicSliderY));  // the default 75 percent
    EXPECT_TRUE(filled(after, 20, kMusicSliderY));
    EXPECT_FALSE(filled(after, 50, kMusicSliderY));

    // The next start: the levels are the player's from the start, and the settings show them.
    ShareData("first", "second");
    const std::string second = At("second/");
    ASSERT_EQ(Run(SoundRun("second", "wait MainMenu\nframes 30\ntap 50 45\nwait SettingsMenu\nframes 30\nshot " +
                                         second + "settings.png\n")),
              "");
    const std::vector<std::string> secondLog = SoundLog("second");
    EXPECT_EQ(LastLevel(secondLog, "music_volume"), "30");
    EXPECT_EQ(LastLevel(secondLog, "sfx_volume"), "60");
    // Applied before the menu's music started, not by a slider.
    const auto musicStart = std::find(secondLog.begin(), secondLog.end(), "play_music_switch_container");
    ASSERT_NE(musicStart, secondLog.end());
    EXPECT_NE(std::find(secondLog.begin(), musicStart, "music_volume=30"), musicStart);
    TavoProgramTest::Screenshot settings;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(second + "settings.png", settings));
    EXPECT_TRUE(filled(settings, 20, kMusicSliderY));
    EXPECT_FALSE(filled(settings, 50, kMusicSliderY));
    EXPECT_TRUE(filled(settings, 50, kSfxSliderY));
    EXPECT_FALSE(filled(settings, 70, kSfxSliderY));
    EXPECT_FALSE(TavoProgramTest::NearColour(settings.At(kAutoHintsX, kAutoHintsY), on, 40)) << "Auto Hints stays off";
}

TEST_F(SoundSettingsFlowTest, TheScreensPlayTheirOpenTapAndCloseSounds)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The settings (a switch, the HELP tab, CLOSE), then Play (a new player is offered no rare
    // gem), the loadout's Play, and in the round the pause screen opened and resumed.
    ASSERT_EQ(Run(SoundRun("run", TavoProgramTest::kClosePromotion +
                                      "frames 30\ntap 50 45\n"
                                      "wait SettingsMenu\nframes 30\n"
                                      "tap " +
                                      std::to_string(kAutoHintsX) + " " + std::to_string(kAutoHintsY) +
                                      "\nframes 10\ntap 320 140\nframes 30\ntap 320 810\n"
                                      "wait MainMenu\nidle\nframes 30\ntap 320 660\n"
                                      "wait BoostLoadOutView\nframes 20\ntap 470 885\n"
                                      "wait GameUI\nframes 200\ntapuntil PauseMenu 590 120\n"
                                      "frames 20\ntap 320 490\nwait GameUI\nframes 30\n")),
              "");
    const std::vector<std::string> log = SoundLog("run");
    // Each screen's sounds, in the order the player met them.
    const std::pair<const char*, const char*> expected[] = {
        {"the top bar's settings button", "Play_generic_tap"},
        {"the settings opening", "Play_generic_open"},
        {"the Auto Hints switch", "play_click"},
        {"the HELP tab", "Play_tabs_switch"},
        {"the settings closing", "Play_generic_close"},
        {"the main menu's Play", "play_button_press"},
        {"the round's pause button", "Play_generic_tap"},
        {"the pause screen opening", "Play_generic_open"},
        {"Resume", "Play_generic_tap"},
        {"the pause screen closing", "Play_generic_close"},
    };
    auto at = log.begin();
    for (const auto& [what, event] : expected) {
        at = std::find(at, log.end(), event);
        ASSERT_NE(at, log.end()) << what << ": no " << event << " after the sounds before it";
        ++at;
    }
}

// The pause screen's: in the round the pause screen; a tap on the effects track (window y 340),
// then the thumb dragged past the track's left end.
TEST_F(SoundSettingsFlowTest, ThePauseScreensOffLabelStandsClearOfTheLoweredThumb)
{
    ExpectOffLabelClearOfTheThumb("idle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\ntap 470 885\n"
                                  "wait GameUI\nframes 200\ntapuntil PauseMenu 590 120\nframes 10\n"
                                  "tap 300 340\nframes 5\nswipe 300 340 40 340\n",
                                  "SFXLabel", 340);
}

// The settings screen's sound page: the thumb tapped to the middle, then dragged past the track's
// left end.
TEST_F(SoundSettingsFlowTest, TheSettingsOffLabelStandsWholeAndClearOfTheLoweredThumb)
{
    const std::string middle = SliderPoint(50, kSfxSliderY);
    ExpectOffLabelClearOfTheThumb("frames 30\ntap 50 45\nwait SettingsMenu\nframes 30\ntap " + middle +
                                      "\nframes 5\nswipe " + middle + " 40 " + std::to_string(kSfxSliderY) + "\n",
                                  "Txt_Sfx", kSfxSliderY);
}

// The settings screen's sound page: the thumb dragged past the track's right end stands whole
// inside the page, which cuts what reaches past window x 560.
TEST_F(SoundSettingsFlowTest, TheSettingsThumbAtTheTracksRightEndStandsWholeInsideThePage)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string middle = SliderPoint(50, kSfxSliderY), shotFile = At("full.png");
    ASSERT_EQ(Run(SoundRun("run", TavoProgramTest::kClosePromotion +
                                      "frames 30\ntap 50 45\nwait SettingsMenu\nframes 30\ntap " + middle +
                                      "\nframes 5\nswipe " + middle + " 630 " + std::to_string(kSfxSliderY) +
                                      "\nframes 10\nshot " + shotFile + "\n")),
              "");
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(shotFile, shot));
    // The thumb's columns: those of the effects row that its light grey fills.
    int first = -1, last = -1;
    for (int x = 150; x < 640; ++x) {
        int light = 0;
        for (int y = kSfxSliderY - 20; y < kSfxSliderY + 20; ++y)
            light += TavoProgramTest::NearColour(shot.At(x, y), 0xF4F4F4, 3) ? 1 : 0;
        if (light >= 6) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    ASSERT_GT(first, 400) << "no thumb at the track's right end";
    EXPECT_LT(last, 559) << "the page cuts the thumb at its right edge";
}

}  // namespace
