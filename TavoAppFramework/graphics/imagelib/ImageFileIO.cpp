/*
 * Moves whole picture files between storage and memory. Reading pulls chunks through the pak
 * interface into the caller's vector under a size cap; writing goes to the installed file driver
 * or, without one, to the local replace routine. Both report failure as false and keep no state
 * between calls.
 */
#include "TavoAppFramework/graphics/imagelib/ImageFileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TavoAppFramework/core/storage/FileSync.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/files/PakInterface.h"

namespace ImageLib {

namespace {

// Without a file driver: temporary file next to the target, flushed, then
// renamed over it.
bool WriteReplacingOnDisk(const std::string& path, const void* data, std::size_t size)
{
    std::string pattern = path + ".XXXXXX";
    // mkstemp overwrites the X's in place, so pattern then holds the real name that rename and
    // unlink need.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file private; pictures are ordinary files.
    ::fchmod(fd, 0644);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero progress counts as failure too, so the loop cannot spin forever.
        if (n <= 0)
            ok = false;
        else
            written += static_cast<std::size_t>(n);
    }
    // Flushing comes before the rename, so the target name never points at content that was not
    // yet synced.
    ok = ok && Tavo::SyncFileDescriptor(fd, path);
    // close stands left of && so that it runs even after an earlier failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(pattern.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(pattern.c_str());
    return ok;
}

}  // namespace

bool ReadImageFile(const std::string& path, int lookupOrder, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    Tavo::PakInterfaceBase* pak = Tavo::GetPakInterface();
    if (pak == nullptr || path.empty())
        return false;
    Tavo::PakFileHandle* file = pak->Open(path.c_str(), "rb", lookupOrder);
    if (file == nullptr)
        return false;
    bool ok = true;
    std::uint8_t chunk[65536];
    for (;;) {
        const std::uint64_t got = Tavo::PakFileRead(chunk, 1, sizeof chunk, file);
        if (got == 0)
            break;
        // Tested before the insert: a file of exactly the cap passes, and the vector never grows
        // beyond it.
        if (bytes.size() + got > kMaxImageFileBytes) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    Tavo::PakFileClose(file);
    if (!ok)
        bytes.clear();
    // An empty file that opens is a success with no bytes; the decoders have to refuse it.
    return ok;
}

bool WriteImageFile(const std::string& path, const void* data, std::size_t size)
{
    if (path.empty())
        return false;
    if (Tavo::IFileDriver* driver = Tavo::GetFileDriver())
        return driver->WriteFile(path, data, size);
    return WriteReplacingOnDisk(path, data, size);
}

}  // namespace ImageLib
