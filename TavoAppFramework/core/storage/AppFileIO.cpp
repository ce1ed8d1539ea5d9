/*
 * Serves whole-file reads from an open resource pack first and from the file store otherwise,
 * while writes, renames and compressed reads go straight to the store. The pack-aware readers
 * share FindInPacks, which yields a pointer into pack data that each caller then copies or wraps
 * in a stream.
 */
#include "TavoAppFramework/core/storage/AppFileIO.h"

#include <limits>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/storage/CompressedData.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/core/storage/ResourcePackFiles.h"

namespace Tavo {

AppFileIO::AppFileIO(IFileStore& files, IResourcePackFiles* packs) : mFiles(files), mPacks(packs) {}

bool AppFileIO::FindInPacks(const std::string& path, const std::uint8_t*& data, std::uint32_t& length) {
    if (!mPacks || !mPacks->HasOpenPack())
        return false;
    const int group = mPacks->GetGroupForFile(path, true, true);
    if (group == -1)
        return false;
    data = nullptr;
    length = 0;
    if (!mPacks->GetFileData(group, path, data, length))
        return false;
    // An empty packed file counts as found even with a null pointer, so callers don't fall through
    // to a loose file of the same name. A null pointer with a nonzero length is treated as not
    // found.
    return data != nullptr || length == 0;
}

bool AppFileIO::ReadBufferFromFile(const std::string& path, Buffer& buffer) {
    const std::uint8_t* packData = nullptr;
    std::uint32_t packLength = 0;
    if (FindInPacks(path, packData, packLength)) {
        buffer.Clear();
        buffer.SetDataBytes(packData, packLength);
        return true;
    }

    // Reading into a local vector first means the buffer is cleared only once the read has
    // succeeded.
    std::vector<std::uint8_t> bytes;
    if (!mFiles.ReadWholeFile(path, bytes))
        return false;
    buffer.Clear();
    buffer.SetDataBytes(bytes.data(), bytes.size());
    return true;
}

bool AppFileIO::ReadFileUpTo(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes)
{
    const std::uint8_t* packData = nullptr;
    std::uint32_t packLength = 0;
    if (FindInPacks(path, packData, packLength)) {
        // A packed file over the limit ends the call here; the store is not tried for a loose
        // copy. A file of exactly maxBytes is accepted.
        if (packLength > maxBytes)
            return false;
        bytes.assign(packData, packData + packLength);
        return true;
    }
    return mFiles.ReadFileUpTo(path, bytes, maxBytes);
}

bool AppFileIO::WriteBufferToFile(const std::string& path, const Buffer& buffer) {
    return mFiles.WriteFile(path, buffer.GetDataPtr(), buffer.GetDataLen());
}

bool AppFileIO::WriteBytesToFile(const std::string& path, const void* bytes, std::size_t length) {
    return mFiles.WriteFile(path, bytes, length);
}

bool AppFileIO::WriteBytesAt(const std::string& path, const void* bytes, std::size_t length, std::uint64_t offset) {
    return mFiles.WriteBytesAt(path, bytes, length, offset);
}

bool AppFileIO::CreateFileOfSize(const std::string& path, std::uint64_t size) {
    return mFiles.CreateFileOfSize(path, size);
}

bool AppFileIO::RenameFile(const std::string& from, const std::string& to) { return mFiles.RenameFile(from, to); }

bool AppFileIO::ReadCompressedFile(const std::string& path, Buffer& buffer) {
    std::vector<std::uint8_t> bytes;
    // Packs are not searched here, so a compressed file held only by a pack is not found through
    // them.
    if (!mFiles.ReadWholeFile(path, bytes))
        return false;
    return InflateLengthPrefixed(bytes.data(), bytes.size(), buffer);
}

std::unique_ptr<RtonStream> AppFileIO::OpenResourceFileStream(const std::string& path, bool usePackMemoryInPlace) {
    std::unique_ptr<RtonStream> stream;
    const std::uint8_t* packData = nullptr;
    std::uint32_t packLength = 0;
    if (FindInPacks(path, packData, packLength)) {
        // The in-place stream reads the pack's own memory, so that memory must stay valid for as
        // long as the stream is used. The copying branch has no such tie.
        if (usePackMemoryInPlace)
            stream = std::make_unique<RtonStream>(RtonStream::OverReadOnly(packData, packLength));
        else
            stream = std::make_unique<RtonStream>(std::vector<std::uint8_t>(packData, packData + packLength));
    } else {
        std::vector<std::uint8_t> bytes;
        if (!mFiles.ReadWholeFile(path, bytes))
            return nullptr;
        // Stream positions are 32-bit.
        if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
            return nullptr;
        // Moving the vector hands its storage to the stream without a second copy of the file.
        stream = std::make_unique<RtonStream>(std::move(bytes));
    }
    // Set once here for all three ways of building the stream, so callers get it in read mode
    // whatever the source.
    stream->mReadMode = true;
    return stream;
}

} // namespace Tavo
