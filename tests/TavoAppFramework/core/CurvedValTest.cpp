#include "TavoAppFramework/core/curves/CurvedVal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Tavo::CurvedVal;

// Rises from 0 to 1 at the middle and falls back, with flat tangents.
constexpr const char* kBump = "b+0,1,0.01,1,####     #~###     #####";
// The same points without slopes, sampled into the table.
constexpr const char* kTableBump = "a0,1,0.01,#     #~     ##";

TEST(CurvedValTest, DefaultCurveIsLinearOverTheUnitRange)
{
    CurvedVal c;
    EXPECT_EQ(c.GetKind(), CurvedVal::kLinear);
    EXPECT_DOUBLE_EQ(c.Evaluate(0.25), 0.25);
    c.SetOutRange(10, 20);
    EXPECT_DOUBLE_EQ(c.Evaluate(0.25), 12.5);
    c.SetMode(CurvedVal::kPingPong);
    EXPECT_DOUBLE_EQ(c.Evaluate(0.25), 15.0);
    EXPECT_DOUBLE_EQ(c.Evaluate(0.75), 15.0);
    c.SetInRange(2, 2);
    EXPECT_DOUBLE_EQ(c.Evaluate(2), 10.0);  // empty input range: the output minimum
}

TEST(CurvedValTest, ExampleTextStepsThroughItsShapeAndStopsAtTheEnd)
{
    CurvedVal c;
    c.SetCurve(kBump);
    EXPECT_EQ(c.GetKind(), CurvedVal::kCurveText);
    EXPECT_TRUE(c.HasSlopePoints());
    EXPECT_FALSE(c.KeepsRunning());
    EXPECT_DOUBLE_EQ(c.GetIncrement(), static_cast<double>(0.01f));
    EXPECT_EQ(c.GetCurveText(), kBump);

    EXPECT_DOUBLE_EQ(c.Evaluate(0.0), 0.0);
    EXPECT_DOUBLE_EQ(c.Evaluate(0.5), 1.0);
    EXPECT_DOUBLE_EQ(c.Evaluate(1.0), 0.0);
    EXPECT_NEAR(c.Evaluate(0.25), 0.5, 1e-6);  // flat tangents: smooth step up
    EXPECT_NEAR(c.Evaluate(0.75), 0.5, 1e-6);

    for (int i = 1; i <= 100; ++i) {
        ASSERT_TRUE(c.Tick()) << "tick " << i;
        EXPECT_NEAR(c.GetInput(), i * 0.01, 1e-6);
    }
    EXPECT_FALSE(c.ReachedEnd());
    EXPECT_FALSE(c.Tick());  // passes the input maximum
    EXPECT_DOUBLE_EQ(c.GetInput(), 1.0);
    EXPECT_TRUE(c.ReachedEnd());
    EXPECT_TRUE(c.IsDone());
    EXPECT_FALSE(c.Tick());
    EXPECT_FALSE(c.Tick());
    EXPECT_DOUBLE_EQ(c.Refresh(), 0.0);

    // Setting the curve again restarts it.
    c.SetCurve(kBump);
    EXPECT_FALSE(c.IsDone());
    EXPECT_DOUBLE_EQ(c.GetInput(), 0.0);
}

TEST(CurvedValTest, TickReportsOutputsAlongTheWay)
{
    CurvedVal c;
    c.SetCurve(kBump);
    for (int i = 0; i < 50; ++i)
        c.Tick();
    c.Tick();  // evaluates at input 0.5 before stepping on
    EXPECT_NEAR(c.GetLastOutput(), 1.0, 1e-5);
    EXPECT_NEAR(c.GetPreviousOutput(), 1.0, 1e-5);
    EXPECT_NEAR(c.GetPreviousInput(), 0.5, 1e-6);
}

TEST(CurvedValTest, RepeatModeWrapsAndKeepsRunning)
{
    CurvedVal c;
    c.SetCurve(kBump);
    c.SetMode(CurvedVal::kRepeat);
    for (int i = 0; i < 250; ++i) {
        ASSERT_TRUE(c.Tick());
        ASSERT_GE(c.GetInput(), 0.0);
        ASSERT_LE(c.GetInput(), 1.0);
    }
    EXPECT_NEAR(c.GetInput(), 0.5, 0.02);  // 250 steps of 0.01: two and a half laps
    EXPECT_FALSE(c.ReachedEnd());
}

