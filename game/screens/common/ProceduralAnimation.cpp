/*
 * Drives a tree of animation steps, one state machine per node. Update hands the frame's delta to
 * the root, which steps its children in order. A node goes from start to running by itself, but
 * leaves running once OnChildCompleted counts its last completion. The root has no record, so it
 * gets no callbacks and keeps stepping its children.
 */
#include "game/screens/common/ProceduralAnimation.h"

namespace Tavo {

void ProceduralAnimationNode::StepChildren(float delta) {
    for (auto& child : children) {
        child->Step(delta);
        // Read after the child's step, so a child that stops blocking during it lets the next
        // sibling step in the same frame.
        if (child->record != nullptr && child->record->blocking) break;
    }
}

void ProceduralAnimationNode::Step(float delta) {
    switch (state) {
    case kStart:
        if (record != nullptr && animation != nullptr) animation->OnStart(this);
        state = kRunning;
        break;
    case kRunning:
        if (record != nullptr && animation != nullptr) animation->OnUpdate(this, delta);
        StepChildren(delta);
        break;
    case kWaiting: {
        StepChildren(delta);
        bool childBlocks = false;
        for (const auto& child : children) childBlocks = childBlocks || (child->record != nullptr && child->record->blocking);
        if (childBlocks) {
            // While a child blocks, this step blocks too, which holds back its own later siblings.
            if (record != nullptr) record->blocking = true;
        } else {
            if (record != nullptr) record->blocking = false;
            state = kEnd;
        }
        break;
    }
    case kEnd:
        if (record != nullptr && animation != nullptr) animation->OnEnd(this);
        state = kFinished;
        break;
    default:
        break;
    }
}

CustomAnimation::CustomAnimation() : mRoot(std::make_unique<ProceduralAnimationNode>(this, nullptr)) {}

CustomAnimation::~CustomAnimation() {
    mRoot.reset();
    mCurrentNode = nullptr;
}

void CustomAnimation::Complete(const std::string& text) {
    (void)text;
    if (mCurrentNode != nullptr) OnChildCompleted(mCurrentNode);
}

void CustomAnimation::OnChildCompleted(ProceduralAnimationNode* node) {
    if (node == nullptr || node->record == nullptr) return;
    ProceduralAnimation& step = *node->record;
    // With pending 3, the first two completions find 3 and 2 and return; the third finds 1 and
    // finishes the step.
    const int32_t before = step.pending--;
    if (before > 1) return;
    step.done = true;
    if (node->children.empty()) {
        // Cleared now, so later siblings need not wait for OnEnd, which runs in the node's next
        // step.
        step.blocking = false;
        step.elapsed = 0;
        node->state = ProceduralAnimationNode::kEnd;
    } else {
        node->state = ProceduralAnimationNode::kWaiting;
    }
}

std::unique_ptr<ProceduralAnimationNode> CustomAnimation::NewStep(int32_t id, int32_t pending, bool blocking,
                                                                  float duration) {
    auto step = std::make_unique<ProceduralAnimation>();
    step->id = id;
    step->pending = pending;
    step->blocking = blocking;
    step->duration = duration;
    return std::make_unique<ProceduralAnimationNode>(this, std::move(step));
}

void CustomAnimation::Update(float delta) { mRoot->Step(delta); }

}  // namespace Tavo
