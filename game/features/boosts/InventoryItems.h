#pragma once

// The model behind one card of the inventory screen: a rare gem the player holds as a grant or a
// gift, a gem shared with (offered to) the player, or a gem the player cannot use now. Selecting a
// grant equips the gem and opens the boost loadout; selecting a share opens the rare-gem offer;
// selecting an unavailable or vaulted gem explains why it cannot be used.

#include <cstdint>
#include <string>
#include <utility>

#include "game/data/RareGemInventory.h"

namespace Tavo {

class RareGemDescriptor;

// What an item asks of the rare-gem tracker, the application and the screens.
class IInventoryItemHost {
public:
    virtual ~IInventoryItemHost() = default;
    // ---- the rare-gem tracker
    virtual bool IsInCatalogue(const std::string& gemId) const = 0;
    // Equips the gem for the next round; the key becomes the inventory's pending entry.
    virtual void EquipRareGem(const std::string& gemId, int32_t mode, const InventoryEntryKey& key) = 0;
    virtual void ResetCounters() = 0;
    virtual void RestoreCounters(const std::string& gemId, bool continuousStreak) = 0;
    // ---- resources: loads the group of that name; false when there is none
    virtual bool LoadResourceGroup(const std::string& name) = 0;
    // ---- the application
    virtual void PostSound(const std::string& event) = 0;
    virtual void SetHarvestLaunchFlagB(bool value) = 0;
    virtual int32_t GetGameState() const = 0;
    virtual void SetGameState(int32_t state) = 0;
    virtual void ShowRareGemOffer(const std::string& gemId, const InventoryEntryKey& key, bool fromMenu) = 0;
    // Opens the boost loadout (game state 7); the source names where it came from.
    virtual void ShowBoostLoadout(const std::string& source) = 0;
    // ---- the screens
    virtual bool IsViewVisible(const std::string& view) const = 0;
    virtual void ClosePopup(const std::string& view) = 0;
    // "GenericPopup" with a title and a message and no buttons of its own.
    virtual void ShowNotice(const std::string& title, const std::string& message) = 0;
};

class InventoryItem {
public:
    // Kinds, as GetKind answers them.
    static constexpr int32_t kKindBase = 0;
    static constexpr int32_t kKindFeaturedShare = 1;
    static constexpr int32_t kKindUnavailable = 2;
    static constexpr int32_t kKindVaulted = 3;
    static constexpr int32_t kKindShare = 4;
    static constexpr int32_t kKindGrant = 5;

    InventoryItem(IInventoryItemHost& host, InventoryEntryKey key, int32_t count, int32_t price, bool inUse,
                  const RareGemDescriptor* descriptor)
        : mHost(host), mKey(std::move(key)), mCount(count), mPrice(price), mInUse(inUse), mDescriptor(descriptor)
    {
    }
    virtual ~InventoryItem() = default;
    InventoryItem(const InventoryItem&) = delete;
    InventoryItem& operator=(const InventoryItem&) = delete;

    virtual void OnSelected() = 0;
    virtual void ClearInUse() { mInUse = false; }
    virtual int32_t GetPrice() const = 0;
    virtual bool IsShareable() const { return false; }
    virtual int32_t GetMaxCount() const = 0;
    virtual int32_t GetKind() const { return kKindBase; }
    // At least one use, of a gem the rare-gem catalogue knows.
    virtual bool IsUsable() const;

    const InventoryEntryKey& GetKey() const { return mKey; }
    int32_t GetCount() const { return mCount; }
    bool IsInUse() const { return mInUse; }
    const RareGemDescriptor* GetDescriptor() const { return mDescriptor; }

protected:
    // The gem's streak carries over from offer to offer.
    bool HasContinuousStreak() const;

    IInventoryItemHost& mHost;
    InventoryEntryKey mKey;
    int32_t mCount;
    int32_t mPrice;
    bool mInUse;
    const RareGemDescriptor* mDescriptor;
};

// A gem the player cannot use: selecting it explains why; its maximum is set by the creator.
class InventoryBlockedItem : public InventoryItem {
public:
    InventoryBlockedItem(IInventoryItemHost& host, InventoryEntryKey key, int32_t count, int32_t price, bool inUse,
                         const RareGemDescriptor* descriptor, int32_t maxCount)
        : InventoryItem(host, std::move(key), count, price, inUse, descriptor), mMaxCount(maxCount)
    {
    }
    int32_t GetPrice() const override { return 0; }
    int32_t GetMaxCount() const override { return mMaxCount; }
    bool IsUsable() const override { return false; }

private:
    int32_t mMaxCount;
};

// A gem not downloaded or not playable here.
class InventoryUnavailableItem : public InventoryBlockedItem {
public:
    using InventoryBlockedItem::InventoryBlockedItem;
    void OnSelected() override;
    int32_t GetKind() const override { return kKindUnavailable; }
};

// A gem kept in the vault until it is released.
class InventoryVaultedItem : public InventoryBlockedItem {
public:
    using InventoryBlockedItem::InventoryBlockedItem;
    void OnSelected() override;
    int32_t GetKind() const override { return kKindVaulted; }
};

// A gem shared with the player: selecting it opens its rare-gem offer.
class InventoryShareItem : public InventoryItem {
public:
    using InventoryItem::InventoryItem;
    void OnSelected() override;
    int32_t GetPrice() const override { return mPrice; }
    bool IsShareable() const override { return true; }
    int32_t GetMaxCount() const override;
    int32_t GetKind() const override { return kKindShare; }
};

// An offerable gem shown first in the list.
class InventoryShareFeaturedItem : public InventoryShareItem {
public:
    using InventoryShareItem::InventoryShareItem;
    int32_t GetKind() const override { return kKindFeaturedShare; }
};

// Uses the player owns: selecting one equips the gem and opens the loadout.
class InventoryGrantItem : public InventoryItem {
public:
    using InventoryItem::InventoryItem;
    void OnSelected() override;
    int32_t GetPrice() const override { return 0; }
    int32_t GetMaxCount() const override;
    int32_t GetKind() const override { return kKindGrant; }
};

// The order of the inventory list: available before vaulted or unknown gems, usable first, gifts
// before grants before shares, cheaper first, more uses first.
bool InventoryItemLess(const InventoryItem* a, const InventoryItem* b);

} // namespace Tavo
