// The statistics screen on a small ".stats" scene: the title for the player's own statistics and
// for another player's (shortened to the screen), the rank with its title, badge and meter, the
// graph alone or against the local player with its name plates, and the way back to the menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/widgets/ScrollWidget.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/leaderboards/screens/MedalList.h"
#include "game/features/leaderboards/screens/StatsScreen.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#endif

namespace stats_screen_test {

// One scene for nearly all the tests, so its numbers are what the expectations are worked out
// from. The solo and versus panels share the same bounds, so only one of them may be visible at a
// time. The sm_item branch is a template for medal rows: it has icons for just five milestones,
// and a medal without an icon here gets no row. Changing a width, a y or a height here moves the
// expected texts and positions below.
const char* const kStatsScene = R"({"res_640_960": {"stats": {
  "CHILDREN": {"0": "l_stats_name", "1": "rank", "2": "5week_solo", "3": "5week_vs", "4": "btn_back", "5": "sm_item"},
  "sm_item": {"TYPE": "Image", "BOUNDS": {"x": 10, "y": 820, "w": 400, "h": 60},
    "CHILDREN": {"0": "sm_0", "1": "sm", "2": "sm_rank", "3": "sm_lvl", "4": "sm_div"},
    "sm_0": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 5, "w": 400, "h": 50},
      "CHILDREN": {"0": "sm_1", "1": "sm_2", "2": "sm_5", "3": "sm_6"},
      "sm_1": {"TYPE": "Image", "BOUNDS": {"x": 5, "y": 5, "w": 40, "h": 40}},
      "sm_2": {"TYPE": "Image", "BOUNDS": {"x": 5, "y": 5, "w": 40, "h": 40}},
      "sm_5": {"TYPE": "Image", "BOUNDS": {"x": 5, "y": 5, "w": 40, "h": 40}},
      "sm_6": {"TYPE": "Image", "BOUNDS": {"x": 5, "y": 5, "w": 40, "h": 40}}},
    "sm": {"TYPE": "Image", "BOUNDS": {"x": 50, "y": 5, "w": 50, "h": 50},
      "CHILDREN": {"0": "25K", "1": "50K", "2": "125K", "3": "250K", "4": "1M"},
      "25K": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 5, "w": 40, "h": 40}},
      "50K": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 5, "w": 40, "h": 40}},
      "125K": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 5, "w": 40, "h": 40}},
      "250K": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 5, "w": 40, "h": 40}},
      "1M": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 5, "w": 40, "h": 40}}},
    "sm_rank": {"TYPE": "Text", "BOUNDS": {"x": 110, "y": 10, "w": 200, "h": 20},
      "CHILDREN": {"0": "sm_num"}, "sm_num": {"TYPE": "Text", "BOUNDS": {"x": 0, "y": 22, "w": 200, "h": 20}}},
    "sm_lvl": {"TYPE": "Image", "BOUNDS": {"x": 340, "y": 10, "w": 40, "h": 40},
      "CHILDREN": {"0": "lvl_1", "1": "lvl_6"},
      "lvl_1": {"TYPE": "Image", "BOUNDS": {"x": 2, "y": 2, "w": 36, "h": 36}},
      "lvl_6": {"TYPE": "Image", "BOUNDS": {"x": 2, "y": 2, "w": 36, "h": 36}}},
    "sm_div": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 58, "w": 400, "h": 2}}},
  "l_stats_name": {"TYPE": "Text", "BOUNDS": {"x": 0, "y": 20, "w": 640, "h": 40}},
  "btn_back": {"TYPE": "Button", "MSG": "BACK", "BOUNDS": {"x": 0, "y": 0, "w": 60, "h": 60}},
  "rank": {"TYPE": "Image", "BOUNDS": {"x": 20, "y": 80, "w": 600, "h": 200},
    "CHILDREN": {"0": "rank_title", "1": "meter", "2": "badges"},
    "rank_title": {"TYPE": "Text", "CHILDREN": {"0": "rank_num"}, "rank_num": {"TYPE": "Text"}},
    "meter": {"TYPE": "Image", "CHILDREN": {"0": "meter_num", "1": "meter_fill"},
      "meter_num": {"TYPE": "Text"}, "meter_fill": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 0, "w": 300, "h": 20}}},
    "badges": {"TYPE": "Image", "CHILDREN": {"0": "rb_0_b", "1": "rb_0", "2": "rb_0_g", "3": "badge_dudu"},
      "rb_0_b": {"TYPE": "Image"}, "rb_0": {"TYPE": "Image"}, "rb_0_g": {"TYPE": "Image"},
      "badge_dudu": {"TYPE": "Image", "CHILDREN": {"0": "bg_base_b", "1": "bg_base", "2": "bg_base_g", "3": "bg_gem"},
        "bg_base_b": {"TYPE": "Image"}, "bg_base": {"TYPE": "Image"}, "bg_base_g": {"TYPE": "Image"},
        "bg_gem": {"TYPE": "Image", "CHILDREN": {"0": "gem3"},
          "gem3": {"TYPE": "Image", "CHILDREN": {"0": "gem3_over"}, "gem3_over": {"TYPE": "Image"}}}}}},
  "5week_solo": {"TYPE": "Image", "BOUNDS": {"x": 20, "y": 400, "w": 600, "h": 400},
    "CHILDREN": {"0": "stats_you", "1": "graph"},
    "stats_you": {"TYPE": "Image", "CHILDREN": {"0": "name1", "1": "alhs"},
      "name1": {"TYPE": "Text", "BOUNDS": {"x": 0, "y": 0, "w": 120, "h": 30}},
      "alhs": {"TYPE": "Text", "CHILDREN": {"0": "score1"}, "score1": {"TYPE": "Text"}}},
    "graph": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 100, "w": 500, "h": 300},
      "CHILDREN": {"0": "graph1", "1": "graph5"}, "graph1": {"TYPE": "Text"}, "graph5": {"TYPE": "Text"}}},
  "5week_vs": {"TYPE": "Image", "BOUNDS": {"x": 20, "y": 400, "w": 600, "h": 400},
    "CHILDREN": {"0": "stats_you", "1": "stats_them", "2": "graph"},
    "stats_you": {"TYPE": "Image", "CHILDREN": {"0": "name1", "1": "alhs"},
      "name1": {"TYPE": "Text", "BOUNDS": {"x": 0, "y": 0, "w": 120, "h": 30}},
      "alhs": {"TYPE": "Text", "CHILDREN": {"0": "score1"}, "score1": {"TYPE": "Text"}}},
    "stats_them": {"TYPE": "Image", "CHILDREN": {"0": "name1b"},
      "name1b": {"TYPE": "Text", "BOUNDS": {"x": 0, "y": 0, "w": 120, "h": 30},
        "CHILDREN": {"0": "score1b"}, "score1b": {"TYPE": "Text"}}},
    "graph": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 100, "w": 500, "h": 300},
      "CHILDREN": {"0": "graph1", "1": "graph5"}, "graph1": {"TYPE": "Text"}, "graph5": {"TYPE": "Text"}}}
}}})";

