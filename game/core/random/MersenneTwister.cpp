/*
 * Produces its output from a block of 624 state words. Seed fills the block and marks it used up,
 * NextFloat has Twist renew it whenever the index reaches the end, then tempers one word per call.
 * Reset seeds again with the stored seed, which restarts the same sequence.
 */
#include "game/core/random/MersenneTwister.h"

#include <cstddef>

namespace KruspCore {

void MersenneTwister::Seed(int seed) {
    if (seed == 0) seed = kDefaultSeed;
    // Stored after the replacement, so GetSeed gives 4357 after Seed(0).
    m_seed = seed;
    m_state.clear();
    m_state.reserve(kStateSize);
    m_state.push_back(static_cast<uint32_t>(seed));
    for (uint32_t i = 1; i < static_cast<uint32_t>(kStateSize); ++i) {
        uint32_t prev = m_state.back();
        m_state.push_back(1812433253u * (prev ^ (prev >> 30)) + i);
    }
    // Forces a Twist before the first output, so the raw seeded words are not given out.
    m_index = kStateSize;
}

void MersenneTwister::Twist() {
    static constexpr uint32_t kMag[2] = {0u, kMatrix};
    uint32_t* w = m_state.data();
    int k = 0;
    // The update works in place, so its order is part of the sequence: the first 227 words read
    // words not yet renewed, the later ones wrap round to words renewed in this pass.
    for (; k < kStateSize - kShift; ++k) {
        uint32_t y = (w[k] & kUpperMask) | (w[k + 1] & kLowerMask);
        w[k] = w[k + kShift] ^ (y >> 1) ^ kMag[y & 1u];
    }
    for (; k < kStateSize - 1; ++k) {
        uint32_t y = (w[k] & kUpperMask) | (w[k + 1] & kLowerMask);
        w[k] = w[k + kShift - kStateSize] ^ (y >> 1) ^ kMag[y & 1u];
    }
    uint32_t y = (w[kStateSize - 1] & kUpperMask) | (w[0] & kLowerMask);
    w[kStateSize - 1] = w[kShift - 1] ^ (y >> 1) ^ kMag[y & 1u];
    m_index = 0;
}

float MersenneTwister::NextFloat() {
    if (m_state.size() != static_cast<std::size_t>(kStateSize)) Seed(m_seed);
    if (m_index >= kStateSize) Twist();
    uint32_t y = m_state[static_cast<std::size_t>(m_index++)];
    y ^= y >> 11;
    y ^= (y << 7) & kTemperingMaskB;
    y ^= (y << 15) & kTemperingMaskC;
    y ^= y >> 18;
    // The top bit is dropped, not shifted out. Converting to float rounds to nearest, so the 64
    // highest values become 2^31 and the result 1.0.
    const uint32_t w = y & kLowerMask;
    // For example, w = 1073741824 gives 0.5.
    return static_cast<float>(w) * (1.0f / 2147483648.0f);
}

void MersenneTwister::Reset() { Seed(m_seed); }

}  // namespace KruspCore
