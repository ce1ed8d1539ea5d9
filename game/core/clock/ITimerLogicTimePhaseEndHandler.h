#pragma once

#include "game/core/support/ListenerHearing.h"

namespace KruspCore {

// Told at the end of every clock update that is not paused, also after the clock has run out.
//
// A handler with nothing to do on the coming updates may say so (SetHearsPhaseEnd(false)); the
// clock passes it by, keeping its place in the list, until it says otherwise. It must say
// otherwise before anything that would give OnTimePhaseEnd work takes effect.
class ITimerLogicTimePhaseEndHandler {
public:
    virtual ~ITimerLogicTimePhaseEndHandler() = default;
    virtual void OnTimePhaseEnd() = 0;

    bool HearsPhaseEnd() const { return m_hearsPhaseEnd; }

protected:
    ITimerLogicTimePhaseEndHandler() = default;
    ITimerLogicTimePhaseEndHandler(const ITimerLogicTimePhaseEndHandler&) = default;
    // Takes the other's say as a change of its own, which a clock keeping who hears must see.
    ITimerLogicTimePhaseEndHandler& operator=(const ITimerLogicTimePhaseEndHandler& other) {
        SetHearsPhaseEnd(other.m_hearsPhaseEnd);
        return *this;
    }
    void SetHearsPhaseEnd(bool hears) { ListenerHearing::Set(m_hearsPhaseEnd, hears); }

private:
    bool m_hearsPhaseEnd = true;
};

}  // namespace KruspCore
