/*
 * Opens a resource bundle found in a list of folders, checks its directory, and loads the bundle's
 * groups from separate .rsg files into slots of pools that the driver allocates. The directory
 * stays in memory while the bundle is open, because the name indexes, groups and texture entries
 * point into it. A load is first queued, then Update on the constructing thread carries it out,
 * one load at a time: the resident part goes into the slot, the texture part goes through the
 * driver, and the finished load is retired as resident or unloaded again. File queries are
 * answered without a copy from the slot memory of resident groups, through each group's own name
 * index.
 */
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <sched.h>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/files/PakInterface.h"

namespace Tavo {

namespace {

// The longest a forced load sleeps between pumps when no block arrives; every
// block, the end of a segment and a stop wake it sooner.
constexpr uint32_t kForceLoadWaitMs = 10;

// Smallest pitch a linear, uncompressed texture can have: 4 bytes per pixel at width 100 gives
// 400. CheckTextureEntry limits the width to 16384 before it calls this, which keeps the 32-bit
// product small.
uint32_t RsbMgrBytesPerRow(uint32_t format, uint32_t width)
{
    return BaseResStreamsDriver::BytesPerPixel(format) * width;
}

}  // namespace

// The constructing thread becomes the main thread. Update does its work on that thread alone, so
// the manager has to be built on the thread that will pump it.
RSBResStreamsManager::RSBResStreamsManager(RSBManagerServices services)
    : mServices(std::move(services)), mMainThread(std::this_thread::get_id())
{
}

// Shutdown hands allocated pools back through the driver, so the driver passed in the services has
// to outlive the manager.
RSBResStreamsManager::~RSBResStreamsManager() { Shutdown(); }

// Milliseconds from the supplied clock, or else from the steady clock. The two have different
// origins, so only differences between two results mean anything.
int64_t RSBResStreamsManager::Now() const
{
    if (mServices.mNowMs)
        return mServices.mNowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An unknown state gives an empty string, not null, so the result can go straight into a format
// string.
const char* RSBResStreamsManager::StateName(int32_t state)
{
    switch (state) {
    case kRsbNotResident:
        return "NOT RESIDENT";
    case kRsbDeleting:
        return "DELETING";
    case kRsbPreparing:
        return "PREPARING";
    case kRsbResident:
        return "RESIDENT";
    default:
        return "";
    }
}

// Folders are searched in the order they were added and a repeated one is ignored, so adding a
// path again does not change its priority.
void RSBResStreamsManager::AddSearchPath(const std::string& path)
{
    if (std::find(mSearchPaths.begin(), mSearchPaths.end(), path) == mSearchPaths.end())
        mSearchPaths.push_back(path);
}

// Returns the first folder's match and leaves path empty when there is none. OpenFile is called
// with paths from here, so a success also proves that mFiles is not null.
bool RSBResStreamsManager::FindInSearchPaths(const std::string& name, std::string& path)
{
    path.clear();
    if (mServices.mFiles == nullptr)
        return false;
    for (const std::string& folder : mSearchPaths) {
        // Folder and name are joined as they are, with no separator put in: "data/" and "a.rsg"
        // give "data/a.rsg", while "data" would give "dataa.rsg".
        const std::string candidate = folder + name;
        if (mServices.mFiles->Exists(candidate)) {
            path = candidate;
            return true;
        }
    }
    return false;
}

// Starts a read and blocks until it ends, yielding while the status is 1. The size asked for is
// often rounded up past the end of the file, so a short read still succeeds when at least the
// needed bytes arrived.
bool RSBResStreamsManager::ReadBlocks(IFile& file, uint8_t* destination, uint32_t size, uint64_t needed)
{
    if (!file.Read(destination, size))
        return false;
    int status = file.GetReadStatus();
    while (status == 1) {
        sched_yield();
        status = file.GetReadStatus();
    }
    return status == 0 && file.GetBytesRead() >= needed;
}

// Fills mDirectory in two steps, because the directory's size is only known once the first block
// is in. False means a failed read or an impossible size. True with nothing but a header kept
// means the magic did not match, which Init checks again.
bool RSBResStreamsManager::ReadDirectory()
{
    mDirectory.clear();
    std::vector<uint8_t> first(RSB::kDirectoryReadBlock, 0);
    mBundleFile->Seek(0);
    const uint64_t fileSize = mBundleFile->GetSize();
    // A bundle shorter than one block is accepted: only the smaller of the file size and the block
    // has to arrive, and the rest of the buffer stays zero.
    if (!ReadBlocks(*mBundleFile, first.data(), RSB::kDirectoryReadBlock,
                    std::min<uint64_t>(fileSize, RSB::kDirectoryReadBlock)))
        return false;
    uint32_t magic = RSB::Word(first.data());
    uint32_t version = RSB::Word(first.data() + RSB::kHdrVersion);
    const bool swapped = magic != RSB::kMagic;
    if (swapped)
        version = __builtin_bswap32(version);
    // The word that holds the directory size moved with version 4, so the version has to be read,
    // and swapped if needed, before the size.
    uint32_t size = RSB::Word(first.data() + (version >= 4 ? RSB::kHdrDirectorySize : RSB::kHdrDirectorySizeOld));
    if (swapped)
        size = __builtin_bswap32(size);
    if (swapped) {
        // Keep the header so that the caller can report the byte order.
        mDirectory.assign(first.begin(), first.begin() + RSB::kDirectoryHeaderSize);
        return true;
    }
    // The size comes from the file, so it is bounded before it is used for an allocation. The
    // lower bound also lets later code read every header word without a check of its own.
    if (size < RSB::kDirectoryHeaderSize || size > kMaxDirectorySize || size > fileSize)
        return false;
    mDirectory.assign(size, 0);
    std::memcpy(mDirectory.data(), first.data(), std::min<uint32_t>(size, RSB::kDirectoryReadBlock));
    if (size > RSB::kDirectoryReadBlock) {
        // What is left is rounded up to whole 2048-byte units: 5000 remaining bytes become 3
        // units, or 6144. There is no Seek, as the read carries on where the first block ended.
        // Only the real remainder is required and copied.
        std::vector<uint8_t> rest((size - RSB::kDirectoryReadBlock + 2047) / 2048 * 2048, 0);
        if (!ReadBlocks(*mBundleFile, rest.data(), static_cast<uint32_t>(rest.size()), size - RSB::kDirectoryReadBlock)) {
            mDirectory.clear();
            return false;
        }
        std::memcpy(mDirectory.data() + RSB::kDirectoryReadBlock, rest.data(), size - RSB::kDirectoryReadBlock);
    }
    return true;
}

// Returns an empty string for a usable entry, otherwise the reason it was refused. It asks the
// driver for sizes, so mDriver has to be set, which Init checks first.
std::string RSBResStreamsManager::CheckTextureEntry(const uint8_t* entry)
{
    const uint32_t width = RSB::Word(entry + RSB::kTexWidth), height = RSB::Word(entry + RSB::kTexHeight);
    const uint32_t pitch = RSB::Word(entry + RSB::kTexPitch), format = RSB::Word(entry + RSB::kTexFormat);
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return "texture size out of range";
    IResStreamsDriver& driver = *mServices.mDriver;
    const uint64_t size = driver.GetTextureDataSize(entry);
    const uint32_t unit = driver.GetTextureDataUnit(entry);
    // Texture data is processed in units, so a unit has to fit one decompress block and has to
    // divide both the data size and the padding. Zero is tested first because the unit is used as
    // a divisor.
    if (size == 0 || unit == 0 || unit > driver.GetDecompressBlockSize() || size % unit != 0 ||
        RSB::kTexturePadding % unit != 0)
        return "texture data cannot be cut into units";
    if (BaseResStreamsDriver::IsTiled(format)) {
        // The tile row is the width rounded up to 32 pixels, at 64 bytes per 32: width 100 gives
        // (100 + 31) / 32 = 4, so the pitch must be at least 256.
        if (pitch < (width + 31) / 32 * 64)
            return "tile pitch too small";
    } else if (!BaseResStreamsDriver::IsCompressed(format) && pitch < RsbMgrBytesPerRow(format, width)) {
        return "row pitch too small";
    }
    return {};
}

// Proves once that the tables and indexes lie inside mDirectory, so that Init and the group
// accessors can follow offsets without checking again. As a side effect it sets the three name
// indexes. After a failure these may be partly set, and Init clears them through Shutdown. Returns
// an empty string when all is well.
std::string RSBResStreamsManager::CheckDirectory()
{
    const uint8_t* d = mDirectory.data();
    const uint64_t size = mDirectory.size();
    auto word = [d](uint32_t offset) { return RSB::Word(d + offset); };
    // Turns a size and offset pair from the header into a name index over the directory's own
    // memory. The offset has to be a multiple of 4 because the bytes are read as 32-bit words, and
    // the length is passed on in words, hence bytes / 4.
    auto index = [&](uint32_t sizeAt, uint32_t offsetAt, RSBNameIndex& out, bool optional) -> bool {
        const uint32_t bytes = word(sizeAt), offset = word(offsetAt);
        // An offset of 0xFFFFFFFF marks an index that was left out. Only the file index may be
        // missing; GetGroupForFile then finds files in loaded groups alone.
        if (optional && offset == 0xFFFFFFFF) {
            out = {};
            return true;
        }
        if (offset % 4 != 0 || !RSB::RangeInside(offset, bytes, size))
            return false;
        out = RSBNameIndex(reinterpret_cast<const uint32_t*>(d + offset), bytes / 4);
        return true;
    };
    if (!index(RSB::kHdrFileIndexSize, RSB::kHdrFileIndexOffset, mFileIndex, true) ||
        !index(RSB::kHdrGroupIndexSize, RSB::kHdrGroupIndexOffset, mGroupIndex, false) ||
        !index(RSB::kHdrCompositeIndexSize, RSB::kHdrCompositeIndexOffset, mCompositeIndex, false))
        return "name index outside the directory";
    const uint32_t poolCount = word(RSB::kHdrPoolCount), poolTable = word(RSB::kHdrPoolTableOffset);
    const uint32_t poolStride = word(RSB::kHdrPoolEntrySize);
    // The stride comes from the bundle and may be larger than the fields read here, so tables are
    // stepped by it and only a minimum is demanded. Count times stride is done in 64 bits, since
    // two 32-bit values can overflow 32.
    if (poolStride < RSB::kPoolEntryMinSize || !RSB::RangeInside(poolTable, uint64_t{poolCount} * poolStride, size))
        return "pool table outside the directory";
    for (uint32_t p = 0; p < poolCount; ++p) {
        const uint8_t* entry = d + poolTable + uint64_t{p} * poolStride;
        // The same slot-count clamp as Init; a pool no driver would allocate is a damaged bundle.
        const uint64_t slots = std::min<uint32_t>(RSB::Word(entry + RSB::kPoolSlotCount), kMaxPoolSlots);
        if (slots * RSB::Word(entry + RSB::kPoolSlotSize) > BaseResStreamsDriver::kMaxPoolBytes)
            return "pool larger than a driver allocates";
    }
    const uint32_t groupCount = word(RSB::kHdrGroupCount), groupTable = word(RSB::kHdrGroupTableOffset);
    const uint32_t groupStride = word(RSB::kHdrGroupEntrySize);
    if (groupStride < RSB::kGroupEntryMinSize || !RSB::RangeInside(groupTable, uint64_t{groupCount} * groupStride, size))
        return "group table outside the directory";
    const uint32_t compositeStride = word(RSB::kHdrCompositeEntrySize);
    // Only the stride is tested here. The place of a composite entry is checked in CompositeEntry
    // each time one is looked up.
    if (mCompositeIndex.IsPresent() && compositeStride < RSB::kCompositeEntryMinSize)
        return "composite stride too small";
    const uint32_t textureTable = word(RSB::kHdrTextureTableOffset), textureStride = word(RSB::kHdrTextureEntrySize);
    for (uint32_t g = 0; g < groupCount; ++g) {
        const uint8_t* entry = d + groupTable + uint64_t{g} * groupStride;
        const uint32_t pool = RSB::Word(entry + RSB::kGrpPoolIndex);
        if (pool >= poolCount)
            return "group names a missing pool";
        const uint8_t* poolEntry = d + poolTable + uint64_t{pool} * poolStride;
        const uint64_t header = RSB::Word(entry + RSB::kGrpHeaderSize);
        // Added in 64 bits, so two large 32-bit sizes cannot wrap to a small sum that seems to fit
        // the slot.
        const uint64_t loaded = header + RSB::Word(entry + RSB::kGrpResidentSize);
        // The lower bound keeps the index offset word inside the group's header, where
        // OnResidentPartLoaded reads it. It also means that a group has at least some bytes to
        // load, so StartResidentLoad always has a pipeline to start for a checked group.
        if (header < RSB::kRsgIndexOffset + 4 || loaded > RSB::Word(poolEntry + RSB::kPoolSlotSize))
            return "group does not fit its pool slot";
        const uint32_t textures = RSB::Word(entry + RSB::kGrpTextureCount);
        if (textures > 0) {
            const uint64_t first = RSB::Word(entry + RSB::kGrpFirstTexture);
            // first + textures < 2^33 and the stride < 2^32, so the product could wrap past 64 bits:
            // compare the entry count with what the directory can hold instead.
            if (textureStride < RSB::kTextureEntryMinSize || textureTable > size ||
                first + textures > (size - textureTable) / textureStride)
                return "group textures outside the directory";
            uint64_t textureBytes = 0;
            for (uint32_t t = 0; t < textures; ++t) {
                const uint8_t* texture = d + textureTable + (first + t) * textureStride;
                std::string problem = CheckTextureEntry(texture);
                if (!problem.empty())
                    return problem;
                // The driver makes room for every texture of a group when the group loads.
                textureBytes += mServices.mDriver->GetTextureDataSize(texture);
                if (textureBytes > kMaxGroupTextureBytes)
                    return "group textures larger than a group may hold";
            }
        }
    }
    return {};
}

// Opens the bundle and builds the pool and group tables; no group is loaded and no pool memory is
// allocated yet. rsbName is a bare file name looked up in searchPaths. A bundle that is already
// open is closed before the name is examined, so a refused name leaves none open.
bool RSBResStreamsManager::Init(const std::vector<std::string>& searchPaths, const std::string& rsbName)
{
    if (mServices.mDriver == nullptr) {
        DebugTrace("mResStreamsDriver is nullptr");
        return false;
    }
    if (IsOpen())
        Shutdown();
    if (rsbName.find('/') != std::string::npos) {
        DebugTrace("Do not initialize RSBResStreamsManager with a path on the RSB (use searchPath instead)");
        return false;
    }
    mSearchPaths = searchPaths;
    mLastError.clear();
    const int64_t started = Now();
    std::string path;
    if (!FindInSearchPaths(rsbName, path)) {
        DebugTrace("Could not find RSB in search path");
        mLastError = "bundle not found";
        return false;
    }
    mRsbPath = path;
    // The bundle file supplies only the directory here; the data of a group comes from its own
    // .rsg file, opened when the load is queued.
    mBundleFile = mServices.mFiles->OpenFile(path);
    if (mBundleFile == nullptr) {
        DebugTrace("Couldn't CreateFileDirect at %s", path.c_str());
        return false;
    }
    // A bundle that fails here is closed again, so IsOpen answers false.
    const bool read = ReadDirectory();
    if (!read || mDirectory.empty()) {
        DebugTrace("mCommonBuffer couldn't convert to uint8 from filepath %s", path.c_str());
        mLastError = "directory could not be read";
        Shutdown();
        return false;
    }
    // ReadDirectory reports success for a header whose magic differs, so this test has to come
    // before CheckDirectory, which takes the words in native byte order.
    if (RSB::Word(mDirectory.data()) != RSB::kMagic) {
        DebugTrace("The RSB should have been created specificly for the endianness of this platform. It wasn't. at  %s",
                   path.c_str());
        Shutdown();
        return false;
    }
    const std::string problem = CheckDirectory();
    if (!problem.empty()) {
        DebugTrace("Damaged RSB %s: %s", path.c_str(), problem.c_str());
        mLastError = problem;
        Shutdown();
        return false;
    }
    uint8_t* d = mDirectory.data();
    const uint32_t poolCount = RSB::Word(d + RSB::kHdrPoolCount), poolTable = RSB::Word(d + RSB::kHdrPoolTableOffset);
    const uint32_t poolStride = RSB::Word(d + RSB::kHdrPoolEntrySize);
    for (uint32_t p = 0; p < poolCount; ++p) {
        const uint8_t* entry = d + poolTable + uint64_t{p} * poolStride;
        // Pools and groups are held through unique_ptr so their addresses stay put while the
        // vectors grow; groups, load descriptors and slot tables keep raw pointers to them.
        auto pool = std::make_unique<Pool>();
        pool->mName = RSB::ReadName(entry);
        pool->mSlotSize = RSB::Word(entry + RSB::kPoolSlotSize);
        pool->mSecondSize = RSB::Word(entry + RSB::kPoolSecondSize);
        // Has to be the same clamp as in CheckDirectory, where the total pool size was tested with
        // the clamped count.
        pool->mSlotCount = std::min<uint32_t>(RSB::Word(entry + RSB::kPoolSlotCount), kMaxPoolSlots);
        pool->mFlags = RSB::Word(entry + RSB::kPoolFlags);
        // An occupant is the group that owns the slot, from the moment its load is queued. A
        // texture holder is the group whose textures were last made for the slot, and it may stay
        // there after that group is unloaded.
        pool->mOccupants.assign(pool->mSlotCount, nullptr);
        pool->mTextureHolders.assign(pool->mSlotCount, nullptr);
        pool->mSlots.resize(pool->mSlotCount);
        mPools.push_back(std::move(pool));
    }
    const uint32_t groupCount = RSB::Word(d + RSB::kHdrGroupCount), groupTable = RSB::Word(d + RSB::kHdrGroupTableOffset);
    const uint32_t groupStride = RSB::Word(d + RSB::kHdrGroupEntrySize);
    const uint32_t textureTable = RSB::Word(d + RSB::kHdrTextureTableOffset);
    const uint32_t textureStride = RSB::Word(d + RSB::kHdrTextureEntrySize);
    for (uint32_t g = 0; g < groupCount; ++g) {
        uint8_t* entry = d + groupTable + uint64_t{g} * groupStride;
        RSB::PutWord(entry + RSB::kGrpDataOffset, 0);
        auto group = std::make_unique<Group>();
        group->mName = RSB::ReadName(entry);
        group->mDataSize = RSB::Word(entry + RSB::kGrpDataSize);
        group->mPoolIndex = RSB::Word(entry + RSB::kGrpPoolIndex);
        // The index needs no check here, as CheckDirectory refuses a group that names a missing
        // pool.
        group->mPool = mPools[group->mPoolIndex].get();
        // Points into mDirectory, so the directory must not be resized or cleared while groups
        // exist.
        group->mEntry = entry;
        group->mTextureCount = RSB::Word(entry + RSB::kGrpTextureCount);
        // A group without textures may name any first entry: only checked entries become pointers.
        group->mFirstTextureEntry =
            group->mTextureCount > 0
                ? d + textureTable + uint64_t{RSB::Word(entry + RSB::kGrpFirstTexture)} * textureStride
                : nullptr;
        group->mTextureEntrySize = textureStride;
        mGroups.push_back(std::move(group));
    }
    DebugTrace("LoadResStreamPackage: %dms\n", static_cast<int>(Now() - started));
    return true;
}

// Returns the manager to its unopened state, and also cleans up after an Init that failed halfway,
// so each step copes with parts that were not set. The search paths and the last error are kept.
void RSBResStreamsManager::Shutdown()
{
    if (mPipeline != nullptr) {
        // The pipeline goes first: it uses the file and the descriptor of the current load and
        // writes into slot memory, all of which are released below.
        mPipeline->StopAll();
        mPipeline.reset();
    }
    mCurrent = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        mQueue.clear();
    }
    for (auto& pool : mPools) {
        if (!pool->mAllocated || mServices.mDriver == nullptr)
            continue;
        for (uint32_t s = 0; s < pool->mSlotCount; ++s)
            if (pool->mTextureHolders[s] != nullptr)
                mServices.mDriver->AllocateTextures(*pool, static_cast<int32_t>(s), pool->mTextureHolders[s], nullptr);
        mServices.mDriver->FreePool(*pool);
        pool->mAllocated = false;
    }
    mGroups.clear();
    mPools.clear();
    mDirectory.clear();
    if (mBundleFile != nullptr)
        mBundleFile->Close();
    mBundleFile.reset();
    // The indexes are views into the directory that was just cleared, so they are reset with it.
    mFileIndex = mGroupIndex = mCompositeIndex = {};
    mError = false;
    mIdle = true;
}

// Finds a composite's entry, or null when no bundle is open or the entry would reach past the
// directory. The index is a plain one, without the composite bit. The sum is made in 64 bits,
// where a 32-bit offset plus a 32 by 32-bit product cannot overflow.
const uint8_t* RSBResStreamsManager::CompositeEntry(uint32_t index) const
{
    if (mDirectory.empty())
        return nullptr;
    const uint8_t* d = mDirectory.data();
    const uint64_t at = RSB::Word(d + RSB::kHdrCompositeTableOffset) +
                        uint64_t{index} * RSB::Word(d + RSB::kHdrCompositeEntrySize);
    if (!RSB::RangeInside(at, RSB::kCompositeEntryMinSize, mDirectory.size()))
        return nullptr;
    return d + at;
}

// Maps a name to an id: a group's index, or a composite's index with kCompositeBit set. Composites
// are looked up first, so a composite hides a plain group of the same name. Values that do not
// lead to an entry are ignored, and kNoGroup means nothing was found.
uint32_t RSBResStreamsManager::GetGroupId(const std::string& name)
{
    if (name.size() > RSB::kMaxPathLength)
        return RSB::kNoGroup;
    if (const uint32_t* value = mCompositeIndex.Find(name.c_str()))
        if (*value < RSB::kCompositeBit && CompositeEntry(*value) != nullptr)
            return *value | RSB::kCompositeBit;
    if (const uint32_t* value = mGroupIndex.Find(name.c_str()))
        if (*value < mGroups.size())
            return *value;
    return RSB::kNoGroup;
}

// Picks the members of a composite that suit the current art resolution and locale, where 0 in a
// member means any. At resolution 768, members marked 0 and 768 are taken and one marked 1536 is
// not. The list is worked out afresh at each call, so it follows a change of either setting.
std::vector<uint32_t> RSBResStreamsManager::ApplicableMembers(uint32_t compositeId)
{
    std::vector<uint32_t> members;
    const uint8_t* entry = CompositeEntry(compositeId & ~RSB::kCompositeBit);
    if (entry == nullptr)
        return members;
    const uint32_t resolution = mServices.mArtResolution ? mServices.mArtResolution() : 0;
    const uint32_t locale = mServices.mLocale ? mServices.mLocale() : 0;
    // The count is clamped so that a damaged one cannot lead past the entry's member array.
    const uint32_t count = std::min(RSB::Word(entry + RSB::kCmpMemberCount), RSB::kCmpMaxMembers);
    for (uint32_t m = 0; m < count; ++m) {
        const uint8_t* member = entry + RSB::kCmpMembers + m * RSB::kCmpMemberSize;
        const uint32_t group = RSB::Word(member), res = RSB::Word(member + 4), loc = RSB::Word(member + 8);
        if (group < mGroups.size() && (res == 0 || res == resolution) && (loc == 0 || loc == locale))
            members.push_back(group);
    }
    return members;
}

// A composite is as far along as its least advanced member, which relies on kRsbResident being the
// largest state value. With no member that applies, the result is kRsbResident, so such a
// composite counts as loaded.
int32_t RSBResStreamsManager::CompositeState(uint32_t compositeId)
{
    int32_t state = kRsbResident;
    for (uint32_t member : ApplicableMembers(compositeId))
        state = std::min(state, mGroups[member]->mState);
    return state;
}

// kNoGroup is dealt with before the composite bit is tested, so it is not taken for an id of
// either kind. A group whose textures are being reloaded is in the preparing state and answers
// false here.
bool RSBResStreamsManager::IsGroupLoaded(uint32_t id)
{
    if (id == RSB::kNoGroup)
        return false;
    if (id & RSB::kCompositeBit)
        return CompositeState(id) == kRsbResident;
    return id < mGroups.size() && mGroups[id]->mState == kRsbResident;
}

// Tells whether LoadGroup could find room now. A group that is preparing or resident already has
// its slot, so it passes even in a full pool. Nothing is reserved, and members of a composite are
// each tested on their own.
bool RSBResStreamsManager::CanLoadGroup(uint32_t id)
{
    if (id == RSB::kNoGroup)
        return false;
    if (id & RSB::kCompositeBit) {
        for (uint32_t member : ApplicableMembers(id))
            if (!CanLoadGroup(member))
                return false;
        return true;
    }
    if (id >= mGroups.size())
        return false;
    const Group& group = *mGroups[id];
    if (group.mState == kRsbPreparing || group.mState == kRsbResident)
        return true;
    const Pool& pool = *group.mPool;
    return std::find(pool.mOccupants.begin(), pool.mOccupants.end(), nullptr) != pool.mOccupants.end();
}

// Puts a load at the end of the queue and marks the group as preparing; the reading starts later,
// in StartNextLoad. A full load claims the first free slot at once, so no later request can take
// it. A textures-only load reuses the slot the group already has. On failure the state is
// unchanged and a claimed slot is given back. The callers hold mLock.
bool RSBResStreamsManager::QueueGroup(Group& group, bool texturesOnly)
{
    Pool& pool = *group.mPool;
    int32_t slot = group.mSlot;
    if (!texturesOnly) {
        auto free = std::find(pool.mOccupants.begin(), pool.mOccupants.end(), nullptr);
        if (free == pool.mOccupants.end())
            return false;
        slot = static_cast<int32_t>(free - pool.mOccupants.begin());
        pool.mOccupants[slot] = &group;
    }
    auto desc = std::make_unique<LoadDesc>();
    desc->mGroup = &group;
    desc->mPool = &pool;
    desc->mSlot = slot;
    desc->mHasResidentPart = !texturesOnly;
    desc->mHasTexturePart = true;
    // A textures-only load is not timed, so the time measured for the group's full load is kept.
    desc->mTimed = !texturesOnly;
    std::string path;
    if (!FindInSearchPaths(group.mName + ".rsg", path)) {
        DebugTrace(texturesOnly ? "Could not find group %s in search path trying to load GPU resources"
                                : "Could not find RSG %s in RSBResStreamsManager search path",
                   (group.mName + ".rsg").c_str());
    } else {
        desc->mFile = mServices.mFiles->OpenFile(path);
    }
    // This covers both a file that was not found and one that would not open. A textures-only load
    // claimed no slot, and its group still owns the one it has, so the occupant is cleared for a
    // full load only.
    if (desc->mFile == nullptr) {
        if (!texturesOnly)
            pool.mOccupants[slot] = nullptr;
        return false;
    }
    mIdle = false;
    group.mLoadFailed = false;
    mQueue.push_back(std::move(desc));
    group.mState = kRsbPreparing;
    return true;
}

// Queues a load and returns without waiting; true means queued, preparing or resident already. For
// a composite the members are queued in turn, and the first refusal ends the loop with false.
// Update has to be called for the load to progress.
bool RSBResStreamsManager::LoadGroup(uint32_t id)
{
    if (id == RSB::kNoGroup || !CanLoadGroup(id))
        return false;
    if (id & RSB::kCompositeBit) {
        for (uint32_t member : ApplicableMembers(id))
            if (!LoadGroup(member))
                return false;
        return true;
    }
    std::lock_guard<std::recursive_mutex> lock(mLock);
    Group& group = *mGroups[id];
    if (group.mState == kRsbPreparing || group.mState == kRsbResident)
        return true;
    DebugTrace("RSBResStreamsManager::LoadGroup(uint32 %d) mapping %s into the mFile of aLoadDesc \n",
               static_cast<int>(id), (group.mName + ".rsg").c_str());
    return QueueGroup(group, false);
}

// An id that leads nowhere gives an empty name.
std::string RSBResStreamsManager::GroupName(uint32_t id)
{
    if (id & RSB::kCompositeBit) {
        const uint8_t* entry = CompositeEntry(id & ~RSB::kCompositeBit);
        return entry != nullptr ? RSB::ReadName(entry) : std::string();
    }
    return id < mGroups.size() ? mGroups[id]->mName : std::string();
}

// Loads a group or composite and waits for it. It returns false when the load fails, when no slot
// is free, or when the stop flag is raised before the group is in. On another thread Update merely
// yields, so there the wait ends only if the main thread keeps pumping.
bool RSBResStreamsManager::ForceLoadGroup(uint32_t id, const char* reason)
{
    if (id == RSB::kNoGroup || (!(id & RSB::kCompositeBit) && id >= mGroups.size()))
        return false;
    const bool composite = (id & RSB::kCompositeBit) != 0;
    if (IsGroupLoaded(id))
        return true;
    const std::string name = GroupName(id);
    if (composite)
        DebugTrace("WARNING: (performance) Force loading composite %s because of %s\n", name.c_str(), reason);
    else if (name != "__MANIFESTGROUP__")
        DebugTrace("WARNING: (performance) Force loading group %s because of %s\n", name.c_str(), reason);
    const int32_t state = composite ? CompositeState(id) : mGroups[id]->mState;
    // Anything past not resident is already on its way and only has to be waited for. A composite
    // with one unloaded member has that state too, and LoadGroup then passes over the members that
    // are already preparing or resident.
    if (state == kRsbNotResident && !LoadGroup(id))
        return false;
    std::vector<uint32_t> members = composite ? ApplicableMembers(id) : std::vector<uint32_t>{id};
    while (!IsGroupLoaded(id)) {
        if (mServices.mStopFlag != nullptr && mServices.mStopFlag->load())
            break;
        bool failed = false;
        // A failed load is retired as not resident with mLoadFailed set. Without this test the
        // loop would wait forever for a group that is no longer in the queue.
        for (uint32_t member : members)
            failed = failed || mGroups[member]->mLoadFailed || mGroups[member]->mState == kRsbNotResident;
        if (failed) {
            DebugTrace("RSB Error: Could not load group '%s'.\n", name.c_str());
            return false;
        }
        Update();
        // The main thread pumps the pipeline: it sleeps until a block arrives
        // rather than spinning while the reading and inflating threads work.
        if (std::this_thread::get_id() == mMainThread) {
            if (mPipeline != nullptr)
                mPipeline->WaitForWork(kForceLoadWaitMs);
            else
                sched_yield();
        }
    }
    return IsGroupLoaded(id);
}

// Gives up the group's slot and, when that was the last one in use, the whole pool, unless the
// pool is flagged to keep its memory. Textures of a freed slot are left alone while the pool lives
// on; the next load into the slot replaces them.
void RSBResStreamsManager::FreeSlot(Group& group)
{
    Pool& pool = *group.mPool;
    // The slot is cleared only if this group is its occupant, so a group without a slot (-1) or
    // with an outdated number cannot free another group's place.
    if (group.mSlot >= 0 && static_cast<uint32_t>(group.mSlot) < pool.mSlotCount &&
        pool.mOccupants[group.mSlot] == &group) {
        pool.mOccupants[group.mSlot] = nullptr;
        // The group's bytes leave with it, unless the pool keeps its memory for the next one.
        if ((pool.mFlags & RSB::kPoolFlagKeepMemory) == 0 && pool.mAllocated)
            mServices.mDriver->ReleaseSlot(pool, group.mSlot);
    }
    group.mSlot = -1;
    // Queued loads occupy their slots as well, so a pool is not freed while a load that targets it
    // is waiting.
    const bool empty = std::all_of(pool.mOccupants.begin(), pool.mOccupants.end(), [](Group* g) { return g == nullptr; });
    if (!empty || (pool.mFlags & RSB::kPoolFlagKeepMemory) != 0 || !pool.mAllocated)
        return;
    // Textures still held from earlier groups are deleted before the pool they belong to is freed.
    for (uint32_t s = 0; s < pool.mSlotCount; ++s)
        if (pool.mTextureHolders[s] != nullptr)
            mServices.mDriver->AllocateTextures(pool, static_cast<int32_t>(s), pool.mTextureHolders[s], nullptr);
    if (mServices.mDriver->FreePool(pool)) {
        std::fill(pool.mOccupants.begin(), pool.mOccupants.end(), nullptr);
        std::fill(pool.mTextureHolders.begin(), pool.mTextureHolders.end(), nullptr);
        pool.mAllocated = false;
    }
}

bool RSBResStreamsManager::UnloadGroup(const std::string& name)
{
    const uint32_t id = GetGroupId(name);
    if (id == RSB::kNoGroup)
        return false;
    return UnloadGroup(id);
}

// Frees a resident group's slot and forgets all that pointed into it. Pointers from GetFileData
// and handles from OpenMemoryFile must no longer be used afterwards. For a composite, the members
// that apply now are unloaded and the result is true whatever their states were.
bool RSBResStreamsManager::UnloadGroup(uint32_t id)
{
    if (id == RSB::kNoGroup)
        return false;
    if (id & RSB::kCompositeBit) {
        for (uint32_t member : ApplicableMembers(id))
            UnloadGroup(member);
        return true;
    }
    if (id >= mGroups.size())
        return false;
    Group& group = *mGroups[id];
    // A group that is still preparing is left to finish; true here does not mean that it was
    // cancelled.
    if (group.mState != kRsbResident)
        return true;
    FreeSlot(group);
    group.mState = kRsbNotResident;
    group.mLoadTimeMs = group.mLoadStartMs = group.mLoadStampMs = 0;
    group.mSeparateHeader.clear();
    group.mHeader = nullptr;
    group.mFileIndex = {};
    group.mLoadedBytes = 0;
    return true;
}

// One step of the loader, to be called regularly on the main thread. It pumps the running
// pipeline, moves a finished load to its next part, retires completed loads and starts the next
// one. On other threads it only yields, so the pipeline and mCurrent are touched by one thread.
void RSBResStreamsManager::Update()
{
    if (std::this_thread::get_id() != mMainThread) {
        std::this_thread::yield();
        return;
    }
    if (mServices.mStopFlag != nullptr && mServices.mStopFlag->load())
        return;
    if (mPipeline != nullptr) {
        mPipeline->PumpAll();
        if (mPipeline->IsFinished()) {
            mPipeline->StopAll();
            const bool failed = mPipeline->HasFailed();
            mPipeline.reset();
            LoadDesc* desc = mCurrent;
            // Set before the resident part is handled, so that OnResidentPartLoaded does not read
            // a header that never arrived in full.
            if (desc != nullptr && failed)
                desc->mFailed = true;
            // The two flags tell which part has just ended. With a resident part still open it was
            // that one, and the texture part follows from the same file; otherwise it was the
            // texture part and the load is complete.
            if (desc != nullptr && desc->mHasResidentPart && !desc->mResidentDone) {
                OnResidentPartLoaded(*desc);
                StartTextureLoad(*desc);
            } else if (desc != nullptr && desc->mHasTexturePart && !desc->mTextureDone) {
                desc->mTextureDone = true;
                // Lets go of the load so that RetireFinishedLoads, which skips mCurrent, can take
                // it in this same step.
                mCurrent = nullptr;
            } else {
                mError = true;
            }
        }
    }
    // Retiring comes first, so a failed load's slot and pool are released before the next load
    // allocates.
    RetireFinishedLoads();
    if (mCurrent == nullptr)
        StartNextLoad();
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mIdle = mQueue.empty();
}

// Like Update, but sleeps first until the pipeline has work or the time is up. Without a pipeline,
// off the main thread or with the stop flag raised it does not sleep.
void RSBResStreamsManager::UpdateWaiting(uint32_t milliseconds)
{
    if (std::this_thread::get_id() == mMainThread && mPipeline != nullptr &&
        (mServices.mStopFlag == nullptr || !mServices.mStopFlag->load()))
        mPipeline->WaitForWork(milliseconds);
    Update();
}

// Starts the oldest load that has not been started. A started load stays in the queue until it is
// retired, hence the skip. The lock has to be recursive, because StartTextureLoad may call back
// into this method when a load has no texture data.
void RSBResStreamsManager::StartNextLoad()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    for (auto& desc : mQueue) {
        if (desc->mStarted)
            continue;
        DebugTrace("Starting Task Sets for group %s loading into pool %s[%d]\n", desc->mGroup->mName.c_str(),
                   desc->mPool->mName.c_str(), desc->mSlot);
        DebugTrace("---------------------------------\n");
        mCurrent = desc.get();
        desc->mStarted = true;
        if (desc->mHasResidentPart)
            StartResidentLoad(*desc);
        else if (desc->mHasTexturePart)
            StartTextureLoad(*desc);
        return;
    }
}

