/*
 * Finds, merges and decodes pictures, and holds the TGA codec. A load settles the lookup order,
 * runs the path through a table of format readers, then loads a separate alpha file by the same
 * route and folds it into the colour picture. Pictures are allocated through Image::CreateUnset,
 * where the size limit is enforced, and are handed on as unique_ptr, with null meaning failure.
 * Two process-wide atomics hold the alpha settings that loads consult.
 */
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/files/PakInterface.h"
#include "TavoAppFramework/graphics/imagelib/ImageFileIO.h"

namespace ImageLib {

namespace {

// Atomic so that a setting can change while another thread loads; the two are independent, and a
// load reads each when it needs it.
std::atomic<bool> gAlphaFileLookup{true};
std::atomic<std::uint32_t> gAlphaOnlyColor{0xFFFFFF};

using FormatReader = std::unique_ptr<Image> (*)(const std::string& path, int lookupOrder);

// The extension serves both as the filter for a path that has one and as the suffix of the name
// opened, so it must stay lower case with its dot.
struct FormatEntry {
    const char* mExtension;  // lower case, with the dot
    FormatReader mReader;
};

// The search order of the formats.
const FormatEntry kImageFormats[] = {
    {".tga", &ReadTGA}, {".jpg", &ReadJPEG},     {".gif", &GetGIFImage},
    {".jp2", &ReadJPEG2000}, {".j2k", &ReadJPEG2000}, {".png", &GetPNGImage},
};

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    const std::size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        // The casts matter: tolower is undefined for negative values, which a plain char above
        // 0x7F can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Index just after the last '/' or '\', or 0.
std::size_t FilePartStart(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

// Alpha-file and colour merge of a load.
std::unique_ptr<Image> MergeAlpha(std::unique_ptr<Image> color, std::unique_ptr<Image> alpha)
{
    if (alpha == nullptr)
        return color;
    if (color != nullptr) {
        // An alpha picture of another size is dropped and the colour picture returned unchanged;
        // there is no scaling.
        if (color->mWidth == alpha->mWidth && color->mHeight == alpha->mHeight) {
            std::uint32_t* out = color->GetPixels();
            const std::uint32_t* in = alpha->GetPixels();
            // The lowest byte (blue) of the alpha picture becomes the alpha, replacing what the
            // colour file had: 0xFF102030 with 0xFF808080 gives 0x80102030.
            for (std::size_t i = 0; i < color->GetPixelCount(); ++i)
                out[i] = (out[i] & 0x00FFFFFFu) | (in[i] << 24);
        }
        return color;
    }
    const std::uint32_t rgb = gAlphaOnlyColor.load() & 0xFFFFFFu;
    std::uint32_t* pixels = alpha->GetPixels();
    // With no colour picture the alpha picture is rewritten in place: 0xFF404040 with the default
    // colour becomes 0x40FFFFFF.
    for (std::size_t i = 0; i < alpha->GetPixelCount(); ++i)
        pixels[i] = (pixels[i] << 24) | rgb;
    return alpha;
}

}  // namespace

std::unique_ptr<Image> Image::Create(std::int32_t width, std::int32_t height)
{
    std::unique_ptr<Image> image = CreateUnset(width, height);
    // The count plus one also covers the spare word that CreateUnset allocates.
    if (image != nullptr)
        std::fill_n(image->mPixels.get(), image->GetPixelCount() + 1, 0u);
    return image;
}

std::unique_ptr<Image> Image::CreateUnset(std::int32_t width, std::int32_t height)
{
    // Zero width or height passes this check and gives a picture without pixels, so callers must
    // not take non-null to mean non-empty.
    if (!IsAcceptableSize(width, height))
        return nullptr;
    auto image = std::make_unique<Image>();
    image->mWidth = width;
    image->mHeight = height;
    // Plain new[] leaves the words uninitialised, which make_unique would not. The spare word at
    // the end is not part of the picture and keeps the array non-empty even for a 0 x 0 size.
    image->mPixels.reset(new std::uint32_t[image->GetPixelCount() + 1]);
    image->mPixels[image->GetPixelCount()] = 0;
    return image;
}

void SetAlphaFileLookup(bool enabled) { gAlphaFileLookup.store(enabled); }
bool GetAlphaFileLookup() { return gAlphaFileLookup.load(); }
void SetAlphaOnlyColor(std::uint32_t rgb) { gAlphaOnlyColor.store(rgb & 0xFFFFFFu); }
std::uint32_t GetAlphaOnlyColor() { return gAlphaOnlyColor.load(); }

std::unique_ptr<Image> LoadImage(const std::string& path, bool lookForAlpha, int lookupOrder)
{
    // The default order is resolved once here, so the alpha lookups further down receive a
    // concrete order. Without a pak interface only the disk is left.
    if (lookupOrder == Tavo::kPakLookupDefault) {
        Tavo::PakInterfaceBase* pak = Tavo::GetPakInterface();
        lookupOrder = pak != nullptr ? pak->GetLookupOrder() : Tavo::kPakLookupDiskOnly;
    }
    if (lookupOrder != Tavo::kPakLookupRegistryFirst)
        return LoadImageWithOrder(path, lookForAlpha, lookupOrder);
    // Every format in the archive before any on disk.
    if (std::unique_ptr<Image> image = LoadImageWithOrder(path, lookForAlpha, Tavo::kPakLookupRegistryOnly))
        return image;
    return LoadImageWithOrder(path, lookForAlpha, Tavo::kPakLookupDiskOnly);
}

std::unique_ptr<Image> LoadImageWithOrder(const std::string& path, bool lookForAlpha, int lookupOrder)
{
    const std::size_t fileStart = FilePartStart(path);
    const std::size_t dot = path.find_last_of('.');
    // A dot inside a folder name is no extension: in "a.b/pic" the dot is at 1 and the file part
    // starts at 4, so all formats are tried.
    const bool hasExtension = dot != std::string::npos && dot >= fileStart;
    const std::string base = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : std::string();

    std::unique_ptr<Image> color;
    for (const FormatEntry& format : kImageFormats) {
        if (hasExtension && !EqualsIgnoringCase(extension, format.mExtension))
            continue;
        // The name opened carries the table's spelling of the extension, so "PIC.TGA" is requested
        // as "PIC.tga". A file that exists but fails to decode is treated like a missing one, and
        // the search goes on.
        color = format.mReader(base + format.mExtension, lookupOrder);
        if (color != nullptr)
            break;
    }

    std::unique_ptr<Image> alpha;
    if (lookForAlpha && GetAlphaFileLookup()) {
        const std::string underscored = path.substr(0, fileStart) + "_" + path.substr(fileStart);
        // Passing false stops the recursion, as an alpha file must not look for its own alpha
        // file. For "ui/pic" the names are "ui/_pic", then "ui/pic_".
        alpha = LoadImage(underscored, false, lookupOrder);
        if (alpha == nullptr)
            alpha = LoadImage(path + "_", false, lookupOrder);
    }
    return MergeAlpha(std::move(color), std::move(alpha));
}

std::unique_ptr<Image> DecodeImageFromBuffer(const Tavo::Buffer& buffer)
{
    if (std::unique_ptr<Image> image = GetJPEGImageFromBuffer(buffer))
        return image;
    if (std::unique_ptr<Image> image = GetPNGImageFromBuffer(buffer))
        return image;
    const std::size_t length = buffer.GetDataLen();
    // The read position is counted in bits, so 20 means byte 2. The GIF is decoded from there
    // without moving the position, as the buffer is const.
    const std::size_t position = static_cast<std::size_t>(buffer.mReadBitPos / 8);
    // Also keeps length - position below from wrapping around.
    if (position >= length)
        return nullptr;
    return DecodeGIF(buffer.GetDataPtr() + position, length - position);
}

// ---------------------------------------------------------------------------
// TGA

namespace {

constexpr std::size_t kTgaHeaderSize = 18;

// Little-endian 16-bit field: bytes 0x40 0x01 give 320.
inline std::uint32_t TgaLe16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::unique_ptr<Image> DecodeTGA(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < kTgaHeaderSize)
        return nullptr;
    const std::uint32_t idLength = data[0];
    const std::uint32_t colorMapType = data[1];
    const std::uint32_t colorMapLength = TgaLe16(data + 5);
    const std::uint32_t colorMapEntryBits = data[7];
    const std::int32_t width = static_cast<std::int32_t>(TgaLe16(data + 12));
    const std::int32_t height = static_cast<std::int32_t>(TgaLe16(data + 14));
    const std::uint32_t pixelDepth = data[16];
    const std::uint32_t descriptor = data[17];
    // Only uncompressed-looking 32-bit pictures, top row first, 8 alpha bits.
    if (pixelDepth != 32 || descriptor != 0x18)
        return nullptr;
    // The pixels follow the id field and any colour map.
    std::size_t offset = kTgaHeaderSize + idLength;
    // The map size is in bits, rounded up to whole bytes: 256 entries of 24 bits take 768 bytes.
    // The map is skipped, not used.
    if (colorMapType == 1)
        offset += (static_cast<std::size_t>(colorMapLength) * colorMapEntryBits + 7) / 8;
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // The offset is compared first because size - offset is unsigned and would wrap. Bytes beyond
    // the pixels are ignored.
    if (offset > size || size - offset < pixelBytes)
        return nullptr;
    std::unique_ptr<Image> image = Image::Create(width, height);
    if (image == nullptr)
        return nullptr;
    std::uint32_t* pixels = image->GetPixels();
    const std::uint8_t* in = data + offset;
    // Assembled by shifts, so the result does not depend on the host's byte order: 30 20 10 FF
    // (hex) becomes 0xFF102030.
    for (std::size_t i = 0; i < image->GetPixelCount(); ++i, in += 4)
        pixels[i] = static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
                    static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
    return image;
}

std::unique_ptr<Image> ReadTGA(const std::string& path, int lookupOrder)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadImageFile(path, lookupOrder, bytes))
        return nullptr;
    return DecodeTGA(bytes.data(), bytes.size());
}

