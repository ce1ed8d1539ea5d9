// A new player's round as the program draws it, under Xvfb against the local game server: the
// heads-up display's multiplier counter and the boost slots play the looks of their states.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "RoundSlotShots.h"
#include "TimelineShots.h"

namespace {
namespace roundlooks {

using TavoProgramTest::kSlotNode;
using TavoProgramTest::kToRound;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

class RoundLooksFlowTest : public TavoProgramTest::RoundSlotFlowTest {
protected:
    RoundLooksFlowTest() : RoundSlotFlowTest("roundlooks") {}

    // The local server's boosts, the script steps of the boost `id` changed by `change`; false
    // when the server's boosts have no such boost.
    bool ServeActionsAs(const std::string& id, const std::function<void(Json::Value&)>& change)
    {
        return ServeBoostAs(id, [&](Json::Value& root) { change(root["Actions"]["Array"]["value"]); });
    }
    // A one-shot animation caught in some of `count` looks: it played on the node in two of them
    // at different frames, and the box of the window changed between those two.
    void ExpectPlaysAndMoves(const std::string& name, int count, const std::string& node, const std::string& animation,
                             Box box)
    {
        std::vector<std::pair<int, TavoProgramTest::Screenshot>> playing;
        for (int look = 1; look <= count; ++look) {
            const std::string at = name + std::to_string(look);
            const int frame = TavoProgramTest::TimelineFrame(ReadScreenTexts(At(at + ".txt")), node, animation);
            if (frame >= 0)
                playing.emplace_back(frame, Picture(at));
        }
        ASSERT_GE(playing.size(), 2u) << node << " played " << animation << " in fewer than two looks";
        int changed = 0;
        for (size_t a = 0; a < playing.size(); ++a)
            for (size_t b = a + 1; b < playing.size(); ++b)
                if (playing[a].first != playing[b].first)
                    changed = std::max(changed, TavoProgramTest::ChangedPixels(playing[a].second, playing[b].second,
                                                                               box.x0, box.y0, box.x1, box.y1));
        EXPECT_GT(changed, 20) << animation;
    }
    // The server's Extra Time, given a step more that settles the board's special gems back.
    bool ServeUnscramblingExtraTime()
    {
        return ServeActionsAs("ExtraTime", [](Json::Value& actions) {
            Json::Value unscramble;
            unscramble["ActionPerformUnscramble"] = Json::objectValue;
            actions.append(unscramble);
        });
    }
    void ExpectTheFlameGemBurstEnds();
    // One 8-bit channel of a 0xRRGGBB pixel.
    static int Channel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }
    // The orange of the round's glows and bursts: red, with some green and little blue.
    static bool IsOrange(uint32_t pixel)
    {
        const int r = Channel(pixel, 16), g = Channel(pixel, 8), b = Channel(pixel, 0);
        return r > 150 && g > 60 && g < r - 50 && b < 90;
    }
    // The board's rectangle in the window, as the round logs it once its first gems rest.
    Box BoardBox()
    {
        std::istringstream line(LastLogLine("board "));
        std::string word;
        int x = 0, y = 0, width = 0, height = 0;
        line >> word >> x >> y >> width >> height;
        EXPECT_GT(width, 0) << LastLogLine("board ");
        return {x, y, x + width, y + height};
    }
    // Small squares at the four corners of every cell of the board: the gems, round or rounded,
    // leave them to the check under them.
    static std::vector<Box> CellCorners(const Box& board)
    {
        std::vector<Box> corners;
        const int side = 3, inset = 2;
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const int x0 = board.x0 + (board.x1 - board.x0) * column / 8;
                const int x1 = board.x0 + (board.x1 - board.x0) * (column + 1) / 8;
                const int y0 = board.y0 + (board.y1 - board.y0) * row / 8;
                const int y1 = board.y0 + (board.y1 - board.y0) * (row + 1) / 8;
                for (const int x : {x0 + inset, x1 - inset - side})
                    for (const int y : {y0 + inset, y1 - inset - side})
                        corners.push_back({x, y, x + side, y + side});
            }
        return corners;
    }
    static int PixelsIn(const std::vector<Box>& boxes)
    {
        int pixels = 0;
        for (const Box& box : boxes)
            pixels += (box.x1 - box.x0) * (box.y1 - box.y0);
        return pixels;
    }
    // The corners of the board's checks left and right of the pause panel (window x 70 to 570).
    static std::vector<Box> ChecksBesideThePausePanel(const Box& board)
    {
        std::vector<Box> checks;
        for (const Box& corner : CellCorners(board))
            if (corner.x1 <= 70 || corner.x0 >= 570)
                checks.push_back(corner);
        EXPECT_EQ(checks.size(), 32u);
        return checks;
    }
    // How a picture under the pause screen's scrim holds the round of `before`: the share of its
    // brightness the display's header kept, and the pixels of `boxes` that
    // are not the round's darkened by that share.
    struct Dimming {
        double kept = 0.0;
        int seen = 0, wrong = 0;
    };
    static Dimming DimmedAsTheRound(const TavoProgramTest::Screenshot& before,
                                    const TavoProgramTest::Screenshot& dimmed, const std::vector<Box>& boxes)
    {
        // A point of the display's header bar, clear of the rainbow's reach.
        const uint32_t back = before.At(5, 10), now = dimmed.At(5, 10);
        Dimming dimming;
        dimming.kept = static_cast<double>(Channel(now, 16) + Channel(now, 8) + Channel(now, 0)) /
                       std::max(1, Channel(back, 16) + Channel(back, 8) + Channel(back, 0));
        for (const Box& box : boxes)
            for (int py = box.y0; py < box.y1; ++py)
                for (int px = box.x0; px < box.x1; ++px) {
                    ++dimming.seen;
                    for (const int c : {16, 8, 0})
                        if (std::abs(Channel(dimmed.At(px, py), c) - dimming.kept * Channel(before.At(px, py), c)) >
                            3) {
                            ++dimming.wrong;
                            break;
                        }
                }
        return dimming;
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
    ExpectEveryResourceRead();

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

// The bars over and under the board stand on its borders: the grid's edge lines lie along the
// top border of the top row of gems and the bottom border of the bottom row (the board, window x
// 45 to 594, y 215 to 764), and the score bar rests on the top line, its score above the gems.
TEST_F(RoundLooksFlowTest, TheGridLinesAndTheScoreBarStandOnTheBoardsBorders)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = kToRound + "waitlog colours \nframes 30\nshot " + At("board.png") + "\n";
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    const TavoProgramTest::Screenshot picture = Picture("board");
    // The lines' pale blue (180, 190, 230).
    const auto line = [](uint32_t p) {
        const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                  b = static_cast<int>(p & 0xFF);
        return std::abs(r - 180) < 12 && std::abs(g - 190) < 12 && std::abs(b - 230) < 12;
    };
    // Rows 212 to 214 and 766 to 768 are the lines' whole rows; across the board's width and the
    // bars' overhang (window x 10 to 629) nearly every pixel of them is line.
    EXPECT_GT(TavoProgramTest::CountPixels(picture, 10, 212, 630, 215, line), 3 * 600);
    EXPECT_GT(TavoProgramTest::CountPixels(picture, 10, 766, 630, 769, line), 3 * 600);
    // No line lies over the gems nor in the score bar above them: a gem's highlight or a sparkle
    // may share the lines' colour here and there, a line would fill whole rows.
    EXPECT_LT(TavoProgramTest::CountPixels(picture, 10, 140, 630, 210, line), 200);
    EXPECT_LT(TavoProgramTest::CountPixels(picture, 45, 218, 595, 763, line), 200);
    // The score "0", centred in the bar (window y 145 to 215), just above the top line: its white
    // over the round's backdrop, where more of the glyph than of the backdrop shows (its softened
    // edge takes the backdrop's colour, which a new player's brightness dims).
    const uint32_t backdrop = TavoProgramTest::RoundBackdrop(TavoProgramTest::kNewPlayerBrightness);
    const auto bright = [backdrop](uint32_t p) {
        for (int shift : {16, 8, 0})
            if ((p >> shift & 0xFF) * 2 <= (backdrop >> shift & 0xFF) + 255)
                return false;
        return true;
    };
    EXPECT_GT(TavoProgramTest::CountPixels(picture, 280, 160, 360, 202, bright), 150);
    EXPECT_EQ(TavoProgramTest::CountPixels(picture, 280, 120, 360, 150, bright), 0);
}

// Blazing speed's glow: a boost whose script starts blazing speed and shows its feedback (the
// server's Extra Time, given those two steps more) lights four orange bars round the score bar,
// which breathe while the speed lasts and are gone once it has ended.
TEST_F(RoundLooksFlowTest, ABoostThatStartsBlazingSpeedGlowsRoundTheScoreBarUntilTheSpeedEnds)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeActionsAs("ExtraTime", [](Json::Value& actions) {
        Json::Value start, show;
        start["ActionStartBlazingSpeedForcefully"] = Json::objectValue;
        show["ActionShowBlazingSpeedFeedback"]["showGlow"]["Number"]["value"] = 1;
        actions.append(start);
        actions.append(show);
    }));
    // Looks five frames apart: the glow's breath is some 16 of the program's frames, so looks
    // eight apart fall at about the same point of it.
    const std::string script = kToRound + "waitlog colours \nframes 30\nshot " + At("before.png") +
                               "\ntap 540 855\nwaitlog boost fired: ExtraTime\nframes 20\n" + Shots("glow", 5) +
                               "frames 400\n" + Shots("after");
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    const auto bars = [&](const std::string& name) {
        // The top and bottom bars of the score bar (window rows 145 to 153 and 207 to 215).
        const TavoProgramTest::Screenshot picture = Picture(name);
        return TavoProgramTest::CountPixels(picture, 10, 141, 630, 157, IsOrange) +
               TavoProgramTest::CountPixels(picture, 10, 203, 630, 219, IsOrange);
    };
    EXPECT_EQ(bars("before"), 0);
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("glow1.txt")), "Text_GameTime", "BLAZING SPEED!"))
        << TavoProgramTest::FileText(At("glow1.txt"));
    int lit = 0;
    for (int shot = 1; shot <= 3; ++shot)
        lit = std::max(lit, bars("glow" + std::to_string(shot)));
    EXPECT_GT(lit, 4000);
    ExpectTimelineMoves("glow", "FileNode_BlazeGlow", "animation_BlazeIdle", {10, 141, 630, 157});
    // The speed over, its outro has faded the bars out and hidden them.
    EXPECT_FALSE(ShowsText(ReadScreenTexts(At("after1.txt")), "Text_GameTime", "BLAZING SPEED!"));
    EXPECT_TRUE(TavoProgramTest::TimelinesOn(ReadScreenTexts(At("after1.txt")), "FileNode_BlazeGlow").empty());
    EXPECT_EQ(bars("after1"), 0);
}

