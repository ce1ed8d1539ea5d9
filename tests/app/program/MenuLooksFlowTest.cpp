// The menus' short looks as a player meets them, under Xvfb against the local game server: the
// game-mode chooser's and the backdrop's turn between the weekly and the tournament looks, the
// currency panel's arrow turning as the panel opens and closes, the store's pages that are not
// filled yet turning their loaders, and a completed mission's toaster sliding in and out.
//
// These looks play once and last a few frames. A scripted run's engine steps a fixed time per
// frame, so the looks stand at the same frames after the tap that starts them however loaded the
// machine is: the pictures and texts are taken straight after the tap (or the logged start).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::Screenshot;

int Channel(uint32_t colour, int shift) { return static_cast<int>(colour >> shift & 0xFF); }

// The light pixels of a wedge in the window box: how wide its first and its last rows of light
// are (the mean of three rows each); 0, 0 when there is none.
struct WedgeRows {
    double top = 0, bottom = 0;
};
WedgeRows LightRows(const Screenshot& picture, int x0, int y0, int x1, int y1)
{
    std::vector<int> widths;
    for (int y = y0; y < y1; ++y) {
        int width = 0;
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = picture.At(x, y);
            width += std::min({Channel(c, 16), Channel(c, 8), Channel(c, 0)}) > 190 ? 1 : 0;
        }
        if (width > 0)
            widths.push_back(width);
    }
    if (widths.size() < 6)
        return {};
    return {(widths[0] + widths[1] + widths[2]) / 3.0,
            (widths[widths.size() - 1] + widths[widths.size() - 2] + widths[widths.size() - 3]) / 3.0};
}

class LooksFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    using TimelineFlowTest::TimelineFlowTest;
};

class MenuLooksFlowTest : public LooksFlowTest {
protected:
    MenuLooksFlowTest() : LooksFlowTest("menulooksflow") { mProfileFlags = TavoProgramTest::kTournamentRoundsUnlocked; }
};

// From the main menu's PLAY: the rare-gem offer's NO THANKS, the load-out's PLAY, and the round
// left to run out.
constexpr const char* kRoundFromTheMenu = "tap 320 660\nwait HarvestView\nframes 20\ntap 440 690\nwait "
                                          "BoostLoadOutView\nframes 30\ntap 470 885\nwait GameUI\n";

// CHAMPIONS: the chooser plays its tournament look (the weekly button shrinks) while the backdrop
// fades its purple in behind the menu; WEEKLY: the chooser's weekly look grows the button back and
// the backdrop's purple fades out.
TEST_F(MenuLooksFlowTest, TheChooserAndTheBackdropPlayTheirLooksAtEachTurnOfThePages)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: CHAMPIONS (355, 210), WEEKLY (145, 210).
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\nshot " + At("weekly.png") +
                         "\ntap 355 210\nwaitlog main menu: the pages settled on the tournaments\n" +
                         Moments("champions", 3) + "frames 30\nshot " + At("championsheld.png") +
                         "\ntap 145 210\nwaitlog main menu: the pages settled on the weekly leaderboard\n" +
                         Moments("back", 3) + "frames 30\nshot " + At("backheld.png") +
                         "\ntap 355 210\nframes 30\nshot " + At("again.png") + "\n" + kRoundFromTheMenu +
                         "waitlog scene background: the weekly look behind GameEnd\n" + Moments("results", 3)),
              "");
    // The weekly button's box (its edges move as it shrinks and grows) and a strip of bare
    // backdrop between the pages and the PLAY button.
    const Box weeklyButton{30, 170, 262, 250}, backdrop{0, 556, 640, 600};
    ExpectTimelineMoves("champions", "Node_PlayMode", "animation_TourActive", weeklyButton);
    ExpectTimelineMoves("champions", "BG", "animation_Tournament_BG_Intro", backdrop);
    ExpectTimelineMoves("back", "Node_PlayMode", "animation_LBActive", weeklyButton);
    ExpectTimelineMoves("back", "BG", "animation_Tournament_BG_Outro", backdrop);
    // The looks they leave: the backdrop dark blue with the leaderboard look's side rails, purple
    // over the rails behind the tournaments, dark blue again; purple when the pages are turned
    // back to the tournaments, and the round the player starts there ends on the results over a
    // new backdrop in the leaderboard look, whose rails are there from its first frame.
    ExpectTimelineAdvances("results", "BG", "animation_Leaderboard_BG");
    // A point of bare backdrop (between the pages and PLAY, and left of the results' panels) and
    // a point of the left rail beside it.
    const struct {
        const char* picture;
        int x, y;
        bool purple;
    } kHeld[] = {{"weekly.png", 320, 580, false},
                 {"championsheld.png", 320, 580, true},
                 {"backheld.png", 320, 580, false},
                 {"again.png", 320, 580, true},
                 {"results1.png", 20, 600, false}};
    for (const auto& held : kHeld) {
        Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(held.picture), picture)) << held.picture;
        const uint32_t c = picture.At(held.x, held.y);
        EXPECT_EQ(Channel(c, 16) > Channel(c, 8) + 20 && Channel(c, 0) > Channel(c, 8) + 40, held.purple)
            << held.picture << ": " << std::hex << c;
        const uint32_t rail = picture.At(15, held.y);
        EXPECT_EQ(TavoProgramTest::NearColour(rail, 0x466EBE, 4), !held.purple)
            << held.picture << ": " << std::hex << rail;
    }
}

