/*
 * Keeps the tables of groups, manifest entries and live resources, and answers lookups by id,
 * path, slot or group name. Init clears old state, opens a bundle if one is named, chooses the
 * manifest file and has it parsed. Entries and resources are paired: the same slot index and
 * generation name an entry in the info table and its object in the instances table, so a request
 * for an empty slot can be traced to its group and loaded. Pictures are shared through a map in
 * each group and one for ungrouped use. SetError keeps the first failure, and functions at the end
 * serve the application-wide manager.
 */
#include "TavoAppFramework/resources/ResourceManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "TavoAppFramework/core/hashing/Crc32.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/files/resources/BaseResource.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/files/PakInterface.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtDbTable.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceInfoTypes.h"
#include "TavoAppFramework/resources/ResourceObjects.h"

namespace Tavo {

namespace {

// Not owned: it is set through SetAppResourceManager, and the manager's destructor clears it if it
// still points to that manager.
ResourceManager* gAppResourceManager = nullptr;

struct ManagerTableName {
    uint32_t index;
    const wchar_t* internalName;
    const char* displayName;
};

// CreateManagerTable finds its names here, so a table index without a row gets no table.
// CreateTables uses the info and instances tables without a null check and depends on their rows.
constexpr ManagerTableName kManagerTables[] = {
    {kResourceGroupsTable, L"ResourceManager.ResourceGroups", "Resource Groups"},
    {kResourceInfoTable, L"ResourceManager.ResourceInfo", "Resource Info"},
    {kResourceInfoHiddenTable, L"ResourceManager.ResourceInfoHidden", "Resource Info (Hidden)"},
    {kResourceInstancesTable, L"ResourceManager.ResourceInstances", "Resource Instances"},
    {kResourceInstancesHiddenTable, L"ResourceManager.ResourceInstancesHidden", "Resource Instances (Hidden)"},
    {kUngroupedResourcesTable, L"ResourceManager.UngroupedResources", "Ungrouped Resource Table"},
};

// An existing table is returned as it is, so a caller that wants fresh contents must destroy the
// old one first, as CreateTables does.
RtDbTable* CreateManagerTable(uint32_t index, uint32_t capacity)
{
    for (const ManagerTableName& name : kManagerTables) {
        if (name.index != index)
            continue;
        RtDbTableDesc desc;
        desc.mInitialCapacity = capacity;
        desc.mName = RtPooledString(name.internalName);
        desc.mDisplayName = name.displayName;
        return RtDb::GetInstance().GetOrCreateTable(index, &desc);
    }
    return nullptr;
}

bool DefaultReadDataFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    PakFileSeek(file, 0, 2);
    // The size comes from the position at the end of the file, after which reading starts again
    // from the front. An empty file succeeds with no bytes; a short read returns false although
    // the buffer has its full size.
    const uint64_t size = PakFileTell(file);
    PakFileSeek(file, 0, 0);
    bytes.assign(static_cast<size_t>(size), 0);
    const uint64_t got = size > 0 ? PakFileRead(bytes.data(), 1, size, file) : 0;
    PakFileClose(file);
    return got == size;
}

bool DefaultFileExists(const std::string& path)
{
    IFileDriver* driver = GetFileDriver();
    return driver != nullptr && driver->Exists(path);
}

// Makes shared-image lookups ignore case. Slashes are left alone, unlike in the keys of the path
// table.
std::string SharedImagePathKey(const std::string& text) { return UppercaseString(text); }

}  // namespace

// ---- construction ----

ResourceManager::ResourceManager(ResourceManagerServices services) : mServices(std::move(services))
{
    if (!mServices.mReadDataFile)
        mServices.mReadDataFile = &DefaultReadDataFile;
    if (!mServices.mFileExists)
        mServices.mFileExists = &DefaultFileExists;
    // The scan below sees only classes that already exist, so the entry types must be created
    // before it runs.
    EnsureResourceEntryTypes();
    for (uint32_t i = 0; i < RtClass::GetClassCount(); ++i) {
        RtClass* cls = RtClass::GetClassAt(i);
        if (cls == nullptr || !cls->IsA(ResourceInfoClass::StaticRtClass()))
            continue;
        auto* type = static_cast<ResourceInfoClass*>(cls);
        mEntryTypes.push_back(type);
        // A type without a name still takes part in lookups over all types but cannot be found by
        // name. If two types share a name, the later one wins.
        if (!type->mTypeName.empty())
            mTypesByName[type->mTypeName] = type;
    }
    mImageType = static_cast<ResourceInfoClass*>(ResourceInfoTypes::ImageRes::StaticRtClass());
    // This table is made once and stays out of CreateTables and DestroyTables, so ungrouped
    // resources outlive a rebuild of the other tables.
    CreateManagerTable(kUngroupedResourcesTable, 0);
    CreateTables(0);
}

