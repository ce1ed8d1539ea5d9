// Every screen a player reaches by taps, under Xvfb against the local game server with the default
// data: on each, every shown text lies inside its widget's box (a wrapped or fixed text area),
// the widget inside its place (the nearest sized node above it) and inside the window, and no
// shown node meant to be seen draws nothing. The "texts" step writes where each text stands.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

struct TextBox {
    double left = 0, bottom = 0, right = 0, top = 0;
    bool Holds(const TextBox& inner, double slack) const
    {
        return inner.left >= left - slack && inner.right <= right + slack && inner.bottom >= bottom - slack &&
               inner.top <= top + slack;
    }
};

std::istream& operator>>(std::istream& in, TextBox& box)
{
    std::string word;
    return in >> word >> box.left >> box.bottom >> box.right >> box.top;
}

std::string DescribeTextBox(const TextBox& box)
{
    std::ostringstream text;
    text << box.left << ".." << box.right << " x " << box.bottom << ".." << box.top;
    return text.str();
}

// What a "texts" file says is cut or empty: one line a finding, "<node> \"<text>\" <why>".
// A label places its lines on whole pixels and rounds its measure: a point of slack.
std::vector<std::string> TextPlaceFindings(const std::string& file)
{
    constexpr double kSlack = 1.0;
    std::vector<std::string> findings;
    std::ifstream in(file);
    std::vector<std::string> lines;
    TextBox window;
    bool hasWindow = false;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        if (line.rfind("@window ", 0) == 0) {
            std::istringstream words(line.substr(8));
            words >> window.right >> window.top;
            hasWindow = true;
        }
    }
    if (!hasWindow) findings.push_back("no window size: the screen was not the engine's");
    std::string lastText;
    for (const std::string& line : lines) {
        if (line.rfind("@empty ", 0) == 0) {
            findings.push_back(line.substr(7) + " is shown and draws nothing");
            continue;
        }
        if (line.rfind("@place ", 0) != 0) {
            if (line.empty() || line[0] != '@') lastText = line.substr(line.find(' ') + 1);
            continue;
        }
        std::istringstream words(line.substr(7));
        std::string name, in, place;
        TextBox text, own, box;
        words >> name >> text >> own >> in >> place >> box;
        const std::string what = name + " \"" + lastText + "\"";
        if (!own.Holds(text, kSlack))
            findings.push_back(what + " needs " + DescribeTextBox(text) + " in its own box " + DescribeTextBox(own));
        if (place != "-" && !box.Holds(own, kSlack))
            findings.push_back(what + " at " + DescribeTextBox(own) + " runs out of " + place + " " + DescribeTextBox(box));
        if (hasWindow && !window.Holds(own, kSlack))
            findings.push_back(what + " at " + DescribeTextBox(own) + " runs out of the window " + DescribeTextBox(window));
    }
    return findings;
}

class TextPlacesFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    TextPlacesFlowTest() : ProgramFlowTest("textplacesflow") {}
    // A "texts" step for a screen, remembered for the checks.
    std::string Texts(const std::string& screen)
    {
        mScreens.push_back(screen);
        return "texts " + At(screen + ".txt") + "\n";
    }
    void ExpectEveryTextInPlace()
    {
        for (const std::string& screen : mScreens) {
            ASSERT_TRUE(fs::exists(At(screen + ".txt"))) << screen;
            std::string all;
            for (const std::string& finding : TextPlaceFindings(At(screen + ".txt"))) all += "  " + finding + "\n";
            EXPECT_EQ(all, "") << "on " << screen;
        }
    }
    std::vector<std::string> mScreens;
};

// Window points (the design's 640 x 960, y down): the item box (90, 830), the daily challenge
// (400, 830), the spin board (240, 830) and the events (550, 830) at the bottom, locked for a new
// player, which show their bubbles; the top bar's coins (297, 40) open the store, whose tabs stand at y 230; its
// settings (50, 45) with the Legal tab (480, 140); INBOX (560, 660) and its X (575, 35); PLAY
// (320, 660), the loadout's PLAY (470, 885), the round's pause (590, 120) and RESUME (320, 490).
// The inbox and the daily challenge are the program's own pages, not the engine's nodes: their
// texts are written without places, so only the window's size is read there.
const std::string kToTheStore = "tap 297 40\nwait Store\nframes 40\n";
const std::string kToTheLoadout = "tap 320 660\nwait BoostLoadOutView\nframes 60\n";

