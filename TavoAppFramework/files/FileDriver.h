#pragma once

// The framework's gate to the device's file system: the application's
// folders, whole-file and block reads, writes, folders, links and directory
// searches. One driver exists per process; everything that touches files
// (the pak layer, profiles, save games, the application's whole-file helpers)
// goes through it.
//
// Every app folder lives under one configurable root, never the working
// directory. Relative paths are resource paths: they are taken from the
// resource (bundle) folder and may not climb out of it. Every write of a file
// goes to a temporary file in the same folder that is renamed into place, so a
// failed write is reported and leaves no truncated file.

#include <cstdint>
#include <memory>
#include <string>

#include <pthread.h>

#include "TavoAppFramework/core/FolderServices.h"

namespace Tavo {

class Buffer;

// Argument of IFileDriver::GetFolder.
enum FolderKind : int32_t {
    kFolderDocuments = 0,
    kFolderBundle = 1,
    kFolderCaches = 2,
    kFolderNoBackup = 3,
    kFolderBackup = 4,
};

// One entry found by a directory (or pak registry) search.
struct FileInfo {
    std::string mName;
    bool mIsDirectory = false;
    int64_t mChangeTime = 0;
    int64_t mModificationTime = 0;
    int64_t mAccessTime = 0;
    int64_t mCreationTime = 0;
    uint64_t mSize = 0;
};

struct DiskSpace {
    uint64_t mTotalBlocks = 0;
    uint64_t mAvailableBlocks = 0;
    uint64_t mBlockSize = 0;
};

// An open file: either a whole file read into a buffer, or a streaming
// handle for positioned block reads.
class IFile {
public:
    virtual ~IFile() = default;

    virtual bool IsComplete() = 0;
    virtual bool HasFailed() = 0;
    virtual void Poll() = 0;
    // Waits for a whole-file read; true when it did not fail.
    virtual bool Wait() = 0;
    virtual uint8_t* GetBuffer() = 0;
    virtual uint64_t GetSize() = 0;
    virtual void Close() = 0;
    // Sets the read position of a streaming handle; answers the read status.
    virtual int Seek(uint64_t position) = 0;
    // Reads `size` bytes at the read position into `destination` and
    // advances it; a last block may ask for more bytes than remain.
    virtual bool Read(void* destination, uint64_t size) = 0;
    // 0 idle, 1 a read in flight, 2 failed.
    virtual int GetReadStatus() = 0;
    // How many bytes the last finished Read delivered: fewer than asked when
    // it ran into the end of the file, which a reader of a fixed size must
    // take as a short (failed) read.
    virtual uint64_t GetBytesRead() = 0;
    virtual uint32_t GetAlignment() = 0;
};

// A directory search (kind 0) or a pak registry search (kind 1).
class IFileSearch {
public:
    explicit IFileSearch(int kind) : mKind(kind) {}
    virtual ~IFileSearch() = default;
    virtual bool GetFlags() const { return false; }

    int mKind = 0;
};

class IFileDriver : public IFolderServices {
public:
    ~IFileDriver() override = default;

    // Creates the app folders; false when the driver has no usable root.
    virtual bool Init() = 0;
    virtual void Update() {}

    // Backslashes turned into '/'.
    virtual std::string GetPlatformPath(const std::string& path) const;
    virtual std::wstring GetPlatformPath(const std::wstring& path) const;

    virtual std::string GetUserDataFolder() { return GetDocumentsPath(); }
    virtual std::string GetResourceFolder() { return GetBundlePath(); }
    virtual std::string GetCacheFolder() { return GetCachesPath(); }
    // The folder of a FolderKind; empty for any other value.
    virtual std::string GetFolder(int kind);
    virtual std::string GetBundlePath() = 0;
    virtual std::string GetCachesPath() = 0;
    virtual std::string GetApplicationSupportPath() = 0;
    std::string GetNoBackupPath() { return GetApplicationSupportPath() + "No_Backup/"; }
    std::string GetBackupPath() { return GetApplicationSupportPath() + "Backup/"; }

