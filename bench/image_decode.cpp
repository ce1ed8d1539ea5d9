// bench-deps: tavo_graphics
// Decoding a 1024 x 1024 picture: PNG (written by the image library) and JPEG
// (made by libjpeg at quality 90), each into 32-bit pixels and then into a
// memory image as the resource manager does it (which takes the decoded array
// over). Beside them, libjpeg-turbo decoding the same file straight into
// 32-bit pixels, the least the JPEG path can cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

namespace {

// Times PNG and JPEG decoding of one generated square picture, with a bare libjpeg loop as the
// yardstick. The picture is encoded once per format into a function-local static, which is fetched
// before the timed loop, so neither drawing nor encoding is measured. The two library decoders
// share one templated body that also moves the pixels into a memory image, while the yardstick
// writes into a buffer it reuses. All three report pixels as items and compressed input as bytes,
// so item rates compare across formats and byte rates do not.
constexpr int kSide = 1024;

// A picture with smooth areas, edges and some noise, like game art.
std::unique_ptr<ImageLib::Image> SourcePicture()
{
    std::unique_ptr<ImageLib::Image> image = ImageLib::Image::Create(kSide, kSide);
    std::uint32_t seed = 0x2468ACE1u;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top three bits give noise from 0 to 7, which disturbs only the low bits of red.
            // At x = 100 the base is 25, and noise 5 makes it 28.
            const std::uint32_t noise = seed >> 29;
            const std::uint32_t r = static_cast<std::uint32_t>((x / 4) & 0xFF) ^ noise;
            const std::uint32_t g = static_cast<std::uint32_t>((y / 4) & 0xFF);
            // Squares of 64 pixels alternate: x = 100, y = 0 gives 1 + 0, odd, so 200; x = 64, y =
            // 64 gives 2, even, so 40.
            const std::uint32_t b = ((x / 64 + y / 64) & 1) != 0 ? 200u : 40u;
            // Opaque inside a quarter circle of radius 900 around the top left corner, clear from
            // the radius outwards: at y = 0, x = 899 is opaque and x = 900 is not.
            const std::uint32_t a = (x * x + y * y) < 900 * 900 ? 255u : 0u;
            image->GetPixels()[static_cast<std::size_t>(y) * kSide + x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return image;
}

const std::string& PngBytes()
{
    static const std::string bytes = [] {
        std::string out;
        ImageLib::EncodePNG(*SourcePicture(), 0, out);
        return out;
    }();
    return bytes;
}

const std::string& JpegBytes()
{
    static const std::string bytes = [] {
        std::unique_ptr<ImageLib::Image> picture = SourcePicture();
        jpeg_compress_struct cinfo{};
        jpeg_error_mgr errors{};
        // The error handler must be in place before jpeg_create_compress, which already reports
        // through it. The standard one exits the process on a fatal error.
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_compress(&cinfo);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // Starting from a null buffer and size 0, libjpeg allocates the output with malloc and
        // grows it as needed. Pointer and size are final only after jpeg_finish_compress, and the
        // caller frees the buffer.
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = kSide;
        cinfo.image_height = kSide;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // Needs in_color_space set beforehand, and must precede jpeg_set_quality because it resets
        // the quality to its default.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<std::uint8_t> line(kSide * 3);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const std::uint32_t p = picture->GetPixels()[static_cast<std::size_t>(y) * kSide + x];
                // JCS_RGB wants red, green, blue in byte order, so 0xFF1C00C8 becomes 1C, 00, C8.
                // Alpha is dropped, as JPEG has no place for it.
                line[x * 3] = static_cast<std::uint8_t>(p >> 16);
                line[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
                line[x * 3 + 2] = static_cast<std::uint8_t>(p);
            }
            JSAMPROW row = line.data();
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        std::string out(reinterpret_cast<const char*>(buffer), size);
        std::free(buffer);
        return out;
    }();
    return bytes;
}

// The decoder is a template argument, so both formats run through exactly the same steps around
// it.
template <std::unique_ptr<ImageLib::Image> (*Decode)(const std::uint8_t*, std::size_t)>
void DecodeInto(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state) {
        std::unique_ptr<ImageLib::Image> image = Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (image == nullptr) {
            state.SkipWithError("decode failed");
            // SkipWithError does not leave a range-based loop by itself, so the break is needed;
            // it also keeps the null image from being used below.
            break;
        }
        Tavo::MemoryImage memory;
        const int width = image->GetWidth();
        const int height = image->GetHeight();
        memory.AdoptPixels(std::move(image->mPixels), width, height, true);
        benchmark::DoNotOptimize(memory.GetPixels());
    }
    // The iteration count is 64-bit and comes first, so the product is computed in 64 bits
    // throughout.
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_DecodePng1024(benchmark::State& state) { DecodeInto<&ImageLib::DecodePNG>(state, PngBytes()); }
void BM_DecodeJpeg1024(benchmark::State& state) { DecodeInto<&ImageLib::DecodeJPEG>(state, JpegBytes()); }

void BM_LibjpegTurboDirect1024(benchmark::State& state)
{
    const std::string& bytes = JpegBytes();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSide) * kSide);
    for (auto _ : state) {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr errors{};
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&cinfo, TRUE);
        // Must follow jpeg_read_header, which sets a default here, and precede
        // jpeg_start_decompress. On a little-endian machine the bytes B, G, R, A read back as
        // 0xAARRGGBB, the layout SourcePicture writes.
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            // libjpeg advances output_scanline with each row read, so after 10 rows the next one
            // starts at pixel 10240. The stride holds because the file is kSide wide.
            JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + cinfo.output_scanline * kSide);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

}  // namespace

BENCHMARK(BM_DecodePng1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboDirect1024)->Unit(benchmark::kMillisecond);