// From the main menu into a round with the Multiplier boost in the loadout's first slot: the
// first slot card's REMOVE, then the grid's Multiplier (first of its second row) and Use; the
// round runs until the Multiplier has charged.
const std::string kToRoundWithMultiplier =
    TavoProgramTest::kClosePromotion +
    "wait MainMenu\nidle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\n"
    "tap 150 260\nframes 30\ntap 430 540\nframes 30\ntap 104 707\nframes 20\n"
    "tap 210 540\nframes 20\ntap 470 885\nwait GameUI\n"
    "waitlog round boosts: Multiplier, Detonator, ExtraTime\nwaitlog colours \nwaitlog boost ready: Multiplier\n"
    "frames 30\n";

// The Multiplier boost, put in the loadout's first slot, raises the round's multiplier: a gold
// burst grows and fades over the counter, which then reads x2.
TEST_F(RoundLooksFlowTest, TheMultiplierBoostBurstsOverTheCounterItRaises)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = kToRoundWithMultiplier + "shot " + At("before.png") + "\ntap 240 855\n" +
                               Shots("burst", 2) + "waitlog boost fired: Multiplier\nframes 30\ntexts " +
                               At("after.txt") + "\n";
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    const auto gold = [](uint32_t p) {
        const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                  b = static_cast<int>(p & 0xFF);
        return r > 120 && g > 90 && b < r - 60;
    };
    // Round the counter, "x1" at (80, 140) in the window.
    EXPECT_EQ(TavoProgramTest::CountPixels(Picture("before"), 0, 90, 170, 190, gold), 0);
    int shown = 0;
    for (int shot = 1; shot <= 3; ++shot)
        shown = std::max(shown,
                         TavoProgramTest::CountPixels(Picture("burst" + std::to_string(shot)), 0, 90, 170, 190, gold));
    EXPECT_GT(shown, 1000);
    ExpectTimelineMoves("burst", "Layer_Multiplier_FX", "animation_Multiplier", {0, 90, 170, 190});
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("after.txt")), "Text_Multiplier", "x2"))
        << TavoProgramTest::FileText(At("after.txt"));
}

