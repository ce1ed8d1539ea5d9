// The round's and the results' effects as the program draws them for a new player, under Xvfb
// against the local game server: the timer bar shrinks as the clock runs, the screen's edges glow
// red in the last seconds and flame at blazing speed, and the results celebrate a new best and
// fill the rank bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "RoundSlotShots.h"
#include "TimelineShots.h"

namespace {
namespace roundeffects {

using TavoProgramTest::kToRound;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::Screenshot;
using TavoProgramTest::ShowsText;

int Red(uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int Green(uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

// The timer bar's green-gold, lit or shaded.
bool IsTimerBar(uint32_t p) { return Green(p) > 120 && Green(p) > Red(p) + 25 && Green(p) > Blue(p) + 60; }
// The low-time glow's red, laid over the screen's dark edges.
bool IsGlowRed(uint32_t p) { return Red(p) > 90 && Red(p) > Green(p) + 35 && Red(p) > Blue(p) + 35; }
// The flames' orange.
bool IsFlame(uint32_t p) { return Red(p) > 170 && Green(p) > 60 && Green(p) < Red(p) - 50 && Blue(p) < 100; }

class RoundEffectsFlowTest : public TavoProgramTest::RoundSlotFlowTest {
protected:
    RoundEffectsFlowTest() : RoundSlotFlowTest("roundeffects") {}

    // The server's Extra Time, given a step more: one that starts blazing speed.
    bool ServeExtraTimeStartingBlazingSpeed()
    {
        return ServeBoostAs("ExtraTime", [](Json::Value& root) {
            Json::Value start;
            start["ActionStartBlazingSpeedForcefully"] = Json::objectValue;
            root["Actions"]["Array"]["value"].append(start);
        });
    }
    // The rightmost column of the timer bar's band that holds the bar's colour (-1 for none).
    static int TimerBarEnd(const Screenshot& picture)
    {
        int end = -1;
        for (int x = 0; x < picture.width; ++x)
            if (TavoProgramTest::CountPixels(picture, x, kTimerBarTop, x + 1, kTimerBarBottom, IsTimerBar) >= 4)
                end = x;
        return end;
    }
    // The red of the glow in the bands along the window's top and bottom edges.
    static int EdgeGlow(const Screenshot& picture)
    {
        return TavoProgramTest::CountPixels(picture, 0, 0, picture.width, 40, IsGlowRed) +
               TavoProgramTest::CountPixels(picture, 0, picture.height - 40, picture.width, picture.height, IsGlowRed);
    }
    static int EdgeFlames(const Screenshot& picture)
    {
        return TavoProgramTest::CountPixels(picture, 0, 0, picture.width, 40, IsFlame) +
               TavoProgramTest::CountPixels(picture, 0, picture.height - 40, picture.width, picture.height, IsFlame);
    }
    // Nothing the screens name was missing, and every particle effect they place was read.
    void ExpectEveryEffectRead()
    {
        ExpectEveryResourceRead();
        const std::string said = Output() + TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
        EXPECT_EQ(said.find("is not available"), std::string::npos) << said;
    }

    // The timer bar's band in the window: 10 rows under the board's bottom line (window row 768),
    // above the boost slots.
    static constexpr int kTimerBarTop = 771, kTimerBarBottom = 780;
};

// The clock runs down: the timer bar, full as the round starts, has shrunk to its last quarter in
// the last seconds, when the screen's top and bottom edges glow red, pulsing with the seconds.
TEST_F(RoundEffectsFlowTest, TheTimerBarShrinksAndTheLastSecondsGlowRedAlongTheScreensEdges)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = kToRound + "waitlog colours \nframes 30\n" + Shots("early") +
                               "waitlog round clock: the last seconds\nframes 10\n" + Shots("late", 12);
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryEffectRead();
    const Screenshot early = Picture("early1");
    const int fullEnd = TimerBarEnd(early);
    EXPECT_GT(fullEnd, 560) << "the bar is full at the start";
    EXPECT_LT(EdgeGlow(early), 50);
    int glow = 0;
    for (int shot = 1; shot <= 3; ++shot) {
        const Screenshot late = Picture("late" + std::to_string(shot));
        const int end = TimerBarEnd(late);
        EXPECT_GT(end, 20) << "some of the bar is left, shot " << shot;
        EXPECT_LT(end, 20 + (fullEnd - 20) * 3 / 10) << "the bar has shrunk to its last quarter, shot " << shot;
        glow = std::max(glow, EdgeGlow(late));
    }
    EXPECT_GT(glow, 3000) << "the edges glow red";
}

// A boost that starts blazing speed (the server's Extra Time, given that step more): flames stream
// along the screen's top and bottom edges while the speed lasts; there are none before it.
TEST_F(RoundEffectsFlowTest, FlamesStreamAlongTheScreensEdgesAtBlazingSpeed)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeExtraTimeStartingBlazingSpeed());
    const std::string script = kToRound + "waitlog colours \nframes 30\nshot " + At("before.png") +
                               "\ntap 540 855\nwaitlog boost fired: ExtraTime\nframes 30\n" + Shots("blazing", 5);
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryEffectRead();
    EXPECT_LT(EdgeFlames(Picture("before")), 30);
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("blazing1.txt")), "Text_GameTime", "BLAZING SPEED!"))
        << TavoProgramTest::FileText(At("blazing1.txt"));
    int flames = 0;
    for (int shot = 1; shot <= 3; ++shot)
        flames = std::max(flames, EdgeFlames(Picture("blazing" + std::to_string(shot))));
    EXPECT_GT(flames, 600);
}

