/*
 * Makes private folders and reads and replaces whole files in them. Saves are handed to
 * BackgroundFileWriter, so reads and existence checks ask it for waiting contents before they look
 * at the disk. The atomic write fills a temporary file and renames it over the target, so a reader
 * finds the old bytes or the new ones, not a mix. PrivateSavedFileAccess offers these steps as
 * callbacks.
 */
#include "platform/linux/files/PrivateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/core/storage/FileSync.h"

namespace Tavo {

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

bool MakePrivateFolder(const std::string& path)
{
    if (path.empty())
        return false;
    std::string partial;
    std::size_t pos = 0;
    // Makes one level at a time: "/a/b" tries "/a", then "/a/b". The search starts at pos + 1, so
    // a leading slash is not taken for a level of its own.
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // mkdir reports EEXIST for a plain file too, so the end of the path is checked to be a folder.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WritePrivateFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::string folder = FolderOf(path);
    if (!MakePrivateFolder(folder))
        return false;
    // Placed beside the target, since rename can't cross file systems.
    std::string temp = path + ".tmp.XXXXXX";
    const int fd = ::mkstemp(temp.data());  // created with mode 0600
    if (fd < 0)
        return false;
    const bool flush = !IsUnflushedCopy(path);
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            written += static_cast<std::size_t>(n);
    }
    // The bytes must reach the device before the rename; otherwise a power cut could leave the
    // final name on an empty or partial file. Unflushed copies skip this and the folder sync.
    ok = ok && (!flush || SyncFileDescriptor(fd, path));
    // close stands first so that the descriptor is released even after an earlier failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && MoveFolderOutOfFilePlace(path) && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // A false from here means the folder sync failed; the new file is already in place under its
    // name.
    return !flush || SyncFolder(folder);
}

bool SavePrivateFile(const std::string& path, const std::string& bytes)
{
    return BackgroundFileWriter::SaveThroughInstalled(path, bytes, WritePrivateFileAtomically);
}

bool ReadPrivateFile(const std::string& path, std::string& bytes)
{
    if (BackgroundFileWriter::InstalledPendingContents(path, bytes))
        return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string out;
    char chunk[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        out.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Bytes read from the disk are handed over only when the file was read to its end.
    if (ok)
        bytes = std::move(out);
    return ok;
}

SavedFileAccess PrivateSavedFileAccess(std::size_t maxBytes)
{
    SavedFileAccess access;
    access.exists = [](const std::string& path, bool& isFolder) {
        std::string pending;
        struct stat info {};
        isFolder = false;
        if (BackgroundFileWriter::InstalledPendingContents(path, pending))
            return true;
        // lstat does not follow links, so a link counts as existing even when its target is gone.
        if (::lstat(path.c_str(), &info) != 0)
            return false;
        isFolder = S_ISDIR(info.st_mode);
        return true;
    };
    access.read = [maxBytes](const std::string& path, std::vector<uint8_t>& bytes) {
        std::string text;
        if (!ReadPrivateFile(path, text) || text.size() > maxBytes)
            return false;
        bytes.assign(text.begin(), text.end());
        return true;
    };
    access.move = [](const std::string& from, const std::string& to) {
        // A write still waiting for the file lands first, so that what moves is what was read.
        if (BackgroundFileWriter* writer = BackgroundFileWriter::Installed())
            writer->Settle(from);
        struct stat info {};
        // rename reports success and does nothing when both names are hard links to one file, so
        // the old name is checked to be gone.
        return ::rename(from.c_str(), to.c_str()) == 0 && ::lstat(from.c_str(), &info) != 0;
    };
    access.save = [](const std::string& path, const uint8_t* bytes, std::size_t length) {
        return SavePrivateFile(path, std::string(reinterpret_cast<const char*>(bytes), length));
    };
    access.isOnDevice = [](const std::string& path) {
        const BackgroundFileWriter* writer = BackgroundFileWriter::Installed();
        return writer == nullptr || !writer->HasPending(path);
    };
    return access;
}

} // namespace Tavo
