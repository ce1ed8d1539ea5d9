#pragma once

// The single owner of everything the resource manifest describes: the entry
// types, the groups, the entries and the object tables through which every
// loaded resource is addressed by an RtId.
//
// Tables (in the process-wide object database; one manager at a time):
//   8195 Resource Groups             every group, bound to its name
//   8196 Resource Info               the entry of slot s in slot s
//   8197 Resource Info (Hidden)      entries without a slot
//   8198 Resource Instances          the loaded resource of slot s in slot s;
//                                    empty slots load their group on demand
//   8199 Resource Instances (Hidden) resources of entries without a slot
//   8200 Ungrouped Resource Table    resources registered outside any entry
//
// Errors: each operation keeps the first error text it records (SetError);
// failures come back as false, null or the null id, never as exceptions.
// Main thread only, except that every entry load holds the recursive lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/reflection/runtime/ResourceInfoClass.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtStrongPtr.h"
#include "TavoAppFramework/resources/ResourceSeams.h"

namespace Tavo {

class BaseResource;
class ResourceGroup;
class RtDbTable;
class RtonDocument;

enum : uint32_t {
    kResourceGroupsTable = 8195,
    kResourceInfoTable = 8196,
    kResourceInfoHiddenTable = 8197,
    kResourceInstancesTable = 8198,
    kResourceInstancesHiddenTable = 8199,
    kUngroupedResourcesTable = 8200,
};

// How RegisterResource files a resource.
enum ResourceRegistrationKind : int32_t {
    kRegisterInSlot = 1,     // the entry's slot of the Resource Instances table
    kRegisterHidden = 2,     // a new slot of the hidden instances table
    kRegisterUngrouped = 3,  // a new reference-counted slot of the ungrouped table
};

// The manager's own locale: E, N, U, S.
constexpr uint32_t kDefaultResourceLocale = 0x454E5553;

// Shared-image tables: (upper-cased path, upper-cased variant) -> image id.
using SharedImageKey = std::pair<std::string, std::string>;
using SharedImageMap = std::map<SharedImageKey, RtId>;

// What the manager reaches outside itself. Every member is optional.
struct ResourceManagerServices {
    // Reads a whole data file (the manifest). Default: the process's file
    // driver through the pak layer.
    std::function<bool(const std::string& path, std::vector<uint8_t>& bytes)> mReadDataFile;
    // Whether a file exists. Default: the process's file driver.
    std::function<bool(const std::string& path)> mFileExists;
    // Shows an error to the player. Default: printed to the standard error.
    std::function<void(const std::string& text)> mPopup;
    IResStreamsManager* mStreams = nullptr;
    IResourceImageServices* mImages = nullptr;
    // While set, id lookups answer the null id.
    const std::atomic<bool>* mStopFlag = nullptr;
};

class ResourceManager {
public:
    struct SharedImageRequest {
        bool mFindOnly = false;
        bool mKeepPixels = true;  // false marks a loaded image with flag 0x80
        bool mBlank = false;      // a blank width x height image instead of a file
        bool mUnshared = false;   // neither looked up nor recorded
        RtId mInfoId;             // the entry that owns the image; null: ungrouped
        ResourceGroup* mGroup = nullptr;
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        std::string mVariant;
    };

    struct Settings {
        std::string mPlatform = "windows";
        int32_t mNumber = 3;
        std::vector<std::string> mTexts;
        std::vector<uint32_t> mLocales;
    };

    explicit ResourceManager(ResourceManagerServices services = {});
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads the manifest. Mode 1 stops before reading and answers false.
    virtual bool Init(int32_t baseResolution, int32_t artResolution, const std::vector<std::string>& prefixes,
                      const std::string& bundleName, const std::string& manifestPath, int32_t mode = 0);
    virtual bool Init(int32_t baseResolution, int32_t artResolution, const std::string& bundleName,
                      const std::string& manifestPath, int32_t mode = 0);
    // Unloads every group and empties the entry tables; groups and entries
    // stay until the next Init.
    virtual void Reset();