// The arrow under the balances points down, the way the panel opens; tapped, the panel opens and
// its timeline turns the arrow about, so that it points up; tapped again it turns back.
TEST_F(MenuLooksFlowTest, TheCurrencyPanelsArrowTurnsAsThePanelOpensAndCloses)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the arrow under the retracted panel (320, 80), under the open one (320, 170).
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\nshot " + At("closed.png") +
                         "\ntap 320 80\n" + Moments("opening", 2) + "frames 30\nshot " + At("open.png") + "\ntexts " +
                         At("open.txt") + "\ntap 320 170\n" + Moments("closing", 2) + "frames 30\nshot " +
                         At("closedagain.png") + "\ntexts " + At("closedagain.txt") + "\n"),
              "");
    for (const auto& [shots, animation] :
         {std::pair{"opening", "animation_CurrencyExpand"}, std::pair{"closing", "animation_CurrencyRetract"}}) {
        const int first = TavoProgramTest::TimelineFrame(ReadScreenTexts(At(std::string(shots) + "1.txt")),
                                                         "CurrencyPanel", animation);
        const int second = TavoProgramTest::TimelineFrame(ReadScreenTexts(At(std::string(shots) + "2.txt")),
                                                          "CurrencyPanel", animation);
        EXPECT_GE(first, 0) << animation;
        EXPECT_GT(second, first) << animation;
    }
    // The open panel shows the diamonds and shards too; closed, only the coins and gold bars.
    EXPECT_NE(FirstText(ReadScreenTexts(At("open.txt")), "Text_Shards"), "<none>");
    // The wedge in each look: wide at the top and narrow at the foot points down.
    const struct {
        const char* picture;
        int y0, y1;
        bool down;
    } kArrows[] = {{"closed.png", 62, 100, true}, {"open.png", 150, 190, false}, {"closedagain.png", 62, 100, true}};
    for (const auto& arrow : kArrows) {
        Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(arrow.picture), picture)) << arrow.picture;
        const WedgeRows rows = LightRows(picture, 296, arrow.y0, 344, arrow.y1);
        EXPECT_GT(std::max(rows.top, rows.bottom), 20) << arrow.picture << ": no arrow drawn";
        EXPECT_EQ(rows.top > rows.bottom + 10, arrow.down) << arrow.picture << ": " << rows.top << ", " << rows.bottom;
        EXPECT_EQ(rows.bottom > rows.top + 10, !arrow.down) << arrow.picture << ": " << rows.top << ", " << rows.bottom;
    }
}

// The store fills a page when it is turned to; until then the page shows its turning loader. The
// default catalogue's pages pass by as SPINS turns the store from the gold bars to the spin packs.
TEST_F(MenuLooksFlowTest, TheStorePagesNotFilledYetTurnTheirLoaders)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: STORE (590, 45), the store's SPINS (545, 230).
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 20\ntap 590 45\nwait Store\nframes 10\n"
                         "tap 545 230\n" +
                         Moments("turning", 2) + "frames 40\nshot " + At("spins.png") + "\ntexts " + At("spins.txt") +
                         "\n"),
              "");
    const int first =
        TavoProgramTest::TimelineFrame(ReadScreenTexts(At("turning1.txt")), "Loader", "animation_loading");
    const int second =
        TavoProgramTest::TimelineFrame(ReadScreenTexts(At("turning2.txt")), "Loader", "animation_loading");
    EXPECT_GE(first, 0) << "no page's loader turns";
    EXPECT_GE(second, 0) << "no page's loader turns";
    EXPECT_NE(first, second);
    // The loader's gold ring on a page passing by (the pages between are empty).
    const auto ring = [](uint32_t c) {
        return Channel(c, 16) > 90 && Channel(c, 16) > Channel(c, 0) + 40 && Channel(c, 8) > 60;
    };
    EXPECT_GT(TavoProgramTest::CountPixels(At("turning1.png"), 0, 270, 640, 830, ring), 400);
    // Once turned to, the spins page is filled and its loader gone from the page's middle.
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("spins.txt")), "ProductTitle", "5 Spins"));
    EXPECT_EQ(TavoProgramTest::CountPixels(At("spins.png"), 270, 500, 370, 600, ring), 0);
}

