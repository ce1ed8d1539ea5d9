#pragma once

// A named set of manifest entries that load and unload together. A simple
// group owns entries; a composite group lists simple subgroups, each for one
// art resolution and/or locale, and a load picks those that fit the
// manager's current art resolution and locale.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace Tavo {

class ResourceGroup : public RtObject {
public:
    ResourceGroup() = default;
    ResourceGroup(ResourceManager* manager, const std::string& name, bool composite);
    ~ResourceGroup() override;

    // Class object "ResourceGroup" (super "RtObject"); its factory makes an empty group.
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    static RtObject* Create();

    // Loads the group (a composite: its fitting subgroups). False when it
    // was loaded already or an entry failed (the error stays with the manager).
    bool Load();
    // Releases the group's resources; true when it was loaded.
    bool Unload();
    bool PrefetchStreamData();
    bool LoadSoundBanks();
    bool ReleaseStreamData();

    bool IsLoaded() const { return mLoaded; }
    bool IsComposite() const { return mComposite; }
    // Whether a subgroup fits the manager's art resolution and locale.
    bool Fits() const;

    bool mComposite = false;
    bool mLoaded = false;
    bool mStreamDataResident = false;
    float mProgress = 0.0f;
    int32_t mResolution = 0;
    uint32_t mLocale = 0;
    RtId mId;
    std::string mName;
    std::wstring mWideName;
    ResourceGroup* mParent = nullptr;
    ResourceManager* mManager = nullptr;
    std::vector<ResourceGroup*> mSubgroups;
    std::vector<ResourceInfo*> mEntries;
    SharedImageMap mSharedImages;

private:
    bool mLoading = false;

    // The groups a load or unload works on.
    std::vector<ResourceGroup*> ChosenGroups(bool forLoad);
    IResStreamsManager* OpenStreams() const;
};

}  // namespace Tavo
