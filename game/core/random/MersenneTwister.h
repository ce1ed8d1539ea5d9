#pragma once

#include <cstdint>
#include <vector>

#include "game/core/random/PseudoRandomNumberGenerator.h"

namespace KruspCore {

// MT19937 with its 31 low output bits turned into a float in [0, 1].
//
// The exact sequence matters: recorded rounds replay draw for draw from their seed, so the state
// update, the tempering and the float conversion below must never change.
class MersenneTwister : public PseudoRandomNumberGenerator {
public:
    static constexpr int kStateSize = 624;
    static constexpr int kShift = 397;
    static constexpr uint32_t kMatrix = 0x9908B0DFu;
    static constexpr uint32_t kUpperMask = 0x80000000u;
    static constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
    static constexpr uint32_t kTemperingMaskB = 0x9D2C5680u;
    static constexpr uint32_t kTemperingMaskC = 0xEFC60000u;
    // Seed 0 is replaced by this one.
    static constexpr int kDefaultSeed = 4357;

    MersenneTwister() = default;

    void Seed(int seed) override;
    // The next value in [0, 1]; exactly 1.0 for the 64 highest 31-bit outputs. A generator that was
    // never seeded seeds itself with its stored seed (0, that is 4357) first.
    float NextFloat() override;
    void Reset() override;

    int GetSeed() const { return m_seed; }

private:
    void Twist();

    std::vector<uint32_t> m_state;  // empty until the first Seed
    int m_index = 0;
    int m_seed = 0;
};

}  // namespace KruspCore