    virtual bool CopyFile(const std::string& from, const std::string& to) = 0;
    virtual bool MoveFile(const std::string& from, const std::string& to) = 0;
    virtual bool CreateSymbolicLink(const std::string& target, const std::string& link, bool replace) = 0;
    virtual bool IsSymbolicLink(const std::string& path) = 0;
    // The link's target; a path that is not a link answers itself.
    virtual bool ReadLink(const std::string& path, std::string& target) = 0;
    virtual bool IsBrokenLink(const std::string& path);
    // Re-points a broken link whose target lies in another app container
    // (an earlier install) at the same place in the link's own container.
    virtual bool RepairLink(const std::string& linkPath);
    // Copies a folder tree (".DS_Store" files left out); nothing when `from`
    // is not a folder. Always true.
    virtual bool CopyTree(const std::string& from, const std::string& to) = 0;
    // Whether a path lies in the app's container: under the folder that
    // holds the bundle or under the Library folder (or either is unknown).
    bool IsAppContainerPath(const std::string& path);

    // Where app containers live on the device; RepairLink works below it.
    static constexpr const char* kContainerRoot = "/var/mobile/Applications";

    // Whole-file reads (null when the file cannot be found).
    virtual std::unique_ptr<IFile> ReadFileAsync(const std::string& path) = 0;
    // Into the caller's buffer; null when its capacity is below the rounded size.
    virtual std::unique_ptr<IFile> ReadFileAsyncInto(const std::string& path, uint8_t* buffer,
                                                     uint64_t capacity) = 0;
    // A streaming handle for block reads; null when the file is missing.
    virtual std::unique_ptr<IFile> OpenFile(const std::string& path) = 0;

    virtual uint64_t GetFileSize(const std::string& path) = 0;
    virtual int64_t GetFileAccessTime(const std::string& path) = 0;
    virtual int64_t GetFileModificationTime(const std::string& path) = 0;
    virtual int64_t GetFileCreationTime(const std::string& path) = 0;
    virtual int64_t GetFileChangeTime(const std::string& path) = 0;
    virtual bool Exists(const std::string& path, bool* isDirectory = nullptr) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;

    virtual std::unique_ptr<IFileSearch> FindFirstFile(const std::string& pattern, FileInfo& info,
                                                       bool includeLinks) = 0;
    virtual bool FindNextFile(IFileSearch* search, FileInfo& info) = 0;
    virtual bool FindClose(std::unique_ptr<IFileSearch> search);

    virtual bool GetDiskSpace(const std::string& path, DiskSpace& space) = 0;

    // The whole file into the buffer through the pak layer; the byte count
    // (0 when the file cannot be opened).
    virtual uint64_t ReadFileToBuffer(const std::string& path, Buffer& buffer);
    virtual bool WriteBuffer(const std::string& path, const Buffer& buffer);
    virtual bool WriteFile(const std::string& path, const void* bytes, uint64_t length) = 0;
    // A save that need not be on the device when the call returns (the player's data files): the
    // same replacement as WriteFile, which a driver may hand to a background writer. Every later
    // operation of the driver on the path sees the new contents. False when the write failed (for
    // a handed-over save: when the file's previous save failed).
    virtual bool SaveFile(const std::string& path, const void* bytes, uint64_t length)
    {
        return WriteFile(path, bytes, length);
    }

    // Whole-file buffers are rounded to this step.
    static constexpr uint64_t kReadAlignment = 2048;
    // The buffer size of a whole-file read: always a step larger than the file.
    static uint64_t RoundedReadSize(uint64_t fileSize) { return (fileSize & ~(kReadAlignment - 1)) + kReadAlignment; }
};

// Where a DiskFileDriver keeps the app's folders.
struct AppFolderLayout {
    // Absolute folder under which every app folder lives. Required unless
    // all three folders below are given: a driver with no usable folders
    // serves nothing.
    std::string mRoot;
    // The read-only resource folder; empty means root + "Bundle/".
    std::string mBundlePath;
    // Explicit absolute folders (as a platform shell chooses them), each
    // replacing the one under the root when given.
    std::string mDocumentsPath;
    std::string mCachesPath;
    std::string mApplicationSupportPath;

    // Every folder under one root.
    static AppFolderLayout UnderRoot(std::string root)
    {
        AppFolderLayout layout;
        layout.mRoot = std::move(root);
        return layout;
    }
};

// The driver on a POSIX file system. Folders under the root, unless the
// layout names them: Documents/, Library/Caches/, Library/Application
// Support/ (with Backup/ and No_Backup/, the latter marked as excluded from
// backups), and Bundle/ for the resources.
class DiskFileDriver : public IFileDriver {
public:
    explicit DiskFileDriver(const AppFolderLayout& layout);