TEST(CurvedValTest, TableCurveHitsItsPointsAndStaysInRange)
{
    CurvedVal c;
    c.SetCurve(kTableBump);
    ASSERT_TRUE(c.HasCurveData());
    EXPECT_FALSE(c.HasSlopePoints());
    EXPECT_DOUBLE_EQ(c.Evaluate(0.0), 0.0);
    EXPECT_NEAR(c.Evaluate(32.0 / 63.0), 1.0, 1e-6);  // the middle point lands in slot 32
    EXPECT_DOUBLE_EQ(c.Evaluate(1.0), 0.0);
    EXPECT_DOUBLE_EQ(c.Evaluate(-3.0), 0.0);  // inputs are limited to the range
    EXPECT_DOUBLE_EQ(c.Evaluate(9.0), 0.0);

    double previous = 0.0;
    for (int k = 1; k <= 32; ++k) {  // rises to the middle
        const double v = c.Evaluate(k / 63.0);
        EXPECT_GT(v, previous) << k;
        EXPECT_LE(v, 1.0);
        previous = v;
    }
    for (int k = 33; k <= 63; ++k) {  // and falls back
        const double v = c.Evaluate(k / 63.0);
        EXPECT_LT(v, previous) << k;
        EXPECT_GE(v, 0.0);
        previous = v;
    }
    // Between two slots the table is interpolated linearly.
    const double a = c.Evaluate(10 / 63.0), b = c.Evaluate(11 / 63.0);
    EXPECT_NEAR(c.Evaluate(10.5 / 63.0), (a + b) / 2, 1e-6);
}

TEST(CurvedValTest, TextsDifferingOnlyInTheHeaderShareTheirPoints)
{
    CurvedVal a, b;
    a.SetCurve("b+0,1,0.01,1,####     #~###     #####");
    b.SetCurve("b+5,10,0.02,2,####     #~###     #####");
    EXPECT_TRUE(a.SharesCurveDataWith(b));
    EXPECT_DOUBLE_EQ(b.GetOutMin(), 5.0);
    EXPECT_DOUBLE_EQ(b.GetOutMax(), 10.0);
    EXPECT_DOUBLE_EQ(b.GetInMax(), 2.0);
    for (double x : {0.0, 0.2, 0.5, 0.9})
        EXPECT_NEAR(b.Evaluate(2 * x), 5.0 + 5.0 * a.Evaluate(x), 1e-9) << x;

    // The same points built under other options (here: outputs unclamped,
    // ',' = digit 9) are another curve.
    CurvedVal unclamped;
    unclamped.SetCurve("b,0,1,0.01,1,####     #~###     #####");
    ASSERT_TRUE(unclamped.HasCurveData());
    EXPECT_TRUE(unclamped.OutputsUnclamped());
    EXPECT_FALSE(unclamped.SharesCurveDataWith(a));
}

TEST(CurvedValTest, PlainHeaderKeepsTheInputMaximum)
{
    CurvedVal c;
    c.SetCurve("b+0,1,0.5,4,####");
    EXPECT_DOUBLE_EQ(c.GetInMax(), 4.0);
    c.SetCurve("a2,3,0.25,#");
    EXPECT_DOUBLE_EQ(c.GetInMax(), 4.0);
    EXPECT_DOUBLE_EQ(c.GetOutMin(), 2.0);
    EXPECT_DOUBLE_EQ(c.GetOutMax(), 3.0);
    EXPECT_DOUBLE_EQ(c.GetIncrement(), 0.25);
    EXPECT_FALSE(c.HasSlopePoints());
}

TEST(CurvedValTest, OptionDigitSetsTheFlags)
{
    // '#' + 31 = 'B': all five option bits.
    CurvedVal c;
    c.SetCurve("bB0,1,0.1,1,####");
    EXPECT_TRUE(c.OutputsUnclamped());
    EXPECT_TRUE(c.KeepsRunning());
    EXPECT_TRUE(c.HandsOutOutput());
    EXPECT_TRUE(c.HasSlopePoints());
    EXPECT_TRUE(c.IsCounterDriven());
    c.SetCurve("b#0,1,0.1,1,#");
    EXPECT_FALSE(c.OutputsUnclamped() || c.KeepsRunning() || c.HandsOutOutput() || c.HasSlopePoints() ||
                 c.IsCounterDriven());
}

TEST(CurvedValTest, DigitCharactersSkipTheBackslash)
{
    const struct {
        const char* text;
        bool decodes;
        double value;
    } cases[] = {
        {"a0,1,0,#", true, 0.0},          {"a0,1,0,[", true, 56.0 / 90.0}, {"a0,1,0,]", true, 57.0 / 90.0},
        {"a0,1,0,~", true, 1.0},          {"a0,1,0,\\", false, 0.0},       {"a0,1,0,\"", false, 0.0},
        {"a0,1,0,\x7f", false, 0.0},
    };
    for (const auto& c : cases) {
        CurvedVal v;
        v.SetCurve(c.text);
        EXPECT_EQ(v.HasCurveData(), c.decodes) << c.text;
        EXPECT_NEAR(v.Evaluate(0.0), c.value, 1e-6) << c.text;
    }
}

