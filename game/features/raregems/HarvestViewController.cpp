/*
 * Presents a rare gem's offer through the host and carries out the answer. Show keeps the
 * request's details and hands this controller to the host, LoadOffer gathers texts, sounds, prices
 * and picture, and EquipGem or DeclineGem passes the outcome to the tracker.
 */
#include "game/features/raregems/HarvestViewController.h"

#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/features/raregems/RareGemOfferInfo.h"

namespace Tavo {

bool HarvestViewController::Show(const std::string& gemId, const InventoryEntryKey& inventoryKey, bool free)
{
    // An unavailable gem returns before any field changes, so the details of an earlier request
    // stay.
    if (!m_tracker.IsRareGemAvailable(gemId, false))
        return false;
    m_gemId = gemId;
    m_free = free;
    m_inventoryKey = inventoryKey;
    // shared_from_this needs a shared_ptr to own this controller already.
    m_host.ShowHarvestView(shared_from_this());
    return true;
}

HarvestOfferInfo HarvestViewController::LoadOffer(const std::string& gemName)
{
    m_tracker.LoadRareGemAssets(gemName, 0);
    RareGemOfferInfo info(m_tracker, gemName);
    HarvestOfferInfo offer;
    offer.displayName = info.GetDisplayName();
    offer.description = info.GetDescription();
    offer.offerSound = info.GetOfferSound();
    offer.acceptSound = info.GetAcceptSound();
    offer.declineSound = info.GetDeclineSound();
    offer.baseCost = info.GetBaseCost();
    // A gem without a cost list gets a one-entry list, so a single cost of 5 gives {5}; without a
    // descriptor the list stays empty.
    if (const RareGemDescriptor* descriptor = info.GetDescriptor())
        offer.streakPrices = descriptor->HasCosts() ? descriptor->mCosts : std::vector<int32_t>{descriptor->mCost};
    int32_t steps = 0;
    info.GetStreakProgress(offer.streakCount, steps);
    bool bundled = false;
    bool alternate = false;
    const std::string picture =
        info.GetIcon(bundled, alternate, [this](const std::string& name) { return m_host.ResourceExists(name); });
    // A configured gem's configuration names its pictures by resource id; the popup loads files.
    // Its animation is a downloaded file, which the popup reads by its id.
    offer.picturePath = bundled || alternate ? picture : m_host.PreparePicture(picture);
    offer.pictureIsAnimation = alternate;
    return offer;
}

void HarvestViewController::EquipGem(const std::string& gemName, int32_t price)
{
    // Entry type 0 counts as no key from Show, and the host then supplies the grant by gem name.
    const InventoryEntryKey grant = m_inventoryKey.mEntryType != 0 ? m_inventoryKey : m_host.GetInventoryGrant(gemName);
    m_tracker.EquipRareGem(gemName, price, grant);
}

void HarvestViewController::DeclineGem(const std::string& gemName)
{
    m_tracker.ReportRareGemMetrics(false, gemName, 0);
    m_tracker.UnloadRareGemAssets(gemName);
    m_tracker.UnequipRareGem();
}

}  // namespace Tavo
