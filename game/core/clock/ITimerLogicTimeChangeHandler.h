#pragma once

namespace KruspCore {

// Told after every clock tick that counted down, with the ticks left.
class ITimerLogicTimeChangeHandler {
public:
    virtual ~ITimerLogicTimeChangeHandler() = default;
    virtual void OnTimeChange(int remaining) = 0;
};

}  // namespace KruspCore
