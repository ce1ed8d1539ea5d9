// The first picture of a GIF87a / GIF89a file, decoded by our own LZW
// decoder.
//
// Everything read from the file is bounded before use: colour indices are
// looked up in a 256-entry table whose entries beyond the file's table are 0
// (transparent black), minimum code sizes outside 1..8 refuse the file, and
// pixels that decoding does not reach (data ending early, an invalid code, a
// full code table) stay 0.

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/graphics/imagelib/ImageFileIO.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

namespace ImageLib {

namespace {

// Codes grow to 12 bits at most, and 12 bits give 4096 values.
constexpr int kGifMaxCodes = 4096;

// Bytes of the file; reads past the end give 0 and raise mOverrun.
struct GifReader {
    // Borrowed: the bytes must outlive the reader.
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPosition = 0;
    bool mOverrun = false;

    bool AtEnd() const { return mPosition >= mSize; }
    std::uint32_t Byte()
    {
        if (mPosition >= mSize) {
            mOverrun = true;
            return 0;
        }
        return mData[mPosition++];
    }
    std::uint32_t Le16()
    {
        // The low byte is read in its own statement because the operands of | have no fixed order
        // of evaluation.
        const std::uint32_t low = Byte();
        return low | Byte() << 8;
    }
    void Skip(std::size_t count)
    {
        // Compares with the bytes left instead of adding to the position, so a large count cannot
        // overflow.
        if (count > mSize - std::min(mPosition, mSize)) {
            mOverrun = true;
            mPosition = mSize;
        } else {
            mPosition += count;
        }
    }
};

void GifReadColorTable(GifReader& reader, std::uint32_t flags, std::array<std::uint32_t, 256>& table)
{
    table.fill(0);
    // The low three bits give 2 to 256 entries (7 gives 2 << 7 = 256), so the table cannot be
    // overrun.
    const std::uint32_t entries = 2u << (flags & 7);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint32_t red = reader.Byte();
        const std::uint32_t green = reader.Byte();
        const std::uint32_t blue = reader.Byte();
        table[i] = 0xFF000000u | red << 16 | green << 8 | blue;
    }
}

// Codes of the image data, least significant bit first, across sub-blocks.
struct GifCodeReader {
    // The low mBitCount bits of mBits are read but not yet used. They carry over from one
    // sub-block to the next, so a code may straddle the border.
    GifReader& mReader;
    std::uint32_t mBlockLeft = 0;
    std::uint32_t mBits = 0;
    int mBitCount = 0;
    bool mEnded = false;  // a zero-length sub-block or the end of the file

    // False when the data ends before the code is complete.
    bool Next(int width, int& code)
    {
        // Widths reach 12 at most, so no more than 11 bits are held before a byte is added, and
        // the 19 that result fit in mBits.
        while (mBitCount < width) {
            if (mEnded)
                return false;
            if (mBlockLeft == 0) {
                if (mReader.AtEnd()) {
                    mEnded = true;
                    return false;
                }
                mBlockLeft = mReader.Byte();
                if (mBlockLeft == 0) {
                    mEnded = true;
                    return false;
                }
            }
            if (mReader.AtEnd()) {
                mEnded = true;
                return false;
            }
            mBits |= mReader.Byte() << mBitCount;
            mBitCount += 8;
            --mBlockLeft;
        }
        // With width 3 the byte 0x8C (10001100) gives 4, then 1; its two remaining bits become the
        // low bits of the third code.
        code = static_cast<int>(mBits & ((1u << width) - 1));
        mBits >>= width;
        mBitCount -= width;
        return true;
    }
};

// Row order of a picture, interlaced or not.
struct GifRowWalker {
    std::int32_t mHeight;
    bool mInterlaced;
    int mPass = 0;
    std::int32_t mRow = 0;
    bool mDone = false;

    // First row and row distance of each interlace pass. A picture of height 5 gets its rows in
    // the order 0, 4, 2, 1, 3.
    static constexpr std::int32_t kStart[4] = {0, 4, 2, 1};
    static constexpr std::int32_t kStep[4] = {8, 8, 4, 2};

