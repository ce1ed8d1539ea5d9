// The quest board's replay: the animation node's timing rules, and the sequence built from
// fixture progress playing the unlock, the count-ups, the mascot's walk and the chest claim.
#include <gtest/gtest.h>

#include "game/features/quests/board/VKQRules.h"
#include "game/features/quests/replay/VKQBoardPlayer.h"
#include "tests/game/features/quests/QuestTestSupport.h"

namespace {

using QuestTest::PageState;
using QuestTest::Progress;

// Counts the handler calls of its nodes; a node finishes once its time is over.
class CountingHandler : public Tavo::IVKQAnimationHandler {
public:
    std::unique_ptr<Tavo::VKQAnimationNode> CreateAnimationNode(int32_t kind) override
    {
        return Tavo::VKQAnimationNode::Create(this, kind, true, 1, 1.0f);
    }
    void StartAnimation(Tavo::VKQAnimationNode& node, float) override { started.push_back(node.Data().id); }
    void UpdateAnimation(Tavo::VKQAnimationNode& node, float) override { node.FinishIfElapsed(); }
    void EndAnimation(Tavo::VKQAnimationNode& node, float) override { ended.push_back(node.Data().id); }
    std::vector<int> started, ended;
};

TEST(QuestAnimationNode, BlockingChildrenRunInTurnAndParentsWaitForThem)
{
    CountingHandler handler;
    auto root = Tavo::VKQAnimationNode::Create(&handler, 0, true, 1, 0.5f);
    root->AddChild(Tavo::VKQAnimationNode::Create(&handler, 1, true, 1, 1.0f));
    root->AddChild(Tavo::VKQAnimationNode::Create(&handler, 2, true, 1, 1.0f));
    root->Update(0.1f);  // starts the root only
    root->Update(0.1f);  // runs the root, starts the first child
    EXPECT_EQ(handler.started, (std::vector<int>{0, 1}));
    for (int i = 0; i < 12; ++i)
        root->Update(0.1f);
    EXPECT_EQ(handler.started, (std::vector<int>{0, 1, 2}));  // the second waited for the first
    EXPECT_EQ(root->GetState(), Tavo::VKQAnimationNode::kWaitingForChildren);
    for (int i = 0; i < 20 && root->GetState() != Tavo::VKQAnimationNode::kReported; ++i)
        root->Update(0.1f);
    EXPECT_EQ(handler.ended, (std::vector<int>{1, 2, 0}));

    // Side by side: both start in the same update.
    CountingHandler side;
    auto parent = Tavo::VKQAnimationNode::Create(&side, 0, true, 1, 1.0f);
    parent->AddChild(Tavo::VKQAnimationNode::Create(&side, 1, false, 1, 1.0f));
    parent->AddChild(Tavo::VKQAnimationNode::Create(&side, 2, false, 1, 1.0f));
    parent->Update(0.1f);
    parent->Update(0.1f);
    EXPECT_EQ(side.started, (std::vector<int>{0, 1, 2}));

    auto twice = Tavo::VKQAnimationNode::Create(&side, 3, true, 2, 1.0f);
    twice->Finish();
    EXPECT_FALSE(twice->Data().finished);
    twice->Finish();
    EXPECT_TRUE(twice->Data().finished);
    EXPECT_FALSE(twice->Data().blocking);
    auto exact = Tavo::VKQAnimationNode::Create(&side, 4, true, 1, 1.0f);
    exact->Data().elapsed = 1.0f;
    EXPECT_FALSE(exact->FinishIfElapsed());
}

class QuestReplayTest : public QuestTest::QuestWorld {
protected:
    void Open()
    {
        const auto quest = controller->GetQuestInfo();
        for (size_t p = 0; p < quest->GetPages().size(); ++p)
            for (size_t t = 0; t < quest->GetPages()[p]->GetTasks().size(); ++t)
                tasks[static_cast<int32_t>(p)].push_back(std::make_unique<Tavo::VKQTaskAnimator>(
                    controller->GetProgress(), quest->GetPages()[p]->GetTasks()[t], static_cast<int32_t>(p),
                    static_cast<int32_t>(t)));
        Tavo::VKQBoardPlayerHooks hooks;
        hooks.claimChest = [this](int32_t page) { claims.push_back(page); };
        hooks.scrollToPage = [this](int32_t page, float) { scrolls.push_back(page); };
        hooks.blockTouches = [this](bool on) { blocked = on; };
        player = std::make_unique<Tavo::VKQBoardPlayer>(*controller, std::move(hooks));
        player->Start([this](int32_t page) {
            std::vector<Tavo::VKQTaskAnimator*> list;
            for (auto& task : tasks[page])
                list.push_back(task.get());
            return list;
        });
    }
    // Plays 1/30 s frames until the sequence ends or stops at a chest claim.
    int Play(int maxFrames = 3000)
    {
        int frames = 0;
        while (player->IsPlaying() && frames < maxFrames) {
            player->Update(1.0f / 30.0f);
            ++frames;
            if (player->IsChestClaimPending())
                break;
        }
        return frames;
    }
    std::map<int32_t, std::vector<std::unique_ptr<Tavo::VKQTaskAnimator>>> tasks;
    std::unique_ptr<Tavo::VKQBoardPlayer> player;
    std::vector<int32_t> claims, scrolls;
    bool blocked = false;
};

TEST_F(QuestReplayTest, NothingNewPlaysNothing)
{
    ASSERT_TRUE(Fetch(Progress("q1", {{true, {5, 10, 15}}, {false, {0, 0, 0}}, {false, {0, 0, 0}}})));
    controller->GetProgress()->GetPageProgress(1)->SetHasPlayedUnlockAnim(true);
    Open();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(blocked);
    EXPECT_FLOAT_EQ(player->GetMascotPosition(), 100.0f / 3.0f);
}

TEST_F(QuestReplayTest, UnlockCountUpWalkAndChestClaimPlayInOrder)
{
    // Page 0 unlocked before and now complete; page 1 has progress still to show.
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {5, 10, 15}}, {false, {5, 0, 0}}, {false, {0, 0, 0}}})));
    controller->GetProgress()->GetTaskProgress(0, 0)->shownProgress = 5;
    Open();
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_TRUE(blocked);
    Play();
    // The unlock played and every count-up reached its value before the chest was claimed.
    EXPECT_TRUE(controller->GetProgress()->GetPageProgress(0)->HasPlayedUnlockAnim());
    EXPECT_EQ(tasks[0][2]->ShownCount(), 15);
    EXPECT_EQ(tasks[0][2]->CounterText(), "15/15");
    EXPECT_EQ(controller->GetProgress()->GetTaskProgress(0, 1)->GetShownProgress(), 10);
    EXPECT_NEAR(player->GetMascotPosition(), 0.7f * 100.0f / 3.0f, 0.01f);  // 70 % of page 0's share
    ASSERT_EQ(claims, std::vector<int32_t>{0});
    EXPECT_NE(FileText().find(R"("hasPlayedUnlockAnim":true)"), std::string::npos);  // saved before the claim
    Play(30);
    EXPECT_TRUE(player->IsPlaying());  // waits for the chest popup
    player->OnChestPopupClosed();
    EXPECT_TRUE(controller->GetProgress()->GetPageProgress(0)->IsClaimed());
    Play();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(blocked);
    EXPECT_EQ(scrolls, std::vector<int32_t>{1});
    EXPECT_EQ(player->GetCurrentPage(), 1);
    // On to page 1, whose news (a task done) plays in the same sequence: a third of 70 % of its share.
    EXPECT_EQ(controller->GetProgress()->GetTaskProgress(1, 0)->GetShownProgress(), 5);
    EXPECT_NEAR(player->GetMascotPosition(), 100.0f / 3.0f + 0.7f * 100.0f / 9.0f, 0.01f);
    EXPECT_EQ(player->GetPendingPageCount(), 0u);
    EXPECT_EQ(controller->GetBadgeState(), Tavo::kVKQIconIdle);
}


