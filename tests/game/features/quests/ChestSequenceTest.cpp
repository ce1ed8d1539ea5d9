// The chest opening machine driven by scripted taps and animation ends.
#include <gtest/gtest.h>

#include <set>

#include "game/features/quests/chest/ChestOpeningSequence.h"

namespace {

// A popup whose layouts hold the animations named in `present`; it records what it is asked.
class ScriptedChestView : public Tavo::IChestSequenceView {
public:
    explicit ScriptedChestView(std::set<std::string> present) : m_present(std::move(present)) {}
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
    Tavo::ChestOpeningSequence machine(view, {false, false, "2", true, true});
    machine.GoToState(0);
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kChestIdle);
    EXPECT_EQ(view.tapText, "Tap To Open");
    machine.OnTapped();
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kChestOpening);
    EXPECT_EQ(view.sounds, (std::vector<std::string>{"Stop_chest_background_loop", "chest_Tier02_opening"}));
    machine.OnTapped();  // ignored while opening
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kChestOpening);
    machine.OnAnimationEnded("animation_ChestOpen");
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kReveal);
    EXPECT_EQ(view.rows, (std::vector<bool>{false, true}));
    EXPECT_TRUE(machine.AreRewardsFlying());
    machine.OnAnimationEnded("animation_ChestShowFirstBatch");
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kWaitClose);
    EXPECT_EQ(view.tapText, "Tap To Continue");
    machine.OnTapped();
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
    machine.OnAnimationEnded("animation_TourRank");
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kTourWaitTap);
    EXPECT_EQ(view.particles, (std::vector<std::string>{"Particle_1", "Particle_2"}));
    machine.OnTapped();
    machine.OnAnimationEnded("animation_Tour_Outro");
    EXPECT_TRUE(view.chestShown);
    EXPECT_EQ(machine.GetState(), Tavo::ChestOpeningSequence::kChestIdle);
    machine.OnTapped();
    EXPECT_EQ(view.sounds.back(), "chest_free_opening");

    // A layout without the opening and reveal animations goes from the first tap to the end.
    ScriptedChestView bare({});
    Tavo::ChestOpeningSequence quick(bare, {false, false, "3", false, false});
    quick.GoToState(0);
    quick.OnTapped();
    EXPECT_EQ(quick.GetState(), Tavo::ChestOpeningSequence::kWaitClose);
    EXPECT_EQ(bare.sounds.back(), "chest_Tier03_opening");
    EXPECT_TRUE(bare.rows.empty());
    quick.OnTapped();
    EXPECT_EQ(bare.closed, 1);
}

}  // namespace
