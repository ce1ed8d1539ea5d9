#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "game/core/raregems/offers/RareGemPlayerState.h"

namespace Tavo {

// The player's rare-gem fields as the tracker reads and changes them: those the offers use, plus
// the gem saved while a replay overrides the equipped one, the price the equipped gem costs per
// round (-1 none) and the coin display's deduction made when the gem was equipped. A reset of the
// player data brings them back to these values.
struct RareGemTrackerState : RareGemPlayerState {
    std::string savedGem;
    int32_t price = -1;
    bool pendingDeductionSet = false;
    int32_t pendingDeduction = 0;
    // Uses of rare dudu granted outside the inventory (the tutorial's gem), by gem id, and the
    // gems granted so: the player has met them.
    std::map<std::string, int32_t> ownedUses;
    std::set<std::string> grantedGems;
};

}  // namespace Tavo
