/*
 * Runs a tree of timed or owner-driven steps, moving each through start (0), running (1), waiting
 * for children (2), finishing (3) and ended (4). Update advances the phase and calls the owner's
 * BeginStep, RunStep and FinishStep, while Complete ends the running phase. The record's blocking
 * flag decides whether the next sibling may run.
 */
#include "game/features/leaderboards/screens/LeaderboardSteps.h"

namespace Tavo {

LeaderboardStep::LeaderboardStep(ILeaderboardStepOwner* owner, int32_t type, int32_t repeats, bool blocking,
                                 float duration)
    : m_owner(owner), m_record(std::make_unique<GameEndAnimation>())
{
    m_record->type = static_cast<uint32_t>(type);
    m_record->count = repeats;
    m_record->blocking = blocking;
    m_record->duration = duration;
}

// The parent owns the child; the returned pointer stays valid as more are added, because the
// vector moves only the owning pointers.
LeaderboardStep* LeaderboardStep::AddChild(std::unique_ptr<LeaderboardStep> child)
{
    if (!child) return nullptr;
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

void LeaderboardStep::Complete()
{
    if (!m_record || m_phase != 1) return;
    // With a count of 3, the first two calls only count down and the third completes the step. A
    // count of 1 or less completes at once.
    const int32_t repeats = m_record->count--;
    if (repeats > 1) return;
    m_record->done = true;
    // Without children the block is lifted here, so the next sibling can start in the same pass.
    // Otherwise it stays until phase 2 clears it.
    if (m_children.empty()) {
        m_record->blocking = false;
        m_record->elapsed = 0.0f;
        m_phase = 3;
    } else {
        m_phase = 2;
    }
}

void LeaderboardStep::UpdateChildren(float dt)
{
    // The first child always runs; each next one only while the one before it does not block.
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (i > 0) {
            const GameEndAnimation* before = m_children[i - 1]->GetRecord();
            if (before && before->blocking) break;
        }
        m_children[i]->Update(dt);
    }
}

void LeaderboardStep::Update(float dt)
{
    switch (m_phase) {
    case 0:
        // Running from here on, so that a step the owner completes at its start ends at once.
        m_phase = 1;
        if (m_record && m_owner) m_owner->BeginStep(this);
        break;
    case 1:
        if (m_record && m_owner) {
            if (GetType() == kDelay) {
                m_record->elapsed += dt;
                // The comparison is strict: a duration of 1.0 with updates of 0.5 completes on the
                // third.
                if (m_record->elapsed > m_record->duration) Complete();
            } else {
                m_owner->RunStep(this, dt);
            }
        }
        // Children run alongside their parent, from the update after its start.
        UpdateChildren(dt);
        break;
    case 2: {
        UpdateChildren(dt);
        // Only blocking children hold the parent back; once it leaves this phase, it no longer
        // updates any of them.
        bool blocked = false;
        for (const auto& child : m_children)
            if (child->GetRecord() && child->GetRecord()->blocking) blocked = true;
        if (m_record) m_record->blocking = blocked;
        if (!blocked) m_phase = 3;
        break;
    }
    case 3:
        // Set before the call, so FinishStep is made once even if the owner updates the step from
        // inside it.
        m_phase = 4;
        if (m_record && m_owner) m_owner->FinishStep(this);
        break;
    default:
        break;
    }
}

}  // namespace Tavo
