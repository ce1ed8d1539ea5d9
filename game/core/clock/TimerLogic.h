#pragma once

#include <cstdint>
#include <vector>

#include "game/core/api/EngineRulesContext.h"
#include "game/core/support/TellListeners.h"

namespace KruspCore {

class ITimerLogicTimeChangeHandler;
class ITimerLogicTimeDurationChangeHandler;
class ITimerLogicTimePhaseEndHandler;

// The round clock: counts the ticks left in the round down by one per tick.
//
// Time granted for the end of the round (extra time) becomes a second phase when the count reaches
// zero. Handlers are called in registration order; a handler added while they are told is told in
// the same pass.
class TimerLogic final {
public:
    explicit TimerLogic(RulesContextRef context);
    TimerLogic(const TimerLogic&) = delete;
    TimerLogic& operator=(const TimerLogic&) = delete;
    virtual ~TimerLogic();

    virtual void NotifyPhaseEnd();
    virtual void NotifyTimeChange();
    virtual void NotifyDurationChange(int oldDuration);

    // Clears the paused and time-up flags.
    virtual void ClearFlags();
    // A new round: full length from the current rule set, no extra time, flags cleared.
    virtual void Reset();
    // One tick; nothing at all while paused. Inline where the engine steps the clock: on most
    // ticks it only counts down and tells the time-change handlers.
    virtual void Update() {
        if (m_paused) return;
        if (m_remaining >= 1) {
            m_timeUp = false;
            --m_remaining;
            if (m_remaining == 0) ReachZero();
            NotifyTimeChange();
        }
        // On most steps no phase-end handler has anything to do: the walk is not even set up.
        if (!m_phaseEndHeard.NoneHear()) NotifyPhaseEnd();
    }

    virtual void AddTimeChangeHandler(ITimerLogicTimeChangeHandler* handler);
    virtual void RemoveTimeChangeHandler(ITimerLogicTimeChangeHandler* handler);
    virtual void AddPhaseEndHandler(ITimerLogicTimePhaseEndHandler* handler);
    virtual void RemovePhaseEndHandler(ITimerLogicTimePhaseEndHandler* handler);
    virtual void AddDurationChangeHandler(ITimerLogicTimeDurationChangeHandler* handler);
    virtual void RemoveDurationChangeHandler(ITimerLogicTimeDurationChangeHandler* handler);

    // Sets the round length; the ticks left are lowered to it when above. Tells the
    // duration-change handlers.
    virtual void SetDuration(int ticks);
    virtual int GetDuration() const { return m_duration; }
    virtual int GetRemaining() const { return m_remaining; }
    virtual int GetElapsed() const { return m_duration - m_remaining; }
    virtual int GetExtraTime() const { return m_extraTime; }
    virtual bool IsTimeUp() const { return m_timeUp; }
    virtual bool IsPaused() const { return m_paused; }
    virtual bool IsRunning() const { return !m_timeUp && m_remaining > 0; }
    // Time for the end of the round: added once the ticks left reach zero.
    virtual void AddExtraTimeAtEnd(int ticks);
    // Adds to the ticks left now; the round length stays and nobody is told.
    virtual void AddTime(int ticks);
    virtual void SetRemaining(int ticks) { m_remaining = ticks; }
    virtual void SetPaused(bool paused) { m_paused = paused; }
    // Ends the round at once; nobody is told.
    virtual void End();
    virtual int GetTotalTime() const { return m_totalTime; }
    // The steps told to the time-change handlers so far, one per NotifyTimeChange (wrapping): a
    // countdown kept against it runs down with the clock without hearing every step.
    uint32_t GetStepsTold() const { return m_stepsTold; }
    // The count itself, for a reader that keeps it at hand and reads it often; it lives as long as
    // the clock.
    const uint32_t& StepsToldCount() const { return m_stepsTold; }

private:
    // Update's step onto zero ticks left: the extra time is taken up, or the time is up.
    void ReachZero();

    RulesContextRef m_context;
    std::vector<ITimerLogicTimeChangeHandler*> m_timeChangeHandlers;
    std::vector<ITimerLogicTimePhaseEndHandler*> m_phaseEndHandlers;
    std::vector<ITimerLogicTimeDurationChangeHandler*> m_durationChangeHandlers;
    HeardListeners<ITimerLogicTimeChangeHandler> m_timeChangeHeard;
    HeardListeners<ITimerLogicTimePhaseEndHandler> m_phaseEndHeard;
    int m_remaining = 0;
    int m_duration = 0;
    int m_extraTime = 0;
    bool m_paused = false;
    bool m_timeUp = false;
    int m_totalTime = 0;
    uint32_t m_stepsTold = 0;
};

}  // namespace KruspCore