    void Advance()
    {
        if (!mInterlaced) {
            mDone = ++mRow >= mHeight;
            return;
        }
        mRow += kStep[mPass];
        // A loop, because a low picture can have passes without a row: at height 1 all three later
        // passes are skipped.
        while (mRow >= mHeight) {
            if (++mPass >= 4) {
                mDone = true;
                return;
            }
            mRow = kStart[mPass];
        }
    }
};

// Expands LZW codes into pixels. A table entry is an earlier code (prefix) plus one colour index
// (suffix), and every code after the first since a clear adds an entry. Bad data just ends the
// loop, so the caller keeps the pixels written up to then.
void GifDecodePixels(GifReader& reader, int minCodeSize, const std::array<std::uint32_t, 256>& table,
                     int transparentIndex, Image& image, bool interlaced)
{
    // With a minimum size of 2, codes 0-3 are colours, 4 clears, 5 ends, 6 is the first free entry
    // and reading starts at 3 bits.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int nextFree = clearCode + 2;
    int width = minCodeSize + 1;
    std::vector<std::uint16_t> prefix(kGifMaxCodes, 0);
    std::vector<std::uint8_t> suffix(kGifMaxCodes, 0);
    std::vector<std::uint8_t> stack(kGifMaxCodes + 1);
    for (int i = 0; i < clearCode; ++i)
        suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);

    GifCodeReader codes{reader};
    GifRowWalker rows{image.mHeight, interlaced};
    std::int32_t column = 0;
    std::uint32_t* pixels = image.GetPixels();
    auto emit = [&](std::uint32_t index) {
        // One code can stand for more pixels than are left, so the surplus is dropped here before
        // it could be written past the last row.
        if (rows.mDone)
            return;
        const std::uint32_t pixel = static_cast<int>(index) == transparentIndex ? 0u : table[index & 0xFF];
        pixels[static_cast<std::size_t>(rows.mRow) * static_cast<std::size_t>(image.mWidth) +
               static_cast<std::size_t>(column)] = pixel;
        if (++column >= image.mWidth) {
            column = 0;
            rows.Advance();
        }
    };

    // -1 means that no code has come since the start or a clear, so there is no string to extend
    // yet.
    int previous = -1;
    std::uint8_t firstIndex = 0;
    int code = 0;
    while (!rows.mDone && codes.Next(width, code)) {
        if (code == clearCode) {
            width = minCodeSize + 1;
            nextFree = clearCode + 2;
            previous = -1;
            continue;
        }
        if (code == endCode)
            break;
        if (previous < 0) {
            if (code >= clearCode)
                break;  // the first code after a clear must be a plain index
            firstIndex = static_cast<std::uint8_t>(code);
            emit(firstIndex);
            previous = code;
            continue;
        }
        // A code equal to nextFree is allowed: it names the entry that this very step is about to
        // add.
        if (code > nextFree)
            break;
        // Keeps the two table writes below in bounds. Clear codes are handled earlier, so one can
        // still reset a full table.
        if (nextFree >= kGifMaxCodes)
            break;  // would add an entry to a full table
        std::size_t depth = 0;
        int walk = code;
        // The entry does not exist yet, but it must be the previous string followed by that
        // string's own first index. After clear, the codes 1 and 6 (minimum size 2) give 1, then 1
        // 1. The index is pushed first because the stack is emitted backwards.
        if (code == nextFree) {
            stack[depth++] = firstIndex;
            walk = previous;
        }
        // Follows the string from its last index to its first. Each prefix is a smaller code than
        // its entry, so the walk ends at a plain index.
        while (walk >= clearCode && depth < stack.size()) {
            stack[depth++] = suffix[static_cast<std::size_t>(walk)];
            walk = prefix[static_cast<std::size_t>(walk)];
        }
        if (depth >= stack.size())
            break;
        // Kept beyond this step: it completes the new entry below and serves the next code that
        // names an entry not yet added.
        firstIndex = static_cast<std::uint8_t>(walk);
        stack[depth++] = firstIndex;
        while (depth > 0)
            emit(stack[--depth]);
        prefix[static_cast<std::size_t>(nextFree)] = static_cast<std::uint16_t>(previous);
        suffix[static_cast<std::size_t>(nextFree)] = firstIndex;
        ++nextFree;
        // The width grows as soon as the next free code no longer fits: at 3 bits, adding entry 7
        // makes nextFree 8, and the next code is read with 4 bits.
        if (nextFree == (1 << width) && width < 12)
            ++width;
        previous = code;
    }
}

}  // namespace

