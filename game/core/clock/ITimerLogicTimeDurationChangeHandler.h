#pragma once

namespace KruspCore {

// Told after every change of the round length.
class ITimerLogicTimeDurationChangeHandler {
public:
    virtual ~ITimerLogicTimeDurationChangeHandler() = default;
    virtual void OnDurationChange(int oldDuration, int newDuration) = 0;
};

}  // namespace KruspCore
