/*
 * Reads a menu group's boost entries from configuration and writes them out as structured data.
 * Parse replaces the list and builds it through Insert, which keeps it sorted by index; Serialize
 * writes the entries in list order, and Deserialize appends entries in the order it reads them.
 */
#include "game/data/BoostMenuGroup.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Tavo {

void BoostMenuGroup::Insert(BoostMenuEntry entry)
{
    // Finds the first entry with a greater index, so entries with equal indexes keep their order
    // of arrival: a new 2 put into 1, 2, 3 lands between 2 and 3. The list must already be sorted.
    auto later = std::upper_bound(mEntries.begin(), mEntries.end(), entry.index,
                                  [](int32_t index, const BoostMenuEntry& e) { return index < e.index; });
    mEntries.insert(later, std::move(entry));
}

void BoostMenuGroup::Parse(const StructuredData::Node* node)
{
    MenuGroup::Parse(node);
    mEntries.clear();
    const StructuredData::Node* boosts = node != nullptr ? node->GetMemberArray("boosts") : nullptr;
    if (boosts == nullptr)
        return;
    // An integer, or a string holding a decimal number; anything else keeps the default.
    auto number = [](const StructuredData::Node* value, int32_t fallback) {
        if (value == nullptr)
            return fallback;
        int64_t read = fallback;
        if (value->IsInt64())
            read = value->GetInt64Value();
        else if (value->IsString())
            read = std::strtoll(value->GetStringValue(), nullptr, 10);
        // Read as 64 bits and clamped before narrowing, so 3000000000 becomes 2147483647 instead
        // of a negative number.
        return static_cast<int32_t>(std::clamp<int64_t>(read, INT32_MIN, INT32_MAX));
    };
    size_t read = 0;
    // The cap counts elements in document order, so those past it are dropped whatever their
    // index.
    for (const auto* element = boosts->ChildrenBegin(); element < boosts->ChildrenEnd() && read < kMaxEntries;
         element = element->Next(), ++read) {
        BoostMenuEntry entry;
        entry.index = number(element->FindMember("index"), -1);
        entry.cost = number(element->FindMember("cost"), -1);
        // A numeric id is kept as text, so 7 becomes "7"; other types leave the default id.
        if (const StructuredData::Node* id = element->FindMember("id")) {
            if (id->IsString())
                entry.id = id->GetStringValue();
            else if (id->IsInt64())
                entry.id = std::to_string(id->GetInt64Value());
        }
        Insert(std::move(entry));
    }
}

void BoostMenuGroup::Serialize(StructuredData& writer) const
{
    writer.BeginArray("boostdesc");
    for (const BoostMenuEntry& entry : mEntries) {
        writer.BeginObject();
        writer.AddInt64("mIndex", entry.index);
        writer.AddString("mId", entry.id.c_str());
        writer.AddInt64("mCost", entry.cost);
        writer.EndObject();
    }
    writer.EndArray();
}

void BoostMenuGroup::Deserialize(const StructuredData::Node* node)
{
    const StructuredData::Node* list = node != nullptr ? node->GetMemberArray("boostdesc") : nullptr;
    if (list == nullptr)
        return;
    for (const auto* element = list->ChildrenBegin(); element < list->ChildrenEnd(); element = element->Next()) {
        BoostMenuEntry entry;
        entry.index = static_cast<int32_t>(element->GetInt64(".mIndex", -1));
        const char* id = element->GetString(".mId", "");
        // A std::string must not be built from a null pointer, so null becomes an empty id.
        entry.id = id != nullptr ? id : "";
        entry.cost = static_cast<int32_t>(element->GetInt64(".mCost", -1));
        mEntries.push_back(std::move(entry));
    }
}

}  // namespace Tavo
