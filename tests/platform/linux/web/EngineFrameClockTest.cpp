#include <gtest/gtest.h>

#include <vector>

#include "platform/linux/web/EngineFrameClock.h"

namespace {

// The engine advances by the time between drawn frames, not by a fixed share per frame.
TEST(EngineFrameClockTest, StepsFollowTheClockNotTheFrameCount)
{
    const std::vector<double> clock = {10.0, 10.05, 10.05, 10.0833, 10.5, 13.0, 12.0};
    const std::vector<float> steps = {0.0f, 0.05f, 0.0f, 0.0333f, 0.25f, 0.25f, 0.0f};
    size_t at = 0;
    Tavo::EngineFrameClock frames([&] { return clock[at]; });
    for (; at < clock.size(); ++at)
        EXPECT_NEAR(frames.NextStep(), steps[at], 1e-4) << "frame " << at;
}

} // namespace
