#include "TavoAppFramework/core/Buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Tavo::Buffer;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Contents(const Buffer& buffer) {
    return Bytes(buffer.GetData().begin(), buffer.GetData().end());
}

Buffer FromBytes(const Bytes& bytes) {
    Buffer buffer;
    buffer.SetData(bytes);
    return buffer;
}

}  // namespace

TEST(BufferWriteTest, TypedValuesAreLittleEndianWithCountedTexts) {
    struct Case {
        const char* name;
        void (*write)(Buffer&);
        Bytes expected;
    };
    const Case cases[] = {
        {"int16", [](Buffer& b) { b.WriteInt16(0x1234); }, {0x34, 0x12}},
        {"int32", [](Buffer& b) { b.WriteInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"uint32", [](Buffer& b) { b.WriteUInt32(0xA1B2C3D4); }, {0xD4, 0xC3, 0xB2, 0xA1}},
        {"int64", [](Buffer& b) { b.WriteInt64(0x0102030405060708); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"double", [](Buffer& b) { b.WriteDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"byte keeps low bits", [](Buffer& b) { b.WriteByte(0x1FF); }, {0xFF}},
        {"string", [](Buffer& b) { b.WriteString("abc"); }, {0x03, 0x00, 0x61, 0x62, 0x63}},
        {"wide string", [](Buffer& b) { b.WriteWideString(L"ab"); },
         {0x02, 0x00, 0x61, 0, 0, 0, 0x62, 0, 0, 0}},
        {"byte vector", [](Buffer& b) { b.WriteByteVector({0x01, 0x02}); },
         {0x02, 0, 0, 0, 0x01, 0x02}},
        {"line", [](Buffer& b) { b.WriteLine("ok"); }, {0x6F, 0x6B, 0x0D, 0x0A}},
    };
    for (const Case& c : cases) {
        Buffer buffer;
        c.write(buffer);
        EXPECT_EQ(Contents(buffer), c.expected) << c.name;
        EXPECT_EQ(buffer.GetBitLength(), c.expected.size() * 8) << c.name;
        EXPECT_EQ(buffer.GetWriteBitPos(), c.expected.size() * 8) << c.name;
        EXPECT_EQ(buffer.mReadBitPos, 0u) << c.name;
    }
}

TEST(BufferWriteTest, EmbeddedBufferStoresWholeByteCount) {
    Buffer inner;
    inner.WriteString("hi");
    Buffer outer;
    outer.WriteBuffer(inner);
    EXPECT_EQ(Contents(outer), (Bytes{0x04, 0, 0, 0, 0x02, 0x00, 'h', 'i'}));

    outer.SeekFront();
    Buffer copy;
    copy.mReadBitPos = 3;
    ASSERT_TRUE(outer.ReadBuffer(copy));
    EXPECT_EQ(Contents(copy), Contents(inner));
    EXPECT_EQ(copy.GetBitLength(), 32u);
    EXPECT_EQ(copy.GetWriteBitPos(), 32u);
    EXPECT_EQ(copy.mReadBitPos, 3u);  // the target's read position is left alone
}

TEST(BufferWriteTest, OverlongTextsAreCutToTheCountThatFits) {
    Buffer buffer;
    const std::string longText(Buffer::kMaxStringLength + 10, 'x');
    EXPECT_FALSE(buffer.WriteString(longText));
    EXPECT_TRUE(buffer.WriteString("end"));
    buffer.SeekFront();
    EXPECT_EQ(buffer.ReadString(), longText.substr(0, Buffer::kMaxStringLength));
    EXPECT_EQ(buffer.ReadString(), "end");  // the stream stayed in step
    EXPECT_FALSE(buffer.HasReadError());

    Buffer wide;
    EXPECT_FALSE(wide.WriteWideString(std::wstring(Buffer::kMaxStringLength + 1, L'w')));
    wide.SeekFront();
    EXPECT_EQ(wide.ReadWideString().size(), Buffer::kMaxStringLength);
}

TEST(BufferWriteTest, WritingAfterAShrinkContinuesAfterTheKeptBytes) {
    Buffer buffer;
    buffer.WriteInt32(0x44332211);
    buffer.Resize(2);
    buffer.WriteByte(0x99);
    EXPECT_EQ(Contents(buffer), (Bytes{0x11, 0x22, 0x99}));
    EXPECT_EQ(buffer.GetBitLength(), 24u);
    EXPECT_EQ(buffer.GetWriteBitPos(), 24u);
}

TEST(BufferBitTest, ReadAtBitOffsetCombinesNeighbouringBytes) {
    Buffer buffer = FromBytes({0xAB, 0xCD});
    buffer.mReadBitPos = 4;
    EXPECT_EQ(buffer.ReadByte(), 0xDA);
    EXPECT_EQ(buffer.mReadBitPos, 12u);
    EXPECT_FALSE(buffer.HasReadError());
    // Byte 2 is missing: 0, position unchanged.
    EXPECT_EQ(buffer.ReadByte(), 0);
    EXPECT_EQ(buffer.mReadBitPos, 12u);
    EXPECT_TRUE(buffer.HasReadError());
}

TEST(BufferBitTest, UnalignedRoundTripOfTypedValues) {
    // Data written after a 3-bit prefix reads back from bit 3.
    Buffer source;
    source.WriteInt32(0x12345678);
    source.WriteInt16(-300);
    source.WriteString("bits");
    const Bytes aligned = Contents(source);

    Bytes shifted(aligned.size() + 1, 0);
    for (std::size_t i = 0; i < aligned.size(); ++i) {
        shifted[i] |= static_cast<std::uint8_t>(aligned[i] << 3);
        shifted[i + 1] |= static_cast<std::uint8_t>(aligned[i] >> 5);
    }
    Buffer reader = FromBytes(shifted);
    reader.mReadBitPos = 3;
    EXPECT_EQ(reader.ReadInt32(), 0x12345678);
    EXPECT_EQ(reader.ReadInt16(), -300);
    EXPECT_EQ(reader.ReadString(), "bits");
    EXPECT_FALSE(reader.HasReadError());
}

TEST(BufferReadTest, TypedValuesRoundTrip) {
    Buffer buffer;
    buffer.WriteByte(200);
    buffer.WriteBoolean(true);
    buffer.WriteChar('\xF0');
    buffer.WriteInt16(-12345);
    buffer.WriteInt32(-123456789);
    buffer.WriteFloat(-2.5f);
    buffer.WriteInt64(-1234567890123456789LL);
    buffer.WriteDouble(3.141592653589793);
    buffer.WriteWideString(L"\u00e9\U0001F600");
    buffer.WriteByteVector({9, 8, 7});

    buffer.SeekFront();
    EXPECT_EQ(buffer.ReadByte(), 200);
    EXPECT_TRUE(buffer.ReadBoolean());
    EXPECT_EQ(buffer.ReadChar(), static_cast<char>(-16));
    EXPECT_EQ(buffer.ReadInt16(), -12345);
    EXPECT_EQ(buffer.ReadInt32(), -123456789);
    EXPECT_EQ(buffer.ReadFloat(), -2.5f);
    EXPECT_EQ(buffer.ReadInt64(), -1234567890123456789LL);
    EXPECT_EQ(buffer.ReadDouble(), 3.141592653589793);
    EXPECT_EQ(buffer.ReadWideString(), L"\u00e9\U0001F600");
    Bytes vector{1};
    EXPECT_TRUE(buffer.ReadByteVector(vector));
    EXPECT_EQ(vector, (Bytes{9, 8, 7}));
    EXPECT_TRUE(buffer.AtEnd());
    EXPECT_EQ(buffer.GetBytesLeft(), 0u);
    EXPECT_FALSE(buffer.HasReadError());
}

TEST(BufferReadTest, MatrixAndPointHelpers) {
    Buffer buffer;
    for (int i = 0; i < 9; ++i)
        buffer.WriteFloat(static_cast<float>(i) + 0.5f);
    buffer.WriteDouble(1.25);
    buffer.WriteDouble(-7.75);
    buffer.SeekFront();
    const auto matrix = buffer.ReadFloatArray9();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(matrix[i], static_cast<float>(i) + 0.5f);
    const auto point = buffer.ReadDoublePairAsFloats();
    EXPECT_EQ(point.first, 1.25f);
    EXPECT_EQ(point.second, -7.75f);
}

TEST(BufferReadTest, ShortFixedReadsKeepLowBytesAndStopAtEnd) {
    Buffer ff = FromBytes({0xFF, 0xFF});
    EXPECT_EQ(ff.ReadInt16(), -1);

    Buffer cut = FromBytes({0x01, 0x02});
    EXPECT_EQ(cut.ReadInt32(), 0x0201);
    EXPECT_EQ(cut.mReadBitPos, 16u);
    EXPECT_TRUE(cut.AtEnd());
    EXPECT_TRUE(cut.HasReadError());

    Buffer empty;
    EXPECT_EQ(empty.ReadByte(), 0);
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_EQ(empty.GetBytesLeft(), 0u);
    EXPECT_EQ(empty.GetDataPtr(), nullptr);

    Buffer bytes = FromBytes({0x11, 0x22});
    std::uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    bytes.ReadBytes(out, sizeof out);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x11, 0x22, 0, 0}));
}

