// The small pieces around the board: shared numeric functions, objectives, the music switch and the
// hint view.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MTRand.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/ingame/base/GameObjective.h"
#include "game/ingame/base/SharedNumerics.h"
#include "game/ingame/board/HintView.h"
#include "game/ingame/board/SoundHandler.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

// Feeds small hand-made inputs to the pieces around the board and compares the results with fixed
// tables or limits. Every test builds its own objects, but within a test the steps build on each
// other: the music table and the hint checks only hold in the order written. The objective and
// hint tests need a board engine with a started round, since progress and gems are read from it.
TEST(SharedNumericsTest, RowsRanksAndRandomRanges) {
    // The count rounds up, so 10 items at 3 per row need 4 rows. A row width of 0 must not divide:
    // 4 items then give 4 rows, as if each had its own.
    const std::tuple<int, int, int> rows[] = {{10, 3, 4}, {9, 3, 3}, {1, 5, 1}, {0, 5, 0}, {4, 0, 4}};
    for (const auto& [items, perRow, expected] : rows) EXPECT_EQ(Tavo::GetRowCount(items, perRow), expected);
    // Levels below 1 cost nothing; going from level 1 to 2 adds 500000, twice the first step.
    const std::pair<int, int64_t> ranks[] = {{1, 250000}, {2, 750000}, {0, 0}, {-3, 0}};
    for (const auto& [level, xp] : ranks) EXPECT_EQ(Tavo::GetRankExperience(level), xp);
    // The draws are random, so only the limits can be checked: the signed unit excludes 1, while
    // the integer range includes both ends.
    for (int i = 0; i < 50; ++i) {
        const float u = Tavo::RandomSignedUnit();
        EXPECT_GE(u, -1.0f);
        EXPECT_LT(u, 1.0f);
        const int r = Tavo::RandomIntFromDevice(3, 5);
        EXPECT_GE(r, 3);
        EXPECT_LE(r, 5);
    }
}

TEST(SharedNumericsTest, OutlinesWrapTheirAngleAndKnowOnlyGemColours) {
    // Indexed by colour: 1 to 7 map to a permutation of 0 to 6, and colours 0 and 8 on either side
    // give -1.
    const int outlines[] = {-1, 0, 5, 3, 2, 6, 4, 1};
    for (int colour = 0; colour < 8; ++colour) EXPECT_EQ(Tavo::GetGemOutlineIndex(colour), outlines[colour]);
    EXPECT_EQ(Tavo::GetGemOutlineIndex(8), -1);
    const float twoPi = 6.2831855f;
    for (int colour = 1; colour <= 7; ++colour) {
        const float at0 = Tavo::GetGemOutlineRadius(colour, 3, 0.0f);
        EXPECT_FLOAT_EQ(Tavo::GetGemOutlineRadius(colour, 3, twoPi), at0);
        EXPECT_FLOAT_EQ(Tavo::GetGemOutlineRadius(colour, 3, -twoPi), at0);
        // The limits work out to 11.125 and 45.125.
        EXPECT_GT(at0, 17.8f * 0.625f);
        EXPECT_LT(at0, 72.2f * 0.625f);
    }
    // A colour without an outline, a second argument of 20 and an angle that is not a number each
    // give a radius of 0.
    EXPECT_EQ(Tavo::GetGemOutlineRadius(0, 0, 1.0f), 0.0f);
    EXPECT_EQ(Tavo::GetGemOutlineRadius(1, 20, 1.0f), 0.0f);
    EXPECT_EQ(Tavo::GetGemOutlineRadius(1, 0, NAN), 0.0f);
    // At this size a float no longer changes when a full turn is subtracted, so wrapping by
    // repeated subtraction would never finish.
    EXPECT_TRUE(std::isfinite(Tavo::GetGemOutlineRadius(2, 19, 1.0e30f)));
}