TEST_F(QuestReplayTest, NewsBelowAnUnfinishedPageWaitsUntilTheViewGetsThere)
{
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {2, 0, 0}}, {false, {0, 0, 0}}, {false, {5, 3, 0}}})));
    for (int32_t page = 0; page < 3; ++page)
        controller->GetProgress()->GetPageProgress(page)->SetHasPlayedUnlockAnim(true);
    Open();
    ASSERT_TRUE(player->IsPlaying());
    Play();
    EXPECT_EQ(controller->GetProgress()->GetTaskProgress(0, 0)->GetShownProgress(), 2);
    EXPECT_EQ(controller->GetProgress()->GetTaskProgress(2, 0)->GetShownProgress(), 0);
    EXPECT_EQ(player->GetPendingPageCount(), 1u);
    EXPECT_EQ(player->GetLastPendingPage(), 2);  // the page with a completed task
    player->OnAutoScrollEnded();                  // still on page 0: nothing
    EXPECT_FALSE(player->IsPlaying());
    player->SetCurrentPage(2);
    player->OnAutoScrollEnded();
    Play();
    EXPECT_EQ(controller->GetProgress()->GetTaskProgress(2, 0)->GetShownProgress(), 5);
    EXPECT_EQ(controller->GetProgress()->GetTaskProgress(2, 1)->GetShownProgress(), 3);
    EXPECT_EQ(player->GetPendingPageCount(), 0u);
}

}  // namespace
