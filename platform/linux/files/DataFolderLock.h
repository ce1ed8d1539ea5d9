#pragma once

// One copy of the program at a time on a data folder: two copies saving the same files would
// write over each other's saves. The lock is an advisory lock on a file in the folder, held for
// as long as the process lives; the system drops it when the process ends in any way, so a
// killed copy never blocks the next start.

#include <string>

namespace Tavo {

class DataFolderLock {
public:
    enum class Result {
        Locked,         // this process holds the folder
        HeldElsewhere,  // another process holds it
        Unavailable,    // no lock can be taken here (a read-only folder, ...); nothing is held
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of the file at `lockPath` (made when missing; a folder standing in its
    // place is moved aside), without waiting.
    Result Acquire(const std::string& lockPath);

private:
    int mDescriptor = -1;
};

} // namespace Tavo
