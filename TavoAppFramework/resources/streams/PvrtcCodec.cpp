/*
 * Converts between PVRTC blocks and plain pixels. Both directions take the block grid from
 * PvrtcLayoutOf, a block's place from PvrtcBlockIndex and the filtered colours from PvrtcBlocks,
 * so the encoder chooses its modulation against the same colours the decoder will mix. Encoding
 * needs two passes, because a pixel's colours depend on neighbouring blocks: the colour words of
 * the whole image come first, the modulation second. PvrtcSizeAccepted runs before any block is
 * read or written, and the interleaved block index relies on the powers of two it demands.
 */
#include "TavoAppFramework/resources/streams/PvrtcCodec.h"

#include <algorithm>
#include <array>
#include <climits>

namespace Tavo {

namespace {

using Rgba = std::array<int, 4>;

// The block grid of an image. Blocks are 4 pixels high in both forms, so only the width is kept.
struct PvrtcLayout {
    uint32_t blockWidth = 4;  // pixels across one block
    uint32_t across = 0;      // blocks across and down
    uint32_t down = 0;
};

// v & (v - 1) clears the lowest set bit: 8 & 7 is 0, while 12 & 11 leaves 8. Zero would pass that
// test, so it is excluded first.
bool PvrtcPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

PvrtcLayout PvrtcLayoutOf(uint32_t width, uint32_t height, bool twoBitsPerPixel)
{
    PvrtcLayout layout;
    layout.blockWidth = twoBitsPerPixel ? 8 : 4;
    // The minimum of 2 matters only to a caller of PvrtcDataSize with a small size: 4 x 4 pixels
    // at 4 bits still count as 2 x 2 blocks, or 32 bytes.
    layout.across = std::max<uint32_t>(width / layout.blockWidth, 2);
    layout.down = std::max<uint32_t>(height / 4, 2);
    return layout;
}

// The block's place in the data: the low bits of its row and column interleaved (the row's in
// the even places), then the bits of the longer side that the shorter one has no partner for.
uint32_t PvrtcBlockIndex(uint32_t bx, uint32_t by, const PvrtcLayout& layout)
{
    // In a grid 4 across and 2 down one bit pair is interleaved. Block (3, 1) gets 1 from its row
    // and 2 from its column, then its leftover column bit goes to bit 2, which makes index 1 + 2 +
    // 4 = 7.
    const uint32_t shorter = std::min(layout.across, layout.down);
    uint32_t index = 0;
    int bits = 0;
    for (uint32_t s = shorter; s > 1; s >>= 1, ++bits) {
        index |= ((by >> bits) & 1u) << (2 * bits);
        index |= ((bx >> bits) & 1u) << (2 * bits + 1);
    }
    if (layout.across > layout.down)
        index |= (bx >> bits) << (2 * bits);
    else if (layout.down > layout.across)
        index |= (by >> bits) << (2 * bits);
    return index;
}

// Assembled byte by byte, lowest first, so neither the host's byte order nor the alignment of p
// matters. PvrtcPutWord is the inverse.
uint32_t PvrtcWord(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PvrtcPutWord(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The top bits are repeated in the freed low bits, so that 0 stays 0 and the largest value reaches
// the new maximum: 31 becomes 255 and 16 becomes 132. The two functions below widen in the same
// way, for example 5 in 3 bits becomes 22 in 5.
int PvrtcExpand5(uint32_t v) { return static_cast<int>(v << 3 | v >> 2); }
int PvrtcExpand4To5(uint32_t v) { return static_cast<int>(v << 1 | v >> 3); }
int PvrtcExpand3To5(uint32_t v) { return static_cast<int>(v << 2 | v >> 1); }

// A colour of a block's colour word, in 8-bit channels. Colour A (the low half) is opaque
// RGB 5-5-4 or translucent ARGB 3-4-4-3, colour B (the high half) RGB 5-5-5 or ARGB 3-4-4-4;
// the top bit of each half says which. A translucent alpha of 3 bits is twice that in 4 bits.
Rgba PvrtcColour(uint32_t colourWord, bool second)
{
    const uint32_t half = second ? colourWord >> 16 : colourWord & 0xFFFFu;
    int r5 = 0, g5 = 0, b5 = 0, a4 = 15;
    if ((half & 0x8000u) != 0) {
        r5 = static_cast<int>(half >> 10 & 31);
        g5 = static_cast<int>(half >> 5 & 31);
        // Colour A's blue leaves out bit 0, which is the block's mode flag that DecodePvrtc tests,
        // and so has one bit less than B's.
        b5 = second ? static_cast<int>(half & 31) : PvrtcExpand4To5(half >> 1 & 15);
    } else {
        // A stored 7 becomes 14 and ends as 238 in 8 bits, so a translucent colour does not reach
        // 255.
        a4 = static_cast<int>((half >> 12 & 7) << 1);
        r5 = PvrtcExpand4To5(half >> 8 & 15);
        g5 = PvrtcExpand4To5(half >> 4 & 15);
        b5 = second ? PvrtcExpand4To5(half & 15) : PvrtcExpand3To5(half >> 1 & 7);
    }
    const auto e = [](int v) { return PvrtcExpand5(static_cast<uint32_t>(v)); };
    return {e(r5), e(g5), e(b5), a4 << 4 | a4};
}

// Reads the blocks of one image; the colours are kept decoded, one pair per block.
class PvrtcBlocks {
public:
    // The data must hold across * down * 8 bytes and outlive this object. Colours are decoded here
    // once, so later changes to the colour words go unseen, whereas Modulation and ColourWord read
    // the data at each call.
    PvrtcBlocks(const uint8_t* data, const PvrtcLayout& layout) : mData(data), mLayout(layout)
    {
        mColours.reserve(std::size_t{layout.across} * layout.down);
        for (uint32_t by = 0; by < layout.down; ++by)
            for (uint32_t bx = 0; bx < layout.across; ++bx) {
                const uint32_t word = ColourWord(bx, by);
                mColours.push_back({PvrtcColour(word, false), PvrtcColour(word, true)});
            }
    }

    // A block is 8 bytes: the modulation word, then the colour word at offset 4.
    const uint8_t* Block(uint32_t bx, uint32_t by) const
    {
        return mData + size_t{PvrtcBlockIndex(bx, by, mLayout)} * 8;
    }
    uint32_t Modulation(uint32_t bx, uint32_t by) const { return PvrtcWord(Block(bx, by)); }
    uint32_t ColourWord(uint32_t bx, uint32_t by) const { return PvrtcWord(Block(bx, by) + 4); }

    // Colour A or B at pixel (x, y): the colours of the four blocks whose centres surround the
    // pixel, weighted by its distance from each (the image wraps at its edges).
    Rgba Filtered(uint32_t x, uint32_t y, bool second) const
    {
        const int bw = static_cast<int>(mLayout.blockWidth);
        // Moves the origin to the centre of block 0, so that a division gives the block whose
        // centre lies at or before the pixel. With 4-pixel blocks x = 5 gives sx = 3, block 0 and
        // fx = 3: block 0 weighs 1 and block 1 weighs 3.
        const int sx = static_cast<int>(x) - bw / 2;
        const int sy = static_cast<int>(y) - 2;
        // The -1 is written out because integer division rounds towards zero and would give block
        // 0. For x = 0 and 4-pixel blocks sx is -2 and fx becomes 2, halfway between the wrapped
        // block and block 0.
        const int bx0 = sx >= 0 ? sx / bw : -1;
        const int by0 = sy >= 0 ? sy / 4 : -1;
        const int fx = sx - bx0 * bw;
        const int fy = sy - by0 * 4;
        // The grid size is added before the remainder because -1 % n is negative in C++. Block -1
        // becomes the last one and block n the first.
        const auto wrapX = [&](int b) {
            return static_cast<uint32_t>((b + static_cast<int>(mLayout.across)) % static_cast<int>(mLayout.across));
        };
        const auto wrapY = [&](int b) {
            return static_cast<uint32_t>((b + static_cast<int>(mLayout.down)) % static_cast<int>(mLayout.down));
        };
        const struct {
            int bx, by, weight;
        } corners[4] = {{bx0, by0, (bw - fx) * (4 - fy)},
                        {bx0 + 1, by0, fx * (4 - fy)},
                        {bx0, by0 + 1, (bw - fx) * fy},
                        {bx0 + 1, by0 + 1, fx * fy}};
        std::array<int, 4> sum{};
        for (const auto& c : corners) {
            if (c.weight == 0)
                continue;
            const Rgba& colour = Colour(wrapX(c.bx), wrapY(c.by), second);
            for (int i = 0; i < 4; ++i)
                sum[static_cast<size_t>(i)] += colour[static_cast<size_t>(i)] * c.weight;
        }
        // The four weights add up to this, 16 or 32; adding half of it before the division rounds
        // to the nearest value.
        const int total = bw * 4;
        Rgba out{};
        for (size_t i = 0; i < 4; ++i)
            out[i] = (sum[i] + total / 2) / total;
        return out;
    }

private:
    const Rgba& Colour(uint32_t bx, uint32_t by, bool second) const
    {
        return mColours[std::size_t{by} * mLayout.across + bx][second ? 1 : 0];
    }

    const uint8_t* mData;
    PvrtcLayout mLayout;
    // Row by row, not in the order of the data; within a pair 0 is colour A and 1 is colour B.
    std::vector<std::array<Rgba, 2>> mColours;
};

// The mix of the two colours for a modulation weight of 0 (all A) to 8 (all B).
Rgba PvrtcMix(const Rgba& a, const Rgba& b, int weight)
{
    // The added 4 rounds to nearest: weight 3 between 0 and 255 gives (765 + 4) / 8 = 96.
    Rgba out{};
    for (size_t i = 0; i < 4; ++i)
        out[i] = (a[i] * (8 - weight) + b[i] * weight + 4) / 8;
    return out;
}

// Weights of colour B in eighths, indexed by a pixel's 2-bit level.
constexpr int kPvrtcLevels[4] = {0, 3, 5, 8};
// Levels 1 and 2 mix the colours equally here; they differ only in the alpha that DecodePvrtc
// clears for level 2.
constexpr int kPvrtcPunchLevels[4] = {0, 4, 4, 8};

bool PvrtcSizeAccepted(uint32_t width, uint32_t height, bool twoBitsPerPixel, std::string* error)
{
    // Two blocks across in either form, so the layout's minimum does not change an accepted size.
    const uint32_t minWidth = twoBitsPerPixel ? 16 : 8;
    if (!PvrtcPowerOfTwo(width) || !PvrtcPowerOfTwo(height) || width < minWidth || height < 8 ||
        width > kPvrtcMaxSide || height > kPvrtcMaxSide) {
        if (error != nullptr)
            *error = "PVRTC image sides must be powers of two from " + std::to_string(minWidth) + " x 8 to " +
                     std::to_string(kPvrtcMaxSide) + ", not " + std::to_string(width) + " x " +
                     std::to_string(height);
        return false;
    }
    return true;
}

}  // namespace

std::size_t PvrtcDataSize(uint32_t width, uint32_t height, bool twoBitsPerPixel)
{
    // The size is not checked here. An image of 8 x 8 at 4 bits and one of 16 x 8 at 2 bits both
    // take 2 x 2 blocks, or 32 bytes.
    const PvrtcLayout layout = PvrtcLayoutOf(width, height, twoBitsPerPixel);
    return std::size_t{layout.across} * layout.down * 8;
}

bool DecodePvrtc(const uint8_t* data, std::size_t size, uint32_t width, uint32_t height, bool twoBitsPerPixel,
                 std::vector<uint8_t>& rgba, std::string* error)
{
    // Cleared first and filled only after the last check, so a false return leaves the output
    // empty.
    rgba.clear();
    if (!PvrtcSizeAccepted(width, height, twoBitsPerPixel, error))
        return false;
    const PvrtcLayout layout = PvrtcLayoutOf(width, height, twoBitsPerPixel);
    // Bytes beyond the needed size are accepted and ignored.
    if (data == nullptr || size < PvrtcDataSize(width, height, twoBitsPerPixel)) {
        if (error != nullptr)
            *error = "PVRTC data of " + std::to_string(size) + " bytes is short of the " +
                     std::to_string(PvrtcDataSize(width, height, twoBitsPerPixel)) + " its image takes";
        return false;
    }
    const PvrtcBlocks blocks(data, layout);
    // Bit 0 of the colour word selects the interpolated mode at 2 bits per pixel but punch-through
    // at 4, so only the 2-bit form is scanned. Doing it before the output is filled means a
    // refused image gives no partial pixels.
    if (twoBitsPerPixel) {
        for (uint32_t by = 0; by < layout.down; ++by)
            for (uint32_t bx = 0; bx < layout.across; ++bx)
                if ((blocks.ColourWord(bx, by) & 1u) != 0) {
                    if (error != nullptr)
                        *error = "PVRTC 2-bit blocks of the interpolated modulation mode are not decoded";
                    return false;
                }
    }
    rgba.assign(std::size_t{width} * height * 4, 0);
    const uint32_t bw = layout.blockWidth;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t bx = x / bw, by = y / 4, lx = x % bw, ly = y % 4;
            const uint32_t modulation = blocks.Modulation(bx, by);
            Rgba colour{};
            const Rgba a = blocks.Filtered(x, y, false);
            const Rgba b = blocks.Filtered(x, y, true);
            if (twoBitsPerPixel) {
                // One bit per pixel, 8 to a row: a set bit takes colour B whole, a clear one
                // colour A.
                colour = PvrtcMix(a, b, (modulation >> (ly * 8 + lx) & 1u) != 0 ? 8 : 0);
            } else {
                // Two bits per pixel, 4 pixels to a row: the pixel at lx = 1, ly = 2 uses bits 18
                // and 19.
                const uint32_t level = modulation >> (2 * (ly * 4 + lx)) & 3u;
                if ((blocks.ColourWord(bx, by) & 1u) == 0) {
                    colour = PvrtcMix(a, b, kPvrtcLevels[level]);
                } else {
                    // Punch-through: the middle level also makes the pixel transparent.
                    colour = PvrtcMix(a, b, kPvrtcPunchLevels[level]);
                    if (level == 2)
                        colour[3] = 0;
                }
            }
            uint8_t* out = rgba.data() + (std::size_t{y} * width + x) * 4;
            for (size_t i = 0; i < 4; ++i)
                out[i] = static_cast<uint8_t>(std::clamp(colour[i], 0, 255));
        }
    }
    return true;
}

namespace {

// Scales 0 to 255 down to the given number of bits, rounded to nearest: 128 in 5 bits is (3968 +
// 127) / 255 = 16.
int PvrtcQuantise(int v8, int bits) { return (v8 * ((1 << bits) - 1) + 127) / 255; }

// One colour of a colour word's half (A when !second), opaque when its alpha is nearly full.
uint32_t PvrtcEncodeColour(const Rgba& c, bool second)
{
    // From 248 up the alpha is dropped and the colour stored as opaque, which buys more bits for
    // the channels.
    if (c[3] >= 0xF8) {
        const uint32_t r = static_cast<uint32_t>(PvrtcQuantise(c[0], 5));
        const uint32_t g = static_cast<uint32_t>(PvrtcQuantise(c[1], 5));
        const uint32_t b = static_cast<uint32_t>(PvrtcQuantise(c[2], second ? 5 : 4));
        return 0x8000u | r << 10 | g << 5 | (second ? b : b << 1);
    }
    // Stored in 3 bits, which leaves the top bit clear as the mark of a translucent colour. An
    // alpha of 128 is 8 in 4 bits and 4 here, and decodes to 136.
    const uint32_t a = static_cast<uint32_t>(std::min(PvrtcQuantise(c[3], 4) / 2, 7));
    const uint32_t r = static_cast<uint32_t>(PvrtcQuantise(c[0], 4));
    const uint32_t g = static_cast<uint32_t>(PvrtcQuantise(c[1], 4));
    const uint32_t b = static_cast<uint32_t>(PvrtcQuantise(c[2], second ? 4 : 3));
    // Shifting A's blue up by one keeps bit 0 clear here and in the opaque case, so the encoder's
    // blocks stay out of the interpolated and punch-through modes.
    return a << 12 | r << 8 | g << 4 | (second ? b : b << 1);
}

// Puts the channels in the order red, green, blue, alpha that PvrtcColour also uses, so that the
// two can be compared index by index.
Rgba PvrtcChannels(uint32_t argb)
{
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF),
            static_cast<int>(argb >> 24)};
}

}  // namespace

