#pragma once

// The engine layer's time step per drawn frame: the time that really passed
// since the previous frame, so that the engine's actions and timelines follow
// the clock and not the frame rate. The first frame advances nothing; a frame
// after a long stall (the window hidden, the process stopped) advances at most
// kMaxStepSeconds, so that nothing on screen jumps; a clock that went back
// advances nothing.

#include <functional>

namespace Tavo {

class EngineFrameClock {
public:
    static constexpr double kMaxStepSeconds = 0.25;

    // `nowSeconds` is a monotonic clock; without one the steady clock.
    explicit EngineFrameClock(std::function<double()> nowSeconds = {});

    // Seconds since the previous call (0 on the first), at most kMaxStepSeconds.
    float NextStep();

private:
    std::function<double()> mNow;
    double mLast = 0.0;
    bool mStarted = false;
};

} // namespace Tavo
