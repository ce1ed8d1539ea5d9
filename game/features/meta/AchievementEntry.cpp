/*
 * Turns the configuration's achievement array into entries. ReadList starts each element from a
 * default entry, Read overwrites the fields whose keys hold usable values, and IntegerOf lets a
 * number arrive as an integer or as text.
 */
#include "game/features/meta/AchievementEntry.h"

#include <utility>

namespace Tavo {

namespace {

// The value of a string or integer node; false for any other kind or a missing node.
bool IntegerOf(const StructuredData::Node* node, int64_t& out)
{
    if (node == nullptr) return false;
    if (node->IsInt64()) {
        out = node->GetInt64Value();
        return true;
    }
    if (node->IsString()) {
        out = AchievementEntry::LeadingInteger(node->GetStringValue());
        return true;
    }
    return false;
}

}  // namespace

int64_t AchievementEntry::LeadingInteger(const char* text)
{
    if (text == nullptr) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // Unsigned arithmetic wraps on overflow, where signed overflow would be undefined. For
    // "-12abc" the loop collects 12 and stops at the letter, then 0 - 12 wraps and converts to
    // -12.
    uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + static_cast<uint64_t>(*text - '0');
    if (negative) value = 0u - value;
    return static_cast<int64_t>(value);
}

void AchievementEntry::Read(AchievementEntry& entry, const StructuredData::Node* node)
{
    if (node == nullptr) return;
    int64_t value = 0;
    // 4294967297 becomes 1 here, and 4294967295 becomes -1, which ReadList then drops.
    if (IntegerOf(node->FindPath(".id"), value)) entry.id = static_cast<int32_t>(static_cast<uint32_t>(value));
    if (const char* name = node->GetString(".name", nullptr)) entry.name = name;
    if (IntegerOf(node->FindPath(".definition.score.min"), value)) entry.scoreMinimum = value;
    if (IntegerOf(node->FindPath(".definition.score.max"), value)) entry.scoreMaximum = value;
}

std::vector<AchievementEntry> AchievementEntry::ReadList(const StructuredData::Node* array)
{
    std::vector<AchievementEntry> entries;
    if (array == nullptr || !array->IsArray()) return entries;
    for (const StructuredData::Node* element = array->ChildrenBegin(); element != array->ChildrenEnd();
         element = element->Next()) {
        AchievementEntry entry;
        Read(entry, element);
        // Only the id decides: entries that share one are all kept, in array order.
        if (entry.id != -1) entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace Tavo