ResourceManager::~ResourceManager()
{
    // Groups are unloaded while the tables still exist. The entry maps are emptied before the
    // tables go, so that they do not keep pointers to destroyed entries.
    if (RtDbTable* groups = Table(kResourceGroupsTable)) {
        for (const RtId& id : groups->GetLiveIds()) {
            if (auto* group = dynamic_cast<ResourceGroup*>(groups->GetObject(id)))
                group->Unload();
        }
    }
    for (ResourceInfoClass* type : mEntryTypes)
        type->mEntries.clear();
    mUngroupedSharedImages.clear();
    DestroyTables();
    RtDb::GetInstance().DestroyTable(kUngroupedResourcesTable);
    if (gAppResourceManager == this)
        gAppResourceManager = nullptr;
}

RtDbTable* ResourceManager::Table(uint32_t index) const { return RtDb::GetInstance().GetTable(index); }

IResStreamsManager* ResourceManager::GetStreams() const { return mServices.mStreams; }

void ResourceManager::DestroyTables()
{
    RtDb& db = RtDb::GetInstance();
    // Resources go first, then the entries that describe them, and last the groups those entries
    // point to.
    for (uint32_t index : {kResourceInstancesTable, kResourceInstancesHiddenTable, kResourceInfoTable,
                           kResourceInfoHiddenTable, kResourceGroupsTable})
        db.DestroyTable(index);
    mUnplacedEntries.clear();
    mTablesCreated = false;
}

void ResourceManager::CreateTables(uint32_t slotCount)
{
    // Rebuilds the tables with the given number of reserved slots. Anything the old tables held is
    // gone afterwards, and a count above kMaxSlotCount is cut down to it.
    slotCount = std::min(slotCount, kMaxSlotCount);
    for (ResourceInfoClass* type : mEntryTypes)
        type->mEntries.clear();
    mPathTable.clear();
    DestroyTables();
    CreateManagerTable(kResourceGroupsTable, 0);
    RtDbTable* info = CreateManagerTable(kResourceInfoTable, slotCount);
    CreateManagerTable(kResourceInfoHiddenTable, slotCount);
    RtDbTable* instances = CreateManagerTable(kResourceInstancesTable, slotCount);
    CreateManagerTable(kResourceInstancesHiddenTable, 0);
    // The instances table is new each time, so the on-demand handler has to be attached again;
    // without it an empty slot would never cause its group to load.
    instances->mObjectRequestedEvent.Add(Delegate1<const RtId&>(this, &ResourceManager::OnResourceRequested));
    // Both tables get an empty slot in each round, which keeps their indices in step.
    // Registration, aliasing and on-demand loading all turn an info id into an instance id by
    // swapping the table alone, so neither table may gain a slot without the other here.
    for (uint32_t i = 0; i < slotCount; ++i) {
        info->AddObject(nullptr, RtOwnership::Owned, false);
        const RtId slot = instances->AddObject(nullptr, RtOwnership::Owned, false);
        instances->SetLoadOnDemand(slot, true);
    }
    mSlotCount = slotCount;
    mTablesCreated = true;
}

// ---- Init and Reset ----

bool ResourceManager::Init(int32_t baseResolution, int32_t artResolution, const std::string& bundleName,
                           const std::string& manifestPath, int32_t mode)
{
    return Init(baseResolution, artResolution, {}, bundleName, manifestPath, mode);
}

bool ResourceManager::Init(int32_t baseResolution, int32_t artResolution, const std::vector<std::string>& prefixes,
                           const std::string& bundleName, const std::string& manifestPath, int32_t mode)
{
    Reset();
    // Each Init is one operation with its own first error.
    ClearError();
    bool ok = false;
    if (manifestPath.empty()) {
        SetError("ResourceManager::Init: Manifest file name is empty; please supply relative path to resources RTON "
                 "file.");
    } else {
        mBaseResolution = baseResolution;
        mArtResolution = artResolution;
        // Lookups must see the new resolution; suffixes built before would
        // keep matching the old one.
        mSuffixesBuilt = false;
        bool streamsReady = true;
        if (!bundleName.empty()) {
            // A bundle name without a streams manager is an error, while an empty bundle name is a
            // valid setup that reads loose files only.
            if (mServices.mStreams == nullptr) {
                SetError("ResourceManager::Init: RSB path provided but ResStreamsManager does not exist");
                streamsReady = false;
            } else if (!mServices.mStreams->Init(prefixes, bundleName)) {
                SetError("ResourceManager::Init: RSB Initialization failed");
                streamsReady = false;
            }
        }
        if (streamsReady) {
            std::string path = manifestPath;
            // The first prefix under which the manifest exists wins, and without a match the plain
            // path is used. Prefixes are joined as they are, so "data" and "res.rton" give
            // "datares.rton"; a folder prefix needs its own slash.
            for (const std::string& prefix : prefixes) {
                if (mServices.mFileExists(prefix + manifestPath)) {
                    path = prefix + manifestPath;
                    break;
                }
            }
            if (mode != 1)
                ok = ParseResourcesFile(path);
        }
    }
    if (ok)
        return true;
    ReportError(true);
    return false;
}

