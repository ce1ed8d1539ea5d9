#pragma once

// The configured rare gems' configuration records, as the game reads them: the rare-gem resource
// groups tell which configured gems of the catalogue have their content in place and read each
// one's configuration into its record. A gem whose content went, or whose text does not read, has
// no record, so it is neither offered nor played as a configured gem. Records stay valid while
// this object lives (the resource groups keep them): boards hold them.

#include <cstddef>
#include <string>
#include <vector>

#include "game/core/raregems/catalogue/IRareGemConfigSource.h"
#include "game/features/content/ResourceGroupTrackers.h"

namespace Tavo {

class RareGemDescriptor;

class RareGemConfigRecords : public IRareGemConfigSource {
public:
    // `services.catalogue` is not used: the catalogue is the one handed to Refresh.
    RareGemConfigRecords(ContentGroupServices services, int screenSizeClass);

    // Reads the records again for the configured gems of `descriptors` (the active catalogue
    // group); the built-in gems have no content. Answers how many records are kept.
    std::size_t Refresh(const std::vector<RareGemDescriptor>& descriptors);

    const RareGemConfig* GetRareGemConfig(const std::string& id) const override { return mGroups.GetGemGroupState(id); }
    std::size_t GetCount() const { return mCount; }
    // The gems' art groups, loaded and unloaded through the resource groups (mode as theirs).
    bool LoadArt(const std::string& gem, int mode) { return mGroups.LoadArt(gem, mode); }
    void UnloadArt() { mGroups.UnloadArt(false); }

private:
    std::vector<ContentItemDescriptor> mCatalogue;
    RareGemResourceGroups mGroups;
    std::size_t mCount = 0;
};

}  // namespace Tavo
