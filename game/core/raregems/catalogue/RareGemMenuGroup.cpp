/*
 * Fills one catalogue group from either of two JSON forms. Parse reads the client configuration;
 * Serialize writes a smaller stored form under other key names, and Deserialize reads that back,
 * so neither reader can stand in for the other. Values pass through the tolerant JSON readers, so
 * a missing or mistyped member leaves a default instead of failing the group. Both readers append
 * gems to mDescriptors without clearing it, so each expects a fresh group.
 */
#include "game/core/raregems/catalogue/RareGemMenuGroup.h"

#include "game/core/raregems/catalogue/RareGemJsonValues.h"

namespace Tavo {

namespace json = RareGemJson;
using Node = StructuredData::Node;

namespace {

template <class Visit>
void ForEachElement(const Node* array, Visit visit) {
    if (array == nullptr) return;
    for (const Node* element = array->ChildrenBegin(); element != array->ChildrenEnd(); element = element->Next()) {
        visit(element);
    }
}

}  // namespace

// Starts with one default level, so that the list has an entry even when no Ziror Ovor
// configuration arrives.
RareGemMenuGroup::RareGemMenuGroup() { mKangaLevels.push_back(DefaultZirorOvorLevel()); }

void RareGemMenuGroup::Parse(const Node* node) {
    if (node == nullptr) return;
    MenuGroup::Parse(node);

    mDelayMin = json::Int32Or(node, ".rare_gem_delays.min", -1);
    mDelayMax = json::Int32Or(node, ".rare_gem_delays.max", -1);

    ForEachElement(json::ArrayAt(node, ".rare_dudu"),
                   [this](const Node* element) { mDescriptors.push_back(ParseDescriptor(element)); });

    // The name is set whenever the member exists, even if it is no array or its rows are all
    // dropped, so a set name does not promise a filled table.
    if (node->FindPath(".phoenix_payout") != nullptr) {
        mPhoenixPayoutName = kPhoenixPayoutName;
        ForEachElement(json::ArrayAt(node, ".phoenix_payout"), [this](const Node* element) {
            RareGemPayoutEntry entry;
            json::ReadText(element, ".id", entry.mId);
            entry.mPayout = json::Int64Or(element, ".payout", 0);
            entry.mCurrency3 = json::Int64Or(element, ".currency3", 0);
            entry.mWeight = json::Int32Or(element, ".weight", 0);
            if (!entry.mId.empty() && entry.mPayout != 0) mPhoenixPayoutTable.push_back(entry);
        });
    }

    if (const Node* ziror = json::ObjectAt(node, ".ziror_ovor_config")) ParseZirorOvorConfig(ziror);
}

RareGemDescriptor RareGemMenuGroup::ParseDescriptor(const Node* node) {
    RareGemDescriptor descriptor;
    json::ReadInt32(node, ".index", descriptor.mIndex);
    json::ReadText(node, ".id", descriptor.mId);
    // Must sit between the two reads: the title starts as the id just read and stays so when the
    // gem has no title of its own.
    descriptor.mTitle = descriptor.mId;
    json::ReadText(node, ".title", descriptor.mTitle);

    json::ReadInt32(node, ".cost", descriptor.mCost);
    // The base price is always the first entry and streak prices follow without gaps: a cost of
    // 100 with only streak_price_two at 80 gives 100, 80.
    descriptor.mCosts.push_back(descriptor.mCost);
    for (const char* key : {".streak_price_one", ".streak_price_two"}) {
        // Set anew for each key, so an absent price stays -1 and is skipped, as is an explicit -1.
        int32_t price = -1;
        if (json::ReadInt32(node, key, price) && price != -1) descriptor.mCosts.push_back(price);
    }

    json::ReadInt32(node, ".weight", descriptor.mWeight);
    json::ReadBool(node, ".is_dynamic_gem", descriptor.mIsDynamic);
    json::ReadBool(node, ".vaulted", descriptor.mIsVaulted);
    json::ReadInt32(node, ".grant_max", descriptor.mGrantMax);
    json::ReadInt32(node, ".share_max", descriptor.mShareMax);
    json::ReadInt32(node, ".continuous_streak", descriptor.mContinuousStreak);
    json::ReadBool(node, ".sharable", descriptor.mIsSharable);

    ForEachElement(json::ArrayAt(node, ".payoutTable"), [&descriptor](const Node* element) {
        RareGemPayoutEntry entry;
        entry.mPayout = json::Int64Or(element, ".payout", 0);
        entry.mCurrency3 = json::Int64Or(element, ".currency3", 0);
        entry.mWeight = json::Int32Or(element, ".weight", 0);
        if (entry.mPayout != 0) descriptor.mPayoutTable.push_back(entry);
    });

    json::ReadBool(node, ".featured", descriptor.mIsFeatured);
    return descriptor;
}

// These defaults apply only when the configuration object is present; without it Parse does not
// call this and the three timings keep the values they had.
void RareGemMenuGroup::ParseZirorOvorConfig(const Node* node) {
    mKangaSecondsBefore = json::Int32Or(node, ".secondsBefore", 5);
    mKangaBellCooldown = json::Int32Or(node, ".resetBellTimer.cooldown", 800);
    mKangaBellWarmup = json::Int32Or(node, ".resetBellTimer.warmup", 1000);

    // Drops the constructor's default level, which would otherwise stay beside the configured
    // ones.
    mKangaLevels.clear();
    if (const Node* levels = json::ObjectAt(node, ".levels")) {
        for (const Node* member = levels->ChildrenBegin(); member != levels->ChildrenEnd(); member = member->Next()) {
            ZirorOvorLevel level;
            // Levels are members of an object, so a level's name is its key.
            level.mName = member->GetName() != nullptr ? member->GetName() : "";
            level.mCoinsPerRedGem = json::Int32Or(member, ".coinsPerRedGem", 10);
            level.mFixedShardsValue = json::Int32Or(member, ".fixedShardsValue", 0);
            // A named level without settings is kept, since its coins default to 10. With coins
            // set to 0, or without a name, it needs a fixed shards value other than 0.
            if ((level.mCoinsPerRedGem != 0 && !level.mName.empty()) || level.mFixedShardsValue != 0) {
                mKangaLevels.push_back(level);
            }
        }
    }
    if (mKangaLevels.empty()) mKangaLevels.push_back(DefaultZirorOvorLevel());
}

// The key names must match those in Deserialize and DeserializeDescriptor, where an unknown key is
// passed over without an error.
void RareGemMenuGroup::Serialize(StructuredData& writer) const {
    writer.AddInt64("mDelayMin", mDelayMin);
    writer.AddInt64("mDelayMax", mDelayMax);
    writer.BeginArray("rgdesc");
    for (const RareGemDescriptor& descriptor : mDescriptors) {
        writer.BeginObject();
        writer.AddInt64("mIndex", descriptor.mIndex);
        writer.AddString("mId", descriptor.mId.c_str());
        writer.AddInt64("mCost", descriptor.mCost);
        writer.AddInt64("mWeight", descriptor.mWeight);
        writer.AddBool("mIsDynamic", descriptor.mIsDynamic);
        writer.BeginArray("costs");
        for (int32_t cost : descriptor.mCosts) {
            writer.BeginObject();
            writer.AddInt64("val", cost);
            writer.EndObject();
        }
        writer.EndArray();
        writer.BeginArray("payoutTable");
        for (const RareGemPayoutEntry& entry : descriptor.mPayoutTable) {
            writer.BeginObject();
            writer.AddInt64("payout", entry.mPayout);
            writer.AddInt64("currency3", entry.mCurrency3);
            writer.AddInt64("weight", entry.mWeight);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
}

void RareGemMenuGroup::Deserialize(const Node* node) {
    if (node == nullptr) return;
    json::ReadInt32(node, ".mDelayMin", mDelayMin);
    json::ReadInt32(node, ".mDelayMax", mDelayMax);
    ForEachElement(json::ArrayAt(node, ".rgdesc"),
                   [this](const Node* element) { mDescriptors.push_back(DeserializeDescriptor(element)); });
}

// The base price is not added to mCosts here, because the stored list already begins with it: 100,
// 80 comes back as 100, 80.
RareGemDescriptor RareGemMenuGroup::DeserializeDescriptor(const Node* node) {
    RareGemDescriptor descriptor;
    json::ReadInt32(node, ".mIndex", descriptor.mIndex);
    json::ReadText(node, ".mId", descriptor.mId);
    json::ReadInt32(node, ".mCost", descriptor.mCost);
    json::ReadInt32(node, ".mWeight", descriptor.mWeight);
    json::ReadBool(node, ".mIsDynamic", descriptor.mIsDynamic);
    ForEachElement(json::ArrayAt(node, ".costs"), [&descriptor](const Node* element) {
        descriptor.mCosts.push_back(json::Int32Or(element, ".val", 0));
    });
    ForEachElement(json::ArrayAt(node, ".payoutTable"), [&descriptor](const Node* element) {
        RareGemPayoutEntry entry;
        entry.mPayout = json::Int64Or(element, ".payout", 0);
        entry.mCurrency3 = json::Int64Or(element, ".currency3", 0);
        entry.mWeight = json::Int32Or(element, ".weight", 0);
        // A payout or a weight above 0 is enough, so a row with payout 0 and weight 5 comes back.
        if (entry.mPayout > 0 || entry.mWeight > 0) descriptor.mPayoutTable.push_back(entry);
    });
    return descriptor;
}

}  // namespace Tavo
