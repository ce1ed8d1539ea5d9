// Software drawing into a memory image's 32-bit pixels.
//
// The arithmetic of every operation is part of its contract (pictures drawn
// in software must match those drawn before, bit for bit), so the formulas
// below are kept exactly, odd roundings included. Pixels are 0xAARRGGBB;
// "/" truncates; all channel arithmetic is unsigned 32-bit.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/SWTriangleSetup.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace Tavo {

namespace {

using u32 = std::uint32_t;

inline u32 SwChA(u32 p) { return p >> 24; }
inline u32 SwChR(u32 p) { return (p >> 16) & 0xFF; }
inline u32 SwChG(u32 p) { return (p >> 8) & 0xFF; }
inline u32 SwChB(u32 p) { return p & 0xFF; }

// Resulting alpha and blend factor of coverage a over destination alpha dA.
inline void SwAlphaAndFactor(u32 dA, u32 a, u32& outA, u32& outK)
{
    // A factor k of 255 is the strongest the source gets. Examples with a = 128: over dA = 0 the
    // result is alpha 128 and k = 255; over 255 it is 255 and 128; over 128 it is 128 + 63 = 191
    // and 32640 / 191 = 170. outA is at least a, so k stays within 0 to 255 and the 256 - k used
    // by the blends cannot wrap.
    outA = dA + (255 - dA) * a / 255;
    outK = outA != 0 ? 255 * a / outA : 0;
}

// Fill blend: colour c with coverage a over d.
inline u32 SwFillBlend(u32 d, u32 c, u32 a)
{
    // k reaches 255 but not 256, so white at full coverage over opaque black gives (255 x 255) >>
    // 8 = 254. Coverage 0 gives k = 0 and returns d unchanged.
    u32 A, k;
    SwAlphaAndFactor(SwChA(d), a, A, k);
    const u32 r = (k * SwChR(c) + (256 - k) * SwChR(d)) >> 8;
    const u32 g = (k * SwChG(c) + (256 - k) * SwChG(d)) >> 8;
    const u32 b = (k * SwChB(c) + (256 - k) * SwChB(d)) >> 8;
    return A << 24 | r << 16 | g << 8 | b;
}

// Image blend of s over d: red and blue together on the packed pair.
inline u32 SwImageBlend(u32 s, u32 d)
{
    u32 A, k;
    SwAlphaAndFactor(SwChA(d), SwChA(s), A, k);
    // The pair holds red in bits 16 to 23 and blue in bits 0 to 7; times at most 256 it still fits
    // 32 bits. The halves are shifted before they are added, so the channels round differently:
    // 0x80010101 over 0xFF010101 has k = 128 and gives blue 0 + 0 = 0, while green is (128 + 128)
    // >> 8 = 1 and red carries up to 1.
    const u32 rb = ((((d & 0xFF00FF) * (256 - k)) >> 8) + (((s & 0xFF00FF) * k) >> 8)) & 0xFF00FF;
    const u32 g = (k * SwChG(s) + (256 - k) * SwChG(d)) >> 8;
    return A << 24 | rb | g << 8;
}

// Image blend tinted by a grey colour (v = each channel, cA its alpha).
inline u32 SwGreyImageBlend(u32 s, u32 d, u32 v, u32 cA)
{
    const u32 h = SwChA(s) * cA / 255;
    if (h == 0)
        return d;
    u32 A, k;
    SwAlphaAndFactor(SwChA(d), h, A, k);
    const u32 rb = ((((d & 0xFF00FF) * (256 - k)) >> 8) + (((((s & 0xFF00FF) * v) >> 8) & 0xFF00FF) * k >> 8)) &
                   0xFF00FF;
    // 65280 x 255 x 255 is 4244832000 and still fits unsigned 32 bits, so green is tinted and
    // weighted with one shift. The red and blue pair has no such room and is cut back after the
    // tint.
    const u32 g = ((((d & 0xFF00) * (256 - k)) >> 8) + (((s & 0xFF00) * v * k) >> 16)) & 0xFF00;
    return A << 24 | rb | g;
}

// Image blend tinted by any other colour c.
inline u32 SwColoredImageBlend(u32 s, u32 d, u32 c)
{
    const u32 h = SwChA(s) * SwChA(c) / 255;
    if (h == 0)
        return d;
    u32 A, k;
    SwAlphaAndFactor(SwChA(d), h, A, k);
    const u32 t = 256 - k;
    const u32 b = (((d & 0xFF) * t >> 8) + ((s & 0xFF) * SwChB(c) * k >> 16)) & 0xFF;
    const u32 g = (((d & 0xFF00) * t >> 8) + ((s & 0xFF00) * SwChG(c) * k >> 16)) & 0xFF00;
    // Red sits 16 bits up, so the product of all three factors would overflow; it is shifted down
    // after k and again after the tint. Blue and green have the room for a single shift by 16.
    const u32 r = (((((s & 0xFF0000) * k) >> 8) * SwChR(c) >> 8) + ((d & 0xFF0000) * t >> 8)) & 0xFF0000;
    return A << 24 | r | g | b;
}

// Truncates toward zero, -1.5 giving -1. A plain cast is undefined outside the int range, so
// larger values saturate and NaN, which fails the first comparison, becomes INT32_MIN.
inline int SwTruncToInt(double value)
{
    if (!(value > -2147483648.0))
        return INT32_MIN;
    if (!(value < 2147483647.0))
        return INT32_MAX;
    return static_cast<int>(value);
}

// A rectangle cut to [0, width) x [0, height).
Rect SwCutToImage(const Rect& rect, int width, int height)
{
    // The sums are formed in 64 bits because mX + mWidth may exceed int. A start of -5 with width
    // 10 leaves columns 0 to 4; an empty cut gives a default Rect.
    const std::int64_t left = std::max<std::int64_t>(rect.mX, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.mY, 0);
    const std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(rect.mX) + rect.mWidth, width);
    const std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(rect.mY) + rect.mHeight, height);
    if (right <= left || bottom <= top)
        return Rect();
    return Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top));
}

// Pixel access with the image's stride; callers check bounds.
struct SwPixelGrid {
    u32* mPixels;
    int mWidth;
    int mHeight;
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }
    u32& At(int x, int y) const
    {
        return mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x)];
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Rectangles and coverage

void MemoryImage::ClearRect(const Rect& rect)
{
    // GetPixels also turns a palettized picture into 32-bit words and drops its table, which is
    // why drawing can write to the array directly and have the result count as the picture.
    u32* pixels = GetPixels();
    const SwPixelGrid grid{pixels, mWidth, mHeight};
    const Rect r = SwCutToImage(rect, mWidth, mHeight);
    for (int y = r.mY; y < r.mY + r.mHeight; ++y)
        std::fill(&grid.At(r.mX, y), &grid.At(r.mX, y) + r.mWidth, 0u);
    PixelsChanged();
}

