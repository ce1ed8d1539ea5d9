// fuzz-deps: tavo_graphics
// PNG files from disk or downloaded into memory: every input is decoded or
// refused without touching memory outside the picture; a decoded picture has
// an accepted size, goes into a memory image, and survives a write and a read
// back unchanged; the byte form (the textures' decode) refuses and holds the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/image_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<ImageLib::Image> image = ImageLib::DecodePNG(data, size);
    std::vector<std::uint8_t> rgba;
    std::int32_t width = 0, height = 0;
    const bool bytesDecoded = ImageLib::DecodePNGToRGBA(data, size, rgba, width, height);
    if (bytesDecoded != (image != nullptr))
        std::abort();
    if (image == nullptr) {
        if (!rgba.empty())
            std::abort();
        return 0;
    }
    CheckDecodedPicture(*image);
    if (width != image->GetWidth() || height != image->GetHeight() || rgba.size() != image->GetPixelCount() * 4)
        std::abort();
    for (std::size_t i = 0; i < image->GetPixelCount(); ++i) {
        const std::uint32_t word = image->GetPixels()[i];
        const std::uint8_t* texel = &rgba[4 * i];
        if (texel[0] != static_cast<std::uint8_t>(word >> 16) || texel[1] != static_cast<std::uint8_t>(word >> 8) ||
            texel[2] != static_cast<std::uint8_t>(word) || texel[3] != static_cast<std::uint8_t>(word >> 24))
            std::abort();
    }
    std::string written;
    if (image->GetPixelCount() > 0 && ImageLib::EncodePNG(*image, 0, written)) {
        std::unique_ptr<ImageLib::Image> back =
            ImageLib::DecodePNG(reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
        if (back == nullptr || back->GetWidth() != image->GetWidth() || back->GetHeight() != image->GetHeight() ||
            std::memcmp(back->GetPixels(), image->GetPixels(), image->GetPixelCount() * 4) != 0)
            std::abort();
    }
    return 0;
}