// Installs the services, the host and two players before each test. The services and host
// callbacks capture this fixture, so a screen must be gone before TearDown runs; the tests ensure
// that by keeping it a local of the test body.
class StatsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int w = 0, h = 0;
        Tavo::GetDesignResolution(750, 1334, w, h);
        // The scene is loaded at the design size that GetDesignResolution writes into w and h, not
        // at the 750 by 1334 passed to it.
        Tavo::LoadUIDataText(kStatsScene, w, h);
        // This must stay a reference: a plain auto would fill a copy and leave the cache without
        // players. The tracker is a temporary, but the records stay with the cache, which is why a
        // later UserTracker(cache).FindUser finds them.
        auto& list = Tavo::UserTracker(cache).GetUserList();
        Tavo::PlayerRecord me("u1");
        me.mName = "Gemma";
        // Puts the player 250K into rank 3, whose meter runs to 750K, so the rank starts at 750K.
        me.mXP = 1000000;
        me.mHighScore = 7;
        me.mScores = {{100, 1}, {2000, 2}, {3000, 3}, {4000, 4}, {5000, 5}};
        Tavo::PlayerRecord other("p2");
        other.mName = "Bartholomew the Magnificent";
        // The LL suffix is needed because the product, 7,500,000,000, does not fit in 32 bits. The
        // value agrees with ranks that each cost 250K more than the last: rank 245 starts at 245 *
        // 244 / 2 = 29890 units of 250K and rank 246 at 30135, so 30000 units fall in rank 245.
        other.mXP = 250000LL * 30000;  // rank 245, past the title table
        other.mHighScore = 7;
        // Two entries against the local player's five, so the comparison has to cope with series
        // of unequal length.
        other.mScores = {{4000, 1}, {3000, 2}};
        // The records are copied here, so both must be filled in before this line.
        list = {me, other};
        cache.SetCurrentUserId("u1");
        // Below 10, like the stored high score, so the local player's plate reads 0 whichever of
        // the two is used.
        cache.mCounters.mOfflineHighScore = 7;
        Tavo::LeaderboardServices services;
        services.playerData = [this] { return &cache; };
        // Records each requested state instead of changing anything, so a test can compare the
        // whole sequence.
        services.setGameState = [this](int32_t state) { states.push_back(state); };
        Tavo::GetLeaderboardServices() = services;
        host.builder = &builder;
        // A fixed 10 units a character makes shortening plain arithmetic: a width of 120 holds 12
        // characters whatever the font.
        host.textWidth = [](const Tavo::UIText*, const std::string& text) { return 10.0f * static_cast<float>(text.size()); };
        // Counts up on show and down on hide, so 1 means a scrim is up and 0 means that the calls
        // balanced.
        host.showScrim = [this] { ++scrims; };
        host.hideScrim = [this] { --scrims; };
        host.unloadGroups = [this](const std::vector<std::string>& groups) { unloaded = groups; };
    }
    void TearDown() override
    {
        // The services, the target id and the UI data are global. Without these resets, the next
        // test would start with callbacks into a destroyed fixture, this test's target player and
        // its scene.
        Tavo::GetLeaderboardServices() = Tavo::LeaderboardServices();
        Tavo::SetStatsTargetUserId("");
        Tavo::UnloadUIData();
    }
    // Reads the label of the text widget at a path that starts with a dot and is resolved from
    // root. A path that leads to no text widget gives "<missing>", so a wrong path fails
    // differently from a label that is really empty.
    std::string TextAt(Tavo::Widget& root, const std::string& path)
    {
        Tavo::UIText* text = builder.GetText(path, &root);
        return text->IsNullObject() ? std::string("<missing>") : text->label.text;
    }
    // Reads the widget's own flag only. A child can report true while a parent of it is hidden, so
    // a test has to ask about the very widget it means.
    bool Visible(Tavo::Widget& root, const std::string& path) { return builder.GetObject(path, &root)->mVisible; }

    Tavo::PlayerDataCache cache{nullptr};
    Tavo::UILibSceneBuilder builder{2};
    Tavo::StatsScreenHost host;
    std::vector<int32_t> states;
    // Replaced by each call, not appended to, so it holds the groups of the latest unload.
    std::vector<std::string> unloaded;
    int scrims = 0;
};

