// JPEG-2000 reading through OpenJPEG: JP2 files and raw code streams, 1 to 4
// components of at most 8 bits.
//
// Components are placed by their meaning: colour components in red, green
// and blue order, an opacity component in alpha. A picture with a single
// colour component is grey and fills all three colour channels; a picture
// without an opacity component is opaque.

#include <algorithm>
#include <cstring>
#include <vector>

#include <openjpeg.h>

#include "TavoAppFramework/graphics/imagelib/ImageFileIO.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

namespace ImageLib {

namespace {

// The decoder keeps every component at full size in 32-bit samples, so its
// pictures are held to a quarter of the general pixel cap.
constexpr std::int64_t kJ2kMaxCanvasPixels = kMaxImagePixels / 4;

struct J2kMemoryStream {
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPosition;
};

OPJ_SIZE_T J2kRead(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* stream = static_cast<J2kMemoryStream*>(user);
    if (stream->mPosition >= stream->mSize)
        return static_cast<OPJ_SIZE_T>(-1);
    const std::size_t n = std::min<std::size_t>(count, stream->mSize - stream->mPosition);
    std::memcpy(buffer, stream->mData + stream->mPosition, n);
    stream->mPosition += n;
    return n;
}

OPJ_OFF_T J2kSkip(OPJ_OFF_T count, void* user)
{
    auto* stream = static_cast<J2kMemoryStream*>(user);
    const auto position = static_cast<OPJ_OFF_T>(stream->mPosition);
    const OPJ_OFF_T target = std::clamp<OPJ_OFF_T>(position + count, 0, static_cast<OPJ_OFF_T>(stream->mSize));
    stream->mPosition = static_cast<std::size_t>(target);
    return target - position;
}

OPJ_BOOL J2kSeek(OPJ_OFF_T offset, void* user)
{
    auto* stream = static_cast<J2kMemoryStream*>(user);
    if (offset < 0 || static_cast<std::uint64_t>(offset) > stream->mSize)
        return OPJ_FALSE;
    stream->mPosition = static_cast<std::size_t>(offset);
    return OPJ_TRUE;
}

void J2kQuiet(const char*, void*) {}

bool J2kFormatOf(const std::uint8_t* data, std::size_t size, OPJ_CODEC_FORMAT& format)
{
    static const std::uint8_t kJp2Signature[12] = {0, 0, 0, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    static const std::uint8_t kCodeStream[4] = {0xFF, 0x4F, 0xFF, 0x51};
    if (size >= sizeof kJp2Signature && std::memcmp(data, kJp2Signature, sizeof kJp2Signature) == 0) {
        format = OPJ_CODEC_JP2;
        return true;
    }
    if (size >= sizeof kCodeStream && std::memcmp(data, kCodeStream, sizeof kCodeStream) == 0) {
        format = OPJ_CODEC_J2K;
        return true;
    }
    return false;
}

// What the decoder allocates as soon as it reads the image header grows with the tile and
// component counts, before any check of ours on the parsed header could run: the code stream's
// own header (SIZ) is read here first. Real pictures have a handful of tiles.
constexpr std::uint64_t kJ2kMaxTiles = 1024;

std::uint32_t J2kBig32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// The offset of the code stream: 0 for a raw code stream, the contents of the top-level "jp2c"
// box for a JP2 file; false when there is none.
bool J2kCodeStreamOffset(const std::uint8_t* data, std::size_t size, OPJ_CODEC_FORMAT format, std::size_t& offset)
{
    if (format == OPJ_CODEC_J2K) {
        offset = 0;
        return true;
    }
    std::size_t at = 0;
    while (size - at >= 8) {
        std::uint64_t length = J2kBig32(data + at);
        std::size_t header = 8;
        if (length == 1) {
            if (size - at < 16)
                return false;
            length = std::uint64_t{J2kBig32(data + at + 8)} << 32 | J2kBig32(data + at + 12);
            header = 16;
        } else if (length == 0) {
            length = size - at;  // the last box runs to the end of the file
        }
        if (std::memcmp(data + at + 4, "jp2c", 4) == 0) {
            offset = at + header;
            return true;
        }
        if (length < header || length > size - at)
            return false;
        at += static_cast<std::size_t>(length);
    }
    return false;
}

// Checks the code stream's SIZ marker segment: 1 to 4 components, a canvas within the caps and
// at most kJ2kMaxTiles tiles.
bool J2kSizeSegmentAcceptable(const std::uint8_t* data, std::size_t size, OPJ_CODEC_FORMAT format)
{
    std::size_t at = 0;
    // SOC, SIZ, Lsiz, Rsiz, then eight 32-bit words and Csiz.
    if (!J2kCodeStreamOffset(data, size, format, at) || size - at < 4 + 2 + 2 + 32 + 2)
        return false;
    const std::uint8_t* siz = data + at;
    if (siz[0] != 0xFF || siz[1] != 0x4F || siz[2] != 0xFF || siz[3] != 0x51)
        return false;
    const std::uint8_t* word = siz + 8;
    const std::uint64_t xsiz = J2kBig32(word), ysiz = J2kBig32(word + 4);
    const std::uint64_t xosiz = J2kBig32(word + 8), yosiz = J2kBig32(word + 12);
    const std::uint64_t xtsiz = J2kBig32(word + 16), ytsiz = J2kBig32(word + 20);
    const std::uint64_t xtosiz = J2kBig32(word + 24), ytosiz = J2kBig32(word + 28);
    const std::uint32_t components = std::uint32_t{word[32]} << 8 | word[33];
    if (components < 1 || components > 4 || xsiz <= xosiz || ysiz <= yosiz || xtsiz == 0 || ytsiz == 0 ||
        xtosiz > xosiz || ytosiz > yosiz)
        return false;
    const std::int64_t width = static_cast<std::int64_t>(xsiz - xosiz);
    const std::int64_t height = static_cast<std::int64_t>(ysiz - yosiz);
    if (!IsAcceptableSize(width, height) || width * height > kJ2kMaxCanvasPixels)
        return false;
    const std::uint64_t across = (xsiz - xtosiz + xtsiz - 1) / xtsiz;
    const std::uint64_t down = (ysiz - ytosiz + ytsiz - 1) / ytsiz;
    return across * down <= kJ2kMaxTiles;
}

// The header's promises that the picture can be built: component count,
// precision, steps and canvas size.
bool J2kHeaderAcceptable(const opj_image_t* image)
{
    if (image == nullptr || image->numcomps < 1 || image->numcomps > 4 || image->comps == nullptr)
        return false;
    if (image->x1 <= image->x0 || image->y1 <= image->y0)
        return false;
    const std::int64_t width = static_cast<std::int64_t>(image->x1) - image->x0;
    const std::int64_t height = static_cast<std::int64_t>(image->y1) - image->y0;
    if (!IsAcceptableSize(width, height) || width * height > kJ2kMaxCanvasPixels)
        return false;
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i) {
        const opj_image_comp_t& component = image->comps[i];
        if (component.prec < 1 || component.prec > 8 || component.dx < 1 || component.dy < 1)
            return false;
    }
    return true;
}

std::unique_ptr<Image> J2kBuildPicture(const opj_image_t* image)
{
    std::int64_t outWidth = 0, outHeight = 0;
    int colorComponents = 0;
    bool hasOpacity = false;
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        if (c.data == nullptr)
            return nullptr;
        const std::int64_t left = std::max<std::int64_t>(0, static_cast<std::int64_t>(c.x0) * c.dx - image->x0);
        const std::int64_t top = std::max<std::int64_t>(0, static_cast<std::int64_t>(c.y0) * c.dy - image->y0);
        outWidth = std::max(outWidth, left + static_cast<std::int64_t>(c.dx) * c.w);
        outHeight = std::max(outHeight, top + static_cast<std::int64_t>(c.dy) * c.h);
        if (c.alpha != 0)
            hasOpacity = true;
        else
            ++colorComponents;
    }
    if (!IsAcceptableSize(outWidth, outHeight) || outWidth * outHeight > kJ2kMaxCanvasPixels)
        return nullptr;
    std::unique_ptr<Image> picture =
        Image::Create(static_cast<std::int32_t>(outWidth), static_cast<std::int32_t>(outHeight));
    if (picture == nullptr)
        return nullptr;
    std::uint32_t* pixels = picture->GetPixels();

