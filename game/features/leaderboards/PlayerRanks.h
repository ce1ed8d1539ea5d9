#pragma once

// The player's rank from experience points: a triangular scale of 250000 points a step (rank r
// starts at 250000 * (r - 1) * r / 2), a title for each of the first 182 ranks (later ranks keep
// the last one), the badge drawn for it and the meter of progress inside the rank. Ranks here are
// the shown ones, counted from 1; "rank index" is the shown rank - 1.

#include <cstdint>
#include <string>

namespace Tavo::PlayerRanks {

inline constexpr int32_t kTitleCount = 182;
inline constexpr uint64_t kStep = 250000;

// The title of a rank index; indexes past the table (and below 0) are clamped to it.
const char* Title(int32_t rankIndex);
// 1 + the largest k with 250000 * k * (k + 1) / 2 <= xp.
int32_t ShownRank(uint64_t xp);
// The experience at which a rank index begins (saturating instead of wrapping).
uint64_t RankStart(int32_t rankIndex);

enum Metal : int32_t { kBronze = 0, kSilver = 1, kGold = 2 };

// The badge of a shown rank: tier 0 to 10 (by tens of ranks), metal and gem 1 to 10 inside the
// tier; from rank 110 on it no longer changes (tier 10, gold, gem 10).
struct Badge {
    int32_t tier = 0;
    int32_t metal = kBronze;
    int32_t gem = 1;
};
Badge BadgeOf(int32_t shownRank);
// The badge's node paths in the statistics scene: ".badges.rb_<tier>_b", ".badges.rb_<tier>" or
// ".badges.rb_<tier>_g".
std::string BadgePath(const Badge& badge);

// Progress inside the rank: experience above its start, experience the rank spans, and the
// meter's step so that it counts up in about a hundred updates.
struct Meter {
    uint64_t into = 0;
    uint64_t needed = 0;
    uint64_t step = 1;
};
Meter MeterOf(uint64_t xp);

// The post-round layer's tier colour of a rank index: gold past index 108 or in the upper half of
// a tier, bronze for the first two of a tier, white otherwise.
struct Colour {
    uint8_t r = 255, g = 255, b = 255;
    bool operator==(const Colour&) const = default;
};
Colour TierColour(int32_t rankIndex);
// The post-round layer's badge sprite of a rank index ("Scene_PostGame/rb_<min(index / 10, 10)>.png").
std::string BadgeFrame(int32_t rankIndex);

}  // namespace Tavo::PlayerRanks
