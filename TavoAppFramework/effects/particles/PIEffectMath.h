#pragma once

// Conversions of values that come from effect files (where any float may appear): float to
// integer saturates at the type's limits and gives 0 for NaN instead of being undefined.
// Also the rotation that the run time and the drawing of blockers share.

#include <cmath>
#include <cstdint>
#include <limits>

#include "TavoAppFramework/graphics/TavoMatrix.h"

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

// The rotation of the run time's convention: (x, y) -> (x cos + y sin, -x sin + y cos).
inline TavoMatrix3 Rotation(float radians)
{
    TavoMatrix3 m;
    float c = std::cos(radians), s = std::sin(radians);
    m.m00 = c;
    m.m01 = s;
    m.m10 = -s;
    m.m11 = c;
    return m;
}

}  // namespace Tavo::PIEffectMath
