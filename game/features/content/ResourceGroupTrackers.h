#pragma once

// Which downloadable items (rare dudu; finishers and gem characters) are complete
// on the device: an item is ready while it has a record, read from its
// downloaded configuration resource once its global group file exists and its
// art groups are in place. Reading a damaged group may crash the game, so the
// global group being read is kept as the pending marker "PendingRSG"; a marker
// found at the next start has that group's file deleted, and the item waits for
// the content system to download it again. The trackers also load and unload an
// item's art groups and hand the content downloader the item names by priority.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/core/raregems/catalogue/IRareGemConfigSource.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"

namespace KruspCore {
class RareDuduLogic;
}

namespace Tavo {

class FinisherActorConfig;

// One downloadable item of a catalogue.
struct ContentItemDescriptor {
    std::string mName;
    bool mDownloadable = true;
    bool mHidden = false;
    int32_t mPriority = 0;
};

// What the trackers ask of the resources, the registry and the catalogues.
struct ContentGroupServices {
    // The group's file (the resource-stream manager's group path) exists / is deleted.
    Tavo::Seam<bool(const std::string& group)> groupFileExists{"ContentGroupServices::groupFileExists"};
    Tavo::Seam<void(const std::string& group)> deleteGroupFile{"ContentGroupServices::deleteGroupFile"};
    // The resource manager knows / has loaded the group; loads it fully, its data only, or unloads it.
    Tavo::Seam<bool(const std::string& group)> isGroupKnown{"ContentGroupServices::isGroupKnown"};
    Tavo::Seam<bool(const std::string& group)> isGroupLoaded{"ContentGroupServices::isGroupLoaded"};
    Tavo::Seam<void(const std::string& group)> loadGroup{"ContentGroupServices::loadGroup"};
    Tavo::Seam<void(const std::string& group)> loadGroupData{"ContentGroupServices::loadGroupData"};
    Tavo::Seam<void(const std::string& group)> unloadGroup{"ContentGroupServices::unloadGroup"};
    // The text of a configuration resource ("" when there is no such generic resource file).
    Tavo::Seam<std::string(const std::string& resourceId)> readConfiguration{"ContentGroupServices::readConfiguration"};
    // The pending marker's store (the registry for rare dudu, the user defaults for finishers).
    Tavo::Seam<std::string()> readMarker{"ContentGroupServices::readMarker"};
    Tavo::Seam<void(const std::string&)> writeMarker{"ContentGroupServices::writeMarker"};
    Tavo::Seam<void(const std::string& key, const std::string& value)> crashValue{"ContentGroupServices::crashValue"};
    // The screen-size class: 1, 2 or 3.
    Tavo::Seam<int32_t()> screenSizeClass{"ContentGroupServices::screenSizeClass"};
    // The catalogue (in catalogue order) and where the sorted names go (kind, names).
    Tavo::Seam<std::vector<ContentItemDescriptor>()> catalogue{"ContentGroupServices::catalogue"};
    Tavo::Seam<void(int32_t, const std::vector<std::string>&)> publish{"ContentGroupServices::publish"};
};

// The services with their catalogue answered from a list the caller keeps (and must outlive them).
ContentGroupServices WithCatalogue(ContentGroupServices services, const std::vector<ContentItemDescriptor>& catalogue);

// The groups of an item, upper-cased.
struct ContentItemGroups {
    std::string global;
    std::string configuration;
    std::string art;
    std::string commonArt;
    std::string harvest;
};
ContentItemGroups MakeContentItemGroups(const std::string& name, int32_t scale);

// The records of the ready gems are the game's source of downloaded gems' configurations. A
// record handed out stays valid while this object lives: boards hold them for their rounds, so a
// refresh keeps a record whose text did not change and retires (never frees) one it replaces or
// no longer counts as ready.
class RareGemResourceGroups : public IRareGemConfigSource {
public:
    explicit RareGemResourceGroups(ContentGroupServices services) : mServices(std::move(services)) {}
    void Clear() { mReady.clear(); }
    // The refresh: the pending group's file dropped, every downloadable, shown gem checked; with
    // `publish` the names go to the downloader, highest weight first. True when any gem is ready.
    bool DeletePendingGroups(bool clear, bool publish);
    bool LoadConfigGroup(const std::string& name);
    // Mode 0 the global and harvest groups, 1 the art groups, 2 both.
    bool LoadArt(const std::string& name, int32_t mode);
    void UnloadArt(bool keepName);
    // The configuration record of a ready gem (read from its downloaded configuration), or null.
    const RareGemConfig* GetGemGroupState(const std::string& name) const;
    const RareGemConfig* GetRareGemConfig(const std::string& id) const override { return GetGemGroupState(id); }
    const std::string& GetArtGem() const { return mArtGem; }
    // Every ready gem gets a rules object in the engine's rare-gem set (made when it has none), so
    // that it can act in a round; the board calls it when it is built.
    void RegisterRareGemLogics(KruspCore::RareDuduLogic& logics) const;

private:
    const ContentItemDescriptor* FindDescriptor(const std::string& name) const;

    ContentGroupServices mServices;
    std::map<std::string, std::unique_ptr<RareGemConfig>> mConfigurations;
    // The text each kept record was read from, the gems ready now, and replaced records.
    std::map<std::string, std::string> mTexts;
    std::set<std::string> mReady;
    std::vector<std::unique_ptr<RareGemConfig>> mRetired;
    std::string mArtGem;
    bool mHarvestLoaded = false;
    bool mArtLoaded = false;
    mutable std::vector<ContentItemDescriptor> mCatalogue;
};

// The finishers' and gem characters' items: each ready item keeps its character configuration,
// read from its configuration resource (a JSON document) for the device's screen-size class. A
// configuration without any state is refused: the item is not ready. A record handed out stays
// valid while this object lives (a running finisher holds it): a refresh keeps a record whose text
// did not change and retires (never frees) one it replaces or no longer counts as ready.
class ContentResourceGroups {
public:
    explicit ContentResourceGroups(ContentGroupServices services);
    ~ContentResourceGroups();
    ContentResourceGroups(const ContentResourceGroups&) = delete;
    ContentResourceGroups& operator=(const ContentResourceGroups&) = delete;
    void Clear() { mReady.clear(); }
    bool DeletePendingGroups(bool clear, bool publish);
    bool LoadConfigGroup(const std::string& name);
    bool LoadArt(const std::string& name, int32_t mode);
    // The group of the item's art at the device's scale (its picture is "IMAGE_" + the group).
    std::string GetArtGroup(const std::string& name) const;
    // Answers how many groups it unloaded.
    size_t UnloadAllArt();
    // The configuration of a ready item, or null.
    FinisherActorConfig* FindRecord(const std::string& name) const;
    // The MD5 of the configuration text a ready item's record was read from (32 lowercase hex
    // digits; empty when the item is not ready): what a replay names the content by.
    std::string GetRecordChecksum(const std::string& name) const;
    const std::vector<std::string>& GetKeptNames() const { return mKept; }

private:
    void Retire(const std::string& name);

    ContentGroupServices mServices;
    std::map<std::string, std::unique_ptr<FinisherActorConfig>> mRecords;
    std::map<std::string, std::string> mTexts;
    std::set<std::string> mReady;
    std::vector<std::unique_ptr<FinisherActorConfig>> mRetired;
    std::vector<std::string> mKept;
};

} // namespace Tavo