// The draw mode has no effect here, so DrawLine's horizontal and vertical lines come out the same
// in every mode.
void MemoryImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    (void)drawMode;
    u32* pixels = GetPixels();
    const SwPixelGrid grid{pixels, mWidth, mHeight};
    const Rect r = SwCutToImage(rect, mWidth, mHeight);
    const u32 c = color.ToPacked();
    const u32 cA = SwChA(c);
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        u32* row = &grid.At(r.mX, y);
        // An opaque colour is stored as it is, because SwFillBlend could turn 255 into 254. A
        // colour of alpha 0 runs through the blend and changes nothing.
        if (cA == 255) {
            std::fill(row, row + r.mWidth, c);
        } else {
            for (int x = 0; x < r.mWidth; ++x)
                row[x] = SwFillBlend(row[x], c, cA);
        }
    }
    PixelsChanged();
}

void MemoryImage::FillScanLinesWithCoverage(const ScanLineSpan* spans, int spanCount, const Color& color,
                                            int drawMode, const std::uint8_t* coverage, int left, int top,
                                            int width, int height)
{
    (void)drawMode;
    u32* pixels = GetPixels();
    const SwPixelGrid grid{pixels, mWidth, mHeight};
    const u32 c = color.ToPacked();
    const u32 cA = SwChA(c);
    for (int i = 0; spans != nullptr && coverage != nullptr && i < spanCount; ++i) {
        const ScanLineSpan& span = spans[i];
        const std::int64_t coverageRow = static_cast<std::int64_t>(span.mY) - top;
        if (coverageRow < 0 || coverageRow >= height)
            continue;
        for (int j = 0; j < span.mWidth; ++j) {
            const std::int64_t coverageColumn = static_cast<std::int64_t>(span.mX) - left + j;
            const int x = span.mX + j;
            if (coverageColumn < 0 || coverageColumn >= width || !grid.Contains(x, span.mY))
                continue;
            const u32 v = coverage[coverageColumn + coverageRow * width];
            // v + 1 makes full coverage exact: alpha 128 with v = 255 gives 32768 >> 8 = 128.
            // Below 256 the shifted result would be 0, so the pixel is skipped; v = 0 ends there
            // even for alpha 255.
            const u32 t = cA * (v + 1);
            if (t >= 256) {
                u32& d = grid.At(x, span.mY);
                d = SwFillBlend(d, c, t >> 8);
            }
        }
    }
    PixelsChanged();
}

// ---------------------------------------------------------------------------
// Lines

