// fuzz-deps: tavo_graphics
// TGA files (web image cache and art): every input is decoded or refused without touching memory outside
// the picture.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/support/image_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (std::unique_ptr<ImageLib::Image> image = ImageLib::DecodeTGA(data, size))
        CheckDecodedPicture(*image);
    return 0;
}
