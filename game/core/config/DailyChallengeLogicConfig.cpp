/*
 * Keeps the challenge clock by working in 64 bits and clamping back to 32, so extreme limits or
 * elapsed times stop at the type's ends instead of wrapping.
 */
#include "game/core/config/DailyChallengeLogicConfig.h"

#include <algorithm>
#include <limits>

namespace KruspCore {

namespace {

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

int32_t DailyChallengeLogicConfig::GetRemainingMs() const
{
    // Limits and elapsed times come from outside data: their difference must not overflow.
    return ClampToInt32(static_cast<int64_t>(timeLimitMs) - elapsedMs);
}

uint32_t DailyChallengeLogicConfig::GetRemainingSeconds() const
{
    const int32_t remaining = GetRemainingMs();
    // Rounds down: 1999 ms gives 1, and 999 ms gives 0 while IsTimeUp still answers false.
    return remaining > 0 ? static_cast<uint32_t>(remaining / 1000) : 0u;
}

void DailyChallengeLogicConfig::AddElapsedSecond()
{
    // Near the top of the range the elapsed time sticks at the int32 maximum rather than turning
    // negative.
    elapsedMs = ClampToInt32(static_cast<int64_t>(elapsedMs) + 1000);
}

int64_t DailyChallengeLogicConfig::CountReachedThresholds(int64_t score) const
{
    // A score equal to a threshold reaches it. The thresholds need not be sorted, since each is
    // tested.
    return std::count_if(starThresholds.begin(), starThresholds.end(), [score](int64_t t) { return t <= score; });
}

} // namespace KruspCore
