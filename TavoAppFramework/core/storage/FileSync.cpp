/*
 * Flushes files and folders to the device with fsync, keeps counts of those flushes, and finds
 * names for moving things aside. File and folder syncs both end in SyncDescriptorAt, which counts
 * the attempt and then syncs. While a FolderSyncBatch is open on a thread, SyncFolder only notes
 * folders there, and the batch's Finish syncs each noted folder once. The batch pointer belongs to
 * one thread, while the counters and the set of places are shared by all threads.
 */
#include "TavoAppFramework/core/storage/FileSync.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TavoAppFramework/core/storage/SavedFileRecovery.h"

namespace Tavo {

namespace {

// Static initialisation runs on the thread that starts the process.
const std::thread::id gMainThread = std::this_thread::get_id();
// Relaxed order is enough for these counters, as no other data is published through them.
std::atomic<uint64_t> gMainThreadSyncs{0};
std::atomic<uint64_t> gOtherThreadSyncs{0};

std::mutex gPlacesMutex;
std::set<std::string>& SyncedPlaces()
{
    // Built on first use; callers hold gPlacesMutex while they touch the set.
    static std::set<std::string> places;
    return places;
}

void CountSync(const std::string& place)
{
    if (std::this_thread::get_id() == gMainThread)
        gMainThreadSyncs.fetch_add(1, std::memory_order_relaxed);
    else
        gOtherThreadSyncs.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(gPlacesMutex);
    SyncedPlaces().insert(place);
}

// A descriptor's place when its caller named none: the open file itself.
std::string PlaceOf(int descriptor)
{
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return "#unknown";
    // Device and inode identify the open file, so two descriptors on the same file count as one
    // place.
    return "#" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

bool SyncDescriptorAt(int descriptor, const std::string& place)
{
    CountSync(place);
    return ::fsync(descriptor) == 0;
}

// The folders the innermost running batch of this thread has noted (none: no batch).
thread_local std::set<std::string>* tBatchFolders = nullptr;

bool SyncFolderNow(const std::string& folder)
{
    const std::string place = folder.empty() ? "." : folder;
    const int descriptor = ::open(place.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // The added slash keeps a folder's place apart from a file's in the set.
    const bool ok = SyncDescriptorAt(descriptor, place + "/");
    return (::close(descriptor) == 0) && ok;
}

} // namespace

FolderSyncBatch::FolderSyncBatch()
{
    // A nested batch leaves the pointer alone, so its folders gather in the outer batch and are
    // synced by that one's Finish.
    if (tBatchFolders == nullptr) {
        tBatchFolders = &mFolders;
        mOuter = true;
    }
}

FolderSyncBatch::~FolderSyncBatch()
{
    // The result is lost here; a caller that needs to know of a failed sync calls Finish itself.
    Finish();
}

bool FolderSyncBatch::Finish()
{
    if (mFinished || !mOuter)
        return true;
    mFinished = true;
    // Ends the batch for the current thread, so Finish belongs on the thread that made it. Later
    // SyncFolder calls sync at once.
    tBatchFolders = nullptr;
    bool ok = true;
    // The sync stands before `&& ok`, so one failing folder does not keep the rest from being
    // synced.
    for (const std::string& folder : mFolders)
        ok = SyncFolderNow(folder) && ok;
    mFolders.clear();
    return ok;
}

bool SyncFileDescriptor(int descriptor, const std::string& place)
{
    return SyncDescriptorAt(descriptor, place.empty() ? PlaceOf(descriptor) : place);
}

bool SyncFolder(const std::string& folder)
{
    if (tBatchFolders != nullptr) {
        // A folder that cannot be opened fails now, as it would unbatched.
        struct stat info {};
        if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        // The set holds a folder once however many files were saved in it. True here means noted,
        // not yet synced.
        tBatchFolders->insert(folder);
        return true;
    }
    return SyncFolderNow(folder);
}

bool IsUnflushedCopy(const std::string& path)
{
    const std::string suffix = kGoodCopySuffix;
    return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool SyncFile(const std::string& path)
{
    // O_NOFOLLOW makes the open fail when the path itself is a link.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    struct stat info {};
    const bool ok = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && SyncFileDescriptor(descriptor, path);
    return (::close(descriptor) == 0) && ok;
}

std::string FreeDamagedAsidePath(const std::string& path, const std::function<bool(const std::string&)>& isTaken)
{
    const long long stamp = static_cast<long long>(std::time(nullptr));
    // The number separates names made within the same second: "-0" first, then "-1", up to "-99".
    // If all are taken the result is empty, which callers treat as a failure.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof(suffix), ".damaged-%lld-%d", stamp, attempt);
        std::string aside = path + suffix;
        if (!isTaken(aside))
            return aside;
    }
    return std::string();
}

bool MoveFolderOutOfFilePlace(const std::string& path)
{
    struct stat info {};
    // Nothing there, or something other than a folder, needs no move and counts as success. A link
    // to a folder is left alone as well.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return true;
    const std::string aside = FreeDamagedAsidePath(path, [](const std::string& candidate) {
        struct stat taken {};
        return ::lstat(candidate.c_str(), &taken) == 0;
    });
    return !aside.empty() && ::rename(path.c_str(), aside.c_str()) == 0;
}

FileSyncCounts GetFileSyncCounts()
{
    // The lock guards the set only. CountSync raises a counter before it takes the lock, so the
    // totals can run briefly ahead of the places.
    std::lock_guard<std::mutex> lock(gPlacesMutex);
    return {gMainThreadSyncs.load(std::memory_order_relaxed), gOtherThreadSyncs.load(std::memory_order_relaxed),
            SyncedPlaces().size(), std::vector<std::string>(SyncedPlaces().begin(), SyncedPlaces().end())};
}

} // namespace Tavo
