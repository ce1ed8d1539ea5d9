#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/core/raregems/catalogue/RareGemMenuGroup.h"

namespace Tavo {

// The player's rare-gem catalogue: the groups of the client configuration, latest start first.
// Every question about which gems may be offered, what they cost or when the next offer comes is
// answered from the active group, the first whose window holds the current time.
class RareGemCatalogue {
public:
    // Member name of the stored list in the player data.
    static constexpr const char* kStoredName = "rgmenus";

    RareGemCatalogue() = default;
    RareGemCatalogue(const RareGemCatalogue&) = delete;
    RareGemCatalogue& operator=(const RareGemCatalogue&) = delete;

    // Adds one group from the server's form. A group without ".name" is ignored (false). The list
    // stays sorted by start time, latest first; groups that start together keep their order of
    // arrival.
    bool AddMenuGroupFromServer(const StructuredData::Node* node);
    // Replaces every group by those of the client configuration's array ("$.rare_gem_menu"); a
    // null or non-array node leaves the catalogue empty.
    void ReplaceFromServer(const StructuredData::Node* menuArray);

    // Writes the stored list as the array "rgmenus" into the object the writer has open.
    void Save(StructuredData& writer) const;
    // Replaces every group by those of the stored array "rgmenus" under the given object; nothing
    // is read (and the catalogue is left empty) without one.
    void Load(const StructuredData::Node* playerData);

    const RareGemMenuGroup* FindActiveGroup(int64_t now) const;
    // In the active group: the first descriptor with that id; null without an active group.
    const RareGemDescriptor* GetRareGemDescriptor(const std::string& id, int64_t now) const;
    // False without an active group, else whether the active group supports the id.
    bool IsSupportedRareGem(const std::string& id, int64_t now) const;

    void Clear() { m_groups.clear(); }
    const std::vector<std::unique_ptr<RareGemMenuGroup>>& GetGroups() const { return m_groups; }

private:
    std::vector<std::unique_ptr<RareGemMenuGroup>> m_groups;
};

}  // namespace Tavo
