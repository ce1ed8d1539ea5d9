// The chest opening machine driven by scripted taps and animation ends.
#include <gtest/gtest.h>

#include <set>

#include "game/features/quests/chest/ChestOpeningSequence.h"

namespace {

// A popup whose layouts hold the animations named in `present`; it records what it is asked.
class ScriptedChestView : public Tavo::IChestSequenceView {
public:
    explicit ScriptedChestView(std::set<std::string> present) : m_present(std::move(present)) {}
    // Each request is recorded, even for an animation the layout lacks. The false returned then
    // tells the machine that no end will be reported, so it must move on by itself.
    bool PlayAnimation(Tavo::ChestTimeline, const std::string& name, bool) override
    {
        played.push_back(name);
        return m_present.count(name) != 0;
    }
    void PostSound(const std::string& event) override { sounds.push_back(event); }
    void SetTapText(const std::string& text) override { tapText = text; }
    void ShowChestNode() override { chestShown = true; }
    void StartParticles(const std::string& name) override { particles.push_back(name); }
    void SetupRewards(bool gemRow, float) override { rows.push_back(gemRow); }
    // Counted rather than flagged, so that closing twice would be noticed.
    void ClosePopup() override { ++closed; }

    std::vector<std::string> played, sounds, particles;
    std::vector<bool> rows;
    std::string tapText;
    bool chestShown = false;
    int closed = 0;

private:
    std::set<std::string> m_present;
};

const std::set<std::string> kAllChestAnimations = {"animation_ChestIdle", "animation_ChestOpen",
                                                   "animation_ChestShowFirstBatch", "animation_TourInfo",
                                                   "animation_TourRank", "animation_Tour_Outro"};

TEST(ChestOpening, PlainChestOpensOnTapAndClosesOnTheNext)
{
    ScriptedChestView view(kAllChestAnimations);
    // The "2" is the tier that appears as Tier02 in the opening sound. With the last two flags
    // set, two reward rows are prepared.
    Tavo::ChestOpeningSequence machine(view, {false, false, "2", true, true});
    // State 0 is only an entry point: the machine moves on within the call, here to the idle chest
    // and for a tournament to its intro.
    machine.GoToState(0);
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kChestIdle);
    EXPECT_EQ(view.tapText, "Tap To Open");
    machine.OnTapped();
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kChestOpening);
    EXPECT_EQ(view.sounds, (std::vector<std::string>{"Stop_chest_background_loop", "chest_Tier02_opening"}));
    machine.OnTapped();  // ignored while opening
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kChestOpening);
    // The view plays nothing by itself, so the test reports each end by name, as a real popup
    // would when the animation finishes.
    machine.OnAnimationEnded("animation_ChestOpen");
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kReveal);
    // Rows are set up one call at a time, with the gem row second.
    EXPECT_EQ(view.rows, (std::vector<bool>{false, true}));
    EXPECT_TRUE(machine.AreRewardsFlying());
    machine.OnAnimationEnded("animation_ChestShowFirstBatch");
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kWaitClose);
    EXPECT_EQ(view.tapText, "Tap To Continue");
    machine.OnTapped();
    // The tap after closing has to be ignored, or the popup would be asked to close twice.
    machine.OnTapped();
    EXPECT_EQ(view.closed, 1);
    EXPECT_TRUE(machine.IsClosed());
}

TEST(ChestOpening, TournamentChestAndMissingAnimations)
{
    ScriptedChestView view(kAllChestAnimations);
    Tavo::ChestOpeningSequence machine(view, {true, true, "1", false, false});
    machine.GoToState(0);
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kTourIntro);
    machine.OnTapped();  // ignored during the intro
    machine.OnAnimationEnded("animation_TourInfo");
    // The intro is two animations in a row. Only after the second one ends does the machine wait
    // for a tap, and by then both particle effects have started.
    machine.OnAnimationEnded("animation_TourRank");
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kTourWaitTap);
    EXPECT_EQ(view.particles, (std::vector<std::string>{"Particle_1", "Particle_2"}));
    machine.OnTapped();
    machine.OnAnimationEnded("animation_Tour_Outro");
    EXPECT_TRUE(view.chestShown);
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kChestIdle);
    machine.OnTapped();
    // This chest uses the free opening sound, although it has a tier of "1".
    EXPECT_EQ(view.sounds.back(), "chest_free_opening");

    // A layout without the opening and reveal animations goes from the first tap to the end.
    ScriptedChestView bare({});
    // This view answers false to every animation, so no end will ever be reported. One tap
    // therefore has to carry the machine through opening and reveal to the closing wait within the
    // same call.
    Tavo::ChestOpeningSequence quick(bare, {false, false, "3", false, false});
    quick.GoToState(0);
    quick.OnTapped();
    EXPECT_EQ(quick.GetState(), Tavo::ChestOpeningSequence::kWaitClose);
    EXPECT_EQ(bare.sounds.back(), "chest_Tier03_opening");
    EXPECT_TRUE(bare.rows.empty());
    quick.OnTapped();
    EXPECT_EQ(bare.closed, 1);
}

