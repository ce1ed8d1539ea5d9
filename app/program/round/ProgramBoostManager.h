#pragma once

// The boosts as the application runs them between rounds: the boost manager over the player
// data, the currency manager, the scene's popups and the connected data's boost requests, the
// boosts' own art packages, and the services of the loadout's and the inventory's screens (the
// rare gem equipped, the current tournament's rules, the content download's state). The boosts
// of a round itself are ProgramBoosts.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

class WinJXApp;

// Made at the application's "Boosts" step; without player data the slot stays empty.
void MakeProgramBoostManager(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& boosts);

}  // namespace Tavo