TEST(ObjectiveTest, KindsKeysLabelsAndProgress) {
    auto engine = MakeBoardEngine(600);
    engine->NewGame(5, false, false, 0);
    struct Case {
        const char* type;
        const char* colour;
        const char* key;
        const char* label;
    };
    const Case cases[] = {
        {"score", "", "", "Your Score"},
        {"dudu_destroy", "", "AllDudu", "Total Dudu Destroyed"},
        {"color_dudu_destroy", "blue", "gem_blue", "blue Color Dudu Destroyed"},
        {"special_dudu_destroy", "", "SpecialDudu", "Special Dudu Destroyed"},
        {"rare_gem_destroy", "", "", "Rare Dudu Destroyed"},
        {"Score", "", "", "Your Score"},
    };
    for (const Case& c : cases) {
        Tavo::GameObjectiveTracker tracker(engine.get());
        tracker.RegisterObjective(Tavo::GameObjective::FromTexts(c.type, c.colour));
        // Key and label are static calls without arguments, so they answer from state shared by
        // all trackers; registering has to come first.
        EXPECT_EQ(Tavo::GameObjectiveTracker::GetObjectiveKey(), c.key) << c.type;
        EXPECT_EQ(Tavo::GameObjectiveTracker::GetObjectiveLabel(), c.label) << c.type;
        EXPECT_EQ(tracker.GetProgress(), 0) << c.type;
    }
    // The match is case-sensitive: "Score" gets the score label above but is not the score
    // objective.
    EXPECT_FALSE(Tavo::GameObjectiveTracker::IsScoreObjective("Score"));
    EXPECT_EQ(Tavo::GameObjective::FromTexts("color_dudu_destroy", "teal")->color, -1);
    Tavo::GameObjectiveTracker score(engine.get());
    // An objective left at its defaults follows the score.
    score.RegisterObjective(std::make_shared<Tavo::GameObjective>());
    engine->GetScoreKeeper()->AddScore(1200, nullptr);
    EXPECT_EQ(score.GetProgress(), engine->GetScoreKeeper()->GetTotal());
    // Without this, the comparison above would also pass with both sides at 0.
    EXPECT_GT(score.GetProgress(), 0);
    // Colours outside 1 to 7 count nothing instead of reading outside the per-colour counts.
    for (int colour : {-1, 0, 8}) {
        auto objective = std::make_shared<Tavo::GameObjective>();
        objective->type = "color_dudu_destroy";
        objective->color = colour;
        Tavo::GameObjectiveTracker tracker(engine.get());
        tracker.RegisterObjective(objective);
        EXPECT_EQ(tracker.GetProgress(), 0) << colour;
    }
}

TEST(SoundHandlerTest, MusicSwitchTable) {
    struct Step {
        const char* op;
        std::vector<std::string> posted;
    };
    RecordingSound sound;
    Tavo::SoundHandler handler;
    handler.SetSound(&sound);
    const auto run = [&](const std::string& op) {
        // Only the log is cleared between steps; the handler keeps its state, so each row depends
        // on the rows before it.
        sound.log.clear();
        if (op == "menu") handler.SetMusic(1);
        if (op == "game") handler.SetMusic(2);
        if (op == "none") handler.SetMusic(0);
        if (op == "pause") handler.PauseMusic();
        if (op == "resume") handler.ResumeMusic();
        return sound.log;
    };
    // Pauses nest: after two of them the first resume posts nothing and the second resumes.
    // Choosing music while paused posts a resume of its own, and the resume that follows posts
    // another.
    const Step steps[] = {
        {"pause", {}},
        {"none", {}},
        {"game", {"play_music_switch_container", "set_switch_music_game"}},
        {"game", {}},
        {"pause", {"pause_music"}},
        {"pause", {}},
        {"resume", {}},
        {"resume", {"resume_music"}},
        {"pause", {"pause_music"}},
        {"game", {"resume_music", "set_switch_music_game"}},
        {"resume", {"resume_music"}},
        {"none", {"stop_music_switch_container"}},
    };
    for (const Step& s : steps) EXPECT_EQ(run(s.op), s.posted) << s.op;
    Tavo::SoundHandler unfocused;
    unfocused.SetSound(&sound);
    unfocused.SetHasFocus(false);
    sound.log.clear();
    // Music started without focus is still started, then paused before its switch is set.
    unfocused.SetMusic(1);
    EXPECT_EQ(sound.log, (std::vector<std::string>{"play_music_switch_container", "pause_music", "set_switch_music_menu"}));
}

TEST(HintViewTest, FlashesEndAndStartTheCooldown) {
    auto engine = MakeBoardEngine(600);
    engine->NewGame(5, false, false, 0);
    KruspCore::Gem* gem = engine->GetBoard()->GetGem(3, 3);
    ASSERT_NE(gem, nullptr);
    Tavo::HintView view(engine->GetBoard(), 500);
    // With true, a gem that already flashes gets no second flash; with false it does, which makes
    // two.
    view.AddHint(gem, true);
    view.AddHint(gem, true);
    EXPECT_EQ(view.GetFlashCount(), 1u);
    view.AddHint(gem, false);
    EXPECT_EQ(view.GetFlashCount(), 2u);
    EXPECT_TRUE(view.CanShowHint());
    for (int i = 0; i < Tavo::HintView::kFlashTicks; ++i) view.Update();
    EXPECT_EQ(view.GetFlashCount(), 1u) << "one flash ends per tick";
    EXPECT_TRUE(view.HasHint(gem)) << "its second flash";
    EXPECT_FALSE(view.CanShowHint());
    // The cooldown of 500 began when the flash ended, so 499 ticks leave 1 and the next one frees
    // the hint. The remaining flash does not block it.
    for (int i = 0; i < 499; ++i) view.TickCooldown();
    EXPECT_FALSE(view.CanShowHint());
    view.TickCooldown();
    EXPECT_TRUE(view.CanShowHint());
    // Switching automatic hints off blocks them even with the cooldown at 0.
    view.SetAutoHints(false);
    EXPECT_FALSE(view.CanShowHint());
    view.RemoveHint(engine->GetBoard()->GetGem(0, 0));
    EXPECT_EQ(view.GetCooldown(), 0) << "a gem without a flash changes nothing";
}

}  // namespace
}  // namespace IngameTest
