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
#include "fuzz/support/FuzzBytesFileStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is the one file there is.
    FuzzBytesFileStore store;
    store.bytes.assign(data, data + size);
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