// Checks the header, walks the blocks up to the first picture and decodes it. bytesUsed may be
// null; it is 0 when the file is refused, otherwise the position where decoding stopped, which can
// lie before the end of the picture's data.
std::unique_ptr<Image> DecodeGIF(const std::uint8_t* data, std::size_t size, std::size_t* bytesUsed)
{
    if (bytesUsed != nullptr)
        *bytesUsed = 0;
    if (data == nullptr)
        return nullptr;
    GifReader reader{data, size};
    std::uint8_t signature[6] = {};
    for (std::uint8_t& b : signature)
        b = static_cast<std::uint8_t>(reader.Byte());
    // Short input reads as zeros, so mOverrun is tested along with the text.
    if (reader.mOverrun || std::memcmp(signature, "GIF8", 4) != 0 || (signature[4] != '7' && signature[4] != '9'))
        return nullptr;

    reader.Le16();  // logical screen size, not used
    reader.Le16();
    const std::uint32_t screenFlags = reader.Byte();
    reader.Byte();  // background colour, aspect ratio
    reader.Byte();
    std::array<std::uint32_t, 256> globalTable{};
    const bool hasGlobal = (screenFlags & 0x80) != 0;
    if (hasGlobal)
        GifReadColorTable(reader, screenFlags, globalTable);

    // -1 matches no colour index, so without a transparency extension every pixel takes its table
    // colour.
    int transparentIndex = -1;
    // Leaves only at a picture (0x2C) or by refusing the file. An extension (0x21) is read through
    // to its empty sub-block; other bytes are passed over one at a time.
    for (;;) {
        if (reader.AtEnd())
            return nullptr;
        const std::uint32_t block = reader.Byte();
        if (block == 0x2C)
            break;
        if (block == 0x3B)
            return nullptr;
        if (block != 0x21)
            continue;
        const std::uint32_t label = reader.Byte();
        std::uint8_t first[4] = {};
        std::uint32_t firstLength = 0;
        bool isFirst = true;
        for (;;) {
            if (reader.AtEnd())
                return nullptr;
            const std::uint32_t length = reader.Byte();
            if (length == 0)
                break;
            if (isFirst) {
                firstLength = length;
                // Reads the whole sub-block although four bytes are kept, so that the reader
                // stands at the next length byte.
                for (std::uint32_t i = 0; i < length; ++i) {
                    const std::uint32_t b = reader.Byte();
                    if (i < 4)
                        first[i] = static_cast<std::uint8_t>(b);
                }
                isFirst = false;
            } else {
                reader.Skip(length);
            }
        }
        // Bit 0 of the first byte says that the fourth holds the transparent index.
        if (label == 0xF9 && firstLength >= 4 && (first[0] & 1) != 0)
            transparentIndex = first[3];
    }

    reader.Le16();  // left and top, not used
    reader.Le16();
    const std::int32_t width = static_cast<std::int32_t>(reader.Le16());
    const std::int32_t height = static_cast<std::int32_t>(reader.Le16());
    const std::uint32_t imageFlags = reader.Byte();
    if (reader.mOverrun || width == 0 || height == 0)
        return nullptr;
    std::array<std::uint32_t, 256> localTable{};
    // A pointer avoids copying a table; the picture's own table takes precedence over the global
    // one.
    const std::array<std::uint32_t, 256>* table = &globalTable;
    if ((imageFlags & 0x80) != 0) {
        GifReadColorTable(reader, imageFlags, localTable);
        table = &localTable;
    } else if (!hasGlobal) {
        table = &localTable;  // no table at all: every index reads 0
    }
    const int minCodeSize = static_cast<int>(reader.Byte());
    // At most 8 keeps every plain index within a byte and the 256 table entries.
    if (reader.mOverrun || minCodeSize < 1 || minCodeSize > 8)
        return nullptr;
    std::unique_ptr<Image> image = Image::Create(width, height);
    if (image == nullptr)
        return nullptr;
    GifDecodePixels(reader, minCodeSize, *table, transparentIndex, *image, (imageFlags & 0x40) != 0);
    if (bytesUsed != nullptr)
        *bytesUsed = reader.mPosition;
    return image;
}

// Null when the file cannot be read or decoded.
std::unique_ptr<Image> GetGIFImage(const std::string& path, int lookupOrder)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadImageFile(path, lookupOrder, bytes))
        return nullptr;
    return DecodeGIF(bytes.data(), bytes.size());
}

// Decodes from the buffer's read position and moves it past the bytes used. Positions are in bits
// and rounded down to a byte: from bit 20 decoding starts at byte 2, and 100 bytes used leave it
// at bit 816. A refused picture leaves it at bit 16, while a position at or past the end is not
// changed.
std::unique_ptr<Image> GetGIFImageFromBuffer(Tavo::Buffer& buffer)
{
    const std::size_t length = buffer.GetDataLen();
    const std::size_t position = static_cast<std::size_t>(buffer.mReadBitPos / 8);
    if (position >= length)
        return nullptr;
    std::size_t used = 0;
    std::unique_ptr<Image> image = DecodeGIF(buffer.GetDataPtr() + position, length - position, &used);
    buffer.mReadBitPos = static_cast<std::uint64_t>(position + used) * 8;
    return image;
}

}  // namespace ImageLib
