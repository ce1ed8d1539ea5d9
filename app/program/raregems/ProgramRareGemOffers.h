#pragma once

// The rare-gem offer on the way into a round: the gem the tracker names offered when both offer
// switches are on and its content is on the device, in the offer state's screen, or else the boost
// loadout.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

class IRareGemOffers;
class WinJXApp;

// Made with the application: the offers need nothing that the start-up makes.
void MakeProgramRareGemOffers(WinJXApp& app, AppFeatureSlot<IRareGemOffers>& offers);

}  // namespace Tavo
