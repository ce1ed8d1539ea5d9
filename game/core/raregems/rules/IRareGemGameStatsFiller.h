#pragma once

#include <cstdint>
#include <string>

namespace Tavo {

// The rare-gem part of a finished round's statistics: the gem the round was played with and,
// for the Ziror Ovor, its three figures.
struct RareGemGameStats {
    std::string rareGem;
    int32_t zirorOvorAttackCount = 0;
    int32_t zirorOvorRubyTotal = 0;
    int32_t zirorOvorBoardPatternIndex = 0;
};

// Writes a round's rare-gem figures into its statistics; the statistics compiler makes one when
// the round ended with a rare-gem rules object.
class IRareGemGameStatsFiller {
public:
    virtual ~IRareGemGameStatsFiller() = default;
    virtual void Fill(RareGemGameStats& stats) = 0;
};

}  // namespace Tavo