// The flame loop's sound follows blazing speed as it burns down: with the steed, the gem whose
// speed counts down on screen, a boost that starts blazing speed (the server's Extra Time, given
// that step more) sets the loop going, and while it plays its intensity is set again tick after
// tick (many levels between its start and its stop); its stop, by the round's end at the
// latest, sets it back to 0.
TEST_F(RoundEffectsFlowTest, TheFlameLoopsIntensityFollowsBlazingSpeedAsItBurnsDown)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeExtraTimeStartingBlazingSpeed());
    const std::string script =
        kToRound +
        "waitlog colours \nframes 30\ntap 540 855\nwaitlog boost fired: ExtraTime\nwait GameEnd\nframes 30\n";
    const std::string failure = RunProgram(script, "--rare-gem rodudezIziru --sound-log '" + At("sound.txt") + "'");
    ASSERT_TRUE(failure.empty()) << failure;
    std::ifstream in(At("sound.txt"));
    std::string line;
    bool playing = false, stopped = false;
    std::set<std::string> levels;
    std::string atStop, heard;
    while (std::getline(in, line)) {
        if (line.find("flameloop") != std::string::npos && heard.size() < 3000)
            heard += line + "\n";
        if (line.find("play_flameloop") != std::string::npos)
            playing = true;
        else if (playing && line.find("stop_flameloop") != std::string::npos)
            stopped = true;
        else if (line.rfind("flameloop_parameter=", 0) == 0) {
            if (playing && !stopped)
                levels.insert(line);
            if (!stopped)
                atStop = line;
        }
    }
    ASSERT_TRUE(playing) << TavoProgramTest::FileText(At("sound.txt")).substr(0, 3000);
    EXPECT_GE(levels.size(), 10u) << "the intensity was set only as the loop started:\n" << heard;
    ASSERT_TRUE(stopped) << "the loop played on past the round";
    EXPECT_EQ(atStop, "flameloop_parameter=0");
}

// A match's points rise from where it was made: seed 7 deals a board (its 549-pixel square at 45,
// 215) on which the swap of row 3's fourth and fifth gems lines up three reds in that row. Once
// they have shattered, their cells stand empty with a yellow, a purple and a yellow above them,
// and nothing red is there but the match's points, written in the red of the matched gems.
TEST_F(RoundEffectsFlowTest, AMatchsPointsRiseInItsGemsColourWhereItWasMade)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\ntap 470 885\n"
                               "wait GameUI\nwaitlog colours 43522125276534611363435521131225\nframes 120\nshot " +
                               At("before.png") + "\nswipe 354 455 285 455\nframes 6\nshot " + At("after.png") + "\n";
    ASSERT_EQ(RunProgram(script, "--seed 7"), "");
    ExpectEveryEffectRead();
    // The scoring red, over the match's three cells and the cell's height above them.
    const auto red = [](uint32_t p) { return Red(p) > 180 && Red(p) > Green(p) + 60 && Red(p) > Blue(p) + 60; };
    const auto overTheMatch = [&](const Screenshot& picture) {
        return TavoProgramTest::CountPixels(picture, 116, 390, 318, 488, red);
    };
    const Screenshot before = Picture("before");
    EXPECT_GT(overTheMatch(before), 1500) << "the three red gems before the swap";
    const Screenshot after = Picture("after");
    // The gems are gone: not a cell's worth of red is left, but the digits' strokes are there.
    EXPECT_LT(overTheMatch(after), 600);
    EXPECT_GT(overTheMatch(after), 60) << "the match's points";
}

