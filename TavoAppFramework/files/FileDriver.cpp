#include "TavoAppFramework/files/FileDriver.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/files/PakInterface.h"

namespace Tavo {

namespace {

std::atomic<IFileDriver*> gFileDriver{nullptr};

std::string WithTrailingSlash(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path;
}

bool IsAbsoluteFolder(const std::string& path)
{
    return !path.empty() && (path.front() == '/' || path.front() == '\\');
}

bool StatPath(const std::string& systemPath, struct stat& info)
{
    return !systemPath.empty() && ::stat(systemPath.c_str(), &info) == 0;
}

// Reads up to `length` bytes at `offset`, retrying short reads; the count
// read, or -1 on an error.
int64_t ReadAt(int descriptor, uint8_t* destination, uint64_t length, uint64_t offset)
{
    uint64_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(descriptor, destination + done, static_cast<size_t>(length - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<uint64_t>(got);
    }
    return static_cast<int64_t>(done);
}

// A whole file read into a buffer. The read runs when the handle is made, so
// the handle is complete (or failed) from the start.
class DiskWholeFile : public IFile {
public:
    DiskWholeFile(uint8_t* buffer, uint64_t fileSize, bool ownsBuffer)
        : mBuffer(buffer), mFileSize(fileSize), mOwnsBuffer(ownsBuffer)
    {
    }
    ~DiskWholeFile() override
    {
        if (mOwnsBuffer)
            delete[] mBuffer;
        Close();
    }

    void Start(const std::string& systemPath)
    {
        mDescriptor = ::open(systemPath.c_str(), O_RDONLY | O_NONBLOCK);
        if (mDescriptor < 0) {
            mFailed = true;
            return;
        }
        // The buffer is larger than the file; a file that grew since it was
        // measured is still read only up to the size taken then.
        const int64_t got = ReadAt(mDescriptor, mBuffer, mFileSize, 0);
        if (got < 0 || static_cast<uint64_t>(got) != mFileSize)
            mFailed = true;
        else
            mCompleted = true;
    }

    bool IsComplete() override { return mCompleted; }
    bool HasFailed() override { return mFailed; }
    void Poll() override {}
    bool Wait() override { return !mFailed; }
    uint8_t* GetBuffer() override { return mBuffer; }
    uint64_t GetSize() override { return mFileSize; }
    void Close() override
    {
        if (mDescriptor >= 0)
            ::close(mDescriptor);
        mDescriptor = -1;
    }
    int Seek(uint64_t) override { return 0; }
    bool Read(void*, uint64_t) override { return false; }
    int GetReadStatus() override { return mFailed ? 2 : 0; }
    uint64_t GetBytesRead() override { return 0; }
    uint32_t GetAlignment() override { return static_cast<uint32_t>(IFileDriver::kReadAlignment); }

private:
    uint8_t* mBuffer;
    uint64_t mFileSize;
    bool mOwnsBuffer;
    bool mCompleted = false;
    bool mFailed = false;
    int mDescriptor = -1;
};

// A streaming handle for positioned block reads. It answers "failed" until
// the first read, like a handle whose first request has not been made.
class DiskStreamingFile : public IFile {
public:
    DiskStreamingFile(const std::string& systemPath, uint64_t fileSize) : mFileSize(fileSize)
    {
        mDescriptor = ::open(systemPath.c_str(), O_RDONLY | O_NONBLOCK);
    }
    ~DiskStreamingFile() override { Close(); }

    bool IsComplete() override { return mCompleted; }
    bool HasFailed() override { return mFailed; }
    void Poll() override {}
    bool Wait() override { return !mFailed; }
    uint8_t* GetBuffer() override { return nullptr; }
    uint64_t GetSize() override { return mFileSize; }
    void Close() override
    {
        if (mDescriptor >= 0)
            ::close(mDescriptor);
        mDescriptor = -1;
    }
    int Seek(uint64_t position) override
    {
        const int status = GetReadStatus();
        if (status != 1)
            mReadPosition = position;
        return status;
    }
    bool Read(void* destination, uint64_t size) override
    {
        mFailed = false;
        mBytesRead = 0;
        const int64_t got = mDescriptor < 0 || (size > 0 && destination == nullptr)
                                ? -1
                                : ReadAt(mDescriptor, static_cast<uint8_t*>(destination), size, mReadPosition);
        if (got < 0) {
            mFailed = true;
            return false;
        }
        mCompleted = true;
        mBytesRead = static_cast<uint64_t>(got);
        mReadPosition += size;
        return true;
    }
    int GetReadStatus() override { return mFailed && mCompleted ? 2 : 0; }
    uint64_t GetBytesRead() override { return mBytesRead; }
    uint32_t GetAlignment() override { return static_cast<uint32_t>(IFileDriver::kReadAlignment); }

private:
    uint64_t mFileSize;
    uint64_t mReadPosition = 0;
    uint64_t mBytesRead = 0;
    bool mCompleted = false;
    bool mFailed = true;
    int mDescriptor = -1;
};

class DiskFileSearch : public IFileSearch {
public:
    DiskFileSearch(DIR* handle, std::string folder, std::string pattern, bool includeLinks)
        : IFileSearch(0), mHandle(handle), mFolder(std::move(folder)), mPattern(std::move(pattern)),
          mIncludeLinks(includeLinks)
    {
    }
    ~DiskFileSearch() override
    {
        if (mHandle != nullptr)
            ::closedir(mHandle);
    }
    bool GetFlags() const override { return mIncludeLinks; }

    DIR* mHandle;
    std::string mFolder;
    std::string mPattern;
    bool mIncludeLinks;
};

void FillFileInfo(const std::string& name, const struct stat& status, FileInfo& info)
{
    info.mName = name;
    info.mIsDirectory = S_ISDIR(status.st_mode);
    info.mChangeTime = status.st_ctime;
    info.mModificationTime = status.st_mtime;
    info.mAccessTime = status.st_atime;
    // No birth time in the portable status record; the change time stands in.
    info.mCreationTime = status.st_ctime;
    info.mSize = static_cast<uint64_t>(status.st_size);
}

} // namespace

void SetFileDriver(IFileDriver* driver)
{
    gFileDriver.store(driver);
    SetFolderServices(driver);
}

IFileDriver* GetFileDriver() { return gFileDriver.load(); }

// ---- IFileDriver ----

std::string IFileDriver::GetPlatformPath(const std::string& path) const
{
    std::string converted = path;
    std::replace(converted.begin(), converted.end(), '\\', '/');
    return converted;
}

std::wstring IFileDriver::GetPlatformPath(const std::wstring& path) const
{
    std::wstring converted = path;
    std::replace(converted.begin(), converted.end(), L'\\', L'/');
    return converted;
}

std::string IFileDriver::GetFolder(int kind)
{
    switch (kind) {
    case kFolderDocuments:
        return GetDocumentsPath();
    case kFolderBundle:
        return GetBundlePath();
    case kFolderCaches:
        return GetCachesPath();
    case kFolderNoBackup:
        return GetNoBackupPath();
    case kFolderBackup:
        return GetBackupPath();
    default:
        return std::string();
    }
}

bool IFileDriver::IsBrokenLink(const std::string& path)
{
    std::string target;
    return IsSymbolicLink(path) && ReadLink(path, target) && !Exists(target);
}

bool IFileDriver::RepairLink(const std::string& linkPath)
{
    std::string target;
    if (!IsBrokenLink(linkPath) || !ReadLink(linkPath, target))
        return false;
    const std::vector<std::string> prefix = SplitString(kContainerRoot, '/');
    const std::vector<std::string> link = SplitString(linkPath, '/');
    std::vector<std::string> pointed = SplitString(target, '/');
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (i >= link.size() || i >= pointed.size() || link[i] != prefix[i] || pointed[i] != prefix[i])
            return false;
    }
    // The component after the prefix names the container.
    const size_t container = prefix.size();
    if (link.size() <= container || pointed.size() <= container || link[container] == pointed[container])
        return false;
    pointed[container] = link[container];
    const std::string repaired = JoinStrings(pointed, "/");
    return Exists(repaired) && CreateSymbolicLink(repaired, linkPath, true);
}

bool IFileDriver::IsAppContainerPath(const std::string& path)
{
    // The folder that holds a folder path (its trailing separator dropped first).
    auto parentOf = [](const std::string& folder) {
        return GetDirectoryPart(RemoveTrailingSlash(folder), true);
    };
    const std::string bundleParent = parentOf(GetBundlePath());
    const std::string library = parentOf(GetApplicationSupportPath());
    return bundleParent.empty() || path.find(bundleParent) != std::string::npos || library.empty() ||
           path.find(library) != std::string::npos;
}

bool IFileDriver::FindClose(std::unique_ptr<IFileSearch> search)
{
    return search != nullptr;
}

uint64_t IFileDriver::ReadFileToBuffer(const std::string& path, Buffer& buffer)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    PakFileSeek(file, 0, 2);
    const uint64_t size = PakFileTell(file);
    PakFileSeek(file, 0, 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const uint64_t got = bytes.empty() ? 0 : PakFileRead(bytes.data(), 1, bytes.size(), file);
    PakFileClose(file);
    buffer.Clear();
    buffer.SetDataBytes(bytes.data(), static_cast<uint32_t>(got));
    return got;
}

bool IFileDriver::WriteBuffer(const std::string& path, const Buffer& buffer)
{
    return WriteFile(path, buffer.GetDataPtr(), buffer.GetDataLen());
}

// ---- DiskFileDriver ----

DiskFileDriver::DiskFileDriver(const AppFolderLayout& layout)
{
    // A folder that is not absolute would put the app's files wherever the
    // process happens to run: without a usable folder for each kind the
    // driver serves nothing.
    const bool rooted = IsAbsoluteFolder(layout.mRoot);
    const std::string root = rooted ? WithTrailingSlash(layout.mRoot) : std::string();
    auto choose = [&](const std::string& explicitPath, const char* underRoot) {
        if (IsAbsoluteFolder(explicitPath))
            return WithTrailingSlash(explicitPath);
        return rooted ? root + underRoot : std::string();
    };
    const std::string documents = choose(layout.mDocumentsPath, "Documents/");
    const std::string caches = choose(layout.mCachesPath, "Library/Caches/");
    const std::string support = choose(layout.mApplicationSupportPath, "Library/Application Support/");
    const std::string bundle = choose(layout.mBundlePath, "Bundle/");
    if (documents.empty() || caches.empty() || support.empty() || bundle.empty())
        return;
    mDocumentsPath = documents;
    mCachesPath = caches;
    mApplicationSupportPath = support;
    mBundlePath = bundle;
}

bool DiskFileDriver::Init()
{
    if (!IsUsable())
        return false;
    for (const std::string& folder : {mBundlePath, mDocumentsPath, mCachesPath, mApplicationSupportPath,
                                      GetNoBackupPath(), GetBackupPath()})
        MakeDir(folder);
    // Backup tools skip folders that carry the marker.
    const std::string marker = GetNoBackupPath() + kNoBackupMarker;
    if (!Exists(marker))
        WriteFileReplacing(marker, "", 0);
    bool isFolder = false;
    return Exists(mDocumentsPath, &isFolder) && isFolder;
}

std::string DiskFileDriver::ToSystemPath(const std::string& path) const
{
    if (IsAbsoluteFolder(path))
        return GetPlatformPath(path);
    std::string joined;
    if (mBundlePath.empty() || !JoinPathInsideFolder(mBundlePath, path, joined))
        return std::string();
    return joined;
}

std::string DiskFileDriver::GetCurrentDirectory()
{
    // Relative paths are resource paths, so the resource folder is the app's
    // current directory; the process's working directory is never used.
    return mBundlePath;
}

bool DiskFileDriver::MakeDir(const std::string& path)
{
    const std::string target = ToSystemPath(path);
    if (target.empty())
        return false;
    // Every prefix ending before a separator, then the whole path; failures
    // (folders that exist already) are ignored.
    for (size_t i = 1; i < target.size(); ++i) {
        if (target[i] == '/')
            ::mkdir(target.substr(0, i).c_str(), 0775);
    }
    ::mkdir(target.c_str(), 0775);
    return true;
}

bool DiskFileDriver::DeleteTree(const std::string& path)
{
    SettleAll();
    const std::string target = ToSystemPath(path);
    if (target.empty())
        return false;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(target, error)))
        return false;
    std::filesystem::remove_all(target, error);
    return !error;
}