namespace {

// Plain (normal mode) and additive Bresenham lines on doubles.
void SwDrawStepLine(const SwPixelGrid& grid, double x1, double y1, double x2, double y2, u32 c, bool additive)
{
    // The walk runs along the longer axis (y on a tie) and, after the swap, toward larger
    // coordinates, so it advances one pixel per major step and the loop needs no case for
    // direction or slope.
    const bool yMajor = std::fabs(y2 - y1) >= std::fabs(x2 - x1);
    double major0 = yMajor ? y1 : x1, minor0 = yMajor ? x1 : y1;
    double major1 = yMajor ? y2 : x2, minor1 = yMajor ? x2 : y2;
    if (major1 < major0) {
        std::swap(major0, major1);
        std::swap(minor0, minor1);
    }
    const double D = std::fabs(minor1 - minor0);
    const double M = std::fabs(major1 - major0);
    // The usual integer decision terms. For (0,0) to (4,2) they are twoD = 4, twoDM = -4 and
    // decision = 0; the walk then plots (0,0), (1,0), (2,1), (3,1) and (4,2).
    const int twoD = SwTruncToInt(2 * D);
    const int twoDM = SwTruncToInt(2 * (D - M));
    std::int64_t decision = SwTruncToInt(2 * D - M);
    // A fractional start on the minor axis moves the first side step in normal mode alone: a start
    // of 0.5 with twoD = 4 adds 2.
    if (!additive)
        decision += SwTruncToInt((minor0 - std::trunc(minor0)) * twoD);
    const int minorStep = minor1 >= minor0 ? 1 : -1;

    int pm = SwTruncToInt(major0);
    int pn = SwTruncToInt(minor0);
    const int majorLow = pm, majorHigh = SwTruncToInt(major1);
    const int minorLow = std::min(pn, SwTruncToInt(minor1)), minorHigh = std::max(pn, SwTruncToInt(minor1));

    const u32 cA = SwChA(c);
    const std::uint8_t* table = GetSaturationTable();
    auto plot = [&](int major, int minor) {
        const int x = yMajor ? minor : major;
        const int y = yMajor ? major : minor;
        if (!grid.Contains(x, y))
            return;
        u32& d = grid.At(x, y);
        if (additive) {
            // Each sum is at most 255 + 255 = 510 and stays inside the 512-entry table. The
            // written pixel becomes opaque, unlike in additive Blt, which keeps the destination's
            // alpha.
            const u32 r = table[SwChR(d) + SwChR(c) * cA / 255];
            const u32 g = table[SwChG(d) + SwChG(c) * cA / 255];
            const u32 b = table[SwChB(d) + SwChB(c) * cA / 255];
            d = 0xFF000000u | r << 16 | g << 8 | b;
        } else if (cA == 255) {
            // The scaling applies to an opaque colour too: 255 is written as 65152 >> 8 = 254 and
            // 128 as 127.
            d = 0xFF000000u | ((SwChR(c) * 255 + 127) >> 8) << 16 | ((SwChG(c) * 255 + 127) >> 8) << 8 |
                ((SwChB(c) * 255 + 127) >> 8);
        } else {
            // The destination's alpha is not read and the result is opaque. White at alpha 128
            // over black gives p = 128, then (128 x 255 + 127) >> 8 = 127 in each channel.
            const u32 inv = 256 - cA;
            auto scaled = [&](u32 channel) {
                const u32 p = (channel * cA + 128) >> 8;
                return (p * 255 + 127) >> 8;
            };
            const u32 r = ((((SwChR(d) << 16) * inv + 0x7F8000) >> 8) & 0xFF0000) + (scaled(SwChR(c)) << 16);
            const u32 g = ((((SwChG(d) << 8) * inv + 0x7F80) >> 8) & 0xFF00) + (scaled(SwChG(c)) << 8);
            const u32 b = ((SwChB(d) * inv + 0x7F) >> 8) + scaled(SwChB(c));
            d = 0xFF000000u | (r & 0xFF0000) | (g & 0xFF00) | (b & 0xFF);
        }
    };

    plot(pm, pn);
    // The next position is compared as a double: pm + 1 could overflow int, and a fractional end
    // counts, so an end at 4.9 stops at 4. Positions before the image are stepped too, since pn
    // depends on the steps before it.
    while (static_cast<double>(pm) + 1 <= major1) {
        ++pm;
        if (decision < 1) {
            decision += twoD;
        } else {
            pn += minorStep;
            decision += twoDM;
        }
        if (pm < majorLow || pm > majorHigh || pn < minorLow || pn > minorHigh)
            break;
        if (pm >= (yMajor ? grid.mHeight : grid.mWidth))
            break;  // every further pixel lies beyond the image
        plot(pm, pn);
    }
}

// Anti-aliased line in normal mode: fill blend with per-pixel coverage.
void SwDrawSmoothLine(const SwPixelGrid& grid, double x1, double y1, double x2, double y2, u32 c)
{
    // Ordered by whole rows so that dy is not negative and y counts up; x keeps its direction in
    // xDir.
    if (SwTruncToInt(y1) > SwTruncToInt(y2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int xs = SwTruncToInt(x1), ys = SwTruncToInt(y1);
    const int xe = SwTruncToInt(x2), ye = SwTruncToInt(y2);
    const std::int64_t dx = static_cast<std::int64_t>(xe) - xs;
    const std::int64_t dy = static_cast<std::int64_t>(ye) - ys;
    const int xDir = dx < 0 ? -1 : 1;
    const u32 cA = SwChA(c);

    auto plot = [&](int x, int y, u32 a) {
        if (!grid.Contains(x, y))
            return;
        if (cA < 255) {
            const u32 t = a * (cA + 1);
            if (t < 256)
                return;
            a = t >> 8;
        }
        u32& d = grid.At(x, y);
        d = SwFillBlend(d, c, a);
    };

    const double fracX = std::fabs(x1 - std::trunc(x1));
    const double fracY = std::fabs(y1 - std::trunc(y1));
    const u32 f = static_cast<u32>(SwTruncToInt((1 - fracX) * (1 - fracY) * 65536.0));
    // acc is a 16-bit fraction telling how far the line lies toward the next pixel on the minor
    // axis. A whole-numbered start gives f = 65536, acc = 0 and coverage 255; a start at x = 0.5
    // on a whole row gives 32768 and 255 - 128 = 127.
    u32 acc = 0x10000 - f;
    plot(xs, ys, 255 - ((acc >> 8) & 0xFF));

    int x = xs, y = ys;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    if (adx < dy) {
        // Example (0,0) to (2,4): step is 32768. Row 1 splits into 127 at x = 0 and 128 at x = 1,
        // row 2 overflows acc, moves x to 1 and plots it at 255, row 3 splits again. The end row
        // is left out of the loop because it is plotted after it.
        const u32 step = static_cast<u32>(SwTruncToInt(std::fabs(x2 - x1) / (y2 - y1) * 65536.0));
        for (std::int64_t i = 1; i < dy && y < grid.mHeight; ++i) {
            ++y;
            acc += step;
            if (acc >= 0x10000)
                x += xDir;
            plot(x, y, 255 - ((acc >> 8) & 0xFF));
            acc &= 0xFFFF;
            if ((acc >> 8) != 0 && grid.Contains(x + xDir, y))
                plot(x + xDir, y, acc >> 8);
        }
    } else if (adx > 0) {
        // Shallow and exactly diagonal lines walk along x in xDir instead, stopping once x has
        // left the image on the far side. If both ends truncate to the same pixel, neither loop
        // runs.
        const u32 step = static_cast<u32>(SwTruncToInt(std::fabs(y2 - y1) / std::fabs(x2 - x1) * 65536.0));
        for (std::int64_t i = 1; i < adx && (xDir > 0 ? x < grid.mWidth : x >= 0); ++i) {
            x += xDir;
            acc += step;
            if (acc >= 0x10000)
                ++y;
            plot(x, y, 255 - ((acc >> 8) & 0xFF));
            acc &= 0xFFFF;
            if ((acc >> 8) != 0 && y < grid.mHeight - 1)
                plot(x, y + 1, acc >> 8);
        }
    }
    const u32 endCoverage = 255 - ((acc >> 8) & 0xFF);
    if (endCoverage != 0)
        plot(xe, ye, endCoverage);
}

}  // namespace

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                           bool antiAlias)
{
    // Lengths in 64 bits: a line across the whole coordinate range must not
    // overflow (FillRect cuts it to the image).
    auto span = [](int low, int high) {
        return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(high) - low + 1, INT32_MAX));
    };
    // FillRect counts the change itself, so these two branches return without the PixelsChanged
    // below. They ignore antiAlias.
    if (y1 == y2) {
        const int left = SwTruncToInt(std::min(x1, x2));
        const int right = SwTruncToInt(std::max(x1, x2));
        FillRect(Rect(left, SwTruncToInt(y1), span(left, right), 1), color, drawMode);
        return;
    }
    if (x1 == x2) {
        const int top = SwTruncToInt(std::min(y1, y2));
        const int bottom = SwTruncToInt(std::max(y1, y2));
        FillRect(Rect(SwTruncToInt(x1), top, 1, span(top, bottom)), color, drawMode);
        return;
    }
    const SwPixelGrid grid{GetPixels(), mWidth, mHeight};
    const u32 c = color.ToPacked();
    if (antiAlias) {
        // Additive anti-aliased lines draw nothing.
        if (drawMode == DrawMode_Normal)
            SwDrawSmoothLine(grid, x1, y1, x2, y2, c);
    } else if (drawMode == DrawMode_Normal || drawMode == DrawMode_Additive) {
        SwDrawStepLine(grid, x1, y1, x2, y2, c, drawMode == DrawMode_Additive);
    }
    PixelsChanged();
}

// ---------------------------------------------------------------------------
// Blits

