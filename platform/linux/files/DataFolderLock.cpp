/*
 * Takes an exclusive advisory lock on a file without waiting and keeps its descriptor open for as
 * long as the object lives, since closing it gives the lock up.
 */
#include "platform/linux/files/DataFolderLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "TavoAppFramework/core/storage/FileSync.h"

namespace Tavo {

DataFolderLock::~DataFolderLock()
{
    if (mDescriptor >= 0)
        ::close(mDescriptor);
}

DataFolderLock::Result DataFolderLock::Acquire(const std::string& lockPath)
{
    // A second call keeps the first lock and does not look at the path.
    if (mDescriptor >= 0)
        return Result::Locked;
    // Close-on-exec: a program the game starts (the link opener) must not keep the lock alive.
    constexpr int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
    int descriptor = ::open(lockPath.c_str(), kFlags, 0600);
    if (descriptor < 0 && errno == EISDIR && MoveFolderOutOfFilePlace(lockPath))
        descriptor = ::open(lockPath.c_str(), kFlags, 0600);
    if (descriptor < 0)
        return Result::Unavailable;
    int taken = 0;
    do {
        taken = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        // Read before close, which may overwrite errno. EWOULDBLOCK means the lock is held through
        // another open of the file.
        const bool held = errno == EWOULDBLOCK;
        ::close(descriptor);
        return held ? Result::HeldElsewhere : Result::Unavailable;
    }
    mDescriptor = descriptor;
    return Result::Locked;
}

} // namespace Tavo
