#pragma once

// Over-life sample tables: a particle type's size, velocity, weight, spin, motion randomness
// and colour sampled at 33 life fractions (k / 32) when the type is loaded, kept once per
// distinct content in a process-wide store keyed by the MD5 digest of the table bytes.

#include <cstdint>
#include <vector>

#include "TavoAppFramework/effects/particles/PIEffectCurves.h"

namespace Tavo {

struct ColorPoint {
    std::uint32_t color = 0;  // 0xAARRGGBB
    float time = 0.0f;
};

struct AlphaPoint {
    std::uint32_t alpha = 0;  // 0 to 255
    float time = 0.0f;
};

// Naming: the run time calls one sample a LifeSample.
struct OverLifeSample {
    float widthScale;
    float heightScale;
    float velocityScale;
    float weightFactor;  // weight over life minus 1
    float spinFactor;    // spin over life minus 1
    float motionRandScale;
    std::uint32_t color;
};
static_assert(sizeof(OverLifeSample) == 28, "samples are hashed as they lie in memory");

struct OverLifeTable {
    static constexpr int kSampleCount = 33;
    OverLifeSample samples[kSampleCount];
};
static_assert(sizeof(OverLifeTable) == 924, "tables are hashed as they lie in memory");

// Gradient value at position p (colour or alpha points, in list order).
std::uint32_t EvalGradient(const std::vector<ColorPoint>& points, float p);
std::uint32_t EvalGradient(const std::vector<AlphaPoint>& points, float p);

// Samples the curves and gradients and answers the stored table with the same bytes. The
// store is locked: effects may load on several threads. Stored tables live until exit.
const OverLifeTable* BuildOverLifeTable(KeyedCurve& width, KeyedCurve& height, KeyedCurve& velocity,
                                        KeyedCurve& weight, KeyedCurve& spin, KeyedCurve& motionRand,
                                        const std::vector<ColorPoint>& colorPoints,
                                        const std::vector<AlphaPoint>& alphaPoints, std::int32_t colorRepeat,
                                        std::int32_t alphaRepeat);

// Number of distinct tables stored so far.
std::size_t OverLifeTableStoreSize();

}  // namespace Tavo
