// The quest icon rules: the badge state from progress and quest, unfinished tasks, the main
// menu icon's states and the texts of a tap on the dimmed icon.
#include <gtest/gtest.h>

#include "game/features/quests/board/VKQRules.h"
#include "tests/game/features/quests/QuestTestSupport.h"

namespace {

using QuestTest::PageState;

class QuestRulesTest : public QuestTest::QuestWorld {
protected:
    // Quest q1 has three pages of tasks with targets 5, 10 and 15.
    int32_t State(const std::vector<PageState>& pages)
    {
        EXPECT_TRUE(Fetch(QuestTest::Progress("q1", pages)));
        return Tavo::ComputeVKQIconState(controller->GetProgress(), controller->GetQuestInfo());
    }
    bool Unfinished() { return Tavo::HasUnfinishedVKQTask(controller->GetProgress(), controller->GetQuestInfo()); }
};

TEST_F(QuestRulesTest, IconStates)
{
    struct Case {
        std::vector<PageState> pages;
        int32_t state;
    } cases[] = {
        {{{true, {5, 10, 15}}, {true, {5, 10, 15}}, {true, {5, 10, 15}}}, Tavo::kVKQIconAllTaskCompleted},
        {{{false, {5, 10, 15}}, {false, {0, 0, 0}}, {true, {5, 10, 15}}}, Tavo::kVKQIconRewardToBeClaimed},
        {{{false, {5, 0, 0}}, {false, {5, 10, 15}}, {false, {0, 0, 0}}}, Tavo::kVKQIconTaskCompleted},
        {{{false, {4, 0, 0}}, {false, {5, 10, 15}}, {false, {0, 0, 0}}}, Tavo::kVKQIconIdle},
        {{{false, {0, 0, 0}}, {false, {0, 0, 0}}, {false, {0, 0, 0}}}, Tavo::kVKQIconIdle},
    };
    for (const Case& c : cases) {
        MakeController();
        EXPECT_EQ(State(c.pages), c.state);
        EXPECT_EQ(controller->GetBadgeState(), c.state);  // recomputed on message 165
    }
    // A completed task whose progress was shown is not news.
    MakeController();
    ASSERT_EQ(State({{false, {5, 0, 0}}, {false, {0, 0, 0}}, {false, {0, 0, 0}}}), Tavo::kVKQIconTaskCompleted);
    controller->GetProgress()->GetTaskProgress(0, 0)->MarkSeen();
    EXPECT_EQ(Tavo::ComputeVKQIconState(controller->GetProgress(), controller->GetQuestInfo()), Tavo::kVKQIconIdle);
    EXPECT_EQ(Tavo::ComputeVKQIconState(nullptr, controller->GetQuestInfo()), Tavo::kVKQIconIdle);
    EXPECT_EQ(Tavo::ComputeVKQIconState(controller->GetProgress(), nullptr), Tavo::kVKQIconIdle);
}

TEST_F(QuestRulesTest, UnfinishedTasksCountClaimedPagesToo)
{
    State({{true, {5, 10, 14}}, {false, {5, 10, 15}}, {false, {5, 10, 15}}});
    EXPECT_TRUE(Unfinished());
    MakeController();
    State({{true, {5, 10, 15}}, {false, {5, 10, 15}}, {false, {5, 10, 15}}});
    EXPECT_FALSE(Unfinished());
    EXPECT_FALSE(Tavo::HasUnfinishedVKQTask(nullptr, nullptr));
}

TEST_F(QuestRulesTest, RewardTooltipLineFollowsTheActivePage)
{
    // Page 0 claimed and complete, page 1 (active) complete but not claimed, page 2 ahead.
    State({{true, {5, 10, 15}}, {false, {5, 10, 15}}, {false, {0, 0, 0}}});
    const Tavo::VKQProgress& progress = *controller->GetProgress();
    const Tavo::VKQInfo& quest = *controller->GetQuestInfo();
    EXPECT_EQ(Tavo::VKQRewardTipText(progress, quest, 0), "You've earned");
    EXPECT_EQ(Tavo::VKQRewardTipText(progress, quest, 1), "Complete all the tasks in this area to earn");
    EXPECT_EQ(Tavo::VKQRewardTipText(progress, quest, 2), "Complete all the tasks above to earn");
    EXPECT_EQ(Tavo::VKQRewardTipText(progress, quest, 7), "Complete all the tasks above to earn");
}

TEST(QuestRewardTooltip, WidthFactorAndItemPlaces)
{
    struct Case {
        size_t items;
        float factor;
    } cases[] = {{1, 0.68f}, {2, 0.76f}, {3, 0.84f}, {4, 0.92f}, {5, 1.0f}, {7, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Tavo::VKQRewardTipWidthFactor(c.items), c.factor, 1e-5f) << c.items;

    // Two currency items (60 wide) and a gem (80) in 400: the even gap (50) is above the most a
    // gap may be ((400 - 320) / 6), so the row is centred around the smaller gap.
    const std::vector<float> xs = Tavo::VKQRewardTipItemX(400.0f, {60.0f, 60.0f, 80.0f}, 60.0f, 80.0f, 200.0f);
    ASSERT_EQ(xs.size(), 3u);
    const float gap = 80.0f / 6.0f;
    EXPECT_NEAR(xs[0], gap + (50.0f - gap) * 2.0f, 1e-3f);
    EXPECT_NEAR(xs[1] - xs[0], 60.0f + gap, 1e-3f);
    EXPECT_NEAR(xs[2] - xs[1], 60.0f + gap, 1e-3f);
    // Centred: the space left of the first item equals the space right of the last.
    EXPECT_NEAR(xs[0], 400.0f - (xs[2] + 80.0f), 1e-3f);
    // A row that fills the container leaves no gap.
    const std::vector<float> full = Tavo::VKQRewardTipItemX(320.0f, {80.0f, 80.0f, 80.0f, 80.0f}, 60.0f, 80.0f, 320.0f);
    EXPECT_EQ(full, (std::vector<float>{0.0f, 80.0f, 160.0f, 240.0f}));
    EXPECT_TRUE(Tavo::VKQRewardTipItemX(300.0f, {}, 60.0f, 80.0f, 0.0f).empty());
}

TEST(QuestIcon, MenuStatesAndDimmedTexts)
{
    EXPECT_EQ(Tavo::VKQMenuIconStateOfBadge(0), Tavo::kVKQMenuIconIdle);
    EXPECT_EQ(Tavo::VKQMenuIconStateOfBadge(1), Tavo::kVKQMenuIconTaskCompleted);
    EXPECT_EQ(Tavo::VKQMenuIconStateOfBadge(2), Tavo::kVKQMenuIconRewardWaiting);
    EXPECT_EQ(Tavo::VKQMenuIconStateOfBadge(3), Tavo::kVKQMenuIconAllClaimed);
    EXPECT_EQ(Tavo::VKQMenuIconStateOfBadge(9), Tavo::kVKQMenuIconIdle);
    EXPECT_STREQ(Tavo::VKQMenuIconAnimation(Tavo::kVKQMenuIconAllClaimed), "animation_AllTaskCompleted");
    EXPECT_FALSE(Tavo::VKQMenuIconAnimationLoops(Tavo::kVKQMenuIconAllClaimed));
    EXPECT_TRUE(Tavo::VKQMenuIconAnimationLoops(Tavo::kVKQMenuIconRewardWaiting));

    struct Case {
        Tavo::VKQIconFacts facts;
        const char* text;
        bool fetch;
    } cases[] = {
        {{false, false, true, true, 3}, "Krusp Quest will be back soon!", false},
        {{true, false, true, true, 3}, "Play a few more games to unlock Krusp Quest", false},
        {{true, true, true, true, 1}, "Hang on. Krusp Quest is loading...", true},
        {{true, true, true, true, 2}, "Hang on. Krusp Quest is loading...", false},
        {{true, true, false, true, 4}, "Hang on. Krusp Quest is loading...", false},
        {{true, true, true, true, 5}, "Krusp Quest will be back soon!", false},
    };
    for (const Case& c : cases) {
        bool fetch = true;
        EXPECT_EQ(Tavo::ChooseVKQIconMessage(c.facts, fetch), c.text);
        EXPECT_EQ(fetch, c.fetch);
    }
    EXPECT_TRUE(Tavo::IsVKQIconAvailable({true, true, true, true, 3}));
    EXPECT_FALSE(Tavo::IsVKQIconAvailable({true, true, true, true, 4}));
}

// A task's link leads only where its task is played: every command word the quest data maps a
// task to, with or without its parameters, and the store and the gem offer; nothing that buys,
// grants, shows an ad or leaves the game, and no word that only starts like an allowed one.
TEST(QuestTaskLinks, OnlyTheWordsThatLeadToWhereATaskIsPlayedRun)
{
    const struct {
        const char* command;
        bool allowed;
    } cases[] = {
        {"opentournament", true},
        {"openweeklylb", true},
        {"openeventspage", true},
        {"dailychallenge", true},
        {"openspinboard", true},
        {"openstore=chest", true},
        {"openstore=coins", true},
        {"rgoffer=Detonate", true},
        {"openinventory", true},
        {"openboostsscreen", true},
        {"purchaseSKU=coins.small", false},
        {"currencygrant=coins,500", false},
        {"rggrant=vozevor", false},
        {"zgift=local-coins", false},
        {"supersonic", false},
        {"openLinkInExternalBrowser=https://vantrelle.example/", false},
        {"purchasePremiumBoard", false},
        {"openspinboards", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tavo::IsVKQTaskLinkAllowed(c.command), c.allowed) << c.command;
}

}  // namespace