// Prepares memory and textures for a load, then starts reading the header and resident part into
// the slot. The pool's memory is allocated here, when its first load starts, and not in Init.
void RSBResStreamsManager::StartResidentLoad(LoadDesc& desc)
{
    Pool& pool = *desc.mPool;
    Group& group = *desc.mGroup;
    if (!pool.mAllocated && mServices.mDriver->AllocatePool(pool))
        pool.mAllocated = true;
    const uint32_t n = group.EntryWord(RSB::kGrpHeaderSize) + group.EntryWord(RSB::kGrpResidentSize);
    if (!pool.mAllocated || !mServices.mDriver->ReserveSlot(pool, desc.mSlot, n)) {
        // No memory for the pool or the slot: this load fails, nothing else does. The group
        // takes the slot it was queued for, so that the unload frees it again.
        group.mSlot = desc.mSlot;
        desc.mFailed = true;
        // Both parts are marked done so that the next Update retires the load, although no
        // pipeline ever ran for it.
        desc.mResidentDone = desc.mTextureDone = true;
        mCurrent = nullptr;
        return;
    }
    // A group loaded again into another slot than the one whose textures it last made leaves that
    // slot holding none: its old textures go now, and the group's next textures belong to its new
    // slot alone (otherwise the next group to take the old slot would delete them under it).
    for (uint32_t s = 0; s < pool.mSlotCount; ++s) {
        if (pool.mTextureHolders[s] == &group && static_cast<int32_t>(s) != desc.mSlot) {
            mServices.mDriver->AllocateTextures(pool, static_cast<int32_t>(s), &group, nullptr);
            pool.mTextureHolders[s] = nullptr;
        }
    }
    // The slot's previous holder, which may be null, loses its textures and the new group gets its
    // own before any texture data is read. The holder is recorded so that a later load, FreeSlot
    // or Shutdown can delete them.
    mServices.mDriver->AllocateTextures(pool, desc.mSlot, pool.mTextureHolders[desc.mSlot], &group);
    pool.mTextureHolders[desc.mSlot] = &group;
    group.mLoadTimeMs = 0;
    group.mLoadStartMs = group.mLoadStampMs = Now();
    // The header and resident part lie at the start of the .rsg file and are read in one run, so
    // offsets in the slot equal offsets in the file.
    desc.mFile->Seek(0);
    group.mLoadedBytes = 0;
    if (n > 0) {
        mPipeline = BuildBufferPipeline(*mServices.mDriver, desc.mFile.get(), pool.mSlots[desc.mSlot].mMemory, n);
        mPipeline->StartAll();
    }
}

