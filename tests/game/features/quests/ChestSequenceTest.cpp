// The chest opening machine driven by scripted taps and animation ends, and the drop-rate
// column's order, rows and count line.
#include <gtest/gtest.h>

#include <set>

#include "game/features/quests/chest/ChestOpeningSequence.h"
#include "game/features/quests/chest/LootBoxDropRates.h"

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

std::shared_ptr<Tavo::RewardElement> Gem(const char* name, float weight)
{
    Tavo::StructuredData data;
    data.BeginObject();
    data.AddString("type", "gem");
    data.AddString("name", name);
    data.AddInt64("amount", 1);
    data.EndObject();
    auto gem = std::make_shared<Tavo::GemRewardElement>();
    gem->Load(data.GetRoot(), true, "gem", 1);
    gem->SetWeight(weight);
    return gem;
}

TEST(LootBoxDropRates, SortsFillsAndCounts)
{
    std::vector<Tavo::DropRateEntry> entries = {{Gem("a", 1), 0.125f}, {Gem("b", 7), 1.0f}, {Gem("c", 5), 1.0f},
                                                {Gem("d", 3), 0.0f},   {Gem("e", 6), 0.5f}, {Gem("f", 2), 0.0f},
                                                {Gem("g", 4), 0.25f}};
    Tavo::LootBoxDropRateColumn first;
    first.ShowDropRates(entries, 0, 0);
    EXPECT_EQ(first.GetRows()[0].percentText, "100.00%");
    EXPECT_EQ(first.GetRows()[1].percentText, "50.00%");
    EXPECT_EQ(first.GetCountText(), "2 OF BELOW ");
    Tavo::LootBoxDropRateColumn second;
    second.SetCombined();
    second.ShowDropRates(entries, 4, 2);
    EXPECT_EQ(second.GetRows()[0].percentText, "0.00%");  // row 1 shows a chance of 0
    EXPECT_FALSE(second.GetRows()[1].filled);            // rows 2 to 4 leave it empty
    EXPECT_EQ(second.GetRows()[2].percentText, "12.50%");
    EXPECT_FALSE(second.GetRows()[3].filled);
    EXPECT_EQ(second.GetCountText(), "3 OF BELOW ");
    Tavo::LootBoxDropRateColumn beyond;
    beyond.ShowDropRates(entries, 9, 0);
    EXPECT_EQ(beyond.GetCountText(), "1 OF BELOW ");
}

}  // namespace