    uint32_t GetResourceTypeCount() const { return static_cast<uint32_t>(mEntryTypes.size()); }
    ResourceInfoClass* FindResourceType(const std::string& typeName) const;
    // The entry type class object of an entry type, by its C++ class.
    ResourceInfoClass* GetImageType() const { return mImageType; }

    ResourceGroup* FindGroup(const std::string& name);
    ResourceGroup* GetOrCreateGroup(const std::string& name, bool composite);
    const Settings& GetSettings() const { return mSettings; }

    uint32_t CountResources(ResourceInfoClass* type, bool matchResolution, bool matchLocale) const;
    ResourceInfo* FindResourceInfo(ResourceInfoClass* type, const std::string& id, bool allowHashed);
    ResourceInfo* FindResourceInfoByPath(ResourceInfoClass* type, const std::string& path) const;
    RtId GetResourceId(ResourceInfoClass* type, const std::string& id, bool optional);
    RtId GetResourceIdByPath(ResourceInfoClass* type, const std::string& path, bool optional);

    RtId RegisterResource(RtStrongPtr* out, BaseResource* resource, const RtId& infoId, int32_t kind);
    void GetSharedImage(RtStrongPtr& out, const std::string& path, const SharedImageRequest* request,
                        bool* created);
    void RemoveUngroupedSharedImage(const std::string& imageName);
    BaseResource* LoadImageFile(const std::string& path, int32_t passThrough, bool keepPixels);

    std::string GetLocaleFolder(bool appendSlash) const;
    uint32_t FindSupportedLocale(const std::string& locale) const;
    static uint32_t LocaleFromLanguage(const std::string& language);

    // (loaded / total as a fraction, total bytes) over the named groups'
    // bundle data; (0, 0) without open bundles or when nothing is known.
    std::pair<float, double> GetStreamGroupsProgress(const std::vector<std::string>& names);
    void PrefetchStreamGroups(const std::vector<std::string>& names);

    bool SetError(const std::string& text);
    bool HasError() const { return !mError.empty(); }
    std::string GetError() const { return mError; }
    void ClearError() { mError.clear(); }
    void ReportError(bool stop);

    int32_t GetContentVersion() const { return mContentVersion; }
    void LoadGroups(const std::vector<std::string>& names);
    void UnloadGroups(const std::vector<std::string>& names);
    bool AreGroupsReady(const std::vector<std::string>& loadedNames, const std::vector<std::string>& fileNames);

    // Recreates tables 8195 to 8199 with `slotCount` reserved slots.
    void CreateTables(uint32_t slotCount);

    // The Resource Instances table's object-requested handler: loads the
    // group of the entry of the same slot. A group whose load fails here is
    // reported once and not loaded on demand again: every later lookup of its
    // slots would otherwise read its files anew. A requested load (LoadGroups,
    // or the next Init) tries it again.
    void OnResourceRequested(const RtId& requestedId);

    int32_t GetBaseResolution() const { return mBaseResolution; }
    int32_t GetArtResolution() const { return mArtResolution; }
    uint32_t GetLocale() const { return mLocale; }
    std::recursive_mutex& GetLock() { return mLock; }
    IResStreamsManager* GetStreams() const;
    IResourceImageServices* GetImageServices() const { return mServices.mImages; }
    ResourceLoaders& GetLoaders() { return mLoaders; }
    SharedImageMap& GetUngroupedSharedImages() { return mUngroupedSharedImages; }
    uint32_t GetSlotCount() const { return mSlotCount; }

    // ---- manifest reading, for the entry types' Parse ----
    // The document being read (null outside Init) and accessors on the
    // element being read: each yields the stated default when the key is absent.
    RtonDocument* GetManifestDocument() const { return mDocument; }
    int32_t ReadInt(const char* key, int32_t defaultValue) const;
    bool ReadBool(const char* key, bool defaultValue) const;
    double ReadReal(const char* key, double defaultValue) const;
    std::string ReadText(const char* key) const;
    // True (with the text) only when the member is a narrow string.
    bool ReadString(const char* key, std::string& text) const;
    bool IsArrayMember(const char* key) const;
    // The member's elements as text joined with '\'; false when it is not an array.
    bool ReadJoinedArray(const char* key, std::string& joined) const;

