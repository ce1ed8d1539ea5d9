/*
 * Carries out what a tap on an inventory card does and ranks the cards for the list. The blocked
 * kinds only show a notice. Shares and grants first test mInUse and IsUsable, then drive the host
 * in a fixed order and mark themselves in use until ClearInUse.
 */
#include "game/features/boosts/InventoryItems.h"

#include "game/core/raregems/catalogue/RareGemDescriptor.h"

namespace Tavo {

namespace {

constexpr int32_t kStateBoosts = 7;
constexpr int32_t kStateMainMenu = 6;
constexpr int32_t kStateRareGemOffer = 12;

// A null item, an item without a descriptor and a vaulted gem all count as not available.
bool IsAvailableItem(const InventoryItem* item)
{
    return item != nullptr && item->GetDescriptor() != nullptr && !item->GetDescriptor()->mIsVaulted;
}

} // namespace

bool InventoryItem::IsUsable() const
{
    return mCount >= 1 && mHost.IsInCatalogue(mKey.mGemId);
}

bool InventoryItem::HasContinuousStreak() const
{
    return mDescriptor != nullptr && mDescriptor->mContinuousStreak != 0;
}

void InventoryUnavailableItem::OnSelected()
{
    mHost.ShowNotice("UNAVAILABLE!", "This Rare Gem has not yet been downloaded or is not available on mobile.");
}

void InventoryVaultedItem::OnSelected()
{
    mHost.ShowNotice("IN THE VAULT",
                     "This special Rare Gem only appears when released from the Vexlin Vault. Check back again later!");
}

void InventoryShareItem::OnSelected()
{
    // Repeated taps do nothing until ClearInUse, so one card cannot open its offer twice.
    if (mInUse || !IsUsable())
        return;
    mHost.ResetCounters();
    mHost.RestoreCounters(mKey.mGemId, HasContinuousStreak());
    // The offer is opened from the main menu state: 7 or 12 becomes 6 first, while any other state
    // is left alone.
    const int32_t state = mHost.GetGameState();
    if (state == kStateRareGemOffer || state == kStateBoosts)
        mHost.SetGameState(kStateMainMenu);
    mHost.SetHarvestLaunchFlagB(true);
    mHost.ShowRareGemOffer(mKey.mGemId, mKey, false);
    mInUse = true;
}

int32_t InventoryShareItem::GetMaxCount() const
{
    return mDescriptor != nullptr ? mDescriptor->mShareMax : 0;
}

void InventoryGrantItem::OnSelected()
{
    if (mInUse || !IsUsable())
        return;
    mHost.LoadResourceGroup(mKey.mGemId);
    mHost.EquipRareGem(mKey.mGemId, 0, mKey);
    mHost.PostSound("play_button_press");
    mHost.SetHarvestLaunchFlagB(true);
    mHost.ResetCounters();
    mHost.RestoreCounters(mKey.mGemId, HasContinuousStreak());
    mInUse = true;
    // Closing the inventory clears its cards, which deletes this item: nothing of it is used after.
    IInventoryItemHost& host = mHost;
    // Goes through the local reference because mHost is a member of the item that may just have
    // been deleted.
    if (host.IsViewVisible("Inventory"))
        host.ClosePopup("Inventory");
    if (!host.IsViewVisible("BoostLoadOutView"))
        host.ShowBoostLoadout("Items");
}

int32_t InventoryGrantItem::GetMaxCount() const
{
    return mDescriptor != nullptr ? mDescriptor->mGrantMax : 0;
}

bool InventoryItemLess(const InventoryItem* a, const InventoryItem* b)
{
    const bool availableA = IsAvailableItem(a);
    if (availableA != IsAvailableItem(b))
        return availableA;
    // Both items are unavailable here, so either may still be null and must not be dereferenced
    // below.
    if (a == nullptr || b == nullptr)
        return false;
    const bool usableA = a->IsUsable();
    if (usableA != b->IsUsable())
        return usableA;
    if (a->GetKey().mEntryType != b->GetKey().mEntryType)
        return a->GetKey().mEntryType > b->GetKey().mEntryType;
    if (a->GetPrice() != b->GetPrice())
        return a->GetPrice() < b->GetPrice();
    // Equal counts answer false both ways, so such items tie. With all else equal, 3 uses come
    // before 1.
    return a->GetCount() > b->GetCount();
}

} // namespace Tavo
