// The leaderboards as a player sees them: the program under Xvfb against the local game server,
// driven by an input script. The main menu's first page holds the weekly leaderboard, whose info
// element opens the statistics screen and, for a logged-in player, a rival's statistics and
// weekly replay fetched from the server; the screens are written out as pictures and as the texts
// they show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "LeaderboardRiseShots.h"
#include "ProgramFlowFixture.h"
#include "TimelineShots.h"
#include "game/screens/common/UIFormat.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

class LeaderboardFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    LeaderboardFlowTest() : ProgramFlowTest("leaderboardflow") {}
};

TEST_F(LeaderboardFlowTest, TheMainMenuShowsTheWeeklyLeaderboardWithThePlayersRowAndTheResetCounter)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure = RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\nshot " + At("menu.png") +
                                           "\ntexts " + At("menu.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;

    const auto menu = ReadScreenTexts(At("menu.txt"));
    // The player plays as a guest: the own row and the invitation to log in, no friends fetched.
    EXPECT_TRUE(ShowsText(menu, "Text_PlayerName", "YOU"));
    EXPECT_TRUE(ShowsText(menu, "Text_PlayerName", "Log in to play with friends!"));
    EXPECT_TRUE(ShowsText(menu, "Text_LeaderboardTitle", "WEEKLY LEADERBOARD"));
    const auto reset = menu.find("Text_LBResets_Time");
    ASSERT_NE(reset, menu.end());
    // Within the week: "Leaderboard resets in 6d 23h", "... in 5h 2m".
    const std::string prefix = "Leaderboard resets in ";
    ASSERT_EQ(reset->second.rfind(prefix, 0), 0u) << reset->second;
    const std::string left = reset->second.substr(prefix.size());
    if (left.find('d') != std::string::npos)
        EXPECT_LE(std::stol(left), 6) << reset->second;
    // The login to the local server's social accounts is offered. A guest is offered no POKE,
    // which goes from one social login to another; the server's daily poke limit still reaches the
    // program, for the screens to count against once the player logs in.
    EXPECT_TRUE(ShowsText(menu, "Text_FBLogin", "LOG IN"));
    EXPECT_FALSE(ShowsText(menu, "Text_Poke", "POKE"));
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("the daily poke limit is 5"), std::string::npos) << log;
    EXPECT_EQ(mLocal.Server().CountRequests("iosStandAlone/getLeaderboardV2.php"), 0u);
    // The player's row is drawn on the page, its rank-tier plate the leader's gold.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("menu.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(68, 338), 0xF0C040)) << std::hex << picture.At(68, 338);
    // Below the rows, the panel's own background.
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(300, 450), 0x32508C)) << std::hex << picture.At(300, 450);
}

class WeeklyRowLooksFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    WeeklyRowLooksFlowTest() : TimelineFlowTest("weeklyrowlooks") {}
};

// A new guest's weekly rows on the main menu: the own row (no score yet this week) loops its
// animation on the row, which tints the row's plate green and brightens it; the login prompt
// below it loops the prompt's own animation.
TEST_F(WeeklyRowLooksFlowTest, TheMainMenusWeeklyRowsLoopTheirAnimations)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure = RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\n" + Shots("rows"));
    ASSERT_TRUE(failure.empty()) << failure;
    const auto texts = ReadScreenTexts(At("rows1.txt"));
    EXPECT_TRUE(ShowsText(texts, "Text_PlayerName", "YOU")) << TavoProgramTest::FileText(At("rows1.txt"));
    EXPECT_TRUE(ShowsText(texts, "Text_PlayerName", "Log in to play with friends!"));
    bool prompt = false;
    for (const auto& timeline : TavoProgramTest::TimelinesOn(texts, "LeaderBoardElement"))
        prompt = prompt || timeline.animation == "animation_LBFB";
    EXPECT_TRUE(prompt) << TavoProgramTest::FileText(At("rows1.txt"));
    // The own row, the first: its plate between the name and the score.
    ExpectTimelineMoves("rows", "LeaderBoardElement", "animation_LBPlayerNoScore", {300, 312, 345, 364});
    bool green = false;
    for (int shot = 1; shot <= 3; ++shot) {
        TavoProgramTest::Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("rows" + std::to_string(shot) + ".png"), picture));
        const uint32_t colour = picture.At(320, 316);
        const int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
        green = green || (g > r + 40 && g > b + 25);
    }
    EXPECT_TRUE(green) << "the own row's plate is tinted green";
}

