#pragma once

#include <functional>

#include "game/data/RareGemInventory.h"
#include "game/screens/net/LoginDialogs.h"

namespace Tavo {

// Shown when a gifted rare gem was validated: dismissing it, by any button, offers the gem paid
// from the inventory (its share map when the gift was free, its gift map otherwise).
class RareGemHarvestSuccessDialog : public NotificationDialog {
public:
    // Offers the harvested gem from that inventory map.
    using OfferFromInventory = std::function<void(InventoryMap map)>;

    RareGemHarvestSuccessDialog(bool free, OfferFromInventory offer);
    void OnButton(const std::string& buttonId) override;

private:
    bool m_free;
    OfferFromInventory m_offer;
};

// Shown when a gifted gem is not in the catalogue or its content is not here yet.
class RareGemHarvestUnsupportedDialog : public NotificationDialog {
public:
    RareGemHarvestUnsupportedDialog();
};

}  // namespace Tavo