TEST_F(StatsScreenTest, OwnStatisticsShowTheRankAndOneSeries)
{
    // The target is set before the screen is built, because the constructor already fills the
    // labels checked below.
    Tavo::SetStatsTargetUserId("u1");
    {
        // The inner scope ends the screen's life before the test does, so the checks after it see
        // what the destructor did to the scrim and the groups.
        Tavo::StatsWidget screen(host);
        EXPECT_EQ(scrims, 1);
        EXPECT_EQ(TextAt(screen, ".l_stats_name"), "Your Stats");
        EXPECT_EQ(TextAt(screen, ".rank.rank_title"), "Trainee");
        EXPECT_EQ(TextAt(screen, ".rank.rank_title.rank_num"), "RANK 3");
        // The meter starts from zero and reaches the player's real progress only through Update,
        // as the loop further down shows.
        EXPECT_EQ(TextAt(screen, ".rank.meter.meter_num"), "0 / 750K");
        // Three arts stand for one badge. Rank 3 takes the plain one, so its _b and _g variants
        // must be hidden or they would be drawn together with it.
        EXPECT_TRUE(Visible(screen, ".rank.badges.rb_0"));
        EXPECT_FALSE(Visible(screen, ".rank.badges.rb_0_b"));
        EXPECT_FALSE(Visible(screen, ".rank.badges.rb_0_g"));
        EXPECT_TRUE(Visible(screen, ".rank.badges.badge_dudu.bg_base"));
        EXPECT_TRUE(Visible(screen, ".rank.badges.badge_dudu.bg_gem.gem3"));
        EXPECT_FALSE(Visible(screen, ".rank.badges.badge_dudu.bg_base_g"));
        EXPECT_FALSE(Visible(screen, ".5week_vs"));
        EXPECT_TRUE(Visible(screen, ".5week_solo"));
        // A player with a record of their own is logged in: the current high score, below 10 shown as 0.
        EXPECT_EQ(TextAt(screen, ".5week_solo.stats_you.name1"), "Gemma");
        EXPECT_EQ(TextAt(screen, ".5week_solo.stats_you.alhs"), "Current High Score");
        EXPECT_EQ(TextAt(screen, ".5week_solo.stats_you.alhs.score1"), "0");
        ASSERT_NE(screen.GetVersusWidget(), nullptr);
        EXPECT_FALSE(screen.GetVersusWidget()->IsComparing());
        const Tavo::WeeklyGraph& graph = screen.GetVersusWidget()->GetGraph()->GetGraph();
        EXPECT_EQ(graph.first.size(), 5u);
        // With no opponent the second series stays empty, not filled with zeros.
        EXPECT_TRUE(graph.second.empty());
        EXPECT_EQ(TextAt(screen, ".5week_solo.graph.graph1"), graph.labelTexts[0]);

        // The meter counts 2500 a tick to 250K and then stops.
        Tavo::CRankWidget* rank = screen.GetRankWidget();
        // 250K at 2500 a tick takes 100 updates. The other 50 prove that the meter holds at 250K
        // and does not run on towards 750K.
        for (int i = 0; i < 150; ++i) rank->Update();
        EXPECT_TRUE(rank->IsDone());
        EXPECT_EQ(TextAt(screen, ".rank.meter.meter_num"), "250K / 750K");

        // An unknown message is refused and requests no state, so the list below holds just the
        // two entries from BACK and the back button.
        EXPECT_FALSE(screen.OnMessage("SHARE"));
        EXPECT_TRUE(screen.OnMessage("BACK"));
        EXPECT_TRUE(screen.OnBackButton());
        EXPECT_EQ(states, (std::vector<int32_t>{6, 6}));
    }
    EXPECT_EQ(scrims, 0);
    // An ASSERT, because front() and back() on an empty vector are undefined; it leaves the test
    // before they are reached.
    ASSERT_EQ(unloaded.size(), 7u);
    EXPECT_EQ(unloaded.front(), "EXP_FULLCOLOR_2X");
    EXPECT_EQ(unloaded.back(), "EXP_INIT");
}