// Around the rows: the weekly leaderboard's line of light under its title glows and fades, and the
// red alerts over the menu's buttons with news pulse their marks. Each timeline moves on between
// pictures taken a few frames apart, and the place it draws changes with it.
TEST_F(WeeklyRowLooksFlowTest, TheLeaderboardsDecorAndTheMenusAlertsLoopTheirLooks)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Shots five frames apart: the decor's loop is 20 of its timeline's frames, about what the
    // timeline moves in eight of the program's, so shots eight apart could all see one look.
    const std::string failure = RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\n" + Shots("menu", 5));
    ASSERT_TRUE(failure.empty()) << failure;
    // The leaderboard's line of light under its title (a window box, y down).
    ExpectTimelineMoves("menu", "FileNode_WeeklyLeaderboard", "animation_Decor", {60, 297, 580, 307});
    // The offer's alert left of PLAY and the inbox's right of it (its count of unread messages):
    // each mark swells and shrinks. A mark is a glyph some 12 x 20 pixels, so between two of its
    // looks only its edges move, by a pixel or two: fewer pixels change than in a larger place.
    const struct {
        const char* node;
        Box box;
    } kAlerts[] = {{"Alert_LTO", {119, 611, 155, 647}}, {"Alert_Msg", {606, 601, 640, 637}}};
    for (const auto& alert : kAlerts) {
        int frames[3];
        TavoProgramTest::Screenshot shots[3];
        for (int i = 0; i < 3; ++i) {
            const std::string name = "menu" + std::to_string(i + 1);
            frames[i] = TavoProgramTest::TimelineFrame(TavoProgramTest::ReadScreenTexts(At(name + ".txt")), alert.node,
                                                       "animation_Notification");
            ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(name + ".png"), shots[i])) << name;
            ASSERT_GE(frames[i], 0) << alert.node << " plays no animation_Notification in " << name;
        }
        EXPECT_NE(frames[0], frames[1]) << alert.node;
        int changed = 0;
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                if (frames[a] != frames[b])
                    changed =
                        std::max(changed, TavoProgramTest::ChangedPixels(shots[a], shots[b], alert.box.x0, alert.box.y0,
                                                                         alert.box.x1, alert.box.y1));
        EXPECT_GT(changed, 4) << alert.node << " at frames " << frames[0] << ", " << frames[1] << ", " << frames[2];
    }
}

TEST_F(LeaderboardFlowTest, TheStatsButtonOfTheOwnRowOpensTheStatisticsScreenAndBackReturnsToTheMenu)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the design (640 x 960, y up) turned upside down.
    const std::string failure = RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 20\n"
                                           "tap 555 338\n"  // the arrow of the player's row
                                           "frames 30\nshot " + At("info.png") + "\ntexts " + At("info.txt") +
                                           "\ntap 415 385\n"  // STATS
                                           "wait Stats\nframes 30\nshot " + At("stats.png") + "\ntexts " +
                                           At("stats.txt") + "\ntap 40 40\n"  // back
                                           "wait MainMenu\nframes 10\ntexts " + At("back.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;

    // The info element beside the row offers the player's statistics.
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("info.txt")), "Text_Stats", "STATS"));
    // The player's own statistics: the rank of a new player and the graph alone.
    const auto stats = ReadScreenTexts(At("stats.txt"));
    EXPECT_EQ(FirstText(stats, ".l_stats_name"), "Your Stats");
    EXPECT_EQ(FirstText(stats, ".rank.rank_title"), "Novice");
    EXPECT_EQ(FirstText(stats, ".rank.rank_title.rank_num"), "RANK 1");
    EXPECT_EQ(FirstText(stats, ".rank.meter.meter_num"), "0 / 250K");
    EXPECT_EQ(FirstText(stats, ".5week_solo.stats_you.alhs"), "All Time High Score");
    EXPECT_EQ(stats.count(".5week_vs.stats_them.name1b"), 0u);
    // The screen covers the menu.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("stats.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(320, 600), 0x101424)) << std::hex << picture.At(320, 600);
    // Its texts are drawn: light pixels of the title along the top.
    int light = 0;
    for (int y = 20; y < 70; ++y)
        for (int x = 200; x < 440; ++x)
            light += ((picture.At(x, y) >> 8) & 0xFF) > 180;
    EXPECT_GT(light, 50);
    // So is its way back, the top left corner's "<".
    EXPECT_EQ(FirstText(stats, ".btn_back"), "<");
    int back = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            back += ((picture.At(x, y) >> 8) & 0xFF) > 180;
    EXPECT_GT(back, 20);
    // Back leads to the main menu and its weekly leaderboard.
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("back.txt")), "Text_LeaderboardTitle", "WEEKLY LEADERBOARD"));
}

