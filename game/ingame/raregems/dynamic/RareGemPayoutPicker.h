#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/core/raregems/catalogue/RareGemDescriptor.h"

namespace Tavo {

// Coins and shards of one prize row.
struct RareGemReward {
    int64_t coins = 0;
    int64_t shards = 0;
    bool operator==(const RareGemReward&) const = default;
};

// A whole number from low to high, both included. Prize draws are presentation draws: they are
// not part of the replayed round.
using RareGemPrizeRandom = std::function<int32_t(int32_t low, int32_t high)>;

// The framework's generator.
RareGemPrizeRandom DefaultPrizeRandom();

// Picks the end-of-round prize from a gem's payout table: every row, and the index of the row
// drawn by weight (-1 when there is no descriptor or no weight).
struct RareGemPayout {
    std::vector<RareGemReward> rows;
    int32_t picked = -1;
};
RareGemPayout PickRareGemPayout(const RareGemDescriptor* descriptor, const RareGemPrizeRandom& random);

}  // namespace Tavo