// A new player's first round is a new best: the results throw gold stars round the score and
// confetti over the card; and the rank page fills its bar gold over its dark track as far as the
// player's experience reaches.
TEST_F(RoundEffectsFlowTest, TheResultsCelebrateANewBestAndFillTheRankBar)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string toResults = "tap 320 660\n" + TavoProgramTest::RoundByStrokes(1, false);
    const std::string script = TavoProgramTest::kClosePromotion + "idle\n" + toResults + "frames 60\n" +
                               Shots("best", 6) + "frames 60\n" + Shots("rank");
    ASSERT_EQ(RunProgram(script, "--seed 7 --sound-log '" + At("sound.txt") + "'"), "");
    ExpectEveryEffectRead();
    EXPECT_NE(TavoProgramTest::FileText(mDir / "sound.txt").find("Play_SFX_New_PostGame_Celebratory"),
              std::string::npos)
        << "the celebration's sound";
    const TavoProgramTest::ScreenTexts results = ReadScreenTexts(At("best1.txt"));
    ASSERT_EQ(TavoProgramTest::FirstText(results, "Text_NewHighScore"), "NEW HIGH SCORE");
    const auto gold = [](uint32_t p) { return Red(p) > 200 && Green(p) > 160 && Blue(p) < 110; };
    const auto confetti = [](uint32_t p) {
        const bool pink = Red(p) > 200 && Blue(p) > 120 && Green(p) < 120;
        const bool blue = Blue(p) > 200 && Green(p) > 150 && Red(p) < 120;
        return pink || blue;
    };
    int stars = 0, pieces = 0;
    for (int shot = 1; shot <= 3; ++shot) {
        const Screenshot picture = Picture("best" + std::to_string(shot));
        // The confetti streams from (200, 700) and (440, 700) of the layout: window rows 160 to 360.
        pieces = std::max(pieces, TavoProgramTest::CountPixels(picture, 100, 160, 540, 360, confetti));
        // The stars round the score, on the small panel (window rows 120 to 440).
        stars = std::max(stars, TavoProgramTest::CountPixels(picture, 60, 200, 580, 440, gold));
    }
    EXPECT_GT(pieces, 150) << "confetti";
    EXPECT_GT(stars, 150) << "gold stars";

    // The rank page under it: "<experience> / 250K" under a bar whose gold fills that share of its
    // dark track from the left.
    const Screenshot rank = Picture("rank3");
    const std::string more = TavoProgramTest::FirstText(ReadScreenTexts(At("rank3.txt")), "Text_MoreFree");
    ASSERT_NE(more.find(" / 250K"), std::string::npos) << more;
    const int64_t experience = TavoProgramTest::AmountIn(more.substr(0, more.find(" / ")));
    ASSERT_GT(experience, 0) << more;
    const auto track = [](uint32_t p) { return TavoProgramTest::NearColour(p, 0x0C1020, 5); };
    int trackRow = -1;
    for (int y = 460; y < rank.height && trackRow < 0; ++y)
        if (TavoProgramTest::CountPixels(rank, 0, y, rank.width, y + 1, track) > 200)
            trackRow = y + 6;
    ASSERT_GE(trackRow, 0) << "the rank bar's track";
    int left = rank.width, right = -1, goldColumns = 0;
    for (int x = 0; x < rank.width; ++x) {
        const uint32_t p = rank.At(x, trackRow);
        const bool filled = gold(p);
        if (track(p) || filled) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
        goldColumns += filled ? 1 : 0;
    }
    ASSERT_GT(right, left + 300) << "the track runs along the page";
    EXPECT_TRUE(gold(rank.At(left + 1, trackRow))) << "the fill starts at the track's left end";
    const double expected = static_cast<double>(experience) / 250000.0 * (right - left + 1);
    EXPECT_NEAR(goldColumns, expected, 3.0) << more;
}

}  // namespace roundeffects
}  // namespace