void ResourceManager::Reset()
{
    // Works through a sorted copy of the ids, so groups are released in a fixed order and
    // unloading cannot disturb the loop. The tables themselves stay in place.
    if (RtDbTable* groups = Table(kResourceGroupsTable)) {
        std::vector<RtId> ids = groups->GetLiveIds();
        std::sort(ids.begin(), ids.end());
        for (const RtId& id : ids) {
            auto* group = dynamic_cast<ResourceGroup*>(groups->GetObject(id));
            // A group with a parent is left to that parent, so only top-level groups are released
            // here.
            if (group == nullptr || group->mParent != nullptr)
                continue;
            if (group->mStreamDataResident)
                group->ReleaseStreamData();
            if (group->mLoaded)
                group->Unload();
        }
    }
    for (ResourceInfoClass* type : mEntryTypes)
        type->mEntries.clear();
    // The bundle is closed only after the groups have released their stream data.
    if (mServices.mStreams != nullptr)
        mServices.mStreams->Shutdown();
    mPathTable.clear();
    // Forgetting earlier failures lets groups load on demand again after the next Init.
    mFailedOnDemand.clear();
    std::lock_guard<std::mutex> lock(mImageMutex);
    mUngroupedSharedImages.clear();
}

// ---- types and groups ----

ResourceInfoClass* ResourceManager::FindResourceType(const std::string& typeName) const
{
    auto found = mTypesByName.find(typeName);
    return found != mTypesByName.end() ? found->second : nullptr;
}

ResourceGroup* ResourceManager::FindGroup(const std::string& name)
{
    RtDbTable* groups = Table(kResourceGroupsTable);
    if (groups == nullptr || name.empty())
        return nullptr;
    // Group names are stored as interned wide strings, so the name is converted the same way
    // before the table is asked. An empty name never matches.
    const RtPooledString interned(NarrowToWideStringAlt(name));
    return dynamic_cast<ResourceGroup*>(groups->GetObject(groups->FindObjectByName(interned)));
}

ResourceGroup* ResourceManager::GetOrCreateGroup(const std::string& name, bool composite)
{
    // A group that exists is returned unchanged, and the composite argument then has no effect.
    if (ResourceGroup* found = FindGroup(name))
        return found;
    RtDbTable* groups = Table(kResourceGroupsTable);
    if (groups == nullptr)
        return nullptr;
    auto* group = new ResourceGroup(this, name, composite);
    const RtId id = groups->AddObject(group, RtOwnership::Owned, true);
    // The table owns the group only once the add succeeds, so a refused group must be deleted
    // here.
    if (id.IsNull()) {
        delete group;
        return nullptr;
    }
    group->mId = id;
    // The name is attached separately; until this is done FindGroup cannot find the group, and
    // another call would create a second one.
    groups->SetObjectName(RtPooledString(group->mWideName), id);
    return group;
}

// ---- lookups ----

void ResourceManager::BuildSuffixes()
{
    // These endings have to match how the entry keys are written. For art resolution 1536 and
    // locale 0x454E5553 they are "|1536", "||454e5553" and "|1536||454e5553", with the hex digits
    // in lower case.
    mResolutionSuffix = FormatString("|%d", mArtResolution);
    mLocaleSuffix = FormatString("||%8x", mLocale);
    mBothSuffix = FormatString("|%d||%8x", mArtResolution, mLocale);
    mSuffixesBuilt = true;
}

ResourceInfo* ResourceManager::FindInType(ResourceInfoClass* type, const std::string& id) const
{
    // The most specific variant wins: resolution with locale, then resolution alone, then locale
    // alone, and last the bare id. Changing the order changes which variant the game receives.
    for (const std::string* suffix : {&mBothSuffix, &mResolutionSuffix, &mLocaleSuffix}) {
        auto found = type->mEntries.find(id + *suffix);
        if (found != type->mEntries.end())
            return found->second;
    }
    auto found = type->mEntries.find(id);
    return found != type->mEntries.end() ? found->second : nullptr;
}

