/*
 * Builds small PNG, JPEG, JPEG 2000, GIF and TGA files with known pixels, runs them through the
 * decoders and compares the results as 0xAARRGGBB words, exactly or, for JPEG, within 2 per
 * channel. Damaged or oversized input must give a null image or, for some cut or broken streams, a
 * bounded picture. Tests that touch the disk use a temporary folder, most of them through an
 * installed file driver. The file driver, the archive interface and the alpha file switch are
 * process-wide, so a test that changes one puts it back before the next runs.
 */
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "ImageTestFixtures.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/files/PakInterface.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace {

namespace fx = ImageTestFixtures;
using LibImage = ImageLib::Image;

// A file driver rooted in a fresh folder, installed for the test.
class ImageLibFileTest : public ::testing::Test {
protected:
    // Clears the folder before the driver starts, so leftovers of an aborted run can't affect file
    // counts or lookups. If the ASSERT on Init fails, gtest skips the test body but still calls
    // TearDown.
    void SetUp() override
    {
        // The process id and the test name keep the folders apart when several tests or several
        // copies of the program run at once.
        root = std::filesystem::temp_directory_path() /
               ("tavo_imagelib_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        driver = std::make_unique<Tavo::DiskFileDriver>(Tavo::AppFolderLayout{root.string(), ""});
        ASSERT_TRUE(driver->Init());
        Tavo::SetFileDriver(driver.get());
        // Tests build paths by plain concatenation, as in folder + "out.tga", so the trailing
        // slash must stay.
        folder = (root / "pics").string() + "/";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // The global holds a raw pointer to the driver, so it is cleared before the driver is
        // destroyed. The folder goes last, once nothing uses it.
        Tavo::SetFileDriver(nullptr);
        driver.reset();
        std::filesystem::remove_all(root);
    }
    void Put(const std::string& name, const std::string& bytes) { fx::WriteBytes(folder + name, bytes); }

    std::filesystem::path root;
    std::string folder;
    std::unique_ptr<Tavo::DiskFileDriver> driver;
};

// Copies the pixels row by row into a new image. The vector must not hold more than width * height
// entries, because the copy runs to the vector's end and not to the image's.
std::unique_ptr<LibImage> MakeImage(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    std::unique_ptr<LibImage> image = LibImage::Create(width, height);
    std::copy(pixels.begin(), pixels.end(), image->GetPixels());
    return image;
}

// Returns a copy as a vector, so that one EXPECT_EQ compares both the number of pixels and their
// values.
std::vector<std::uint32_t> Pixels(const LibImage& image)
{
    return std::vector<std::uint32_t>(image.GetPixels(), image.GetPixels() + image.GetPixelCount());
}

// The decoded picture as the resource manager stores it: a memory image whose
// pixels, guard word and transparency flags must match the expectation.
void ExpectMemoryImage(const LibImage* decoded, int width, int height, const std::vector<std::uint32_t>& expected,
                       int transparent, int partial, const char* what)
{
    // The ASSERT macros return from this helper only and the calling test goes on, so a caller
    // that needs the image afterwards must check it itself. Callers may pass .get() of a
    // temporary, which lives until the call ends.
    ASSERT_NE(decoded, nullptr) << what;
    ASSERT_EQ(decoded->GetWidth(), width) << what;
    ASSERT_EQ(decoded->GetHeight(), height) << what;
    Tavo::MemoryImage memory;
    ASSERT_TRUE(memory.SetPixels(decoded->GetPixels(), width, height, true)) << what;
    const std::uint32_t* pixels = memory.GetPixels();
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(pixels[i], expected[i]) << what << " pixel " << i;
    // The guard word sits right after the last pixel, at index 15 for a 5 x 3 picture. For this to
    // work, expected must hold exactly width * height entries.
    EXPECT_EQ(pixels[expected.size()], Tavo::MemoryImage::kGuardWord) << what;
    // The two flags are independent. A GIF whose alphas are only 0 and 255 expects 1 and 0, while
    // kSample, which also has values such as 0x80, expects 1 and 1.
    EXPECT_EQ(memory.mHasTransparency, transparent) << what;
    EXPECT_EQ(memory.mHasPartialAlpha, partial) << what;
}

// A 5 x 3 picture with opaque, clear and half-clear pixels.
const std::vector<std::uint32_t> kSample = {
    0xFF102030, 0xFFFFFFFF, 0x00000000, 0x80405060, 0xFF000000,  //
    0xFF00FF00, 0xFF0000FF, 0xFFFF0000, 0x7FFFFFFF, 0xFF123456,  //
    0x01010101, 0xFEFEFEFE, 0xFF808080, 0xFF7F7F7F, 0xFFABCDEF,
};

// RGBA rows of kSample as libpng takes them (8 or 16 bits per sample).
std::vector<std::uint8_t> RgbaRows(const std::vector<std::uint32_t>& pixels, int bitDepth)
{
    // Turns 0xAARRGGBB words into bytes in R, G, B, A order: 0x80405060 becomes 40 50 60 80. At 16
    // bits PNG stores the high byte first, giving 40 1A 50 0A 60 3A 80 DA. The low byte always
    // differs from the high one, so a reader that kept the wrong half would fail.
    std::vector<std::uint8_t> rows;
    for (std::uint32_t p : pixels) {
        const std::uint8_t samples[4] = {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                         static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)};
        for (std::uint8_t s : samples) {
            rows.push_back(s);
            if (bitDepth == 16)
                rows.push_back(static_cast<std::uint8_t>(s ^ 0x5A));  // low byte, dropped on reading
        }
    }
    return rows;
}

