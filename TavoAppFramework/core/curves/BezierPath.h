#pragma once

#include <cstdint>
#include <vector>

namespace Tavo {

// A timed path in the plane made of cubic Bezier segments. Segment i runs from
// point i through control points 2i and 2i + 1 to point i + 1 over the time
// span [times[i], times[i + 1]]. A path is filled once with Init and then only
// read.
class BezierPath {
public:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
        friend bool operator==(const Point&, const Point&) = default;
    };

    BezierPath() = default;

    // Copies `count` points and times and 2 * (count - 1) control points and
    // measures every segment. Fails (changing nothing) when the path is
    // already filled, an array is missing or count < 2.
    bool Init(const Point* points, const Point* controlPoints, const float* times, int32_t count);

    // Position at time t: the first point at or before the first time, the
    // last point at or after the last time; (0, 0) for an empty path.
    Point Evaluate(float t) const;

    // Derivative of the segment's cubic with respect to its local parameter
    // (not scaled by the segment's duration); (0, 0) outside the path's times
    // and for an empty path.
    Point GetTangent(float t) const { return GetTangent(false, t); }
    // The same; outside the path's times `clamp` gives the first or last point
    // instead of (0, 0).
    Point GetTangent(bool clamp, float t) const;

    int32_t GetPointCount() const { return static_cast<int32_t>(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    float GetSegmentLength(int32_t segment) const;
    float GetTotalLength() const { return m_totalLength; }

    // Arc length of one cubic segment by subdividing its control polygon until
    // chord and polygon agree.
    static float MeasureSegment(const Point& p0, const Point& p1, const Point& p2, const Point& p3);

private:
    // Index of the segment holding t (times[0] < t < times[n - 1]).
    int32_t FindSegment(float t, float& u) const;

    std::vector<float> m_times;
    std::vector<float> m_segmentLengths;
    float m_totalLength = 0.0f;
    std::vector<Point> m_controlPoints;
    std::vector<Point> m_points;
};

} // namespace Tavo
