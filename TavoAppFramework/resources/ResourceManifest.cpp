// Reading the resource manifest ("properties\resources.rton") into groups and entries.

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/rton/RtonDocument.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtDbTable.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace Tavo {

namespace {

// Leaves the container entered on the manifest reader when it goes out of scope.
class ManifestLevel {
public:
    // Expects a container that has just been entered successfully and does not enter one itself,
    // so it is created only after the result of EnterArray or EnterObject has been checked. Nested
    // levels are left innermost first, because C++ destroys locals in reverse order.
    explicit ManifestLevel(RtonDocument& document) : mDocument(document) {}
    ~ManifestLevel() { mDocument.Leave(); }
    ManifestLevel(const ManifestLevel&) = delete;
    ManifestLevel& operator=(const ManifestLevel&) = delete;

private:
    RtonDocument& mDocument;
};

// The decimal integer at the start of a text: leading blanks and a sign
// allowed, digits up to the first other character, 0 without digits.
int32_t LeadingResolution(const std::string& text)
{
    // strtoll stops at the first character that is not a digit, so "768x" gives 768 and "abc"
    // gives 0. Going through long long lets a number too large for int32_t be clamped instead of
    // wrapping round.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Packs the first four characters with the first in the highest byte: "ENUS" becomes 0x454E5553,
// the same value as kDefaultResourceLocale. The text must have at least four characters, which
// ApplyGroupVariant checks. The uint8_t casts keep characters above 0x7F from being sign-extended
// over the other bytes.
uint32_t LocaleCode(const std::string& text)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 | static_cast<uint8_t>(text[3]);
}

}  // namespace

// ---- accessors on the element being read ----

int32_t ResourceManager::ReadInt(const char* key, int32_t defaultValue) const
{
    return mDocument != nullptr ? mDocument->GetInt32(mDocument->LocateValue(key), defaultValue) : defaultValue;
}

bool ResourceManager::ReadBool(const char* key, bool defaultValue) const
{
    return mDocument != nullptr ? mDocument->GetBool(mDocument->LocateValue(key), defaultValue) : defaultValue;
}

double ResourceManager::ReadReal(const char* key, double defaultValue) const
{
    return mDocument != nullptr ? mDocument->GetDouble(mDocument->LocateValue(key), defaultValue) : defaultValue;
}

std::string ResourceManager::ReadText(const char* key) const
{
    return mDocument != nullptr ? mDocument->ValueToText(mDocument->LocateValue(key), std::string()) : std::string();
}

bool ResourceManager::ReadString(const char* key, std::string& text) const
{
    const char* characters = mDocument != nullptr ? mDocument->GetCString(mDocument->LocateValue(key)) : nullptr;
    // On failure the text stays as the caller set it, which ParseGroups relies on when "type" is
    // absent.
    if (characters == nullptr)
        return false;
    text = characters;
    return true;
}

bool ResourceManager::IsArrayMember(const char* key) const
{
    return mDocument != nullptr && mDocument->IsArray(mDocument->LocateValue(key));
}

bool ResourceManager::ReadJoinedArray(const char* key, std::string& joined) const
{
    if (mDocument == nullptr)
        return false;
    uint32_t count = 0;
    if (!mDocument->EnterArray(key, count))
        return false;
    // Created only once EnterArray has succeeded, so that Leave is never called for a level that
    // was not entered.
    ManifestLevel level(*mDocument);
    joined.clear();
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0)
            joined.push_back('\\');
        joined += mDocument->ValueToText(mDocument->LocateValue(std::string()), std::string());
    }
    return true;
}

// ---- the file ----

bool ResourceManager::ParseResourcesFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!mServices.mReadDataFile(path, bytes)) {
        DebugTrace("ResourceManager::ParseResourcesFile: Failed ReadBuffer from [%s]\n", path.c_str());
        return SetError("Unable to read resource file: " + path);
    }
    // The byte buffer is declared before the document and therefore outlives it.
    RtonDocument document(bytes.data(), bytes.size());
    if (!document.BeginReading())
        return SetError("Invalid document object in resource file: " + path);
    mDocument = &document;
    // Clears mDocument on every return below, errors included, since it points to a local of this
    // function. Being declared after the document, this guard runs before the document is
    // destroyed.
    struct DocumentRelease {
        ResourceManager& manager;
        ~DocumentRelease() { manager.mDocument = nullptr; }
    } release{*this};

    // A missing version reads as 0 and is refused like a wrong one.
    if (ReadInt("version", 0) != 1)
        return SetError("Version mismatch in resource file: " + path);
    mContentVersion = ReadInt("content_version", 0);
    // A missing count means 0 reserved slots. The count is bounded by the file size in bytes: a
    // file of 500 bytes may ask for at most 500 slots.
    const int32_t slotCount = ReadInt("slot_count", 0);
    // Every reserved slot costs memory in two tables: a count beyond what the
    // file could describe is refused before anything is allocated.
    if (slotCount < 0 || static_cast<uint64_t>(slotCount) > bytes.size() ||
        static_cast<uint32_t>(slotCount) > kMaxSlotCount)
        return SetError(FormatString("Invalid slot count %d in resource file: %s", slotCount, path.c_str()));
    // Must come before ParseGroups, because PlaceEntry files each entry in these tables as it is
    // read.
    CreateTables(static_cast<uint32_t>(slotCount));
    ParseGroups(path);
    // Parsing goes on after some errors, so the outcome is judged by the recorded error text. An
    // error still recorded from before this call would also make the result false.
    return !HasError();
}

