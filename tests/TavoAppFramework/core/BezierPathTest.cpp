/*
 * Checks a path of cubic Bezier segments that is filled once by Init and then evaluated by time.
 * Each segment runs between two neighbouring points, has two control points of its own and covers
 * the span between two neighbouring times. Lengths are compared with known values or with a fine
 * polyline, and tangents with hand-worked numbers or difference quotients. Further tests cover
 * times outside the path, refused input, copies and coordinates that are not finite.
 */
#include "TavoAppFramework/core/curves/BezierPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using Tavo::BezierPath;
using P = BezierPath::Point;

// Reference arc length by a fine polyline in double precision.
double PolylineLength(P p0, P p1, P p2, P p3)
{
    // One coordinate of the cubic at parameter u, as the weighted sum of its four points.
    auto at = [&](double u, double a0, double a1, double a2, double a3) {
        const double v = 1 - u;
        return v * v * v * a0 + 3 * v * v * u * a1 + 3 * v * u * u * a2 + u * u * u * a3;
    };
    double length = 0, px = p0.x, py = p0.y;
    const int steps = 20000;
    for (int i = 1; i <= steps; ++i) {
        const double u = static_cast<double>(i) / steps;
        const double x = at(u, p0.x, p1.x, p2.x, p3.x), y = at(u, p0.y, p1.y, p2.y, p3.y);
        length += std::hypot(x - px, y - py);
        px = x;
        py = y;
    }
    return length;
}

BezierPath StraightPath()
{
    const P points[] = {{0, 0}, {10, 0}};
    const P controls[] = {{0, 0}, {10, 0}};
    const float times[] = {0, 1};
    BezierPath path;
    // EXPECT, because an ASSERT returns without a value and cannot be used in a function that
    // returns a path.
    EXPECT_TRUE(path.Init(points, controls, times, 2));
    return path;
}

TEST(BezierPathTest, StraightSegmentIsMeasuredAndEvaluatedExactly)
{
    const BezierPath path = StraightPath();
    EXPECT_FLOAT_EQ(path.GetSegmentLength(0), 10.0f);
    EXPECT_FLOAT_EQ(path.GetTotalLength(), 10.0f);
    // With the controls on the end points, x at 0.5 is 3 * 0.125 * 10 + 0.125 * 10 = 5. The
    // derivative there is 6 * 0.25 * 10 = 15, not the average speed of 10.
    EXPECT_EQ(path.Evaluate(0.5f), (P{5, 0}));
    EXPECT_EQ(path.GetTangent(0.5f), (P{15, 0}));
}

TEST(BezierPathTest, OutsideItsTimesThePathHoldsItsEnds)
{
    const BezierPath path = StraightPath();
    EXPECT_EQ(path.Evaluate(-1.0f), (P{0, 0}));
    EXPECT_EQ(path.Evaluate(0.0f), (P{0, 0}));
    EXPECT_EQ(path.Evaluate(1.0f), (P{10, 0}));
    EXPECT_EQ(path.Evaluate(7.0f), (P{10, 0}));
    EXPECT_EQ(path.GetTangent(-1.0f), (P{0, 0}));
    EXPECT_EQ(path.GetTangent(2.0f), (P{0, 0}));
    EXPECT_EQ(path.GetTangent(true, -1.0f), (P{0, 0}));
    EXPECT_EQ(path.GetTangent(true, 2.0f), (P{10, 0}));
}

TEST(BezierPathTest, CurvedSegmentsAreSubdividedUntilTheyAgree)
{
    const struct {
        P p0, p1, p2, p3;
    } curves[] = {
        {{0, 0}, {0, 10}, {10, 10}, {10, 0}},     // arch
        {{0, 0}, {100, 100}, {-100, 100}, {0, 0}}, // loop back to the start
        {{0, 0}, {3, 4}, {6, 8}, {9, 12}},         // straight with uneven controls
    };
    for (const auto& c : curves) {
        // The loop starts and ends at one point, so its chord is 0 and its length comes from the
        // controls alone. The tolerance is relative, 0.2 percent of the reference.
        const double reference = PolylineLength(c.p0, c.p1, c.p2, c.p3);
        const float measured = BezierPath::MeasureSegment(c.p0, c.p1, c.p2, c.p3);
        EXPECT_NEAR(measured, reference, reference * 2e-3) << c.p1.x << "," << c.p1.y;
    }
    // The arch's chord (10) and polygon (30) disagree, so subdivision matters.
    EXPECT_GT(BezierPath::MeasureSegment({0, 0}, {0, 10}, {10, 10}, {10, 0}), 15.0f);
}

