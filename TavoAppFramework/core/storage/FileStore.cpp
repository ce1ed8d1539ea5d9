/*
 * Reads, replaces and clears away whole files on the local file system. Whole-file writes meet in
 * WriteReplacing, which fills a temporary file beside the target and renames it over.
 * SaveFileReplacing first compares with what ReadFileOrPending finds, then hands changed contents
 * to the background writer, whose callback leads back to WriteFileReplacing. DiskFileStore turns
 * its paths into system paths and then uses the same replacement, or stdio for work in place. The
 * two start-up cleaners remove temporaries by name, so they have to run before any write begins.
 */
#include "TavoAppFramework/core/storage/FileStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/core/storage/FileSync.h"
#include "TavoAppFramework/core/PathUtils.h"

namespace Tavo {

namespace {

// Closes on early returns, where the result of fclose does not matter. Written files go through
// CloseWritten instead, which checks it.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenFile(const std::string& path, const char* mode) { return FilePtr(std::fopen(path.c_str(), mode)); }

bool MakeParentFolders(const std::string& systemPath) {
    const std::filesystem::path parent = std::filesystem::path(systemPath).parent_path();
    // A bare file name such as "a.txt" has no folder to make.
    if (parent.empty())
        return true;
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    // This check decides the result, not create_directories: a folder that already exists is a
    // success, and a plain file standing in its place is a failure.
    return std::filesystem::is_directory(parent, error);
}

// Opens for writing, making the folders above the file first.
FilePtr OpenMakingFolders(const std::string& systemPath, const char* mode) {
    if (!MakeParentFolders(systemPath))
        return nullptr;
    return OpenFile(systemPath, mode);
}

// Closes a written file; a failed flush on close means the data did not
// reach the file.
bool CloseWritten(FilePtr file, bool written) { return std::fclose(file.release()) == 0 && written; }

bool WriteAll(std::FILE* file, const void* bytes, std::size_t length) {
    // A null pointer is accepted only together with a length of zero.
    return length == 0 || (bytes != nullptr && std::fwrite(bytes, 1, length, file) == length);
}

bool FitsFileOffset(std::uint64_t value) {
    // off_t is signed, so a larger value would not survive the casts made before fseeko.
    return value <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
}

// Writes every byte to a descriptor, retrying short writes.
bool WriteAllToDescriptor(int descriptor, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(descriptor, bytes, length);
        // A return of zero counts as a failure too, so the loop cannot spin without progress.
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

namespace {

// Every step up to the rename works on the temporary file, so a failure there leaves the target's
// old contents in place. `durable` adds two flushes: the file's before the rename and the folder's
// after it.
bool WriteReplacing(const std::string& systemPath, const void* bytes, std::size_t length, bool durable)
{
    // A trailing slash would name a folder. Null bytes with length zero are fine and give an empty
    // file.
    if (systemPath.empty() || systemPath.back() == '/' || (length > 0 && bytes == nullptr))
        return false;
    if (!MakeParentFolders(systemPath))
        return false;
    // The temporary file sits next to the target so that the rename stays on
    // one file system and is atomic.
    std::string temporary = systemPath + ".tmp-XXXXXX";
    // mkstemp overwrites the six X characters in the string itself, so `temporary` then holds the
    // real name that the rename and the unlink need.
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    // A path ending in the good-copy suffix skips both flushes, even for a durable write.
    const bool flush = durable && !IsUnflushedCopy(systemPath);
    // mkstemp creates the file for its owner alone; fchmod sets 0644 exactly, whatever the umask
    // is.
    bool ok = ::fchmod(descriptor, 0644) == 0;
    ok = ok && WriteAllToDescriptor(descriptor, static_cast<const std::uint8_t*>(bytes), length);
    // The data has to be flushed before the rename, or a power loss could leave the final name
    // pointing at contents that never reached the device.
    ok = ok && (!flush || SyncFileDescriptor(descriptor, systemPath));
    // The close stands first in the expression so that the descriptor is closed even when an
    // earlier step failed.
    ok = (::close(descriptor) == 0) && ok;
    // rename cannot put a file over a folder, so a folder standing at the target is moved aside
    // first.
    ok = ok && MoveFolderOutOfFilePlace(systemPath) && std::rename(temporary.c_str(), systemPath.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself lasts only once the folder's entries are on the device.
    const std::string folder = std::filesystem::path(systemPath).parent_path().string();
    // Inside a FolderSyncBatch on this thread SyncFolder only notes the folder, and the real sync
    // waits for the batch's Finish.
    return !flush || SyncFolder(folder);
}

}  // namespace

bool WriteFileReplacing(const std::string& systemPath, const void* bytes, std::size_t length)
{
    return WriteReplacing(systemPath, bytes, length, true);
}

bool WriteCacheFileReplacing(const std::string& systemPath, const void* bytes, std::size_t length)
{
    return WriteReplacing(systemPath, bytes, length, false);
}

namespace {

// "<file>.tmp-XXXXXX" or "<file>.tmp.XXXXXX": six letters or digits as mkstemp draws them.
bool IsWriteTemporaryName(const std::string& name)
{
    constexpr std::size_t kDrawn = 6;
    constexpr std::size_t kMark = 5;  // ".tmp-" or ".tmp."
    // At least one character has to stand before the mark, so a bare ".tmp-Ab12Cd" of 11
    // characters is not a match.
    if (name.size() <= kMark + kDrawn)
        return false;
    // For "a.txt.tmp-Ab12Cd", 16 characters long, the mark starts at 16 - 6 - 5 = 5, right after
    // "a.txt".
    const std::size_t mark = name.size() - kDrawn - kMark;
    if (name.compare(mark, 4, ".tmp") != 0 || (name[mark + 4] != '-' && name[mark + 4] != '.'))
        return false;
    for (std::size_t i = name.size() - kDrawn; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

int RemoveStaleWriteTemporaries(const std::string& folder)
{
    int removed = 0;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // is_regular_file follows links, so the is_symlink test is what keeps a link with a
        // matching name from being removed.
        if (!it->is_regular_file(error) || it->is_symlink(error) || !IsWriteTemporaryName(it->path().filename().string()))
            continue;
        // Removal has its own error code, apart from the one that ends the walk: a file that
        // cannot be removed is just not counted.
        std::error_code removal;
        removed += std::filesystem::remove(it->path(), removal) ? 1 : 0;
    }
    return removed;
}

namespace {

// Reads the plain file whole into `bytes` (a string or a byte vector), untouched unless Read.
template <typename Bytes>
KeptFileRead ReadKeptFileInto(const std::string& systemPath, Bytes& bytes, std::size_t maxBytes)
{
    if (systemPath.empty())
        return KeptFileRead::Absent;
    // O_NONBLOCK keeps the open from waiting for a writer when a FIFO stands at the path; the
    // S_ISREG test then turns it down.
    const int descriptor = ::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Only a missing path is Absent. A file that exists but may not be opened is Damaged.
    if (descriptor < 0)
        return errno == ENOENT ? KeptFileRead::Absent : KeptFileRead::Damaged;
    struct stat info {};
    KeptFileRead result = KeptFileRead::Damaged;
    // The measured size is held against maxBytes before the reserve, so an oversized file costs no
    // memory.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
        static_cast<std::uint64_t>(info.st_size) <= maxBytes) {
        // Read to the end rather than to the size measured: a file that grew or shrank since is
        // read as it is now, within the limit.
        Bytes contents;
        contents.reserve(static_cast<std::size_t>(info.st_size));
        char piece[16384];
        for (;;) {
            const ssize_t got = ::read(descriptor, piece, sizeof piece);
            // A signal can interrupt the read before any byte arrives; that is no error, so the
            // read is tried again.
            if (got < 0 && errno == EINTR)
                continue;
            // The sign is tested first because -1 cast to size_t would be huge. The limit is
            // checked before appending: with maxBytes 20000, a first piece of 16384 is kept and a
            // second of 5000 would make 21384, so the file is Damaged.
            if (got < 0 || contents.size() + static_cast<std::size_t>(got) > maxBytes) {
                result = KeptFileRead::Damaged;
                break;
            }
            // Zero means the end of the file. `bytes` is assigned only here, which keeps it
            // untouched for the other results.
            if (got == 0) {
                bytes = std::move(contents);
                result = KeptFileRead::Read;
                break;
            }
            contents.insert(contents.end(), piece, piece + got);
        }
    }
    ::close(descriptor);
    return result;
}

}  // namespace

KeptFileRead ReadKeptFile(const std::string& systemPath, std::string& bytes, std::size_t maxBytes)
{
    return ReadKeptFileInto(systemPath, bytes, maxBytes);
}

KeptFileRead ReadKeptFile(const std::string& systemPath, std::vector<std::uint8_t>& bytes, std::size_t maxBytes)
{
    return ReadKeptFileInto(systemPath, bytes, maxBytes);
}

bool SetKeptFileAside(const std::string& systemPath)
{
    struct stat info {};
    // lstat looks at a link itself, so a link whose target is gone still counts as standing there
    // and gets moved.
    if (systemPath.empty() || ::lstat(systemPath.c_str(), &info) != 0)
        return true;
    const std::string aside = systemPath + ".damaged";
    struct stat there {};
    // A file set aside earlier gives way to the newer one; a folder there is never replaced.
    if ((::lstat(aside.c_str(), &there) != 0 || (!S_ISDIR(there.st_mode) && !S_ISDIR(info.st_mode))) &&
        std::rename(systemPath.c_str(), aside.c_str()) == 0)
        return true;
    // Reached when ".damaged" is taken and either side is a folder, or when the first rename
    // failed. The numbered name is chosen to be free, so nothing set aside earlier is replaced.
    const std::string numbered = FreeDamagedAsidePath(systemPath, [](const std::string& candidate) {
        struct stat taken {};
        return ::lstat(candidate.c_str(), &taken) == 0;
    });
    return !numbered.empty() && std::rename(systemPath.c_str(), numbered.c_str()) == 0;
}

namespace {

// True when every folder from `folder` down to the file's own folder is a real folder (no link)
// and the name stays inside; `systemPath` is then the file's path.
bool PlainPathInside(const std::string& folder, const std::string& relative, std::string& systemPath)
{
    if (relative.empty() || relative.front() == '/')
        return false;
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = relative.find('/', start);
        const std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // An empty part comes from a doubled or trailing slash, as in "a//b" or "a/". Refusing
        // ".." keeps the path from climbing out of the folder.
        if (part.empty() || part == "." || part == "..")
            return false;
        path += part;
        if (slash == std::string::npos)
            break;
        struct stat info {};
        // lstat does not follow links, so a link to a folder fails S_ISDIR and ends the walk.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        path += '/';
        start = slash + 1;
    }
    systemPath = std::move(path);
    return true;
}

} // namespace

int ClearDamagedFilePlaces(const std::string& folder, const std::vector<std::string>& relativeFiles)
{
    int cleared = 0;
    for (const std::string& relative : relativeFiles) {
        std::string path;
        if (!PlainPathInside(folder, relative, path))
            continue;
        struct stat info {};
        // MoveFolderOutOfFilePlace also returns true when there is nothing to move, so the folder
        // test comes first to count real moves only.
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && MoveFolderOutOfFilePlace(path))
            ++cleared;
        for (const char* suffix : {".tmp", ".new"}) {
            const std::string temporary = path + suffix;
            struct stat left {};
            // Only plain files are unlinked; a folder or link with one of these names stays. One
            // listed file can add up to three to the count.
            if (::lstat(temporary.c_str(), &left) == 0 && S_ISREG(left.st_mode) && ::unlink(temporary.c_str()) == 0)
                ++cleared;
        }
    }
    return cleared;
}

bool HandOverFileReplacing(const std::string& systemPath, const void* bytes, std::size_t length) {
    // These are the arguments WriteReplacing refuses. Passing them straight on reports the failure
    // at once and avoids building a string from a null pointer with a length.
    if (systemPath.empty() || systemPath.back() == '/' || (length > 0 && bytes == nullptr))
        return WriteFileReplacing(systemPath, bytes, length);
    // The string is a copy of the bytes, so the caller's buffer need not outlive this call.
    return BackgroundFileWriter::SaveThroughInstalled(
        systemPath, std::string(static_cast<const char*>(bytes), length),
        [](const std::string& path, const std::string& data) { return WriteFileReplacing(path, data.data(), data.size()); });
}

bool SaveFileReplacing(const std::string& systemPath, const void* bytes, std::size_t length) {
    std::string current;
    // The new length doubles as the read limit: a longer file on disk is refused by its size,
    // unread, and counts as different. A failed read also leads to a write.
    if (ReadFileOrPending(systemPath, current, length) && current.size() == length &&
        (length == 0 || current.compare(0, length, static_cast<const char*>(bytes), length) == 0))
        return true;
    return HandOverFileReplacing(systemPath, bytes, length);
}

bool ReadFileOrPending(const std::string& systemPath, std::string& bytes, std::size_t maxBytes) {
    // Waiting contents come before the disk, where the file may still hold the version they are
    // about to replace.
    if (BackgroundFileWriter::InstalledPendingContents(systemPath, bytes))
        return bytes.size() <= maxBytes;
    FilePtr file = OpenFile(systemPath, "rb");
    struct stat info {};
    // fopen can succeed on a folder in read mode, so the type is checked as well as the size.
    if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return false;
    std::string contents(static_cast<std::size_t>(info.st_size), '\0');
    if (!contents.empty() && std::fread(contents.data(), 1, contents.size(), file.get()) != contents.size())
        return false;
    bytes = std::move(contents);
    return true;
}

DiskFileStore::DiskFileStore(std::string rootFolder) : mRootFolder(std::move(rootFolder)) {}

// Returns an empty string for a refused path. The methods below pass that on unchecked: fopen and
// rename fail on an empty path, and WriteReplacing turns it down.
std::string DiskFileStore::ToSystemPath(const std::string& path) const {
    std::string converted = path;
    std::replace(converted.begin(), converted.end(), '\\', '/');
    // An absolute path is used as it is, outside the root folder too; only relative paths are
    // joined to the root.
    if (!converted.empty() && converted.front() == '/')
        return converted;
    std::string joined;
    if (mRootFolder.empty() || !JoinPathInsideFolder(mRootFolder, converted, joined))
        return std::string();
    return joined;
}

bool DiskFileStore::ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // Half of the size_t range is in effect no limit, yet keeps the size passed to the vector
    // within what a signed difference can hold.
    return ReadFileUpTo(path, bytes, std::numeric_limits<std::size_t>::max() / 2);
}

bool DiskFileStore::ReadFileUpTo(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes)
{
    FilePtr file = OpenFile(ToSystemPath(path), "rb");
    if (!file)
        return false;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
        return false;
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return false;

    std::vector<std::uint8_t> contents(static_cast<std::size_t>(info.st_size));
    // A file that shrank after it was measured gives a short read and fails, with `bytes` still
    // unchanged.
    if (!contents.empty() && std::fread(contents.data(), 1, contents.size(), file.get()) != contents.size())
        return false;
    bytes = std::move(contents);
    return true;
}

bool DiskFileStore::WriteFile(const std::string& path, const void* bytes, std::size_t length) {
    return WriteFileReplacing(ToSystemPath(path), bytes, length);
}

// Unlike WriteFile, this changes the file in place, with no temporary file and no flush to the
// device.
bool DiskFileStore::WriteBytesAt(const std::string& path, const void* bytes, std::size_t length,
                                 std::uint64_t offset) {
    // "r+b" keeps the existing contents and fails when the file is missing.
    FilePtr file = OpenMakingFolders(ToSystemPath(path), "r+b");
    if (!file)
        return false;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || info.st_size < 0)
        return false;
    const auto fileLength = static_cast<std::uint64_t>(info.st_size);
    // Subtracting instead of adding avoids an overflow of offset + length, and the first test
    // keeps the subtraction from wrapping. In a file of 100 bytes, offset 90 takes a length of 10
    // but not 11.
    if (offset > fileLength || length > fileLength - offset || !FitsFileOffset(offset))
        return false;
    if (fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    const bool written = WriteAll(file.get(), bytes, length);
    return CloseWritten(std::move(file), written);
}

bool DiskFileStore::CreateFileOfSize(const std::string& path, std::uint64_t size) {
    // Size 0 has no last byte to write, and size - 1 would wrap.
    if (size == 0 || !FitsFileOffset(size))
        return false;
    FilePtr file = OpenMakingFolders(ToSystemPath(path), "w+b");
    if (!file)
        return false;
    // Writing the last byte makes the file `size` bytes long, zeros before it.
    const std::uint8_t zero = 0;
    // For size 10 this seeks to offset 9 and writes one byte.
    const bool written = fseeko(file.get(), static_cast<off_t>(size - 1), SEEK_SET) == 0 &&
                         std::fwrite(&zero, 1, 1, file.get()) == 1;
    return CloseWritten(std::move(file), written);
}

bool DiskFileStore::RenameFile(const std::string& from, const std::string& to) {
    const std::string target = ToSystemPath(to);
    if (!MakeParentFolders(target))
        return false;
    // rename replaces a plain file already standing at the target.
    return std::rename(ToSystemPath(from).c_str(), target.c_str()) == 0;
}

} // namespace Tavo