void MemoryImage::Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    if (image == nullptr)
        return;
    // Set before the check for memory pixels, so pictures without them are marked too.
    image->mDrawnFrom = 1;
    MemoryImage* source = image->ToMemoryImage();
    if (source == nullptr)
        return;
    if (drawMode != DrawMode_Normal && drawMode != DrawMode_Additive) {
        PixelsChanged();
        return;
    }
    const u32* srcPixels = source->GetPixels();
    const SwPixelGrid src{const_cast<u32*>(srcPixels), source->mWidth, source->mHeight};
    const SwPixelGrid dst{GetPixels(), mWidth, mHeight};
    const u32 c = color.ToPacked();
    const bool white = color == Color::White;
    const bool grey = SwChR(c) == SwChG(c) && SwChG(c) == SwChB(c);
    // This flag covers alphas strictly between 0 and 255. When it is clear, additive drawing does
    // not read the source alpha at all and adds the channels as they stand. GetPixels does not
    // commit, so pending source changes are not yet reflected in it.
    const bool partialAlpha = source->mHasPartialAlpha != 0;
    const std::uint8_t* table = GetSaturationTable();
    // For additive drawing the tint and its alpha merge into one factor per channel: red 200 at
    // alpha 128 becomes 25600 / 255 = 100.
    const u32 kR = SwChR(c) * SwChA(c) / 255, kG = SwChG(c) * SwChA(c) / 255, kB = SwChB(c) * SwChA(c) / 255;

    for (int j = 0; j < srcRect.mHeight; ++j) {
        for (int i = 0; i < srcRect.mWidth; ++i) {
            const int sx = srcRect.mX + i, sy = srcRect.mY + j;
            const int dx = x + i, dy = y + j;
            if (!src.Contains(sx, sy) || !dst.Contains(dx, dy))
                continue;
            const u32 s = src.At(sx, sy);
            u32& d = dst.At(dx, dy);
            if (drawMode == DrawMode_Normal) {
                if (white) {
                    if (SwChA(s) != 0)
                        d = SwImageBlend(s, d);
                } else if (grey) {
                    d = SwGreyImageBlend(s, d, SwChR(c), SwChA(c));
                } else {
                    d = SwColoredImageBlend(s, d, c);
                }
                continue;
            }
            const u32 sA = SwChA(s);
            u32 r, g, b;
            if (white) {
                if (partialAlpha) {
                    r = table[(((SwChR(d) << 16) + (((SwChR(s) << 16) * sA) >> 8)) >> 16)];
                    g = table[(((SwChG(d) << 8) + (((SwChG(s) << 8) * sA) >> 8)) >> 8)];
                    b = table[SwChB(d) + ((SwChB(s) * sA) >> 8)];
                } else {
                    r = table[SwChR(d) + SwChR(s)];
                    g = table[SwChG(d) + SwChG(s)];
                    b = table[SwChB(d) + SwChB(s)];
                }
            } else if (partialAlpha) {
                r = table[SwChR(d) + (((SwChR(s) * kR) * sA) >> 16)];
                g = table[SwChG(d) + (((SwChG(s) * kG) * sA) >> 16)];
                // Blue is cut to 8 bits between the factors, red and green once at the end. With
                // channel 3, factor 100 and alpha 255 blue adds 0 while red adds 76500 >> 16 = 1.
                b = table[SwChB(d) + ((((SwChB(s) * kB) >> 8) * sA) >> 8)];
            } else {
                r = table[SwChR(d) + ((SwChR(s) * kR) >> 8)];
                g = table[SwChG(d) + ((SwChG(s) * kG) >> 8)];
                b = table[SwChB(d) + ((SwChB(s) * kB) >> 8)];
            }
            d = (d & 0xFF000000u) | r << 16 | g << 8 | b;
        }
    }
    PixelsChanged();
}

// With angle 0 the steps are cosF = 65536 and sinF = 0, so BltRotated reduces to bilinear sampling
// at the fractional part of x and y.
void MemoryImage::BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                       int drawMode)
{
    BltRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

bool MemoryImage::GetRotatedBounds(float x, float y, const Rect& srcRect, const Rect& clipRect, double angle,
                                   float centerX, float centerY, FRect& outBounds)
{
    const float cosA = static_cast<float>(std::cos(angle));
    const float sinA = static_cast<float>(std::sin(angle));
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int corner = 0; corner < 4; ++corner) {
        // Corner bit 0 picks the right edge, bit 1 the lower one. With y pointing down a positive
        // angle turns counter-clockwise: a 10 x 20 rectangle turned by a quarter about (0,0) spans
        // x from 0 to 20 and y from -10 to 0.
        const float sx = (corner & 1) != 0 ? static_cast<float>(srcRect.mWidth) : 0.0f;
        const float sy = (corner & 2) != 0 ? static_cast<float>(srcRect.mHeight) : 0.0f;
        const float px = x + centerX + (sx - centerX) * cosA + (sy - centerY) * sinA;
        const float py = y + centerY + (sy - centerY) * cosA - (sx - centerX) * sinA;
        minX = corner == 0 ? px : std::min(minX, px);
        maxX = corner == 0 ? px : std::max(maxX, px);
        minY = corner == 0 ? py : std::min(minY, py);
        maxY = corner == 0 ? py : std::max(maxY, py);
    }
    const float limit = 10000000.0f;
    // std::clamp passes NaN through, so NaN becomes 0 first; infinities end at the limit. The
    // corner values thus stay far inside the int range.
    auto limited = [&](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -limit, limit); };
    const float left = std::max(limited(minX), static_cast<float>(clipRect.mX));
    const float top = std::max(limited(minY), static_cast<float>(clipRect.mY));
    const float right = std::min(limited(maxX), static_cast<float>(clipRect.mX) + static_cast<float>(clipRect.mWidth));
    const float bottom =
        std::min(limited(maxY), static_cast<float>(clipRect.mY) + static_cast<float>(clipRect.mHeight));
    outBounds = FRect(left, top, right - left, bottom - top);
    return outBounds.mWidth > 0 && outBounds.mHeight > 0;
}

namespace {

// First and one-past-last j with low <= start + j * step < high (64-bit).
void SwStepRange(std::int64_t start, std::int64_t step, std::int64_t low, std::int64_t high, std::int64_t& first,
               std::int64_t& last)
{
    auto ceilDiv = [](std::int64_t a, std::int64_t b) {  // b > 0
        // Truncating division already rounds a negative quotient up: -7 / 3 gives -2, while 7 / 3
        // needs the added b - 1 to reach 3.
        return a >= 0 ? (a + b - 1) / b : -((-a) / b);
    };
    if (high <= low) {
        first = 0;
        last = 0;
        return;
    }
    // The coordinate does not move along the row, so it admits all columns or none; the caller
    // cuts INT64_MAX down to its column count.
    if (step == 0) {
        const bool inside = start >= low && start < high;
        first = 0;
        last = inside ? INT64_MAX : 0;
        return;
    }
    if (step > 0) {
        first = std::max<std::int64_t>(0, ceilDiv(low - start, step));
        last = ceilDiv(high - start, step);
    } else {
        // start + j * step < high  <=>  j > (start - high) / -step
        first = std::max<std::int64_t>(0, (start - high) / -step + 1);
        // Division truncates toward zero, so start 6 with high 8 and step -3 would give 0 + 1 and
        // lose j = 0; a start already below high begins at 0.
        if (start - high < 0)
            first = 0;
        // From 10 by -3 with low 0 this is 10 / 3 + 1 = 4, ending with the value 1 at j = 3. A
        // start below low can only fall further and yields none.
        last = (start - low) / -step + 1;
        if (start < low)
            last = 0;
    }
}

}  // namespace

