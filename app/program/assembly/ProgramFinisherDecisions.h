#pragma once

// What the finisher decisions read of the player and the run (the best score, the games played,
// the wallet, the lifetime spend, a tournament in play, the live-ops parameters and the clock),
// as the program gives it to them.

#include "game/ingame/finisher/FinisherDecision.h"

namespace Tavo {

class PlayerDataCache;
class ShellScreens;

// `player` may be null (each figure then reads as nothing).
Finisher::DecisionSources MakeFinisherDecisionSources(const ShellScreens& screens, PlayerDataCache* player);

}  // namespace Tavo
