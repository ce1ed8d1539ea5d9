#include "game/data/RareGemInventory.h"

#include <limits>

namespace Tavo {

namespace {

constexpr const char* kInventoryGrantsKey = "uberGemGrants";
constexpr const char* kInventorySharesKey = "dadeVevIrezes";
constexpr const char* kInventoryGiftsKey = "uberGemGifts";

void WriteInventoryCounts(StructuredData& writer, const char* name, const RareGemInventory::CountMap& counts)
{
    writer.BeginObject(name);
    for (const auto& [gem, count] : counts)
        writer.AddInt64(gem.c_str(), count);
    writer.EndObject();
}

void ReadInventoryCounts(const StructuredData::Node* object, const char* name, RareGemInventory::CountMap& counts)
{
    counts.clear();
    const StructuredData::Node* map = object != nullptr ? object->GetMemberObject(name) : nullptr;
    if (map == nullptr)
        return;
    for (const StructuredData::Node* child = map->ChildrenBegin(); child != map->ChildrenEnd(); child = child->Next())
        if (child->IsInt64() && child->GetName() != nullptr)
            counts[child->GetName()] = static_cast<int32_t>(child->GetInt64Value());
}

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

bool InventoryCountsExceed(const RareGemInventory::CountMap& mine, const RareGemInventory::CountMap& theirs)
{
    for (const auto& [gem, count] : mine) {
        if (count <= 0)
            continue;
        const auto found = theirs.find(gem);
        if (found == theirs.end() || count > found->second)
            return true;
    }
    return false;
}

// Adds with saturation: counts come from files and replies.
void StepInventoryCount(int32_t& count, int32_t step)
{
    const int64_t next = static_cast<int64_t>(count) + step;
    if (next > std::numeric_limits<int32_t>::max() || next < std::numeric_limits<int32_t>::min())
        return;
    count = static_cast<int32_t>(next);
}

bool HasNonZero(const RareGemInventory::CountMap& counts)
{
    for (const auto& entry : counts)
        if (entry.second != 0)
            return true;
    return false;
}

}  // namespace

void RareGemInventory::Clear()
{
    mGrants.clear();
    mShares.clear();
    mGifts.clear();
    mOwned.clear();
}

bool RareGemInventory::IsEmpty() const
{
    return !HasNonZero(mGrants) && !HasNonZero(mShares) && !HasNonZero(mGifts);
}

void RareGemInventory::Write(StructuredData& writer) const
{
    WriteInventoryCounts(writer, kInventoryGrantsKey, mGrants);
    WriteInventoryCounts(writer, kInventorySharesKey, mShares);
    WriteInventoryCounts(writer, kInventoryGiftsKey, mGifts);
}

void RareGemInventory::Read(const StructuredData::Node* object)
{
    ReadInventoryCounts(object, kInventoryGrantsKey, mGrants);
    ReadInventoryCounts(object, kInventorySharesKey, mShares);
    ReadInventoryCounts(object, kInventoryGiftsKey, mGifts);
}

std::string RareGemInventory::ChecksumText() const
{
    std::string out;
    AppendInventoryChecksum(out, mGrants);
    AppendInventoryChecksum(out, mGifts);
    AppendInventoryChecksum(out, mShares);
    return out;
}

std::string RareGemInventory::DescribeForLog() const
{
    std::string out = "inventory { rareGemGrants: {";
    DescribeInventoryCounts(out, mGrants);
    out += "}, mRareGemOffers: {";
    DescribeInventoryCounts(out, mShares);
    out += "}, mRareGemGifts : {";
    DescribeInventoryCounts(out, mGifts);
    return out + "}}";
}

bool RareGemInventory::HasMoreThan(const RareGemInventory& other) const
{
    return InventoryCountsExceed(mGrants, other.mGrants) || InventoryCountsExceed(mShares, other.mShares) ||
           InventoryCountsExceed(mGifts, other.mGifts);
}

void RareGemInventory::RebuildOwnedCounts(IVisitInventoryItems* visitor)
{
    mOwned.clear();
    for (const auto& [gem, count] : mGrants)
        StepInventoryCount(mOwned[gem], count);
    for (const auto& [gem, count] : mGifts)
        StepInventoryCount(mOwned[gem], count);
    if (visitor == nullptr)
        return;
    for (const auto& [gem, count] : mGrants)
        visitor->VisitFreeItem(gem, count);
    for (const auto& [gem, count] : mShares)
        visitor->VisitPaidItem(gem, count);
    for (const auto& [gem, count] : mGifts)
        visitor->VisitOtherItem(gem, count);
}

void RareGemInventory::AddGrant(const std::string& name)
{
    StepInventoryCount(mGrants[name], 1);
}

void RareGemInventory::ConsumeOne(const GemKey& key)
{
    if (key.mMap == InventoryMap::Shares)
        StepInventoryCount(mShares[key.mName], -1);
    else if (mGifts.count(key.mName) != 0)
        StepInventoryCount(mGifts[key.mName], -1);
    else
        StepInventoryCount(mGrants[key.mName], -1);
}

int32_t RareGemInventory::GiftCount(const std::string& name) const
{
    const auto found = mGifts.find(name);
    return found == mGifts.end() ? 0 : found->second;
}

}  // namespace Tavo
