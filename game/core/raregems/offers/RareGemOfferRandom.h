#pragma once

#include <random>

#include "game/core/raregems/offers/IRareGemOfferHost.h"

namespace Tavo {

// The offer draws on a 32-bit Mersenne twister: uniform whole numbers in the asked range. The
// game passes the process-wide standard engine; a seeded engine gives the same offers again.
class RareGemOfferRandom : public IRareGemOfferRandom {
public:
    // Not owned.
    explicit RareGemOfferRandom(std::mt19937& engine) : m_engine(engine) {}

    int64_t DrawOfferDelay(int64_t low, int64_t high) override;
    int64_t DrawWeight(int64_t total) override;

private:
    std::mt19937& m_engine;
};

}  // namespace Tavo
