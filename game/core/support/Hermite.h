#pragma once

#include <cmath>
#include <vector>

namespace KruspCore {

// A piecewise cubic Hermite spline through points given with their slopes.
//
// Segments are built lazily at the first evaluation after the points change. Arithmetic is single
// precision with the fused multiply-adds written out, so curves give the same values everywhere.
class Hermite {
public:
    struct Point {
        float x;
        float y;
        float slope;
    };
    // Newton coefficients of one segment: c0 + c1 b + c2 b^2 + c3 b^2 (x - x1), with b = x - x0.
    struct Segment {
        float c0;
        float c1;
        float c2;
        float c3;
    };

    Hermite() = default;
    explicit Hermite(std::vector<Point> points) : m_points(std::move(points)) {}
    virtual ~Hermite() = default;

    // Builds one segment per pair of neighbouring points; false with fewer than two points.
    virtual bool Prepare();
    virtual Segment MakeSegment(int i) const;
    virtual float EvaluateSegment(const Segment& segment, float x, float x0, float x1) const;
    // The plain spline's segment value (what EvaluateSegment gives unless overridden).
    static float SegmentValue(const Segment& segment, float x, float x0, float x1) {
        const float b = x - x0;
        const float b2 = b * b;
        float s = std::fma(b, segment.c1, segment.c0);
        s = std::fma(b2, segment.c2, s);
        const float tail = b2 * (x - x1);
        return std::fma(tail, segment.c3, s);
    }
    virtual void Invalidate() { m_prepared = false; }
    // Below the first point the first segment is extrapolated; at or beyond the last point the
    // last point's y is returned; 0 with fewer than two points.
    virtual float Evaluate(float x);

    const std::vector<Point>& GetPoints() const { return m_points; }
    bool IsPrepared() const { return m_prepared; }

private:
    std::vector<Segment> m_segments;
    bool m_prepared = false;
    std::vector<Point> m_points;
};

}  // namespace KruspCore
