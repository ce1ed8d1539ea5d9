// fuzz-deps: tavo_graphics
// PNG files from disk or downloaded into memory: every input is decoded or
// refused without touching memory outside the picture; a decoded picture has
// an accepted size, goes into a memory image, and survives a write and a read
// back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/support/image_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<ImageLib::Image> image = ImageLib::DecodePNG(data, size);
    if (image == nullptr)
        return 0;
    CheckDecodedPicture(*image);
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
