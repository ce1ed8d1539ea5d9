/*
 * Checks a byte stream that reads and writes variable-length integers, raw bytes and strings at
 * one shared position. The stream works on bytes it owns, on writable outside memory or on
 * read-only memory, and only owned data can grow. Tests often write, set the position back to zero
 * and read again. A failed read or write leaves the position where it was, so the caller can carry
 * on from there, and error flags record the failure.
 */
#include "TavoAppFramework/core/storage/RtonStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rton_stream_test {

using namespace Tavo;
using Bytes = std::vector<std::uint8_t>;

TEST(RtonStreamVarIntTest, EncodingsAndRoundTrip) {
    struct Case {
        std::uint32_t value;
        Bytes bytes;
    };
    // Seven bits go into each byte, lowest first, and the high bit says that more follow. For 300
    // the low seven bits are 0x2C, written as 0xAC, and the rest is 2. The largest value needs
    // five bytes, the last holding its top four bits.
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {(1u << 21) - 1, {0xFF, 0xFF, 0x7F}},
        {1u << 21, {0x80, 0x80, 0x80, 0x01}},
        {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const Case& c : cases) {
        RtonStream stream;
        stream.WriteVarUInt32(c.value);
        EXPECT_EQ(stream.GetOwnedBytes(), c.bytes) << c.value;

        // Writing left the position at the end, so it must go back before the value can be read.
        stream.mPosition = 0;
        EXPECT_EQ(stream.ReadVarUInt32(), c.value);
        EXPECT_EQ(stream.mPosition, c.bytes.size());
        EXPECT_FALSE(stream.HasReadError());
    }
}

TEST(RtonStreamVarIntTest, MalformedVarIntsFailWithoutMoving) {
    // Five bytes already carry 35 bits, more than a 32-bit value needs, so a fifth byte that asks
    // for another is an error.
    const Bytes cases[] = {
        {},                                    // nothing there
        {0x80},                                // cut short
        {0xFF, 0xFF, 0xFF, 0xFF},              // cut short after four bytes
        {0x80, 0x80, 0x80, 0x80, 0x80, 0x01},  // a sixth byte is never needed
    };
    for (const Bytes& bytes : cases) {
        RtonStream stream{Bytes(bytes)};
        std::uint32_t value = 99;
        EXPECT_FALSE(stream.TryReadVarUInt32(value));
        // The output is set to 0 on failure, unlike the string reads below, which keep the old
        // text.
        EXPECT_EQ(value, 0u);
        EXPECT_EQ(stream.mPosition, 0u);
        EXPECT_TRUE(stream.HasReadError());
        EXPECT_EQ(stream.ReadVarUInt32(), 0u);
    }
}

TEST(RtonStreamTest, OwnedWritesGrowZeroFilledAndMayOverwrite) {
    RtonStream stream;
    EXPECT_FALSE(stream.IsExternal());
    EXPECT_TRUE(stream.Write("abc", 3));
    // Only three bytes exist, so the write at 6 has to fill offsets 3 to 5 itself.
    stream.mPosition = 6;  // past the end: the gap is zero-filled
    EXPECT_TRUE(stream.Write("Z", 1));
    EXPECT_EQ(stream.GetOwnedBytes(), (Bytes{'a', 'b', 'c', 0, 0, 0, 'Z'}));

    stream.mPosition = 1;  // back over earlier bytes; the data never shrinks
    EXPECT_TRUE(stream.Write("X", 1));
    EXPECT_EQ(stream.GetOwnedBytes(), (Bytes{'a', 'X', 'c', 0, 0, 0, 'Z'}));
    EXPECT_EQ(stream.mPosition, 2u);
    EXPECT_EQ(stream.GetSize(), 7u);
}

TEST(RtonStreamTest, TryWriteWithoutSourceOnlyMakesRoom) {
    RtonStream stream;
    EXPECT_TRUE(stream.TryWrite(nullptr, 0));
    EXPECT_EQ(stream.GetSize(), 0u);
    // A null source reserves room: the data grows by five zero bytes and the position moves as if
    // they had been written.
    EXPECT_TRUE(stream.TryWrite(nullptr, 5));
    EXPECT_EQ(stream.GetOwnedBytes(), Bytes(5, 0));
    EXPECT_EQ(stream.mPosition, 5u);

    // Sizing over existing bytes keeps them.
    stream.mPosition = 0;
    EXPECT_TRUE(stream.Write("hi", 2));
    stream.mPosition = 0;
    EXPECT_TRUE(stream.TryWrite(nullptr, 4));
    // The four bytes sized here already existed, so the text stays and the fifth byte is not cut
    // off.
    EXPECT_EQ(stream.GetOwnedBytes(), (Bytes{'h', 'i', 0, 0, 0}));
}

