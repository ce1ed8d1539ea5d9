/*
 * Advances a tree of timed steps, with at most one state change per node and Update call unless
 * the handler finishes it. The handler decides when a node's own time is over by calling Finish or
 * FinishIfElapsed. A parent updates its children, so the owner ticks just the root.
 */
#include "game/features/quests/replay/VKQAnimationNode.h"

namespace Tavo {

std::unique_ptr<VKQAnimationNode> VKQAnimationNode::Create(IVKQAnimationHandler* handler, int32_t id, bool blocking,
                                                           int32_t repeatCount, float duration)
{
    auto node = std::make_unique<VKQAnimationNode>();
    node->m_handler = handler;
    node->m_data.id = id;
    node->m_data.blocking = blocking;
    node->m_data.repeatCount = repeatCount;
    node->m_data.duration = duration;
    return node;
}

void VKQAnimationNode::Update(float seconds)
{
    switch (m_state) {
    case kCreated:
        if (m_handler)
            m_handler->StartAnimation(*this, seconds);
        m_state = kRunning;
        break;
    case kRunning:
        m_data.elapsed += seconds;
        if (m_handler)
            m_handler->UpdateAnimation(*this, seconds);
        // A child that clears its blocking flag during this update no longer stops the loop, so
        // the next sibling starts in the same frame.
        for (auto& child : m_children) {
            child->Update(seconds);
            if (child->Data().blocking)
                break;
        }
        break;
    case kWaitingForChildren: {
        bool allDone = true;
        bool reachedEnd = true;
        for (size_t k = 0; k < m_children.size(); ++k) {
            VKQAnimationNode& child = *m_children[k];
            child.Update(seconds);
            if (child.GetState() == kReported)
                continue;
            allDone = false;
            if (!child.Data().blocking && k + 1 < m_children.size())
                continue;
            reachedEnd = false;
            break;
        }
        if (allDone && reachedEnd) {
            m_data.blocking = false;
            m_state = kDone;
        }
        break;
    }
    case kDone:
        if (m_handler)
            m_handler->EndAnimation(*this, seconds);
        m_state = kReported;
        break;
    default:
        break;
    }
}

void VKQAnimationNode::Finish()
{
    // With a count of 3 the first two calls restart the time and the third ends the node. In
    // between the node stays in kRunning, so StartAnimation is not called again.
    const int32_t before = m_data.repeatCount--;
    if (before > 1) {
        m_data.elapsed = 0.0f;  // the next repetition starts from its beginning
        return;
    }
    m_data.finished = true;
    m_state = m_children.empty() ? kDone : kWaitingForChildren;
    // A leaf releases its siblings at once; a node with children does so when they have all
    // reported.
    if (m_children.empty()) {
        m_data.blocking = false;
        m_data.elapsed = 0.0f;
    }
}

bool VKQAnimationNode::FinishIfElapsed()
{
    // The result is also true when a repetition is left and the node runs on.
    if (!(m_data.elapsed > m_data.duration))
        return false;
    Finish();
    return true;
}

}  // namespace Tavo
