// PNG reading and writing through libpng.
//
// libpng reports errors by jumping back to a setjmp point, which must not
// skip C++ destructors: every function that sets one (the ...Phase helpers)
// holds only plain values, and what needs freeing is owned one level up.

#include <cstdio>
#include <cstring>
#include <csetjmp>
#include <string>
#include <vector>

#include <png.h>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/graphics/imagelib/ImageFileIO.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

namespace ImageLib {

namespace {

struct PngMemoryReader {
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPosition;
};

void PngReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<PngMemoryReader*>(png_get_io_ptr(png));
    const std::size_t left = reader->mSize - reader->mPosition;
    if (left < length)
        png_error(png, "Read Error");
    std::memcpy(out, reader->mData + reader->mPosition, length);
    reader->mPosition += length;
}

// libpng's messages go to standard output, as the rest of the program's
// picture diagnostics do; then libpng abandons the picture.
void PngPrintError(png_structp png, png_const_charp message)
{
    std::puts(message != nullptr ? message : "");
    png_longjmp(png, 1);
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

// The largest ancillary chunk (after inflating) and the most text, palette and unknown chunks
// libpng keeps of one file.
constexpr png_alloc_size_t kPngMaxChunkBytes = 4 * 1024 * 1024;
constexpr png_uint_32 kPngMaxCachedChunks = 128;

// libpng takes a chunk longer than its cap for a warning only ("benign") and then allocates the
// length the chunk states: the chunk list is walked here first, and a file with a chunk other
// than image data longer than the cap is refused before libpng sees it.
bool PngChunksWithinCaps(const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 8;  // after the signature
    while (size >= 12 && at <= size - 12) {
        const std::uint64_t length = std::uint64_t{data[at]} << 24 | std::uint64_t{data[at + 1]} << 16 |
                                     std::uint64_t{data[at + 2]} << 8 | data[at + 3];
        const bool imageData = std::memcmp(data + at + 4, "IDAT", 4) == 0;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        if (length > 0x7FFFFFFFu || (!imageData && length > kPngMaxChunkBytes))
            return false;
        if (length > size - at - 12)
            return true;  // cut short: libpng stops at the end of the data
        at += 12 + static_cast<std::size_t>(length);
    }
    return true;
}

// Reads the header and sets up the conversion to 8-bit B, G, R, A (R, G, B, A unless bgr).
bool PngHeaderPhase(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height, bool bgr)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
    // Compressed text and profiles are inflated up to the chunk cap, and only so many of the
    // chunks libpng keeps are kept. The pictures the game uses need nothing near these; image
    // data is read in rows and is not held by the cap.
    png_set_chunk_malloc_max(png, kPngMaxChunkBytes);
    png_set_chunk_cache_max(png, kPngMaxCachedChunks);
    png_read_info(png, info);
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, width, height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_palette_to_rgb(png);
    png_set_gray_to_rgb(png);
    if (bgr)
        png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<png_size_t>(*width) * 4;
}

bool PngRowsPhase(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

// Decodes the picture into the zeroed pixels allocate(width, height) gives (four bytes a pixel,
// the rows one after another; null refuses the size). False when the file is refused or broken.
template <class Allocate>
bool PngDecodeRows(PngMemoryReader& reader, bool bgr, Allocate allocate)
{
    if (!PngChunksWithinCaps(reader.mData + reader.mPosition, reader.mSize - reader.mPosition))
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_set_error_fn(png, nullptr, &PngPrintError, &PngIgnoreWarning);
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, &PngReadFromMemory);

    bool decoded = false;
    png_uint_32 width = 0, height = 0;
    if (PngHeaderPhase(png, info, &width, &height, bgr) && IsAcceptableSize(width, height)) {
        if (png_bytep base = allocate(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height))) {
            std::vector<png_bytep> rows(height);
            for (png_uint_32 y = 0; y < height; ++y)
                rows[y] = base + static_cast<std::size_t>(y) * width * 4;
            decoded = PngRowsPhase(png, info, rows.data());
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

std::unique_ptr<Image> PngDecodeFromMemory(PngMemoryReader& reader)
{
    std::unique_ptr<Image> image;
    const bool decoded = PngDecodeRows(reader, true, [&](std::int32_t width, std::int32_t height) -> png_bytep {
        image = Image::Create(width, height);
        return image != nullptr ? reinterpret_cast<png_bytep>(image->GetPixels()) : nullptr;
    });
    if (!decoded)
        image.reset();
    return image;
}

// Writer side.
void PngWriteToString(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void PngFlushNothing(png_structp) {}

bool PngWritePhase(png_structp png, png_infop info, const Image* image, int dotsPerInch)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_color_8 significant;
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    significant.gray = 0;
    png_set_sBIT(png, info, &significant);
    png_set_bgr(png);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->mWidth), static_cast<png_uint_32>(image->mHeight), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (dotsPerInch > 0) {
        const auto perMetre = static_cast<png_uint_32>(static_cast<float>(dotsPerInch) * 39.37008f);
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(image->GetPixels());
    for (std::int32_t y = 0; y < image->mHeight; ++y) {
        png_bytep row = const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * image->mWidth * 4);
        png_write_rows(png, &row, 1);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::unique_ptr<Image> DecodePNG(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return nullptr;
    PngMemoryReader reader{data, size, 0};
    return PngDecodeFromMemory(reader);
}

bool DecodePNGToRGBA(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba, std::int32_t& width,
                     std::int32_t& height)
{
    rgba.clear();
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    PngMemoryReader reader{data, size, 0};
    const bool decoded = PngDecodeRows(reader, false, [&](std::int32_t w, std::int32_t h) -> png_bytep {
        rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        width = w;
        height = h;
        return rgba.data();
    });
    if (!decoded) {
        rgba.clear();
        width = height = 0;
    }
    return decoded;
}

std::unique_ptr<Image> GetPNGImageFromBuffer(const Tavo::Buffer& buffer)
{
    return DecodePNG(buffer.GetDataPtr(), buffer.GetDataLen());
}

std::unique_ptr<Image> GetPNGImage(const std::string& path, int lookupOrder)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadImageFile(path, lookupOrder, bytes))
        return nullptr;
    // A file reader hands libpng the bytes as they come, signature included.
    PngMemoryReader reader{bytes.data(), bytes.size(), 0};
    return PngDecodeFromMemory(reader);
}

bool EncodePNG(const Image& image, int dotsPerInch, std::string& bytes)
{
    bytes.clear();
    if (image.mWidth <= 0 || image.mHeight <= 0 || image.GetPixels() == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_set_error_fn(png, nullptr, &PngPrintError, &PngIgnoreWarning);
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_set_write_fn(png, &bytes, &PngWriteToString, &PngFlushNothing);
    const bool ok = PngWritePhase(png, info, &image, dotsPerInch);
    png_destroy_write_struct(&png, &info);
    if (!ok)
        bytes.clear();
    return ok;
}

bool WritePNGImage(const std::string& path, const Image& image, int dotsPerInch)
{
    std::string bytes;
    if (!EncodePNG(image, dotsPerInch, bytes))
        return false;
    return WriteImageFile(path, bytes.data(), bytes.size());
}

}  // namespace ImageLib