bool EncodePvrtc(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, bool twoBitsPerPixel,
                 std::vector<uint8_t>& out)
{
    out.clear();
    if (!PvrtcSizeAccepted(width, height, twoBitsPerPixel, nullptr) || pixels.size() != std::size_t{width} * height)
        return false;
    const PvrtcLayout layout = PvrtcLayoutOf(width, height, twoBitsPerPixel);
    const uint32_t bw = layout.blockWidth;
    out.assign(PvrtcDataSize(width, height, twoBitsPerPixel), 0);
    // The colours first: the lowest and highest of each channel over the block (direct mode).
    for (uint32_t by = 0; by < layout.down; ++by) {
        for (uint32_t bx = 0; bx < layout.across; ++bx) {
            // Each channel is bounded on its own, so the two results need not be colours of any
            // pixel: pure red and pure blue give low (0, 0, 0) and high (255, 0, 255).
            Rgba low{255, 255, 255, 255}, high{0, 0, 0, 0};
            for (uint32_t y = by * 4; y < by * 4 + 4; ++y)
                for (uint32_t x = bx * bw; x < bx * bw + bw; ++x) {
                    const Rgba c = PvrtcChannels(pixels[std::size_t{y} * width + x]);
                    for (size_t i = 0; i < 4; ++i) {
                        low[i] = std::min(low[i], c[i]);
                        high[i] = std::max(high[i], c[i]);
                    }
                }
            const uint32_t colourWord = PvrtcEncodeColour(low, false) | PvrtcEncodeColour(high, true) << 16;
            PvrtcPutWord(out.data() + size_t{PvrtcBlockIndex(bx, by, layout)} * 8 + 4, colourWord);
        }
    }
    // Then each pixel's level against the colours as the decoder filters them.
    const PvrtcBlocks blocks(out.data(), layout);
    // The blocks object decoded its colours when it was built, so the loop above must have
    // finished by then. This pass writes only the first 4 bytes of each block and leaves the
    // colours alone.
    for (uint32_t by = 0; by < layout.down; ++by) {
        for (uint32_t bx = 0; bx < layout.across; ++bx) {
            uint32_t modulation = 0;
            for (uint32_t ly = 0; ly < 4; ++ly)
                for (uint32_t lx = 0; lx < bw; ++lx) {
                    const uint32_t x = bx * bw + lx, y = by * 4 + ly;
                    const Rgba want = PvrtcChannels(pixels[std::size_t{y} * width + x]);
                    const Rgba a = blocks.Filtered(x, y, false);
                    const Rgba b = blocks.Filtered(x, y, true);
                    const int choices = twoBitsPerPixel ? 2 : 4;
                    int best = 0;
                    long bestError = LONG_MAX;
                    for (int level = 0; level < choices; ++level) {
                        const Rgba got = PvrtcMix(a, b, twoBitsPerPixel ? level * 8 : kPvrtcLevels[level]);
                        long e = 0;
                        for (size_t i = 0; i < 4; ++i)
                            e += static_cast<long>(got[i] - want[i]) * (got[i] - want[i]);
                        // The strict comparison keeps the lowest level on a tie; where A and B are
                        // equal that is level 0.
                        if (e < bestError) {
                            bestError = e;
                            best = level;
                        }
                    }
                    // The bit positions must match those DecodePvrtc reads.
                    modulation |= static_cast<uint32_t>(best) << (twoBitsPerPixel ? ly * 8 + lx : 2 * (ly * 4 + lx));
                }
            PvrtcPutWord(out.data() + size_t{PvrtcBlockIndex(bx, by, layout)} * 8, modulation);
        }
    }
    return true;
}

}  // namespace Tavo