// Takes over a finished resident part: checks the header now in the slot and points the group's
// file index at it. The group is not resident yet, so file queries still pass it by until the load
// is retired.
void RSBResStreamsManager::OnResidentPartLoaded(LoadDesc& desc)
{
    Group& group = *desc.mGroup;
    // Recorded even for a failed load, since the unload that follows finds the slot to free
    // through it.
    group.mSlot = desc.mSlot;
    desc.mResidentDone = true;
    group.mFileIndex = {};
    group.mHeader = nullptr;
    if (desc.mFailed)
        return;
    const uint8_t* memory = desc.mPool->mSlots[desc.mSlot].mMemory;
    const uint32_t n = group.EntryWord(RSB::kGrpHeaderSize) + group.EntryWord(RSB::kGrpResidentSize);
    const uint32_t headerSize = group.EntryWord(RSB::kGrpHeaderSize);
    const uint32_t indexSize = RSB::Word(memory + RSB::kRsgIndexSize);
    const uint32_t indexOffset = RSB::Word(memory + RSB::kRsgIndexOffset);
    // These two words come from the .rsg file and were not covered by the check of the bundle's
    // directory. The index has to be aligned for 32-bit reads and lie wholly within the header.
    if (indexOffset % 4 != 0 || !RSB::RangeInside(indexOffset, indexSize, headerSize)) {
        // The header does not describe its own index: the group is damaged.
        desc.mFailed = true;
        return;
    }
    group.mHeader = memory;
    // The limit GetFileData holds file ranges against, so it must match what was really read into
    // the slot.
    group.mLoadedBytes = n;
    // The group's progress counts its resident part from here; the texture part follows.
    desc.mProgress[0] = n;
    group.mFileIndex = RSBNameIndex(reinterpret_cast<const uint32_t*>(memory + indexOffset), indexSize / 4);
}

