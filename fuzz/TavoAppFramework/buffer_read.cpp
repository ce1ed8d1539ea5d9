// fuzz-deps: tavo_core
// Arbitrary bytes through the Buffer readers (counted texts and blocks, lines,
// fixed values at any bit offset) and the random generator's state restore.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/MTRand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;

    // The first byte picks a starting bit offset and the order of the reads.
    const std::uint8_t control = data[0];
    Tavo::Buffer buffer;
    buffer.SetDataBytes(data + 1, size - 1);
    buffer.mReadBitPos = control & 7;

    // Every read must consume something or stop at the end, so this loop is
    // bounded by the data size.
    std::size_t steps = 0;
    std::uint8_t choice = control >> 3;
    while (!buffer.AtEnd() && steps++ < size * 8 + 16) {
        const std::uint64_t before = buffer.mReadBitPos;
        switch (choice % 6) {
        // A text cut off by the end is padded to its declared length, which the
        // 16-bit count bounds.
        case 0: {
            const std::string text = buffer.ReadString();
            if (text.size() > Tavo::Buffer::kMaxStringLength)
                __builtin_trap();
            break;
        }
        case 1: {
            const std::wstring text = buffer.ReadWideString();
            if (text.size() > Tavo::Buffer::kMaxStringLength)
                __builtin_trap();
            break;
        }
        case 2: {
            std::vector<std::uint8_t> bytes;
            buffer.ReadByteVector(bytes);
            if (bytes.size() > size)
                __builtin_trap();
            break;
        }
        case 3:
            buffer.ReadLine();
            break;
        case 4:
            buffer.ReadInt64();
            buffer.ReadFloatArray9();
            break;
        default: {
            Tavo::Buffer inner;
            buffer.ReadBuffer(inner);
            inner.ReadString();
            inner.ToWideString();
            break;
        }
        }
        // A read that consumed nothing at a spot where data remains would loop.
        if (buffer.mReadBitPos == before && !buffer.AtEnd())
            buffer.mReadBitPos += 8;
        choice = static_cast<std::uint8_t>(choice * 5 + 1 + (buffer.mReadBitPos & 3));
    }
    buffer.ToWideString();

    // The same bytes as a generator state text.
    Tavo::MTRand generator;
    const std::string stateText(reinterpret_cast<const char*>(data + 1), size - 1);
    if (generator.SetStateFromString(stateText)) {
        if (generator.GetIndex() < 0 || generator.GetIndex() > Tavo::MTRand::kStateSize)
            __builtin_trap();
    }
    if (generator.Generate() > 0x7fffffffu)
        __builtin_trap();
    return 0;
}