void MemoryImage::BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                             const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    if (image == nullptr)
        return;
    image->mDrawnFrom = 1;
    MemoryImage* source = image->ToMemoryImage();
    if (source == nullptr)
        return;
    FRect bounds;
    // Decided before either GetPixels, so a picture wholly clipped away neither rebuilds pixels
    // nor counts a change.
    if (!GetRotatedBounds(x, y, srcRect, clipRect, angle, centerX, centerY, bounds))
        return;

    const u32* srcPixels = source->GetPixels();
    const SwPixelGrid src{const_cast<u32*>(srcPixels), source->mWidth, source->mHeight};
    const SwPixelGrid dst{GetPixels(), mWidth, mHeight};
    const float cosA = static_cast<float>(std::cos(angle));
    const float sinA = static_cast<float>(std::sin(angle));
    const std::int64_t sinF = SwTruncToInt(std::sin(angle) * 65536.0);
    const std::int64_t cosF = SwTruncToInt(std::cos(angle) * 65536.0);

    // Sample squares stay inside the source rectangle and the source image.
    const std::int64_t uLow = std::max<std::int64_t>(0, -static_cast<std::int64_t>(srcRect.mX)) * 65536;
    const std::int64_t vLow = std::max<std::int64_t>(0, -static_cast<std::int64_t>(srcRect.mY)) * 65536;
    // The filter also reads the pixel to the right and the one below, hence the - 1: in a source 8
    // wide u stays under 7 x 65536, sx at most 6 and sx + 1 at most 7. A source one pixel wide or
    // high gives an empty range.
    const std::int64_t uHigh =
        std::min<std::int64_t>(srcRect.mWidth - 1, static_cast<std::int64_t>(source->mWidth) - 1 - srcRect.mX) * 65536;
    const std::int64_t vHigh =
        std::min<std::int64_t>(srcRect.mHeight - 1, static_cast<std::int64_t>(source->mHeight) - 1 - srcRect.mY) *
        65536;

    const int x0 = SwTruncToInt(bounds.mX);
    const int y0 = SwTruncToInt(bounds.mY);
    const int columns = static_cast<int>(std::ceil(bounds.mX + bounds.mWidth)) - x0;
    const int rows = static_cast<int>(std::ceil(bounds.mY + bounds.mHeight)) - y0;

    const u32 c = color.ToPacked();
    const bool white = color == Color::White;
    const bool additive = drawMode != DrawMode_Normal;
    const u32 cA = SwChA(c), cR = SwChR(c), cG = SwChG(c), cB = SwChB(c);
    const std::uint8_t* table = GetSaturationTable();

    // Rows outside the image draw nothing: skip them.
    const int firstRow = std::max(0, -y0);
    const int lastRow = static_cast<int>(std::min<std::int64_t>(rows, static_cast<std::int64_t>(mHeight) - y0));
    for (int i = firstRow; i < lastRow; ++i) {
        // Each destination row is mapped back into the source by the opposite rotation. dx starts
        // from the truncated x0, while dy keeps the fraction of bounds.mY.
        const float dx = static_cast<float>(x0) - centerX - x;
        const float dy = static_cast<float>(i) + bounds.mY - centerY - y;
        const std::int64_t u0 = SwTruncToInt((cosA * dx - sinA * dy + centerX) * 65536.0f);
        const std::int64_t v0 = SwTruncToInt((sinA * dx + cosA * dy + centerY) * 65536.0f);
        std::int64_t uFirst, uLast, vFirst, vLast;
        // u and v change by cosF and sinF per column, so each limits the row to one interval.
        // Their overlap, cut to the image, is what the loop walks; src.At below has no check of
        // its own and relies on this.
        SwStepRange(u0, cosF, uLow, uHigh, uFirst, uLast);
        SwStepRange(v0, sinF, vLow, vHigh, vFirst, vLast);
        const std::int64_t first = std::max({uFirst, vFirst, static_cast<std::int64_t>(-x0)});
        const std::int64_t last = std::min<std::int64_t>(
            {uLast, vLast, columns, static_cast<std::int64_t>(mWidth) - x0});
        const int py = y0 + i;
        for (std::int64_t j = first; j < last; ++j) {
            const int px = x0 + static_cast<int>(j);
            if (!dst.Contains(px, py))
                continue;
            const std::int64_t u = u0 + j * cosF;
            const std::int64_t v = v0 + j * sinF;
            const int sx = srcRect.mX + static_cast<int>(u >> 16);
            const int sy = srcRect.mY + static_cast<int>(v >> 16);
            const u32 p00 = src.At(sx, sy), p10 = src.At(sx + 1, sy);
            const u32 p01 = src.At(sx, sy + 1), p11 = src.At(sx + 1, sy + 1);
            // Forcing the fraction odd keeps it within 1 to 65535. With 0 the product 65536 x
            // 65536 would wrap to 0 in 32 bits and the nearest pixel would lose its weight; 65535
            // x 65535 fits.
            const u32 fx = (static_cast<u32>(u) & 0xFFFE) | 1;
            const u32 fy = (static_cast<u32>(v) & 0xFFFE) | 1;
            // A weight is the pixel's share times its alpha, so transparent neighbours bleed no
            // colour into the edge. Each truncates: four opaque pixels sum to 254 at a whole
            // position and to 252 halfway, not to 255.
            u32 w00 = SwChA(p00) * (((0x10000 - fx) * (0x10000 - fy)) >> 16) >> 16;
            u32 w10 = SwChA(p10) * ((fx * (0x10000 - fy)) >> 16) >> 16;
            u32 w01 = SwChA(p01) * (((0x10000 - fx) * fy) >> 16) >> 16;
            u32 w11 = SwChA(p11) * ((fx * fy) >> 16) >> 16;
            u32& d = dst.At(px, py);

            if (additive) {
                if (w00 + w10 + w01 + w11 == 0)
                    continue;
                const u32 sumB = SwChB(p00) * w00 + SwChB(p10) * w10 + SwChB(p01) * w01 + SwChB(p11) * w11;
                const u32 sumG = SwChG(p00) * w00 + SwChG(p10) * w10 + SwChG(p01) * w01 + SwChG(p11) * w11;
                const u32 sumR = SwChR(p00) * w00 + SwChR(p10) * w10 + SwChR(p01) * w01 + SwChR(p11) * w11;
                u32 r, g, b;
                if (white) {
                    r = table[SwChR(d) + (sumR >> 8)];
                    g = table[SwChG(d) + (sumG >> 8)];
                    b = table[SwChB(d) + (sumB >> 8)];
                } else {
                    const u32 kR = cR * cA / 255, kG = cG * cA / 255, kB = cB * cA / 255;
                    r = table[SwChR(d) + ((kR * ((sumR << 16) >> 24)) >> 8)];
                    g = table[SwChG(d) + (((sumG << 8) * kG) >> 24)];
                    b = table[SwChB(d) + ((kB * sumB) >> 16)];
                }
                d = (d & 0xFF000000u) | r << 16 | g << 8 | b;
                continue;
            }

            if (!white) {
                w00 = (w00 * cA) >> 8;
                w10 = (w10 * cA) >> 8;
                w01 = (w01 * cA) >> 8;
                w11 = (w11 * cA) >> 8;
            }
            const u32 W = w00 + w10 + w01 + w11;
            if (W == 0)
                continue;
            const u32 sumB = SwChB(p00) * w00 + SwChB(p10) * w10 + SwChB(p01) * w01 + SwChB(p11) * w11;
            const u32 sumG = (SwChG(p00) << 8) * w00 + (SwChG(p10) << 8) * w10 + (SwChG(p01) << 8) * w01 +
                             (SwChG(p11) << 8) * w11;
            const u32 sumR = (SwChR(p00) << 16) * w00 + (SwChR(p10) << 16) * w10 + (SwChR(p01) << 16) * w01 +
                             (SwChR(p11) << 16) * w11;
            u32 r, g, b;
            if (white) {
                // Green and red were summed one and two bytes up, which leaves the white channels
                // in bits 8 to 31, a byte above their place in the pixel.
                b = sumB & 0xFF00;
                g = sumG & 0xFF0000;
                r = sumR & 0xFF000000u;
                // 251 and up counts as opaque, since the truncated weights of opaque pixels stop
                // short of 255. The destination is then replaced without being read.
                if (W >= 251) {
                    d = 0xFF000000u | ((r | g | b) >> 8);
                    continue;
                }
            } else {
                // The tint multiplies by channel + 1, so 255 leaves a channel whole. Green and
                // blue move up one more byte by this, and the shifts below bring them back to the
                // layout of the white case.
                r = ((sumR >> 8) * (cR + 1)) & 0xFF000000u;
                g = ((sumG & 0xFF0000) * (cG + 1)) & 0xFF000000u;
                b = ((sumB & 0xFF00) * (cB + 1)) & 0xFF0000;
                if (W >= 251) {
                    d = 0xFF000000u | ((g | b) >> 16) | (r >> 8);
                    continue;
                }
                g >>= 8;
                b >>= 8;
            }
            const u32 dA = SwChA(d);
            const u32 n = 256 - W;
            // e is the part still see-through after both layers and h the covered part, by which
            // the colour sum is divided. Source blue 100 at W = 128: over a clear pixel e = 128
            // and 12800 / 128 = 100 at alpha 127; over opaque blue 200 e = 0 and (199 x 128 +
            // 12800) / 256 = 149 at alpha 255.
            const u32 e = ((256 - dA) * n) >> 8;
            const u32 h = 256 - e;
            u32 out = (255 - e) << 24;
            if (h != 0) {
                const u32 nb = (((SwChB(d) * dA / 256) * n + b) / h) & 0xFF;
                const u32 ng = ((((((SwChG(d) << 8) * dA) >> 8) & 0xFF00) * n + g) / h) & 0xFF00;
                const u32 nr = ((r + ((((SwChR(d) << 16) * dA) >> 8) & 0xFF0000) * n) / h) & 0xFF0000;
                out |= nr | ng | nb;
            } else {
                out |= d & 0xFFFFFF;
            }
            d = out;
        }
    }
    PixelsChanged();
}