ResourceInfo* ResourceManager::FindResourceInfo(ResourceInfoClass* type, const std::string& id, bool allowHashed)
{
    // Suffixes are built on first use and again after Init has changed the resolution.
    if (!mSuffixesBuilt)
        BuildSuffixes();
    if (type != nullptr) {
        if (ResourceInfo* found = FindInType(type, id))
            return found;
    } else {
        // With no type given, the types are tried in registration order, so an id used by two
        // types resolves to the earlier one.
        for (ResourceInfoClass* each : mEntryTypes) {
            if (ResourceInfo* found = FindInType(each, id))
                return found;
        }
    }
    if (!allowHashed)
        return nullptr;
    // An entry may be keyed by the checksum of its id, written as eight lower-case hex digits. The
    // second search passes false, which ends the recursion after one step. The checksum is taken
    // over the id as given, so case matters.
    const uint32_t crc = Crc32Msb(0, id.data(), static_cast<int32_t>(id.size()));
    return FindResourceInfo(type, FormatString("%08x", crc), false);
}

ResourceInfo* ResourceManager::FindResourceInfoByPath(ResourceInfoClass* type, const std::string& path) const
{
    // The path is brought to the form of the table's keys: "images/foo" is looked up as
    // "IMAGES\FOO".
    std::string key = UppercaseString(path);
    std::replace(key.begin(), key.end(), '/', '\\');
    auto found = mPathTable.find(key);
    if (found == mPathTable.end())
        return nullptr;
    if (type != nullptr && !found->second->IsA(type))
        return nullptr;
    return found->second;
}

RtId ResourceManager::LiveResourceIdOf(ResourceInfo* entry, bool optional, const char* missingFormat,
                                       ResourceInfoClass* type, const std::string& name)
{
    // An optional lookup hands back whatever id the entry holds, even a null one, and records no
    // error. A required lookup also insists that a live object stands behind the id.
    if (optional)
        return entry != nullptr ? entry->mResourceId : RtId();
    if (entry != nullptr && !entry->mResourceId.IsNull() &&
        BaseResource::FromObject(PeekResourceObject(entry->mResourceId)) != nullptr)
        return entry->mResourceId;
    SetError(FormatString(missingFormat, type != nullptr ? type->GetName() : "Unknown-type", name.c_str()));
    return RtId();
}

RtId ResourceManager::GetResourceId(ResourceInfoClass* type, const std::string& id, bool optional)
{
    // A stopping manager and an empty id both give a null id silently, even for a required
    // resource.
    if (IsStopping() || id.empty())
        return RtId();
    return LiveResourceIdOf(FindResourceInfo(type, id, true), optional, "%s resource not found: %s", type, id);
}

RtId ResourceManager::GetResourceIdByPath(ResourceInfoClass* type, const std::string& path, bool optional)
{
    if (IsStopping() || path.empty())
        return RtId();
    return LiveResourceIdOf(FindResourceInfoByPath(type, path), optional, "%s resource not found for path: %s", type,
                            path);
}

uint32_t ResourceManager::CountResources(ResourceInfoClass* type, bool matchResolution, bool matchLocale) const
{
    if (type == nullptr) {
        uint32_t total = 0;
        for (ResourceInfoClass* each : mEntryTypes)
            total += CountResources(each, matchResolution, matchLocale);
        return total;
    }
    // Without a filter this is simply the map's size, which includes entries made by the program;
    // those are left out as soon as either filter is on.
    if (!matchResolution && !matchLocale)
        return static_cast<uint32_t>(type->mEntries.size());
    uint32_t count = 0;
    for (const auto& [key, entry] : type->mEntries) {
        if (entry->mProgramMade)
            continue;
        // A resolution of 0 marks an entry that fits every resolution, so it passes the filter.
        // The locale test below treats 0 the same way.
        if (matchResolution && entry->mResolution != 0 && entry->mResolution != mArtResolution)
            continue;
        if (matchLocale && entry->mLocale != 0 && entry->mLocale != mLocale)
            continue;
        ++count;
    }
    return count;
}

// ---- registration and shared images ----