// The medal rows of one's own statistics, one per milestone, are more than the screen holds: they
// show a few at a time in the window under the graph, and a drag there brings the later ones up.
TEST_F(LeaderboardFlowTest, TheStatisticsMedalRowsScrollInTheirWindow)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure = RunProgram(TavoProgramTest::kClosePromotion +
                                           "idle\nframes 20\n"
                                           "tap 555 338\nframes 30\ntap 415 385\n"  // the own row's STATS
                                           "wait Stats\nframes 30\nshot " +
                                           At("top.png") + "\ntexts " + At("top.txt") +
                                           "\nswipe 320 940 320 740\nframes 60\ntexts " + At("scrolled.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;

    const char* const milestones[] = {"25K",  "50K",  "75K",  "100K", "125K", "150K", "175K", "200K", "225K", "250K",
                                      "300K", "350K", "400K", "450K", "500K", "1M",   "3M",   "5M",   "10M"};
    // The milestones a texts file shows, as places in the table; every row of a new player is at 0.
    auto shown = [&](const std::string& file) {
        std::vector<int> places;
        const auto texts = ReadScreenTexts(At(file));
        const auto [from, to] = texts.equal_range(".sm_item.sm_rank");
        for (auto it = from; it != to; ++it) {
            const std::string name = it->second.substr(0, it->second.find(' '));
            EXPECT_EQ(it->second.substr(name.size()), " 0/10") << it->second;
            const auto* found = std::find(std::begin(milestones), std::end(milestones), name);
            places.push_back(found == std::end(milestones) ? -1 : static_cast<int>(found - std::begin(milestones)));
        }
        return places;
    };
    // At first the window shows the first milestones in order, and only a few of the nineteen.
    const std::vector<int> top = shown("top.txt");
    ASSERT_GE(top.size(), 3u);
    EXPECT_LT(top.size(), 8u);
    for (size_t i = 0; i < top.size(); ++i)
        EXPECT_EQ(top[i], static_cast<int>(i));
    // Each row the window wholly shows draws its count whole, at its place under the name: the
    // scene puts the window at 714, 246 high, rows 56 high from its top, the count 124 in from the
    // row's left (the row 20 in from the screen's) and 30 down, 24 high.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("top.png"), picture));
    constexpr int kWindowTop = 714, kWindowHeight = 246, kRowHeight = 56, kCountLeft = 144, kCountTop = 30,
                  kCountHeight = 24;
    for (int row = 0; (row + 1) * kRowHeight <= kWindowHeight; ++row) {
        const int rowTop = kWindowTop + row * kRowHeight;
        int top = -1, bottom = -1, left = picture.width;
        // The texts are near white on the screen's dark blue.
        for (int y = rowTop + kCountTop - 2; y < rowTop + kRowHeight; ++y)
            for (int x = kCountLeft - 20; x < kCountLeft + 300; ++x)
                if ((picture.At(x, y) >> 8 & 0xFF) > 0x80) {
                    top = top < 0 ? y - rowTop : top;
                    bottom = y - rowTop;
                    left = std::min(left, x);
                }
        ASSERT_GE(top, 0) << "row " << row;
        EXPECT_GE(top, kCountTop) << "row " << row;
        // A cut text ends at the row's edge; a whole one ends inside its own box, glyphs full height.
        EXPECT_LT(bottom, kCountTop + kCountHeight) << "row " << row;
        EXPECT_GE(bottom - top, 12) << "row " << row;
        EXPECT_LT(std::abs(left - kCountLeft), 4) << "row " << row;
    }
    // Dragged up, the first ones have gone and later ones come in, still in order.
    const std::vector<int> scrolled = shown("scrolled.txt");
    ASSERT_FALSE(scrolled.empty());
    EXPECT_GT(scrolled.front(), 0);
    EXPECT_GT(scrolled.back(), top.back());
    for (size_t i = 1; i < scrolled.size(); ++i)
        EXPECT_EQ(scrolled[i], scrolled[i - 1] + 1);
}

// A logged-in player's weekly rivals, each with the round the server's data recorded for it.
class WeeklyRivalFetchFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // Only rounds through the rare-gem offer: its unlocks alone (FeatureUnlockFlowTest plays them open).
    WeeklyRivalFetchFlowTest() : ProgramFlowTest("weeklyfetch") { mProfileFlags = TavoProgramTest::kRareGemOffersUnlocked; }

    // The rival of the one replay the run asked for, a weekly one outside any tournament; empty
    // when there was not exactly one such request.
    std::string WeeklyReplayAskedFor()
    {
        const auto replays = mLocal.Server().GetRequests("kruspV2/getReplayData.php");
        if (replays.size() != 1 || !replays.front().BodyParam("tour_id").empty()) return std::string();
        return replays.front().BodyParam("replay_user_id");
    }
    // A first round, the player's best, which the user report takes to the server; the promotion
    // over the first main menu closed before.
    void PlayTheWeeksBestRound()
    {
        ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\ntap 320 660\n" +
                             TavoProgramTest::RoundByStrokes(1) + "tap 450 840\nwait MainMenu\nframes 30\n"),
                  "");
        ASSERT_TRUE(TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& p) {
                        return p["weeklyReplay"].isObject();
                    }).isObject());
    }
    // On the weekly leaderboard of a logged-in player: the first row's arrow (the best rival's) and
    // STATS in its info element; the statistics' shot and texts ("stats.png", "stats.txt").
    std::string OpenTheBestRivalsStats() const
    {
        return "tap 555 338\nframes 40\ntap 415 385\nwait Stats\nidle\nframes 30\nshot " + At("stats.png") +
               "\ntexts " + At("stats.txt") + "\n";
    }
};

// LOG IN and the welcome's OK; the leaderboard scrolled to its end and its last row's info element.
const std::string kLogInWeekly = "wait MainMenu\nidle\nframes 30\ntap 510 531\n" + TavoProgramTest::kLoginPage +
                                 "wait GenericPopup\nframes 20\ntap 320 570\nidle\nframes 120\n";
constexpr const char* kLastWeeklyRowInfo = "swipe 300 490 300 320\nframes 30\nswipe 300 490 300 320\nframes 30\n"
                                     "swipe 300 490 300 320\nframes 60\ntap 555 482\nframes 40\n";

