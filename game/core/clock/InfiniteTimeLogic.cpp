/*
 * Puts the ticks the round clock counts down back on it, by comparing the ticks left with an
 * anchor taken at the first call heard while enabled.
 */
#include "game/core/clock/InfiniteTimeLogic.h"

#include "game/core/clock/TimerLogic.h"

namespace KruspCore {

InfiniteTimeLogic::InfiniteTimeLogic(RulesContextRef context) : m_context(std::move(context)) {
    SetHearsTimeChange(m_enabled);
}

InfiniteTimeLogic::~InfiniteTimeLogic() = default;

void InfiniteTimeLogic::OnTimeChange(int remaining) {
    if (!m_enabled) return;
    TimerLogic* clock = m_context->GetTimerLogic();
    if (clock == nullptr) return;
    if (m_anchor < 0) m_anchor = remaining;
    // With an anchor of 100 and 99 remaining, one tick is added.
    clock->SetRemaining((m_anchor - remaining) + clock->GetRemaining());
}

void InfiniteTimeLogic::Register() {
    if (TimerLogic* clock = m_context->GetTimerLogic()) clock->AddTimeChangeHandler(this);
}

void InfiniteTimeLogic::Reset() {
    SetEnabled(false);
    m_anchor = -1;
}

}  // namespace KruspCore