// A fault in the list itself (an element that is no object, a missing id, an unknown type) ends
// the reading. An error inside one group ends at most that group, and the next group is still
// read.
void ResourceManager::ParseGroups(const std::string& path)
{
    uint32_t count = 0;
    if (!mDocument->EnterArray("groups", count)) {
        SetError("No \"groups\" array found in resource file: " + path);
        return;
    }
    ManifestLevel groupsLevel(*mDocument);
    for (uint32_t i = 0; i < count; ++i) {
        if (!mDocument->EnterObject(std::string())) {
            SetError(FormatString("Unable to read object for group index %d", static_cast<int32_t>(i)));
            return;
        }
        ManifestLevel groupLevel(*mDocument);
        const std::string id = ReadText("id");
        if (id.empty()) {
            SetError(FormatString("No id specified on group index %d", static_cast<int32_t>(i)));
            return;
        }
        std::string type;
        // A missing type stays empty here and is reported below as an unrecognized type.
        ReadString("type", type);
        if (type == "simple") {
            if (ResourceGroup* group = GetOrCreateGroup(id, false))
                ParseSimpleGroup(*group);
        } else if (type == "composite") {
            if (ResourceGroup* group = GetOrCreateGroup(id, true))
                ParseCompositeGroup(*group);
        } else {
            SetError(FormatString("Unrecognized group type \"%s\" on group \"%s\"", type.c_str(), id.c_str()));
            return;
        }
    }
}

// Absent values leave the group as it was, so a variant given by a composite's subgroup list
// survives if the group's own element names none. Entries copy resolution and locale when they are
// parsed, so a later change to the group does not reach them.
void ResourceManager::ApplyGroupVariant(ResourceGroup& group, bool readRes, bool readLoc)
{
    if (readRes) {
        const std::string res = ReadText("res");
        if (!res.empty())
            group.mResolution = LeadingResolution(res);
    }
    if (readLoc) {
        // Shorter texts are ignored; characters after the fourth are not used.
        const std::string loc = ReadText("loc");
        if (loc.size() >= 4)
            group.mLocale = LocaleCode(loc);
    }
}

void ResourceManager::ParseSimpleGroup(ResourceGroup& group)
{
    // The variant has to be known first, since ParseResource builds it into the key of each entry.
    ApplyGroupVariant(group, true, true);
    ParseGroupResources(group);
}

void ResourceManager::ParseGroupResources(ResourceGroup& group)
{
    uint32_t count = 0;
    if (!mDocument->EnterArray("resources", count)) {
        SetError("Missing resources array");
        return;
    }
    ManifestLevel level(*mDocument);
    for (uint32_t i = 0; i < count; ++i) {
        if (!ParseResource(group))
            return;
    }
}

bool ResourceManager::ParseResource(ResourceGroup& group)
{
    if (!mDocument->EnterObject(std::string()))
        return SetError("No resource \"type\" found");
    ManifestLevel level(*mDocument);
    std::string typeName;
    if (!ReadString("type", typeName))
        return SetError("No resource \"type\" found");
    ResourceInfoClass* type = FindResourceType(typeName);
    if (type == nullptr)
        return SetError(FormatString("Unsupported resource type \"%s\"", typeName.c_str()));
    // The filter runs while the element is entered, so it can use the Read accessors. A refused
    // entry is skipped without an error, and the answer true lets the group continue.
    if (type->mEntryFilter != nullptr && !type->mEntryFilter(*this))
        return true;
    std::unique_ptr<ResourceInfo> entry(dynamic_cast<ResourceInfo*>(type->CreateInstance()));
    if (entry == nullptr)
        return SetError(FormatString("Unsupported resource type \"%s\"", typeName.c_str()));
    const int32_t slot = ReadInt("slot", -1);
    // This reference outlives the move into PlaceEntry, after which the entry pointer is null.
    ResourceInfo& placed = *entry;
    std::string path;
    if (!ReadJoinedArray("path", path))
        return SetError("No path specified.");
    entry->mPath = path;
    entry->mProgramMade = path == "!program";
    std::string id = ReadText("id");
    if (id.empty())
        id = GetFileNamePart(path, true);
    // The key tells variants of one id apart: id "LOGO" at resolution 1536 and locale ENUS gives
    // "LOGO|1536||454e5553", with the locale alone "LOGO||454e5553", and with neither plain
    // "LOGO".
    std::string key = id;
    if (group.mResolution != 0)
        key = FormatString("%s|%d", key.c_str(), group.mResolution);
    if (group.mLocale != 0)
        key = FormatString("%s||%8x", key.c_str(), group.mLocale);
    // Duplicates are judged per type, so two types may share an id. The check precedes all filing,
    // so a refused entry is destroyed without leaving a pointer behind.
    if (type->mEntries.count(key) != 0)
        return SetError(FormatString("Resource already defined: %s", path.c_str()));

    entry->mManager = this;
    entry->mGroup = &group;
    entry->mResolution = group.mResolution;
    entry->mLocale = group.mLocale;
    entry->mKey = key;
    // Paths starting with '!' are not filed for lookup by path. The others are normalized, so
    // images/logo and Images\Logo share one key, and the last entry read with a path takes it.
    if (path.empty() || path[0] != '!') {
        std::string pathKey = UppercaseString(path);
        std::replace(pathKey.begin(), pathKey.end(), '/', '\\');
        mPathTable[pathKey] = entry.get();
    }
    // The type, the group and the path table hold plain pointers; ownership passes to PlaceEntry,
    // so these must be taken before the move.
    type->mEntries[key] = entry.get();
    group.mEntries.push_back(entry.get());
    PlaceEntry(std::move(entry), slot);
    // Parse runs with the entry already filed. If it fails, the entry stays filed, Apply is not
    // called and the rest of the group is not read.
    if (!placed.Parse())
        return false;
    placed.Apply();
    return true;
}

