/*
 * Evaluates a cubic spline by building its segments when first needed, then picking the one that
 * holds the input.
 */
#include "game/core/support/Hermite.h"

#include <cmath>

namespace KruspCore {

bool Hermite::Prepare() {
    m_segments.clear();
    if (m_points.size() < 2) return false;
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
        m_segments.push_back(MakeSegment(static_cast<int>(i)));
    }
    return true;
}

Hermite::Segment Hermite::MakeSegment(int i) const {
    // Divided differences on the doubled nodes x0, x0, x1, x1.
    const Point& p0 = m_points[static_cast<size_t>(i)];
    // Neighbouring points need different x values, as h is a divisor. From (0, 0) to (1, 1) with
    // both slopes 0, the coefficients are 0, 0, 1, -2, and x = 0.5 gives 0.25 + 0.25 = 0.5.
    const Point& p1 = m_points[static_cast<size_t>(i) + 1];
    const float h = p1.x - p0.x;
    const float d1 = (p1.y - p0.y) / h;
    const float d2 = (d1 - p0.slope) / h;
    const float d3 = (p1.slope - d1) / h;
    const float d4 = (d3 - d2) / h;
    return Segment{p0.y, p0.slope, d2, d4};
}

float Hermite::EvaluateSegment(const Segment& segment, float x, float x0, float x1) const {
    return SegmentValue(segment, x, x0, x1);
}

float Hermite::Evaluate(float x) {
    if (!m_prepared) {
        // A failed build leaves m_prepared false, so the next call tries again.
        if (!Prepare()) return 0.0f;
        m_prepared = true;
    }
    for (size_t i = 0; i < m_segments.size(); ++i) {
        if (x < m_points[i + 1].x) {
            return EvaluateSegment(m_segments[i], x, m_points[i].x, m_points[i + 1].x);
        }
    }
    return m_points.back().y;
}

}  // namespace KruspCore