// ---------------------------------------------------------------------------
// Stretched blits

namespace {

bool SwClipStretchCommon(const Rect& srcRect, const Rect& clipRect, const Rect& destRect, bool mirrored,
                       FRect& outSrc, Rect& outDest)
{
    const std::int64_t left = std::max(destRect.mX, clipRect.mX);
    const std::int64_t top = std::max(destRect.mY, clipRect.mY);
    const std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(destRect.mX) + destRect.mWidth,
                                                      static_cast<std::int64_t>(clipRect.mX) + clipRect.mWidth);
    const std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(destRect.mY) + destRect.mHeight,
                                                       static_cast<std::int64_t>(clipRect.mY) + clipRect.mHeight);
    Rect c;
    if (right > left && bottom > top)
        c = Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
    outDest = c;
    // Checked ahead of the ratios, which divide by these sizes. outDest is already set at this
    // point.
    if (destRect.mWidth <= 0 || destRect.mHeight <= 0) {
        outSrc = FRect();
        return false;
    }
    // Example: a source 50 wide on a destination 100 wide with 20 columns clipped on the left. The
    // ratio 0.5 moves the source start by 10 and leaves a width of 40. Mirrored, those columns
    // show the source's right end, so the start stays and just the width shrinks.
    const double ratioX = static_cast<double>(srcRect.mWidth) / destRect.mWidth;
    const double ratioY = static_cast<double>(srcRect.mHeight) / destRect.mHeight;
    const double shiftX = mirrored ? (static_cast<double>(destRect.mX) + destRect.mWidth - (c.mX + c.mWidth))
                                   : static_cast<double>(c.mX) - destRect.mX;
    outSrc.mX = static_cast<float>(srcRect.mX + shiftX * ratioX);
    outSrc.mY = static_cast<float>(srcRect.mY + (static_cast<double>(c.mY) - destRect.mY) * ratioY);
    outSrc.mWidth = static_cast<float>(srcRect.mWidth + (static_cast<double>(c.mWidth) - destRect.mWidth) * ratioX);
    outSrc.mHeight =
        static_cast<float>(srcRect.mHeight + (static_cast<double>(c.mHeight) - destRect.mHeight) * ratioY);
    return outSrc.mWidth > 0 && outSrc.mHeight > 0;
}

}  // namespace

bool MemoryImage::ClipStretch(const Rect& srcRect, const Rect& clipRect, const Rect& destRect, FRect& outSrc,
                              Rect& outDest)
{
    return SwClipStretchCommon(srcRect, clipRect, destRect, false, outSrc, outDest);
}

bool MemoryImage::ClipStretchMirrored(const Rect& srcRect, const Rect& clipRect, const Rect& destRect,
                                      FRect& outSrc, Rect& outDest)
{
    return SwClipStretchCommon(srcRect, clipRect, destRect, true, outSrc, outDest);
}

void MemoryImage::BltStretched(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                               const Color& color, int drawMode, bool fastStretch, bool mirror)
{
    (void)drawMode;
    if (image == nullptr)
        return;
    image->mDrawnFrom = 1;
    MemoryImage* source = image->ToMemoryImage();
    if (source == nullptr || mirror)
        return;
    FRect s;
    Rect c;
    // ClipStretch answers for the source extents alone, so the cut destination is tested as well;
    // the steps below divide by its size.
    if (ClipStretch(srcRect, clipRect, destRect, s, c) && c.mWidth > 0 && c.mHeight > 0) {
        // Smooth stretching ignores the colour; fast stretching draws for white alone.
        if (!fastStretch) {
            SmoothStretch(this, source, c, s);
        } else if (color == Color::White) {
            const SwPixelGrid src{source->GetPixels(), source->mWidth, source->mHeight};
            const SwPixelGrid dst{GetPixels(), mWidth, mHeight};
            const float stepX = s.mWidth / static_cast<float>(c.mWidth);
            const float stepY = s.mHeight / static_cast<float>(c.mHeight);
            for (int j = 0; j < c.mHeight; ++j) {
                // Nearest sampling by truncation: two source columns on four give steps of 0.5 and
                // read 0, 0, 1, 1.
                const int sy = SwTruncToInt(s.mY + static_cast<float>(j) * stepY);
                for (int i = 0; i < c.mWidth; ++i) {
                    const int sx = SwTruncToInt(s.mX + static_cast<float>(i) * stepX);
                    if (!src.Contains(sx, sy) || !dst.Contains(c.mX + i, c.mY + j))
                        continue;
                    const u32 sample = src.At(sx, sy);
                    if (SwChA(sample) == 0)
                        continue;
                    u32& d = dst.At(c.mX + i, c.mY + j);
                    d = SwImageBlend(sample, d);
                }
            }
        }
    }
    PixelsChanged();
}

