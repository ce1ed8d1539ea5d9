// A round's start as the program does it, under Xvfb against the local game server: the round's
// resource groups load from the packed bundle through the process's file driver and pak layer,
// their particle effects and animations included, with no loading error in the support log. The
// board's effects come from them: a star gem made by a swipe sparkles with its particles, in its
// colour. For a player who shares usage data, every effect's load leaves its breadcrumbs in the
// crash report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

class RoundResourcesFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    RoundResourcesFlowTest() : ProgramFlowTest("roundresourcesflow") {}
};

// A player who shares usage data: the program's crash reports collect its breadcrumbs.
class SharedUsageRoundResourcesFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SharedUsageRoundResourcesFlowTest() : ProgramFlowTest("roundcrumbsflow")
    {
        mProfileFlags = TavoProgramTest::kUsageSharingAccepted;
    }
};

// The crash-report lines of a support log: the text after each CrashLog line's " - ".
std::vector<std::string> CrashLogLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t category = line.find("CrashLog ");
        const size_t text = line.find(" - ", category == std::string::npos ? 0 : category);
        if (category != std::string::npos && text != std::string::npos)
            lines.push_back(line.substr(text + 3));
    }
    return lines;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The pixels that differ between two pictures of the same size, as their bounding box and count.
struct Changes {
    int count = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// The pixels that differ on the board and above it: the timer bar under the board (from window row
// 768) shrinks as the clock runs.
Changes ChangesBetween(const TavoProgramTest::Screenshot& a, const TavoProgramTest::Screenshot& b)
{
    constexpr int kTimerBarTop = 768;
    Changes changes;
    for (int y = 0; y < std::min({a.height, b.height, kTimerBarTop}); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x)
            if (a.At(x, y) != b.At(x, y)) {
                ++changes.count;
                changes.left = std::min(changes.left, x);
                changes.top = std::min(changes.top, y);
                changes.right = std::max(changes.right, x);
                changes.bottom = std::max(changes.bottom, y);
            }
    return changes;
}

// The pictures of the sparkle after the first four: "<shot>s<i>.png", 3 frames apart.
constexpr int kSparkleShots = 30;
std::string SparkleShots(const std::string& shot)
{
    std::string steps;
    for (int i = 0; i < kSparkleShots; ++i)
        steps += "frames 3\nshot " + shot + "s" + std::to_string(i) + ".png\n";
    return steps;
}

// The pixels on the board and above it that differ between two pictures and are red in the
// second: a red clearly stronger than green and blue, whatever its shade.
int RedMovingPixels(const TavoProgramTest::Screenshot& a, const TavoProgramTest::Screenshot& b)
{
    constexpr int kTimerBarTop = 768;
    int count = 0;
    for (int y = 0; y < std::min({a.height, b.height, kTimerBarTop}); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            const uint32_t now = b.At(x, y);
            const int red = static_cast<int>(now >> 16 & 0xFF), green = static_cast<int>(now >> 8 & 0xFF),
                      blue = static_cast<int>(now & 0xFF);
            count += now != a.At(x, y) && red >= 120 && red >= 2 * green && red >= 2 * blue;
        }
    return count;
}

TEST_F(RoundResourcesFlowTest, TheRoundsStartLoadsItsEffectsGroupAndAStarGemSparkles)
{
    // Seed 1 deals a board (its 549-pixel square at 45, 215) whose swap of row 3's fifth and sixth
    // gems crosses two lines of three: a star gem. A scripted frame is a fixed step of game time,
    // so each picture shows the same moment on any machine.
    const std::string shot = At("shot");
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\n"
                               "tap 470 885\nwait GameUI\nframes 200\nshot " +
                               shot + "1.png\nframes 3\nshot " + shot +
                               "2.png\nswipe 354 455 422 455\nframes 90\nshot " + shot + "3.png\nframes 3\nshot " +
                               shot + "4.png\n" + SparkleShots(shot);
    ASSERT_EQ(RunProgram(script, "--seed 1"), "");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const std::string out = Output();
    for (const char* failure : {"loading error", "did not load"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << log.substr(log.find(failure), 300);
        EXPECT_EQ(out.find(failure), std::string::npos) << failure;
    }
    // A player who has not answered the usage-sharing question gives no crash reports: the
    // effects' loads leave no breadcrumb in the log.
    EXPECT_EQ(log.find("LoadEffect from"), std::string::npos);
    // The round's groups, the particle effects' and animations' among them, count as loaded,
    // each loaded once.
    for (const char* group : {"EXP_GAMECORE", "EXP_GAMECOREGEMS"}) {
        const std::string mark = std::string("group ") + group + " loaded, ";
        EXPECT_EQ(CountOf(log, mark), 1u) << group;
        // Every entry of the group holds its resource: pictures, particle effects, animations.
        const size_t at = log.find(mark);
        ASSERT_NE(at, std::string::npos) << group;
        int resident = -1, entries = -1;
        ASSERT_EQ(std::sscanf(log.c_str() + at + mark.size(), "%d of its %d entries resident", &resident, &entries), 2)
            << log.substr(at, 120);
        EXPECT_GT(entries, 0) << group;
        EXPECT_EQ(resident, entries) << group;
    }
    EXPECT_NE(log.find("round rules: "), std::string::npos) << "the round did not start";
    // They were queued while the loadout showed (not yet resident then) and streamed in over its
    // frames, before the round's start asked for them: the report comes from a frame, not from a
    // load that had to wait for the data (that one ends "then N steps waited for"). How many
    // frames it took is the reading threads' pace, so only "at least one reading" is asserted.
    for (const char* group : {"EXP_GAMECORE", "EXP_GAMECOREGEMS"}) {
        const std::string mark = std::string("group ") + group + " streamed in over ";
        const size_t streamed = log.find(mark);
        ASSERT_NE(streamed, std::string::npos) << group;
        EXPECT_LT(streamed, log.find(std::string("group ") + group + " loaded")) << group;
        int frames = 0, reading = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + streamed + mark.size(), "%d frames, %d of them reading", &frames, &reading),
                  2)
            << log.substr(streamed, 120);
        const std::string line = log.substr(streamed, log.find('\n', streamed) - streamed);
        EXPECT_EQ(line.find("waited for"), std::string::npos) << line << ": a forced load, not a stream";
        EXPECT_GE(reading, 1) << group;
        EXPECT_LE(reading, frames) << group;
    }