// Starts decoding the texture data from its place further on in the same file. When there is
// nothing to decode, or the load has already failed, the texture part counts as done at once and
// the next load in the queue is started.
void RSBResStreamsManager::StartTextureLoad(LoadDesc& desc)
{
    Group& group = *desc.mGroup;
    const uint32_t n = group.EntryWord(RSB::kGrpTextureSize);
    if (n > 0 && !desc.mFailed && group.mTextureCount > 0) {
        desc.mFile->Seek(group.EntryWord(RSB::kGrpTextureOffset));
        mPipeline = BuildDecodePipeline(desc.mFile.get(), n, *mServices.mDriver, desc);
        mPipeline->StartAll();
        return;
    }
    mCurrent = nullptr;
    desc.mTextureDone = true;
    StartNextLoad();
}

// Removes loads with all their parts done and settles the state of their groups. A group becomes
// resident here and not earlier, so nobody sees one whose textures are still on their way.
void RSBResStreamsManager::RetireFinishedLoads()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    for (auto it = mQueue.begin(); it != mQueue.end();) {
        LoadDesc& desc = **it;
        const bool done = desc.mStarted && (!desc.mHasResidentPart || desc.mResidentDone) &&
                          (!desc.mHasTexturePart || desc.mTextureDone);
        // The current load is left alone even if its flags say done, since mCurrent still points
        // at its descriptor.
        if (!done || &desc == mCurrent) {
            ++it;
            continue;
        }
        Group& group = *desc.mGroup;
        if (desc.mFailed) {
            // Never resident with part of its data: the slot goes back.
            group.mState = kRsbResident;
            UnloadGroup(static_cast<uint32_t>(std::find_if(mGroups.begin(), mGroups.end(),
                                                           [&](const auto& g) { return g.get() == &group; }) -
                                              mGroups.begin()));
            // Set after the unload. ForceLoadGroup reads it to stop waiting, and the next
            // QueueGroup that succeeds clears it.
            group.mLoadFailed = true;
        } else {
            group.mState = kRsbResident;
            if (desc.mTimed)
                group.mLoadTimeMs = Now() - group.mLoadStartMs;
        }
        if (desc.mFile != nullptr)
            desc.mFile->Close();
        it = mQueue.erase(it);
    }
}