TEST(RtonStreamTest, ExternalMemoryNeverWrittenPastCapacity) {
    std::uint8_t memory[6] = {1, 2, 3, 4, 5, 0xEE};
    RtonStream stream(memory, 5);  // the sixth byte is a guard
    EXPECT_TRUE(stream.IsExternal());
    EXPECT_EQ(stream.GetData(), memory);
    EXPECT_EQ(stream.GetSize(), 5u);

    EXPECT_TRUE(stream.Write("ab", 2));
    // Position 2 plus 4 bytes gives 6, one over the capacity of 5. The write is refused as a whole
    // and no part of it is stored.
    EXPECT_FALSE(stream.TryWrite("cdef", 4));  // would pass the capacity
    EXPECT_EQ(stream.mPosition, 2u);
    EXPECT_FALSE(stream.Write("cdef", 4));
    EXPECT_TRUE(stream.HasWriteError());
    // The error flag only records the earlier failure and does not block a later write that fits.
    EXPECT_TRUE(stream.Write("cde", 3));  // exactly fits
    EXPECT_EQ(stream.mPosition, 5u);
    EXPECT_FALSE(stream.Write("x", 1));
    // Compares the guard byte too, which would show a write past the capacity.
    EXPECT_EQ(Bytes(memory, memory + 6), (Bytes{'a', 'b', 'c', 'd', 'e', 0xEE}));
    // Outside memory is used in place, so the stream's own buffer stays empty.
    EXPECT_TRUE(stream.GetOwnedBytes().empty());
}

TEST(RtonStreamTest, ReadOnlyMemoryRefusesWritesButReads) {
    const std::uint8_t memory[4] = {'d', 'a', 't', 'a'};
    RtonStream stream = RtonStream::OverReadOnly(memory, 4);
    EXPECT_FALSE(stream.IsWritable());
    EXPECT_FALSE(stream.Write("x", 1));
    // Making room is refused like a real write, since it would move the position over memory the
    // stream may not change.
    EXPECT_FALSE(stream.TryWrite(nullptr, 1));
    EXPECT_EQ(stream.mPosition, 0u);

    char out[4];
    EXPECT_TRUE(stream.Read(out, 4));
    EXPECT_EQ(std::string(out, 4), "data");
    EXPECT_EQ(stream.GetData(), memory);  // not copied
}

TEST(RtonStreamTest, ReadsPastTheEndDeliverZerosAndStay) {
    RtonStream stream{Bytes{1, 2, 3}};
    std::uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_TRUE(stream.Read(out, 2));
    EXPECT_EQ(out[1], 2);
    // The buffer is zeroed in full instead of receiving the one byte that is left, so callers
    // never see stale or partial data.
    EXPECT_FALSE(stream.Read(out, 2));  // only one byte left
    EXPECT_EQ(Bytes(out, out + 2), (Bytes{0, 0}));
    EXPECT_EQ(stream.mPosition, 2u);
    EXPECT_TRUE(stream.HasReadError());
    // The position stayed at 2, so a smaller request still gets the last byte, even with the error
    // flag set.
    EXPECT_TRUE(stream.Read(out, 1));
    EXPECT_EQ(out[0], 3);

    stream.ClearErrors();
    stream.mPosition = 100;  // set past the end by a caller
    // The position is a public field and may lie beyond the size, so the remaining count must stop
    // at 0 and not be a plain difference.
    EXPECT_EQ(stream.GetBytesLeft(), 0u);
    EXPECT_FALSE(stream.Read(out, 1));
    EXPECT_TRUE(stream.HasReadError());
}

TEST(RtonStreamStringTest, NarrowStringsAreBoundedByTheData) {
    // A string is its byte length followed by the bytes, so the first takes four bytes and the
    // empty one takes a single byte.
    RtonStream stream{Bytes{0x03, 'a', 'b', 'c', 0x00, 0x05, 'x', 'y'}};
    std::string text;
    EXPECT_TRUE(stream.ReadString(text));
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(stream.ReadString(text));
    EXPECT_EQ(text, "");

    // The length claims five bytes but two remain: nothing is consumed.
    text = "keep";
    EXPECT_FALSE(stream.ReadString(text));
    EXPECT_EQ(text, "keep");
    // The length byte had to be read to find the error, so the position is put back to 5, in front
    // of it.
    EXPECT_EQ(stream.mPosition, 5u);

    RtonStream huge{Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}};
    // The length claims 4294967295 bytes with one present, so it must be checked against the
    // remaining data before it is used.
    EXPECT_FALSE(huge.ReadString(text));
}