    // The board at rest draws the same picture frame after frame; once the swipe has made its
    // star gem, the gem's particles move around it, within about a cell of it on the board.
    EXPECT_NE(log.find("star gems 1,"), std::string::npos) << "the swipe made no star gem";
    TavoProgramTest::Screenshot pictures[4];
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(shot + std::to_string(i + 1) + ".png", pictures[i])) << i + 1;
    EXPECT_EQ(ChangesBetween(pictures[0], pictures[1]).count, 0) << "the board at rest moves";
    const Changes sparkle = ChangesBetween(pictures[2], pictures[3]);
    EXPECT_GE(sparkle.count, 10) << "nothing moves around the star gem";
    EXPECT_GE(sparkle.left, 45 - 40);
    EXPECT_GE(sparkle.top, 215 - 40);
    EXPECT_LE(sparkle.right, 45 + 549 + 40);
    EXPECT_LE(sparkle.bottom, 215 + 549 + 40);
    EXPECT_LE(sparkle.right - sparkle.left, 2 * 549 / 8) << "the moving pixels are not around one gem";
    EXPECT_LE(sparkle.bottom - sparkle.top, 2 * 549 / 8) << "the moving pixels are not around one gem";
    // The sparkle draws in its effect's colour, the red of seed 1's star gem, not only in white:
    // its red layer's particles come and go among the white ones, so of the pictures 3 frames
    // apart that follow, in some the moving pixels hold red ones (told by their hue: the board
    // is at rest, and nothing else there that moves is red).
    int withRed = 0;
    TavoProgramTest::Screenshot previous = pictures[3];
    for (int i = 0; i < kSparkleShots; ++i) {
        TavoProgramTest::Screenshot next;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(shot + "s" + std::to_string(i) + ".png", next)) << i;
        withRed += RedMovingPixels(previous, next) >= 4;
        previous = next;
    }
    EXPECT_GE(withRed, 3) << "the sparkle lost its colour";
}

