#pragma once

// The resource-stream bundle manager: opens a bundle's directory, loads whole
// groups on request into fixed slots of memory pools (texture parts straight
// into GPU textures through the resource-stream driver), and serves the
// files of resident groups from slot memory by path.
//
// Bundles may be downloaded, so the directory is checked as a whole when it
// opens (every table, stride, index, pool and texture entry against the
// directory block) and each group's header against its slot when it loads;
// a bundle that fails a check does not open. A failed load leaves its group
// not resident and fails only its own waiters; later loads are unaffected.
//
// Loads advance only in Update, on the main thread: at most one group at a
// time, first its header and resident part into the slot, then its texture
// part through the decode pipeline.

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/files/PakInterface.h"
#include "TavoAppFramework/resources/ResourceSeams.h"
#include "TavoAppFramework/resources/streams/DecodePipeline.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsTypes.h"
#include "TavoAppFramework/resources/streams/ResStreamsDriver.h"

namespace Tavo {



// What the manager needs of the application around it.
struct RSBManagerServices {
    IFileDriver* mFiles = nullptr;
    IResStreamsDriver* mDriver = nullptr;
    // Current art resolution and locale (composite member choice); 0 when absent.
    std::function<uint32_t()> mArtResolution;
    std::function<uint32_t()> mLocale;
    // The application's stop flag: once set, Update does nothing and waits end.
    const std::atomic<bool>* mStopFlag = nullptr;
    // Milliseconds of a monotonic clock; the steady clock when empty.
    std::function<int64_t()> mNowMs;
};

class RSBResStreamsManager : public IResStreamsManager {
public:
    using Group = RSBGroup;
    using Pool = RSBPool;
    using LoadDesc = RSBLoadDesc;

    // Largest directory or group header accepted.
    static constexpr uint32_t kMaxDirectorySize = 64u << 20;
    // A pool never has more slots than this, whatever its entry says.
    static constexpr uint32_t kMaxPoolSlots = 4096;
    // The texture data of one group, all textures together (sixteen 2048 x 2048 BGRA textures).
    static constexpr uint64_t kMaxGroupTextureBytes = uint64_t{256} << 20;

    // The thread that makes the manager is its main thread.
    explicit RSBResStreamsManager(RSBManagerServices services);
    ~RSBResStreamsManager() override;

    bool Init(const std::vector<std::string>& searchPaths, const std::string& rsbName) override;
    void Shutdown() override;
    bool IsOpen() const override { return mBundleFile != nullptr; }
    void AddSearchPath(const std::string& path);

    uint32_t GetGroupId(const std::string& name) override;
    bool IsGroupLoaded(const std::string& name) { return IsGroupLoaded(GetGroupId(name)); }
    bool IsGroupLoaded(uint32_t id);
    bool LoadGroup(const std::string& name) { return LoadGroup(GetGroupId(name)); }
    bool LoadGroup(uint32_t id) override;
    bool ForceLoadGroup(const std::string& name, const char* reason) override
    {
        return ForceLoadGroup(GetGroupId(name), reason);
    }
    bool ForceLoadGroup(uint32_t id, const char* reason);
    bool UnloadGroup(const std::string& name) override;
    bool UnloadGroup(uint32_t id);

    uint32_t FindLoadedGroupForFile(const std::string& path);
    uint32_t GetGroupForFile(const std::string& path, bool checkLoadedFirst, bool forceLoad) override;
    // Address and size of a resident file in slot memory.
    bool GetFileData(uint32_t id, const std::string& path, const uint8_t*& data, uint32_t& size);
    // An in-memory file record over a resident file (not owning the data), or null.
    std::unique_ptr<PakFileHandle> OpenMemoryFile(uint32_t id, const std::string& path);
    BaseResource* GetImage(uint32_t id, const std::string& path) override;
    uint64_t GetGroupLoadedBytes(uint32_t id) override;
    uint64_t GetGroupTotalBytes(uint32_t id) override;
    bool LoadGroupIndex(const std::string& name) override;
    bool ReleaseGroupIndex(const std::string& name) override;
    // Where a resident file lies inside the group's file.
    bool GetFileLocation(uint32_t id, const std::string& path, uint32_t& offset, uint32_t& size);
    std::string GetRsbPath() const { return mRsbPath; }
    bool GetGroupFilePath(const std::string& name, std::string& path) override;
    std::string GetGroupFilePath(uint32_t id);

