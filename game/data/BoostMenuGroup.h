#pragma once

// A server-sent menu group listing boosts with an index and a cost. The device-wide common data
// file keeps the groups (under "boostmenus"), each written and read back by the group itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/raregems/catalogue/MenuGroup.h"

namespace Tavo {

struct BoostMenuEntry {
    int32_t index = -1;
    std::string id;
    int32_t cost = -1;
    // Carried along; nothing reads it.
    int32_t unused = -1;

    bool operator==(const BoostMenuEntry&) const = default;
};

// A server-sent menu group listing boosts, kept ordered by index (equal indexes in arrival order).
class BoostMenuGroup : public MenuGroup {
public:
    // At most this many entries are read from a server's group.
    static constexpr size_t kMaxEntries = 64;

    // Writes the entries as "boostdesc" (the group's name and times are not saved).
    void Serialize(StructuredData& writer) const override;
    // Appends the saved entries; a missing or empty "boostdesc" leaves the list as it is.
    void Deserialize(const StructuredData::Node* node) override;
    // The base fields, then one entry per element of "boosts".
    void Parse(const StructuredData::Node* node) override;

    const std::vector<BoostMenuEntry>& GetEntries() const { return mEntries; }

private:
    void Insert(BoostMenuEntry entry);
    std::vector<BoostMenuEntry> mEntries;
};

}  // namespace Tavo