TEST_F(SharedUsageRoundResourcesFlowTest, TheRoundsEffectLoadsLeaveTheirBreadcrumbsInTheCrashReport)
{
    // The round's start loads its particle effects: each load says which file it reads, then
    // every text of the file as it is read, its stages among them, so a crash report shows how
    // far a load got.
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\nframes 20\ntap 320 660\nwait BoostLoadOutView\n"
                               "frames 30\ntap 470 885\nwait GameUI\nframes 20\n";
    ASSERT_EQ(RunProgram(script, "--seed 1"), "");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    ASSERT_NE(log.find("round rules: "), std::string::npos) << "the round did not start";
    const std::vector<std::string> crumbs = CrashLogLines(log);
    // The star gem's sparkles: eight coloured layers of a glow and stars, then a layer on top.
    const auto start = std::find_if(crumbs.begin(), crumbs.end(), [](const std::string& line) {
        return line.rfind("LoadEffect from ", 0) == 0 && line.find("stargem.vpf") != std::string::npos;
    });
    ASSERT_NE(start, crumbs.end()) << log;
    const std::string path = start->substr(std::string("LoadEffect from ").size());
    const auto next = std::find_if(start + 1, crumbs.end(),
                                   [](const std::string& line) { return line.rfind("LoadEffect from ", 0) == 0; });
    const std::vector<std::string> load(start + 1, next);
    const auto count = [&load](const std::string& line) { return std::count(load.begin(), load.end(), line); };
    EXPECT_EQ(count("ReadString sparkle.png"), 1) << "the texture's picture";
    EXPECT_EQ(count("ReadString Glow"), 8);
    EXPECT_EQ(count("ReadString Stars"), 8);
    EXPECT_EQ(count("ReadString Top"), 1);
    EXPECT_EQ(count("ReadString Sparks"), 1);
    // Each emitter's curves and each layer's curve are stages of the load.
    EXPECT_EQ(count("1 - ReadValue from " + path), 17);
    EXPECT_EQ(count("8 - ReadValue from " + path), 9);
    // A layer's name comes before its emitters' stages.
    const auto at = [&load](const std::string& line) {
        return std::find(load.begin(), load.end(), line) - load.begin();
    };
    EXPECT_LT(at("ReadString Top"), at("ReadString Sparks"));
    EXPECT_LT(at("ReadString Glow"), at("1 - ReadValue from " + path));
}

// The frame a log line names (the number after its category), for the first line holding `part`;
// -1 without one.
int FrameOfLine(const std::string& log, const std::string& part)
{
    const size_t at = log.find(part);
    if (at == std::string::npos)
        return -1;
    const size_t start = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    std::istringstream line(log.substr(start, at - start));
    std::string category;
    int frame = -1;
    line >> category >> frame;
    return frame;
}

TEST_F(RoundResourcesFlowTest, TheLoadoutsBoostArtStreamsInWhileTheMainMenuIsInFront)
{
    // The menu's PLAY opens the loadout, whose cards show each boost's menu art. Read from the
    // bundle in the frame of the tap, that art made the loadout's first frame three times as long
    // as the next; it comes in over the menu's frames instead, and the tap finds it resident.
    const std::string script =
        TavoProgramTest::kClosePromotion + "idle\nframes 60\ntap 320 660\nwait BoostLoadOutView\nframes 30\n";
    ASSERT_EQ(RunProgram(script), "");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const int loadoutShown = FrameOfLine(log, "group COCOS_SCRAMBLER_MENU_2X loaded, ");
    ASSERT_GT(loadoutShown, 0) << "the loadout loaded no boost art";
    for (const char* boost : {"DETONATOR", "EXTRATIME", "MULTIPLIER", "MYSTERY", "SCRAMBLER"}) {
        SCOPED_TRACE(boost);
        const std::string group = std::string("group COCOS_") + boost + "_MENU_2X";
        const int streamed = FrameOfLine(log, group + " streamed in over ");
        const int loaded = FrameOfLine(log, group + " loaded, ");
        ASSERT_GT(streamed, 0) << "not streamed in ahead of the loadout";
        EXPECT_LT(streamed, loaded) << "resident only once the loadout asked for it";
        EXPECT_NE(log.find(group + " loaded, 2 of its 2 entries resident"), std::string::npos);
    }
    EXPECT_EQ(log.find("did not load"), std::string::npos);
}

} // namespace
