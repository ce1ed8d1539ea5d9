/*
 * Moves a tree of reveal steps on by one frame per Update: a step begins, runs and ends in
 * separate calls, and the owner does the work of beginning and ending it. Waits complete by time
 * and trails when StepTrail reports it; a step of another type runs until CompleteOnce is called
 * from elsewhere.
 */
#include "game/screens/gameend/GameEndAnimation.h"

GameEndAnimationNode::GameEndAnimationNode(IGameEndAnimationOwner* owner, uint32_t type, int32_t count, bool blocking,
                                           float duration)
    : m_owner(owner), m_data(std::make_unique<GameEndAnimation>())
{
    m_data->type = type;
    m_data->count = count;
    m_data->blocking = blocking;
    m_data->duration = duration;
}

GameEndAnimationNode* GameEndAnimationNode::AddChild(std::unique_ptr<GameEndAnimationNode> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

void GameEndAnimationNode::CompleteOnce()
{
    // A root has no data, so it stays in state 1 and goes on stepping its children.
    if (!m_data) return;
    if (--m_data->count > 0) return;
    m_data->done = true;
    if (m_children.empty()) {
        m_runState = 3;
        m_data->blocking = false;
        m_data->elapsed = 0.0f;
    } else {
        m_runState = 2;
    }
}

void GameEndAnimationNode::StepChildren(float dt)
{
    if (m_children.empty()) return;
    m_children[0]->Update(dt);
    for (size_t i = 0; i + 1 < m_children.size(); ++i) {
        const GameEndAnimation* data = m_children[i]->GetData();
        // Checked after child i had its frame: if that frame cleared its flag, the next sibling is
        // updated within the same frame.
        if (data && data->blocking) break;
        m_children[i + 1]->Update(dt);
    }
}

void GameEndAnimationNode::Update(float dt)
{
    switch (m_runState) {
    case 0:
        m_runState = 1;
        if (m_data && m_owner) m_owner->BeginAnimationNode(this);
        break;
    case 1:
        if (m_data && m_owner) {
            if (m_data->type == GameEndAnimation::kWait) {
                m_data->elapsed += dt;
                // Strictly greater: with a duration of 0.5, a total of exactly 0.5 waits one more
                // frame.
                if (m_data->elapsed > m_data->duration) CompleteOnce();
            } else if (m_data->type == GameEndAnimation::kCoinTrail || m_data->type == GameEndAnimation::kShardTrail) {
                if (m_owner->StepTrail(this, dt)) CompleteOnce();
            }
        }
        StepChildren(dt);
        break;
    case 2: {
        bool blocked = false;
        if (!m_children.empty()) {
            StepChildren(dt);
            for (const auto& child : m_children)
                if (child->GetData() && child->GetData()->blocking) blocked = true;
        }
        // Replaces the step's own flag: from here it holds back later siblings exactly while one
        // of its children blocks.
        if (m_data) m_data->blocking = blocked;
        if (!blocked) m_runState = 3;
        break;
    }
    case 3:
        m_runState = 4;
        if (m_data && m_owner) {
            if (m_data->type == GameEndAnimation::kShardTrail) m_owner->SendShardTrailEnded();
            m_owner->EndAnimationNode(this);
        }
        break;
    default:
        break;
    }
}