RtId ResourceManager::RegisterResource(RtStrongPtr* out, BaseResource* resource, const RtId& infoId, int32_t kind)
{
    if (out != nullptr)
        out->Reset();
    // A resource can be registered once only. One that already has an id is refused and stays the
    // caller's concern, which is why GetSharedImage checks the id before destroying a rejected
    // image.
    if (resource == nullptr || !resource->mRtId.IsNull())
        return RtId();
    if (kind == kRegisterInSlot) {
        RtDbTable* instances = Table(kResourceInstancesTable);
        const RtId id = RtId::FromSlot(infoId.GetSlotIndex(), infoId.GetGeneration(), kResourceInstancesTable);
        // A slot beyond the reserved ones, or one already holding another
        // entry's resource (two entries named the same slot), cannot take it:
        // it goes to the hidden table instead of being lost.
        if (instances != nullptr && infoId.GetTableIndex() == kResourceInfoTable && instances->IsValid(id) &&
            PeekResourceObject(id) == nullptr && instances->SetObject(id, resource)) {
            // The slot owns the object from here. Ownership is set explicitly because an alias may
            // have left this slot marked as external.
            instances->SetOwnership(id, RtOwnership::Owned);
            resource->mRtId = id;
            resource->mResourceId = infoId;
            if (out != nullptr)
                *out = RtStrongPtr(id, false);
            return id;
        }
        kind = kRegisterHidden;
    }
    // Reached directly or from a refused slot. The resource keeps the info id of its entry, so the
    // entry can still be recognised from the object.
    if (kind == kRegisterHidden) {
        RtDbTable* hidden = Table(kResourceInstancesHiddenTable);
        const RtId id = hidden != nullptr ? hidden->AddObject(resource, RtOwnership::Owned, false) : RtId();
        if (id.IsNull())
            return RtId();
        resource->mRtId = id;
        resource->mResourceId = infoId;
        if (out != nullptr)
            *out = RtStrongPtr(id, false);
        return id;
    }
    if (kind == kRegisterUngrouped) {
        RtDbTable* ungrouped = Table(kUngroupedResourcesTable);
        const RtId id = ungrouped != nullptr ? ungrouped->AddObject(resource, RtOwnership::Owned, true) : RtId();
        if (id.IsNull())
            return RtId();
        resource->mRtId = id;
        // An ungrouped resource belongs to no entry, so its entry id is cleared.
        resource->mResourceId.Clear();
        if (out != nullptr) {
            // From here on the strong pointers alone keep the resource.
            *out = RtStrongPtr(id, true);
            // The table's first reference is given up only after the caller's pointer has taken
            // hold; in the other order the resource could vanish before it was returned. Without
            // an out pointer the first reference stays.
            ungrouped->SetInitialReference(id, false);
            ungrouped->ReleaseObject(id);
        }
        return id;
    }
    return RtId();
}

