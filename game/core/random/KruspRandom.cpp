/*
 * Turns a generator's values in [0, 1] into ranged floats, yes/no chances and whole numbers. The
 * helpers lead down to NextFloat, the one place that draws and counts, so overriding it affects
 * them all.
 */
#include "game/core/random/KruspRandom.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/core/random/MersenneTwister.h"

namespace KruspCore {

KruspRandom::KruspRandom(IErrorLogger* errorLogger)
    : KruspRandom(std::make_unique<MersenneTwister>(), errorLogger) {}

KruspRandom::KruspRandom(std::unique_ptr<PseudoRandomNumberGenerator> generator,
                         IErrorLogger* errorLogger)
    : m_generator(std::move(generator)), m_errorLogger(errorLogger) {
    // Keeps m_generator non-null, which the other methods rely on without checking.
    if (!m_generator) m_generator = std::make_unique<MersenneTwister>();
}

KruspRandom::~KruspRandom() = default;

void KruspRandom::Seed(int seed) { m_generator->Seed(seed); }

float KruspRandom::NextFloat() {
    const float v = m_generator->NextFloat();
    // Draws are counted for replay tracing only while someone listens.
    if (m_errorLogger != nullptr) ++m_drawCount;
    return v;
}

float KruspRandom::NextFloatInRange(float lo, float hi) {
    const float v = NextFloat();
    const float span = hi - lo;
    // A separate multiply and add would round twice and could change the last bit of a replayed
    // value.
    return std::fma(v, span, lo);
}

// The comparison is strict: p = 0 always fails, and p = 1 still fails on a draw of exactly 1.0.
bool KruspRandom::Chance(float p) { return NextFloat() < p; }

int KruspRandom::NextIntInRange(float lo, float hi) {
    const float f = std::floor(NextFloatInRange(lo, hi));
    // Written as a negation because comparisons with NaN are false; converting NaN or an
    // out-of-range float to int would be undefined.
    if (!(f >= static_cast<float>(std::numeric_limits<int32_t>::min()))) {
        return std::numeric_limits<int32_t>::min();  // also NaN
    }
    if (f >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    int result = static_cast<int>(f);
    if (lo < hi && f >= hi) {
        // Only a draw of exactly 1.0 reaches hi; keep the result inside [lo, hi).
        const float top = std::ceil(hi) - 1.0f;
        // With lo = 0 and hi = 5, f = 5 gives top = 4.
        result = static_cast<int>(top < lo ? lo : top);
    }
    return result;
}

void KruspRandom::Reset() {
    m_generator->Reset();
    m_drawCount = 0;
}

}  // namespace KruspCore