TEST_F(TextPlacesFlowTest, ANewPlayersScreensShowEveryTextWholeInItsPlace)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 60\n" + Texts("menu");
    script += "tap 90 830\nframes 20\n" + Texts("itemboxlock") + "frames 90\ntap 400 830\nframes 20\n" +
              Texts("dailylock") + "frames 90\ntap 240 830\nframes 20\n" + Texts("spinlock") + "frames 90\n" +
              "tap 550 830\nframes 20\n" + Texts("eventslock") + "frames 90\n";
    script += kToTheStore + Texts("store");
    for (int x : {95, 245, 395, 545})
        script += "tap " + std::to_string(x) + " 230\nframes 40\n" + Texts("store" + std::to_string(x));
    script += "key escape\nwait MainMenu\nframes 30\n";
    script += "tap 50 45\nwait SettingsMenu\nframes 30\n" + Texts("settings") + "tap 480 140\nframes 30\n" +
              Texts("legal") + "key escape\nwait MainMenu\nframes 30\n";
    script += "idle\ntap 560 660\nwait Dialog\nframes 30\n" + Texts("inbox") + "tap 575 35\nwait MainMenu\nframes 30\n";
    script += kToTheLoadout + Texts("loadout") + "tap 470 885\nwait GameUI\nframes 150\n" + Texts("round") +
              "tapuntil PauseMenu 590 120\nframes 10\n" + Texts("pause") + "tap 320 490\nwait GameUI\nwait GameEnd\n" +
              "frames 200\n" + Texts("results");
    ASSERT_EQ(RunProgram(script), "");
    ExpectEveryTextInPlace();
}

// A player the tutorial's flows have opened every feature for, whose quest board has shown its
// introduction.
class OpenFeaturesTextPlacesFlowTest : public TextPlacesFlowTest {
protected:
    OpenFeaturesTextPlacesFlowTest()
    {
        mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kFeaturesUnlocked, {"vkqUnlocked"});
    }
};

// The item box (90, 830) and its CLOSE (320, 895); the spin board (240, 830) and the daily
// challenge (400, 830), left by the back key; the quest board's X (600, 50); the
// tournaments' page (CHAMPIONS, 355, 210), its history (130, 275) and CLOSE (320, 850), and its
// first card's information (320, 475).
TEST_F(OpenFeaturesTextPlacesFlowTest, EveryFeaturesScreenShowsEveryTextWholeInItsPlace)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The board opens by itself at the first start, before the promotion.
    std::string script = "wait MainMenu\nwait VKQScene\nidle\nframes 300\n" + Texts("questboard") + "tap 600 50\n" +
                         TavoProgramTest::kClosePromotion + "idle\nframes 60\n" + Texts("menu");
    script += "tap 90 830\nwait Inventory\nidle\nframes 40\n" + Texts("itembox") + "tap 320 895\nwait MainMenu\nframes 30\n";
    script += "tap 240 830\nwait SpinBoard\nidle\nframes 60\n" + Texts("spinboard") + "key escape\nwait MainMenu\nframes 30\n";
    script += "tap 400 830\nwait DailyChallenge\nidle\nframes 30\n" + Texts("dailychallenge") +
              "key escape\nwait MainMenu\nframes 30\n";
    script += "tap 355 210\nwaitlog main menu: the pages settled on the tournaments\nframes 60\nidle\n" +
              Texts("tournaments") + "tap 130 275\nwait CSTourHistory\nidle\nframes 30\n" + Texts("history") +
              "tap 320 850\nwait MainMenu\nframes 30\ntap 320 475\nwait TourInfoAndLB\nidle\nframes 60\n" +
              Texts("tourinfo");
    ASSERT_EQ(RunProgram(script), "");
    ExpectEveryTextInPlace();
}

} // namespace