    int colorIndex = 0;
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        // Channel masks this component's byte goes to.
        std::uint32_t targets = 0;
        if (c.alpha != 0)
            targets = 0xFF000000u;
        else if (colorComponents == 1)
            targets = 0x00FFFFFFu;
        else if (colorIndex < 3)
            targets = 0x00FF0000u >> (8 * colorIndex);
        else
            targets = 0xFF000000u;
        if (c.alpha == 0)
            ++colorIndex;
        const std::int64_t left = std::max<std::int64_t>(0, static_cast<std::int64_t>(c.x0) * c.dx - image->x0);
        const std::int64_t top = std::max<std::int64_t>(0, static_cast<std::int64_t>(c.y0) * c.dy - image->y0);
        const int shift = 8 - static_cast<int>(c.prec);
        const std::int32_t maxSample = (1 << c.prec) - 1;
        for (OPJ_UINT32 row = 0; row < c.h; ++row) {
            for (OPJ_UINT32 column = 0; column < c.w; ++column) {
                const OPJ_INT32 sample = c.data[static_cast<std::size_t>(row) * c.w + column];
                std::uint32_t value;
                if (c.sgnd != 0)
                    value = (static_cast<std::uint32_t>(sample) & 0xFF) ^ 0x80;
                else
                    value = static_cast<std::uint32_t>(std::clamp(sample, 0, maxSample)) << shift;
                value &= 0xFF;
                const std::uint32_t spread = value * 0x01010101u & targets;
                for (OPJ_UINT32 sy = 0; sy < c.dy; ++sy) {
                    const std::int64_t y = top + static_cast<std::int64_t>(row) * c.dy + sy;
                    if (y >= outHeight)
                        break;
                    for (OPJ_UINT32 sx = 0; sx < c.dx; ++sx) {
                        const std::int64_t x = left + static_cast<std::int64_t>(column) * c.dx + sx;
                        if (x >= outWidth)
                            break;
                        pixels[y * outWidth + x] |= spread;
                    }
                }
            }
        }
    }
    if (!hasOpacity) {
        for (std::size_t i = 0; i < picture->GetPixelCount(); ++i)
            pixels[i] |= 0xFF000000u;
    }
    return picture;
}

}  // namespace

