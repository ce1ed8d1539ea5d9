// Step trees of procedural animations: blocking steps run one after another, non-blocking ones
// side by side, pending counts, and completions without a current step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/common/ProceduralAnimation.h"

namespace ProceduralAnimationTesting {
namespace {

// Records each callback as "<phase><step id>" and makes the started step the current one.
class RecordingAnimation : public Tavo::CustomAnimation {
public:
    void Prepare() override {}
    void OnStart(Tavo::ProceduralAnimationNode* node) override {
        SetCurrentNode(node);
        log.push_back("start" + std::to_string(node->record->id));
    }
    void OnUpdate(Tavo::ProceduralAnimationNode* node, float delta) override {
        node->record->elapsed += delta;
        log.push_back("update" + std::to_string(node->record->id));
    }
    void OnEnd(Tavo::ProceduralAnimationNode* node) override { log.push_back("end" + std::to_string(node->record->id)); }
    // Steps the animation once and answers what happened in that update.
    std::vector<std::string> Run() {
        log.clear();
        Update(0.5f);
        return log;
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST(ProceduralAnimationTest, BlockingStepsRunOneAfterTheOther) {
    RecordingAnimation a;
    auto* first = static_cast<Tavo::ProceduralAnimationNode*>(a.GetRoot()->AddChild(a.NewStep(1, 1, true, 1.0f)));
    auto* second = static_cast<Tavo::ProceduralAnimationNode*>(a.GetRoot()->AddChild(a.NewStep(2, 1, true, 1.0f)));
    EXPECT_EQ(first->parent, a.GetRoot());
    EXPECT_EQ(a.Run(), Log{});  // the root starts (it has no step of its own)
    EXPECT_EQ(a.Run(), Log{"start1"});
    EXPECT_EQ(a.Run(), Log{"update1"});
    EXPECT_FLOAT_EQ(first->record->elapsed, 0.5f);
    a.Complete("first");
    EXPECT_TRUE(first->record->done);
    EXPECT_FALSE(first->record->blocking);
    EXPECT_FLOAT_EQ(first->record->elapsed, 0.0f);
    // The update after the first stops blocking ends it and starts the second.
    EXPECT_EQ(a.Run(), (Log{"end1", "start2"}));
    EXPECT_EQ(first->state, Tavo::ProceduralAnimationNode::kFinished);
    EXPECT_EQ(a.Run(), Log{"update2"});
    EXPECT_EQ(second->state, Tavo::ProceduralAnimationNode::kRunning);
}

TEST(ProceduralAnimationTest, NonBlockingStepRunsBesideTheNextAndPendingCountsCompletions) {
    RecordingAnimation a;
    auto* loose = static_cast<Tavo::ProceduralAnimationNode*>(a.GetRoot()->AddChild(a.NewStep(1, 2, false, 0.0f)));
    a.GetRoot()->AddChild(a.NewStep(2, 1, true, 0.0f));
    a.GetRoot()->AddChild(a.NewStep(3, 1, true, 0.0f));
    a.Run();
    EXPECT_EQ(a.Run(), (Log{"start1", "start2"}));  // the blocking second holds back the third
    EXPECT_EQ(a.Run(), (Log{"update1", "update2"}));
    a.SetCurrentNode(loose);
    a.Complete("one of two");
    EXPECT_FALSE(loose->record->done);
    EXPECT_EQ(loose->state, Tavo::ProceduralAnimationNode::kRunning);
    a.Complete("two of two");
    EXPECT_TRUE(loose->record->done);
    EXPECT_EQ(loose->state, Tavo::ProceduralAnimationNode::kEnd);
}

TEST(ProceduralAnimationTest, StepWithChildrenWaitsUntilNoneBlocks) {
    RecordingAnimation a;
    auto* parent = static_cast<Tavo::ProceduralAnimationNode*>(a.GetRoot()->AddChild(a.NewStep(1, 1, true, 0.0f)));
    auto* child = static_cast<Tavo::ProceduralAnimationNode*>(parent->AddChild(a.NewStep(2, 1, true, 0.0f)));
    a.Run();
    EXPECT_EQ(a.Run(), Log{"start1"});
    EXPECT_EQ(a.Run(), (Log{"update1", "start2"}));
    a.SetCurrentNode(parent);
    a.Complete("parent");
    EXPECT_EQ(parent->state, Tavo::ProceduralAnimationNode::kWaiting);
    EXPECT_EQ(a.Run(), Log{"update2"});
    EXPECT_EQ(parent->state, Tavo::ProceduralAnimationNode::kWaiting);  // its child still blocks
    EXPECT_TRUE(parent->record->blocking);
    a.SetCurrentNode(child);
    a.Complete("child");
    EXPECT_EQ(a.Run(), Log{"end2"});
    EXPECT_EQ(parent->state, Tavo::ProceduralAnimationNode::kEnd);
    EXPECT_FALSE(parent->record->blocking);
    EXPECT_EQ(a.Run(), Log{"end1"});
}

TEST(ProceduralAnimationTest, CompletionBeforeAnyStepStartedDoesNothingAndClearEmptiesTheTree) {
    RecordingAnimation a;
    auto* step = static_cast<Tavo::ProceduralAnimationNode*>(a.GetRoot()->AddChild(a.NewStep(1, 1, true, 0.0f)));
    step->AddChild(a.NewStep(2, 1, true, 0.0f));
    a.Complete("too early");
    EXPECT_EQ(step->record->pending, 1);
    EXPECT_FALSE(step->record->done);
    step->Clear();
    EXPECT_TRUE(step->children.empty());
    EXPECT_EQ(a.GetRoot()->AddChild(nullptr), nullptr);
}

}  // namespace
}  // namespace ProceduralAnimationTesting
