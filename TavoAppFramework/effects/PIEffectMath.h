#pragma once

// Conversions of values that come from effect files (where any float may appear): float to
// integer saturates at the type's limits and gives 0 for NaN instead of being undefined.

#include <cstdint>
#include <limits>

namespace Tavo::PIEffectMath {

inline std::int32_t ToInt32(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

inline std::int64_t ToInt64(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max() / 2;
    if (v <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min() / 2;
    return static_cast<std::int64_t>(v);
}

}  // namespace Tavo::PIEffectMath
