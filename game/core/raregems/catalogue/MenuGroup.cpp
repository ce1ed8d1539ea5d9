/*
 * Moves one time-windowed group between memory and two JSON shapes, and tests whether its window
 * holds a given time. Serialize and Deserialize share the member-named keys, so a key changed in
 * one must change in the other, while Parse reads the server's own key names into the same
 * members.
 */
#include "game/core/raregems/catalogue/MenuGroup.h"

#include "TavoAppFramework/core/FormatString.h"
#include "game/core/raregems/catalogue/RareGemJsonValues.h"

namespace Tavo {

namespace json = RareGemJson;

void TraceNoActiveGroup() { DebugTrace("No Valid Consumable's Menu Data!!"); }

void MenuGroup::Serialize(StructuredData& writer) const {
    writer.AddString("mName", mName.c_str());
    writer.AddInt64("mStartTime", mStartTime);
    writer.AddInt64("mEndTime", mEndTime);
    writer.AddString("mDisplayName", mDisplayName.c_str());
    writer.AddDouble("mLTORemainingTime", mLTORemainingTime);
}

void MenuGroup::Deserialize(const StructuredData::Node* node) {
    if (node == nullptr) return;
    json::ReadText(node, ".mName", mName);
    json::ReadInt64(node, ".mStartTime", mStartTime);
    json::ReadInt64(node, ".mEndTime", mEndTime);
    json::ReadText(node, ".mDisplayName", mDisplayName);
    json::ReadDouble(node, ".mLTORemainingTime", mLTORemainingTime);
}

void MenuGroup::Parse(const StructuredData::Node* node) {
    if (node == nullptr) return;
    json::ReadText(node, ".name", mName);
    json::ReadInt64(node, ".nextStart", mStartTime);
    json::ReadInt64(node, ".nextEnd", mEndTime);
    json::ReadText(node, ".displayName", mDisplayName);
    json::ReadDouble(node, ".remainingTime", mLTORemainingTime);
}

// The start is inclusive and the end exclusive: with start 100 and end 200, 100 and 199 are inside
// and 200 is not.
bool MenuGroup::IsActiveAt(int64_t now) const {
    const int64_t clock = static_cast<int32_t>(now);
    return mStartTime <= clock && (clock < mEndTime || mEndTime == 0);
}

}  // namespace Tavo
