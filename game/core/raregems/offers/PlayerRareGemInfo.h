#pragma once

#include <cstdint>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// When the next drawn rare-gem offer may come: the rounds that must pass first (-1 until they are
// drawn) and the rounds counted since the timing was last reset. Kept in the player data file
// under "rginfo".
class PlayerRareGemInfo {
public:
    static constexpr const char* kStoredName = "rginfo";

    PlayerRareGemInfo() = default;
    virtual ~PlayerRareGemInfo() = default;

    // Writes the object "rginfo" into the object the writer has open.
    virtual void Save(StructuredData& writer) const;
    // Reads "rginfo" under the given object; nothing without one. A missing member takes its
    // initial value.
    virtual void Load(const StructuredData::Node* node);

    // Next offer -1 and no rounds counted.
    void ResetOfferTiming() {
        mNextRGOffer = -1;
        mNumGamesSinceOffer = 0;
    }

    int32_t mNextRGOffer = -1;
    int32_t mNumGamesSinceOffer = 0;
};

}  // namespace Tavo
