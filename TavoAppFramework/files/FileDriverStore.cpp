/*
 * Reads go through the pak file functions, so a mounted archive member or a loose file can answer
 * them, while writes, creation and renames act on the disk. The driver's path resolution comes
 * first in the reads and in the calls made on the system file store, and an empty result refuses
 * the request.
 */
#include "TavoAppFramework/files/FileDriverStore.h"

#include <cstdint>

#include "TavoAppFramework/files/PakInterface.h"

namespace Tavo {

bool FileDriverStore::ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    return ReadFileUpTo(path, bytes, SIZE_MAX);
}

bool FileDriverStore::ReadFileUpTo(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes)
{
    // The resolved path serves only as a check here; the pak layer is opened with the caller's own
    // path.
    if (mDriver.ToSystemPath(path).empty())
        return false;
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // Seeking to the end and asking for the position gives the size, so the limit is checked
    // before the buffer is allocated.
    PakFileSeek(file, 0, 2);
    const uint64_t size = PakFileTell(file);
    PakFileSeek(file, 0, 0);
    if (size > maxBytes) {
        PakFileClose(file);
        return false;
    }
    std::vector<std::uint8_t> contents(static_cast<size_t>(size));
    const uint64_t got = contents.empty() ? 0 : PakFileRead(contents.data(), 1, contents.size(), file);
    PakFileClose(file);
    // A short read fails and leaves the caller's vector untouched; an empty file succeeds with no
    // bytes.
    if (got != size)
        return false;
    bytes = std::move(contents);
    return true;
}

bool FileDriverStore::WriteFile(const std::string& path, const void* bytes, std::size_t length)
{
    return mDriver.WriteFile(path, bytes, length);
}

bool FileDriverStore::WriteBytesAt(const std::string& path, const void* bytes, std::size_t length,
                                   std::uint64_t offset)
{
    const std::string systemPath = mDriver.ToSystemPath(path);
    return !systemPath.empty() && mSystemFiles.WriteBytesAt(systemPath, bytes, length, offset);
}

bool FileDriverStore::CreateFileOfSize(const std::string& path, std::uint64_t size)
{
    const std::string systemPath = mDriver.ToSystemPath(path);
    return !systemPath.empty() && mSystemFiles.CreateFileOfSize(systemPath, size);
}

bool FileDriverStore::RenameFile(const std::string& from, const std::string& to)
{
    const std::string source = mDriver.ToSystemPath(from);
    const std::string target = mDriver.ToSystemPath(to);
    return !source.empty() && !target.empty() && mSystemFiles.RenameFile(source, target);
}

}  // namespace Tavo
