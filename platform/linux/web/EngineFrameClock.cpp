/*
 * Turns successive readings of one clock into clamped frame steps.
 */
#include "platform/linux/web/EngineFrameClock.h"

#include <algorithm>
#include <chrono>

namespace Tavo {

EngineFrameClock::EngineFrameClock(std::function<double()> nowSeconds) : mNow(std::move(nowSeconds))
{
    if (!mNow) {
        mNow = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
}

float EngineFrameClock::NextStep()
{
    const double now = mNow();
    const double elapsed = mStarted ? now - mLast : 0.0;
    mStarted = true;
    // The raw reading is kept, so time the clamp cuts off is dropped, not carried into the next
    // step.
    mLast = now;
    // Readings of 10.0 then 13.0 give 0.25, not 3.
    return static_cast<float>(std::clamp(elapsed, 0.0, kMaxStepSeconds));
}

} // namespace Tavo
