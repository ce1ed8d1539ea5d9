/*
 * Keeps rare-gem counts in three stored maps (grants, shares and gifts) and derives a fourth,
 * mOwned, as grants plus gifts. Save, Load, CanonicalText and the totals work on the stored maps
 * alone. RebuildOwnedCounts is what refreshes mOwned, so owned counts are current only after it
 * has run following a change. Sums and single steps go through SaturatedInventorySum, so they stop
 * at the 32-bit limits instead of wrapping.
 */
#include "game/data/RareGemInventory.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

namespace {

// Save and Load share these names; changing one would make Load pass over the counts already
// stored under it.
constexpr const char* kInventoryGrantsKey = "uberGemGrants";
constexpr const char* kInventorySharesKey = "dadeVevIrezes";
constexpr const char* kInventoryGiftsKey = "uberGemGifts";

// The program's rare-gem tracker gives the list (made with the process, so that the start's
// listing of unset seams holds it).
Seam<std::vector<std::string>()> sOfferableGems{"RareGemInventory::offerableGems"};

void WriteInventoryCounts(StructuredData& writer, const char* name, const RareGemInventory::CountMap& counts)
{
    writer.BeginObject(name);
    for (const auto& [gem, count] : counts)
        writer.AddInt64(gem.c_str(), count);
    writer.EndObject();
}

// Adds name and count with nothing between them, so "ruby" with 3 adds "ruby3". Entries with a
// count of 0 are included.
void AppendInventoryChecksum(std::string& out, const RareGemInventory::CountMap& counts)
{
    for (const auto& [gem, count] : counts)
        out += gem + std::to_string(count);
}

void DescribeInventoryCounts(std::string& out, const RareGemInventory::CountMap& counts)
{
    for (const auto& [gem, count] : counts)
        out += gem + ", " + std::to_string(count) + " | ";
}

// Adds with saturation: counts come from files and replies.
int32_t SaturatedInventorySum(int32_t a, int64_t b)
{
    // The sum is taken in 64 bits and then clamped, so 2147483647 plus 1 stays 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The clamp applies at each step and not to the final sum: 2147483647, 1 and -1 in that order end
// at 2147483646.
int32_t SumInventoryCounts(const RareGemInventory::CountMap& counts)
{
    int32_t total = 0;
    for (const auto& entry : counts)
        total = SaturatedInventorySum(total, entry.second);
    return total;
}

bool HasNonZero(const RareGemInventory::CountMap& counts)
{
    // A negative count also counts as non-zero.
    return std::any_of(counts.begin(), counts.end(), [](const auto& entry) { return entry.second != 0; });
}

}  // namespace

// The source is one for the whole process, shared by every inventory object.
void RareGemInventory::SetOfferableGems(OfferableGems source) { sOfferableGems = std::move(source); }

std::vector<std::string> RareGemInventory::GetOfferableGems() { return sOfferableGems(); }

// Owned counts are reported with the gift type, although they include grants. ConsumeOne treats
// both types alike, so such a key can be passed to it.
int32_t RareGemInventory::EntryTypeOf(InventoryMap map)
{
    switch (map) {
    case InventoryMap::Shares: return kShareEntry;
    case InventoryMap::Grants: return kGrantEntry;
    case InventoryMap::Gifts:
    case InventoryMap::Owned: return kGiftEntry;
    case InventoryMap::None: break;
    }
    return 0;
}

RareGemInventory::CountMap* RareGemInventory::Map(InventoryMap map)
{
    // Reuses the const lookup, so the choice of map is written once. Casting const away is valid
    // because this overload runs on a non-const object.
    return const_cast<CountMap*>(static_cast<const RareGemInventory*>(this)->Map(map));
}

const RareGemInventory::CountMap* RareGemInventory::Map(InventoryMap map) const
{
    switch (map) {
    case InventoryMap::Shares: return &mShares;
    case InventoryMap::Grants: return &mGrants;
    case InventoryMap::Gifts: return &mGifts;
    case InventoryMap::Owned: return &mOwned;
    case InventoryMap::None: break;
    }
    return nullptr;
}

// Empties the stored maps only; mOwned keeps its last contents until RebuildOwnedCounts runs.
void RareGemInventory::Clear()
{
    mGrants.clear();
    mShares.clear();
    mGifts.clear();
}

// Looks at counts and not at map sizes, because EnsureEntry and ConsumeOne can leave entries that
// hold 0.
bool RareGemInventory::IsEmpty() const
{
    return !HasNonZero(mGrants) && !HasNonZero(mShares) && !HasNonZero(mGifts);
}

void RareGemInventory::Save(StructuredData& writer) const
{
    WriteInventoryCounts(writer, kInventoryGrantsKey, mGrants);
    WriteInventoryCounts(writer, kInventorySharesKey, mShares);
    WriteInventoryCounts(writer, kInventoryGiftsKey, mGifts);
}

void RareGemInventory::Load(const StructuredData::Node* object)
{
    if (object == nullptr)
        return;
    LoadMap(mGrants, object->GetMemberObject(kInventoryGrantsKey));
    LoadMap(mShares, object->GetMemberObject(kInventorySharesKey));
    LoadMap(mGifts, object->GetMemberObject(kInventoryGiftsKey));
}

// Merges into the map: a gem in the object replaces its count, and one that is absent keeps what
// it had. Members without a name or with a non-integer value are skipped.
void RareGemInventory::LoadMap(CountMap& map, const StructuredData::Node* object)
{
    if (object == nullptr)
        return;
    for (const StructuredData::Node* child = object->ChildrenBegin(); child != object->ChildrenEnd();
         child = child->Next()) {
        const char* name = child->GetName();
        if (child->IsInt64() && name != nullptr && name[0] != '\0')
            map[name] = static_cast<int32_t>(child->GetInt64Value());
    }
}

// The order is grants, gifts, shares, which differs from the order in Save. The same counts give
// another text if the order changes, so two texts can be compared only when both were built this
// way.
std::string RareGemInventory::CanonicalText() const
{
    std::string out;
    AppendInventoryChecksum(out, mGrants);
    AppendInventoryChecksum(out, mGifts);
    AppendInventoryChecksum(out, mShares);
    return out;
}

std::string RareGemInventory::Describe() const
{
    std::string out = "inventory { rareGemGrants: {";
    DescribeInventoryCounts(out, mGrants);
    out += "}, mRareGemOffers: {";
    DescribeInventoryCounts(out, mShares);
    out += "}, mRareGemGifts : {";
    DescribeInventoryCounts(out, mGifts);
    return out + "}}";
}

// `mine` is the base and `other` is tested for more. With 2 rubies in `mine`, 3 in `other` is a
// gain and 1 is not; a gem new to `other` needs a count above 0. Gems found only in `mine` are not
// looked at.
bool RareGemInventory::MapHasGained(const CountMap& mine, const CountMap& other)
{
    for (const auto& [gem, count] : other) {
        const auto found = mine.find(gem);
        if (found == mine.end() ? count > 0 : count > found->second)
            return true;
    }
    return false;
}

bool RareGemInventory::HasGainedAny(const RareGemInventory& other) const
{
    return MapHasGained(mShares, other.mShares) || MapHasGained(mGrants, other.mGrants) ||
           MapHasGained(mGifts, other.mGifts);
}

void RareGemInventory::RebuildOwnedCounts(IVisitInventoryItems* visitor)
{
    // Starts from the grants and adds the gifts, so 2 granted and 1 gifted rubies give 3 owned.
    // This is done even without a visitor, so a call with null just refreshes mOwned.
    mOwned = mGrants;
    for (const auto& [gem, count] : mGifts) {
        const auto [entry, added] = mOwned.try_emplace(gem, count);
        if (!added)
            entry->second = SaturatedInventorySum(entry->second, count);
    }
    if (visitor == nullptr)
        return;
    if (mShowOffers) {
        // An offer has no count map behind it, hence InventoryMap::None and a fixed count of 1.
        // Offers are visited first, then owned gems, then shares.
        for (const std::string& gem : GetOfferableGems())
            visitor->VisitOfferItem({gem, kShareEntry, InventoryMap::None}, 1);
    }
    // Entries with a count of 0 are visited as well, so a visitor that wants only gems in stock
    // has to check the count.
    for (const auto& [gem, count] : mOwned)
        visitor->VisitOwnedItem({gem, EntryTypeOf(InventoryMap::Owned), InventoryMap::Owned}, count);
    for (const auto& [gem, count] : mShares)
        visitor->VisitShareItem({gem, kShareEntry, InventoryMap::Shares}, count);
}

void RareGemInventory::AddGrant(const std::string& gemId)
{
    // The index operator creates a missing gem at 0, so the first grant makes it 1.
    int32_t& count = mGrants[gemId];
    count = SaturatedInventorySum(count, 1);
}

void RareGemInventory::ConsumeOne(const InventoryEntryKey& key)
{
    // A share key takes from the shares. Any other type takes from the gifts when the gem has an
    // entry there, and from the grants otherwise.
    CountMap& map = key.mEntryType == kShareEntry ? mShares : mGifts.count(key.mGemId) != 0 ? mGifts : mGrants;
    int32_t& count = map[key.mGemId];
    count = SaturatedInventorySum(count, -1);
}

int32_t RareGemInventory::GetCount(InventoryMap map, const std::string& gemId) const
{
    const CountMap* counts = Map(map);
    if (counts == nullptr)
        return 0;
    // Uses find, so asking about an unknown gem returns 0 without adding an entry.
    const auto found = counts->find(gemId);
    return found == counts->end() ? 0 : found->second;
}

void RareGemInventory::EnsureEntry(InventoryMap map, const std::string& gemId)
{
    // try_emplace leaves an existing count alone, and InventoryMap::None has no map, so nothing
    // happens. An entry made in the owned map lasts only until the next rebuild.
    if (CountMap* counts = Map(map))
        counts->try_emplace(gemId, 0);
}

int32_t RareGemInventory::GetShareEntryCount() const
{
    // Counts the entries, those with 0 included; GetShareTotal adds up their counts instead.
    return static_cast<int32_t>(std::min<size_t>(mShares.size(), std::numeric_limits<int32_t>::max()));
}

int32_t RareGemInventory::GetShareTotal() const
{
    return SumInventoryCounts(mShares);
}

int32_t RareGemInventory::GetGrantAndGiftTotal() const
{
    return SaturatedInventorySum(SumInventoryCounts(mGifts), SumInventoryCounts(mGrants));
}

// Gathers the names in a set, so a gem both granted and gifted counts once. It reads the stored
// maps and not mOwned, so no rebuild is needed first.
int32_t RareGemInventory::GetDistinctGemCount() const
{
    std::set<std::string> gems;
    for (const auto& entry : mGrants)
        gems.insert(entry.first);
    for (const auto& entry : mGifts)
        gems.insert(entry.first);
    return static_cast<int32_t>(std::min<size_t>(gems.size(), std::numeric_limits<int32_t>::max()));
}

}  // namespace Tavo
