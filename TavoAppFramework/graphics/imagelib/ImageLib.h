#pragma once

// The image library: picture files to plain 32-bit pixel arrays, and back.
//
// Pixels are 0xAARRGGBB words (bytes blue, green, red, alpha in memory), rows
// top to bottom. Readers take a path (opened through the pak layer with a
// lookup order, so archive members, bundle members and disk files read the
// same) or bytes in memory, and answer a new image or null; no reader ever
// writes outside its picture, whatever the file holds. Every decoded size is
// checked against the picture bound of ImageLimits.h, or the file is refused.
//
// Naming: the loader's format table once called the PNG and GIF readers
// ReadPNG and ReadGIF; their own names, GetPNGImage and GetGIFImage (with the
// FromBuffer forms), are the only ones.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/imagelib/ImageLimits.h"

namespace Tavo {
class Buffer;
}

namespace ImageLib {

using Tavo::kMaxImageDimension;
using Tavo::kMaxImagePixels;

// True when width x height is a picture size the library accepts.
constexpr bool IsAcceptableSize(std::int64_t width, std::int64_t height)
{
    return Tavo::IsAcceptableImageSize(width, height);
}

class Image {
public:
    Image() = default;
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A picture of the size with every pixel 0; null for a refused size.
    static std::unique_ptr<Image> Create(std::int32_t width, std::int32_t height);
    // The same with the pixels left unset, for a decoder that writes every one.
    static std::unique_ptr<Image> CreateUnset(std::int32_t width, std::int32_t height);

    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::uint32_t* GetPixels() { return mPixels.get(); }
    const std::uint32_t* GetPixels() const { return mPixels.get(); }
    std::size_t GetPixelCount() const
    {
        return static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight);
    }

    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::unique_ptr<std::uint32_t[]> mPixels;
};

// --- settings (process-wide) -----------------------------------------------
// Whether loads look for a separate alpha file (default true).
void SetAlphaFileLookup(bool enabled);
bool GetAlphaFileLookup();
// RGB given to a picture built from an alpha file alone (default 0xFFFFFF).
void SetAlphaOnlyColor(std::uint32_t rgb);
std::uint32_t GetAlphaOnlyColor();

// --- loading -----------------------------------------------------------------
// Tries ".tga", ".jpg", ".gif", ".jp2", ".j2k" and ".png" in that order (only
// the path's own extension when it has one), then merges a separate alpha
// file ("_" before the file name, else the path with "_" appended) when asked.
// Order -1 asks the pak layer for its order; order 0 searches the archive
// completely before the disk.
std::unique_ptr<Image> LoadImage(const std::string& path, bool lookForAlpha, int lookupOrder);
std::unique_ptr<Image> LoadImageWithOrder(const std::string& path, bool lookForAlpha, int lookupOrder);
// Bytes of a picture in memory: the JPEG, then the PNG, then the GIF reader.
std::unique_ptr<Image> DecodeImageFromBuffer(const Tavo::Buffer& buffer);

// --- formats -----------------------------------------------------------------
// TGA: uncompressed 32-bit pictures with descriptor 0x18 (as WriteTGA writes
// them); anything else, and files shorter than their pixels, are refused.
std::unique_ptr<Image> ReadTGA(const std::string& path, int lookupOrder);
std::unique_ptr<Image> DecodeTGA(const std::uint8_t* data, std::size_t size);
// Writes the picture as a 32-bit TGA through a temporary file renamed into
// place; false when it could not be written completely.
bool WriteTGA(const std::string& path, const Image& image);
// The file WriteTGA writes, as bytes; false for a picture it cannot write.
bool EncodeTGA(const Image& image, std::vector<std::uint8_t>& bytes);

std::unique_ptr<Image> ReadJPEG(const std::string& path, int lookupOrder);
std::unique_ptr<Image> DecodeJPEG(const std::uint8_t* data, std::size_t size);
std::unique_ptr<Image> GetJPEGImageFromBuffer(const Tavo::Buffer& buffer);

// JPEG-2000 code streams and JP2 files, 1 to 4 components of at most 8 bits.
std::unique_ptr<Image> ReadJPEG2000(const std::string& path, int lookupOrder);
std::unique_ptr<Image> DecodeJPEG2000(const std::uint8_t* data, std::size_t size);

// PNG of every colour type and bit depth; 16-bit channels are reduced to 8,
// interlaced pictures are de-interlaced.
std::unique_ptr<Image> GetPNGImage(const std::string& path, int lookupOrder);
// Reads from the buffer's first byte, whatever its read position.
std::unique_ptr<Image> GetPNGImageFromBuffer(const Tavo::Buffer& buffer);
std::unique_ptr<Image> DecodePNG(const std::uint8_t* data, std::size_t size);
// The same picture as R, G, B, A bytes, row after row (what DecodePNG's words hold, in that
// order), without the words in between; false (and no bytes) for what DecodePNG refuses.
bool DecodePNGToRGBA(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba, std::int32_t& width,
                     std::int32_t& height);
// 8-bit RGBA PNG; a resolution in dots per inch above 0 adds a pHYs chunk.
// Written through a temporary file renamed into place.
bool WritePNGImage(const std::string& path, const Image& image, int dotsPerInch);
// The PNG file bytes of the picture; false when libpng fails.
bool EncodePNG(const Image& image, int dotsPerInch, std::string& bytes);

// The first picture of a GIF87a / GIF89a file.
std::unique_ptr<Image> GetGIFImage(const std::string& path, int lookupOrder);
// Reads from the buffer's read position and moves it past what was read.
std::unique_ptr<Image> GetGIFImageFromBuffer(Tavo::Buffer& buffer);
// bytesUsed (may be null) receives the number of bytes read.
std::unique_ptr<Image> DecodeGIF(const std::uint8_t* data, std::size_t size, std::size_t* bytesUsed = nullptr);

}  // namespace ImageLib
