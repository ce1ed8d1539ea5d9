/*
 * Counts a gem's dissolve time down by the step of each tick, shrinking its scale with the time
 * left, and marks the gem shattered once the time has run out.
 */
#include "game/core/events/MatchEvent.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"

namespace KruspCore {

float MatchEvent::DissolveTime() const {
    const Config* config = m_logic != nullptr ? m_logic->GetConfig() : nullptr;
    return config != nullptr ? config->matchDissolveTime : 25.0f;
}

void MatchEvent::Reset() {
    m_remaining = DissolveTime();
    m_finished = false;
    m_gem = nullptr;
}

void MatchEvent::Update(float step) {
    if (m_gem == nullptr) {
        m_finished = true;
        return;
    }
    if (m_gem->IsLocked()) {
        m_finished = true;
        return;
    }
    if (m_finished) return;
    if (m_gem->HasHitStarted() || m_gem->IsShattered()) {
        m_finished = true;
        return;
    }
    m_remaining -= step;
    const float dissolve = DissolveTime();
    // With a dissolve time of 25 and a step of 1, five ticks leave 20, a scale of 0.8; a zero time
    // skips the division.
    m_gem->SetScale(dissolve > 0.0f ? m_remaining / dissolve : 0.0f);
    if (m_remaining > 0.0f) return;
    m_gem->SetShattered(true);
    m_finished = true;
}

}  // namespace KruspCore
