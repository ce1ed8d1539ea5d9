/*
 * Builds picture files in memory and returns their bytes as strings, which WriteBytes can put on
 * disk. PNG and JPEG-2000 data leaves its library through write callbacks that fill a string; JPEG
 * data goes into a buffer that libjpeg allocates and this code copies and frees. GIF data is put
 * together block by block, the palette indices passing through FixtureLzw, FixtureBitWriter and
 * FixtureSubBlocks. The PNG and JPEG-2000 encoders release their library objects before they throw
 * on failure.
 */
#include "ImageTestFixtures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <utility>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>

namespace ImageTestFixtures {

namespace {

void FixturePngWrite(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A null flush callback would make libpng use its own, which takes the io pointer for a FILE; here
// that pointer is a string.
void FixturePngFlush(png_structp) {}

bool FixturePngEncodePhase(png_structp png, png_infop info, const PngSpec* spec, png_bytepp rows)
{
    // Returns 0 at first; a libpng error in a later call jumps back here with a nonzero value, so
    // this must precede the calls below. The string and row table belong to the caller and survive
    // the jump.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec->width), static_cast<png_uint_32>(spec->height),
                 spec->bitDepth, spec->colorType, spec->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (!spec->paletteRgb.empty()) {
        // Takes whole triples and drops a partial one: 7 bytes give 2 entries.
        for (std::size_t i = 0; i + 2 < spec->paletteRgb.size(); i += 3)
            palette.push_back(png_color{spec->paletteRgb[i], spec->paletteRgb[i + 1], spec->paletteRgb[i + 2]});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (!spec->transparency.empty())
        png_set_tRNS(png, info, spec->transparency.data(), static_cast<int>(spec->transparency.size()), nullptr);
    // Writes the palette and transparency chunks too, so both have to be set by now.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

std::string EncodePng(const PngSpec& spec)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, &FixturePngWrite, &FixturePngFlush);
    // The stride comes from the data and so suits any bit depth: 32 bytes at height 2 give 16 per
    // row. The height must not be 0.
    const std::size_t rowBytes = spec.rows.size() / static_cast<std::size_t>(spec.height);
    std::vector<png_bytep> rows(static_cast<std::size_t>(spec.height));
    for (int y = 0; y < spec.height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(spec.rows.data() + rowBytes * y);
    const bool ok = FixturePngEncodePhase(png, info, &spec, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok)
        throw std::runtime_error("png fixture");
    return out;
}

std::string EncodeJpeg(const std::vector<std::uint32_t>& pixels, int width, int height, bool grey, int quality)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The standard error manager ends the process on a fatal libjpeg error, so there is no
    // throwing path as in EncodePng.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates the memory and grows it as needed, hence the free
    // below.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Reads in_color_space, which must be set first, and resets quality and sampling, which must
    // be set afterwards.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Factors of 1 x 1 keep chroma at full resolution; the default for RGB input halves it both
    // ways.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            if (grey) {
                line[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(p);
            } else {
                line[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(p >> 16);
                line[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
                line[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(p);
            }
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes the last bytes and updates buffer and size, so the copy has to come after it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

namespace {

// An output the encoder can seek back into to patch lengths.
struct FixtureJ2kOutput {
    std::string bytes;
    // Where the next write goes. Skip and seek extend the string with zero bytes to reach it, so
    // it does not lie past the end when a write starts.
    std::size_t position = 0;
};

// Overwrites in place and grows the string only past its end: with 100 bytes and position 98,
// writing 4 leaves 102.
OPJ_SIZE_T FixtureJ2kWrite(void* data, OPJ_SIZE_T count, void* user)
{
    auto* out = static_cast<FixtureJ2kOutput*>(user);
    if (out->bytes.size() < out->position + count)
        out->bytes.resize(out->position + count);
    std::memcpy(&out->bytes[out->position], data, count);
    out->position += count;
    return count;
}

OPJ_OFF_T FixtureJ2kSkip(OPJ_OFF_T count, void* user)
{
    auto* out = static_cast<FixtureJ2kOutput*>(user);
    out->position += static_cast<std::size_t>(count);
    if (out->bytes.size() < out->position)
        out->bytes.resize(out->position);
    return count;
}

OPJ_BOOL FixtureJ2kSeek(OPJ_OFF_T offset, void* user)
{
    auto* out = static_cast<FixtureJ2kOutput*>(user);
    out->position = static_cast<std::size_t>(offset);
    if (out->bytes.size() < out->position)
        out->bytes.resize(out->position);
    return OPJ_TRUE;
}

// Messages are dropped; EncodeJ2k learns of a failure from the return values.
void FixtureJ2kQuiet(const char*, void*) {}

}  // namespace

std::string EncodeJ2k(const std::vector<std::vector<std::int32_t>>& components, int width, int height,
                      int precision, bool jp2, bool lastIsAlpha)
{
    const auto count = static_cast<OPJ_UINT32>(components.size());
    std::vector<opj_image_cmptparm_t> parameters(count);
    for (auto& p : parameters) {
        std::memset(&p, 0, sizeof p);
        p.dx = 1;
        p.dy = 1;
        p.w = static_cast<OPJ_UINT32>(width);
        p.h = static_cast<OPJ_UINT32>(height);
        p.prec = static_cast<OPJ_UINT32>(precision);
        p.sgnd = 0;
    }
    const OPJ_COLOR_SPACE space = count >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY;
    opj_image_t* image = opj_image_create(count, parameters.data(), space);
    image->x0 = 0;
    image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    for (OPJ_UINT32 c = 0; c < count; ++c) {
        // The copy goes by the vector's length, while the target has room for width * height
        // samples, so a component must hold exactly that many.
        std::memcpy(image->comps[c].data, components[c].data(), components[c].size() * sizeof(std::int32_t));
        image->comps[c].alpha = (lastIsAlpha && c + 1 == count) ? 1 : 0;
    }
    opj_cparameters_t cparameters;
    opj_set_default_encoder_parameters(&cparameters);
    cparameters.tcp_numlayers = 1;
    cparameters.tcp_rates[0] = 0;  // lossless
    cparameters.cp_disto_alloc = 1;
    cparameters.irreversible = 0;
    cparameters.numresolution = 2;
    // The colour transform works on three components, so grey, with or without alpha, goes without
    // it.
    cparameters.tcp_mct = count >= 3 ? 1 : 0;
    opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_set_info_handler(codec, &FixtureJ2kQuiet, nullptr);
    opj_set_warning_handler(codec, &FixtureJ2kQuiet, nullptr);
    opj_set_error_handler(codec, &FixtureJ2kQuiet, nullptr);
    FixtureJ2kOutput out;
    opj_stream_t* stream = opj_stream_create(64 * 1024, OPJ_FALSE);
    // The null free function leaves ownership of out here; the stream is destroyed before out goes
    // away.
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, &FixtureJ2kWrite);
    opj_stream_set_skip_function(stream, &FixtureJ2kSkip);
    opj_stream_set_seek_function(stream, &FixtureJ2kSeek);
    // The steps depend on this order and stop at the first failure. The last one writes out what
    // is still buffered, so out.bytes is complete only after it.
    const bool ok = opj_setup_encoder(codec, &cparameters, image) && opj_start_compress(codec, image, stream) &&
                    opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok)
        throw std::runtime_error("j2k fixture");
    return out.bytes;
}

namespace {

struct FixtureBitWriter {
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    // Packs from the lowest bit up, as GIF wants. Codes are not masked and must fit their width.
    // The 3-bit codes 4, 1, 5 make 4 + 8 + 320 = 332: byte 0x4C goes out and one set bit waits for
    // Flush.
    void Put(int code, int width)
    {
        bits |= static_cast<std::uint32_t>(code) << count;
        count += width;
        while (count >= 8) {
            bytes.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    void Flush()
    {
        if (count > 0)
            bytes.push_back(static_cast<char>(bits & 0xFF));
        bits = 0;
        count = 0;
    }
};

// Extends prefix while the pair is known, otherwise writes it and stores the pair. With
// minCodeSize 2, indices 1, 1, 1 give 4 (clear), 1, 6 (the new pair), 5 (end). Indices must be
// below the clear code, or they would read as control codes or pairs.
std::string FixtureLzw(const std::vector<std::uint8_t>& indices, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    int next = clear + 2;
    int width = minCodeSize + 1;
    std::map<std::pair<int, int>, int> table;
    FixtureBitWriter out;
    out.Put(clear, width);
    if (!indices.empty()) {
        int prefix = indices[0];
        for (std::size_t i = 1; i < indices.size(); ++i) {
            const auto key = std::make_pair(prefix, static_cast<int>(indices[i]));
            const auto found = table.find(key);
            if (found != table.end()) {
                prefix = found->second;
                continue;
            }
            out.Put(prefix, width);
            if (next < 4094) {
                // With 3-bit codes, assigning code 8 makes next 9 and the width 4.
                table[key] = next++;
                // The reader grows its width one code later than the writer adds.
                if (next == (1 << width) + 1 && width < 12)
                    ++width;
            } else {
                // GIF codes stop at 12 bits. At 4094 the pair is not stored; the clear goes out in
                // the old width before table and width start over.
                out.Put(clear, width);
                table.clear();
                next = clear + 2;
                width = minCodeSize + 1;
            }
            prefix = indices[i];
        }
        out.Put(prefix, width);
    }
    out.Put(clear + 1, width);
    out.Flush();
    return out.bytes;
}

void FixtureLe16(std::string& out, int value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Table flags bits for a table of the given size (rounded up to a power of two).
int FixtureTableBits(std::size_t entries)
{
    int n = 0;
    // GIF stores n for 2 << n colours: 4 entries give 1, 5 give 2. The field has three bits, so
    // 256 entries are the limit.
    while ((2u << n) < entries)
        ++n;
    return n;
}

void FixtureTable(std::string& out, const std::vector<std::uint32_t>& table)
{
    // Must match the size announced in the flags, so missing entries become black: 3 colours are
    // written as 4.
    const std::size_t size = 2u << FixtureTableBits(table.size());
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint32_t rgb = i < table.size() ? table[i] : 0;
        out.push_back(static_cast<char>((rgb >> 16) & 0xFF));
        out.push_back(static_cast<char>((rgb >> 8) & 0xFF));
        out.push_back(static_cast<char>(rgb & 0xFF));
    }
}

void FixtureSubBlocks(std::string& out, const std::string& data)
{
    // A length byte holds at most 255: 300 bytes become blocks of 255 and 45. The zero byte after
    // them ends the list, and is all that empty data gives.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<char>(n));
        out.append(data, at, n);
    }
    out.push_back('\0');
}

}  // namespace

std::string EncodeGif(const GifSpec& spec)
{
    std::string out = spec.signature;
    const int screenWidth = spec.frames.empty() ? 1 : spec.frames[0].width;
    const int screenHeight = spec.frames.empty() ? 1 : spec.frames[0].height;
    FixtureLe16(out, screenWidth);
    FixtureLe16(out, screenHeight);
    const bool global = !spec.globalTable.empty();
    out.push_back(static_cast<char>(global ? (0x80 | 0x70 | FixtureTableBits(spec.globalTable.size())) : 0));
    out.push_back('\0');
    out.push_back('\0');
    if (global)
        FixtureTable(out, spec.globalTable);
    if (spec.comments) {
        out += "\x21\xFE";
        FixtureSubBlocks(out, "made by the test");
        out += "\x21\xFF";
        FixtureSubBlocks(out, "NETSCAPE2.0");
    }
    if (spec.transparentIndex >= 0) {
        // Written once, so it applies to the first frame alone. Zero bytes are pushed singly
        // because appending a literal would stop at them.
        out += "\x21\xF9\x04";
        out.push_back(static_cast<char>(spec.transparencyFlag ? 1 : 0));
        FixtureLe16(out, 0);
        out.push_back(static_cast<char>(spec.transparentIndex));
        out.push_back('\0');
    }
    for (const GifFrameSpec& frame : spec.frames) {
        out.push_back('\x2C');
        FixtureLe16(out, 0);
        FixtureLe16(out, 0);
        FixtureLe16(out, frame.width);
        FixtureLe16(out, frame.height);
        const bool local = !frame.localTable.empty();
        int flags = frame.interlaced ? 0x40 : 0;
        if (local)
            flags |= 0x80 | FixtureTableBits(frame.localTable.size());
        out.push_back(static_cast<char>(flags));
        if (local)
            FixtureTable(out, frame.localTable);
        const std::size_t tableSize = local ? frame.localTable.size() : spec.globalTable.size();
        int minCodeSize = frame.minCodeSize;
        // GIF allows no code size below 2, even for two colours; 16 colours give 3 + 1 = 4.
        if (minCodeSize == 0)
            minCodeSize = std::max(2, FixtureTableBits(tableSize) + 1);
        out.push_back(static_cast<char>(minCodeSize));
        // Rows in file order: interlaced files store the passes one after another.
        std::vector<std::uint8_t> stream;
        std::vector<int> order;
        if (frame.interlaced) {
            // Ten rows are stored as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = starts[pass]; y < frame.height; y += steps[pass])
                    order.push_back(y);
        } else {
            for (int y = 0; y < frame.height; ++y)
                order.push_back(y);
        }
        for (int y : order)
            for (int x = 0; x < frame.width; ++x)
                stream.push_back(frame.indices[static_cast<std::size_t>(y) * frame.width + x]);
        // Raw codes replace the data of every frame, with no clear or end code added. The indices
        // are still read above and must cover the frame.
        if (!spec.rawCodes.empty()) {
            FixtureBitWriter raw;
            for (int code : spec.rawCodes)
                raw.Put(code, spec.rawCodeWidth);
            raw.Flush();
            FixtureSubBlocks(out, raw.bytes);
        } else {
            FixtureSubBlocks(out, FixtureLzw(stream, minCodeSize));
        }
    }
    out.push_back('\x3B');
    return out;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps newline bytes unchanged, and the temporary stream closes the file at the
    // end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace ImageTestFixtures