// Looks a file up in the group's own index. Cell 0 of the value is the kind; a resident file then
// has its offset in cell 1 and its size in cell 2, while a texture has its number within the group
// in cell 3. The result points into the index and is valid only as long as that is loaded.
const uint32_t* RSBResStreamsManager::FindFileValue(Group& group, const std::string& path)
{
    std::string key;
    if (!RSB::NormalizeKey(path, key))
        return nullptr;
    const uint32_t* value = group.mFileIndex.Find(key.c_str(), RSB::kResidentValueCells);
    if (value == nullptr)
        return nullptr;
    if (value[0] == RSB::kFileKindTexture)
        return group.mFileIndex.Find(key.c_str(), RSB::kTextureValueCells);
    return value;
}

// Goes through the groups in directory order, so when several resident groups hold the file the
// lowest id wins.
uint32_t RSBResStreamsManager::FindLoadedGroupForFile(const std::string& path)
{
    for (uint32_t g = 0; g < mGroups.size(); ++g)
        if (mGroups[g]->mState == kRsbResident && FindFileValue(*mGroups[g], path) != nullptr)
            return g;
    return RSB::kNoGroup;
}

// With checkLoadedFirst, a resident group that holds the file is preferred over the one named by
// the bundle's file index. With forceLoad the named group is loaded while the caller waits. The id
// is returned even if that load failed, so a caller that needs the data has to check that the
// group is loaded.
uint32_t RSBResStreamsManager::GetGroupForFile(const std::string& path, bool checkLoadedFirst, bool forceLoad)
{
    if (checkLoadedFirst) {
        const uint32_t loaded = FindLoadedGroupForFile(path);
        if (loaded != RSB::kNoGroup)
            return loaded;
    }
    std::string key;
    if (!mFileIndex.IsPresent() || !RSB::NormalizeKey(path, key))
        return RSB::kNoGroup;
    const uint32_t* value = mFileIndex.Find(key.c_str());
    if (value == nullptr || *value >= mGroups.size())
        return RSB::kNoGroup;
    const uint32_t id = *value;
    if (forceLoad && !IsGroupLoaded(id)) {
        ForceLoadGroup(id, path.c_str());
        if (!IsGroupLoaded(id)) {
            DebugTrace("RSBResStreamsManager::GetGroupForFile: Failed to load group %d for file %s\n",
                       static_cast<int>(id), path.c_str());
            DebugTrace("  You are probably out of slots in your RSB pool for group '%d'\n", static_cast<int>(id));
        }
    }
    return id;
}

