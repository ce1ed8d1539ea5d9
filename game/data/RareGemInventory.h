#pragma once

// The player's rare-gem inventory: how many uses of each rare gem the player
// holds, by where they came from (grants, shares, gifts). The same type holds
// the changes the next user report tells the server about.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// The maps of an inventory an entry key can name. A key names the map of the
// record, not of one instance, so the same key addresses the same map of the
// user report's copy.
enum class InventoryMap : int32_t { None = -1, Shares = 0, Grants = 1, Gifts = 2, Owned = 3 };

// One inventory entry: the gem, its entry type (1 share, 2 grant, 3 gift,
// 0 none) and the map that holds it (none for offers and a cleared key).
// The tutorial and the store's metrics call this the gem key; the inventory's
// own name is the one kept.
struct InventoryEntryKey {
    std::string mGemId;
    int32_t mEntryType = 0;
    InventoryMap mMap = InventoryMap::None;
    bool operator==(const InventoryEntryKey&) const = default;
};

// Shown the entries of an inventory by RebuildOwnedCounts. The store's
// metrics reporter names these three "free", "paid" and "other" items.
class IVisitInventoryItems {
public:
    virtual ~IVisitInventoryItems() = default;
    // Grants plus gifts of one gem (entry type 3, the owned totals' map).
    virtual void VisitOwnedItem(const InventoryEntryKey& key, int32_t count) = 0;
    // The shares of one gem (entry type 1, the shares' map).
    virtual void VisitShareItem(const InventoryEntryKey& key, int32_t count) = 0;
    // A gem the player may be offered (entry type 1, no map, count 1).
    virtual void VisitOfferItem(const InventoryEntryKey& key, int32_t count) = 0;
};

class RareGemInventory {
public:
    using CountMap = std::map<std::string, int32_t>;
    // The rare gems the player may be offered now, in the order they are
    // offered (the rare-gem tracker's list); a seam the program sets: unset, none and reported.
    using OfferableGems = std::function<std::vector<std::string>()>;

    static constexpr int32_t kShareEntry = 1;
    static constexpr int32_t kGrantEntry = 2;
    static constexpr int32_t kGiftEntry = 3;

    // Process-wide; main thread only.
    static void SetOfferableGems(OfferableGems source);
    static std::vector<std::string> GetOfferableGems();
    // The entry type a map's entries carry (none: 0).
    static int32_t EntryTypeOf(InventoryMap map);

    // Empties grants, shares and gifts; the owned totals and the flag stay.
    void Clear();
    // No count in grants, shares or gifts is non-zero.
    bool IsEmpty() const;

    // Appends "uberGemGrants", "dadeVevIrezes" (shares) and "uberGemGifts" to
    // the writer's open object.
    void Save(StructuredData& writer) const;
    // Reads the same members of an object (null: nothing). Integer members
    // with a name are set, others skipped; entries the node does not name stay.
    void Load(const StructuredData::Node* object);
    static void LoadMap(CountMap& map, const StructuredData::Node* object);

    // Grants, then gifts, then shares; gem ids in ascending byte order, each
    // followed by its count in decimal, no separators. The server checks the
    // user report's checksum over this text.
    std::string CanonicalText() const;
    // The text for the support log.
    std::string Describe() const;
    // `other` holds more of some gem than this inventory, in shares, grants or gifts.
    bool HasGainedAny(const RareGemInventory& other) const;
    static bool MapHasGained(const CountMap& mine, const CountMap& other);

    // Owned totals = grants + gifts; then the visitor (may be null) is shown the
    // offerable gems (when offers are shown), the owned totals and the shares.
    void RebuildOwnedCounts(IVisitInventoryItems* visitor);
    void AddGrant(const std::string& gemId);
    // Takes one use: a share key from the shares; other keys from the gifts
    // when the gem is listed there, else from the grants. Counts may go below 0.
    void ConsumeOne(const InventoryEntryKey& key);
    // The gem's count in the map, 0 when absent or for no map.
    int32_t GetCount(InventoryMap map, const std::string& gemId) const;
    // Adds the gem with count 0 when absent.
    void EnsureEntry(InventoryMap map, const std::string& gemId);
    static InventoryEntryKey MakeGrantKey(const std::string& gemId) { return {gemId, kGrantEntry, InventoryMap::Grants}; }
    static InventoryEntryKey MakeShareKey(const std::string& gemId) { return {gemId, kShareEntry, InventoryMap::Shares}; }
    static InventoryEntryKey MakeGiftKey(const std::string& gemId) { return {gemId, kGiftEntry, InventoryMap::Gifts}; }
    // The tutorial's name for this is SetAddTrackerDudu; the inventory's is kept.
    void SetShowOffers(bool show) { mShowOffers = show; }
    bool GetShowOffers() const { return mShowOffers; }

    // The totals the session-start report sends.
    int32_t GetShareEntryCount() const;
    int32_t GetShareTotal() const;
    int32_t GetGrantAndGiftTotal() const;
    int32_t GetDistinctGemCount() const;

    CountMap mGifts;
    CountMap mShares;
    CountMap mGrants;
    CountMap mOwned;

private:
    CountMap* Map(InventoryMap map);
    const CountMap* Map(InventoryMap map) const;

    bool mShowOffers = true;
};

}  // namespace Tavo
