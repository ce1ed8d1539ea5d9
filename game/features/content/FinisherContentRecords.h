#pragma once

// The finishers' and gem characters' downloaded animation content: one record per asset id, read
// from the content's configuration once its groups are in place (the content resource groups tell
// which are), kept while they stay. The finisher tracker asks whether an asset's content is there
// and whether a character's content holds its pre-prestige act.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavoAppFramework/resources/FinisherActorConfig.h"
#include "game/features/content/ResourceGroupTrackers.h"

namespace Tavo {

// A view over the content resource groups for the asset ids the finisher configurations name.
class FinisherContentRecords {
public:
    // `services.catalogue` is not used: the asset ids are the ones handed to Refresh.
    explicit FinisherContentRecords(ContentGroupServices services);

    // Reads the records again for these asset ids; answers how many are ready. A record whose
    // text did not change stays as it is (a running finisher may hold it).
    size_t Refresh(const std::vector<std::string>& assetIds);
    const FinisherActorConfig* Find(const std::string& assetId) const { return mGroups.FindRecord(assetId); }
    FinisherActorConfig* Find(const std::string& assetId) { return mGroups.FindRecord(assetId); }
    // The MD5 of the text the asset's record was read from; empty when it has none.
    std::string GetChecksum(const std::string& assetId) const { return mGroups.GetRecordChecksum(assetId); }
    bool LoadArt(const std::string& assetId, int32_t mode) { return mGroups.LoadArt(assetId, mode); }
    std::string GetArtGroup(const std::string& assetId) const { return mGroups.GetArtGroup(assetId); }
    size_t UnloadAllArt() { return mGroups.UnloadAllArt(); }

private:
    std::vector<ContentItemDescriptor> mCatalogue;
    ContentResourceGroups mGroups;
};

}  // namespace Tavo