TEST_F(WeeklyRivalFetchFlowTest, ALoggedInPlayerOpensARivalsStatisticsAndWeeklyReplayFromTheServer)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(PlayTheWeeksBestRound());

    // Logged in, the last rival's STATS (415, 529), the statistics screen and back; then the same
    // rival's WATCH (500, 529), whose replay plays to its end. The menu it comes back to asks for
    // the leaderboard again and shows no rows until the reply has come, then the list from its top:
    // the script waits for that reply (the server answers the leaderboard slowly, as a slow network
    // or a busy machine does) before it scrolls to the row.
    const std::string script = std::string(kLogInWeekly) + kLastWeeklyRowInfo + "texts " + At("info.txt") +
                               "\ntap 415 529\nwait Stats\nframes 30\ntexts " + At("stats.txt") +
                               "\ntap 40 40\nwait MainMenu\nidle\nframes 60\n" + kLastWeeklyRowInfo +
                               "tap 500 529\nwait GameUI\nwait GenericPopup\nframes 30\ntexts " + At("complete.txt") +
                               "\ntap 210 570\nwait MainMenu\nframes 10\n";
    mLocal.Server().ScriptFailure("iosStandAlone/getLeaderboardV2.php",
                                  {TavoServer::ScriptedFailure::Kind::Delay, 1500, 2});
    ASSERT_EQ(RunProgram(script), "");

    // The statistics asked for are the rival's, and once they came the screen shows them under the
    // rival's name (a failed fetch of another player's statistics shows an apology instead).
    const auto scrapbooks = mLocal.Server().GetRequests("iosStandAlone/getScrapbook.php");
    ASSERT_EQ(scrapbooks.size(), 1u);
    const std::string rival = scrapbooks.front().BodyParam("user_id");
    ASSERT_EQ(rival.rfind("weekly-", 0), 0u) << rival;
    const std::string name = "Rival " + rival.substr(std::string("weekly-").size());
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("info.txt")), "Text_PlayerName", name));
    const auto stats = ReadScreenTexts(At("stats.txt"));
    EXPECT_EQ(FirstText(stats, ".l_stats_name"), name + "'s Stats");
    // The same rival's weekly replay (no tournament) was fetched and played that rival's round to
    // the score the server's data recorded for it.
    EXPECT_EQ(WeeklyReplayAskedFor(), rival);
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("complete.txt")), "Text_Notify_Header", "REPLAY COMPLETE"));
    Json::Value data;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("rivalrounds.json"), data));
    const int64_t recorded =
        data["rounds"][std::stoi(rival.substr(std::string("weekly-").size())) - 1]["score"].asInt64();
    const std::string over = LastLogLine("replay over ");
    EXPECT_NE(over.find("(the recorded score): score " + std::to_string(recorded) + ","), std::string::npos) << over;
}

// A rival's statistics compare the rival with the player: the rival's name plate shows the
// profile picture the server names for the rival (a disc on a pale ground), downloaded and drawn
// at the plate's right end; the player's own plate, without a picture, shows none.
TEST_F(WeeklyRivalFetchFlowTest, ARivalsStatisticsShowTheRivalsProfilePictureOnTheRivalsPlate)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The promotion over the first main menu closed, then logged in, the best rival's statistics.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kLogInWeekly + OpenTheBestRivalsStats()), "");
    const auto stats = ReadScreenTexts(At("stats.txt"));
    ASSERT_EQ(FirstText(stats, ".5week_vs.stats_them.name1b"), "Rival 1") << "not the versus graph";
    // The rival's picture was fetched from the server.
    const auto requests = mLocal.Server().GetRequests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const auto& request) {
        return request.path.find("kruspV2/profilePicture/") != std::string::npos;
    }));
    // The plates lie at the top of the graph's area (y 390); each picture's box is 48 pixels square
    // 216 pixels into its plate: the rival's plate starts at x 320, the player's at 0.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("stats.png"), picture));
    const auto pale = [&picture](int x0, int y0) {
        return TavoProgramTest::CountPixels(picture, x0, y0, x0 + 48, y0 + 48,
                                            [](uint32_t c) { return TavoProgramTest::NearColour(c, 0xEBEBEB, 6); });
    };
    EXPECT_GT(pale(320 + 216, 390 + 4), 20) << "no picture on the rival's plate";
    EXPECT_EQ(pale(216, 390 + 4), 0) << "a picture on the player's plate, who has none";
}

