/*
 * Computes random values, gem outline radii, grid rows and rank experience. The radius lookup maps
 * a colour to an outline, then interpolates in a table built on first use and kept for the
 * process. RandomIntFromDevice seeds its own engine, so it leaves the shared generator behind
 * RandomSignedUnit undisturbed.
 */
#include "game/ingame/base/SharedNumerics.h"

#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MTRand.h"

namespace Tavo {

namespace {

constexpr int kOutlineFrames = 20;
constexpr int kOutlineCount = 9;
constexpr int kOutlineSamples = 256;
constexpr float kOutlineScale = 0.625f;
constexpr float kOutlineTwoPi = 6.2831855f;
// Colour 0 has no outline; colours 1 to 7 each map to a different one of the seven filled
// outlines.
constexpr std::array<int, 8> kOutlineByColor = {-1, 0, 5, 3, 2, 6, 4, 1};

// The outline table (frame, outline, sample). Our own gem art is faceted: each outline is a
// rounded polygon whose facets turn a little from frame to frame; the last two outlines are
// unused and stay zero.
const std::vector<float>& OutlineTable() {
    static const std::vector<float> table = [] {
        std::vector<float> t(static_cast<size_t>(kOutlineFrames) * kOutlineCount * kOutlineSamples, 0.0f);
        for (int frame = 0; frame < kOutlineFrames; ++frame) {
            for (int outline = 0; outline < 7; ++outline) {
                const int facets = 4 + outline;
                const float phase = static_cast<float>(frame) * kOutlineTwoPi / (kOutlineFrames * facets);
                for (int k = 0; k < kOutlineSamples; ++k) {
                    const float angle = static_cast<float>(k) * kOutlineTwoPi / kOutlineSamples;
                    const size_t at = (static_cast<size_t>(frame) * kOutlineCount + outline) * kOutlineSamples + k;
                    // Radii swing between 37 and 53 before scaling, so callers get about 23.1 to
                    // 33.1.
                    t[at] = 45.0f + 8.0f * std::cos(facets * angle + phase);
                }
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

float RandomSignedUnit() {
    // Made signed before 500000 is subtracted, since an unsigned difference would wrap. A draw of
    // 0 gives -1, 999999 gives 0.999998.
    const auto draw = static_cast<int32_t>(Rand() % 1000000u);
    return static_cast<float>(draw - 500000) / 500000.0f;
}

int GetGemOutlineIndex(int colorIndex) {
    if (colorIndex < 0 || colorIndex >= static_cast<int>(kOutlineByColor.size())) return -1;
    return kOutlineByColor[static_cast<size_t>(colorIndex)];
}

float GetGemOutlineRadius(int colorIndex, int frame, float angle) {
    const int outline = GetGemOutlineIndex(colorIndex);
    if (outline < 0 || frame < 0 || frame >= kOutlineFrames || !std::isfinite(angle)) return 0.0f;
    // fmod instead of repeated steps of 2 pi: a huge angle would otherwise loop for ever.
    float a = std::fmod(angle, kOutlineTwoPi);
    // fmod keeps the sign of its input, so -1 stays negative and becomes about 5.28 here.
    if (a < 0.0f) a += kOutlineTwoPi;
    // Adding a full turn to a tiny negative angle can round to exactly 2 pi, which has to become
    // 0.
    if (a >= kOutlineTwoPi) a -= kOutlineTwoPi;
    // A quarter turn lands on sample 64.
    const float b = a * kOutlineSamples / kOutlineTwoPi;
    const int i = static_cast<int>(b);
    const float* samples = &OutlineTable()[(static_cast<size_t>(frame) * kOutlineCount + outline) * kOutlineSamples];
    float radius;
    if (i < 0) {
        radius = samples[0];
    } else if (i >= kOutlineSamples - 1) {
        // Interpolating here would read sample 256, which belongs to the next outline.
        radius = samples[kOutlineSamples - 1];
    } else {
        const float f = b - static_cast<float>(i);
        radius = samples[i] + (samples[i + 1] - samples[i]) * f;
    }
    return radius * kOutlineScale;
}

int GetRowCount(int itemCount, int perRow) {
    if (itemCount < 1) return 0;
    if (perRow < 1) perRow = 1;
    // Subtracting first keeps full rows exact: with 4 per row, 8 items need 2 rows and 9 need 3.
    return (itemCount - 1) / perRow + 1;
}

int64_t GetRankExperience(int rankLevel) {
    if (rankLevel < 1) return 0;
    // Widened before multiplying, as rank 131 already exceeds a signed 32-bit result.
    const auto n = static_cast<int64_t>(rankLevel);
    return 125000 * n * (n + 1);
}

int RandomIntFromDevice(int low, int high) {
    // The distribution requires low not to exceed high.
    if (high < low) std::swap(low, high);
    std::random_device device("/dev/urandom");
    std::mt19937 engine(device());
    std::uniform_int_distribution<int> pick(low, high);
    return pick(engine);
}

}  // namespace Tavo