// Each case pairs an encoder spec with the words expected from it, and one loop at the end sends
// them all through both PNG entry points. A new format variant needs only another entry in the
// list.
TEST(ImageLibPngTest, ColourTypesDepthsAndInterlacing)
{
    struct Case {
        const char* name;
        fx::PngSpec spec;
        int width, height;
        std::vector<std::uint32_t> expected;
        int transparent, partial;
    };
    std::vector<Case> cases;
    cases.push_back({"8-bit RGBA", {5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, RgbaRows(kSample, 8), {}, {}}, 5, 3,
                     kSample, 1, 1});
    cases.push_back({"16-bit RGBA", {5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, RgbaRows(kSample, 16), {}, {}}, 5, 3,
                     kSample, 1, 1});

    // Interlaced 8-bit RGB, large enough that every pass holds pixels.
    std::vector<std::uint32_t> gradient;
    // The factors keep each channel within 8 bits: at x = 12, y = 10 the values are 228, 230 and
    // 120, so the word is 0xFFE4E678. Neighbouring pixels differ, so a misplaced interlacing pass
    // shows up.
    std::vector<std::uint8_t> rgbRows;
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 13; ++x) {
            const std::uint32_t r = static_cast<std::uint32_t>(x * 19), g = static_cast<std::uint32_t>(y * 23),
                                b = static_cast<std::uint32_t>((x * y) & 0xFF);
            gradient.push_back(0xFF000000u | r << 16 | g << 8 | b);
            rgbRows.insert(rgbRows.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                           static_cast<std::uint8_t>(b)});
        }
    }
    cases.push_back({"interlaced RGB", {13, 11, PNG_COLOR_TYPE_RGB, 8, true, rgbRows, {}, {}}, 13, 11, gradient, 0, 0});

    // The same gradient widened to 16 bits, with the complement as low byte. Dropping that byte
    // must give the 8-bit picture again, so gradient serves as the expectation for both cases.
    std::vector<std::uint8_t> rgb16Rows;
    for (std::uint8_t v : rgbRows)
        rgb16Rows.insert(rgb16Rows.end(), {v, static_cast<std::uint8_t>(~v)});
    cases.push_back(
        {"interlaced 16-bit RGB", {13, 11, PNG_COLOR_TYPE_RGB, 16, true, rgb16Rows, {}, {}}, 13, 11, gradient, 0, 0});

    // Palette with transparency chunk: alpha from the chunk, 0xFF beyond it.
    fx::PngSpec palette{4, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2, 3}, {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3},
                        {0x00, 0x80}};
    // Index 0 keeps its colour 0A141E although its alpha is 0: the reader must not blank clear
    // palette entries. Indices 2 and 3 lie past the two alpha entries and come out opaque.
    cases.push_back({"palette with tRNS", palette, 4, 1, {0x000A141E, 0x8028323C, 0xFF46505A, 0xFF010203}, 1, 1});

    // 1-bit grey: 0 and 1 become opaque black and white.
    cases.push_back({"1-bit grey", {8, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0x5A}, {}, {}}, 8, 1,
                     {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000},
                     0, 0});

    for (const Case& c : cases) {
        const std::string bytes = fx::EncodePng(c.spec);
        std::unique_ptr<LibImage> image =
            ImageLib::DecodePNG(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ExpectMemoryImage(image.get(), c.width, c.height, c.expected, c.transparent, c.partial, c.name);
        // The byte form holds the same pixels as R, G, B, A.
        std::vector<std::uint8_t> rgba;
        // Decodes the same bytes a second time through the byte entry point, so the two forms
        // can't drift apart in channel order or size.
        std::int32_t width = 0, height = 0;
        ASSERT_TRUE(ImageLib::DecodePNGToRGBA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), rgba,
                                              width, height))
            << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        // The expectation is derived from the words of the case: 0x8028323C must appear as the
        // bytes 28 32 3C 80.
        std::vector<std::uint8_t> expected;
        for (std::uint32_t word : c.expected)
            expected.insert(expected.end(),
                            {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                             static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 24)});
        EXPECT_EQ(rgba, expected) << c.name;
    }
}

