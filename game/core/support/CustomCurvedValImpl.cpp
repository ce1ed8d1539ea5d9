/*
 * Shapes values with a spline: SetPoints turns control points into spline points, and GetValue
 * scales the input, evaluates the spline and scales the result to the output range.
 */
#include "game/core/support/CustomCurvedValImpl.h"

#include <algorithm>
#include <cmath>

namespace KruspCore {

CustomCurvedValImpl::CustomCurvedValImpl() = default;
CustomCurvedValImpl::~CustomCurvedValImpl() = default;

void CustomCurvedValImpl::SetPoints(int, const std::vector<ControlPoint>& points) {
    constexpr float kPi = 3.14159274f;
    std::vector<Hermite::Point> splinePoints;
    splinePoints.reserve(points.size());
    for (const ControlPoint& p : points) {
        // The slope is the tangent of the angle, so 45 degrees gives a slope of about 1.
        const float radians = (p.angleDegrees / 180.0f) * kPi;
        splinePoints.push_back(Hermite::Point{p.x, p.y, std::tan(radians)});
    }
    m_spline = std::make_unique<Hermite>(std::move(splinePoints));
    m_spline->Invalidate();
}

float CustomCurvedValImpl::GetValue(float x) {
    if (!m_spline) return 0.0f;
    const float d = m_inMax - m_inMin;
    if (d == 0.0f) return 0.0f;
    float u = (x - m_inMin) / d;
    u = std::min(u, 1.0f);
    const float v = m_spline->Evaluate(u);
    // With an output range of 10 to 20, a spline value of 0.5 gives 15.
    float r = std::fma(v, m_outMax - m_outMin, m_outMin);
    if (m_clamp) {
        // The output range may run downwards, but std::clamp needs its lower bound first.
        const float lo = std::min(m_outMin, m_outMax);
        const float hi = std::max(m_outMin, m_outMax);
        r = std::clamp(r, lo, hi);
    }
    return r;
}

}  // namespace KruspCore
