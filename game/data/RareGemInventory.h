#pragma once

// The player's rare-gem inventory: how many uses of each rare gem the player
// holds, by where they came from (grants, shares, gifts). The same type holds
// the changes the next user report tells the server about.

#include <cstdint>
#include <map>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// Shown every gem of an inventory with the uses the player owns.
class IVisitInventoryItems {
public:
    virtual ~IVisitInventoryItems() = default;
    virtual void VisitFreeItem(const std::string& name, int32_t count) = 0;
    virtual void VisitPaidItem(const std::string& name, int32_t count) = 0;
    virtual void VisitOtherItem(const std::string& name, int32_t count) = 0;
};

// Which map of the inventory a gem key points at.
enum class InventoryMap : int32_t { None = -1, Shares = 0, Grants = 1, Gifts = 2 };

// A rare gem and where one use of it comes from: kind 1 share, 2 grant, 3 gift, 0 none.
struct GemKey {
    std::string mName;
    int32_t mKind = 0;
    InventoryMap mMap = InventoryMap::None;
    bool operator==(const GemKey&) const = default;
};

class RareGemInventory {
public:
    using CountMap = std::map<std::string, int32_t>;

    void Clear();
    // No map holds a non-zero count.
    bool IsEmpty() const;

    // Appends "uberGemGrants", "dadeVevIrezes" (shares) and "uberGemGifts" to
    // the writer's open object.
    void Write(StructuredData& writer) const;
    // Reads the same members of an object; counts that are not integers are
    // skipped. Replaces the three maps.
    void Read(const StructuredData::Node* object);

    // Grants, then gifts, then shares; names in ascending byte order, each
    // followed by its count in decimal, no separators.
    std::string ChecksumText() const;
    // The text for the support log.
    std::string DescribeForLog() const;
    // Some gem has a positive count here that `other` lacks or has less of.
    bool HasMoreThan(const RareGemInventory& other) const;

    // Owned count per gem = grants + gifts; the visitor is shown every gem.
    void RebuildOwnedCounts(IVisitInventoryItems* visitor);
    void AddGrant(const std::string& name);
    // One use: a share key takes it from the shares; other keys from the gifts
    // when the gem is listed there, else from the grants (counts may go negative).
    void ConsumeOne(const GemKey& key);
    int32_t GiftCount(const std::string& name) const;
    void EnsureGiftEntry(const std::string& name) { mGifts.try_emplace(name, 0); }

    CountMap mGrants;
    CountMap mShares;
    CountMap mGifts;
    CountMap mOwned;
};

}  // namespace Tavo
