// fuzz-deps: tavo_resources
// Arbitrary bytes as a PVRTC texture: the first byte picks the form (bit 7: 2 bits per pixel)
// and the sides (bits 0-2 and 3-5: powers of two from 1 to 128, so sizes the decoder refuses
// come up too), the rest is the data. A decode either gives every pixel of the image or
// refuses with a reason and no pixels; it never reads past the data it was given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TavoAppFramework/resources/streams/PvrtcCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool twoBits = (data[0] & 0x80) != 0;
    const uint32_t width = 1u << (data[0] & 7);
    const uint32_t height = 1u << ((data[0] >> 3) & 7);
    // The data is copied so that a read past its end is seen by the address checker.
    const std::vector<uint8_t> blocks(data + 1, data + size);
    std::vector<uint8_t> rgba;
    std::string error;
    const bool decoded = Tavo::DecodePvrtc(blocks.empty() ? nullptr : blocks.data(), blocks.size(), width, height,
                                           twoBits, rgba, &error);
    if (decoded ? rgba.size() != std::size_t{width} * height * 4 : (!rgba.empty() || error.empty())) {
        std::fprintf(stderr, "pvrtc_decode: %u x %u gave %zu bytes (%s)\n", width, height, rgba.size(),
                     error.c_str());
        std::abort();
    }
    return 0;
}