TEST(RtonStreamStringTest, WideStringEncoding) {
    RtonStream stream;
    stream.WriteUtf8WString(L"\u00e9");
    // Wide strings carry two counts, characters then bytes: one character here, encoded in two
    // bytes.
    EXPECT_EQ(stream.GetOwnedBytes(), (Bytes{0x01, 0x02, 0xC3, 0xA9}));

    RtonStream empty;
    // A null pointer is written like an empty string, with both counts, so a reader finds a
    // complete entry.
    empty.WriteUtf8WString(static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(empty.GetOwnedBytes(), (Bytes{0x00, 0x00}));

    RtonStream points;
    // The values are the upper ends of the two-, three- and four-byte ranges, a plain ASCII
    // letter, and one value beyond Unicode that writes nothing: 1 + 2 + 3 + 4 = 10 bytes.
    for (std::uint32_t cp : {0x41u, 0x7FFu, 0xFFFFu, 0x10FFFFu, 0x110000u})
        points.WriteUtf8CodePoint(cp);
    EXPECT_EQ(points.GetOwnedBytes(), (Bytes{0x41, 0xDF, 0xBF, 0xEF, 0xBF, 0xBF, 0xF4, 0x8F, 0xBF, 0xBF}));
}

TEST(RtonStreamStringTest, WideStringsRoundTripAndKeepEmbeddedNul) {
    const std::wstring texts[] = {L"", L"plain", L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F48E",
                                  std::wstring(L"a\0b", 3)};
    RtonStream stream;
    for (const std::wstring& text : texts)
        stream.WriteUtf8WString(text);
    stream.mPosition = 0;
    for (const std::wstring& text : texts) {
        std::wstring read;
        EXPECT_TRUE(stream.ReadUtf8WString(read));
        EXPECT_EQ(read, text);
    }
    // Reading has to use up exactly what was written, which shows that the counts match the
    // encoded bytes.
    EXPECT_EQ(stream.GetBytesLeft(), 0u);
    EXPECT_FALSE(stream.HasReadError());
}

TEST(RtonStreamStringTest, UnencodableCharactersAreLeftOutOfBothCounts) {
    RtonStream stream;
    stream.WriteUtf8WString(std::wstring{L'a', wchar_t(0x110000), wchar_t(-1), L'b'});
    // Two of the four characters have no encoding. Counting them anyway would make the reader run
    // on into the value that follows.
    EXPECT_EQ(stream.GetOwnedBytes(), (Bytes{0x02, 0x02, 'a', 'b'}));
    stream.WriteVarUInt32(7);  // whatever follows stays readable
    stream.mPosition = 0;
    std::wstring read;
    EXPECT_TRUE(stream.ReadUtf8WString(read));
    EXPECT_EQ(read, L"ab");
    EXPECT_EQ(stream.ReadVarUInt32(), 7u);
}

TEST(RtonStreamStringTest, RejectedSequenceGivesZeroWithoutShiftingTheStream) {
    // A lone surrogate is encoded, but the decoder refuses it on the way back.
    RtonStream stream;
    stream.WriteUtf8WString(std::wstring{L'x', wchar_t(0xD800), L'y'});
    stream.WriteVarUInt32(300);
    stream.mPosition = 0;

    std::wstring read;
    EXPECT_TRUE(stream.ReadUtf8WString(read));
    // Must hold before the elements are indexed: the refused character still takes its place in
    // the text, as a zero.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], L'x');
    EXPECT_EQ(read[1], L'\0');
    // The reader moves on by the stored byte count and not by how much it could decode, so the
    // next value is found where it was written.
    EXPECT_EQ(stream.ReadVarUInt32(), 300u);  // still in step
}

TEST(RtonStreamStringTest, ImpossibleWideCountsFailWithoutConsuming) {
    // A character needs at least one byte, so a character count above the byte count is impossible
    // and can be refused before any text is built.
    const Bytes cases[] = {
        {0x05, 0x09, 'a', 'b'},                    // byte count beyond the data
        {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x01, 'a'}, // billions of characters in one byte
        {0x01},                                    // byte count missing
    };
    for (const Bytes& bytes : cases) {
        RtonStream stream{Bytes(bytes)};
        std::wstring read = L"keep";
        EXPECT_FALSE(stream.ReadUtf8WString(read));
        EXPECT_EQ(read, L"keep");
        // Either count may already have been read when the error shows, so the position must
        // return to the start of the entry.
        EXPECT_EQ(stream.mPosition, 0u);
        EXPECT_TRUE(stream.HasReadError());
    }
}

}  // namespace rton_stream_test