class CompletedToasterFlowTest : public LooksFlowTest {
protected:
    // A player who has met the quest board (toasters show only then) and saw it a moment ago, so
    // that the main menu does not open it by itself.
    CompletedToasterFlowTest() : LooksFlowTest("completedtoaster") { mProfileFlags = {"vkqUnlocked"}; }
    void SetUp() override
    {
        LooksFlowTest::SetUp();
        TavoProgramTest::WriteStoredNumber(mDir / "data", "LastSeenVKQTimestamp", TavoServer::ServerClockNow());
        // A report to send at the start, and the server's toaster on its reply: a mission whose
        // three tasks are done.
        TavoProgramTest::WriteUnreportedExperience(mDir / "data", 40);
        std::ofstream(At("server/data/toasters.json"))
            << R"({"toasters": [{"id": "done", "heading": "MISSION COMPLETE!",
  "type": "missionCompleted", "featureGroup": "VKQ", "taskProgress": {"curValue": 3, "tarValue": 3},
  "replies": ["updateUser"]}]})";
    }
};

// A completed mission's toaster comes in with its own look and, after its stay, leaves with its
// own look; its banner moves with each.
TEST_F(CompletedToasterFlowTest, ACompletedMissionsToasterSlidesInAndOutWithItsOwnLooks)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The toaster comes with the first main menu (over the promotion there) and stays for three
    // ticks of a second after its intro: the looks are taken from its logged start, and through
    // the second after its stay.
    constexpr int kLeaving = 24;
    ASSERT_EQ(RunProgram("waitlog toaster shows: MISSION COMPLETE!\n" + Moments("coming", 3) + "frames 70\n" +
                         Moments("leaving", kLeaving)),
              "");
    const Box banner{0, 0, 640, 140};
    ExpectTimelineMoves("coming", "SceneToaster", "animation_Toaster_MissionCompleted", banner);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("coming1.txt")), "Text_Header_CenterAligned"), "MISSION COMPLETE!");
    // Two looks in a row while the outro plays: its frame moved on and the banner with it.
    int pairs = 0;
    for (int i = 1; i < kLeaving; ++i) {
        const std::string a = "leaving" + std::to_string(i), b = "leaving" + std::to_string(i + 1);
        const int from = TavoProgramTest::TimelineFrame(ReadScreenTexts(At(a + ".txt")), "SceneToaster",
                                                        "animation_Toaster_MissionCompleted_Outro");
        const int to = TavoProgramTest::TimelineFrame(ReadScreenTexts(At(b + ".txt")), "SceneToaster",
                                                      "animation_Toaster_MissionCompleted_Outro");
        if (from < 0 || to <= from)
            continue;
        Screenshot pa, pb;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(a + ".png"), pa) &&
                    TavoProgramTest::ReadScreenshot(At(b + ".png"), pb));
        if (TavoProgramTest::ChangedPixels(pa, pb, banner.x0, banner.y0, banner.x1, banner.y1) > 200)
            ++pairs;
    }
    EXPECT_GT(pairs, 0) << "the outro was not seen moving the banner";
    // It left: the last look has no banner.
    EXPECT_EQ(
        FirstText(ReadScreenTexts(At("leaving" + std::to_string(kLeaving) + ".txt")), "Text_Header_CenterAligned"),
        "<none>");
}

class LockedChooserFlowTest : public LooksFlowTest {
protected:
    // A new player: tournaments are still locked.
    LockedChooserFlowTest() : LooksFlowTest("lockedchooser") {}
};

// Until the tutorial opens the tournaments, the chooser's locked look lays the grey LOCKED button
// over CHAMPIONS (the layout keeps it hidden: only a look shows it).
TEST_F(LockedChooserFlowTest, TheChoosersLockedLookCoversTheChampionsButton)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\nshot " + At("menu.png") + "\ntexts " +
                         At("menu.txt") + "\n"),
              "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu.txt")), "Text_TourMode_Locked"), "LOCKED");
    // The champions' button's place: the locked button's grey plate, none of the champions' gold.
    const auto grey = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0x5A5A6E, 8); };
    const auto gold = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0xEBBE3C, 24); };
    EXPECT_GT(TavoProgramTest::CountPixels(At("menu.png"), 260, 185, 450, 235, grey), 4000);
    EXPECT_EQ(TavoProgramTest::CountPixels(At("menu.png"), 260, 185, 450, 235, gold), 0);
}

}  // namespace