// Shared start of the file queries: kNoGroup means any resident group, while another id has to
// name a resident plain group itself. The group and value are either both set or both null.
RSBResStreamsManager::Group* RSBResStreamsManager::GroupForFileQuery(uint32_t id, const std::string& path,
                                                                       const uint32_t*& value)
{
    value = nullptr;
    if (id == RSB::kNoGroup)
        id = FindLoadedGroupForFile(path);
    if (id == RSB::kNoGroup || id >= mGroups.size() || mGroups[id]->mState != kRsbResident)
        return nullptr;
    value = FindFileValue(*mGroups[id], path);
    return value != nullptr ? mGroups[id].get() : nullptr;
}

// Gives a pointer straight into the group's slot, with no copy, good until the group is unloaded.
// Data and size are left untouched on failure.
bool RSBResStreamsManager::GetFileData(uint32_t id, const std::string& path, const uint8_t*& data, uint32_t& size)
{
    const uint32_t* value = nullptr;
    Group* group = GroupForFileQuery(id, path, value);
    if (group == nullptr || value[0] != RSB::kFileKindResident || group->mHeader == nullptr)
        return false;
    // Offsets in the index count from the group's resident part: with that part at 4096, a file at
    // 100 of 50 bytes covers 4196 to 4246, and at least 4246 bytes must have been loaded.
    const uint64_t start = uint64_t{group->EntryWord(RSB::kGrpResidentOffset)} + value[1];
    if (!RSB::RangeInside(start, value[2], group->mLoadedBytes))
        return false;
    data = group->mHeader + start;
    size = value[2];
    return true;
}