void ResourceManager::GetSharedImage(RtStrongPtr& out, const std::string& path, const SharedImageRequest* request,
                                     bool* created)
{
    out.Reset();
    const SharedImageRequest defaults;
    const SharedImageRequest& wanted = request != nullptr ? *request : defaults;
    const bool ungrouped = wanted.mGroup == nullptr;
    // Sharing stays within one map: two groups that name the same path each get their own picture,
    // which goes with the group that loaded it.
    SharedImageMap& table = ungrouped ? mUngroupedSharedImages : wanted.mGroup->mSharedImages;

    std::string filePath = path;
    // In "file|ID" the part after the bar names an image entry. If that entry is live its image is
    // returned directly; otherwise the part before the bar is loaded like an ordinary path.
    const size_t bar = path.find('|');
    if (bar != std::string::npos) {
        ResourceInfo* entry = FindResourceInfo(mImageType, path.substr(bar + 1), true);
        if (entry != nullptr && !entry->mResourceId.IsNull() && PeekResourceObject(entry->mResourceId) != nullptr) {
            out = RtStrongPtr(entry->mResourceId, false);
            return;
        }
        filePath = path.substr(0, bar);
    }

    // The key has two parts, so the same file can be held in several variants. "images/Foo" and
    // "IMAGES/FOO" give one key.
    const SharedImageKey key(SharedImagePathKey(filePath), SharedImagePathKey(wanted.mVariant));
    // An unshared request skips both this search and the recording at the end, so it always gets a
    // picture of its own.
    if (!wanted.mUnshared) {
        std::lock_guard<std::mutex> lock(mImageMutex);
        auto found = table.find(key);
        // A picture whose last holder let go of it is gone while its entry stays (nothing tells the
        // table): such an entry is dropped and the picture loaded anew, as a group loaded again
        // after its effects released their pictures needs.
        if (found != table.end() && RtDb::GetInstance().GetObject(found->second) == nullptr) {
            table.erase(found);
            found = table.end();
        }
        if (found != table.end()) {
            if (created != nullptr)
                *created = false;
            out = RtStrongPtr(found->second, ungrouped);
            return;
        }
    }
    if (created != nullptr)
        *created = true;
    // A find-only miss leaves out empty. ImageRes::Load relies on this to learn that no picture
    // exists yet before it asks for a new one.
    if (wanted.mFindOnly)
        return;

    IResourceImageServices* images = mServices.mImages;
    BaseResource* image = nullptr;
    // A leading exclamation mark means the name is not a file: a device image is created with size
    // 0 by 0, and an unshared one is given no name. This test comes before the blank one, so the
    // requested size is ignored for such names.
    if (!filePath.empty() && filePath[0] == '!') {
        if (images != nullptr)
            image = images->CreateDeviceImage(wanted.mUnshared ? std::string() : filePath, 0, 0);
    } else if (wanted.mBlank) {
        if (images != nullptr)
            image = images->CreateDeviceImage(filePath, wanted.mWidth, wanted.mHeight);
    } else {
        image = LoadImageFile(filePath, 0, wanted.mKeepPixels);
    }
    if (image == nullptr)
        return;

    // The info id decides where the image lives. None means ungrouped, one from the info table
    // means the paired slot, and one from any other table means the hidden instances.
    int32_t kind = kRegisterHidden;
    if (wanted.mInfoId.IsNull())
        kind = kRegisterUngrouped;
    else if (wanted.mInfoId.GetTableIndex() == kResourceInfoTable)
        kind = kRegisterInSlot;
    const RtId id = RegisterResource(&out, image, wanted.mInfoId, kind);
    if (id.IsNull()) {
        // An image that is already registered somewhere stays with its owner.
        if (image->mRtId.IsNull())
            RtObject::Destroy(image);
        else
            out = RtStrongPtr(image->mRtId, ungrouped);
        return;
    }
    // Only an id is recorded, which does not keep the picture alive; that is why the search above
    // checks that the object still exists.
    if (!wanted.mUnshared) {
        table[key] = id;
        if (ungrouped && images != nullptr)
            images->MarkUngroupedShared(image);
    }
}

void ResourceManager::RemoveUngroupedSharedImage(const std::string& imageName)
{
    std::lock_guard<std::mutex> lock(mImageMutex);
    const std::string upper = SharedImagePathKey(imageName);
    // Only the entry with an empty variant is removed. Dropping it does not destroy the picture,
    // but the next request for the name loads a new one.
    auto found = mUngroupedSharedImages.find(SharedImageKey(upper, std::string()));
    if (found == mUngroupedSharedImages.end()) {
        DebugTrace("ResourceManager::RemoveUngroupedSharedImage: Image not found in ungrouped image map: %s\n",
                   upper.c_str());
        return;
    }
    mUngroupedSharedImages.erase(found);
}

BaseResource* ResourceManager::LoadImageFile(const std::string& path, int32_t passThrough, bool keepPixels)
{
    // Sources are tried from most to least prepared: the open bundle, an optimized image file, and
    // finally decoding. For path "images/foo" the bundle is asked for "images/foo.ptx", and a miss
    // at any stage falls through to the next.
    IResStreamsManager* streams = mServices.mStreams;
    if (streams != nullptr && streams->IsOpen()) {
        const std::string texture = path + ".ptx";
        const uint32_t group = streams->GetGroupForFile(texture, false, true);
        if (group != kNoStreamGroup) {
            if (BaseResource* image = streams->GetImage(group, texture))
                return image;
        }
    }
    IResourceImageServices* images = mServices.mImages;
    if (images == nullptr)
        return nullptr;
    if (BaseResource* image = images->LoadOptimizedImage(path))
        return image;
    // Only the last stage is serialized, so one image file at a time is decoded through this
    // manager while bundle and optimized loads do not wait.
    std::lock_guard<std::mutex> lock(mDecodeMutex);
    return images->DecodeImageFile(path, passThrough, keepPixels);
}

// ---- locales ----

std::string ResourceManager::GetLocaleFolder(bool appendSlash) const
{
    if (mLocale == 0)
        return std::string();
    // The locale packs four characters into its bytes, highest first: 0x454E5553 gives
    // "locales/EN-US". A locale of 0 has no folder and gives an empty string, without a slash.
    std::string folder = FormatString("locales/%c%c-%c%c", static_cast<char>(mLocale >> 24),
                                      static_cast<char>(mLocale >> 16), static_cast<char>(mLocale >> 8),
                                      static_cast<char>(mLocale));
    if (appendSlash)
        folder.push_back('/');
    return folder;
}

