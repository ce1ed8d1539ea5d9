/*
 * Stores a timed chain of cubic curves and answers position, tangent and length queries on it.
 * Init copies the arrays and measures each segment once through the recursive Measure, so length
 * queries merely read stored numbers. Evaluate and GetTangent first settle times at or beyond the
 * ends, then let FindSegment turn the time into a segment and a local parameter u for the cubic.
 */
#include "TavoAppFramework/core/curves/BezierPath.h"

#include <cmath>

namespace Tavo {

namespace {

using Point = BezierPath::Point;

float Distance(const Point& a, const Point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

Point Mid(const Point& a, const Point& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

// Each level halves the segment, so this bounds the work on input that never
// converges (non-finite coordinates) at 2^16 pieces while leaving real curves,
// which agree long before, untouched.
constexpr int kMaxSubdivision = 16;

float Measure(const Point& p0, const Point& p1, const Point& p2, const Point& p3, int depth)
{
    // The curve is never shorter than its chord nor longer than its control polygon, so once they
    // differ by less than about 0.03 their mean is a close estimate. The tolerance holds for each
    // piece, not for the whole curve. Control points (0,0), (0,1), (1,1), (1,0) give chord 1 and
    // polygon 3, so that curve is split, at (0.5, 0.75).
    const float chord = Distance(p0, p3);
    const float polygon = Distance(p0, p1) + Distance(p1, p2) + Distance(p2, p3);
    const float gap = chord - polygon;
    if (gap * gap < 0.001f || depth >= kMaxSubdivision || !std::isfinite(gap))
        return (chord + polygon) * 0.5f;
    // de Casteljau split at 1/2.
    const Point p01 = Mid(p0, p1), p12 = Mid(p1, p2), p23 = Mid(p2, p3);
    const Point p012 = Mid(p01, p12), p123 = Mid(p12, p23);
    const Point mid = Mid(p012, p123);
    return Measure(p0, p01, p012, mid, depth + 1) + Measure(mid, p123, p23, p3, depth + 1);
}

} // namespace

float BezierPath::MeasureSegment(const Point& p0, const Point& p1, const Point& p2, const Point& p3)
{
    return Measure(p0, p1, p2, p3, 0);
}

bool BezierPath::Init(const Point* points, const Point* controlPoints, const float* times, int32_t count)
{
    // Refusing a filled path keeps the arrays and lengths of one path together. Times must ascend;
    // this is not checked here, but FindSegment relies on it.
    if (!m_points.empty() || !points || !controlPoints || !times || count < 2)
        return false;
    const auto n = static_cast<std::size_t>(count);
    m_points.assign(points, points + n);
    // Two control points for each segment: three points need four.
    m_controlPoints.assign(controlPoints, controlPoints + 2 * (n - 1));
    m_times.assign(times, times + n);
    m_segmentLengths.resize(n - 1);
    m_totalLength = 0.0f;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        m_segmentLengths[i] =
            MeasureSegment(m_points[i], m_controlPoints[2 * i], m_controlPoints[2 * i + 1], m_points[i + 1]);
        m_totalLength += m_segmentLengths[i];
    }
    return true;
}

float BezierPath::GetSegmentLength(int32_t segment) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (segment < 0 || static_cast<std::size_t>(segment) >= m_segmentLengths.size())
        return 0.0f;
    return m_segmentLengths[static_cast<std::size_t>(segment)];
}

int32_t BezierPath::FindSegment(float t, float& u) const
{
    const std::size_t n = m_points.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // The callers have ruled out t at or before the first time, so with ascending times the
        // first match also has t >= m_times[i]; the divisor is positive and u lies in [0, 1). Of
        // times 0, 1, 1, 2 the empty middle span is skipped: t = 1 gives segment 2 with u = 0.
        if (t < m_times[i + 1]) {
            u = (t - m_times[i]) / (m_times[i + 1] - m_times[i]);
            return static_cast<int32_t>(i);
        }
    }
    return -1;  // only for a time that compares with nothing (NaN)
}

BezierPath::Point BezierPath::Evaluate(float t) const
{
    const std::size_t n = m_points.size();
    if (n < 2)
        return {};
    if (t <= m_times[0])
        return m_points[0];
    if (t >= m_times[n - 1])
        return m_points[n - 1];
    float u = 0.0f;
    const int32_t i = FindSegment(t, u);
    if (i < 0)
        return m_points[n - 1];
    const Point& p0 = m_points[i];
    const Point& p1 = m_controlPoints[2 * i];
    const Point& p2 = m_controlPoints[2 * i + 1];
    const Point& p3 = m_points[i + 1];
    auto axis = [u](float a0, float a1, float a2, float a3) {
        // The cubic in powers of u, nested to save multiplications. Values 0, 0, 1, 1 at u = 0.5
        // give 0.5.
        return a0 + u * (3 * a1 - 3 * a0 + u * (3 * a2 - 6 * a1 + 3 * a0 + u * (a3 - 3 * a2 + 3 * a1 - a0)));
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

BezierPath::Point BezierPath::GetTangent(bool clamp, float t) const
{
    const std::size_t n = m_points.size();
    if (n < 2)
        return {};
    // The end times themselves count as outside here, and with clamp the result is a position, not
    // a direction.
    if (t <= m_times[0])
        return clamp ? m_points[0] : Point{};
    if (t >= m_times[n - 1])
        return clamp ? m_points[n - 1] : Point{};
    float u = 0.0f;
    const int32_t i = FindSegment(t, u);
    if (i < 0)
        return {};
    const Point& p0 = m_points[i];
    const Point& p1 = m_controlPoints[2 * i];
    const Point& p2 = m_controlPoints[2 * i + 1];
    const Point& p3 = m_points[i + 1];
    auto axis = [u](float a0, float a1, float a2, float a3) {
        // The derivative of the polynomial in Evaluate, so the two must change together. Values 0,
        // 0, 1, 1 at u = 0.5 give 1.5; dividing by the segment's duration would give the speed in
        // path time.
        return 3 * (a1 - a0) + u * (6 * a2 - 12 * a1 + 6 * a0 + 3 * u * (a3 - 3 * a2 + 3 * a1 - a0));
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

} // namespace Tavo
