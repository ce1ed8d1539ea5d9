#pragma once

// The application's whole-file helpers: reads that prefer the open resource
// packs over loose files, writes, length-prefixed compressed files and files
// opened as in-memory RTON streams. The application base owns one and
// forwards its own file operations to it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/RtonStream.h"

namespace Tavo {

class Buffer;
class IFileStore;
class IResourcePackFiles;

class AppFileIO {
public:
    // `files` must outlive this object; `packs` may be null (no resource packs)
    // and may be installed later.
    explicit AppFileIO(IFileStore& files, IResourcePackFiles* packs = nullptr);

    void SetResourcePacks(IResourcePackFiles* packs) { mPacks = packs; }
    IResourcePackFiles* GetResourcePacks() const { return mPacks; }

    // The whole file into the buffer, from a resource pack when one holds it,
    // else from the file store. A file that cannot be read leaves the buffer
    // untouched.
    bool ReadBufferFromFile(const std::string& path, Buffer& buffer);
    // The same reading for a file that may be any size: a file larger than maxBytes is refused
    // (false, `bytes` untouched) before it is copied, and before the file store reads it where the
    // store can tell its size.
    bool ReadFileUpTo(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes);

    bool WriteBufferToFile(const std::string& path, const Buffer& buffer);
    bool WriteBytesToFile(const std::string& path, const void* bytes, std::size_t length);
    bool WriteBytesAt(const std::string& path, const void* bytes, std::size_t length, std::uint64_t offset);
    bool CreateFileOfSize(const std::string& path, std::uint64_t size);
    bool RenameFile(const std::string& from, const std::string& to);

    // Reads a length-prefixed zlib file ("<digits>|<zlib stream>") and
    // inflates it into the buffer. Fails when the file is missing, the prefix
    // is malformed, or the stream is corrupt or cut short.
    bool ReadCompressedFile(const std::string& path, Buffer& buffer);

    // Opens the file as a read-mode stream, or returns null when it cannot be
    // read. A file held by a resource pack is served from the pack's memory:
    // in place (read-only, not copied) when usePackMemoryInPlace, else as an
    // owned copy. Other files are read whole into owned storage.
    std::unique_ptr<RtonStream> OpenResourceFileStream(const std::string& path, bool usePackMemoryInPlace);
    // Another name for OpenResourceFileStream, used by the RTON document code.
    std::unique_ptr<RtonStream> OpenReadStream(const std::string& path, bool sharePackMemory) {
        return OpenResourceFileStream(path, sharePackMemory);
    }

private:
    // The file's bytes inside an open resource pack, when one holds it.
    bool FindInPacks(const std::string& path, const std::uint8_t*& data, std::uint32_t& length);

    IFileStore& mFiles;
    IResourcePackFiles* mPacks = nullptr;
};

} // namespace Tavo
