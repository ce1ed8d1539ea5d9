#pragma once

// Every flush of a file (or a folder's entries) to the device goes through here, so that the
// program can tell how many its main thread made: on a phone's flash one costs 5 to 20 ms, which
// a frame cannot spare. The main thread is the one that started the process.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Tavo {

// fsync of an open descriptor; true when it succeeded. `place` names the file whose bytes these
// are once in place (a temporary file's target); empty: the open file itself.
bool SyncFileDescriptor(int descriptor, const std::string& place = std::string());
// Flushes the folder's entries, so that a file renamed into it survives a power loss. Inside a
// FolderSyncBatch of this thread the folder is only noted, and synced once at the batch's end.
bool SyncFolder(const std::string& folder);

// A batch of writes on one thread whose folders are synced once each at its end rather than once
// per file: a burst of saves into one folder costs one folder sync. Until the batch ends its renames
// are not yet durable, so its owner reports them landed only after Finish. Batches nest: the
// outermost one syncs.
class FolderSyncBatch {
public:
    FolderSyncBatch();
    // Finishes the batch when Finish was not called.
    ~FolderSyncBatch();
    FolderSyncBatch(const FolderSyncBatch&) = delete;
    FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;
    // Syncs each folder noted since the batch began once; false when one of them failed.
    bool Finish();

private:
    std::set<std::string> mFolders;
    bool mOuter = false;
    bool mFinished = false;
};
// Whether a file written at the path is replaced without flushing its bytes or its folder: a last
// good copy ("<file>.lastgood"). One is read only once its file is damaged, so it need not outlast
// a power loss: after one it is the older good copy or this one, or one the reader finds damaged,
// never the player's save itself. A start refreshes the copies of the saves it read, and unflushed
// they cost it no syncs.
bool IsUnflushedCopy(const std::string& path);

// Flushes a written file's contents (opened for reading only); false for a folder or nothing.
bool SyncFile(const std::string& path);

// Before a file is renamed into place: a folder standing where the file belongs (left by a
// damaged copy or another program) would make every save of that file fail for good, so it is
// moved aside as "<path>.damaged-<time>-<n>". True when nothing but a file (or nothing) is there
// now; false when the folder could not be moved.
bool MoveFolderOutOfFilePlace(const std::string& path);

// Where whatever stands damaged in a file's place is kept: the first "<path>.damaged-<time>-<n>"
// (n from 0) that `isTaken` does not claim; empty when a hundred of this second are taken.
std::string FreeDamagedAsidePath(const std::string& path, const std::function<bool(const std::string&)>& isTaken);

// The syncs (files and folders) made so far on the main thread and on every other thread, and
// the places they flushed: each file (by the name it is saved under, not its temporary one) and
// each folder once, however often it was synced. How often a save is written again depends on
// when the background writer's batches fall against the changes (on a loaded machine it takes
// one change at a time where an idle one takes two together, and a rescheduled record differs
// by the second it was made in); which places a piece of work writes does not.
struct FileSyncCounts {
    uint64_t mainThread = 0;
    uint64_t otherThreads = 0;
    uint64_t places = 0;
    // Those places by name ("#<device>:<inode>" for a descriptor synced without one), in order.
    std::vector<std::string> placeNames;
};
FileSyncCounts GetFileSyncCounts();

} // namespace Tavo