TEST_F(StatsScreenTest, AnotherPlayersStatisticsCompareAgainstTheLocalPlayer)
{
    Tavo::SetStatsTargetUserId("p2");
    Tavo::StatsWidget screen(host);
    // At 10 a character the title fits the 640-wide screen; the 120-wide plate takes 12 characters.
    EXPECT_EQ(TextAt(screen, ".l_stats_name"), "Bartholomew the Magnificent's Stats");
    // A rank beyond the end of the title table still gets a title, not an empty label.
    EXPECT_EQ(TextAt(screen, ".rank.rank_title"), "Vantrelle Infinity");
    EXPECT_TRUE(Visible(screen, ".rank.badges.badge_dudu.bg_base_g"));
    EXPECT_FALSE(Visible(screen, ".5week_solo"));
    EXPECT_TRUE(Visible(screen, ".5week_vs"));
    // The full name would need 270 units. Nine letters and three dots make exactly 120, so text as
    // wide as its plate still fits and the dots count towards the width.
    EXPECT_EQ(TextAt(screen, ".5week_vs.stats_them.name1b"), "Bartholom...");
    // Both players have a high score of 7, but only the local player's goes through the rule that
    // shows values below 10 as 0. The other player's is printed as stored.
    EXPECT_EQ(TextAt(screen, ".5week_vs.stats_them.name1b.score1b"), "7");
    EXPECT_EQ(TextAt(screen, ".5week_vs.stats_you.alhs.score1"), "0");
    ASSERT_TRUE(screen.GetVersusWidget()->IsComparing());
    const Tavo::WeeklyGraph& graph = screen.GetVersusWidget()->GetGraph()->GetGraph();
    // The opponent has only two scores, yet the series has five points, the same number as the
    // local player's, so both can be drawn over the same span.
    EXPECT_EQ(graph.second.size(), 5u);
    EXPECT_EQ(graph.scaleBottom, 0);
}

