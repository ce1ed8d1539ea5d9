#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/core/raregems/offers/PlayerRareGemInfo.h"

namespace Tavo {

// The player's rare-gem fields that the offers and streaks read and change; the player data
// holds them (the harvested gem and the offer timing are stored in its file, the rest lives for
// the session). A reset of the player data brings them back to these values.
struct RareGemPlayerState {
    std::string equippedGem;
    // The next gem to offer, harvested from a gift or a link; "error" stands for none.
    std::string harvestedGem;
    int32_t streak = 0;
    // The streak at which the gem of a running streak was last offered again.
    int32_t offeredStreak = 0;
    // Gem id -> streak, for gems whose streak carries over from one offer to the next.
    std::map<std::string, int32_t> continuousStreaks;
    bool lastRoundSharable = false;
    PlayerRareGemInfo offerTiming;
};

}  // namespace Tavo