    // Largest slot count a manifest may ask for.
    static constexpr uint32_t kMaxSlotCount = 0x1000000;

private:
    friend class ResourceGroup;

    // ---- manifest ----
    bool ParseResourcesFile(const std::string& path);
    void ParseGroups(const std::string& path);
    void ParseSimpleGroup(ResourceGroup& group);
    void ParseCompositeGroup(ResourceGroup& group);
    void ParseGroupResources(ResourceGroup& group);
    // Reads one element of "resources"; false ends the group.
    bool ParseResource(ResourceGroup& group);
    bool ParseResourceCommon(ResourceInfo& entry, ResourceInfoClass& type, ResourceGroup& group, int32_t slot);
    void ApplyGroupVariant(ResourceGroup& group, bool readRes, bool readLoc);
    // Files an entry in its table slot (or the hidden table).
    void PlaceEntry(std::unique_ptr<ResourceInfo> entry, int32_t slot);

    void DestroyTables();
    void BuildSuffixes();
    RtDbTable* Table(uint32_t index) const;
    bool IsStopping() const { return mServices.mStopFlag != nullptr && mServices.mStopFlag->load(); }
    ResourceInfo* FindInType(ResourceInfoClass* type, const std::string& id) const;
    // The entry's resource id when it names a live resource; otherwise the
    // null id, and (unless optional) the error built from the format.
    RtId LiveResourceIdOf(ResourceInfo* entry, bool optional, const char* missingFormat, ResourceInfoClass* type,
                          const std::string& name);

    ResourceManagerServices mServices;
    ResourceLoaders mLoaders;
    std::recursive_mutex mLock;
    std::mutex mImageMutex;
    std::mutex mDecodeMutex;
    RtonDocument* mDocument = nullptr;
    int32_t mBaseResolution = 0;
    int32_t mArtResolution = 0;
    uint32_t mLocale = kDefaultResourceLocale;
    std::vector<ResourceInfoClass*> mEntryTypes;
    std::map<std::string, ResourceInfoClass*> mTypesByName;
    ResourceInfoClass* mImageType = nullptr;
    std::map<std::string, ResourceInfo*> mPathTable;
    std::string mResolutionSuffix;
    std::string mLocaleSuffix;
    std::string mBothSuffix;
    bool mSuffixesBuilt = false;
    SharedImageMap mUngroupedSharedImages;
    Settings mSettings;
    std::string mError;
    int32_t mContentVersion = 0;
    uint32_t mSlotCount = 0;
    bool mTablesCreated = false;
    // Entries that lost their table slot (a later entry took it, or the slot
    // lies beyond the reserved ones): kept here so they are still destroyed.
    std::vector<std::unique_ptr<ResourceInfo>> mUnplacedEntries;
    // Groups whose load on demand failed since the last Init or requested load.
    std::set<const ResourceGroup*> mFailedOnDemand;
};

// The application's resource manager, used by the id functions below; not owned.
void SetAppResourceManager(ResourceManager* manager);
ResourceManager* GetAppResourceManager();

// ---- resource ids by name and slot ----

// The slot of the entry with that id (hashed ids allowed), or -1.
int32_t GetResourceSlot(const char* id);
bool ResourceExists(const std::string& id);
// The resource id of a slot: table 8198, generation 1; null for 0xFFFFFFFF.
RtId MakeResourceRtId(uint32_t slot);
// The object the application's resource manager holds under that id when it is of the class
// (or derives from it; any class when cls is null); null otherwise.
RtObject* FindResourceObject(const char* id, RtClass* cls);
bool InitResourceManager(int32_t baseResolution, int32_t artResolution, const std::vector<std::string>& prefixes,
                         const std::string& bundleName, const std::string& manifestPath);

}  // namespace Tavo
