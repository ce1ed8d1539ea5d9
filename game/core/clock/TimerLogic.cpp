/*
 * Counts a round down and tells registered handlers as it goes. Construction loads only the
 * length; the ticks left stay 0, so the clock does not run until Reset or a setter fills them.
 * When Update's count hits zero, ReachZero runs before the time-change handlers are told, so they
 * see extra time already taken up instead of a zero.
 */
#include "game/core/clock/TimerLogic.h"

#include <algorithm>

#include "game/core/clock/ITimerLogicTimeChangeHandler.h"
#include "game/core/clock/ITimerLogicTimeDurationChangeHandler.h"
#include "game/core/clock/ITimerLogicTimePhaseEndHandler.h"
#include "game/core/support/TellListeners.h"
#include "game/core/config/Config.h"

namespace KruspCore {

namespace {

// Drops one registration: a handler added twice stays on once, and an unknown one changes nothing.
template <class T>
void RemoveFirst(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

// The length is read through m_context because the parameter is already moved from; this needs
// m_context declared before m_duration.
TimerLogic::TimerLogic(RulesContextRef context)
    : m_context(std::move(context)), m_duration(m_context->GetConfig().gameDuration) {}

TimerLogic::~TimerLogic() = default;

// A handler may add another while it is told; one that has said it has nothing to do is passed by
// in its place (those that hear are kept while no list and no say changes). Each is told the
// ticks left as they are when its turn comes.
void TimerLogic::NotifyPhaseEnd() {
    TellHeardListeners(
        m_phaseEndHandlers, m_phaseEndHeard,
        [](const ITimerLogicTimePhaseEndHandler& handler) { return handler.HearsPhaseEnd(); },
        [](ITimerLogicTimePhaseEndHandler& handler) { handler.OnTimePhaseEnd(); });
}

void TimerLogic::NotifyTimeChange() {
    // Raised before the handlers run, so one that reads the count sees the step it is being told.
    ++m_stepsTold;
    TellHeardListeners(
        m_timeChangeHandlers, m_timeChangeHeard,
        [](const ITimerLogicTimeChangeHandler& handler) { return handler.HearsTimeChange(); },
        [this](ITimerLogicTimeChangeHandler& handler) { handler.OnTimeChange(m_remaining); });
}

void TimerLogic::NotifyDurationChange(int oldDuration) {
    for (size_t i = 0; i < m_durationChangeHandlers.size(); ++i) {
        m_durationChangeHandlers[i]->OnDurationChange(oldDuration, m_duration);
    }
}

void TimerLogic::ClearFlags() {
    m_paused = false;
    m_timeUp = false;
}

void TimerLogic::Reset() {
    ClearFlags();
    m_extraTime = 0;
    const int length = m_context->GetConfig().gameDuration;
    m_remaining = length;
    m_duration = length;
    m_totalTime = length;
}

void TimerLogic::ReachZero() {
    if (m_extraTime >= 1) {
        // Set before SetDuration, whose handlers then see the new phase: with 6000 ticks and 500
        // extra, 500 are left of 6500 and 6000 count as elapsed.
        m_remaining = m_extraTime;
        SetDuration(m_duration + m_extraTime);
        m_extraTime = 0;
    } else {
        m_timeUp = true;
    }
}

void TimerLogic::AddTimeChangeHandler(ITimerLogicTimeChangeHandler* handler) {
    m_timeChangeHandlers.push_back(handler);
    ListenerHearing::NoteChange();
}

void TimerLogic::RemoveTimeChangeHandler(ITimerLogicTimeChangeHandler* handler) {
    RemoveFirst(m_timeChangeHandlers, handler);
    ListenerHearing::NoteChange();
}

void TimerLogic::AddPhaseEndHandler(ITimerLogicTimePhaseEndHandler* handler) {
    m_phaseEndHandlers.push_back(handler);
    ListenerHearing::NoteChange();
}

void TimerLogic::RemovePhaseEndHandler(ITimerLogicTimePhaseEndHandler* handler) {
    RemoveFirst(m_phaseEndHandlers, handler);
    ListenerHearing::NoteChange();
}

void TimerLogic::AddDurationChangeHandler(ITimerLogicTimeDurationChangeHandler* handler) {
    // No NoteChange here: these handlers are walked directly, with no kept set of hearers.
    m_durationChangeHandlers.push_back(handler);
}

void TimerLogic::RemoveDurationChangeHandler(ITimerLogicTimeDurationChangeHandler* handler) {
    RemoveFirst(m_durationChangeHandlers, handler);
}

void TimerLogic::SetDuration(int ticks) {
    const int old = m_duration;
    m_duration = ticks;
    if (m_remaining > ticks) m_remaining = ticks;
    NotifyDurationChange(old);
}

void TimerLogic::AddExtraTimeAtEnd(int ticks) {
    m_extraTime += ticks;
    // Counted when granted, so ReachZero leaves the total alone.
    m_totalTime += ticks;
}

// After time-up, IsRunning stays false until the next unpaused Update clears the flag.
void TimerLogic::AddTime(int ticks) {
    m_remaining += ticks;
    m_totalTime += ticks;
}

// The length stays, so the whole round counts as elapsed.
void TimerLogic::End() {
    m_remaining = 0;
    m_extraTime = 0;
    m_timeUp = true;
}

}  // namespace KruspCore