// The rows the revealed items settle in: a panel 500 wide and 300 high at (50, 100), items 100
// square; each case counts the items per row and the y of each row.
TEST(ChestOpening, RewardsSettleInOneOrTwoRowsByTheirNumber)
{
    const Tavo::ChestRewardGeometry g{50, 100, 500, 300, 100, 100};
    struct Case {
        size_t count;
        size_t firstRow;
        float firstX;   // the first item's x
        float secondX;  // the first x of the second row (unused with one row)
    };
    // One row: spacing (500 - k*100)/(k+1); the second row's own spacing is never clamped.
    const Case cases[] = {{1, 1, 50 + 200, 0},    {4, 4, 50 + 20, 0},     {5, 3, 50 + 50, 50 + 100},
                          {6, 3, 50 + 50, 50 + 50}, {7, 4, 50 + 20, 50 + 50}, {8, 4, 50 + 20, 50 + 20},
                          {9, 4, 50 + 20, 50}};
    // Five items split into 3 and 2. The first row's spacing is (500 - 300) / 4 = 50, so it starts
    // at x 100; the second's is (500 - 200) / 3 = 100, so it starts at 150. Nine split into 4 and
    // 5, where the second row fills the width exactly, has spacing 0 and starts at the panel's
    // edge, 50.
    for (const Case& c : cases) {
        const auto points = Tavo::ChestRewardTargets(c.count, g, 250);
        ASSERT_EQ(points.size(), c.count) << c.count;
        EXPECT_FLOAT_EQ(points[0].x, c.firstX) << c.count;
        size_t onFirst = 0;
        // Items on the same row share exactly the same y, so counting those level with the first
        // item gives the size of the first row.
        for (const auto& p : points) onFirst += p.y == points[0].y ? 1 : 0;
        EXPECT_EQ(onFirst, c.firstRow) << c.count;
        if (c.count == c.firstRow) {
            EXPECT_FLOAT_EQ(points[0].y, 200) << "one row is lowered by half an item";
        } else {
            EXPECT_FLOAT_EQ(points[0].y, 250);
            // The second row lies one item height and a gap of 30 below the first: 250 - 100 - 30
            // = 120.
            EXPECT_FLOAT_EQ(points[c.firstRow].y, 250 - 30 - 100) << c.count;
            EXPECT_FLOAT_EQ(points[c.firstRow].x, c.secondX) << c.count;
            EXPECT_FLOAT_EQ(points.back().y, points[c.firstRow].y) << "no third row";
        }
        // Neighbours must be at least an item's width of 100 apart. Comparing with 99 leaves room
        // for float rounding.
        for (size_t i = 1; i < c.firstRow; ++i)
            EXPECT_GT(points[i].x, points[i - 1].x + 99) << c.count;
    }
    EXPECT_TRUE(Tavo::ChestRewardTargets(0, g, 250).empty());
    // Wider items: the second row's spacing goes below 0 and its items overlap.
    const Tavo::ChestRewardGeometry wide{50, 100, 500, 300, 120, 100};
    // With items 120 wide, four take 480 and leave a spacing of 20 / 5 = 4. Five take 600, which
    // gives -100 / 6, about -16.7, so the second row starts at 33.3, left of the panel's edge.
    const auto crowded = Tavo::ChestRewardTargets(9, wide, 250);
    EXPECT_FLOAT_EQ(crowded[0].x, 50 + 4);
    EXPECT_FLOAT_EQ(crowded[4].x, 50 - 100.0f / 6.0f);
}

TEST(ChestOpening, RowBaselinesAndChestPicture)
{
    const Tavo::ChestRewardGeometry g{50, 100, 500, 300, 100, 100};
    const Tavo::ChestRewardRows both = Tavo::ChestRewardRowBaselines(g, true, true);
    // With both rows present the currency row is at 340 and the gem row 120 below it, at 220. A
    // row on its own sits at the panel's middle, 100 + 300 / 2 = 250.
    EXPECT_FLOAT_EQ(both.currencyY, 100 + 240);
    EXPECT_FLOAT_EQ(both.gemY, 100 + 240 - 120);
    EXPECT_FLOAT_EQ(Tavo::ChestRewardRowBaselines(g, true, false).currencyY, 250);
    EXPECT_FLOAT_EQ(Tavo::ChestRewardRowBaselines(g, false, true).gemY, 250);
    // The tier is padded to two digits, and the ending depends on the kind: Box for a chest, Base
    // for a bag.
    EXPECT_EQ(Tavo::ChestPictureFrame("Chest", "3"), "Scene_ChestReward/Chest03_Box.png");
    EXPECT_EQ(Tavo::ChestPictureFrame("Bag", "1"), "Scene_ChestReward/Bag01_Base.png");
}

}  // namespace
