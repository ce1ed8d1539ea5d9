/*
 * Writes the offer timing as two integers in one named object and reads them back, so a wait
 * already begun carries on after the player data is loaded.
 */
#include "game/core/raregems/offers/PlayerRareGemInfo.h"

#include "game/core/raregems/catalogue/RareGemJsonValues.h"

namespace Tavo {

void PlayerRareGemInfo::Save(StructuredData& writer) const {
    writer.BeginObject(kStoredName);
    writer.AddInt64("mNextRGOffer", mNextRGOffer);
    writer.AddInt64("mNumGamesSinceOffer", mNumGamesSinceOffer);
    writer.EndObject();
}

void PlayerRareGemInfo::Load(const StructuredData::Node* node) {
    const StructuredData::Node* info = RareGemJson::ObjectAt(node, ".rginfo");
    // Without the stored object both fields keep their present values.
    if (info == nullptr) return;
    mNextRGOffer = RareGemJson::Int32Or(info, ".mNextRGOffer", -1);
    mNumGamesSinceOffer = RareGemJson::Int32Or(info, ".mNumGamesSinceOffer", 0);
}

}  // namespace Tavo
