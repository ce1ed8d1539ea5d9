/*
 * Checks curves that map an input range through a cubic Hermite spline onto an output range.
 * Setting points stores a new spline, with angles in degrees turned into slopes, and the first
 * GetValue prepares its segments. A value is then scaled to the spline's x, evaluated, scaled to
 * the output range and, if asked, clamped. Curves without a usable segment or input width give 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/support/BaseCurvedVal.h"
#include "game/core/support/CustomCurvedValImpl.h"
#include "game/core/support/Hermite.h"

namespace KruspCore {
namespace {

using CP = CustomCurvedValImpl::ControlPoint;

// The swap's position curve: falls smoothly from 1 to 0.
void MakeFalling(CustomCurvedValImpl& c) {
    c.SetInRange(0.0f, 1.0f);
    c.SetOutRange(0.0f, 1.0f);
    c.SetPoints(0, {CP{0, 1, 0}, CP{1, 0, 0}});
}

TEST(BaseCurvedValTest, BaseCurveReturnsTopOfOutputRange) {
    BaseCurvedVal b;
    EXPECT_EQ(b.GetValue(-100.0f), 1.0f);
    EXPECT_EQ(b.GetValue(0.3f), 1.0f);
    b.SetOutRange(2.0f, 7.0f);
    EXPECT_EQ(b.GetValue(0.0f), 7.0f);
}

TEST(BaseCurvedValTest, SmoothStepDownFollowsTheCubic) {
    CustomCurvedValImpl c;
    MakeFalling(c);
    EXPECT_FLOAT_EQ(c.GetValue(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(c.GetValue(0.5f), 0.5f);
    EXPECT_EQ(c.GetValue(1.0f), 0.0f);  // the last point's y
    for (float u : {0.1f, 0.25f, 0.4f, 0.6f, 0.75f, 0.9f}) {
        // At u = 0.25 this is 1 - 0.1875 + 0.03125 = 0.84375.
        const float expected = 1.0f - 3.0f * u * u + 2.0f * u * u * u;
        EXPECT_NEAR(c.GetValue(u), expected, 1e-6f) << u;
    }
}

TEST(BaseCurvedValTest, InputAboveRangeIsTakenAsTheTopBelowRangeExtrapolates) {
    CustomCurvedValImpl c;
    MakeFalling(c);
    EXPECT_EQ(c.GetValue(1.7f), c.GetValue(1.0f));
    // Below the range the first segment continues: 1 - 3u^2 + 2u^3 at u = -0.5 is 0
    EXPECT_NEAR(c.GetValue(-0.5f), 1.0f - 0.75f - 0.25f, 1e-6f);
    EXPECT_NEAR(c.GetValue(-1.0f), 1.0f - 3.0f - 2.0f, 1e-5f);
}

TEST(BaseCurvedValTest, PeakCurveScaledIntoItsOutputRange) {
    CustomCurvedValImpl c;
    c.SetOutRange(0.0f, 0.25f);
    c.SetPoints(0, {CP{0, 0, 0}, CP{0.5f, 0.25f, 0}, CP{1, 0, 0}});
    // The spline's y is a fraction of the output range, not a final value: the peak of 0.25 in a
    // range of 0 to 0.25 gives 0.25 * 0.25 = 0.0625.
    EXPECT_FLOAT_EQ(c.GetValue(0.5f), 0.0625f);
    EXPECT_FLOAT_EQ(c.GetValue(0.0f), 0.0f);
    EXPECT_EQ(c.GetValue(1.0f), 0.0f);
    EXPECT_GT(c.GetValue(0.25f), 0.0f);
    EXPECT_LT(c.GetValue(0.25f), 0.0625f);
}

TEST(BaseCurvedValTest, InputRangeIsMappedOntoTheSpline) {
    CustomCurvedValImpl c;
    MakeFalling(c);
    c.SetInRange(10.0f, 30.0f);
    c.SetOutRange(100.0f, 200.0f);
    EXPECT_FLOAT_EQ(c.GetValue(10.0f), 200.0f);
    // (20 - 10) / 20 = 0.5, where the falling curve is also 0.5, so the result is 100 + 0.5 * 100
    // = 150.
    EXPECT_FLOAT_EQ(c.GetValue(20.0f), 150.0f);
    EXPECT_FLOAT_EQ(c.GetValue(30.0f), 100.0f);
}

TEST(BaseCurvedValTest, DegenerateCurvesGiveZero) {
    CustomCurvedValImpl none;
    EXPECT_EQ(none.GetValue(0.5f), 0.0f);  // no points

    CustomCurvedValImpl onePoint;
    onePoint.SetPoints(0, {CP{0, 5, 0}});
    EXPECT_EQ(onePoint.GetValue(0.5f), 0.0f);

    CustomCurvedValImpl flatRange;
    MakeFalling(flatRange);
    // A width of zero leaves nothing to divide by when the input is scaled.
    flatRange.SetInRange(3.0f, 3.0f);
    EXPECT_EQ(flatRange.GetValue(3.0f), 0.0f);
}

TEST(BaseCurvedValTest, ClampKeepsResultsInsideReversedOutputRange) {
    CustomCurvedValImpl c;
    MakeFalling(c);
    c.SetOutRange(1.0f, 0.0f);  // reversed
    c.SetClamp(true);
    // The spline gives -4 at -1, which the reversed range turns into 1 + 4 = 5. The clamp must
    // sort the two bounds itself to bring that back to 1.
    EXPECT_EQ(c.GetValue(-1.0f), 1.0f);  // the extrapolation overshoots, the clamp holds it
    EXPECT_FLOAT_EQ(c.GetValue(0.0f), 0.0f);
    c.SetClamp(false);
    EXPECT_GT(c.GetValue(-1.0f), 1.0f);
}

TEST(BaseCurvedValTest, AngleBecomesSlope) {
    CustomCurvedValImpl c;
    c.SetPoints(0, {CP{0, 0, 45}, CP{1, 1, 45}});
    const Hermite* h = c.GetSpline();
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->GetPoints()[0].slope, 1.0f, 1e-6f);
    // A straight line with matching slopes stays straight.
    EXPECT_NEAR(c.GetValue(0.3f), 0.3f, 1e-6f);
}

TEST(BaseCurvedValTest, NewPointsReplaceTheSplineAndArePreparedLazily) {
    CustomCurvedValImpl c;
    MakeFalling(c);
    EXPECT_FALSE(c.GetSpline()->IsPrepared());
    c.GetValue(0.2f);
    EXPECT_TRUE(c.GetSpline()->IsPrepared());
    c.SetPoints(0, {CP{0, 0, 0}, CP{1, 1, 0}});
    EXPECT_FALSE(c.GetSpline()->IsPrepared());
    EXPECT_FLOAT_EQ(c.GetValue(0.5f), 0.5f);
    // The old curve gave 1 here, so no coefficients survive the change of points.
    EXPECT_FLOAT_EQ(c.GetValue(0.0f), 0.0f);
}

TEST(HermiteTest, SegmentCoefficientsAreDividedDifferences) {
    Hermite h({{0, 1, 0}, {1, 0, 0}});
    // The form is c0 + c1*u + c2*u^2 + c3*u^2*(u - 1). With 1, 0, -1 and 2 it expands to 1 - 3u^2
    // + 2u^3, the falling curve used above.
    const Hermite::Segment s = h.MakeSegment(0);
    EXPECT_EQ(s.c0, 1.0f);
    EXPECT_EQ(s.c1, 0.0f);
    EXPECT_EQ(s.c2, -1.0f);
    EXPECT_EQ(s.c3, 2.0f);
    // One point spans no segment, so there is nothing to prepare.
    EXPECT_FALSE(Hermite({{0, 1, 0}}).Prepare());
}

}  // namespace
}  // namespace KruspCore
