/*
 * Checks the software drawing of MemoryImage, and the triangle clipping and filler keys beside it,
 * against exact pixel values. A typical test fills a source and a destination through FillWith or
 * SetPixels, makes one drawing call and reads the result back through PixelAt or GetPixels. Many
 * expected channels sit one or two below the ideal value because the weighting rounds down, so a
 * change in rounding or in the order of multiplications shows up here. The tests share no images
 * and can run in any order.
 */
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/SWTriangleSetup.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Tavo::Color;
using Tavo::MemoryImage;
using Tavo::Rect;

// As a destination it adds nothing to the colour channels, so results show the weighted source
// alone.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

// A memory image of one colour.
void FillWith(MemoryImage& image, int width, int height, std::uint32_t pixel)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, pixel);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(image.SetPixels(pixels.data(), width, height, true));
}

// Rows follow each other without gaps. There is no range check, so x and y must lie inside the
// image.
std::uint32_t PixelAt(MemoryImage& image, int x, int y) { return image.GetPixels()[y * image.GetWidth() + x]; }

TEST(SoftwareDrawingTest, FillRectAndBlitBlendExamples)
{
    struct Case {
        const char* name;
        std::uint32_t dest;
        Color color;
        std::uint32_t expected;
    };
    // In the last case 255 x 128 / 256 is 127.5, cut to 0x7F; dividing by 255 would give 0x80.
    const Case fills[] = {
        {"opaque colour written exactly", 0x12345678, Color(10, 20, 30, 255), 0xFF0A141E},
        {"alpha 0 changes nothing visible", 0xFF336699, Color(255, 255, 255, 0), 0xFF336699},
        {"half red over black", kOpaqueBlack, Color(255, 0, 0, 128), 0xFF7F0000},
    };
    for (const Case& c : fills) {
        MemoryImage image;
        FillWith(image, 2, 2, c.dest);
        // Covers just the lower right pixel, so the check of (0, 0) shows that nothing spills
        // over.
        image.FillRect(Rect(1, 1, 1, 1), c.color, 0);
        EXPECT_EQ(PixelAt(image, 1, 1), c.expected) << c.name;
        EXPECT_EQ(PixelAt(image, 0, 0), c.dest) << c.name;
    }

    struct BltCase {
        const char* name;
        std::uint32_t source;
        Color color;
        int drawMode;
        std::uint32_t dest;
        std::uint32_t expected;
    };
    // One weighting by 255 / 256 turns 255 into 254 and a second gives 253, the 0xFD of the colour
    // tint. Grey takes 255 x 128 / 256 = 127, then 126. The additive case clamps 0xF0 + 0x40 to
    // 0xFF and keeps alpha 0x10.
    const BltCase blits[] = {
        {"white, half-transparent white source", 0x80FFFFFF, Color::White, 0, kOpaqueBlack, 0xFF7F7F7F},
        {"white, transparent source skipped", 0x00FFFFFF, Color::White, 0, 0x11223344, 0x11223344},
        {"grey tint", 0xFFFF0000, Color(128, 128, 128, 255), 0, kOpaqueBlack, 0xFF7E0000},
        {"colour tint", 0xFFFFFFFF, Color(255, 0, 0, 255), 0, kOpaqueBlack, 0xFFFD0000},
        {"additive keeps destination alpha", 0xFF405060, Color::White, 1, 0x10F01010, 0x10FF6070},
        {"additive tinted", 0xFF808080, Color(255, 0, 255, 255), 1, 0x20000000, 0x207F007F},
        {"unknown draw mode draws nothing", 0xFFFFFFFF, Color::White, 2, kOpaqueBlack, kOpaqueBlack},
    };
    for (const BltCase& c : blits) {
        MemoryImage source, dest;
        FillWith(source, 1, 1, c.source);
        FillWith(dest, 1, 1, c.dest);
        dest.Blt(&source, 0, 0, Rect(0, 0, 1, 1), c.color, c.drawMode);
        EXPECT_EQ(PixelAt(dest, 0, 0), c.expected) << c.name;
        // Expected even where no pixel changes, as with the transparent source and the unknown
        // draw mode.
        EXPECT_EQ(source.mDrawnFrom, 1) << c.name;
    }
}