    // Re-reads the texture parts of resident groups when the switch is on.
    void ReloadGpuResources();
    void ReleaseGpuResources() {}
    void SetTextureReloadEnabled(bool enabled) { mTextureReload = enabled; }
    void Update();
    // Update, after the main thread has waited up to `milliseconds` for the next block of the
    // load in progress: on a single processor the reading and inflating threads run only while
    // it waits, so a group queued to stream in over the frames would otherwise come in only
    // when a forced load waits for it.
    void UpdateWaiting(uint32_t milliseconds);

    // For the debug view and tests.
    uint32_t GetGroupCount() const { return static_cast<uint32_t>(mGroups.size()); }
    const Group* GetGroup(uint32_t index) const { return index < mGroups.size() ? mGroups[index].get() : nullptr; }
    uint32_t GetPoolCount() const { return static_cast<uint32_t>(mPools.size()); }
    const Pool* GetPool(uint32_t index) const { return index < mPools.size() ? mPools[index].get() : nullptr; }
    bool IsIdle() const { return mIdle.load(); }
    // Why the last Init failed (empty after a success).
    const std::string& GetLastError() const { return mLastError; }
    static const char* StateName(int32_t state);
    // Bytes LoadGroupIndex reads for a group header whose index has the given
    // size and offset: at least 0x5C header bytes plus the index, in whole
    // 2048-byte blocks once past the first block.
    static uint64_t GroupHeaderReadSize(uint32_t indexSize, uint32_t indexOffset);

private:
    bool FindInSearchPaths(const std::string& name, std::string& path);
    bool ReadDirectory();
    // Reads `size` bytes (a whole number of blocks); false unless at least
    // `needed` of them came from the file.
    bool ReadBlocks(IFile& file, uint8_t* destination, uint32_t size, uint64_t needed);
    // Empty when the directory is sound.
    std::string CheckDirectory();
    std::string CheckTextureEntry(const uint8_t* entry);
    const uint8_t* CompositeEntry(uint32_t index) const;
    // The applicable members of a composite id, in order.
    std::vector<uint32_t> ApplicableMembers(uint32_t compositeId);
    int32_t CompositeState(uint32_t compositeId);
    bool CanLoadGroup(uint32_t id);
    bool QueueGroup(Group& group, bool texturesOnly);
    void StartNextLoad();
    void StartResidentLoad(LoadDesc& desc);
    void OnResidentPartLoaded(LoadDesc& desc);
    void StartTextureLoad(LoadDesc& desc);
    void RetireFinishedLoads();
    void FreeSlot(Group& group);
    std::string GroupName(uint32_t id);
    // The group id's file index value of a path, with enough cells for its kind.
    const uint32_t* FindFileValue(Group& group, const std::string& path);
    Group* GroupForFileQuery(uint32_t id, const std::string& path, const uint32_t*& value);
    int64_t Now() const;

    RSBManagerServices mServices;
    std::thread::id mMainThread;
    bool mError = false;
    std::atomic<bool> mIdle{true};
    std::unique_ptr<IFile> mBundleFile;
    std::vector<uint8_t> mDirectory;
    RSBNameIndex mFileIndex;
    RSBNameIndex mGroupIndex;
    RSBNameIndex mCompositeIndex;
    std::vector<std::unique_ptr<Group>> mGroups;
    std::vector<std::unique_ptr<Pool>> mPools;
    std::list<std::unique_ptr<LoadDesc>> mQueue;
    std::recursive_mutex mLock;
    bool mTextureReload = false;
    LoadDesc* mCurrent = nullptr;
    std::unique_ptr<Pipeline> mPipeline;
    std::string mRsbPath;
    std::vector<std::string> mSearchPaths;
    std::string mLastError;
};

}  // namespace Tavo
