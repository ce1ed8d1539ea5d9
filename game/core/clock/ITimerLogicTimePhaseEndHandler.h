#pragma once

namespace KruspCore {

// Told at the end of every clock update that is not paused, also after the clock has run out.
class ITimerLogicTimePhaseEndHandler {
public:
    virtual ~ITimerLogicTimePhaseEndHandler() = default;
    virtual void OnTimePhaseEnd() = 0;
};

}  // namespace KruspCore