TEST_F(StatsScreenTest, ALongTitleShortensToTheScreen)
{
    // Must be set before the screen is built. 200 units hold 20 characters: "'s Stats" keeps its 8
    // and the name gets the other 12, nine letters and three dots. Only the name is cut, never the
    // suffix.
    host.screenWidth = 200;
    Tavo::SetStatsTargetUserId("p2");
    Tavo::StatsWidget screen(host);
    EXPECT_EQ(TextAt(screen, ".l_stats_name"), "Bartholom...'s Stats");
}

TEST_F(StatsScreenTest, MedalRowsShowEachMilestonesLevelCountAndFill)
{
    // The counts sit on the edges of the levels. A limit still belongs to its own level and the
    // next count opens the following one: 10 is level 1 at 10/10, 11 is level 2 at 11/25. Past 250
    // there is no further limit, so the text says MAX.
    const struct {
        uint32_t count;
        int32_t level;
        const char* text;
    } levels[] = {{0, 1, "0/10"},     {10, 1, "10/10"},   {11, 2, "11/25"},   {26, 3, "26/50"},
                  {100, 4, "100/100"}, {250, 5, "250/250"}, {251, 6, "251/MAX"}};
    for (const auto& l : levels) {
        EXPECT_EQ(Tavo::MedalLevelOfCount(l.count).level, l.level) << l.count;
        EXPECT_EQ(Tavo::MedalCountText(l.count), l.text);
    }

    // Stored out of milestone order, with an entry naming no milestone and one whose icon the
    // template lacks: each of those keeps its height in the list but gets no row.
    Tavo::UserTracker(cache).FindUser("p2")->mMedals = {{2, 11}, {1, 5}, {25, 3}, {16, 251}, {3, 7}, {10, 0}};
    Tavo::SetStatsTargetUserId("p2");
    Tavo::StatsWidget screen(host);
    Tavo::CMedalListWidget* list = screen.GetMedalList();
    ASSERT_NE(list, nullptr);
    const auto& rows = list->GetRows();
    // An ASSERT, because the loop below indexes expected by row and that table has four entries.
    ASSERT_EQ(rows.size(), 4u);
    // Rows follow the order in which the medals are stored, not the size of the milestone, so 50K
    // comes before 25K.
    const struct {
        const char* name;
        int32_t level;
        const char* count;
    } expected[] = {{"50K", 2, "11/25"}, {"25K", 1, "5/10"}, {"1M", 6, "251/MAX"}, {"250K", 1, "0/10"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i]->GetName(), expected[i].name);
        EXPECT_EQ(rows[i]->GetLevel(), expected[i].level);
        EXPECT_EQ(rows[i]->GetCountText(), expected[i].count);
        // Rows stack down from the template's place, one background height apart.
        EXPECT_EQ(rows[i]->mX, 10);
        // 825 is the template's y of 820 plus the 5 of its background sm_0. The step uses the
        // index among the rows, so skipped entries leave no gap: the last row comes from the sixth
        // entry but is the fourth row, at 975.
        EXPECT_EQ(rows[i]->mY, 825 + 50 * static_cast<int>(i));
        // The row takes the height of the background, 50, not the 60 of the whole template.
        EXPECT_EQ(rows[i]->mHeight, 50);
    }
    // The level art fills from the bottom: 5 of 10 is the lower half, 0 nothing, the last level all.
    const Tavo::ImageComponent& half = rows[1]->GetLevelArt();
    EXPECT_TRUE(half.mUseSourceRect);
    // The art is 40 high. At 5 of 10 the lower 20 are shown, so the source starts at 40 - 20 = 20;
    // without that offset the fill would show the top half.
    EXPECT_EQ(half.mSourceRect.mY, 20);
    EXPECT_EQ(half.mSourceRect.mHeight, 20);
    EXPECT_EQ(rows[3]->GetLevelArt().mSourceRect.mHeight, 0);
    // The last level has no limit to measure against, so its art is drawn whole and needs no
    // source rectangle.
    EXPECT_FALSE(rows[2]->GetLevelArt().mUseSourceRect);
    EXPECT_EQ(rows[2]->GetLevelArt().mBounds.mX, 5);
    // Six entries of 50 and a fifth of a row below; the template is hidden.
    EXPECT_EQ(list->mHeight, 6 * 50 + 10);
    for (const char* path : {".sm_item.sm_0", ".sm_item.sm_lvl", ".sm_item.sm_rank", ".sm_item.sm_div", ".sm_item.sm.1M"})
        EXPECT_FALSE(Visible(screen, path)) << path;
    // The list takes no touches: they reach the screen's buttons under it.
    bool found = false;
    // The point lies inside the first row, which starts at (10, 825), so a list that accepted
    // touches could be the widget found here.
    EXPECT_NE(screen.FindWidgetAt(30, 830, Tavo::WidgetFlag::AllowMouse, &found, nullptr, nullptr), list);
}