// A rival's statistics draw both players' weekly series over the graph, the player's in gold and the
// rival's in cyan, each a dot in each of the five columns joined by lines, with the graph's five
// value labels beside them. The player has played one round, the best so far: its score is the
// player's point in the last column and the top of the scale. The rival's weekly list from the
// server is empty, so the rival's five points and the scale's bottom are 0, the base line, where
// the rival's series lies over the player's first four points.
TEST_F(WeeklyRivalFetchFlowTest, ARivalsStatisticsDrawBothPlayersWeeklySeriesUnderTheGraphsValueLabels)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(PlayTheWeeksBestRound());
    // Logged in, the best rival's statistics.
    ASSERT_EQ(RunProgram(kLogInWeekly + OpenTheBestRivalsStats()), "");
    const auto stats = ReadScreenTexts(At("stats.txt"));
    ASSERT_EQ(FirstText(stats, ".5week_vs.stats_them.name1b"), "Rival 1") << TavoProgramTest::FileText(At("stats.txt"));
    const int64_t best = TavoProgramTest::AmountIn(FirstText(stats, ".5week_vs.stats_you.alhs.score1"));
    ASSERT_GT(best, 9) << TavoProgramTest::FileText(At("stats.txt"));

    // The labels run from the bottom (0, as the rival has fewer than five weeks) to a fifth above
    // the best, in four even steps; each is cut to three figures, "K" from five digits on.
    const auto shown = [](int64_t v) {
        const int digits = v == 0 ? 0 : static_cast<int>(std::to_string(v).size());
        const int64_t s = v / (digits >= 5 ? 1000 : 10) * (digits >= 5 ? 1000 : 10);
        if (digits <= 4)
            return std::to_string(s);
        if (digits <= 6)
            return std::to_string(s / 1000) + "K";
        return std::to_string(s / 1000000) + "." + std::to_string(s % 1000000 / 100000) + "M";
    };
    const int64_t top = static_cast<int64_t>(static_cast<float>(best) * 1.2f);
    const int64_t step = top / 4;
    const std::string labels[] = {shown(top), shown(3 * step), shown(2 * step), shown(step), shown(0)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FirstText(stats, ".5week_vs.graph.graph" + std::to_string(i + 1)), labels[i])
            << TavoProgramTest::FileText(At("stats.txt"));

    // The graph lies 40, 90 into its area (at y 390), 560 by 220: columns 112 wide, their middles at
    // x 96 + 112 c; the base line a tenth of its height above its bottom, at y 678.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("stats.png"), picture));
    const auto gold = [&picture](int x, int y) { return TavoProgramTest::NearColour(picture.At(x, y), 0xF0C040, 24); };
    const auto cyan = [&picture](int x, int y) { return TavoProgramTest::NearColour(picture.At(x, y), 0x40D0F0, 24); };
    constexpr int kBase = 678;
    for (int c = 0; c < 5; ++c) {
        const int x = 96 + 112 * c;
        // The rival's dot, some 16 pixels across, and the line to the next one, on the base line.
        EXPECT_TRUE(cyan(x, kBase) && cyan(x, kBase - 4) && cyan(x, kBase + 4)) << "no rival's dot in column " << c;
        if (c < 4)
            EXPECT_TRUE(cyan(x + 56, kBase))
                << "no rival's line after column " << c << std::hex << " " << picture.At(x + 56, kBase);
    }
    // The player's best: a gold dot in the last column, the scale's top a fifth above it.
    const int bestY = kBase - static_cast<int>(198.0 * static_cast<double>(best) / static_cast<double>(top));
    EXPECT_TRUE(gold(544, bestY) && gold(540, bestY) && gold(548, bestY) && gold(544, bestY - 4))
        << "no player's dot at y " << bestY;
    // The line that climbs to it from the fourth column's point on the base line, at its middle.
    EXPECT_TRUE(gold(488, (kBase + bestY) / 2)) << std::hex << picture.At(488, (kBase + bestY) / 2);
    // Between the two series' lines, the screen's own ground.
    EXPECT_FALSE(gold(488, kBase) || cyan(488, bestY));
}

// A new player plays a round, the week's best, which the server keeps. After a restart, logged in,
// the first rival's WATCH plays that rival's round, not the player's: the round the server's data
// recorded for it, whose end shows the rival's score on the leaderboard, under the popup that asks
// whether to watch again, drawn over the board.
TEST_F(WeeklyRivalFetchFlowTest, ARivalsWatchPlaysTheRivalsOwnRoundToItsScoreUnderTheEndPopup)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\ntap 320 660\n" +
                         TavoProgramTest::RoundByStrokes(1) + "tap 450 840\nwait MainMenu\nframes 30\n"),
              "");
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& p) { return p["weeklyReplay"].isObject(); });
    ASSERT_TRUE(player.isObject());
    const int64_t best = player["weeklyReplay"]["replay_asset_dependency"]["score"].asInt64();
    ASSERT_GT(best, 0);

    // Logged in, the first row's arrow (555, 338) and, in its info element, WATCH (500, 385); at
    // the replay's end the popup's texts and picture, then its CLOSE.
    const std::string script = kLogInWeekly + "texts " + At("menu.txt") + "\ntap 555 338\nframes 40\ntexts " +
                               At("info.txt") + "\ntap 500 385\nwait GameUI\nwait GenericPopup\nframes 30\ntexts " +
                               At("complete.txt") + "\nshot " + At("complete.png") +
                               "\ntap 210 570\nwait MainMenu\nframes 10\n";
    ASSERT_EQ(RunProgram(script), "");

    // The round asked for is the first rival's, outside any tournament: the first rival's row,
    // the best of the week.
    EXPECT_EQ(WeeklyReplayAskedFor(), "weekly-1");
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("info.txt")), "Text_PlayerName", "Rival 1"));
    Json::Value data;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("rivalrounds.json"), data));
    const int64_t rival = data["rounds"][0]["score"].asInt64();
    ASSERT_GT(rival, best);
    const auto menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(menu, "Text_HighScore")), rival)
        << TavoProgramTest::FileText(At("menu.txt"));
    // It played to the end of the rival's round: the rival's score on the round's screen, and the
    // rules ended on the score the round recorded.
    const auto complete = ReadScreenTexts(At("complete.txt"));
    EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(complete, "Text_Score")), rival) << FirstText(complete, "Text_Score");
    const std::string over = LastLogLine("replay over ");
    EXPECT_NE(over.find("(the recorded score): score " + std::to_string(rival) + ","), std::string::npos) << over;
    EXPECT_TRUE(ShowsText(complete, "Text_Notify_Header", "REPLAY COMPLETE"));
    // The popup that says the replay is over lies over the board.
    TavoProgramTest::ExpectReplayEndPopupOverTheBoard(At("complete.png"));
}