namespace {

// Cells of the two resampling passes: blue, green, red, alpha sums.
struct SwStretchCell {
    // The passes weigh with 257 and then 256, so an opaque source sums to 255 x 257 x 256 =
    // 16776960. That fits int32 and still gives 255 after >> 16, with 65280 to spare for truncated
    // weights. Colour is averaged without regard to alpha.
    std::int32_t mB = 0, mG = 0, mR = 0, mA = 0;
    void Add(u32 p, std::int32_t w)
    {
        mB += static_cast<std::int32_t>(SwChB(p)) * w;
        mG += static_cast<std::int32_t>(SwChG(p)) * w;
        mR += static_cast<std::int32_t>(SwChR(p)) * w;
        mA += static_cast<std::int32_t>(SwChA(p)) * w;
    }
    void AddCell(const SwStretchCell& o, std::int32_t w)
    {
        mB += o.mB * w;
        mG += o.mG * w;
        mR += o.mR * w;
        mA += o.mA * w;
    }
};

// Spreads one source position of size `size` (in destination cells) over at
// most two cells with the given total weight.
template <typename AddTo>
void SwSpreadOverCells(double position, double size, int fullWeight, AddTo addTo)
{
    // Holds for a size up to 1, which the shrinking callers guarantee. Position 1.75 with size 0.5
    // and weight 256 gives 64 to cell 1 and 64 to cell 2. An end exactly on a cell edge gives the
    // second cell weight 0.
    const double end = position + size;
    const auto first = static_cast<std::int64_t>(std::floor(position));
    const auto endCell = static_cast<std::int64_t>(std::floor(end));
    if (first == endCell) {
        addTo(first, SwTruncToInt(size * fullWeight));
    } else {
        addTo(first, SwTruncToInt((static_cast<double>(endCell) - position) * fullWeight));
        addTo(first + 1, SwTruncToInt((end - static_cast<double>(endCell)) * fullWeight));
    }
}

}  // namespace

// Writes straight into dest and does not call PixelsChanged; the caller has to, as BltStretched
// does.
void MemoryImage::SmoothStretch(MemoryImage* dest, Image* sourceImage, const Rect& destRect, const FRect& srcRect)
{
    MemoryImage* source = sourceImage != nullptr ? sourceImage->ToMemoryImage() : nullptr;
    if (dest == nullptr || source == nullptr || destRect.mWidth <= 0 || destRect.mHeight <= 0)
        return;
    const double sx = srcRect.mX, sy = srcRect.mY, sw = srcRect.mWidth, sh = srcRect.mHeight;
    if (!(sw > 0) || !(sh > 0))
        return;
    const SwPixelGrid src{source->GetPixels(), source->mWidth, source->mHeight};
    const SwPixelGrid dst{dest->GetPixels(), dest->mWidth, dest->mHeight};

    const double floorX = std::floor(sx), floorY = std::floor(sy);
    const std::int64_t col0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(floorX));
    const std::int64_t col1 = std::min<std::int64_t>(src.mWidth, static_cast<std::int64_t>(std::ceil(sx + sw)));
    const std::int64_t row0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(floorY));
    const std::int64_t row1 = std::min<std::int64_t>(src.mHeight, static_cast<std::int64_t>(std::ceil(sy + sh)));
    if (col1 <= col0 || row1 <= row0)
        return;
    // Destination cells start at index 1: cell 0 and the spare ones behind take what partly
    // covered edge pixels spill outside, and are not drawn.
    const std::int64_t cellsPerRow = static_cast<std::int64_t>(destRect.mWidth) + 4;
    const std::int64_t sourceRows = row1 - row0;
    const std::int64_t outRows = static_cast<std::int64_t>(destRect.mHeight) + 4;
    // Both buffers are held to the picture limit; a larger stretch draws nothing.
    if (cellsPerRow * sourceRows > kMaxPixels || cellsPerRow * outRows > kMaxPixels)
        return;

    // Horizontal pass: one row of cells per source row.
    std::vector<SwStretchCell> across(static_cast<std::size_t>(cellsPerRow * sourceRows));
    const double destWidth = destRect.mWidth;
    for (std::int64_t row = row0; row < row1; ++row) {
        SwStretchCell* cells = &across[static_cast<std::size_t>((row - row0) * cellsPerRow)];
        auto addTo = [&](std::int64_t cell, std::int32_t weight, u32 p) {
            if (cell >= 0 && cell < cellsPerRow)
                cells[cell].Add(p, weight);
        };
        // Shrinking: a source column is at most one cell wide and is spread by area. For 4 columns
        // onto 2 r = 0.5, and the columns start at 1, 1.5, 2 and 2.5.
        if (sw >= destWidth) {
            const double r = destWidth / sw;
            for (std::int64_t column = col0; column < col1; ++column) {
                const double i = static_cast<double>(column) - floorX;
                const double position = r * i + (floorX - sx) * r + 1;
                const u32 p = src.At(static_cast<int>(column), static_cast<int>(row));
                SwSpreadOverCells(position, r, 257, [&](std::int64_t cell, std::int32_t w) { addTo(cell, w, p); });
            }
        } else {
            // Enlarging puts the first and last cells on the first and last source columns: 3 onto
            // 5 steps by 0.5. A single cell would divide by zero, hence its own step.
            const double step = destRect.mWidth == 1 ? sw / destWidth : (sw - 1) / (destWidth - 1);
            for (int cell = 1; cell <= destRect.mWidth; ++cell) {
                const double q = (cell - 1) * step + sx;
                const double whole = std::trunc(q);
                const std::int32_t wl = SwTruncToInt((whole - q + 1) * 257);
                const std::int64_t left = std::clamp<std::int64_t>(static_cast<std::int64_t>(whole), col0, col1 - 1);
                const std::int64_t right = std::min<std::int64_t>(left + 1, col1 - 1);
                addTo(cell, wl, src.At(static_cast<int>(left), static_cast<int>(row)));
                addTo(cell, 257 - wl, src.At(static_cast<int>(right), static_cast<int>(row)));
            }
        }
    }

    // Vertical pass into rows of destination cells.
    std::vector<SwStretchCell> down(static_cast<std::size_t>(cellsPerRow * outRows));
    auto addRow = [&](std::int64_t outRow, std::int64_t inRow, std::int32_t weight) {
        if (outRow < 0 || outRow >= outRows || inRow < 0 || inRow >= sourceRows)
            return;
        SwStretchCell* out = &down[static_cast<std::size_t>(outRow * cellsPerRow)];
        const SwStretchCell* in = &across[static_cast<std::size_t>(inRow * cellsPerRow)];
        for (std::int64_t cell = 0; cell < cellsPerRow; ++cell)
            out[cell].AddCell(in[cell], weight);
    };
    const double destHeight = destRect.mHeight;
    if (sh >= destHeight) {
        const double r = destHeight / sh;
        for (std::int64_t row = row0; row < row1; ++row) {
            const double i = static_cast<double>(row) - floorY;
            const double position = (floorY - sy) * r + 1 + r * i;
            SwSpreadOverCells(position, r, 256,
                            [&](std::int64_t outRow, std::int32_t w) { addRow(outRow, row - row0, w); });
        }
    } else {
        const double step = destRect.mHeight == 1 ? sh / destHeight : (sh - 1) / (destHeight - 1);
        for (int outRow = 1; outRow <= destRect.mHeight; ++outRow) {
            const double q = (outRow - 1) * step + (sy - std::trunc(sy));
            const double whole = std::trunc(q);
            const std::int32_t wTop = SwTruncToInt((whole - q + 1) * 256);
            // Rows are counted from the first source row read (floor of sy).
            const std::int64_t top = std::clamp<std::int64_t>(
                static_cast<std::int64_t>(whole) + static_cast<std::int64_t>(floorY) - row0, 0, sourceRows - 1);
            const std::int64_t next = std::min<std::int64_t>(top + 1, sourceRows - 1);
            addRow(outRow, top, wTop);
            addRow(outRow, next, 256 - wTop);
        }
    }

    for (int j = 0; j < destRect.mHeight; ++j) {
        const SwStretchCell* cells = &down[static_cast<std::size_t>((j + 1) * cellsPerRow)];
        for (int i = 0; i < destRect.mWidth; ++i) {
            const SwStretchCell& cell = cells[i + 1];
            const int px = destRect.mX + i, py = destRect.mY + j;
            // A sum under 0x10000 is an alpha below 1 after the shift, so there is nothing to
            // blend.
            if (cell.mA < 0x10000 || !dst.Contains(px, py))
                continue;
            const u32 a = std::min<u32>(255, static_cast<u32>(cell.mA) >> 16);
            const u32 vB = std::min<u32>(255, static_cast<u32>(std::max(cell.mB, 0)) >> 16);
            const u32 vG = std::min<u32>(255, static_cast<u32>(std::max(cell.mG, 0)) >> 16);
            const u32 vR = std::min<u32>(255, static_cast<u32>(std::max(cell.mR, 0)) >> 16);
            u32& d = dst.At(px, py);
            u32 A, k;
            SwAlphaAndFactor(SwChA(d), a, A, k);
            const u32 b = (((SwChB(d) * (256 - k)) >> 8) & 0xFF) + ((k * vB) >> 8);
            const u32 g = ((((d & 0xFF00) * (256 - k)) >> 8) & 0xFF00) + ((k * vG) & ~0xFFu);
            const u32 r = ((((d & 0xFF0000) * (256 - k)) >> 8) & 0xFF0000) + (((vR << 8) * k) & 0xFFFF0000u);
            d = A << 24 | (r & 0xFF0000) | (g & 0xFF00) | (b & 0xFF);
        }
    }
}

