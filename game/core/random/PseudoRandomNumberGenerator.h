#pragma once

namespace KruspCore {

// A seeded generator of single-precision values in [0, 1].
class PseudoRandomNumberGenerator {
public:
    virtual ~PseudoRandomNumberGenerator() = default;
    virtual void Seed(int seed) = 0;
    virtual float NextFloat() = 0;
    // Starts the sequence again from the seed last applied.
    virtual void Reset() = 0;
};

}  // namespace KruspCore