// A boost's timed raise (the server's Multiplier, its first step a raise by 2 for four seconds of
// the round's clock): while it lasts the counter gives way to the multiplier with the raise, "x3",
// and the raise "x2" above it, which pop in; when it ends the counter swells back to "x1".
TEST_F(RoundLooksFlowTest, ATimedMultiplierRaiseInflatesTheCounterUntilItEnds)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeActionsAs("Multiplier", [](Json::Value& actions) {
        Json::Value raise;
        raise["ActionIncreaseMultiplier"]["val"]["Number"]["value"] = 2;
        raise["ActionIncreaseMultiplier"]["duration"]["Number"]["value"] = 400;
        actions[0] = raise;
    }));
    const std::string script = kToRoundWithMultiplier + "shot " + At("before.png") + "\ntexts " + At("before.txt") +
                               "\ntap 240 855\nwaitlog boost multiplier: 2\n" + Moments("raise", 6) + "frames 30\n" +
                               Shots("held") + "waitlog boost multiplier: 0\n" + Shots("after", 4);
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    // The counter, "x1" at (80, 140) in the window, and the raise above it.
    const Box counter{0, 90, 170, 190};
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("before.txt")), "Text_Multiplier", "x1"));
    ExpectPlaysAndMoves("raise", 6, "FileNode_Multiplier", "animation_MultiplierAnim", counter);
    const TavoProgramTest::ScreenTexts held = ReadScreenTexts(At("held1.txt"));
    EXPECT_TRUE(ShowsText(held, "Text_Multiplier_InflatedValue", "x3")) << TavoProgramTest::FileText(At("held1.txt"));
    EXPECT_TRUE(ShowsText(held, "Text_Multiplier_Delta", "x2")) << TavoProgramTest::FileText(At("held1.txt"));
    EXPECT_EQ(held.count("Text_Multiplier"), 0u) << "the plain counter gave way";
    EXPECT_GT(TavoProgramTest::ChangedPixels(Picture("before"), Picture("held1"), counter.x0, counter.y0, counter.x1,
                                             counter.y1),
              100);
    // The raise over: the plain counter swells back in, the raise gone.
    ExpectTimelineMoves("after", "FileNode_Multiplier", "animation_Multiplier", counter);
    const TavoProgramTest::ScreenTexts after = ReadScreenTexts(At("after3.txt"));
    EXPECT_TRUE(ShowsText(after, "Text_Multiplier", "x1")) << TavoProgramTest::FileText(At("after3.txt"));
    EXPECT_EQ(after.count("Text_Multiplier_InflatedValue") + after.count("Text_Multiplier_Delta"), 0u);
    EXPECT_GT(TavoProgramTest::ChangedPixels(Picture("held1"), Picture("after3"), counter.x0, counter.y0, counter.x1,
                                             counter.y1),
              100);
}

