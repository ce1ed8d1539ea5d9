#pragma once

// Whole-file access by path: the seam between the application's file helpers
// and whatever holds the files (the local file system, a virtual file layer,
// a test double).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tavo {

// Replaces the file at a system path with the bytes: they go to a new
// temporary file in the same folder, which is flushed to the device and then
// renamed over the target, and the folder is synced. Missing folders are created. On any failure the
// temporary file is removed, the old file (if any) is left as it was, and the
// result is false: a failed or interrupted write never leaves a truncated file.
bool WriteFileReplacing(const std::string& systemPath, const void* bytes, std::size_t length);
// The same whole-file replacement for a cache file, which is fetched again when it is lost or
// does not read: nothing is flushed to the device (a flush costs the caller, often a frame,
// milliseconds), so a power loss may leave no file or a damaged one, never a partly written one
// after a crash of the program.
bool WriteCacheFileReplacing(const std::string& systemPath, const void* bytes, std::size_t length);
// The same replacement handed to the process's background writer where there is one (see
// BackgroundFileWriter: the caller does not wait for the device), written at once otherwise.
// False when the write failed (handed over: when the file's previous write failed).
bool HandOverFileReplacing(const std::string& systemPath, const void* bytes, std::size_t length);
// HandOverFileReplacing for a file whose readers use ReadFileOrPending; contents equal to the
// file's (or to those still waiting for it) write nothing.
bool SaveFileReplacing(const std::string& systemPath, const void* bytes, std::size_t length);
// The whole file, or the contents still waiting for it in the background writer; false when
// neither is there (or the file cannot be read, or is larger than `maxBytes`).
bool ReadFileOrPending(const std::string& systemPath, std::string& bytes, std::size_t maxBytes);

// Removes, under the folder and its sub-folders, the temporary files a replacing write leaves only
// when its process was killed between making and renaming them ("<file>.tmp-XXXXXX", and the
// private files' "<file>.tmp.XXXXXX"). Only for a folder no write is under way in: at start-up,
// before the first save. Returns how many it removed.
int RemoveStaleWriteTemporaries(const std::string& folder);

// What reading a kept or cached file found. A folder, a device or anything else that is not a
// plain file standing in its place, a file that cannot be opened or read to its end, or one larger
// than the reader takes, is damaged: the reader goes on as without it (and may set it aside).
enum class KeptFileRead { Read, Absent, Damaged };
// Reads the plain file at the system path whole into `bytes` (untouched unless Read). Never throws.
KeptFileRead ReadKeptFile(const std::string& systemPath, std::string& bytes, std::size_t maxBytes);
KeptFileRead ReadKeptFile(const std::string& systemPath, std::vector<std::uint8_t>& bytes, std::size_t maxBytes);
// Moves whatever stands at the path (a damaged file, or a folder in its place) out of the way as
// "<path>.damaged", or as "<path>.damaged-<time>-<n>" where that name is taken by a folder. True
// when nothing stands at the path any more.
bool SetKeptFileAside(const std::string& systemPath);

// At start-up, before anything is saved: under `folder`, each of the program's own files named
// (relative paths) that has a folder standing in its place gets the folder moved aside (as
// MoveFolderOutOfFilePlace does), and the fixed-name temporaries "<file>.tmp" and "<file>.new" its
// writers leave when killed or out of space are removed. Only what lies inside `folder` is
// touched: a name whose path passes through a link, or leaves the folder, is skipped. Returns how
// many entries it moved or removed.
int ClearDamagedFilePlaces(const std::string& folder, const std::vector<std::string>& relativeFiles);

class IFileStore {
public:
    virtual ~IFileStore() = default;

    // Opens the path for binary reading and reads every byte. False (and
    // `bytes` untouched) when the file cannot be opened or read whole.
    virtual bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) = 0;
    // ReadWholeFile for a file that may be any size (outside input): false, and `bytes` untouched,
    // when it is larger than maxBytes. A store that can tell a file's size refuses it before
    // reading; this one reads it first.
    virtual bool ReadFileUpTo(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes)
    {
        std::vector<std::uint8_t> contents;
        if (!ReadWholeFile(path, contents) || contents.size() > maxBytes)
            return false;
        bytes = std::move(contents);
        return true;
    }
    // Creates missing folders, then replaces the file with the bytes; a
    // failure leaves any earlier file as it was.
    virtual bool WriteFile(const std::string& path, const void* bytes, std::size_t length) = 0;
    // Writes into an existing file at offset; never extends it: false when the
    // file is shorter than offset + length.
    virtual bool WriteBytesAt(const std::string& path, const void* bytes, std::size_t length,
                              std::uint64_t offset) = 0;
    // Creates (or truncates) the file to `size` zero bytes; size 0 fails.
    virtual bool CreateFileOfSize(const std::string& path, std::uint64_t size) = 0;
    // Creates the destination's folder, then renames.
    virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
};

// Files on the local file system. Backslashes count as separators. Relative
// paths are taken from `rootFolder` and may not leave it (a ".." component is
// refused); without a root folder only absolute paths are accepted, so
// nothing is ever read or written relative to the working directory.
class DiskFileStore : public IFileStore {
public:
    DiskFileStore() = default;
    explicit DiskFileStore(std::string rootFolder);

    bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) override;
    // Refuses a file by its size before reading it.
    bool ReadFileUpTo(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes) override;
    bool WriteFile(const std::string& path, const void* bytes, std::size_t length) override;
    bool WriteBytesAt(const std::string& path, const void* bytes, std::size_t length,
                      std::uint64_t offset) override;
    bool CreateFileOfSize(const std::string& path, std::uint64_t size) override;
    bool RenameFile(const std::string& from, const std::string& to) override;

    // The system path used for a framework path; empty for a refused path.
    std::string ToSystemPath(const std::string& path) const;

private:
    std::string mRootFolder;
};

} // namespace Tavo
