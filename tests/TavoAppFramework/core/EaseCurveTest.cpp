/*
 * Checks easing curves that map 0..1 onto 0..1, and keyframe tracks that blend values between keys
 * with such curves. A curve is described by a start speed, an end speed and two phase boundaries;
 * a track chooses the curve for the pair of keys around the requested time. Evaluating a track
 * moves a cursor and keeps the curve of the current pair, so several tests ask for times out of
 * order, where a stale cursor or curve would show.
 */
#include "TavoAppFramework/core/curves/EaseCurve.h"
#include "TavoAppFramework/core/curves/KeyframeTrack.h"

#include <gtest/gtest.h>

namespace {

using Tavo::EaseCurve;
using Tavo::KeyframeTrack;

TEST(EaseCurveTest, PresetsHitTheirKnownValues)
{
    // The values follow from simple formulas: ease in is x*x, so 0.5 gives 0.25. Ease in-out is
    // 2*x*x in the first half, so 0.25 gives 0.125, and its mirror image in the second, so 0.75
    // gives 1 - 0.125 = 0.875.
    const struct {
        const char* name;
        EaseCurve curve;
        float x;
        float expected;
    } cases[] = {
        {"linear", EaseCurve::Linear(), 0.3f, 0.3f},
        {"ease in", EaseCurve::EaseIn(), 0.5f, 0.25f},
        {"ease out", EaseCurve::EaseOut(), 0.5f, 0.75f},
        {"ease in-out", EaseCurve::EaseInOut(), 0.25f, 0.125f},
        {"ease in-out", EaseCurve::EaseInOut(), 0.75f, 0.875f},
        {"ease in-out", EaseCurve::EaseInOut(), 0.5f, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.x), c.expected, 1e-6f) << c.name << " at " << c.x;
}

TEST(EaseCurveTest, EveryProfileRunsFromZeroToOne)
{
    // Each row is start speed, end speed and the two boundaries. The rows include boundaries at 0
    // and 1, where a phase has no length and a division by that length would fail.
    const float shapes[][4] = {{1, 1, 0.5f, 0.5f}, {0, 1, 1, 1}, {1, 0, 0, 0}, {0, 0, 0.5f, 0.5f},
                               {0, 0, 0.2f, 0.7f}, {2, 0.5f, 0.3f, 0.6f}};
    for (const auto& s : shapes) {
        EaseCurve curve;
        curve.Init(s[0], s[1], s[2], s[3]);
        EXPECT_NEAR(curve.Evaluate(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(curve.Evaluate(1.0f), 1.0f, 1e-5f) << s[0] << "," << s[1] << "," << s[2] << "," << s[3];
        // Continuous across the phase boundaries.
        for (float edge : {s[2], s[3]}) {
            // A boundary at either end has no neighbour on one side within 0..1, so there is
            // nothing to compare.
            if (edge <= 0.0f || edge >= 1.0f)
                continue;
            EXPECT_NEAR(curve.Evaluate(edge - 1e-4f), curve.Evaluate(edge + 1e-4f), 1e-3f);
        }
    }
    // Trapezoid with a cruise phase: vc = 2 / (t2 - t1 + 1).
    EXPECT_FLOAT_EQ(EaseCurve(0, 0, 0.2f, 0.7f).CruiseSpeed(), 2.0f / 1.5f);
}

TEST(EaseCurveTest, UsableInConstantExpressions)
{
    constexpr EaseCurve in = EaseCurve::EaseIn();
    // Exact comparison works because 0.5 and 0.25 are exact binary fractions.
    static_assert(in.Evaluate(0.5f) == 0.25f);
    static_assert(EaseCurve() == EaseCurve::Linear());
    SUCCEED();
}

// Two keys, value 0 at time 0 and 1 at time 10, so the result is the eased fraction itself. The
// false in the first key does not stop the blend: the key being approached decides about
// interpolation.
KeyframeTrack TwoKeys(bool easeBoth)
{
    KeyframeTrack track;
    track.SetKey(0, KeyframeTrack::Key{easeBoth, false, 0.0f});
    track.SetKey(10, KeyframeTrack::Key{easeBoth, true, 1.0f});
    return track;
}

TEST(KeyframeTrackTest, InterpolatesWithTheEaseOfItsKeys)
{
    KeyframeTrack plain = TwoKeys(false);
    EXPECT_FLOAT_EQ(plain.Evaluate(5.0f), 0.5f);
    EXPECT_FLOAT_EQ(plain.Evaluate(2.5f), 0.25f);

    KeyframeTrack eased = TwoKeys(true);
    EXPECT_FLOAT_EQ(eased.Evaluate(5.0f), 0.5f);
    // Time 2.5 is a quarter of the way; easing at both keys gives 2 * 0.25 * 0.25 = 0.125 instead
    // of 0.25.
    EXPECT_FLOAT_EQ(eased.Evaluate(2.5f), 0.125f);
}

TEST(KeyframeTrackTest, HoldsOutsideTheKeysAndStepsWithoutInterpolation)
{
    KeyframeTrack track;
    EXPECT_EQ(track.Evaluate(3.0f), 0.0f);  // no keys
    track.SetKey(10, 4.0f);
    track.SetKey(20, 8.0f, /*interpolate=*/false);
    track.SetKey(30, 2.0f);
    EXPECT_EQ(track.Evaluate(-5.0f), 4.0f);
    EXPECT_EQ(track.Evaluate(10.0f), 4.0f);
    EXPECT_EQ(track.Evaluate(15.0f), 4.0f);   // step: holds until the key
    EXPECT_EQ(track.Evaluate(20.0f), 8.0f);
    // Halfway from 8 to 2. The key at 20 does not interpolate, but that governs the way into it,
    // not the way out.
    EXPECT_FLOAT_EQ(track.Evaluate(25.0f), 5.0f);
    EXPECT_EQ(track.Evaluate(30.0f), 2.0f);
    EXPECT_EQ(track.Evaluate(99.0f), 2.0f);
    EXPECT_FLOAT_EQ(track.Evaluate(12.0f), 4.0f);  // the cursor walks back
}

TEST(KeyframeTrackTest, EaseIsRebuiltForThePairAfterLeavingTheKeys)
{
    // The first pair starts from rest at key 0 (speed 0 to 1); the second pair
    // is linear.
    KeyframeTrack track;
    track.SetKey(0, KeyframeTrack::Key{true, false, 0.0f});
    track.SetKey(10, KeyframeTrack::Key{false, true, 1.0f});
    track.SetKey(20, KeyframeTrack::Key{false, true, 2.0f});
    // Speed rises from 0 to 1.5 at the midpoint and falls to 1 at the end, for a total area of 1.
    // The first half covers 0.5 * 1.5 / 2 = 0.375.
    const float startFromRest = Tavo::EaseCurve(0, 1, 0.5f, 0.5f).Evaluate(0.5f);  // 0.375
    EXPECT_FLOAT_EQ(track.Evaluate(5.0f), startFromRest);
    EXPECT_FLOAT_EQ(track.Evaluate(15.0f), 1.5f);
    EXPECT_FLOAT_EQ(track.Evaluate(-1.0f), 0.0f);           // cursor back on the first key
    EXPECT_FLOAT_EQ(track.Evaluate(5.0f), startFromRest);  // must not reuse the linear pair
    EXPECT_FLOAT_EQ(startFromRest, 0.375f);
}

TEST(KeyframeTrackTest, CopiesEvaluateLikeTheOriginal)
{
    KeyframeTrack original = TwoKeys(true);
    // Moves the original's cursor off its starting state, so the copies are taken from a track
    // already in use.
    original.Evaluate(7.0f);
    KeyframeTrack copy(original);
    KeyframeTrack assigned;
    assigned = original;
    for (float t : {1.0f, 2.5f, 9.0f, 12.0f})
        EXPECT_FLOAT_EQ(copy.Evaluate(t), assigned.Evaluate(t)) << t;
    // The loop ended past the last key at 12, so this also makes the copy walk back.
    EXPECT_FLOAT_EQ(copy.Evaluate(2.5f), 0.125f);
}

} // namespace