// A flame gem made on the board bursts into being: orange rings grow from its cell over the gems
// round it, and once the burst has played (twelve frames) the board shows the gems and their
// checks again, the flame gems' own sparks aside.
void RoundLooksFlowTest::ExpectTheFlameGemBurstEnds()
{
    std::string looks;
    const int count = 40;
    for (int look = 1; look <= count; ++look)
        looks += "frames 3\nshot " + At("burst" + std::to_string(look) + ".png") + "\n";
    const std::string script = kToRound + "waitlog colours \nframes 30\nshot " + At("before.png") +
                               "\ntap 540 855\nwaitlog boost fired: ExtraTime\n" + looks + "frames 240\n" +
                               Shots("after");
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    const std::vector<Box> corners = CellCorners(BoardBox());
    // The burst's orange over the checks at the cells' corners, where no gem reaches.
    const auto orange = [&](const std::string& name) {
        const TavoProgramTest::Screenshot picture = Picture(name);
        int pixels = 0;
        for (const Box& corner : corners)
            pixels += TavoProgramTest::CountPixels(picture, corner.x0, corner.y0, corner.x1, corner.y1, IsOrange);
        return pixels;
    };
    EXPECT_EQ(orange("before"), 0);
    int burst = 0;
    for (int look = 1; look <= count; ++look)
        burst = std::max(burst, orange("burst" + std::to_string(look)));
    EXPECT_GT(burst, 100);
    // What stays is at most a few sparks of the flame gems themselves (a burst left on the board
    // keeps most of its pixels there).
    for (const char* name : {"after1", "after2", "after3"})
        EXPECT_LT(orange(name), burst / 4) << name << ": the burst's " << burst << " of " << PixelsIn(corners);
}

