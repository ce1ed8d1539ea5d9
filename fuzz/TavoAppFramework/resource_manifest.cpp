// fuzz-deps: tavo_resources
// Arbitrary bytes read as the resource manifest. A manifest that is accepted
// has every group loaded and unloaded, with stand-in images and files, so the
// entries, references, shared images and slot ids are walked too. Nothing may
// crash, read outside the input, hang, or allocate beyond what it justifies.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/files/resources/BaseResource.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtDbTable.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace {

class FuzzImage : public Tavo::BaseResource {
public:
    static Tavo::RtClass* StaticRtClass()
    {
        static Tavo::RtClass* cls = nullptr;
        return Tavo::ResourceClass::GetOrCreateResourceClass(cls, "FuzzImage", &Tavo::BaseResource::StaticRtClass,
                                                             nullptr);
    }
    Tavo::RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return false; }
};

// Every file decodes, except those whose name ends in "x".
class FuzzImages : public Tavo::IResourceImageServices {
public:
    Tavo::RtClass* GetImageClass() override { return FuzzImage::StaticRtClass(); }
    bool IsDeviceImage(Tavo::BaseResource* image) override { return image != nullptr && image->IsA(GetImageClass()); }
    Tavo::BaseResource* CreateDeviceImage(const std::string&, int32_t, int32_t) override { return new FuzzImage(); }
    Tavo::BaseResource* LoadOptimizedImage(const std::string&) override { return nullptr; }
    Tavo::BaseResource* DecodeImageFile(const std::string& path, int32_t, bool) override
    {
        return !path.empty() && path.back() == 'x' ? nullptr : new FuzzImage();
    }
    void MarkUngroupedShared(Tavo::BaseResource*) override {}
    std::string GetImageName(Tavo::BaseResource*) override { return std::string(); }
    void ApplyEntrySettings(Tavo::BaseResource*, const Tavo::ImageEntrySettings&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzImages images;
    Tavo::ResourceManagerServices services;
    services.mReadDataFile = [data, size](const std::string&, std::vector<uint8_t>& bytes) {
        bytes.assign(data, data + size);
        return true;
    };
    services.mFileExists = [](const std::string&) { return false; };
    services.mPopup = [](const std::string&) {};
    services.mImages = &images;
    Tavo::ResourceManager manager(services);
    manager.GetLoaders().mLoadAnimation = [](const Tavo::AnimationLoadRequest& request, std::string&) {
        return new Tavo::GenericResFile(request.mPath);
    };
    if (!manager.Init(640, 640, {}, "", "fuzz.rton", 0))
        return 0;
    Tavo::RtDbTable* groups = Tavo::RtDb::GetInstance().GetTable(Tavo::kResourceGroupsTable);
    if (groups == nullptr)
        return 0;
    for (const Tavo::RtId& id : groups->GetLiveIds()) {
        if (auto* group = dynamic_cast<Tavo::ResourceGroup*>(groups->GetObject(id))) {
            group->Load();
            manager.GetResourceId(nullptr, group->mName, false);
        }
    }
    for (uint32_t slot = 0; slot < manager.GetSlotCount() && slot < 64; ++slot)
        Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(slot));
    for (const Tavo::RtId& id : groups->GetLiveIds()) {
        if (auto* group = dynamic_cast<Tavo::ResourceGroup*>(groups->GetObject(id)))
            group->Unload();
    }
    return 0;
}
