/*
 * Turns each request into a uniform draw from the shared engine; a range with one possible value
 * returns at once and does not advance the engine.
 */
#include "game/core/raregems/offers/RareGemOfferRandom.h"

namespace Tavo {

int64_t RareGemOfferRandom::DrawOfferDelay(int64_t low, int64_t high) {
    if (high <= low) return low;
    return std::uniform_int_distribution<int64_t>(low, high)(m_engine);
}

int64_t RareGemOfferRandom::DrawWeight(int64_t total) {
    if (total <= 1) return 0;
    return std::uniform_int_distribution<int64_t>(0, total - 1)(m_engine);
}

}  // namespace Tavo