    bool Init() override;
    bool IsUsable() const { return !mDocumentsPath.empty(); }

    // The resource folder (see ToSystemPath), never the process's working directory.
    std::string GetCurrentDirectory() override;
    std::string GetDocumentsPath() override { return mDocumentsPath; }
    std::string GetBundlePath() override { return mBundlePath; }
    std::string GetCachesPath() override { return mCachesPath; }
    std::string GetApplicationSupportPath() override { return mApplicationSupportPath; }

    bool MakeDir(const std::string& path) override;
    bool DeleteTree(const std::string& path) override;
    bool CopyFile(const std::string& from, const std::string& to) override;
    bool MoveFile(const std::string& from, const std::string& to) override;
    bool CreateSymbolicLink(const std::string& target, const std::string& link, bool replace) override;
    bool IsSymbolicLink(const std::string& path) override;
    bool ReadLink(const std::string& path, std::string& target) override;
    bool CopyTree(const std::string& from, const std::string& to) override;

    std::unique_ptr<IFile> ReadFileAsync(const std::string& path) override;
    std::unique_ptr<IFile> ReadFileAsyncInto(const std::string& path, uint8_t* buffer, uint64_t capacity) override;
    std::unique_ptr<IFile> OpenFile(const std::string& path) override;

    uint64_t GetFileSize(const std::string& path) override;
    int64_t GetFileAccessTime(const std::string& path) override;
    int64_t GetFileModificationTime(const std::string& path) override;
    int64_t GetFileCreationTime(const std::string& path) override;
    int64_t GetFileChangeTime(const std::string& path) override;
    bool Exists(const std::string& path, bool* isDirectory = nullptr) override;
    bool DeleteFile(const std::string& path) override;

    std::unique_ptr<IFileSearch> FindFirstFile(const std::string& pattern, FileInfo& info,
                                               bool includeLinks) override;
    bool FindNextFile(IFileSearch* search, FileInfo& info) override;

    bool GetDiskSpace(const std::string& path, DiskSpace& space) override;
    bool WriteFile(const std::string& path, const void* bytes, uint64_t length) override;
    // Handed to the process's background writer when there is one. Until it has landed, the
    // driver's other operations on the path wait for it (those on folders wait for every pending
    // save), so nothing reads, moves or overwrites a file older than its last save.
    bool SaveFile(const std::string& path, const void* bytes, uint64_t length) override;

    // The system path of a framework path: backslashes become '/', absolute
    // paths stay as they are, relative ones are taken from the resource
    // folder. Empty when a relative path would leave that folder.
    std::string ToSystemPath(const std::string& path) const;

    // Name of the marker file that excludes a folder from backups.
    static constexpr const char* kNoBackupMarker = ".nobackup";

private:
    // ToSystemPath, once a save of that file still pending has landed.
    std::string SettledPath(const std::string& path) const;
    // Waits for every pending save (before an operation on a folder).
    static void SettleAll();
    std::unique_ptr<IFile> StartWholeFileRead(const std::string& systemPath, uint8_t* buffer, uint64_t capacity,
                                              bool ownsBuffer);

    std::string mDocumentsPath;
    std::string mBundlePath;
    std::string mCachesPath;
    std::string mApplicationSupportPath;

    // Every folder under one root.
    static AppFolderLayout UnderRoot(std::string root)
    {
        AppFolderLayout layout;
        layout.mRoot = std::move(root);
        return layout;
    }
};

// The process's driver, not owned; null until the application installs one.
// Installing also makes it the process's folder services.
void SetFileDriver(IFileDriver* driver);
IFileDriver* GetFileDriver();

// ---- thread utilities ----

// Starts a thread with a 64 KB stack running entry(argument). Priority steps
// 0 to 4 map to 0, 1/4, 1/2, 3/4 and all of the policy's priority range; any
// other step to the middle. Answers false when the thread could not start.
bool StartPlatformThread(void (*entry)(void*), void* argument, int priorityStep, bool joinable, pthread_t* handle);
void JoinPlatformThread(pthread_t handle);
pthread_t GetCurrentThreadHandle();
// The priority a step maps to within [minimum, maximum].
int PriorityForStep(int priorityStep, int minimum, int maximum);
// The smallest power of two not below n (0 for 0).
uint32_t NextPowerOfTwo(uint32_t n);

}  // namespace Tavo
