/*
 * Flushes descriptors and folders with fsync, and counts each attempt by whether the calling
 * thread is the one that ran static initialisation.
 */
#include "TavoAppFramework/core/FileSync.h"

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace Tavo {

namespace {

// Static initialisation runs on the thread that starts the process.
const std::thread::id gMainThread = std::this_thread::get_id();
std::atomic<uint64_t> gMainThreadSyncs{0};
std::atomic<uint64_t> gOtherThreadSyncs{0};

void CountSync()
{
    if (std::this_thread::get_id() == gMainThread)
        gMainThreadSyncs.fetch_add(1, std::memory_order_relaxed);
    else
        gOtherThreadSyncs.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

bool SyncFileDescriptor(int descriptor)
{
    // Counted before the call, so a failed fsync is in the totals too; a folder that cannot be
    // opened is not.
    CountSync();
    return ::fsync(descriptor) == 0;
}

bool SyncFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool ok = SyncFileDescriptor(descriptor);
    // close comes first in the condition so that the descriptor is released even when the sync
    // failed.
    return (::close(descriptor) == 0) && ok;
}

FileSyncCounts GetFileSyncCounts()
{
    return {gMainThreadSyncs.load(std::memory_order_relaxed), gOtherThreadSyncs.load(std::memory_order_relaxed)};
}

} // namespace Tavo
