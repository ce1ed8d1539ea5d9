#include "TavoAppFramework/resources/ResourceGroup.h"

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/files/resources/BaseResource.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtDbTable.h"
#include "TavoAppFramework/resources/ResourceInfoTypes.h"
#include "TavoAppFramework/resources/ResourceObjects.h"

namespace Tavo {

namespace {

// Images load first so that references and other resources find them;
// within each kind, plain entries before "!ref:" ones.
int LoadPassOf(const ResourceInfo& entry)
{
    const bool reference = entry.mPath.compare(0, 5, "!ref:") == 0;
    const bool image = entry.IsA(ResourceInfoTypes::ImageRes::StaticRtClass());
    return (reference ? 1 : 0) + (image ? 0 : 2);
}

// Clears a flag when the scope ends, however it ends.
class LoadingScope {
public:
    explicit LoadingScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~LoadingScope() { mFlag = false; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    bool& mFlag;
};

}  // namespace

// ---- object helpers ----

RtObject* PeekResourceObject(const RtId& id)
{
    if (id.IsNull())
        return nullptr;
    RtDb& db = RtDb::GetInstance();
    const RtId numeric = db.ResolveNamedId(id);
    RtDbTable* table = db.GetTable(numeric.GetTableIndex());
    if (table == nullptr || !table->IsValid(numeric))
        return nullptr;
    const bool onDemand = table->IsLoadOnDemand(numeric);
    if (onDemand)
        table->SetLoadOnDemand(numeric, false);
    RtObject* object = table->GetObject(numeric);
    if (onDemand)
        table->SetLoadOnDemand(numeric, true);
    return object;
}

RtId RegisterEntryResource(ResourceInfo& entry, BaseResource* resource)
{
    const int32_t kind =
        entry.mInfoId.GetTableIndex() == kResourceInfoTable ? kRegisterInSlot : kRegisterHidden;
    entry.mResourceId = entry.mManager->RegisterResource(nullptr, resource, entry.mInfoId, kind);
    return entry.mResourceId;
}

void ReleaseEntryResource(ResourceInfo& entry)
{
    const RtId id = entry.mResourceId;
    RtDbTable* table = RtDb::GetInstance().GetTable(id.GetTableIndex());
    if (id.IsNull() || table == nullptr || !table->IsValid(id)) {
        if (entry.mLink.IsNull())
            entry.mResourceId.Clear();
        return;
    }
    if (entry.mLink.IsNull()) {
        RtObject* object = PeekResourceObject(id);
        const bool alias = table->GetOwnership(id) == RtOwnership::External;
        table->SetObject(id, nullptr);
        if (object != nullptr && !alias)
            RtObject::Destroy(object);
        if (id.GetTableIndex() == kResourceInstancesHiddenTable)
            table->ReleaseObject(id);
        entry.mResourceId.Clear();
        return;
    }
    // A shared or referring entry only empties its own alias slot; the
    // resource belongs to the entry it links to.
    if (id.GetTableIndex() == kResourceInstancesTable && id.GetSlotIndex() == entry.mInfoId.GetSlotIndex() &&
        entry.mInfoId.GetTableIndex() == kResourceInfoTable) {
        table->SetObject(id, nullptr);
        table->SetOwnership(id, RtOwnership::Owned);
    }
}

// ---- class object ----

ResourceGroup::ResourceGroup(ResourceManager* manager, const std::string& name, bool composite)
    : mComposite(composite), mName(name), mWideName(NarrowToWideStringAlt(name)), mManager(manager)
{
}

ResourceGroup::~ResourceGroup()
{
    mSharedImages.clear();
    mSubgroups.clear();
    mEntries.clear();
    mId.Clear();
}

RtClass* ResourceGroup::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return RtClass::GetOrCreate(cls, "ResourceGroup", &RtObject::StaticRtClass, &ResourceGroup::Create);
}

RtClass* ResourceGroup::GetRtClass() const { return StaticRtClass(); }

RtObject* ResourceGroup::Create() { return new ResourceGroup(); }

// ---- loading ----

IResStreamsManager* ResourceGroup::OpenStreams() const
{
    IResStreamsManager* streams = mManager != nullptr ? mManager->GetStreams() : nullptr;
    return streams != nullptr && streams->IsOpen() ? streams : nullptr;
}

bool ResourceGroup::Fits() const
{
    return !mName.empty() && (mResolution == 0 || mResolution == mManager->GetArtResolution()) &&
           (mLocale == 0 || mLocale == mManager->GetLocale());
}

std::vector<ResourceGroup*> ResourceGroup::ChosenGroups(bool forLoad)
{
    if (!mComposite)
        return {this};
    std::vector<ResourceGroup*> chosen;
    for (ResourceGroup* subgroup : mSubgroups) {
        if (forLoad ? subgroup->Fits() : !subgroup->mName.empty())
            chosen.push_back(subgroup);
    }
    return chosen;
}

bool ResourceGroup::Load()
{
    // A load already under way (a slot requested while its own group loads)
    // is not started again.
    if (mLoaded || mManager == nullptr || mLoading)
        return false;
    LoadingScope loading(mLoading);
    if (IResStreamsManager* streams = OpenStreams())
        streams->ForceLoadGroup(mName, "ResourceGroup::Load");
    mManager->ClearError();

    const std::vector<ResourceGroup*> chosen = ChosenGroups(true);
    size_t total = 0;
    for (ResourceGroup* group : chosen)
        total += group->mEntries.size();
    size_t handledAll = 0;
    for (ResourceGroup* group : chosen) {
        if (mManager->HasError())
            break;
        size_t handled = 0;
        const size_t count = group->mEntries.size();
        for (int pass = 0; pass < 4 && !mManager->HasError(); ++pass) {
            for (ResourceInfo* entry : group->mEntries) {
                if (mManager->HasError())
                    break;
                if (LoadPassOf(*entry) != pass)
                    continue;
                // An entry still loaded from an earlier, failed attempt keeps
                // its resource instead of leaking it for a new one.
                if (!entry->mProgramMade && PeekResourceObject(entry->mResourceId) == nullptr)
                    entry->Load();
                ++handled;
                ++handledAll;
                group->mProgress = static_cast<float>(handled * 100) / static_cast<float>(count);
                if (mComposite && total > 0)
                    mProgress = static_cast<float>(handledAll * 100) / static_cast<float>(total);
            }
        }
    }
    if (mManager->HasError())
        return false;
    for (ResourceGroup* group : chosen) {
        group->mLoaded = true;
        if (group->mEntries.empty())
            group->mProgress = 100.0f;
    }
    if (mComposite) {
        mLoaded = true;
        mProgress = 100.0f;
    }
    return true;
}

bool ResourceGroup::Unload()
{
    if (!mLoaded || mManager == nullptr)
        return false;
    DebugTrace("ResourceGroup Unload: %s\n", mName.c_str());
    mManager->ClearError();
    const std::vector<ResourceGroup*> chosen = ChosenGroups(false);
    for (ResourceGroup* group : chosen) {
        for (ResourceInfo* entry : group->mEntries) {
            if (!entry->mResourceId.IsNull())
                ReleaseEntryResource(*entry);
        }
    }
    if (IResStreamsManager* streams = OpenStreams()) {
        if (!streams->UnloadGroup(mName))
            DebugTrace("ResStreamsManager failed to delete group: %s\n", mName.c_str());
    }
    for (ResourceGroup* group : chosen) {
        group->mLoaded = false;
        group->mSharedImages.clear();
    }
    mLoaded = false;
    mSharedImages.clear();
    return true;
}

bool ResourceGroup::PrefetchStreamData()
{
    IResStreamsManager* streams = OpenStreams();
    if (streams == nullptr)
        return false;
    const uint32_t id = streams->GetGroupId(mName);
    return id != kNoStreamGroup && streams->LoadGroup(id);
}

bool ResourceGroup::LoadSoundBanks()
{
    if (mLoaded || mStreamDataResident)
        return false;
    if (IResStreamsManager* streams = OpenStreams()) {
        streams->LoadGroupIndex(mName);
        mStreamDataResident = true;
    }
    for (ResourceInfo* entry : mEntries) {
        if (entry->mProgramMade)
            continue;
        if (auto* bank = dynamic_cast<ResourceInfoTypes::SoundBankRes*>(entry))
            bank->LoadSoundBank(false);
    }
    return true;
}

bool ResourceGroup::ReleaseStreamData()
{
    if (!mStreamDataResident)
        return false;
    if (IResStreamsManager* streams = OpenStreams()) {
        streams->ReleaseGroupIndex(mName);
        mStreamDataResident = false;
    }
    return true;
}

}  // namespace Tavo