// ---------------------------------------------------------------------------
// Matrix and triangle drawing (set up in software; see SWTriangleSetup.h)

namespace {

std::uint32_t SwDestFormatOf(const MemoryImage& image)
{
    // An image whose flags were forced to fully opaque is drawn as 888. Without forcing the flags
    // make no difference, so an opaque picture is still drawn as 8888.
    const bool full = image.mTransparencyForced == 0 || image.mHasPartialAlpha != 0 || image.mHasTransparency != 0;
    return full ? kSWFormat8888 : kSWFormat888;
}

}  // namespace

void MemoryImage::BltMatrix(Image* image, float x, float y, const TavoMatrix3& matrix, const Rect& clipRect,
                            const Color& color, int drawMode, const Rect& srcRect, bool smooth)
{
    (void)smooth;
    if (image == nullptr)
        return;
    image->mDrawnFrom = 1;
    MemoryImage* source = image->ToMemoryImage();
    if (source == nullptr)
        return;
    // Texture coordinates are fractions of the whole source, not of srcRect; an empty source uses
    // 1 to avoid dividing by zero.
    const float width = source->mWidth > 0 ? static_cast<float>(source->mWidth) : 1.0f;
    const float height = source->mHeight > 0 ? static_cast<float>(source->mHeight) : 1.0f;
    const float u0 = static_cast<float>(srcRect.mX) / width;
    const float v0 = static_cast<float>(srcRect.mY) / height;
    const float u1 = static_cast<float>(srcRect.mX + srcRect.mWidth) / width;
    const float v1 = static_cast<float>(srcRect.mY + srcRect.mHeight) / height;
    // The corners lie around (0,0), so the matrix turns and scales about the middle of srcRect,
    // and x and y then move that middle into place.
    const float halfW = static_cast<float>(srcRect.mWidth) * 0.5f;
    const float halfH = static_cast<float>(srcRect.mHeight) * 0.5f;
    const float corners[4][4] = {
        {-halfW, -halfH, u0, v0}, {halfW, -halfH, u1, v0}, {-halfW, halfH, u0, v1}, {halfW, halfH, u1, v1}};
    SWVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        float px = 0, py = 0;
        matrix.TransformPoint(corners[i][0], corners[i][1], px, py);
        // Half a pixel comes off here; BltTrianglesTex passes its positions on without it.
        vertices[i].mX = px + x - 0.5f;
        vertices[i].mY = py + y - 0.5f;
        vertices[i].mU = corners[i][2];
        vertices[i].mV = corners[i][3];
        vertices[i].mColor = 0xFFFFFFFF;
    }
    SWTriangleSetup(vertices, 4, source, color, drawMode, clipRect.mX, clipRect.mY, clipRect.mWidth,
                    clipRect.mHeight, GetPixels(), mWidth * 4, SwDestFormatOf(*this), 0);
    PixelsChanged();
}

void MemoryImage::BltTrianglesTex(Image* image, const TexturedVertex* triangles, int count, const Color& color,
                                  int drawMode, bool smooth, const Rect* clipRect, float transX, float transY)
{
    (void)smooth;
    // Without an image the triangles are still set up, with a null source; BltMatrix returns
    // instead.
    MemoryImage* source = nullptr;
    if (image != nullptr) {
        image->mDrawnFrom = 1;
        source = image->ToMemoryImage();
    }
    const Rect clip = clipRect != nullptr ? *clipRect : Rect(0, 0, mWidth, mHeight);
    u32* pixels = GetPixels();
    for (int t = 0; triangles != nullptr && t < count; ++t) {
        SWVertex vertices[3];
        std::uint8_t flags = 0;
        for (int i = 0; i < 3; ++i) {
            const TexturedVertex& in = triangles[3 * t + i];
            vertices[i].mX = in.mX + transX;
            vertices[i].mY = in.mY + transY;
            vertices[i].mU = in.mU;
            vertices[i].mV = in.mV;
            vertices[i].mColor = in.mColor;
            // One vertex with a non-zero colour turns vertex colours on for its whole triangle;
            // the next triangle starts again from 0.
            if (in.mColor != 0)
                flags = kSWFlag_VertexColors;
        }
        SWTriangleSetup(vertices, 3, source, color, drawMode, clip.mX, clip.mY, clip.mWidth, clip.mHeight, pixels,
                        mWidth * 4, SwDestFormatOf(*this), flags);
    }
    PixelsChanged();
}

}  // namespace Tavo