// The handle is given the slot memory itself, so it must not be read after the group is unloaded.
std::unique_ptr<PakFileHandle> RSBResStreamsManager::OpenMemoryFile(uint32_t id, const std::string& path)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!GetFileData(id, path, data, size))
        return nullptr;
    auto file = std::make_unique<PakFileHandle>();
    file->mData = data;
    file->mSize = size;
    return file;
}

BaseResource* RSBResStreamsManager::GetImage(uint32_t id, const std::string& path)
{
    const uint32_t* value = nullptr;
    Group* group = GroupForFileQuery(id, path, value);
    if (group == nullptr) {
        DebugTrace("Couldn't load image %s\n", path.c_str());
        return nullptr;
    }
    // The texture number comes from the .rsg file, while the entries come from the bundle's
    // directory, so it is checked against the group's count before it selects one.
    if (value[0] != RSB::kFileKindTexture || value[3] >= group->mTextureCount)
        return nullptr;
    return mServices.mDriver->CreateImage(path, group->GetTextureName(value[3]), value,
                                          group->GetTextureEntry(value[3]));
}

// Sums the full sizes from the directory, so the group need not be loaded. kNoGroup gives
// 0xFFFFFFFF and an id out of range gives 0. For a composite the applicable members are added up.
uint64_t RSBResStreamsManager::GetGroupTotalBytes(uint32_t id)
{
    if (id == RSB::kNoGroup)
        return 0xFFFFFFFF;
    if (id & RSB::kCompositeBit) {
        uint64_t total = 0;
        for (uint32_t member : ApplicableMembers(id))
            total += GetGroupTotalBytes(member);
        return total;
    }
    if (id >= mGroups.size())
        return 0;
    const Group& g = *mGroups[id];
    return uint64_t{g.EntryWord(RSB::kGrpResidentFullSize)} + g.EntryWord(RSB::kGrpTextureFullSize) +
           g.EntryWord(RSB::kGrpThirdSize);
}

// Progress counterpart of GetGroupTotalBytes with the same special results: the total for a
// resident group, the counters of the queued load for a preparing one, and 0 otherwise.
uint64_t RSBResStreamsManager::GetGroupLoadedBytes(uint32_t id)
{
    if (id == RSB::kNoGroup)
        return 0xFFFFFFFF;
    if (id & RSB::kCompositeBit) {
        uint64_t total = 0;
        for (uint32_t member : ApplicableMembers(id))
            total += GetGroupLoadedBytes(member);
        return total;
    }
    if (id >= mGroups.size())
        return 0;
    const Group& g = *mGroups[id];
    if (g.mState == kRsbResident)
        return GetGroupTotalBytes(id);
    if (g.mState != kRsbPreparing)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(mLock);
    for (const auto& desc : mQueue)
        if (desc->mGroup == &g)
            return uint64_t{desc->mProgress[0]} + desc->mProgress[1] + desc->mProgress[2];
    return 0;
}

// Number of bytes to read for a group's header and index. Up to one block the exact size is
// returned; beyond that it grows to whole blocks, always to the next one, so exactly two blocks of
// data give three.
uint64_t RSBResStreamsManager::GroupHeaderReadSize(uint32_t indexSize, uint32_t indexOffset)
{
    uint64_t n = uint64_t{indexSize} + std::max(indexOffset, RSB::kRsgHeaderMinSpan);
    if (n > RSB::kDirectoryReadBlock)
        n = (n / RSB::kDirectoryReadBlock + 1) * RSB::kDirectoryReadBlock;
    return n;
}

