// fuzz-deps: tavo_core
// Arbitrary bytes read as RTON stream primitives (varints, narrow and wide
// strings, raw blocks): reads must stay inside the data and never allocate
// more than the data could hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/RtonStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses the reads, two bits at a time, cycling.
    const std::uint8_t control = data[0];
    Tavo::RtonStream stream = Tavo::RtonStream::OverReadOnly(data + 1, static_cast<std::uint32_t>(size - 1));
    stream.mReadMode = true;

    for (int step = 0; step < 64 && stream.GetBytesLeft() > 0; ++step) {
        const std::uint32_t before = stream.mPosition;
        bool ok = false;
        switch ((control >> ((step % 4) * 2)) & 3) {
        case 0: {
            std::uint32_t value = 0;
            ok = stream.TryReadVarUInt32(value);
            break;
        }
        case 1: {
            std::string text;
            ok = stream.ReadString(text);
            if (text.size() > size)
                std::abort();
            break;
        }
        case 2: {
            std::wstring text;
            ok = stream.ReadUtf8WString(text);
            if (text.size() > size)
                std::abort();
            break;
        }
        default: {
            std::uint8_t block[7];
            ok = stream.Read(block, sizeof block);
            break;
        }
        }
        if (stream.mPosition > stream.GetSize() || (!ok && stream.mPosition != before))
            std::abort();
        if (!ok)
            stream.mPosition = before + 1;  // skip a byte and carry on
    }
    if (stream.Write("x", 1))
        std::abort();  // read-only memory must never be written
    return 0;
}