TEST(ImageLibPngTest, BufferSignatureTruncationAndWriter)
{
    const std::string png = fx::EncodePng({5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, RgbaRows(kSample, 8), {}, {}});
    Tavo::Buffer buffer;
    buffer.SetDataBytes(png.data(), png.size());
    buffer.mReadBitPos = 64;  // ignored: PNG reads from the first byte
    ASSERT_NE(ImageLib::GetPNGImageFromBuffer(buffer), nullptr);

    // Here the signature starts at byte 4, behind "xxxx". The PNG reader begins at byte 0 of the
    // buffer and must refuse it, whereas the GIF reader starts at the read position.
    Tavo::Buffer late;
    late.WriteBytes("xxxx", 4);
    late.WriteBytes(png.data(), png.size());
    EXPECT_EQ(ImageLib::GetPNGImageFromBuffer(late), nullptr);

    // The cuts hit different stages: 7 ends inside the 8-byte signature, 30 leaves one byte of the
    // header chunk's CRC, the half falls further in, and size - 13 removes the 12-byte end chunk
    // plus the last byte of the chunk before it.
    for (std::size_t cut : {std::size_t{7}, std::size_t{30}, png.size() / 2, png.size() - 13}) {
        const std::string part = png.substr(0, cut);
        EXPECT_EQ(ImageLib::DecodePNG(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()), nullptr)
            << "cut at " << cut;
        // Filled beforehand to prove that a failed decode empties the vector. The width and height
        // are not checked after a failure, so callers shouldn't rely on them.
        std::vector<std::uint8_t> rgba{1, 2, 3};
        std::int32_t width = 7, height = 7;
        EXPECT_FALSE(ImageLib::DecodePNGToRGBA(reinterpret_cast<const std::uint8_t*>(part.data()), part.size(), rgba,
                                               width, height))
            << "cut at " << cut;
        EXPECT_TRUE(rgba.empty()) << "cut at " << cut;
    }

    std::unique_ptr<LibImage> source = MakeImage(5, 3, kSample);
    std::string written;
    // The second argument is a resolution in dots per inch. PNG stores pixels per metre: 72 /
    // 0.0254 = 2834.6, and the expected 2834 shows that the writer truncates and doesn't round.
    ASSERT_TRUE(ImageLib::EncodePNG(*source, 72, written));
    const std::size_t phys = written.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    // The four bytes after the chunk type are the horizontal density, high byte first.
    const auto* p = reinterpret_cast<const std::uint8_t*>(written.data() + phys + 4);
    EXPECT_EQ((p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3], 2834);
    std::unique_ptr<LibImage> back =
        ImageLib::DecodePNG(reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
    ASSERT_NE(back, nullptr);
    // kSample has colours under low alpha, such as 0x01010101, so an exact match also proves that
    // writing and reading don't premultiply.
    EXPECT_EQ(Pixels(*back), kSample);
    std::string noPhys;
    // A resolution of 0 means that no density chunk is written at all.
    ASSERT_TRUE(ImageLib::EncodePNG(*source, 0, noPhys));
    EXPECT_EQ(noPhys.find("pHYs"), std::string::npos);
}

TEST(ImageLibPngTest, OversizedHeaderIsRefused)
{
    // A valid 1 x 1 file whose header claims 20000 x 1 (CRC fixed up).
    std::string png = fx::EncodePng({1, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3}, {}, {}});
    // find returns the position of the chunk type. The width follows at +4 and the height at +8,
    // both with the high byte first; 20000 is 0x4E20, so the last two width bytes become 4E and
    // 20.
    const std::size_t ihdr = png.find("IHDR");
    png[ihdr + 4] = 0;
    png[ihdr + 5] = 0;
    png[ihdr + 6] = static_cast<char>(20000 >> 8);
    png[ihdr + 7] = static_cast<char>(20000 & 0xFF);
    // The CRC covers the 4 type bytes and the 13 data bytes, 17 in all, and is stored right behind
    // them. With a stale CRC the file would be refused for its checksum and the size limit would
    // go untested.
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(png.data() + ihdr), 17));
    for (int i = 0; i < 4; ++i)
        png[ihdr + 17 + i] = static_cast<char>(crc >> (24 - 8 * i));
    EXPECT_EQ(ImageLib::DecodePNG(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()), nullptr);
}

} // namespace

// The heap a decoder holds at its peak, seen through the sanitizer's allocation hooks (absent
// without AddressSanitizer: the measuring tests are then skipped).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));
// A weak symbol that nothing defines has a null address, which lets the program link without the
// sanitizer and test for it at run time. This function is needed because the free hook receives a
// pointer but no size.
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void*) __attribute__((weak));

namespace {

// Counts heap bytes between two points in time. The state is static because the hooks are plain
// function pointers without a context argument, and atomic because a hook runs on whichever thread
// allocates. As the counters are shared, only one measurement may run at a time.
struct ImagePeakMeter {
    // Installed hooks stay in place after a measurement, so this switch keeps allocations outside
    // Measure from being counted.
    static inline std::atomic<bool> on{false};
    // Signed, because a block allocated before the measurement may be freed during it, which takes
    // the count below zero.
    static inline std::atomic<std::int64_t> live{0};
    static inline std::atomic<std::int64_t> peak{0};
    // Adds the size and raises the peak if the new total exceeds it. It works on the atomics alone
    // and allocates nothing, since an allocation in here would call the hook again.
    static void Malloc(const volatile void*, std::size_t size)
    {
        if (!on)
            return;
        const std::int64_t now = live += static_cast<std::int64_t>(size);
        std::int64_t seen = peak;
        // A failed exchange reloads seen with the current peak. The loop therefore ends either
        // when this thread has stored its total or when another thread has stored one at least as
        // high, and the peak never goes down.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
    static void Free(const volatile void* p)
    {
        // Freeing null is legal and does nothing, so it must not reach the size query.
        if (on && p != nullptr)
            live -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(p));
    }
    static bool Available()
    {
        // The static makes the installation happen once, on the first call; installing the pair
        // again could count each block twice. Both addresses are tested before the call, as
        // calling a null weak function would crash.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                      __sanitizer_get_allocated_size != nullptr &&
                                      __sanitizer_install_malloc_and_free_hooks(&Malloc, &Free) != 0;
        return installed;
    }
    // The peak of what `decode` held above what it started with.
    template <typename F>
    static std::int64_t Measure(F decode)
    {
        // The counters are reset while counting is off, so the result starts from zero. Whatever
        // decode allocates counts, so checks on its result belong after the call, where gtest's
        // own messages can't add to the peak.
        live = 0;
        peak = 0;
        on = true;
        decode();
        on = false;
        return peak;
    }
};

// A null result alone would not show whether the claimed length was allocated first and refused
// later, so the test measures the heap as well.
TEST(ImageLibPngTest, AChunkLongerThanTheCapIsNeverAllocated)
{
    if (!ImagePeakMeter::Available())
        GTEST_SKIP() << "needs AddressSanitizer's allocation hooks";
    // A small valid file with a text chunk after its header that claims 0x73737373 bytes, cut at 157.
    std::string png = fx::EncodePng({1, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3}, {}, {}});
    // The header chunk's type, 13 data bytes and CRC end at byte 33, the first place where another
    // chunk can start.
    const std::size_t afterHeader = png.find("IHDR") + 4 + 13 + 4;
    // The explicit count 15 covers 4 length bytes, the type tEXt and the keyword Comment.
    std::string chunk("\x73\x73\x73\x73tEXtComment", 15);
    chunk += std::string(200, 's');
    png.insert(afterHeader, chunk);
    // After 33 bytes of file start and 15 of chunk start, 109 filler bytes remain, far fewer than
    // the roughly 1.9 billion that the length claims.
    png.resize(157);
    std::unique_ptr<LibImage> image;
    const std::int64_t peak = ImagePeakMeter::Measure(
        [&] { image = ImageLib::DecodePNG(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()); });
    EXPECT_EQ(image, nullptr);
    // 16 MiB leaves ample room for the decoder's own working memory, yet lies far below the
    // claimed chunk length.
    EXPECT_LT(peak, std::int64_t{16} << 20);
}