// Reads only the header and index of a group, waiting for the disk, without taking a pool slot or
// changing the group's state. GetFileLocation then works for the group, while GetFileData still
// refuses it. Composites are not accepted. If the read fails, the group keeps what it had before.
bool RSBResStreamsManager::LoadGroupIndex(const std::string& name)
{
    const uint32_t id = GetGroupId(name);
    if (id == RSB::kNoGroup || (id & RSB::kCompositeBit) || id >= mGroups.size())
        return false;
    Group& group = *mGroups[id];
    // A resident group already holds its header and index in its pool slot,
    // and its files are served from there: a separately read header would
    // be far shorter than the loaded bytes the group answers for.
    if (group.mState == kRsbResident)
        return group.mHeader != nullptr;
    std::string path;
    if (!FindInSearchPaths(name + ".rsg", path)) {
        DebugTrace("Could not find file %s trying to load group file index", (name + ".rsg").c_str());
        return false;
    }
    std::unique_ptr<IFile> file = mServices.mFiles->OpenFile(path);
    if (file == nullptr)
        return false;
    std::vector<uint8_t> first(RSB::kDirectoryReadBlock, 0);
    file->Seek(0);
    const uint64_t fileSize = file->GetSize();
    bool ok = ReadBlocks(*file, first.data(), RSB::kDirectoryReadBlock,
                         std::min<uint64_t>(fileSize, RSB::kDirectoryReadBlock));
    if (ok) {
        const uint32_t indexSize = RSB::Word(first.data() + RSB::kRsgIndexSize);
        const uint32_t indexOffset = RSB::Word(first.data() + RSB::kRsgIndexOffset);
        const uint64_t n = GroupHeaderReadSize(indexSize, indexOffset);
        // The size limit is tested before the buffer is allocated. The index has to fit both the
        // buffer and the real file, because the rounded size may reach past the end of the file.
        ok = indexOffset % 4 == 0 && n <= kMaxDirectorySize && RSB::RangeInside(indexOffset, indexSize, n) &&
             RSB::RangeInside(indexOffset, indexSize, fileSize);
        if (ok) {
            std::vector<uint8_t> header(n, 0);
            std::memcpy(header.data(), first.data(), std::min<uint64_t>(n, RSB::kDirectoryReadBlock));
            // Reads on from the end of the first block. Only the index itself must arrive: if it
            // ends 300 bytes past that block, 300 are needed, and if it ends inside the block,
            // none are.
            if (n > RSB::kDirectoryReadBlock)
                ok = ReadBlocks(*file, header.data() + RSB::kDirectoryReadBlock,
                                static_cast<uint32_t>(n - RSB::kDirectoryReadBlock),
                                uint64_t{indexOffset} + indexSize - std::min<uint64_t>(uint64_t{indexOffset} + indexSize, RSB::kDirectoryReadBlock));
            if (ok) {
                // Moved in before its address is taken, since the header pointer and the index are
                // views into the group's own buffer.
                group.mSeparateHeader = std::move(header);
                group.mHeader = group.mSeparateHeader.data();
                group.mFileIndex = RSBNameIndex(reinterpret_cast<const uint32_t*>(group.mHeader + indexOffset),
                                                indexSize / 4);
            }
        }
    }
    file->Close();
    return ok;
}

// Undoes LoadGroupIndex. For a group in a slot or on its way there, the header and index in slot
// memory stay.
bool RSBResStreamsManager::ReleaseGroupIndex(const std::string& name)
{
    const uint32_t id = GetGroupId(name);
    if (id == RSB::kNoGroup || (id & RSB::kCompositeBit) || id >= mGroups.size())
        return false;
    Group& group = *mGroups[id];
    // A group loaded (or loading) into a pool slot leaves only through UnloadGroup, which frees
    // the slot: only a separately read header goes here.
    if (group.mState == kRsbResident || group.mState == kRsbPreparing) {
        // Only pointers into the separate buffer are dropped; they would dangle once it is cleared
        // below, so the comparison has to come first.
        if (!group.mSeparateHeader.empty() && group.mHeader == group.mSeparateHeader.data()) {
            group.mHeader = nullptr;
            group.mFileIndex = {};
        }
        group.mSeparateHeader.clear();
        return true;
    }
    group.mState = kRsbNotResident;
    group.mSeparateHeader.clear();
    group.mHeader = nullptr;
    group.mFileIndex = {};
    return true;
}

// Gives a file's place within the group's .rsg file. It needs the group's index but not its data,
// so LoadGroupIndex is enough. A file whose offset does not fit 32 bits is refused, and so are
// textures.
bool RSBResStreamsManager::GetFileLocation(uint32_t id, const std::string& path, uint32_t& offset, uint32_t& size)
{
    if (id == RSB::kNoGroup || id >= mGroups.size())
        return false;
    const uint32_t* value = FindFileValue(*mGroups[id], path);
    if (value == nullptr || value[0] != RSB::kFileKindResident)
        return false;
    const uint64_t at = uint64_t{mGroups[id]->EntryWord(RSB::kGrpResidentOffset)} + value[1];
    if (at > 0xFFFFFFFFu)
        return false;
    offset = static_cast<uint32_t>(at);
    size = value[2];
    return true;
}

bool RSBResStreamsManager::GetGroupFilePath(const std::string& name, std::string& path)
{
    if (!FindInSearchPaths(name + ".rsg", path)) {
        DebugTrace("Could not find group %s in RSBResStreamsManager search path", name.c_str());
        return false;
    }
    return true;
}

// The result is empty when the id is out of range or the file is not in any search path.
std::string RSBResStreamsManager::GetGroupFilePath(uint32_t id)
{
    std::string path;
    if (id < mGroups.size())
        GetGroupFilePath(mGroups[id]->mName, path);
    return path;
}

// Loads the textures of all resident groups again, if mTextureReload is set, and waits for them.
// The groups keep their slots and resident data, but count as preparing until their reload is
// retired, so file queries do not find them meanwhile.
void RSBResStreamsManager::ReloadGpuResources()
{
    if (!mTextureReload)
        return;
    // Loads under way are finished first, so that their groups are reloaded as well and no group
    // gets a second load while its first is still queued.
    for (uint32_t g = 0; g < mGroups.size(); ++g)
        if (mGroups[g]->mState == kRsbPreparing)
            ForceLoadGroup(g, "Preparing group");
    std::vector<bool> marked(mGroups.size(), false);
    for (uint32_t g = 0; g < mGroups.size(); ++g)
        marked[g] = IsGroupLoaded(g);
    for (uint32_t g = 0; g < mGroups.size(); ++g) {
        if (!marked[g])
            continue;
        std::lock_guard<std::recursive_mutex> lock(mLock);
        if (!QueueGroup(*mGroups[g], true))
            mGroups[g]->mState = kRsbResident;
    }
    // Update sets mIdle once the queue is empty. The step limit and the stop flag keep this wait
    // from lasting forever.
    for (int steps = 0; !mIdle.load() && steps < 1000000; ++steps) {
        if (mServices.mStopFlag != nullptr && mServices.mStopFlag->load())
            break;
        Update();
    }
}

}  // namespace Tavo