// A round whose score lifts the player into the next rank: the server holds the player's
// experience just under the second rank's start (250,000) and gives it with the client
// configuration. On the results' rank page the old rank's bar fills to its end, the rank-up
// animation swells the old badge, frame by frame, and the new rank, its title and its own bar
// follow, the new rank's burst of rays round its badge; the round's experience reaches the server,
// and after a restart the player's statistics show the new rank.
class RankUpFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    RankUpFlowTest() : TimelineFlowTest("rankupflow") {}
    // A round of strokes across the board scores some thousands.
    static constexpr int64_t kHeld = 249000;
};

TEST_F(RankUpFlowTest, ARoundPastTheRanksStartPlaysTheRankUpAndTheServerKeepsTheNewRank)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerWithoutFinishers();
    // The first start makes the player on the server.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\n"), "");
    const auto configs = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php");
    ASSERT_FALSE(configs.empty());
    const std::string player = TavoServer::LocalGame::PlayerIdOf(configs.front());
    mLocal.Game().WithPlayer(player, [](Json::Value& p) { p["xp"] = static_cast<Json::Int64>(kHeld); });

    // The results' rank page, once the old bar has filled: three pictures two frames apart while
    // the rank-up plays (a third of a second), then the new rank once its bar has filled too.
    std::string shots;
    for (int shot = 1; shot <= 3; ++shot)
        shots += std::string(shot > 1 ? "frames 2\n" : "") + "shot " + At("rankup" + std::to_string(shot) + ".png") +
                 "\ntexts " + At("rankup" + std::to_string(shot) + ".txt") + "\n";
    ASSERT_EQ(RunProgram("wait MainMenu\nwaitlog the server's experience is " + std::to_string(kHeld) +
                             "\nidle\ntap 320 660\n" + TavoProgramTest::RoundByStrokes(1, false) + "texts " +
                             At("results.txt") + "\nshot " + At("results.png") +
                             "\nwaitlog rank panel: rank-up to RANK 2\n" + shots +
                             "waitlog rank panel: shows RANK 2\nframes 120\ntexts " + At("after.txt") + "\nshot " +
                             At("after.png") + "\n",
                         "--seed 7"),
              "");
    const int64_t score = TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("results.txt")), "Text_Score"));
    ASSERT_GT(score, 250000 - kHeld) << "the round's score does not reach the next rank";
    ASSERT_LT(score, 500000);
    // Before the rank-up: the old rank, its experience at the bar's end.
    const auto results = ReadScreenTexts(At("results.txt"));
    EXPECT_EQ(FirstText(results, "Txt_Desc"), "RANK 1");
    EXPECT_EQ(FirstText(results, "Txt_Name"), "Novice");
    EXPECT_EQ(FirstText(results, "Text_MoreFree"), "249K / 250K");
    // The rank-up runs on the rank layer and swells the old badge (the rank page's badge, left of
    // its title in the results' big panel).
    ExpectTimelineMoves("rankup", "FileNode_Rank", "animation_RankUp", {70, 480, 230, 640});
    // Then the new rank: its number, title and the experience into it.
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(FirstText(after, "Txt_Desc"), "RANK 2");
    EXPECT_EQ(FirstText(after, "Txt_Name"), "Apprentice");
    // The new rank's burst of rays spreads from the badge (the rank layer's place for it, centred
    // on the badge at (149, 400) of the design): the quarter of a ring round the badge that lies
    // below and left of it, the panel's dark blue before the rank-up, is lit by the rays after it.
    const auto lit = [this](const std::string& shot) {
        TavoProgramTest::Screenshot picture;
        if (!TavoProgramTest::ReadScreenshot(At(shot), picture))
            return -1;
        int count = 0;
        for (int y = 560; y <= 560 + 78; ++y)
            for (int x = 149 - 78; x <= 149; ++x) {
                const int d2 = (x - 149) * (x - 149) + (y - 560) * (y - 560);
                const uint32_t c = picture.At(x, y);
                const int sum = static_cast<int>((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF));
                // The plate is 0x182242: 124 in all.
                count += d2 >= 58 * 58 && d2 <= 78 * 78 && sum >= 124 + 40 ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(lit("after.png"), lit("results.png") + 150)
        << "the ring's quarter below the badge: " << lit("after.png") << " lit pixels after the rank-up, "
        << lit("results.png") << " before";
    const int64_t into = kHeld + score - 250000;
    EXPECT_EQ(FirstText(after, "Text_MoreFree"),
              Tavo::UIFormat::FormatCompactNumber(static_cast<uint64_t>(into), false) + "/500K");
    // The server added the round's experience once.
    const Json::Value kept = TavoProgramTest::WaitForPlayer(
        mLocal.Game(), player, [&](const Json::Value& p) { return p.get("xp", 0).asInt64() == kHeld + score; });
    EXPECT_EQ(kept.get("xp", 0).asInt64(), kHeld + score);

    // After a restart the player's own statistics show the rank the server keeps.
    ASSERT_EQ(RunProgram("wait MainMenu\nwaitlog the server's experience is " + std::to_string(kHeld + score) +
                         "\nidle\nframes 20\ntap 555 338\nframes 30\ntap 415 385\nwait Stats\nframes 30\ntexts " +
                         At("stats.txt") + "\n"),
              "");
    const auto stats = ReadScreenTexts(At("stats.txt"));
    EXPECT_EQ(FirstText(stats, ".rank.rank_title"), "Apprentice");
    EXPECT_EQ(FirstText(stats, ".rank.rank_title.rank_num"), "RANK 2");
    EXPECT_EQ(mLocal.Game().GetPlayer(player).get("xp", 0).asInt64(), kHeld + score);
}

TEST_F(LeaderboardFlowTest, TheBackKeyLeavesTheStatisticsForTheMainMenu)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The leaderboard's own entry, then its statistics; the desktop's back key (Escape) leaves
    // them as their own back button does.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 20\ntap 555 338\nframes 30\ntap 415 385\nwait Stats\nframes 30\nkey escape\n"
                         "wait MainMenu\nframes 30\ntexts " +
                         At("menu.txt") + "\n"),
              "");
    EXPECT_FALSE(ReadScreenTexts(At("menu.txt")).empty());
}