bool EncodeTGA(const Image& image, std::vector<std::uint8_t>& bytes)
{
    // The header stores each side in 16 bits, hence the 0xFFFF limit. A picture without pixels may
    // have a null array and encodes to a bare header.
    if (image.mWidth < 0 || image.mHeight < 0 || image.mWidth > 0xFFFF || image.mHeight > 0xFFFF ||
        (image.GetPixelCount() != 0 && image.GetPixels() == nullptr))
        return false;
    // Zero filling also sets the id length and colour map fields, so the pixels start right after
    // the header.
    bytes.assign(kTgaHeaderSize + image.GetPixelCount() * 4, 0);
    bytes[2] = 2;  // uncompressed true colour
    bytes[12] = static_cast<std::uint8_t>(image.mWidth & 0xFF);
    bytes[13] = static_cast<std::uint8_t>(image.mWidth >> 8);
    bytes[14] = static_cast<std::uint8_t>(image.mHeight & 0xFF);
    bytes[15] = static_cast<std::uint8_t>(image.mHeight >> 8);
    bytes[16] = 32;
    // DecodeTGA accepts only this descriptor together with depth 32; changing either here makes
    // written files unreadable to it.
    bytes[17] = 0x18;
    std::uint8_t* out = bytes.data() + kTgaHeaderSize;
    const std::uint32_t* pixels = image.GetPixels();
    for (std::size_t i = 0; i < image.GetPixelCount(); ++i, out += 4) {
        out[0] = static_cast<std::uint8_t>(pixels[i]);
        out[1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        out[2] = static_cast<std::uint8_t>(pixels[i] >> 16);
        out[3] = static_cast<std::uint8_t>(pixels[i] >> 24);
    }
    return true;
}

bool WriteTGA(const std::string& path, const Image& image)
{
    std::vector<std::uint8_t> bytes;
    // When encoding fails, nothing is written and an existing file stays untouched.
    return EncodeTGA(image, bytes) && WriteImageFile(path, bytes.data(), bytes.size());
}

}  // namespace ImageLib
