#pragma once

#include "game/core/support/ListenerHearing.h"

namespace KruspCore {

// Told after every clock tick that counted down, with the ticks left.
//
// A handler with nothing to do on the coming ticks may say so (SetHearsTimeChange(false)); the
// clock passes it by, keeping its place in the list, until it says otherwise. It must say
// otherwise before anything that would give OnTimeChange work takes effect.
class ITimerLogicTimeChangeHandler {
public:
    virtual ~ITimerLogicTimeChangeHandler() = default;
    virtual void OnTimeChange(int remaining) = 0;

    bool HearsTimeChange() const { return m_hearsTimeChange; }

protected:
    ITimerLogicTimeChangeHandler() = default;
    ITimerLogicTimeChangeHandler(const ITimerLogicTimeChangeHandler&) = default;
    // Takes the other's say as a change of its own, which a clock keeping who hears must see.
    ITimerLogicTimeChangeHandler& operator=(const ITimerLogicTimeChangeHandler& other) {
        SetHearsTimeChange(other.m_hearsTimeChange);
        return *this;
    }
    void SetHearsTimeChange(bool hears) { ListenerHearing::Set(m_hearsTimeChange, hears); }

private:
    bool m_hearsTimeChange = true;
};

}  // namespace KruspCore