TEST(ImageLibJpegTest, ColourAndGreyDecodeCloseToTheirSource)
{
    // Flat 8 x 8 blocks survive quality 100 without subsampling almost exactly.
    std::vector<std::uint32_t> blocks;
    // One colour per quadrant, picked by (y / 8) * 2 + x / 8, so each colour fills exactly one 8 x
    // 8 JPEG block and no edge runs through a block.
    const std::uint32_t colours[4] = {0xFF204080, 0xFFC0A060, 0xFF10F010, 0xFF808080};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            blocks.push_back(colours[(y / 8) * 2 + x / 8]);
    for (bool grey : {false, true}) {
        const std::string jpeg = fx::EncodeJpeg(blocks, 16, 16, grey, 100);
        Tavo::Buffer buffer;
        buffer.SetDataBytes(jpeg.data(), jpeg.size());
        std::unique_ptr<LibImage> image = ImageLib::DecodeImageFromBuffer(buffer);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetWidth(), 16);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // The grey expectation repeats the lowest byte of the source, its blue channel:
            // 0xFF204080 becomes 0xFF808080.
            const std::uint32_t want = grey ? 0xFF000000u | (blocks[i] & 0xFF) * 0x010101u : blocks[i];
            const std::uint32_t got = image->GetPixels()[i];
            // JPEG carries no alpha, so this byte must be exactly 0xFF, while the colour channels
            // get a tolerance of 2 for lossy rounding.
            ASSERT_EQ(got >> 24, 0xFFu);
            for (int shift = 0; shift < 24; shift += 8)
                ASSERT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 2)
                    << (grey ? "grey " : "colour ") << i;
        }
        Tavo::MemoryImage memory;
        memory.SetPixels(image->GetPixels(), 16, 16, true);
        EXPECT_EQ(memory.mHasTransparency, 0);
        EXPECT_EQ(memory.mHasPartialAlpha, 0);
        EXPECT_EQ(memory.GetPixels()[256], Tavo::MemoryImage::kGuardWord);

        const std::string cut = jpeg.substr(0, jpeg.size() / 3);
        std::unique_ptr<LibImage> partial =
            ImageLib::DecodeJPEG(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size());
        // Both outcomes are accepted for a cut file: a null image, or a picture with the full
        // declared width.
        if (partial != nullptr)
            EXPECT_EQ(partial->GetWidth(), 16);  // libjpeg pads a cut stream; never more than the picture
    }
    // Starts with the valid start-of-image marker but has no proper marker after it, so the
    // refusal must come from the parser and not from a look at the first two bytes.
    const std::uint8_t notJpeg[] = {0xFF, 0xD8, 0x00, 0x01, 0x02};
    EXPECT_EQ(ImageLib::DecodeJPEG(notJpeg, sizeof notJpeg), nullptr);
}