// A scene with a medal window: the rows are the client of a scroller over the window, laid out
// from the template's place within the list, so those past the window's end are reached by a drag.
TEST_F(StatsScreenTest, MedalRowsScrollInTheScenesWindow)
{
    std::string scene = kStatsScene;
    const std::string children = R"("5": "sm_item"},)";
    const std::string place = R"("sm_item": {"TYPE": "Image", "BOUNDS": {"x": 10, "y": 820,)";
    ASSERT_NE(scene.find(children), std::string::npos);
    ASSERT_NE(scene.find(place), std::string::npos);
    // The search text ends with the brace that closes CHILDREN, so the replacement can both list
    // sm_scroll as a sixth child and define it right after. The asserts above matter because
    // replace throws when its position is npos.
    scene.replace(
        scene.find(children), children.size(),
        R"("5": "sm_item", "6": "sm_scroll"}, "sm_scroll": {"TYPE": "Image", "BOUNDS": {"x": 10, "y": 800, "w": 400, "h": 120}},)");
    // The position is searched for again because the first replacement moved the text behind it.
    // With y at 0 the template's place counts from the top of the list, not from the screen.
    scene.replace(scene.find(place), place.size(), R"("sm_item": {"TYPE": "Image", "BOUNDS": {"x": 10, "y": 0,)");
    // SetUp has already loaded the unedited scene, so that one is dropped before the edited text
    // is loaded.
    Tavo::UnloadUIData();
    int w = 0, h = 0;
    Tavo::GetDesignResolution(750, 1334, w, h);
    Tavo::LoadUIDataText(scene.c_str(), w, h);
    // Each of these five has an icon in the template, so each gets a row. Together with the margin
    // they need 260 units, more than the window's 120, which leaves 140 to scroll.
    Tavo::UserTracker(cache).FindUser("p2")->mMedals = {{1, 5}, {2, 11}, {5, 7}, {10, 30}, {16, 2}};
    Tavo::SetStatsTargetUserId("p2");
    Tavo::StatsWidget screen(host);

    Tavo::ScrollWidget* window = screen.GetMedalScroller();
    Tavo::CMedalListWidget* list = screen.GetMedalList();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(window->GetParent(), &screen);
    EXPECT_EQ(window->client, list);
    EXPECT_EQ((std::vector<int>{window->mX, window->mY, window->mWidth, window->mHeight}),
              (std::vector<int>{10, 800, 400, 120}));
    ASSERT_EQ(list->GetRows().size(), 5u);
    // The template's 0 plus the background's 5: the row's position is relative to the list, so
    // scrolling moves the list and not each row.
    EXPECT_EQ(list->GetRows()[0]->mY, 5);
    EXPECT_EQ(list->mHeight, 5 * 50 + 10);

    // A drag up by 100 moves the rows with it; released, they stay within the list's ends.
    Tavo::TouchRecord touch;
    touch.x = 200;
    touch.y = 110;
    touch.timestamp = 1.0;
    window->TouchBegan(&touch);
    for (int y = 100; y >= 10; y -= 10) {
        // The old position has to be saved before y is overwritten, or the move would have no
        // length.
        touch.previousY = touch.y;
        touch.y = y;
        touch.timestamp += 0.016;
        window->TouchMoved(&touch);
    }
    // Ten moves of 10, from 110 down to 10. The result is inside the range, which ends at 120 -
    // 260 = -140, so the list follows the finger exactly.
    EXPECT_EQ(list->mY, -100);
    window->TouchEnded(&touch);
    // Gives any movement left after the release time to settle before the ends are checked.
    for (int tick = 0; tick < 400; ++tick)
        window->Update();
    EXPECT_LT(list->mY, 0);
    EXPECT_GE(list->mY, window->mHeight - list->mHeight);
}