bool DiskFileDriver::CopyFile(const std::string& from, const std::string& to)
{
    const std::string source = SettledPath(from);
    const std::string target = SettledPath(to);
    if (source.empty() || target.empty())
        return false;
    std::vector<uint8_t> bytes;
    struct stat info {};
    if (!StatPath(source, info) || !S_ISREG(info.st_mode))
        return false;
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (in == nullptr)
        return false;
    uint8_t piece[1024];
    size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, in)) > 0)
        bytes.insert(bytes.end(), piece, piece + got);
    const bool readAll = std::ferror(in) == 0;
    std::fclose(in);
    // The copy replaces the target whole or not at all.
    return readAll && WriteFileReplacing(target, bytes.data(), bytes.size());
}

bool DiskFileDriver::MoveFile(const std::string& from, const std::string& to)
{
    const std::string source = SettledPath(from);
    const std::string target = SettledPath(to);
    if (source.empty() || target.empty())
        return false;
    MakeDir(GetDirectoryPart(target, false));
    if (std::rename(source.c_str(), target.c_str()) == 0)
        return true;
    if (!CopyFile(from, to))
        return false;
    if (DeleteFile(from))
        return true;
    // The source stays (a file that cannot be renamed or removed, such as a mount point): a failed
    // move leaves no second copy behind, or every try would add one.
    DeleteFile(to);
    return false;
}