// Made by a match once a boost has settled the board by colour (the server's Extra Time, given
// that step more).
TEST_F(RoundLooksFlowTest, AFlameGemMadeAfterTheBoardIsSettledBurstsAndTheBurstEnds)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeUnscramblingExtraTime());
    ExpectTheFlameGemBurstEnds();
}

// Made by a boost that turns a gem into one (Extra Time, its first step replaced by the mystery
// boost's).
TEST_F(RoundLooksFlowTest, AFlameGemABoostMakesBurstsAndTheBurstEnds)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeActionsAs("ExtraTime", [](Json::Value& actions) {
        Json::Value& step = (actions[0] = Json::objectValue)["ActionConvertRandomGem"];
        step["from"]["String"]["value"] = "NormalDudu";
        step["count"]["Number"]["value"] = 1;
        step["to"]["String"]["value"] = "FlameGem";
    }));
    ExpectTheFlameGemBurstEnds();
}

// A boost whose script settles the board's special gems back (the server's Extra Time, given that
// step more) plays the game view's rainbow behind the board as it fires: bands of colour shine
// round the board, slide and fade, and the screen round the board looks as before once it is over.
TEST_F(RoundLooksFlowTest, ABoostThatUnscramblesPlaysTheRainbowBehindTheBoard)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeUnscramblingExtraTime());
    const std::string script = kToRound + "waitlog colours \nframes 30\nshot " + At("before.png") +
                               "\ntap 540 855\nwaitlog boost fired: ExtraTime\n" + Moments("rainbow", 6) +
                               "frames 90\n" + Shots("after");
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    // Round the board's checks (window x 10 to 629, y 180 to 799): the strips beside them, the
    // bar under them left of the boost slots and the score bar's stretch right of its score,
    // where the display draws nothing that changes.
    const TavoProgramTest::Screenshot before = Picture("before");
    const Box strips[] = {{0, 180, 10, 800}, {630, 180, 640, 800}, {0, 800, 165, 820}, {400, 152, 550, 180}};
    const auto round = [&](const TavoProgramTest::Screenshot& picture) {
        int changed = 0;
        for (const Box& strip : strips)
            changed += TavoProgramTest::ChangedPixels(before, picture, strip.x0, strip.y0, strip.x1, strip.y1);
        return changed;
    };
    ExpectPlaysAndMoves("rainbow", 6, "Layer_Rainbow", "animation_Boost_Pressed", {0, 180, 10, 800});
    int shone = 0;
    for (int look = 1; look <= 6; ++look)
        shone = std::max(shone, round(Picture("rainbow" + std::to_string(look))));
    EXPECT_GT(shone, 6000);
    EXPECT_TRUE(TavoProgramTest::TimelinesOn(ReadScreenTexts(At("after1.txt")), "Layer_Rainbow").empty());
    EXPECT_LT(round(Picture("after1")), shone / 20) << shone;
}