TEST(CurvedValTest, MalformedTextsLeaveNoPointDataAndEvaluateToZero)
{
    std::string tooMany = "a0,1,0,#";
    for (int i = 0; i < CurvedVal::kMaxPoints; ++i)
        tooMany += "##";
    const std::string cases[] = {
        "",
        "b",
        "b\\0,1,0,1,#",
        "no comma at all",
        "a0,1",
        "a0,1,0.5",
        "b+0,1,0.1,1",
        "a0,1,0,#  ",          // spaces without the point after them
        "a0,1,0,# #",          // offset without the value
        "b+0,1,0.1,1,##",      // slope digits cut short
        "b+0,1,0.1,1,##\\##",  // a backslash among the slope digits
        std::string("a0,1,0,#\0#", 10),
        "a0,1,0,#\xc3\xa9",
        tooMany,
        "a0,1,0,#" + std::string(CurvedVal::kMaxTextLength, ' ') + "#~",
    };
    for (const std::string& text : cases) {
        CurvedVal c;
        c.SetCurve("b+0,1,0.01,1,####     #~###     #####");  // a good curve first
        c.SetCurve(text);
        EXPECT_FALSE(c.HasCurveData()) << text;
        EXPECT_EQ(c.Evaluate(0.5), 0.0) << text;
        EXPECT_EQ(c.GetCurveText(), text);
    }
    CurvedVal noComma;
    noComma.SetCurve("abc");
    EXPECT_TRUE(noComma.HasSlopePoints());

    // A good text after a bad one works again.
    CurvedVal c;
    c.SetCurve("a0,1,0,\\");
    c.SetCurve(kBump);
    EXPECT_DOUBLE_EQ(c.Evaluate(0.5), 1.0);
}

TEST(CurvedValTest, MalformedNumbersCountAsZero)
{
    CurvedVal c;
    c.SetCurve("b+x,7y,,zz,####");
    EXPECT_DOUBLE_EQ(c.GetOutMin(), 0.0);
    EXPECT_DOUBLE_EQ(c.GetIncrement(), 0.0);
    EXPECT_DOUBLE_EQ(c.GetInMax(), 0.0);
    EXPECT_FALSE(c.Tick());  // increment 0
    EXPECT_EQ(c.Evaluate(0.0), 0.0);  // empty input range
}

TEST(CurvedValTest, SlopePointsFollowTheirTangentsAndClampTheOutput)
{
    // Two points, 0 and 1; the first with a 45-degree tangent.
    // Angle digits: 45 degrees = 91125 / 729000 * 360 -> d1 = 11, d2 = 22, d3 = 45.
    const std::string angle45 = {static_cast<char>(35 + 11), static_cast<char>(35 + 22), static_cast<char>(35 + 45)};
    CurvedVal c;
    c.SetCurve("b+0,1,0.1,1,#" + angle45 + "          #~###");
    ASSERT_TRUE(c.HasCurveData());
    // Hermite with s0 = 1, s1 = 0 on [0, 1]: h(e) = e + e^2 - e^3... check a
    // point against the closed form: c0 = 0, c1 = 1, c2 = 0, c3 = -1.
    const double e = 0.3;
    EXPECT_NEAR(c.Evaluate(e), e + 0.0 * e * e - 1.0 * e * e * (e - 1.0), 1e-5);

    // A steep tangent overshoots; the output is held to the output range
    // unless outputs are unclamped (option bit 1: '+' + 1 = ',').
    // From (0, 0) at 80 degrees (digits 20, 0, 0) to (1, 1) flat.
    CurvedVal clamped, free;
    clamped.SetCurve("b+0,1,0.1,1,#7##          #~###");
    free.SetCurve("b,0,1,0.1,1,#7##          #~###");
    ASSERT_TRUE(clamped.HasCurveData());
    ASSERT_TRUE(free.HasCurveData());
    double maxClamped = 0, maxFree = 0;
    for (int i = 0; i <= 100; ++i) {
        maxClamped = std::max(maxClamped, clamped.Evaluate(i / 100.0));
        maxFree = std::max(maxFree, free.Evaluate(i / 100.0));
    }
    EXPECT_DOUBLE_EQ(maxClamped, 1.0);
    EXPECT_GT(maxFree, 1.0);
}