// A logged-in new player's first round (3,800 with this seed) passes the last weekly rival (1,250
// in the server's data). On the results' leaderboard page the three rows around the player first
// show the old order and ranks; after a second the player's row slides up over the rival's while
// the rival's slides down, with the rise's sound, and the rows then show their new ranks.
TEST_F(WeeklyRivalFetchFlowTest, ARoundPastARivalSlidesThePlayersRowUpOverItAtTheRoundsEnd)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The round to its results, without the wait after them: the steps below wait for the rows.
    std::string round = TavoProgramTest::RoundByStrokes(1);
    round.erase(round.rfind("frames "));
    const auto at = [this](const std::string& name) { return At(name); };
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\n" + kLogInWeekly + "tap 320 660\n" +
                             round + TavoProgramTest::LeaderboardRiseSteps(at),
                         "--seed 7 --sound-log '" + At("sound.txt") + "'"),
              "");
    Json::Value data;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("rivalrounds.json"), data));
    const int64_t last = data["rounds"][data["rounds"].size() - 1]["score"].asInt64();
    const auto before = ReadScreenTexts(At("before.txt"));
    const int64_t score = TavoProgramTest::AmountIn(FirstText(before, "Text_Score"));
    ASSERT_GT(score, last) << "the round does not pass the last rival";
    const auto rows = [&](const std::string& file) { return TavoProgramTest::LeaderboardRows(At(file)); };
    // The last rival's rank; the player was one below it.
    const int lastRank = static_cast<int>(data["rounds"].size());
    const auto row = [](int rank, const std::string& name) { return std::to_string(rank) + " " + name; };
    const std::string above = "Rival " + std::to_string(lastRank - 1), passed = "Rival " + std::to_string(lastRank);
    // Before the rise: the rival above, the last rival, then the player, at their old ranks.
    EXPECT_EQ(rows("before.txt"),
              (std::vector<std::string>{row(lastRank - 1, above), row(lastRank, passed), row(lastRank + 1, "YOU")}))
        << TavoProgramTest::FileText(At("before.txt"));
    // After it the same three rows (they moved, not their texts) show the new ranks: the player
    // holds the passed rival's place, who is one down.
    EXPECT_EQ(rows("after.txt"),
              (std::vector<std::string>{row(lastRank - 1, above), row(lastRank + 1, passed), row(lastRank, "YOU")}))
        << TavoProgramTest::FileText(At("after.txt"));
    // The player's green row on the page's leaderboard (between the second and the third rows'
    // places, 55 pixels apart).
    TavoProgramTest::ExpectTheRowSlidesUpOneRow(at, 520, 720, At("sound.txt"));
}

// A weekly rival's info element shows what the rival's round was played with: the first boost's
// picture and level, the empty slots' plates, and the round's rare gem. Its WATCH is offered only
// for a round this device can play, and not at all while the server's "replay" switch is off.
class WeeklySliderFlowTest : public WeeklyRivalFetchFlowTest {
protected:
    // The server's data file of that name (written aside and renamed into place: the server never
    // reads half a file).
    void WriteServerData(const std::string& name, const Json::Value& data)
    {
        fs::create_directories(mDir / "server" / "data");
        const fs::path file = mDir / "server" / "data" / name;
        std::ofstream(file.string() + ".new") << TavoServer::WriteJson(data);
        fs::rename(file.string() + ".new", file);
    }
    // The share of an info element's WATCH plate (opened for the row whose arrow is at `arrowY`)
    // in the offered green, in percent.
    static int OfferedWatch(const std::string& shot, int arrowY)
    {
        const auto near = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0x289650, 12); };
        const int top = arrowY + 29;
        return TavoProgramTest::CountPixels(shot, 460, top, 540, top + 37, near) * 100 / (80 * 37);
    }
    // After a guest's first start and the login: the leaderboard at its end, where the player (no
    // score yet) holds the last row, under Rival 12 (arrow at 555, 426) and Rival 11 (at 370).
    static constexpr int kRival12 = 426, kRival11 = 370;
    static std::string ToTheEnd()
    {
        return "swipe 300 490 300 320\nframes 30\nswipe 300 490 300 320\nframes 30\nswipe 300 490 300 320\n"
               "frames 60\n";
    }
    // Opens the info element at a row's arrow, takes its picture and texts and closes it again
    // with a tap on the panel beside it (the dismiss layer covers the panel only).
    std::string OpenInfo(int arrowY, const std::string& name)
    {
        return "tap 555 " + std::to_string(arrowY) + "\nframes 40\nidle\nshot " + At(name + ".png") + "\ntexts " +
               At(name + ".txt") + "\ntap 100 530\nframes 30\n";
    }
};

