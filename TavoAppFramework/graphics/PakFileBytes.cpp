/*
 * Finds a file's size by seeking to its end, rewinds and reads that many bytes, closing the handle
 * on each path once it is open.
 */
#include "TavoAppFramework/graphics/PakFileBytes.h"

#include <cstdio>

#include "TavoAppFramework/files/PakInterface.h"

namespace Tavo {

bool ReadPakFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (!file)
        return false;
    PakFileSeek(file, 0, SEEK_END);
    std::uint64_t size = PakFileTell(file);
    PakFileSeek(file, 0, SEEK_SET);
    if (size > maxBytes) {
        PakFileClose(file);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    // An empty file succeeds without a read call.
    bool ok = size == 0 || PakFileRead(bytes.data(), 1, size, file) == size;
    PakFileClose(file);
    return ok;
}

}  // namespace Tavo