bool DiskFileDriver::CreateSymbolicLink(const std::string& target, const std::string& link, bool replace)
{
    const std::string linkPath = SettledPath(link);
    if (linkPath.empty())
        return false;
    struct stat info {};
    if (::lstat(linkPath.c_str(), &info) == 0) {
        if (!replace)
            return false;
        DeleteFile(link);
    }
    return ::symlink(GetPlatformPath(target).c_str(), linkPath.c_str()) == 0;
}

bool DiskFileDriver::IsSymbolicLink(const std::string& path)
{
    const std::string systemPath = ToSystemPath(path);
    struct stat info {};
    return !systemPath.empty() && ::lstat(systemPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool DiskFileDriver::ReadLink(const std::string& path, std::string& target)
{
    if (!IsSymbolicLink(path)) {
        target = path;
        return true;
    }
    char buffer[1024];
    const ssize_t length = ::readlink(ToSystemPath(path).c_str(), buffer, sizeof buffer - 1);
    if (length < 0)
        return false;
    target.assign(buffer, static_cast<size_t>(length));
    return true;
}

bool DiskFileDriver::CopyTree(const std::string& from, const std::string& to)
{
    SettleAll();
    const std::string source = ToSystemPath(from);
    const std::string target = ToSystemPath(to);
    std::error_code error;
    if (source.empty() || target.empty() || !std::filesystem::is_directory(source, error))
        return true;
    std::filesystem::create_directories(target, error);
    for (auto it = std::filesystem::recursive_directory_iterator(source, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::path relative = std::filesystem::relative(it->path(), source, error);
        // Only the folder listing at the top is left out; one further down is copied like any file.
        if (error || relative == ".DS_Store")
            continue;
        const std::filesystem::path destination = std::filesystem::path(target) / relative;
        if (it->is_directory(error))
            std::filesystem::create_directories(destination, error);
        else
            std::filesystem::copy_file(it->path(), destination, std::filesystem::copy_options::overwrite_existing,
                                       error);
        error.clear();
    }
    return true;
}

std::unique_ptr<IFile> DiskFileDriver::StartWholeFileRead(const std::string& systemPath, uint8_t* buffer,
                                                          uint64_t capacity, bool ownsBuffer)
{
    // Only a plain file is read: a folder (or a device) in a file's place is a file that cannot
    // be opened, never a read that fails half-way.
    struct stat info {};
    if (!StatPath(systemPath, info) || !S_ISREG(info.st_mode) || info.st_size < 0)
        return nullptr;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    const uint64_t rounded = RoundedReadSize(size);
    if (ownsBuffer) {
        buffer = new (std::nothrow) uint8_t[rounded]();
        if (buffer == nullptr)
            return nullptr;
    } else if (buffer == nullptr || capacity < rounded) {
        return nullptr;
    }
    auto file = std::make_unique<DiskWholeFile>(buffer, size, ownsBuffer);
    file->Start(systemPath);
    return file;
}

std::unique_ptr<IFile> DiskFileDriver::ReadFileAsync(const std::string& path)
{
    return StartWholeFileRead(SettledPath(path), nullptr, 0, true);
}

std::unique_ptr<IFile> DiskFileDriver::ReadFileAsyncInto(const std::string& path, uint8_t* buffer,
                                                         uint64_t capacity)
{
    return StartWholeFileRead(SettledPath(path), buffer, capacity, false);
}

std::unique_ptr<IFile> DiskFileDriver::OpenFile(const std::string& path)
{
    const std::string systemPath = SettledPath(path);
    struct stat info {};
    if (!StatPath(systemPath, info) || !S_ISREG(info.st_mode))
        return nullptr;
    return std::make_unique<DiskStreamingFile>(systemPath, static_cast<uint64_t>(info.st_size));
}

uint64_t DiskFileDriver::GetFileSize(const std::string& path)
{
    struct stat info {};
    return StatPath(SettledPath(path), info) ? static_cast<uint64_t>(info.st_size) : 0;
}

int64_t DiskFileDriver::GetFileAccessTime(const std::string& path)
{
    struct stat info {};
    return StatPath(SettledPath(path), info) ? static_cast<int64_t>(info.st_atime) : 0;
}

int64_t DiskFileDriver::GetFileModificationTime(const std::string& path)
{
    struct stat info {};
    return StatPath(SettledPath(path), info) ? static_cast<int64_t>(info.st_mtime) : 0;
}

int64_t DiskFileDriver::GetFileCreationTime(const std::string& path)
{
    struct stat info {};
    return StatPath(SettledPath(path), info) ? static_cast<int64_t>(info.st_ctime) : 0;
}

int64_t DiskFileDriver::GetFileChangeTime(const std::string& path)
{
    struct stat info {};
    return StatPath(SettledPath(path), info) ? static_cast<int64_t>(info.st_ctime) : 0;
}

bool DiskFileDriver::Exists(const std::string& path, bool* isDirectory)
{
    struct stat info {};
    if (!StatPath(SettledPath(path), info))
        return false;
    if (isDirectory != nullptr)
        *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

bool DiskFileDriver::DeleteFile(const std::string& path)
{
    const std::string systemPath = SettledPath(path);
    return !systemPath.empty() && ::unlink(systemPath.c_str()) == 0;
}

std::unique_ptr<IFileSearch> DiskFileDriver::FindFirstFile(const std::string& pattern, FileInfo& info,
                                                           bool includeLinks)
{
    SettleAll();
    const std::string folderPart = GetDirectoryPart(pattern, true);
    std::string folder = folderPart.empty() ? mBundlePath : ToSystemPath(folderPart);
    if (folder.empty())
        return nullptr;
    folder = WithTrailingSlash(folder);
    std::string name = GetFileNamePart(pattern, false);
    if (name.empty() || name == "*.*")
        name = "*";
    DIR* handle = ::opendir(folder.c_str());
    if (handle == nullptr)
        return nullptr;
    auto search = std::make_unique<DiskFileSearch>(handle, folder, name, includeLinks);
    if (!FindNextFile(search.get(), info))
        return nullptr;
    return search;
}

bool DiskFileDriver::FindNextFile(IFileSearch* search, FileInfo& info)
{
    auto* disk = dynamic_cast<DiskFileSearch*>(search);
    if (disk == nullptr || disk->mHandle == nullptr)
        return false;
    while (const dirent* entry = ::readdir(disk->mHandle)) {
        if (::fnmatch(disk->mPattern.c_str(), entry->d_name, 0) != 0)
            continue;
        const std::string full = disk->mFolder + entry->d_name;
        struct stat status {};
        if (::stat(full.c_str(), &status) != 0 && !(disk->mIncludeLinks && ::lstat(full.c_str(), &status) == 0))
            continue;
        FillFileInfo(entry->d_name, status, info);
        return true;
    }
    return false;
}

bool DiskFileDriver::GetDiskSpace(const std::string& path, DiskSpace& space)
{
    const std::string systemPath = ToSystemPath(path);
    struct statvfs info {};
    if (systemPath.empty() || ::statvfs(systemPath.c_str(), &info) != 0) {
        space = DiskSpace{0, 0, 1024};
        return false;
    }
    space.mTotalBlocks = info.f_blocks;
    space.mAvailableBlocks = info.f_bavail;
    space.mBlockSize = info.f_frsize;
    return true;
}

bool DiskFileDriver::WriteFile(const std::string& path, const void* bytes, uint64_t length)
{
    if (length > SIZE_MAX)
        return false;
    return WriteFileReplacing(SettledPath(path), bytes, static_cast<size_t>(length));
}

bool DiskFileDriver::SaveFile(const std::string& path, const void* bytes, uint64_t length)
{
    if (length > SIZE_MAX)
        return false;
    return HandOverFileReplacing(ToSystemPath(path), bytes, static_cast<size_t>(length));
}

std::string DiskFileDriver::SettledPath(const std::string& path) const
{
    std::string systemPath = ToSystemPath(path);
    if (BackgroundFileWriter* writer = BackgroundFileWriter::Installed(); writer && !systemPath.empty())
        writer->Settle(systemPath);
    return systemPath;
}

void DiskFileDriver::SettleAll()
{
    if (BackgroundFileWriter* writer = BackgroundFileWriter::Installed())
        writer->Flush();
}

// ---- thread utilities ----

namespace {

struct PlatformThreadStart {
    void (*entry)(void*);
    void* argument;
};

void* RunPlatformThread(void* record)
{
    PlatformThreadStart start = *static_cast<PlatformThreadStart*>(record);
    delete static_cast<PlatformThreadStart*>(record);
    start.entry(start.argument);
    return nullptr;
}

} // namespace

int PriorityForStep(int priorityStep, int minimum, int maximum)
{
    static constexpr double kFractions[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const double fraction = priorityStep >= 0 && priorityStep <= 4 ? kFractions[priorityStep] : 0.5;
    return minimum + static_cast<int>((maximum - minimum) * fraction);
}

bool StartPlatformThread(void (*entry)(void*), void* argument, int priorityStep, bool joinable, pthread_t* handle)
{
    if (entry == nullptr)
        return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, 65536);
    pthread_attr_setdetachstate(&attributes, joinable ? PTHREAD_CREATE_JOINABLE : PTHREAD_CREATE_DETACHED);
    // The priority goes in with the attributes: a detached thread may be gone
    // before it could be adjusted afterwards.
    int policy = SCHED_OTHER;
    sched_param parameters{};
    if (pthread_attr_getschedpolicy(&attributes, &policy) == 0) {
        parameters.sched_priority =
            PriorityForStep(priorityStep, sched_get_priority_min(policy), sched_get_priority_max(policy));
        pthread_attr_setschedparam(&attributes, &parameters);
    }
    auto* start = new PlatformThreadStart{entry, argument};
    pthread_t thread{};
    const int created = pthread_create(&thread, &attributes, &RunPlatformThread, start);
    pthread_attr_destroy(&attributes);
    if (created != 0) {
        delete start;
        return false;
    }
    if (handle != nullptr)
        *handle = thread;
    return true;
}

void JoinPlatformThread(pthread_t handle) { pthread_join(handle, nullptr); }

pthread_t GetCurrentThreadHandle() { return pthread_self(); }

uint32_t NextPowerOfTwo(uint32_t n)
{
    if (n == 0)
        return 0;
    uint32_t value = 1;
    while (value < n && value != 0x80000000u)
        value <<= 1;
    return value < n ? 0 : value;
}

} // namespace Tavo
