#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace KruspCore::ScoreArithmetic {

// Score sums wrap like the 32-bit integers they are instead of overflowing.
inline int Wrap(int64_t value) { return static_cast<int>(static_cast<uint32_t>(value)); }

// Truncates toward zero, saturating at the ends of the range (NaN gives 0), so a float that has
// run out of range never turns into an undefined conversion.
inline int TruncToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int>(value);
}

inline int64_t TruncToInt64(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775808.0f) return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0f) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

}  // namespace KruspCore::ScoreArithmetic
