// JPEG reading through libjpeg.
//
// libjpeg's error exit jumps back to the setjmp point of the phase that is
// running; the phase helpers hold only plain values so no destructor is
// skipped. Warnings are not printed.

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/graphics/imagelib/ImageFileIO.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

namespace ImageLib {

namespace {

struct JpegErrorManager {
    jpeg_error_mgr mBase;
    std::jmp_buf mJump;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(manager->mJump, 1);
}

void JpegSilentOutput(j_common_ptr) {}

// Progressive files may hold any number of scans; a picture needing more than
// this many is refused rather than decoded for minutes.
constexpr int kJpegMaxScans = 1000;

void JpegLimitScans(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor) {
        auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (decompress->input_scan_number > kJpegMaxScans)
            JpegErrorExit(cinfo);
    }
}

// Working memory libjpeg may take for one picture.
constexpr long kJpegMaxMemory = 768L * 1024 * 1024;

// Colour pictures are written by libjpeg-turbo straight into the 32-bit
// pixels (0xAARRGGBB words, alpha 0xFF): the word's bytes in memory order.
#if defined(JCS_EXTENSIONS)
constexpr bool kJpegWritesPixels = true;
constexpr J_COLOR_SPACE kJpegPixelSpace = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
#else
constexpr bool kJpegWritesPixels = false;
constexpr J_COLOR_SPACE kJpegPixelSpace = JCS_RGB;
#endif

// Rows asked of libjpeg at a time.
constexpr int kJpegRowsPerRead = 16;

// Header and output set-up; false on any decoder error or an unsupported
// picture (only 1 and 3 components are read).
bool JpegHeaderPhase(jpeg_decompress_struct* cinfo, JpegErrorManager* errors, const std::uint8_t* data,
                     std::size_t size)
{
    if (setjmp(errors->mJump))
        return false;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    if (cinfo->num_components == 3)
        cinfo->out_color_space = kJpegWritesPixels ? kJpegPixelSpace : JCS_RGB;
    else if (cinfo->num_components == 1)
        cinfo->out_color_space = JCS_GRAYSCALE;
    else
        return false;
    jpeg_calc_output_dimensions(cinfo);
    return IsAcceptableSize(cinfo->output_width, cinfo->output_height) &&
           (cinfo->output_components == 1 || cinfo->output_components == 3 ||
            (kJpegWritesPixels && cinfo->output_components == 4));
}

// Colour pictures in the pixel layout: rows go straight into the picture.
bool JpegScanIntoPixels(jpeg_decompress_struct* cinfo, JpegErrorManager* errors, std::uint32_t* pixels)
{
    if (setjmp(errors->mJump))
        return false;
    jpeg_start_decompress(cinfo);
    const std::size_t width = cinfo->output_width;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW rows[kJpegRowsPerRead];
        const JDIMENSION first = cinfo->output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kJpegRowsPerRead, cinfo->output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(pixels + (first + i) * width);
        if (jpeg_read_scanlines(cinfo, rows, count) == 0)
            return false;
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

bool JpegScanPhase(jpeg_decompress_struct* cinfo, JpegErrorManager* errors, std::uint8_t* line, std::uint32_t* pixels)
{
    if (setjmp(errors->mJump))
        return false;
    jpeg_start_decompress(cinfo);
    const JDIMENSION width = cinfo->output_width;
    const int components = cinfo->output_components;
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION row = cinfo->output_scanline;
        JSAMPROW rows[1] = {line};
        if (jpeg_read_scanlines(cinfo, rows, 1) != 1)
            return false;
        std::uint32_t* out = pixels + static_cast<std::size_t>(row) * width;
        for (JDIMENSION x = 0; x < width; ++x) {
            if (components == 3) {
                const std::uint8_t* p = line + static_cast<std::size_t>(x) * 3;
                out[x] = 0xFF000000u | static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 |
                         p[2];
            } else {
                out[x] = 0xFF000000u | static_cast<std::uint32_t>(line[x]) * 0x010101u;
            }
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

std::unique_ptr<Image> DecodeJPEG(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.mBase);
    errors.mBase.error_exit = &JpegErrorExit;
    errors.mBase.output_message = &JpegSilentOutput;
    jpeg_create_decompress(&cinfo);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = &JpegLimitScans;
    cinfo.progress = &progress;
    cinfo.mem->max_memory_to_use = kJpegMaxMemory;

    std::unique_ptr<Image> image;
    if (JpegHeaderPhase(&cinfo, &errors, data, size)) {
        // Every pixel is written before the picture is handed out.
        image = Image::CreateUnset(static_cast<std::int32_t>(cinfo.output_width),
                                   static_cast<std::int32_t>(cinfo.output_height));
        if (image != nullptr) {
            bool ok;
            if (cinfo.output_components == 4) {
                ok = JpegScanIntoPixels(&cinfo, &errors, image->GetPixels());
            } else {
                std::vector<std::uint8_t> line(static_cast<std::size_t>(cinfo.output_width) * 3 + 16);
                ok = JpegScanPhase(&cinfo, &errors, line.data(), image->GetPixels());
            }
            if (!ok)
                image.reset();
        }
    }
    jpeg_destroy_decompress(&cinfo);
    return image;
}

std::unique_ptr<Image> GetJPEGImageFromBuffer(const Tavo::Buffer& buffer)
{
    return DecodeJPEG(buffer.GetDataPtr(), buffer.GetDataLen());
}

std::unique_ptr<Image> ReadJPEG(const std::string& path, int lookupOrder)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadImageFile(path, lookupOrder, bytes))
        return nullptr;
    return DecodeJPEG(bytes.data(), bytes.size());
}

}  // namespace ImageLib