// The same boost fired just before the round is paused: the rainbow plays on under the pause
// screen's scrim, where the gems are put away, and shows through the board's checks beside the
// pause panel (the checks there differ from the round's checks dimmed); once it is over they
// are the round's checks dimmed again.
TEST_F(RoundLooksFlowTest, ABoostsRainbowShowsThroughTheBoardsChecks)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeUnscramblingExtraTime());
    const std::string script = kToRound + "waitlog colours \nframes 30\nshot " + At("before.png") +
                               "\ntap 540 855\nwaitlog boost fired: ExtraTime\ntapuntil PauseMenu 590 120\n" +
                               Moments("rainbow", 6) + "frames 90\n" + Shots("paused");
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    const TavoProgramTest::Screenshot before = Picture("before");
    const Box board = BoardBox();
    const std::vector<Box> checks = ChecksBesideThePausePanel(board);
    int through = 0;
    for (int look = 1; look <= 6; ++look) {
        const std::string name = "rainbow" + std::to_string(look);
        through = std::max(through, DimmedAsTheRound(before, Picture(name), checks).wrong);
    }
    EXPECT_GT(through, PixelsIn(checks) / 2) << "of " << PixelsIn(checks);
    // The bands slide and fade behind the checks: their pixels there change as the rainbow plays.
    ExpectPlaysAndMoves("rainbow", 6, "Layer_Rainbow", "animation_Boost_Pressed", {board.x0, board.y0, 70, board.y1});
    for (const char* name : {"paused1", "paused3"}) {
        const Dimming dimming = DimmedAsTheRound(before, Picture(name), checks);
        EXPECT_EQ(dimming.wrong, 0) << name << ": of " << dimming.seen << " pixels, darkened to " << dimming.kept;
    }
    EXPECT_TRUE(TavoProgramTest::TimelinesOn(ReadScreenTexts(At("paused1.txt")), "Layer_Rainbow").empty());
}

// Paused, the round lies dimmed under the pause screen's scrim, and so it stays under the
// confirmation of a return to the main menu over it, frame after frame (the layers under the
// scrim then come from a picture kept of them): beside the pause panel the board's checks are
// the round's checks, and the screen beside the board the round's screen, darkened as much as
// the display's header: neither opaque nor lost.
TEST_F(RoundLooksFlowTest, UnderThePauseScreenAndItsConfirmationTheBoardsChecksStayDimmedAsTheRound)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = std::string(kToRound) + "waitlog colours \nframes 30\nshot " + At("before.png") +
                               "\ntapuntil PauseMenu 590 120\nframes 10\n" + Shots("pause", 10) +
                               "tap 320 680\nwait GenericPopup\nframes 10\n" + Shots("confirm", 10);
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("confirm1.txt")), "Text_Notify_Header", "RETURN TO THE MAIN MENU?"))
        << TavoProgramTest::FileText(At("confirm1.txt"));
    const TavoProgramTest::Screenshot before = Picture("before");
    const Box board = BoardBox();
    std::vector<Box> boxes = ChecksBesideThePausePanel(board);
    boxes.push_back({0, board.y0, board.x0 - 2, board.y1});
    boxes.push_back({board.x1 + 2, board.y0, 640, board.y1});
    for (const char* name : {"pause1", "pause2", "pause3", "confirm1", "confirm2", "confirm3"}) {
        SCOPED_TRACE(name);
        const Dimming dimming = DimmedAsTheRound(before, Picture(name), boxes);
        EXPECT_GT(dimming.kept, 0.2);
        EXPECT_LT(dimming.kept, 0.7);
        EXPECT_EQ(dimming.wrong, 0) << "of " << dimming.seen << " pixels, darkened to " << dimming.kept;
    }
    // The frames after the first come from the kept picture: the same pixels.
    EXPECT_EQ(TavoProgramTest::ChangedPixels(Picture("pause1"), Picture("pause3"), 0, 0, 640, 960, 0), 0);
    EXPECT_EQ(TavoProgramTest::ChangedPixels(Picture("confirm1"), Picture("confirm3"), 0, 0, 640, 960, 0), 0);
}