TEST(SoftwareDrawingTest, BlitReadsPalettizedSourcesThroughTheirTable)
{
    // The zeroed entries have alpha 0, so index 0 leaves the destination as it was.
    std::uint32_t table[256] = {};
    table[9] = 0xFF0000FF;
    const std::uint8_t indices[2] = {0, 9};
    MemoryImage source, dest;
    source.SetPalettizedPixels(table, indices, 2, 1, true);
    FillWith(dest, 2, 1, kOpaqueBlack);
    dest.Blt(&source, 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    EXPECT_EQ(PixelAt(dest, 0, 0), kOpaqueBlack);  // table entry 0 is transparent
    EXPECT_EQ(PixelAt(dest, 1, 0), 0xFF0000FEu);  // an opaque source loses a little: k is 255
}

TEST(SoftwareDrawingTest, CoverageSpansUseOneBytePerPixel)
{
    MemoryImage image;
    FillWith(image, 4, 2, kOpaqueBlack);
    const Tavo::ScanLineSpan span{1, 1, 3};  // y 1, x 1, width 3
    // Laid out like the image, 4 bytes per row: the span at y 1, x 1 to 3 reads bytes 5 to 7,
    // which are 0, 127 and 255. The nines lie outside it and would leave a visible tint if read by
    // mistake.
    const std::uint8_t coverage[8] = {9, 9, 9, 9, 9, 0, 127, 255};
    image.FillScanLinesWithCoverage(&span, 1, Color(255, 255, 255, 255), 0, coverage, 0, 0, 4, 2);
    EXPECT_EQ(PixelAt(image, 1, 1), kOpaqueBlack);  // 255 x 1 is below 256
    EXPECT_EQ(PixelAt(image, 2, 1), 0xFF7E7E7Eu);   // coverage 127
    EXPECT_EQ(PixelAt(image, 3, 1), 0xFFFEFEFEu);   // coverage 255
    EXPECT_EQ(PixelAt(image, 0, 1), kOpaqueBlack);
}

TEST(SoftwareDrawingTest, LineExamples)
{
    // Horizontal lines use the fill rule even in additive mode.
    MemoryImage horizontal;
    FillWith(horizontal, 4, 1, kOpaqueBlack);
    // Both ends are cut to whole pixels and included: 0.7 to 2.2 covers x 0, 1 and 2. Rounding
    // would leave pixel 0 black.
    horizontal.DrawLine(0.7, 0, 2.2, 0, Color(255, 0, 0, 128), 1, false);
    EXPECT_EQ(PixelAt(horizontal, 0, 0), 0xFF7F0000u);
    EXPECT_EQ(PixelAt(horizontal, 2, 0), 0xFF7F0000u);
    EXPECT_EQ(PixelAt(horizontal, 3, 0), kOpaqueBlack);

    // Plain opaque line: 255 becomes 254.
    MemoryImage plain;
    FillWith(plain, 4, 2, kOpaqueBlack);
    // The height at x 1 is 1/3 and at x 2 it is 2/3, so the step to row 1 falls between them.
    plain.DrawLine(0, 0, 3, 1, Color(255, 0, 0, 255), 0, false);
    const std::uint32_t red = 0xFFFE0000;
    const std::uint32_t expectedPlain[2][4] = {{red, red, kOpaqueBlack, kOpaqueBlack},
                                               {kOpaqueBlack, kOpaqueBlack, red, red}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(plain, x, y), expectedPlain[y][x]) << "plain " << x << "," << y;

    // Anti-aliased line with coverage split between neighbours.
    MemoryImage smooth;
    FillWith(smooth, 5, 3, kOpaqueBlack);
    smooth.DrawLine(0, 0, 4, 2, Color::White, 0, true);
    // The names give the coverage, the values what is left after x 255 / 256: 127 becomes 126
    // (0x7E). At x 1 the ideal height is 0.5, so rows 0 and 1 share the pixel as 127 and 128. The
    // end pixel (4, 2) gets 127, not full coverage.
    const std::uint32_t c255 = 0xFFFEFEFE, c127 = 0xFF7E7E7E, c128 = 0xFF7F7F7F, k = kOpaqueBlack;
    const std::uint32_t expectedSmooth[3][5] = {
        {c255, c127, k, k, k}, {k, c128, c255, c127, k}, {k, k, k, c128, c127}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelAt(smooth, x, y), expectedSmooth[y][x]) << "smooth " << x << "," << y;

    // An additive anti-aliased line draws nothing but still counts a change.
    MemoryImage additive;
    FillWith(additive, 5, 3, kOpaqueBlack);
    const int before = additive.mChangeCount;
    additive.DrawLine(0, 0, 4, 2, Color::White, 1, true);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(additive.GetPixels()[i], kOpaqueBlack);
    EXPECT_EQ(additive.mChangeCount, before + 1);
}

TEST(SoftwareDrawingTest, LinesFarOutsideTheImageStayCheap)
{
    MemoryImage image;
    FillWith(image, 4, 4, kOpaqueBlack);
    // The length, 4e9, does not fit a 32-bit int, and a walk over every step would take very long.
    // The exact white shows the fill rule at work; a plain sloped line would give 254.
    image.DrawLine(-2e9, 1, 2e9, 1, Color(255, 255, 255, 255), 0, false);
    EXPECT_EQ(PixelAt(image, 3, 1), 0xFFFFFFFFu);
    // Almost a diagonal: at x 3 the height is just under 3 and must round to row 3.
    image.DrawLine(0, 0, 1e9, 1e9 - 3, Color(255, 0, 0, 255), 0, false);
    EXPECT_EQ(PixelAt(image, 3, 3), 0xFFFE0000u);
    // With a slope of one half the line passes through (2, 1), which the first line left white.
    image.DrawLine(0, 0, 1e9, 5e8, Color(0, 255, 0, 255), 0, true);
    EXPECT_NE(PixelAt(image, 2, 1), 0xFFFFFFFFu);  // the smooth line crossed it
    // The word right after the 4 x 4 pixels; it must survive, or a line wrote past the image.
    EXPECT_EQ(image.GetPixels()[16], MemoryImage::kGuardWord);
}

TEST(SoftwareDrawingTest, RotatedBlitAtAngleZeroForcesOddFractions)
{
    MemoryImage source, dest;
    std::vector<std::uint32_t> pixels(16, 0xFFFF8000);
    source.SetPixels(pixels.data(), 4, 4, true);
    FillWith(dest, 8, 8, 0);
    // Even at a whole position the sample weights do not quite reach one: 255 comes out as 253 and
    // 128 as 127.
    dest.BltF(&source, 2, 3, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The last source row and column never start a sample square.
            const bool drawn = x >= 2 && x < 5 && y >= 3 && y < 6;
            EXPECT_EQ(PixelAt(dest, x, y), drawn ? 0xFFFD7F00u : 0u) << x << "," << y;
        }
    }

    // Fully outside the clip: nothing drawn, no change counted.
    const int before = dest.mChangeCount;
    // The turn centre lies at (22, 22) and the corners are about 2.83 away, so no angle can bring
    // the source into the 8 x 8 clip.
    dest.BltRotated(&source, 20, 20, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0, 0.3, 2, 2);
    EXPECT_EQ(dest.mChangeCount, before);
}

