// fuzz-deps: tavo_platform_linux
// A reply of a web picture's download: every body is refused, leaving no file, or kept as a TGA
// that reads back as the picture the body decodes to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fuzz/support/FuzzScratch.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "platform/linux/net/WebPictureDownloader.h"

// Hands the input to StorePicture as a reply's body, then compares two decodes: one of the input
// itself, one of the TGA read back from disk. Size and pixels must agree, so a conversion that
// alters the picture aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = FuzzScratchPath("tavo_fuzz_webpicture_", true);
    const std::filesystem::path path = folder / "pics" / "picture.tga";
    std::error_code error;
    // The path is the same for each input, so a picture kept from an earlier one would make the
    // exists() check abort after a refusal.
    std::filesystem::remove(path, error);
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (!Tavo::WebPictureDownloader::StorePicture(body, path.string())) {
        if (std::filesystem::exists(path)) std::abort();
        return 0;
    }
    Tavo::Buffer buffer;
    buffer.SetDataBytes(data, size);
    std::unique_ptr<ImageLib::Image> decoded = ImageLib::DecodeImageFromBuffer(buffer);
    std::ifstream file(path, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::unique_ptr<ImageLib::Image> back =
        ImageLib::DecodeTGA(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size());
    // Null and size tests come first because memcmp reads decoded's pixel count from both buffers:
    // 2 by 3 pixels at 4 bytes each compares 24 bytes.
    if (!decoded || !back || back->GetWidth() != decoded->GetWidth() || back->GetHeight() != decoded->GetHeight() ||
        std::memcmp(back->GetPixels(), decoded->GetPixels(), decoded->GetPixelCount() * 4) != 0)
        std::abort();
    return 0;
}