uint32_t ResourceManager::FindSupportedLocale(const std::string&) const { return kDefaultResourceLocale; }

uint32_t ResourceManager::LocaleFromLanguage(const std::string& language)
{
    static const struct {
        const char* code;
        uint32_t locale;
    } kLanguages[] = {{"en", 0x454E5553}, {"fr", 0x46524652}, {"es", 0x45534553},
                      {"it", 0x49544954}, {"de", 0x44454445}, {"pt", 0x50544252}};
    // Only the first two characters count and they must be lower case: "fr-CA" gives the "fr"
    // locale, while "FR" or a single letter gives the default.
    if (language.size() >= 2) {
        for (const auto& each : kLanguages) {
            if (language.compare(0, 2, each.code) == 0)
                return each.locale;
        }
    }
    return kDefaultResourceLocale;
}

// ---- bundle progress ----

std::pair<float, double> ResourceManager::GetStreamGroupsProgress(const std::vector<std::string>& names)
{
    IResStreamsManager* streams = mServices.mStreams;
    if (streams == nullptr || !streams->IsOpen())
        return {0.0f, 0.0};
    uint64_t loaded = 0;
    uint64_t total = 0;
    // Sums bytes instead of averaging groups, so large groups weigh more: 30 of 100 and 50 of 300
    // bytes give 80 / 400 = 0.2, with 400 as the second value. Names the bundle does not know are
    // passed over.
    for (const std::string& name : names) {
        const uint32_t id = streams->GetGroupId(name);
        if (id == kNoStreamGroup)
            continue;
        loaded += streams->GetGroupLoadedBytes(id);
        total += streams->GetGroupTotalBytes(id);
    }
    // Nothing known is nothing loaded (never 0 / 0).
    if (total == 0)
        return {0.0f, 0.0};
    return {static_cast<float>(static_cast<double>(loaded) / static_cast<double>(total)), static_cast<double>(total)};
}

void ResourceManager::PrefetchStreamGroups(const std::vector<std::string>& names)
{
    IResStreamsManager* streams = mServices.mStreams;
    if (streams == nullptr || !streams->IsOpen())
        return;
    // Names unknown to the bundle are skipped without an error, so a list may name groups that
    // this bundle lacks.
    for (const std::string& name : names) {
        const uint32_t id = streams->GetGroupId(name);
        if (id != kNoStreamGroup)
            streams->LoadGroup(id);
    }
}

// ---- errors ----

bool ResourceManager::SetError(const std::string& text)
{
    DebugTrace("%s\n", text.c_str());
    // The first message wins, since later failures are often only its consequences. The result is
    // always false, so callers can record an error and return in one statement.
    if (mError.empty())
        mError = text.empty() ? std::string("Unknown error") : text;
    return false;
}

void ResourceManager::ReportError(bool stop)
{
    DebugTrace("%s\n", mError.c_str());
    // Reporting does not clear the message; it stays readable until ClearError is called.
    if (mServices.mPopup)
        mServices.mPopup(mError);
    else
        std::fprintf(stderr, "ResourceManager: %s\n", mError.c_str());
    (void)stop;  // stopping the application is the platform's decision; nothing to ask here
}

// ---- groups by name ----

void ResourceManager::LoadGroups(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        ResourceGroup* group = FindGroup(name);
        if (group == nullptr || group->mLoaded)
            continue;
        // A group with a parent is loaded through that parent. Removing it from the failed set
        // makes an explicit load a new chance for on-demand loading too. The result of Load is not
        // passed on, so callers ask AreGroupsReady afterwards.
        ResourceGroup* loading = group->mParent != nullptr ? group->mParent : group;
        mFailedOnDemand.erase(loading);
        loading->Load();
    }
}

void ResourceManager::UnloadGroups(const std::vector<std::string>& names)
{
    // Naming a group that has a parent unloads the parent, not just the named part.
    for (const std::string& name : names) {
        ResourceGroup* group = FindGroup(name);
        if (group == nullptr || !group->mLoaded)
            continue;
        (group->mParent != nullptr ? group->mParent : group)->Unload();
    }
}

bool ResourceManager::AreGroupsReady(const std::vector<std::string>& loadedNames,
                                     const std::vector<std::string>& fileNames)
{
    // Every group in the first list must be known and loaded, and every name in the second must
    // resolve to a bundle file that exists. Two empty lists count as ready.
    for (const std::string& name : loadedNames) {
        ResourceGroup* group = FindGroup(name);
        if (group == nullptr || !group->mLoaded)
            return false;
    }
    if (fileNames.empty())
        return true;
    if (mServices.mStreams == nullptr)
        return false;
    for (const std::string& name : fileNames) {
        std::string path;
        if (!mServices.mStreams->GetGroupFilePath(name, path) || !mServices.mFileExists(path))
            return false;
    }
    return true;
}