TEST(BezierPathTest, SeveralSegmentsFollowTheirOwnTimeSpans)
{
    const P points[] = {{0, 0}, {10, 0}, {10, 20}};
    // Two controls per segment, so three points take four.
    const P controls[] = {{0, 0}, {10, 0}, {10, 0}, {10, 20}};
    const float times[] = {0, 1, 3};
    BezierPath path;
    ASSERT_TRUE(path.Init(points, controls, times, 3));
    EXPECT_EQ(path.GetPointCount(), 3);
    EXPECT_FLOAT_EQ(path.GetSegmentLength(1), 20.0f);
    EXPECT_FLOAT_EQ(path.GetTotalLength(), 30.0f);
    // Time 2 lies (2 - 1) / (3 - 1) = 0.5 into the second segment, whose y runs from 0 to 20.
    EXPECT_EQ(path.Evaluate(2.0f), (P{10, 10}));  // middle of the second span
    // There are two segments; an index past them gives a length of 0.
    EXPECT_EQ(path.GetSegmentLength(5), 0.0f);

    // The tangent is the derivative with respect to the segment's own parameter:
    // compare with a difference quotient of the position over the 2-unit span.
    const P arch[] = {{0, 0}, {10, 0}};
    const P archControls[] = {{0, 10}, {10, 10}};
    const float archTimes[] = {0, 2};
    BezierPath curved;
    ASSERT_TRUE(curved.Init(arch, archControls, archTimes, 2));
    // Time 0.6 of the 2-unit span is u = 0.3, where the derivative by u is (12.6, 12). The
    // quotient by time is half of that, hence the factor 2 below.
    const float h = 1e-3f, t = 0.6f;
    const P a = curved.Evaluate(t - h), b = curved.Evaluate(t + h), tangent = curved.GetTangent(t);
    EXPECT_NEAR(tangent.x, (b.x - a.x) / (2 * h) * 2.0f, 0.05f);
    EXPECT_NEAR(tangent.y, (b.y - a.y) / (2 * h) * 2.0f, 0.05f);
}

TEST(BezierPathTest, InitRefusesBadInputAndRefilling)
{
    const P points[] = {{0, 0}, {10, 0}};
    const P controls[] = {{0, 0}, {10, 0}};
    const float times[] = {0, 1};
    BezierPath path;
    // One point makes no segment. Every refused call leaves the path empty, and an empty path
    // answers with zeros.
    EXPECT_FALSE(path.Init(points, controls, times, 1));
    EXPECT_FALSE(path.Init(nullptr, controls, times, 2));
    EXPECT_FALSE(path.Init(points, nullptr, times, 2));
    EXPECT_FALSE(path.Init(points, controls, nullptr, 2));
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(path.Evaluate(0.5f), (P{0, 0}));
    EXPECT_EQ(path.GetTangent(true, 0.5f), (P{0, 0}));

    ASSERT_TRUE(path.Init(points, controls, times, 2));
    const P other[] = {{5, 5}, {6, 6}};
    // A filled path refuses a second Init and keeps its first points.
    EXPECT_FALSE(path.Init(other, controls, times, 2));
    EXPECT_EQ(path.Evaluate(1.0f), (P{10, 0}));
}

TEST(BezierPathTest, CopiesAreDeepAndIndependent)
{
    // Held by pointer so that it can be destroyed before the copies are read; a copy sharing its
    // storage would then fail.
    auto original = std::make_unique<BezierPath>(StraightPath());
    BezierPath copy(*original);
    BezierPath assigned;
    assigned = *original;
    BezierPath& alias = assigned;
    assigned = alias;  // self-assignment changes nothing
    original.reset();
    EXPECT_EQ(copy.Evaluate(0.5f), (P{5, 0}));
    EXPECT_EQ(assigned.Evaluate(0.5f), (P{5, 0}));
    EXPECT_FLOAT_EQ(assigned.GetTotalLength(), 10.0f);
}

TEST(BezierPathTest, NonFiniteCoordinatesDoNotHangMeasuring)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const P points[] = {{0, 0}, {10, 0}};
    // With NaN or infinity in the controls, chord and polygon never come to agree, so subdivision
    // needs another way to stop. Init accepts such points, and the length comes out not finite.
    const P controls[] = {{nan, 0}, {10, inf}};
    const float times[] = {0, 1};
    BezierPath path;
    ASSERT_TRUE(path.Init(points, controls, times, 2));
    EXPECT_FALSE(std::isfinite(path.GetTotalLength()));
    // A time that is not a number gives the last point.
    EXPECT_EQ(path.Evaluate(nan), (P{10, 0}));
}

} // namespace