TEST_F(WeeklySliderFlowTest, ARivalsInfoShowsTheBoostAndGemOfItsRoundAndOffersOnlyAReplayThisDeviceCanWatch)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Rival 12's round played the Detonator at level 1 with the Voz'e Vor, under checksums of
    // neither that this device holds: a round it cannot play.
    Json::Value rivals;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("rivalrounds.json"), rivals));
    ASSERT_GE(rivals["rounds"].size(), 12u);
    Json::Value& round = rivals["rounds"][11];
    Json::Value header(Json::objectValue);
    header["raregem_data"]["name"] = "vozevor";
    header["raregem_data"]["checksum"] = "0123456789abcdef0123456789abcdef";
    Json::Value detonator(Json::objectValue);
    detonator["name"] = "Detonator";
    detonator["level"] = 1;
    header["boosts_data"].append(detonator);
    header["logic_version"] = round["logic_version"];
    header["score"] = round["score"];
    Json::Value recorded(Json::objectValue);
    recorded["replay_asset_dependency"] = header;
    recorded["replay_moves"] = round["replay_moves"];
    round = recorded;
    WriteServerData("rivalrounds.json", rivals);

    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kLogInWeekly + ToTheEnd() + OpenInfo(kRival12, "played") +
                         OpenInfo(kRival11, "plain")),
              "");
    // The first slot (about 282 to 328, 373 to 419 in the window) shows the Detonator's cyan
    // icon and its level, the gem's slot (212 to 258) the Voz'e Vor's violet; the others stay empty.
    const auto played = ReadScreenTexts(At("played.txt"));
    EXPECT_EQ(FirstText(played, "Level_Boost0"), "LVL 1") << TavoProgramTest::FileText(At("played.txt"));
    EXPECT_EQ(FirstText(played, "Level_Boost1"), "");
    const auto cyan = [](uint32_t c) { return (c >> 16 & 0xFF) < 100 && (c >> 8 & 0xFF) > 150 && (c & 0xFF) > 180; };
    const auto violet = [](uint32_t c) { return (c >> 16 & 0xFF) > 80 && (c >> 8 & 0xFF) < 80 && (c & 0xFF) > 150; };
    constexpr int kSlot = 46 * 46;
    EXPECT_GT(TavoProgramTest::CountPixels(At("played.png"), 282, 373, 328, 419, cyan), kSlot / 2);
    EXPECT_GT(TavoProgramTest::CountPixels(At("played.png"), 212, 373, 258, 419, violet), kSlot / 2);
    EXPECT_LT(TavoProgramTest::CountPixels(At("played.png"), 352, 373, 398, 419, cyan), kSlot / 50);
    // Rival 11 played neither: its slider shows the empty plates, not Rival 12's pictures.
    const int plainY = kRival11 - kRival12;
    EXPECT_LT(TavoProgramTest::CountPixels(At("plain.png"), 282, 373 + plainY, 328, 419 + plainY, cyan), kSlot / 50);
    EXPECT_LT(TavoProgramTest::CountPixels(At("plain.png"), 212, 373 + plainY, 258, 419 + plainY, violet), kSlot / 50);
    // Rival 12's round cannot be watched here, Rival 11's can.
    EXPECT_LT(OfferedWatch(At("played.png"), kRival12), 5);
    EXPECT_GT(OfferedWatch(At("plain.png"), kRival11), 60);

    // With the server's "replay" switch off no round is offered, and a tap at WATCH fetches none.
    const fs::path file = mDir / "server" / "data" / "config.json";
    Json::Value config;
    ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(file), config));
    config["throttles"]["replay"] = 0;
    WriteServerData("config.json", config);
    const size_t fetched = mLocal.Server().CountRequests("kruspV2/getReplayData.php");
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\n" + ToTheEnd() + "tap 555 " + std::to_string(kRival11) +
                         "\nframes 40\nshot " + At("off.png") + "\ntap 500 " + std::to_string(kRival11 + 47) +
                         "\nframes 60\ntexts " + At("off.txt") + "\n"),
              "");
    EXPECT_LT(OfferedWatch(At("off.png"), kRival11), 5);
    EXPECT_EQ(mLocal.Server().CountRequests("kruspV2/getReplayData.php"), fetched);
    EXPECT_EQ(TavoProgramTest::FileText(At("off.txt")).find("Text_ReplayClose"), std::string::npos) << "a replay plays";
}

} // namespace