void ResourceManager::OnResourceRequested(const RtId& requestedId)
{
    RtDbTable* info = Table(kResourceInfoTable);
    if (info == nullptr)
        return;
    // The handler receives an id from the instances table; the same slot and generation in the
    // info table lead to the entry, and from there to the group to load.
    const RtId infoId = RtId::FromSlot(requestedId.GetSlotIndex(), requestedId.GetGeneration(), kResourceInfoTable);
    auto* entry = dynamic_cast<ResourceInfo*>(info->GetObject(infoId));
    // A slot that is empty although its group is loaded gains nothing from another load, so the
    // request ends here.
    if (entry == nullptr || entry->mGroup == nullptr || entry->mGroup->mLoaded)
        return;
    ResourceGroup* group = entry->mGroup->mParent != nullptr ? entry->mGroup->mParent : entry->mGroup;
    // A group that failed once is not tried again on every access to its slots. LoadGroups or
    // Reset lifts the block.
    if (mFailedOnDemand.count(group) != 0)
        return;
    // The error of this load is nobody's to report but ours: the requester only sees an empty slot.
    // What was recorded before stays the caller's.
    const std::string before = mError;
    if (group->Load()) {
        mError = before;
        return;
    }
    // Marked before the report, so a request for the same group made while the message is shown
    // returns early instead of starting another load.
    mFailedOnDemand.insert(group);
    mError =
        "Resource group " + group->mName + " did not load on demand: " + (mError.empty() ? "Unknown error" : mError);
    ReportError(false);
    mError = before;
}

// ---- the application's manager and ids by slot ----

void SetAppResourceManager(ResourceManager* manager) { gAppResourceManager = manager; }

ResourceManager* GetAppResourceManager()
{
    return gAppResourceManager != nullptr ? gAppResourceManager : SystemGofer().GetResourceManager();
}

int32_t GetResourceSlot(const char* id)
{
    ResourceManager* manager = GetAppResourceManager();
    if (manager == nullptr || id == nullptr)
        return -1;
    // Searches all entry types and accepts hashed ids. Since -1 means not found, callers must test
    // for it before using the result as an index.
    ResourceInfo* entry = manager->FindResourceInfo(nullptr, id, true);
    if (entry == nullptr)
        return -1;
    return static_cast<int32_t>(entry->mInfoId.GetSlotIndex());
}

bool ResourceExists(const std::string& id) { return GetResourceSlot(id.c_str()) != -1; }

RtId MakeResourceRtId(uint32_t slot)
{
    // This value is the -1 of GetResourceSlot seen as unsigned, so a failed lookup turns into a
    // null id.
    if (slot == 0xFFFFFFFFu)
        return RtId();
    const uint64_t table = static_cast<uint64_t>(kResourceInstancesTable) << RtId::kTableIndexShift;
    // Slots below 0x10000 fit the short form, where the slot fills the low 16 bits and the bit
    // above them is set: slot 5 gives the table bits plus 0x10005. Larger slots need the long
    // form, with its own marker bit and a wider slot field.
    if (slot < 0x10000u)
        return RtId(table | 0x10000u | slot);
    return RtId(table | RtId::kLongFormBit | 0x1000000u | (slot & RtId::kMaxLongSlot));
}

RtObject* FindResourceObject(const char* id, RtClass* cls)
{
    if (id == nullptr || GetAppResourceManager() == nullptr)
        return nullptr;
    const int32_t slot = GetResourceSlot(id);
    if (slot < 0)
        return nullptr;
    // Goes from the slot to an id and then to the object, so the result is a plain pointer that
    // holds no reference. An object of another class than the one asked for is treated as not
    // found.
    RtObject* object = RtDb::GetInstance().GetObject(MakeResourceRtId(static_cast<uint32_t>(slot)));
    if (object == nullptr || (cls != nullptr && !object->IsA(cls)))
        return nullptr;
    return object;
}

bool InitResourceManager(int32_t baseResolution, int32_t artResolution, const std::vector<std::string>& prefixes,
                         const std::string& bundleName, const std::string& manifestPath)
{
    ResourceManager* manager = GetAppResourceManager();
    // Without a manager this returns false and reports nothing. Mode 0 makes Init parse the
    // manifest, so true means that it was read.
    return manager != nullptr && manager->Init(baseResolution, artResolution, prefixes, bundleName, manifestPath, 0);
}

}  // namespace Tavo
