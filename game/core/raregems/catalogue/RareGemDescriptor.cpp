/*
 * Answers price and support questions about gems, finding a descriptor by a linear search for the
 * exact id. Built-in ids are supported without a search; any other id needs a listed descriptor
 * marked dynamic.
 */
#include "game/core/raregems/catalogue/RareGemDescriptor.h"

#include "game/core/raregems/catalogue/RareGemIds.h"

namespace Tavo {

ZirorOvorLevel DefaultZirorOvorLevel() { return ZirorOvorLevel{KruspCore::RareGemIds::kZirorOvor, 100, 1}; }

int32_t RareGemDescriptor::GetBaseCost() const { return mCosts.empty() ? mCost : mCosts.front(); }

int32_t RareGemDescriptor::GetCost(int32_t index) const {
    // The sign is tested before the cast, as -1 would become a huge size_t. With prices {10, 20},
    // index 1 gives 20 and index 2 falls back to mCost.
    if (index >= 0 && static_cast<size_t>(index) < mCosts.size()) return mCosts[static_cast<size_t>(index)];
    return mCost;
}

const RareGemDescriptor* FindRareGemDescriptor(const std::vector<RareGemDescriptor>& descriptors,
                                               const std::string& id) {
    for (const RareGemDescriptor& descriptor : descriptors) {
        // The pointer leads into the caller's vector and is lost when that vector reallocates.
        if (descriptor.mId == id) return &descriptor;
    }
    return nullptr;
}

bool IsBuiltInRareGem(const std::string& id) {
    using namespace KruspCore::RareGemIds;
    return id == kZuvevadod || id == kVozevor || id == kDazuzuzAzuri || id == kRodudezIziru || id == kZirorOvor;
}

bool IsSupportedRareGem(const std::vector<RareGemDescriptor>& descriptors, const std::string& id) {
    if (IsBuiltInRareGem(id)) return true;
    const RareGemDescriptor* descriptor = FindRareGemDescriptor(descriptors, id);
    return descriptor != nullptr && descriptor->mIsDynamic;
}

}  // namespace Tavo
