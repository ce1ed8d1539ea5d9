#pragma once

// The rare-gem offer on the way into a round, as the program runs it
// (app/program/raregems/ProgramRareGemOffers.cpp): whether the gem to offer may be offered, the
// offer state's screen that shows it, and the boost loadout when it is not offered or the player
// turns it down.

#include <cstdint>
#include <string>

#include "app/application/parts/AppGameSeams.h"

namespace Tavo {

class IRareGemOffers {
public:
    // The message that the offer has closed: its screen goes.
    static constexpr int32_t kMsgOfferClosed = 31;
    // The offer's mode for a gem the game server granted the player: it is given, not sold.
    static constexpr int32_t kGrantOffer = 1;
    // The offer's mode for a contest's first rare gem that it gives for free.
    static constexpr int32_t kFreeTourOffer = 2;

    virtual ~IRareGemOffers() = default;
    // The tracker's gem to offer, with the record the game mode makes of it (modes 1 to 3), or
    // on to the boost loadout when it may not be offered or its offer does not show.
    virtual void ShowPreGameForMode(int32_t mode) = 0;
    // The same with the default record, handing the mode to the offer as it stands.
    virtual void ProceedToPreGame(int32_t mode) = 0;
    // Shows the offer (the offer state) when the gem may be offered; the controller's answer.
    virtual bool OfferRareGem(const std::string& gem, const RareGemOfferRecord& record, int32_t mode) = 0;
    // Offers the gem to offer next paid from its entry in that inventory map (free unless the map
    // is the gifts'); when it may not be offered, on to the boost loadout.
    virtual void OfferRareGemFromInventory(InventoryMap map) = 0;
    // The application has entered the offer state: the state's screen is made, an offer left open
    // from an earlier visit going first.
    virtual void OnOfferStateEntered() = 0;
};

}  // namespace Tavo