// Takes over the entry and hands it to exactly one owner: the info table, the hidden table or
// mUnplacedEntries.
void ResourceManager::PlaceEntry(std::unique_ptr<ResourceInfo> entry, int32_t slot)
{
    RtDb& db = RtDb::GetInstance();
    // A slot number no id can hold would come out as a smaller slot: such an
    // entry gets no slot at all.
    if (slot > static_cast<int32_t>(RtId::kMaxLongSlot))
        slot = -1;
    if (slot < 0) {
        RtDbTable* hidden = db.GetTable(kResourceInfoHiddenTable);
        const RtId id = hidden != nullptr ? hidden->AddObject(entry.get(), RtOwnership::Owned, false) : RtId();
        if (!id.IsNull()) {
            entry->mInfoId = id;
            // Released only after the table has returned an id; until then the unique_ptr still
            // owns the entry.
            entry.release();
        } else {
            mUnplacedEntries.push_back(std::move(entry));
        }
        return;
    }
    const RtId id = RtId::FromSlot(static_cast<uint32_t>(slot), 1, kResourceInfoTable);
    entry->mInfoId = id;
    RtDbTable* info = db.GetTable(kResourceInfoTable);
    if (info == nullptr || static_cast<uint32_t>(slot) >= mSlotCount || !info->IsValid(id)) {
        // Beyond the reserved slots: the entry is filed and loadable by id,
        // but its slot id resolves to nothing.
        mUnplacedEntries.push_back(std::move(entry));
        return;
    }
    // A later entry with the same slot takes it; the earlier one stays filed
    // under its key and moves to the hidden table, so that its resource can
    // never be mistaken for the slot's.
    auto* earlier = dynamic_cast<ResourceInfo*>(info->GetObject(id));
    info->SetObject(id, entry.release());
    // The slot -1 leads straight to the hidden branch, so this recursion is one step deep. If two
    // entries name slot 5, the second holds it and the first receives a new info id from the
    // hidden table.
    if (earlier != nullptr)
        PlaceEntry(std::unique_ptr<ResourceInfo>(earlier), -1);
}

// Only links subgroups; their resources are read from their own "simple" elements. Unlike
// ParseGroups, a faulty element is recorded and skipped, and the remaining ones are still read.
void ResourceManager::ParseCompositeGroup(ResourceGroup& group)
{
    uint32_t count = 0;
    if (!mDocument->EnterArray("subgroups", count)) {
        SetError(FormatString("No subgroup array on composite group \"%s\"", group.mName.c_str()));
        return;
    }
    ManifestLevel level(*mDocument);
    for (uint32_t j = 0; j < count; ++j) {
        const bool entered = mDocument->EnterObject(std::string());
        const std::string id = entered ? ReadText("id") : std::string();
        if (id.empty()) {
            SetError(FormatString("No id specified on subgroup %d within composite group \"%s\"",
                                  static_cast<int32_t>(j), group.mName.c_str()));
            // The guard for this level is created only after the id check, so this path has to
            // leave the object itself.
            if (entered)
                mDocument->Leave();
            continue;
        }
        ManifestLevel subgroupLevel(*mDocument);
        ResourceGroup* subgroup = GetOrCreateGroup(id, false);
        if (subgroup == nullptr)
            continue;
        // Only simple groups nest: a composite inside a composite would load
        // through itself.
        if (subgroup->mComposite) {
            SetError(FormatString("Composite group \"%s\" listed as a subgroup of \"%s\"", id.c_str(),
                                  group.mName.c_str()));
            continue;
        }
        ApplyGroupVariant(*subgroup, true, true);
        // A subgroup listed twice is linked once.
        if (std::find(group.mSubgroups.begin(), group.mSubgroups.end(), subgroup) == group.mSubgroups.end())
            group.mSubgroups.push_back(subgroup);
        // A subgroup named by several composites is in the list of each, but its parent is the one
        // read last.
        subgroup->mParent = &group;
    }
}

}  // namespace Tavo
