// fuzz-deps: tavo_core
// Length-prefixed zlib files: every input must be accepted or refused cleanly,
// a refused one leaves nothing behind, and an accepted one matches what zlib
// itself decodes from the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <zlib.h>

#include "TavoAppFramework/core/storage/AppFileIO.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/storage/CompressedData.h"
#include "TavoAppFramework/core/storage/FileStore.h"

namespace {

// Serves the fuzz input as the one file there is.
class InputFileStore : public Tavo::IFileStore {
public:
    InputFileStore(const std::uint8_t* data, std::size_t size) : mBytes(data, data + size) {}
    bool ReadWholeFile(const std::string&, std::vector<std::uint8_t>& bytes) override {
        bytes = mBytes;
        return true;
    }
    bool WriteFile(const std::string&, const void*, std::size_t) override { return false; }
    bool WriteBytesAt(const std::string&, const void*, std::size_t, std::uint64_t) override { return false; }
    bool CreateFileOfSize(const std::string&, std::uint64_t) override { return false; }
    bool RenameFile(const std::string&, const std::string&) override { return false; }

private:
    std::vector<std::uint8_t> mBytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputFileStore store(data, size);
    Tavo::AppFileIO io(store);
    Tavo::Buffer buffer;
    const bool ok = io.ReadCompressedFile("input.Z", buffer);

    std::size_t length = 0;
    std::size_t bodyOffset = 0;
    const bool prefixOk = Tavo::ParseLengthPrefix(data, size, length, bodyOffset);
    if (!prefixOk && ok)
        std::abort();
    if (!ok) {
        if (buffer.GetDataLen() != 0)
            std::abort();
        return 0;
    }

    // Cross-check against zlib's one-shot decoder on the same body.
    std::vector<std::uint8_t> expected(buffer.GetDataLen() + 1);
    uLongf expectedSize = static_cast<uLongf>(expected.size());
    uLong sourceSize = static_cast<uLong>(size - bodyOffset);
    const int result = uncompress2(expected.data(), &expectedSize, data + bodyOffset, &sourceSize);
    if (result != Z_OK || expectedSize != buffer.GetDataLen() ||
        (expectedSize != 0 && std::memcmp(expected.data(), buffer.GetDataPtr(), expectedSize) != 0))
        std::abort();
    return 0;
}
