#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

// The figures of a finished game that its session report copies. The end-of-game statistics
// (filled by the game board when a round ends) hand these over when the user report records
// the game.
struct GameSessionStats {
    int64_t score = 0;
    int32_t rgsDestroyed = 0;
    int32_t flameGemBursts = 0;
    int32_t starGemBursts = 0;
    int32_t hypercubeBursts = 0;
    std::string rareGemUsed;
    bool isDC = false;
    bool isFTUEGame = false;
    // Empty outside a tournament.
    std::string tourId;
    int32_t coinsCollected = 0;
    int32_t shardsCollected = 0;
    // One count per colour, in the order of the all-colours list.
    std::vector<int32_t> coloredGemBursts;
    int32_t blazingSpeedTriggers = 0;
    int32_t maxMultiplier = 0;
};

// One equipped boost slot: the boost's name (empty for an empty slot) and its level.
struct GameSessionBoost {
    std::string name;
    int32_t level = 0;

    bool operator==(const GameSessionBoost&) const = default;
};

}  // namespace Tavo