TEST(BufferReadTest, StringCountRules) {
    // A negative count is refused without consuming anything after it.
    Buffer negative = FromBytes({0xFF, 0xFF, 0x61});
    EXPECT_EQ(negative.ReadString(), "");
    EXPECT_EQ(negative.mReadBitPos, 16u);
    EXPECT_TRUE(negative.HasReadError());

    Buffer zero = FromBytes({0x00, 0x00, 0x61});
    EXPECT_EQ(zero.ReadString(), "");
    EXPECT_EQ(zero.mReadBitPos, 16u);
    EXPECT_FALSE(zero.HasReadError());

    // With a single byte left, that byte is the count.
    Buffer single = FromBytes({0x00});
    EXPECT_EQ(single.ReadString(), "");
    EXPECT_TRUE(single.AtEnd());

    Buffer nothing;
    EXPECT_EQ(nothing.ReadWideString(), L"");
}

TEST(BufferReadTest, StringsCutShortArePaddedWithNuls) {
    struct Case {
        const char* name;
        Bytes data;
        std::string text;
    };
    const Case cases[] = {
        {"cut short", {0x05, 0x00, 0x61, 0x62}, std::string("ab\0\0\0", 5)},
        {"only the count", {0x03, 0x00}, std::string(3, '\0')},
        {"the largest count", {0xFF, 0x7F, 0x61}, "a" + std::string(0x7FFE, '\0')},
    };
    for (const Case& c : cases) {
        Buffer buffer = FromBytes(c.data);
        EXPECT_EQ(buffer.ReadString(), c.text) << c.name;
        EXPECT_TRUE(buffer.HasReadError()) << c.name;
        EXPECT_TRUE(buffer.AtEnd()) << c.name;
    }
    Buffer wide = FromBytes({0x02, 0x00, 0x61, 0, 0, 0, 0x62, 0});
    EXPECT_EQ(wide.ReadWideString(), std::wstring(L"a") + L'b');
    EXPECT_TRUE(wide.HasReadError());
    EXPECT_TRUE(wide.AtEnd());
}