TEST(ImageLibJpeg2000Test, LosslessComponentsAndRefusals)
{
    const int w = 4, h = 3;
    std::vector<std::int32_t> red, green, blue, alpha;
    std::vector<std::uint32_t> rgba, rgb, greyPixels;
    // Each plane follows its own formula, so swapped components are noticed. Only blue needs the
    // mask: at i = 7 it is 259, which wraps to 3, and the pixel becomes 0xFF8CCE03. The grey
    // picture is built from the red plane.
    for (int i = 0; i < w * h; ++i) {
        red.push_back(i * 20);
        green.push_back(255 - i * 7);
        blue.push_back((i * 37) & 0xFF);
        alpha.push_back(i == 0 ? 0 : (i == 1 ? 128 : 255));
        const std::uint32_t c = static_cast<std::uint32_t>(red.back()) << 16 |
                                static_cast<std::uint32_t>(green.back()) << 8 | static_cast<std::uint32_t>(blue.back());
        rgb.push_back(0xFF000000u | c);
        rgba.push_back(static_cast<std::uint32_t>(alpha.back()) << 24 | c);
        greyPixels.push_back(0xFF000000u | static_cast<std::uint32_t>(red.back()) * 0x010101u);
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::uint32_t> expected;
        int transparent, partial;
    };
    // The encoding is lossless, so the pixels are compared exactly. Both the bare code stream and
    // the JP2 container must be recognised from their bytes.
    const Case cases[] = {
        {"code stream RGB", fx::EncodeJ2k({red, green, blue}, w, h, 8, false, false), rgb, 0, 0},
        {"JP2 RGBA", fx::EncodeJ2k({red, green, blue, alpha}, w, h, 8, true, true), rgba, 1, 1},
        {"grey", fx::EncodeJ2k({red}, w, h, 8, false, false), greyPixels, 0, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LibImage> image =
            ImageLib::DecodeJPEG2000(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        ExpectMemoryImage(image.get(), w, h, c.expected, c.transparent, c.partial, c.name);
    }

    // Five components, and below them 12 bits per sample, are valid JPEG 2000 but beyond what the
    // reader accepts, so it must return null for them.
    const std::string five = fx::EncodeJ2k({red, green, blue, alpha, red}, w, h, 8, false, false);
    EXPECT_EQ(ImageLib::DecodeJPEG2000(reinterpret_cast<const std::uint8_t*>(five.data()), five.size()), nullptr);
    const std::string twelve = fx::EncodeJ2k({red, green, blue}, w, h, 12, false, false);
    EXPECT_EQ(ImageLib::DecodeJPEG2000(reinterpret_cast<const std::uint8_t*>(twelve.data()), twelve.size()), nullptr);
    // A code stream that declares more tiles or components than a picture needs is refused from
    // its size segment, before the decoder sizes anything by it.
    {
        std::vector<std::int32_t> plane(64 * 64, 90);
        const std::string big = fx::EncodeJ2k({plane}, 64, 64, 8, false, false);
        // The patches below use fixed offsets that hold only for a bare code stream: a 2-byte
        // start marker, then the size segment with marker FF 51. These checks stop the test if the
        // encoder's layout ever changes.
        ASSERT_EQ(static_cast<unsigned char>(big[2]), 0xFF);
        ASSERT_EQ(static_cast<unsigned char>(big[3]), 0x51);
        // Overwrites four bytes with the high byte first, the order that JPEG 2000 headers use.
        const auto put32 = [](std::string& b, std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
        };
        // Proves that the unpatched stream decodes, so each refusal below comes from its patch
        // alone.
        ASSERT_NE(ImageLib::DecodeJPEG2000(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()), nullptr);
        std::string tiny = big;  // 64 x 64 tiles of one pixel
        // The canvas width is at byte 8, the tile width at 8 + 16 and the tile height at 8 + 20.
        // One-pixel tiles on a 64 x 64 canvas make 4096 tiles.
        put32(tiny, 8 + 16, 1);
        put32(tiny, 8 + 20, 1);
        EXPECT_EQ(ImageLib::DecodeJPEG2000(reinterpret_cast<const std::uint8_t*>(tiny.data()), tiny.size()), nullptr);
        std::string wide = big;  // a canvas of 2^31 x 64
        put32(wide, 8, 0x80000000u);
        EXPECT_EQ(ImageLib::DecodeJPEG2000(reinterpret_cast<const std::uint8_t*>(wide.data()), wide.size()), nullptr);
        std::string many = big;  // 16384 components
        // The component count is a 2-byte field at 8 + 32, high byte first, so 40 00 reads as
        // 16384.
        many[8 + 32] = 0x40;
        many[8 + 33] = 0x00;
        EXPECT_EQ(ImageLib::DecodeJPEG2000(reinterpret_cast<const std::uint8_t*>(many.data()), many.size()), nullptr);
    }
    const std::string cut = cases[0].bytes.substr(0, cases[0].bytes.size() / 2);
    std::unique_ptr<LibImage> partial =
        ImageLib::DecodeJPEG2000(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size());
    if (partial != nullptr)
        EXPECT_EQ(partial->GetWidth(), w);
}

// Sets the size and the colour indices, one per pixel, row by row. Other fields keep their
// defaults, and tests change them afterwards through frames.back() or frames[0].
fx::GifFrameSpec Frame(int width, int height, std::vector<std::uint8_t> indices)
{
    fx::GifFrameSpec frame;
    frame.width = width;
    frame.height = height;
    frame.indices = std::move(indices);
    return frame;
}

std::unique_ptr<LibImage> DecodeGifBytes(const std::string& bytes)
{
    return ImageLib::DecodeGIF(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(ImageLibGifTest, TablesTransparencyAndInterlacing)
{
    const std::vector<std::uint32_t> global = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080, 0x123456,
                                               0xABCDEF};
    // Table entries are 0xRRGGBB without alpha, so the opaque alpha byte is added here.
    auto argb = [&](const std::vector<std::uint32_t>& table, std::uint8_t i) { return 0xFF000000u | table[i]; };

    // A long stream of 256 colours exercises code growth up to 12 bits and
    // several table resets.
    std::vector<std::uint32_t> wide;
    // The product can exceed 24 bits: 255 gives 0x010100FD, masked to 0x0100FD. The low byte is i
    // * 3 modulo 256, which differs for all 256 entries, so a wrong index always shows as a wrong
    // colour.
    for (std::uint32_t i = 0; i < 256; ++i)
        wide.push_back(i * 0x010203u & 0xFFFFFF);
    std::vector<std::uint8_t> big;
    std::uint32_t seed = 12345;
    // A fixed seed and wrapping unsigned arithmetic give the same stream on each run. Every third
    // index spans all 256 values and the others only 4, which mixes repeats that build long codes
    // with values that break them.
    for (int i = 0; i < 160 * 120; ++i) {
        seed = seed * 1103515245u + 12345u;
        big.push_back(static_cast<std::uint8_t>((seed >> 16) % (i % 3 == 0 ? 256 : 4)));
    }
    fx::GifSpec plain;
    plain.globalTable = wide;
    plain.frames.push_back(Frame(160, 120, big));
    std::vector<std::uint32_t> bigExpected;
    for (std::uint8_t i : big)
        bigExpected.push_back(argb(wide, i));
    const std::string plainBytes = fx::EncodeGif(plain);
    ExpectMemoryImage(DecodeGifBytes(plainBytes).get(), 160, 120, bigExpected, 0, 0, "plain");
    // The loader's buffer path reaches the GIF reader after JPEG and PNG refuse.
    Tavo::Buffer gifBuffer;
    gifBuffer.SetDataBytes(plainBytes.data(), plainBytes.size());
    std::unique_ptr<LibImage> viaBuffer = ImageLib::DecodeImageFromBuffer(gifBuffer);
    ASSERT_NE(viaBuffer, nullptr);
    EXPECT_EQ(Pixels(*viaBuffer), bigExpected);

    // Interlaced, 10 rows: every row has its own index.
    std::vector<std::uint8_t> rows10;
    // Rows 8 and 9 reuse indices 0 and 1 to stay within the 8-entry table. For 10 rows the GIF
    // passes store the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9, and the decoder must put them back from
    // top to bottom.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 3; ++x)
            rows10.push_back(static_cast<std::uint8_t>(y % 8));
    fx::GifSpec interlaced;
    interlaced.globalTable = global;
    interlaced.frames.push_back(Frame(3, 10, rows10));
    interlaced.frames.back().interlaced = true;
    std::vector<std::uint32_t> rowsExpected;
    for (std::uint8_t i : rows10)
        rowsExpected.push_back(argb(global, i));
    ExpectMemoryImage(DecodeGifBytes(fx::EncodeGif(interlaced)).get(), 3, 10, rowsExpected, 0, 0, "interlaced 10");

    // Interlaced, 3 rows (passes beyond the picture skipped).
    fx::GifSpec three = interlaced;
    // With 3 rows the second pass, which starts at row 4, is empty, so the stored order is 0, 2,
    // 1. Three different indices reveal any mix-up.
    three.frames[0] = Frame(1, 3, {1, 2, 3});
    three.frames[0].interlaced = true;
    ExpectMemoryImage(DecodeGifBytes(fx::EncodeGif(three)).get(), 1, 3,
                      {argb(global, 1), argb(global, 2), argb(global, 3)}, 0, 0, "interlaced 3");

    // Transparent index 5 with comments first, a local table, a second frame and "GIF87x".
    fx::GifSpec transparent;
    // The last signature character is not compared, so this file must decode, while "GIF86a" in
    // the next test is refused.
    transparent.signature = "GIF87x";
    transparent.globalTable = global;
    transparent.transparentIndex = 5;
    transparent.comments = true;
    transparent.frames.push_back(Frame(3, 1, {5, 1, 2}));
    // Index 1 is 0xFF0000 in the global table and 0x222222 here, so the result tells which table
    // was used. Index 5 has the colour 0x666666 here, yet the transparent pixel is expected as a
    // full zero with its colour gone.
    transparent.frames.back().localTable = {0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777,
                                            0x888888};
    // All indices are 0, so drawing this frame over the first one would change the result: only
    // the first frame may be decoded.
    transparent.frames.push_back(Frame(3, 1, {0, 0, 0}));
    ExpectMemoryImage(DecodeGifBytes(fx::EncodeGif(transparent)).get(), 3, 1, {0x00000000, 0xFF222222, 0xFF333333},
                      1, 0, "transparent, local table");

    // A graphic control extension with its flag clear sets no transparency.
    fx::GifSpec flagClear = transparent;
    // Everything else stays the same, including the transparent index 5, so the first pixel now
    // shows its table colour 0x666666.
    flagClear.transparencyFlag = false;
    ExpectMemoryImage(DecodeGifBytes(fx::EncodeGif(flagClear)).get(), 3, 1, {0xFF666666, 0xFF222222, 0xFF333333}, 0,
                      0, "flag clear");
}

TEST(ImageLibGifTest, BadFilesAreBoundedOrRefused)
{
    const std::vector<std::uint32_t> small = {0x010203, 0x040506};
    // Indices beyond a 2-entry table (code size 3) read as transparent black.
    fx::GifSpec beyond;
    beyond.globalTable = small;
    beyond.frames.push_back(Frame(3, 1, {1, 6, 0}));
    // Code size 3 allows indices 0 to 7 although the table has 2 entries, so index 6 can occur in
    // the stream and must not be looked up in the table.
    beyond.frames.back().minCodeSize = 3;
    ExpectMemoryImage(DecodeGifBytes(fx::EncodeGif(beyond)).get(), 3, 1, {0xFF040506, 0, 0xFF010203}, 1, 0,
                      "index beyond table");

    // Data ending early: the rest of the picture stays 0.
    fx::GifSpec early;
    early.globalTable = small;
    early.frames.push_back(Frame(4, 1, {1, 1, 1, 1}));
    // With code size 2 the clear code is 4 and the end code 5. The stream delivers two of the four
    // pixels, and the decoder still returns a picture of full size.
    early.rawCodes = {4, 1, 0, 5};  // clear, 1, 0, end (code size 2, width 3)
    early.rawCodeWidth = 3;
    ExpectMemoryImage(DecodeGifBytes(fx::EncodeGif(early)).get(), 4, 1, {0xFF040506, 0xFF010203, 0, 0}, 1, 0,
                      "early end");

    // A code above the next free code stops decoding.
    fx::GifSpec invalid = early;
    // After the clear code the next free code is 6, so 7 can't be resolved. Decoding stops there
    // and the valid 1 behind it is not drawn, which leaves three zero pixels.
    invalid.rawCodes = {4, 1, 7, 1};
    ExpectMemoryImage(DecodeGifBytes(fx::EncodeGif(invalid)).get(), 4, 1, {0xFF040506, 0, 0, 0}, 1, 0,
                      "invalid code");

    struct Refused {
        const char* name;
        std::string bytes;
    };
    fx::GifSpec wideCodes;
    wideCodes.globalTable = small;
    wideCodes.frames.push_back(Frame(2, 1, {0, 1}));
    // Indices are bytes, so a code size above 8 makes no sense and the file is refused as a whole.
    wideCodes.frames.back().minCodeSize = 9;
    fx::GifSpec zeroWidth;
    zeroWidth.globalTable = small;
    zeroWidth.frames.push_back(Frame(0, 1, {}));
    fx::GifSpec noImage;
    noImage.globalTable = small;
    // The valid file is also the base for two broken ones. Its header takes 13 bytes and the
    // 2-entry table 6, so a cut at 20 leaves one byte of the next block.
    std::string ok = fx::EncodeGif(beyond);
    const Refused refused[] = {
        {"code size 9", fx::EncodeGif(wideCodes)},
        {"zero width", fx::EncodeGif(zeroWidth)},
        {"trailer before image", fx::EncodeGif(noImage)},
        {"bad signature", "GIF86a" + ok.substr(6)},
        {"ends before image", ok.substr(0, 20)},
        {"empty", ""},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(DecodeGifBytes(r.bytes), nullptr) << r.name;

    // The buffer form reads from the read position.
    Tavo::Buffer buffer;
    buffer.WriteBytes("pad", 3);
    buffer.WriteBytes(ok.data(), ok.size());
    // The position counts bits, so 24 skips the 3 bytes of "pad". After a decode it must have
    // moved on, so a caller can continue reading from there.
    buffer.mReadBitPos = 24;
    ASSERT_NE(ImageLib::GetGIFImageFromBuffer(buffer), nullptr);
    EXPECT_GT(buffer.mReadBitPos, 24u);
}

TEST(ImageLibTgaTest, HeaderRulesAndRoundTrip)
{
    std::unique_ptr<LibImage> source = MakeImage(5, 3, kSample);
    auto tga = [](const std::string& header18, const std::string& rest) { return header18 + rest; };
    // TGA stores each pixel as B, G, R, A, which is the word with its low byte first: 0xFF102030
    // becomes 30 20 10 FF.
    std::string pixels;
    for (std::uint32_t p : kSample)
        for (int i = 0; i < 4; ++i)
            pixels.push_back(static_cast<char>(p >> (8 * i)));
    // Fills the 18-byte TGA header: ID length at 0, image type at 2, width at 12, height at 14,
    // depth at 16 and descriptor at 17. The sizes 5 and 3 fit in the low bytes, so the high bytes
    // stay 0.
    auto header = [](int idLength, int type, int depth, int descriptor) {
        std::string h(18, '\0');
        h[0] = static_cast<char>(idLength);
        h[2] = static_cast<char>(type);
        h[12] = 5;
        h[14] = 3;
        h[16] = static_cast<char>(depth);
        h[17] = static_cast<char>(descriptor);
        return h;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool accepted;
    };
    // Of the descriptors tried here only 0x18 passes, and rows and pixels are taken in file order.
    // The image type is ignored, so type 10 gives the same picture. The short file lacks a single
    // byte of its 60 pixel bytes, and the last case has 17 of 18 header bytes.
    const Case cases[] = {
        {"written form", tga(header(0, 2, 32, 0x18), pixels), true},
        {"other image type read as raw", tga(header(0, 10, 32, 0x18), pixels), true},
        {"id field skipped", tga(header(4, 2, 32, 0x18), "ABCD" + pixels), true},
        {"depth 24", tga(header(0, 2, 24, 0x18), pixels), false},
        {"descriptor 0x08", tga(header(0, 2, 32, 0x08), pixels), false},
        {"descriptor 0x28", tga(header(0, 2, 32, 0x28), pixels), false},
        {"short file", tga(header(0, 2, 32, 0x18), pixels.substr(0, pixels.size() - 1)), false},
        {"header only", header(0, 2, 32, 0x18).substr(0, 17), false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LibImage> image =
            ImageLib::DecodeTGA(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        if (!c.accepted) {
            EXPECT_EQ(image, nullptr) << c.name;
            continue;
        }
        ExpectMemoryImage(image.get(), 5, 3, kSample, 1, 1, c.name);
    }
}

TEST_F(ImageLibFileTest, TgaWrittenThroughTheFileDriverReadsBack)
{
    std::unique_ptr<LibImage> source = MakeImage(5, 3, kSample);
    ASSERT_TRUE(ImageLib::WriteTGA(folder + "out.tga", *source));
    std::unique_ptr<LibImage> back = ImageLib::ReadTGA(folder + "out.tga", Tavo::kPakLookupDiskOnly);
    ExpectMemoryImage(back.get(), 5, 3, kSample, 1, 1, "round trip");
    // No temporary file is left beside it.
    int files = 0;
    // Counts before the PNG is written, since that adds a second file to the same folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
    ASSERT_TRUE(ImageLib::WritePNGImage(folder + "out.png", *source, 0));
    back = ImageLib::GetPNGImage(folder + "out.png", Tavo::kPakLookupDiskOnly);
    ExpectMemoryImage(back.get(), 5, 3, kSample, 1, 1, "png round trip");
    // out.tga is a regular file, so no folder of that name can be made and the writer must report
    // failure.
    EXPECT_FALSE(ImageLib::WriteTGA(folder + "out.tga/inside.tga", *source));  // a file is in the way
}

// Runs without the fixture, so no file driver is installed and the writer has to reach the disk by
// itself.
TEST(ImageLibWriteTest, WritesWithoutAFileDriverReplaceAtomically)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tavo_imagelib_nodriver_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "pic.tga").string();
    // An existing file makes the write a replacement. The size check then shows that no old bytes
    // remain, and the single folder entry that no temporary file was left.
    fx::WriteBytes(path, "old content");
    std::unique_ptr<LibImage> source = MakeImage(5, 3, kSample);
    ASSERT_TRUE(ImageLib::WriteTGA(path, *source));
    EXPECT_EQ(std::filesystem::file_size(path), 18u + 15u * 4u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

TEST_F(ImageLibFileTest, LoaderSearchOrderAndAlphaFiles)
{
    // Each source file has its own colour, so the colour of the result tells which file the loader
    // picked.
    std::unique_ptr<LibImage> red = MakeImage(1, 1, {0xFFFF0000});
    std::unique_ptr<LibImage> green = MakeImage(1, 1, {0xFF00FF00});
    ASSERT_TRUE(ImageLib::WriteTGA(folder + "both.tga", *red));
    ASSERT_TRUE(ImageLib::WritePNGImage(folder + "both.png", *green, 0));
    ASSERT_TRUE(ImageLib::WritePNGImage(folder + "upper.png", *green, 0));
    const int disk = Tavo::kPakLookupDiskOnly;

    // Without an extension the TGA comes first; with one only that reader runs.
    EXPECT_EQ(Pixels(*ImageLib::LoadImage(folder + "both", false, disk)), std::vector<std::uint32_t>{0xFFFF0000});
    EXPECT_EQ(Pixels(*ImageLib::LoadImage(folder + "both.png", false, disk)), std::vector<std::uint32_t>{0xFF00FF00});
    // The request spells the extension in upper case while the file on disk has it in lower case,
    // and it must load all the same.
    EXPECT_NE(ImageLib::LoadImage(folder + "upper.PNG", false, disk), nullptr);
    // both.tga and both.png exist, yet an unknown extension must not fall back to them. No "_both"
    // file exists at this point, so the alpha lookup can't supply a picture either.
    EXPECT_EQ(ImageLib::LoadImage(folder + "both.bmp", true, disk), nullptr);

    // Colour from the JPEG, alpha from the blue channel of "_pic.png".
    std::vector<std::uint32_t> flat(4, 0xFF2060A0);
    Put("pic.jpg", fx::EncodeJpeg(flat, 2, 2, false, 100));
    ASSERT_TRUE(ImageLib::WritePNGImage(folder + "_pic.png",
                                        *MakeImage(2, 2, {0xFF000010, 0xFF000080, 0xFF0000FF, 0xFF000000}), 0));
    // The alpha picture is opaque itself and has zero red and green, so only its blue channel can
    // produce the values below. They are exact because they come from a PNG, while the JPEG colour
    // gets a tolerance.
    std::unique_ptr<LibImage> merged = ImageLib::LoadImage(folder + "pic", true, disk);
    ASSERT_NE(merged, nullptr);
    const std::uint32_t alphas[4] = {0x10, 0x80, 0xFF, 0x00};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(merged->GetPixels()[i] >> 24, alphas[i]) << i;
    EXPECT_NEAR(static_cast<int>((merged->GetPixels()[0] >> 16) & 0xFF), 0x20, 2);

    // An alpha file alone gives the alpha-only colour.
    ASSERT_TRUE(ImageLib::WritePNGImage(folder + "_ghost.png", *MakeImage(1, 1, {0xFF000080}), 0));
    std::unique_ptr<LibImage> ghost = ImageLib::LoadImage(folder + "ghost", true, disk);
    ASSERT_NE(ghost, nullptr);
    // No colour file named "ghost" exists. The result is white, with the blue value 0x80 as its
    // alpha.
    EXPECT_EQ(ghost->GetPixels()[0], 0x80FFFFFFu);
    // Sizes that differ leave the colour picture alone.
    ASSERT_TRUE(ImageLib::WritePNGImage(folder + "_both.png", *MakeImage(2, 1, {0xFF000000, 0xFF000000}), 0));
    // The alpha picture is 2 x 1 and the colour picture 1 x 1. Had it been applied, its zero blue
    // would have made the pixel clear.
    EXPECT_EQ(Pixels(*ImageLib::LoadImage(folder + "both", true, disk)), std::vector<std::uint32_t>{0xFFFF0000});
    // The same name loaded just before, so the null result comes from this switch alone. It is
    // process-wide and must be turned on again for later tests, which is why the check in between
    // is an EXPECT that doesn't leave the test.
    ImageLib::SetAlphaFileLookup(false);
    EXPECT_EQ(ImageLib::LoadImage(folder + "ghost", true, disk), nullptr);
    ImageLib::SetAlphaFileLookup(true);
}

TEST_F(ImageLibFileTest, LookupOrderPrefersArchiveOrDisk)
{
    std::unique_ptr<LibImage> fromDisk = MakeImage(1, 1, {0xFF0000FF});
    // The first write can fail because the "art" folder is missing. The right side then creates
    // the folder and tries again, and the comma passes on the result of the second write.
    ASSERT_TRUE(ImageLib::WriteTGA(driver->GetBundlePath() + "art/gem.tga", *fromDisk) ||
                (std::filesystem::create_directories(driver->GetBundlePath() + "art"),
                 ImageLib::WriteTGA(driver->GetBundlePath() + "art/gem.tga", *fromDisk)));
    std::string archived;
    ASSERT_TRUE(ImageLib::EncodePNG(*MakeImage(1, 1, {0xFFFF00FF}), 0, archived));
    Tavo::PakInterface pak;
    std::vector<std::uint8_t> bytes(archived.begin(), archived.end());
    // The archive holds one entry that starts at offset 0 and spans all the bytes.
    ASSERT_TRUE(pak.MountArchive(bytes, {{"art/gem.png", 0, bytes.size(), 0}}));
    Tavo::SetPakInterface(&pak);
    // The disk has a TGA and the archive a PNG. Although the loader tries TGA before PNG, the
    // archived PNG must win here, so the place searched counts for more than the format.
    EXPECT_EQ(Pixels(*ImageLib::LoadImage("art/gem", false, Tavo::kPakLookupRegistryFirst)),
              std::vector<std::uint32_t>{0xFFFF00FF});
    EXPECT_EQ(Pixels(*ImageLib::LoadImage("art/gem", false, Tavo::kPakLookupDiskFirst)),
              std::vector<std::uint32_t>{0xFF0000FF});
    // pak is a local object behind a global pointer, so it is withdrawn before it goes out of
    // scope.
    Tavo::SetPakInterface(nullptr);
}

}  // namespace