TEST(SoftwareDrawingTest, RotatedBlitAdditiveAndTintedSums)
{
    struct Case {
        const char* name;
        Color color;
        int drawMode;
        std::uint32_t expected;
    };
    // Additive: 0x80 is weighted to 0x7F and added to 0x10, giving 0x8F. Half alpha: the exact
    // mean of 0x80 and 0x10 is 72, and the expected 0x46 is 70, two lower through rounding down;
    // green and blue are also two below.
    const Case cases[] = {
        {"additive white adds the weighted source", Color::White, 1, 0xFF8F4F2F},
        {"half-alpha white takes the blending path", Color(255, 255, 255, 128), 0, 0xFF462616},
    };
    for (const Case& c : cases) {
        // A 2 x 2 source holds a single sample square, so one destination pixel is enough.
        MemoryImage source, dest;
        FillWith(source, 2, 2, 0xFF804020);
        FillWith(dest, 1, 1, 0xFF101010);
        dest.BltF(&source, 0, 0, Rect(0, 0, 2, 2), Rect(0, 0, 1, 1), c.color, c.drawMode);
        EXPECT_EQ(PixelAt(dest, 0, 0), c.expected) << c.name;
    }
}

TEST(SoftwareDrawingTest, RotatedBlitQuarterTurnMovesPixels)
{
    // A 3 x 3 source with a marked top row, turned a quarter about its centre.
    MemoryImage source, dest;
    std::vector<std::uint32_t> pixels(9, 0xFF0000FF);
    pixels[0] = pixels[1] = pixels[2] = 0xFFFF0000;
    source.SetPixels(pixels.data(), 3, 3, true);
    FillWith(dest, 6, 6, 0);
    dest.BltRotated(&source, 1, 1, Rect(0, 0, 3, 3), Rect(0, 0, 6, 6), Color::White, 0, 1.5707963267948966, 1.5f,
                    1.5f);
    // The source's top row lands in the left column. An exact quarter turn
    // puts the sample positions on whole pixels, so only the samples whose
    // 2 x 2 square lies inside the source are drawn.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            std::uint32_t expected = 0;
            // Red left of blue fixes the direction of the turn; turning the other way would put
            // red on the right.
            if (y == 3 && x == 1)
                expected = 0xFFFD0000;
            if (y == 3 && x == 2)
                expected = 0xFF0000FD;
            EXPECT_EQ(PixelAt(dest, x, y), expected) << x << "," << y;
        }
    }
}