// The local player's record has no medals. The list is still created, so callers get an empty list
// and not null, and its height is the bottom margin alone: a fifth of a 50-high row.
TEST_F(StatsScreenTest, APlayerWithoutMedalsGetsOnlyTheMargin)
{
    Tavo::SetStatsTargetUserId("u1");
    Tavo::StatsWidget screen(host);
    ASSERT_NE(screen.GetMedalList(), nullptr);
    EXPECT_TRUE(screen.GetMedalList()->GetRows().empty());
    EXPECT_EQ(screen.GetMedalList()->mHeight, 10);
}

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
// The tester's medal cheat: listed empty while the screen is up, it sets the count of the shown
// player's medal named in any case, keeps the data and redraws the list; a medal the player has no
// entry for, an unknown name or a skipped pass changes and saves nothing.
TEST_F(StatsScreenTest, TheMedalCheatSetsTheShownPlayersCount)
{
    Tavo::CheatManager* cheats = Tavo::CheatManager::CreateInstance();
    // Destroys the global manager on the way out, even when a failed ASSERT returns early. It is
    // declared before the screen's scope, so the screen goes first.
    struct Registry {
        ~Registry() { Tavo::CheatManager::DestroyInstance(); }
    } registry;
    int saves = 0;
    host.saveUserData = [&] { ++saves; };
    // Points into the cache's user list, so the checks below read the very record the cheat
    // changes. The pointer holds because nothing here adds or removes users.
    Tavo::PlayerRecord* player = Tavo::UserTracker(cache).FindUser("p2");
    player->mMedals = {{2, 11}, {16, 3}};
    Tavo::SetStatsTargetUserId("p2");
    {
        Tavo::StatsWidget screen(host);
        cheats->OpenScreen();
        // Starting values that differ from the expected ones, so the checks prove that the entries
        // were really listed and read.
        std::string name = "unset";
        int32_t count = -1;
        EXPECT_TRUE(cheats->GetTextValue("Medal Name", name));
        EXPECT_EQ(name, "");
        EXPECT_TRUE(cheats->GetIntValue("Medal Count", count));
        EXPECT_EQ(count, 0);
        // Stands in for a tester's input: old entries are cleared, new ones are added, and closing
        // the cheat screen hands them over. With skip set, the same values must be ignored.
        auto apply = [&](const std::string& medal, int32_t value, bool skip) {
            cheats->ClearEntries();
            cheats->AddTextCheat("Medal Name", medal);
            cheats->AddIntCheat("Medal Count", value);
            cheats->CloseScreen(skip);
        };
        apply("1m", 42, false);
        EXPECT_EQ(player->mMedals[1].mCount, 42);
        EXPECT_EQ(saves, 1);
        ASSERT_NE(screen.GetMedalList(), nullptr);
        ASSERT_EQ(screen.GetMedalList()->GetRows().size(), 2u);
        // 42 is over 25 and within 50, so the redrawn row is at the third level. The list is
        // fetched again after the cheat, which matters because a redraw may replace it.
        EXPECT_EQ(screen.GetMedalList()->GetRows()[1]->GetCountText(), "42/50");

        // In order: a real milestone the player has no entry for, a name that matches nothing, an
        // empty name, and a medal the player does have but with the pass skipped.
        const struct {
            const char* medal;
            bool skip;
        } untouched[] = {{"250K", false}, {"nonsense", false}, {"", false}, {"50K", true}};
        for (const auto& u : untouched) {
            apply(u.medal, 7, u.skip);
            EXPECT_EQ(player->mMedals[0].mCount, 11) << u.medal;
            EXPECT_EQ(player->mMedals[1].mCount, 42) << u.medal;
        }
        // Still the one save from the successful change: a cheat that changes nothing must not
        // write the data.
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(player->mMedals.size(), 2u);
    }
    // The screen has to take itself off the manager's list when destroyed, or the manager would
    // keep a pointer to a dead widget.
    EXPECT_TRUE(cheats->mCheaters.empty());
}
#endif

}  // namespace stats_screen_test
