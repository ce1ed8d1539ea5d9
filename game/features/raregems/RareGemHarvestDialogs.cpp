/*
 * Fills in the texts of the two dialogs that answer a gifted rare gem, and passes a dismissed
 * success dialog on to the inventory offer.
 */
#include "game/features/raregems/RareGemHarvestDialogs.h"

namespace Tavo {

RareGemHarvestSuccessDialog::RareGemHarvestSuccessDialog(bool free, OfferFromInventory offer)
    : m_free(free), m_offer(std::move(offer))
{
    SetTitleAndMessage(std::string(), std::string("Congratulations you harvested a Rare Gem!"));
}

void RareGemHarvestSuccessDialog::OnButton(const std::string& buttonId)
{
    // The callback may be empty, and calling an empty std::function would throw.
    if (m_offer)
        m_offer(m_free ? InventoryMap::Shares : InventoryMap::Gifts);
    NotificationDialog::OnButton(buttonId);
}

RareGemHarvestUnsupportedDialog::RareGemHarvestUnsupportedDialog()
{
    SetTitleAndMessage(std::string(), std::string("Your content is downloading. Please try again later."));
}

}  // namespace Tavo