TEST(SoftwareDrawingTest, StretchExamples)
{
    // Fast stretch of a 2-pixel-wide source to 4 samples columns 0, 0, 1, 1.
    MemoryImage source, dest;
    const std::uint32_t two[2] = {0xFF111111, 0xFF222222};
    source.SetPixels(two, 2, 1, true);
    FillWith(dest, 4, 1, 0);
    // Weighting by 255 / 256 takes one off each channel: 0x11 becomes 0x10 and 0x22 becomes 0x21.
    dest.BltStretched(&source, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color::White, 0, true, false);
    const std::uint32_t expectedFast[4] = {0xFF101010, 0xFF101010, 0xFF212121, 0xFF212121};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(PixelAt(dest, x, 0), expectedFast[x]) << x;

    // Mirror flag, and a tinted fast stretch, leave the destination alone.
    FillWith(dest, 4, 1, 0);
    // Read after the refill, so that only the stretch can move the count.
    const int before = dest.mChangeCount;
    dest.BltStretched(&source, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color::White, 0, true, true);
    EXPECT_EQ(dest.mChangeCount, before);
    dest.BltStretched(&source, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color(1, 2, 3), 0, true, false);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(PixelAt(dest, x, 0), 0u);

    // Smooth enlarge of one opaque red pixel.
    MemoryImage dot, big;
    const std::uint32_t redPixel = 0xFFFF0000;
    dot.SetPixels(&redPixel, 1, 1, true);
    FillWith(big, 2, 2, 0);
    // All four pixels must come out equally opaque: the edge of the source does not fade into the
    // empty destination.
    big.BltStretched(&dot, Rect(0, 0, 2, 2), Rect(0, 0, 1, 1), Rect(0, 0, 2, 2), Color::White, 0, false, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(big.GetPixels()[i], 0xFFFE0000u) << i;

    // Smooth shrink of four equal pixels to two.
    MemoryImage row, half;
    std::vector<std::uint32_t> four(4, 0xFF804020);
    row.SetPixels(four.data(), 4, 1, true);
    FillWith(half, 2, 1, 0);
    // Averaging equal pixels changes nothing, so only the rounding loss remains: 0x80 to 0x7F,
    // 0x40 to 0x3F, 0x20 to 0x1F.
    half.BltStretched(&row, Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Color::White, 0, false, false);
    EXPECT_EQ(PixelAt(half, 0, 0), 0xFF7F3F1Fu);
    EXPECT_EQ(PixelAt(half, 1, 0), 0xFF7F3F1Fu);
}

TEST(SoftwareDrawingTest, ClipStretchCutsSourceInProportion)
{
    Tavo::FRect src;
    Rect dest;
    // The clip starts at x 5 and cuts a quarter off the 20-wide target, so a quarter of the
    // 10-wide source goes too: it starts at 2.5 and keeps 7.5.
    ASSERT_TRUE(MemoryImage::ClipStretch(Rect(0, 0, 10, 10), Rect(5, 0, 100, 100), Rect(0, 0, 20, 20), src, dest));
    EXPECT_EQ(dest, Rect(5, 0, 15, 20));
    EXPECT_FLOAT_EQ(src.mX, 2.5f);
    EXPECT_FLOAT_EQ(src.mWidth, 7.5f);
    ASSERT_TRUE(
        MemoryImage::ClipStretchMirrored(Rect(0, 0, 10, 10), Rect(5, 0, 100, 100), Rect(0, 0, 20, 20), src, dest));
    // Mirrored, the left part of the target shows the right part of the source, so the cut comes
    // off the far end and the start stays at 0.
    EXPECT_FLOAT_EQ(src.mX, 0.0f);
    // With no overlap the result is false and dest is reset, not left at the earlier rectangle.
    EXPECT_FALSE(MemoryImage::ClipStretch(Rect(0, 0, 10, 10), Rect(50, 0, 10, 10), Rect(0, 0, 20, 20), src, dest));
    EXPECT_EQ(dest, Rect());
}

TEST(SoftwareDrawingTest, MatrixAndTriangleDrawingChangeNoPixel)
{
    MemoryImage source, dest;
    FillWith(source, 4, 4, 0xFFFFFFFF);
    FillWith(dest, 8, 8, 0xFF102030);
    Tavo::TavoTransform2D transform;
    transform.RotateDeg(30);
    for (int mode = 0; mode < 2; ++mode) {
        // White source pixels over a dark destination, placed inside the clip, would show if
        // either call drew anything, in draw mode 0 or 1.
        dest.BltMatrix(&source, 4, 4, transform.GetMatrix(), Rect(0, 0, 8, 8), Color(200, 100, 50, 128), mode,
                       Rect(0, 0, 4, 4), true);
        Tavo::TexturedVertex triangles[3];
        triangles[1].mX = 7;
        triangles[2].mY = 7;
        triangles[2].mColor = 0xFF00FF00;
        dest.BltTrianglesTex(&source, triangles, 1, Color::White, mode, false, nullptr, 0.5f, 0.5f);
    }
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(dest.GetPixels()[i], 0xFF102030u);
    EXPECT_EQ(dest.GetPixels()[64], MemoryImage::kGuardWord);
}

TEST(SoftwareTriangleSetupTest, ClippingAndKeys)
{
    const Tavo::SWVertex triangle[3] = {{-4, 0, 0, 0, 0xFFFFFFFF}, {4, 0, 1, 0, 0xFFFFFFFF}, {4, 8, 1, 1, 0xFF000000}};
    // Clipping a triangle by four edges adds at most one vertex per edge, so 7 is the most that
    // can come out.
    Tavo::SWVertex out[8];
    // The edge x = 0 replaces the corner at (-4, 0) with (0, 0) and (0, 4); the corners (4, 0) and
    // (4, 8) stay, which makes four.
    const int n = Tavo::SWClipPolygon(triangle, 3, 0, 0, 10, 10, out);
    ASSERT_EQ(n, 4);  // the left edge cuts one corner off
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(out[i].mX, 0.0f);
        EXPECT_LE(out[i].mY, 9.0f);
    }
    EXPECT_EQ(Tavo::SWClipPolygon(triangle, 3, 20, 20, 5, 5, out), 0);

    MemoryImage texture;
    FillWith(texture, 1, 1, 0x80FFFFFF);
    EXPECT_EQ(Tavo::SWFillerKey(0, nullptr, Color::White, Tavo::kSWFormat8888, 0), 0);
    // The bits add up to 0xDE. This fixes the combined key, not which argument sets which bit.
    EXPECT_EQ(Tavo::SWFillerKey(1, &texture, Color(1, 2, 3), Tavo::kSWFormat565, Tavo::kSWFlag_VertexColors),
              0x80 | 0x10 | 0x08 | 0x04 | 0x02 | 0x40);

    // Fewer than three vertices touch nothing.
    std::uint32_t pixel = 0x12345678;
    Tavo::SWTriangleSetup(triangle, 2, &texture, Color::White, 0, 0, 0, 1, 1, &pixel, 4, Tavo::kSWFormat8888, 0);
    EXPECT_EQ(pixel, 0x12345678u);
}

}  // namespace