TEST(CurvedValTest, LinkedCurveFollowsAnotherCurvesInputOrOutput)
{
    CurvedVal driver, follower;
    driver.SetCurve(kBump);
    follower.SetCurveLinked(kTableBump, &driver);
    for (int i = 0; i < 25; ++i)
        driver.Tick();
    EXPECT_NEAR(follower.GetInput(), 0.25, 1e-6);

    // With "hand output to linked curves" (option bit 4) the follower sees the
    // driver's output instead, and that becomes the driver's last output.
    CurvedVal shaping;
    shaping.SetCurve("b/0,1,0.01,1,####     #~###     #####");  // '/' = 12: slopes + hand out
    ASSERT_TRUE(shaping.HandsOutOutput());
    follower.SetCurveLinked(kTableBump, &shaping);
    for (int i = 0; i < 25; ++i)
        shaping.Tick();
    EXPECT_NEAR(follower.GetInput(), 0.5, 1e-5);
    EXPECT_NEAR(shaping.GetLastOutput(), 0.5, 1e-5);
}

TEST(CurvedValTest, LinksThatWouldMakeACycleAreRefused)
{
    CurvedVal a, b;
    a.SetCurveLinked(kBump, &a);
    EXPECT_DOUBLE_EQ(a.GetInput(), 0.0);
    a.SetCurveLinked(kBump, &b);
    b.SetCurveLinked(kBump, &a);  // refused: b stays on its own input
    b.Increment(0.3);
    EXPECT_NEAR(a.GetInput(), 0.3, 1e-9);
    EXPECT_NEAR(b.GetInput(), 0.3, 1e-9);

    // A cycle made by copying is cut instead of recursing without end.
    CurvedVal c;
    c.SetCurveLinked(kBump, &a);
    a = c;  // a now follows a itself
    EXPECT_TRUE(std::isfinite(a.GetInput()));
}

TEST(CurvedValTest, CounterDrivenInputFollowsTheUpdateCounter)
{
    int32_t counter = 5;
    CurvedVal::SetUpdateCounterSource(&counter);
    CurvedVal c;
    CurvedVal::SetUpdateCounterSource(nullptr);
    c.SetCurve("b30,1,0.1,1,#     #~");  // '3' = digit 16: counter-driven
    ASSERT_TRUE(c.IsCounterDriven());
    counter = 8;
    EXPECT_NEAR(c.GetInput(), 0.3, 1e-6);
    EXPECT_FALSE(c.IsDone());
    counter = 40;
    EXPECT_DOUBLE_EQ(c.GetInput(), 1.0);
    EXPECT_TRUE(c.IsDone());

    c.SetMode(CurvedVal::kRepeat);
    counter = 5 + 13;  // 1.3 wraps to 0.3
    EXPECT_NEAR(c.GetInput(), 0.3, 1e-6);
}

TEST(CurvedValTest, WatchedTextIsReReadWhenItChanges)
{
    const char* text = "a0,1,0,~";
    CurvedVal c;
    c.SetCurve("a0,1,0,#");
    c.SetWatchedText(&text);
    EXPECT_DOUBLE_EQ(c.Evaluate(0.0), 1.0);
    EXPECT_EQ(c.GetCurveText(), "a0,1,0,~");
    text = "a0,1,0,[";
    EXPECT_NEAR(c.Evaluate(0.0), 56.0 / 90.0, 1e-6);
    text = nullptr;
    EXPECT_NEAR(c.Evaluate(0.0), 56.0 / 90.0, 1e-6);
}

TEST(CurvedValTest, FixedEaseShapes)
{
    const struct {
        uint8_t kind;
        double at0, atHalf, at1;
    } cases[] = {
        {CurvedVal::kSineIn, 0.0, 1.0 - std::cos(3.14159 / 4), 1.0},
        {CurvedVal::kSineOut, 0.0, std::sin(3.14159 / 4), 1.0},
        {CurvedVal::kSineInOut, 0.0, 0.5, 1.0},
        {CurvedVal::kSineOutIn, 0.0, 0.5, 1.0},
    };
    for (const auto& c : cases) {
        CurvedVal v;
        v.SetKind(c.kind);
        EXPECT_NEAR(v.Evaluate(0.0), c.at0, 1e-5) << int(c.kind);
        EXPECT_NEAR(v.Evaluate(0.5), c.atHalf, 1e-5) << int(c.kind);
        EXPECT_NEAR(v.Evaluate(1.0), c.at1, 1e-5) << int(c.kind);
    }
    CurvedVal other;
    other.SetOutRange(3, 4);
    other.SetKind(9);
    EXPECT_DOUBLE_EQ(other.Evaluate(0.5), 3.0);
}

} // namespace
