#pragma once

// Every flush of a file (or a folder's entries) to the device goes through here, so that the
// program can tell how many its main thread made: on a phone's flash one costs 5 to 20 ms, which
// a frame cannot spare. The main thread is the one that started the process.

#include <cstdint>
#include <string>

namespace Tavo {

// fsync of an open descriptor; true when it succeeded.
bool SyncFileDescriptor(int descriptor);
// Flushes the folder's entries, so that a file renamed into it survives a power loss.
bool SyncFolder(const std::string& folder);

// The syncs (files and folders) made so far on the main thread and on every other thread.
struct FileSyncCounts {
    uint64_t mainThread = 0;
    uint64_t otherThreads = 0;
};
FileSyncCounts GetFileSyncCounts();

} // namespace Tavo