// A bulls-eye: a boost whose script marks the board's cells with a multiplier (the server's Extra
// Time, its first step replaced by that) puts its cyan target with the value "x3" on a cell. The
// target pops on, pulses while it waits, flashes and swells as a match takes it, and shrinks away
// as the value flies to the counter, which then reads x3.
TEST_F(RoundLooksFlowTest, ABullsEyeBoostsTargetPulsesOnItsCellAndAMatchTakesItToTheCounter)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeActionsAs("ExtraTime", [](Json::Value& actions) {
        Json::Value target;
        Json::Value& cells = target["ActionModifyCellProperties"];
        cells["pattern"]["String"]["value"] = std::string(64, 'X');
        cells["draw"]["Number"]["value"] = 1;
        cells["mult"]["Number"]["value"] = 3;
        cells["matched"]["Number"]["value"] = 1;
        actions[0] = target;
    }));
    // The new player's first board, rows from the top; swapping column 3 of rows 0 and 1 lines up
    // three gems of colour 2 in row 1.
    const std::string board = "3162657557352253242577161512722477155375466751647415726114215332";
    const std::string script = kToRound + "waitlog colours " + board + "\nframes 30\nshot " + At("before.png") +
                               "\ntap 540 855\nwaitlog boost fired: ExtraTime\nframes 20\n" + Shots("target") +
                               "tap 285 249\ntap 285 318\n" + Moments("match", 6) + "frames 60\n" + Shots("after");
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure << "\nthe board: " << LastLogLine("colours");
    ExpectEveryResourceRead();
    // The pattern's lowest row and first column: the board's bottom-left cell (window x 45 to
    // 114, y 695 to 764), and a margin the swelling target reaches.
    const Box cell{30, 680, 130, 780};
    const auto cyan = [](uint32_t p) {
        const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                  b = static_cast<int>(p & 0xFF);
        return r < 120 && g > 170 && b > 170;
    };
    // The ring's bars at the cell's edges, round the gem drawn over the target.
    const auto ring = [&](const TavoProgramTest::Screenshot& picture) {
        return TavoProgramTest::CountPixels(picture, cell.x0, cell.y0, cell.x1, cell.y1, cyan);
    };
    EXPECT_EQ(ring(Picture("before")), 0);
    EXPECT_GT(ring(Picture("target1")), 300);
    const TavoProgramTest::ScreenTexts waiting = ReadScreenTexts(At("target1.txt"));
    EXPECT_TRUE(ShowsText(waiting, "Text_Multiplier", "x3")) << TavoProgramTest::FileText(At("target1.txt"));
    ExpectTimelineMoves("target", "Layer_ZidozOzi", "animation_Idle", cell);
    // The match's look is short (some six of the program's frames), so it is looked for in six
    // looks a frame apart, after the swap.
    ExpectPlaysAndMoves("match", 6, "Layer_ZidozOzi", "animation_Match", cell);
    EXPECT_EQ(ring(Picture("after1")), 0);
    // Gone, its value spent on the counter.
    const TavoProgramTest::ScreenTexts after = ReadScreenTexts(At("after1.txt"));
    EXPECT_TRUE(TavoProgramTest::TimelinesOn(after, "Layer_ZidozOzi").empty());
    int counters = 0;
    for (const auto& [key, text] : after)
        counters += key == "Text_Multiplier";
    EXPECT_EQ(counters, 1) << "the target's value is no longer shown";
    EXPECT_TRUE(ShowsText(after, "Text_Multiplier", "x3")) << TavoProgramTest::FileText(At("after1.txt"));
}

}  // namespace roundlooks
}  // namespace