std::unique_ptr<Image> DecodeJPEG2000(const std::uint8_t* data, std::size_t size)
{
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    if (data == nullptr || !J2kFormatOf(data, size, format) || !J2kSizeSegmentAcceptable(data, size, format))
        return nullptr;
    J2kMemoryStream memory{data, size, 0};
    opj_stream_t* stream = opj_stream_create(64 * 1024, OPJ_TRUE);
    if (stream == nullptr)
        return nullptr;
    opj_stream_set_user_data(stream, &memory, nullptr);
    opj_stream_set_user_data_length(stream, size);
    opj_stream_set_read_function(stream, &J2kRead);
    opj_stream_set_skip_function(stream, &J2kSkip);
    opj_stream_set_seek_function(stream, &J2kSeek);

    opj_codec_t* codec = opj_create_decompress(format);
    std::unique_ptr<Image> picture;
    if (codec != nullptr) {
        opj_set_info_handler(codec, &J2kQuiet, nullptr);
        opj_set_warning_handler(codec, &J2kQuiet, nullptr);
        opj_set_error_handler(codec, &J2kQuiet, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        opj_image_t* image = nullptr;
        if (opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
            J2kHeaderAcceptable(image) && opj_decode(codec, stream, image) && opj_end_decompress(codec, stream))
            picture = J2kBuildPicture(image);
        if (image != nullptr)
            opj_image_destroy(image);
        opj_destroy_codec(codec);
    }
    opj_stream_destroy(stream);
    return picture;
}

std::unique_ptr<Image> ReadJPEG2000(const std::string& path, int lookupOrder)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadImageFile(path, lookupOrder, bytes))
        return nullptr;
    return DecodeJPEG2000(bytes.data(), bytes.size());
}

}  // namespace ImageLib
