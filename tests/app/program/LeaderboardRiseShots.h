// The results' leaderboard rows of a round that passed a rival: the script steps that take them
// before, while and after the player's row rises one place, and the checks of what they hold.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace TavoProgramTest {

inline constexpr int kRiseSlideShots = 8;

// From the round's results on: the old order's shot and texts ("before"), eight shots two frames
// apart while the row rises ("slide0" to "slide7"), then the new order's ("after"); `at` gives
// each file's path from its name.
inline std::string LeaderboardRiseSteps(const std::function<std::string(const std::string&)>& at)
{
    std::string slide;
    for (int shot = 0; shot < kRiseSlideShots; ++shot)
        slide += "shot " + at("slide" + std::to_string(shot) + ".png") + "\nframes 2\n";
    return "waitlog leaderboard rows: the old order is shown\nframes 10\nshot " + at("before.png") + "\ntexts " +
           at("before.txt") + "\nwaitlog leaderboard rows: the player's row rises 1 place\n" + slide +
           "waitlog leaderboard rows: the rise is over\nframes 5\nshot " + at("after.png") + "\ntexts " +
           at("after.txt") + "\n";
}

// The rows in slot order, top to bottom: each row's rank and name, as the texts list them.
inline std::vector<std::string> LeaderboardRows(const std::string& texts)
{
    std::vector<std::string> shown;
    std::ifstream in(texts);
    std::string line, rank;
    while (std::getline(in, line)) {
        if (line.rfind("Text_Rank ", 0) == 0)
            rank = line.substr(10);
        if (line.rfind("Text_PlayerName ", 0) == 0)
            shown.push_back(rank + " " + line.substr(16));
    }
    return shown;
}

// The top edge of the player's green row in a shot, looked for from `top` to `bottom` down six
// columns 15 pixels apart right of the row's texts; -1 when none is drawn there. The results'
// sparkles fall over the rows: one on the row hides it in its column, and one over a yellow row
// draws a short green stroke. So an edge is where 30 green pixels follow each other down a column
// (a row is 50 high, a sparkle 20), and the highest edge the columns find is the row's.
inline int GreenRowTop(const std::string& shot, int top, int bottom)
{
    Screenshot picture;
    if (!ReadScreenshot(shot, picture))
        return -1;
    constexpr int kRun = 30;
    int edge = -1;
    for (int x = 470; x <= 545; x += 15) {
        int run = 0;
        for (int y = top; y < bottom; ++y) {
            const uint32_t c = picture.At(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            run = g > r + 60 && g > b + 30 ? run + 1 : 0;
            if (run == kRun) {
                edge = edge < 0 ? y - kRun + 1 : std::min(edge, y - kRun + 1);
                break;
            }
        }
    }
    return edge;
}

// The player's row ends one row (55 pixels) up, passing through places between the two, higher
// shot after shot, and the rise's sound is heard.
inline void ExpectTheRowSlidesUpOneRow(const std::function<std::string(const std::string&)>& at, int top, int bottom,
                                       const std::string& sounds)
{
    const int from = GreenRowTop(at("before.png"), top, bottom), to = GreenRowTop(at("after.png"), top, bottom);
    ASSERT_GT(from, 0);
    EXPECT_NEAR(to, from - 55, 2) << "the player's row ends one row up";
    int between = 0, previous = from;
    for (int shot = 0; shot < kRiseSlideShots; ++shot) {
        const int y = GreenRowTop(at("slide" + std::to_string(shot) + ".png"), top, bottom);
        EXPECT_LE(y, previous) << "shot " << shot;
        between += y > to + 2 && y < from - 2;
        previous = y;
    }
    EXPECT_GE(between, 2) << "the row jumped instead of sliding";
    const std::string heard = FileText(sounds);
    EXPECT_NE(heard.find("Play_SFX_New_Postgame_PositionRise"), std::string::npos) << heard.substr(0, 2000);
}

}  // namespace TavoProgramTest
