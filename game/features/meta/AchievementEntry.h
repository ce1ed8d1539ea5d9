#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// One score achievement of the client configuration ("$.achievements").
struct AchievementEntry {
    int32_t id = -1;
    std::string name = "default";
    int64_t scoreMinimum = 0;
    int64_t scoreMaximum = -1;

    // Fills the entry from one element of the array. ".id", ".definition.score.min" and
    // ".definition.score.max" are read from a string (its leading decimal integer: white space and
    // one sign allowed, 0 without digits) or an integer; a key that is absent or of another kind
    // keeps its field. The id keeps the low 32 bits. ".name" is read as a string.
    static void Read(AchievementEntry& entry, const StructuredData::Node* node);

    // The entries of the configuration's array, each read over a prepared entry (id -1, name
    // "default", 0 to -1); those whose id stays -1 are dropped. A null or non-array node gives none.
    static std::vector<AchievementEntry> ReadList(const StructuredData::Node* array);

    // The leading decimal integer of a text, as described above (wrapping past 64 bits).
    static int64_t LeadingInteger(const char* text);
};

}  // namespace Tavo