TEST(BufferReadTest, VectorCountsBeyondTheDataAreRejectedNotPadded) {
    struct Case {
        const char* name;
        Bytes data;
    };
    const Case cases[] = {
        {"vector cut short", {0x03, 0, 0, 0, 0x01, 0x02}},
        {"vector of 2 GiB", {0xFF, 0xFF, 0xFF, 0x7F, 0x01}},
        {"vector count cut short", {0x01, 0x00}},
    };
    for (const Case& c : cases) {
        Buffer buffer = FromBytes(c.data);
        Bytes out{42};
        EXPECT_FALSE(buffer.ReadByteVector(out)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        EXPECT_TRUE(buffer.HasReadError()) << c.name;
        EXPECT_TRUE(buffer.AtEnd()) << c.name;
    }
}

TEST(BufferReadTest, NegativeVectorCountGivesEmptyVectorAndError) {
    Buffer buffer = FromBytes({0xFE, 0xFF, 0xFF, 0xFF, 0x07});
    Bytes out{1, 2};
    EXPECT_FALSE(buffer.ReadByteVector(out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(buffer.mReadBitPos, 32u);
    EXPECT_EQ(buffer.ReadByte(), 0x07);

    Buffer empty = FromBytes({0, 0, 0, 0});
    EXPECT_TRUE(empty.ReadByteVector(out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(empty.HasReadError());
}

TEST(BufferReadTest, ReadLineSkipsCarriageReturnsAndStopsAtLineFeedOrNul) {
    Buffer buffer = FromBytes({0x61, 0x0D, 0x62, 0x0A, 0x63, 0x00, 0x64});
    EXPECT_EQ(buffer.ReadLine(), "ab");
    EXPECT_EQ(buffer.mReadBitPos, 32u);
    EXPECT_EQ(buffer.ReadLine(), "c");
    EXPECT_EQ(buffer.ReadLine(), "d");  // ends at the end of the data
    EXPECT_TRUE(buffer.AtEnd());
    EXPECT_EQ(buffer.ReadLine(), "");

    Buffer written;
    written.WriteLine("first");
    written.WriteLine("second");
    written.SeekFront();
    EXPECT_EQ(written.ReadLine(), "first");
    EXPECT_EQ(written.ReadLine(), "second");
}

TEST(BufferWholeTest, ResizeClampsPositionsAndZeroFills) {
    Buffer buffer = FromBytes({1, 2, 3, 4, 5, 6});
    buffer.mReadBitPos = 40;
    buffer.Resize(2);
    EXPECT_EQ(buffer.mReadBitPos, 16u);
    EXPECT_EQ(buffer.GetWriteBitPos(), 16u);
    EXPECT_EQ(buffer.GetDataLen(), 2u);
    buffer.Resize(4);
    EXPECT_EQ(Contents(buffer), (Bytes{1, 2, 0, 0}));
    EXPECT_EQ(buffer.mReadBitPos, 16u);
    EXPECT_EQ(buffer.GetBytesLeft(), 2u);
}

TEST(BufferWholeTest, AllocZeroedSetDataAndClear) {
    Buffer buffer;
    buffer.WriteInt32(7);
    buffer.AllocZeroed(5);
    EXPECT_EQ(Contents(buffer), Bytes(5, 0));
    EXPECT_EQ(buffer.GetBitLength(), 40u);
    EXPECT_EQ(buffer.GetWriteBitPos(), 0u);
    EXPECT_EQ(buffer.mReadBitPos, 0u);
    ASSERT_NE(buffer.GetDataPtr(), nullptr);
    buffer.GetDataPtr()[0] = 0x2A;
    EXPECT_EQ(buffer.ReadByte(), 0x2A);

    // SetData keeps the read position.
    buffer.SetDataBytes("\x01\x02\x03", 3);
    EXPECT_EQ(buffer.mReadBitPos, 8u);
    EXPECT_EQ(buffer.GetWriteBitPos(), 24u);
    EXPECT_EQ(buffer.ReadByte(), 0x02);

    const std::size_t capacity = buffer.GetData().capacity();
    buffer.Clear();
    EXPECT_EQ(buffer.GetDataLen(), 0u);
    EXPECT_EQ(buffer.GetBitLength(), 0u);
    EXPECT_EQ(buffer.mReadBitPos, 0u);
    EXPECT_EQ(buffer.GetWriteBitPos(), 0u);
    EXPECT_EQ(buffer.GetData().capacity(), capacity);
}

TEST(BufferWholeTest, MoveTakesTheContentsAndEmptiesTheSource) {
    Buffer source = FromBytes({1, 2, 3});
    source.mReadBitPos = 8;
    Buffer target(std::move(source));
    EXPECT_EQ(Contents(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(target.ReadByte(), 2);
    EXPECT_EQ(source.GetDataLen(), 0u);  // NOLINT: checking the moved-from state on purpose
    EXPECT_TRUE(source.AtEnd());
}

TEST(BufferWholeTest, ReserveOnlyEverGrowsToTheExactSize) {
    Buffer buffer;
    buffer.Reserve(100);
    EXPECT_EQ(buffer.GetData().capacity(), 100u);
    buffer.Reserve(10);
    EXPECT_EQ(buffer.GetData().capacity(), 100u);
    EXPECT_EQ(buffer.GetDataLen(), 0u);
}

TEST(BufferWholeTest, SeekFrontRewindsAndClearsTheReadError) {
    Buffer buffer = FromBytes({5});
    buffer.ReadInt32();
    ASSERT_TRUE(buffer.HasReadError());
    buffer.SeekFront();
    EXPECT_FALSE(buffer.HasReadError());
    EXPECT_EQ(buffer.ReadByte(), 5);
}

TEST(BufferTextTest, ToWideStringDecodesUtf8) {
    struct Case {
        Bytes data;
        std::wstring expected;
    };
    const Case cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, L"A"},                  // byte-order mark dropped
        {{0x41, 0xFF, 0x42}, L"A"},                        // stops at an invalid byte
        {{0x68, 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}, L"h\u00e9\U0001F600"},
        {{0x41, 0xEF, 0xBB, 0xBF}, L"A\uFEFF"},            // only a leading mark is dropped
        {{}, L""},
    };
    for (const Case& c : cases) {
        Buffer buffer = FromBytes(c.data);
        buffer.mReadBitPos = 8;
        EXPECT_EQ(buffer.ToWideString(), c.expected);
        EXPECT_EQ(buffer.mReadBitPos, 8u);
    }
}
