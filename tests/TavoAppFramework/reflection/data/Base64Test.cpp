#include "TavoAppFramework/reflection/data/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Tavo::Base64;
using Tavo::Buffer;

std::string EncodeText(const Base64& codec, const std::string& bytes) {
    std::string out(Base64::EncodedLength(bytes.size()), '?');
    const size_t written = codec.Encode(out.data(), bytes.data(), bytes.size());
    EXPECT_LE(written, out.size());
    out.resize(written);
    return out;
}

// Decodes text and returns the bytes up to the returned position.
std::string DecodeText(const Base64& codec, const std::string& text, Buffer& buffer) {
    const uint8_t* end = codec.Decode(buffer, text.data(), text.size());
    const uint8_t* start = buffer.GetDataPtr();
    if (start == nullptr) {
        EXPECT_EQ(end, nullptr);
        return {};
    }
    EXPECT_GE(end, start);
    EXPECT_LE(end, start + buffer.GetDataLen());
    return std::string(reinterpret_cast<const char*>(start), static_cast<size_t>(end - start));
}

struct Vector {
    const char* plain;
    const char* standard;
    const char* urlSafe;
};

// RFC 4648 section 10, plus the URL-safe form without padding.
const Vector kRfcVectors[] = {
    {"", "", ""},
    {"f", "Zg==", "Zg"},
    {"fo", "Zm8=", "Zm8"},
    {"foo", "Zm9v", "Zm9v"},
    {"foob", "Zm9vYg==", "Zm9vYg"},
    {"fooba", "Zm9vYmE=", "Zm9vYmE"},
    {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
    {"abc", "YWJj", "YWJj"},
    {"ab", "YWI=", "YWI"},
};

TEST(Base64Test, EncodesAndDecodesRfcVectorsInBothAlphabets) {
    const Base64 standard;
    const Base64 urlSafe(Base64::kUrlSafe);
    for (const Vector& v : kRfcVectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(EncodeText(standard, v.plain), v.standard);
        EXPECT_EQ(EncodeText(urlSafe, v.plain), v.urlSafe);
        Buffer buffer;
        EXPECT_EQ(DecodeText(standard, v.standard, buffer), v.plain);
        EXPECT_EQ(DecodeText(urlSafe, v.urlSafe, buffer), v.plain);
    }
}

TEST(Base64Test, AlphabetsDifferOnlyInTheLastTwoCharacters) {
    const Base64 standard;
    const Base64 urlSafe(Base64::kUrlSafe);
    const std::string bytes = "\xfb\xff\xbf";  // 111110 111111 111110 111111
    EXPECT_EQ(EncodeText(standard, bytes), "+/+/");
    EXPECT_EQ(EncodeText(urlSafe, bytes), "-_-_");
    EXPECT_EQ(EncodeText(standard, "\xfb\xff"), "+/8=");
    EXPECT_EQ(EncodeText(urlSafe, "\xfb\xff"), "-_8");

    Buffer buffer;
    EXPECT_EQ(DecodeText(standard, "+/+/", buffer), bytes);
    EXPECT_EQ(DecodeText(urlSafe, "-_-_", buffer), bytes);
    // Each codec stops at the other's characters.
    EXPECT_EQ(DecodeText(standard, "-_-_", buffer), "");
    EXPECT_EQ(DecodeText(urlSafe, "+/+/", buffer), "");
}

TEST(Base64Test, ModesAndPadCharacters) {
    EXPECT_EQ(Base64().GetMode(), Base64::kStandard);
    EXPECT_EQ(Base64().GetPadChar(), '=');
    EXPECT_EQ(Base64(Base64::kUrlSafe).GetPadChar(), '\0');
    EXPECT_EQ(Base64(7).GetMode(), Base64::kStandard);  // anything but 1 is standard
    EXPECT_STREQ(Base64(7).GetAlphabet(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    EXPECT_STREQ(Base64(1).GetAlphabet(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
}

TEST(Base64Test, EncodedLengthIsRoomForPaddedText) {
    EXPECT_EQ(Base64::EncodedLength(0), 0u);
    EXPECT_EQ(Base64::EncodedLength(1), 4u);
    EXPECT_EQ(Base64::EncodedLength(3), 4u);
    EXPECT_EQ(Base64::EncodedLength(4), 8u);
    EXPECT_EQ(Base64::EncodedLength(300), 400u);
}

TEST(Base64Test, DecodeFillsABufferOfFixedSizeWithZerosAfterTheData) {
    const Base64 codec;
    Buffer buffer;
    const uint8_t* end = codec.Decode(buffer, "YWJj", 4);
    ASSERT_NE(buffer.GetDataPtr(), nullptr);
    EXPECT_EQ(end, buffer.GetDataPtr() + 3);
    ASSERT_EQ(buffer.GetDataLen(), 8u);  // (4 + 2) / 3 * 4
    EXPECT_EQ(std::memcmp(buffer.GetDataPtr(), "abc\0\0\0\0\0", 8), 0);

    // Bits left over from an incomplete group are not data.
    end = codec.Decode(buffer, "Zh==", 4);
    EXPECT_EQ(end, buffer.GetDataPtr() + 1);
    EXPECT_EQ(buffer.GetDataPtr()[0], 'f');
    EXPECT_EQ(buffer.GetDataPtr()[1], 0);
}

TEST(Base64Test, DecodeStopsAtTheFirstCharacterOutsideTheAlphabet) {
    const Base64 standard;
    const Base64 urlSafe(Base64::kUrlSafe);
    Buffer buffer;
    EXPECT_EQ(DecodeText(standard, "YWJj\nZGVm", buffer), "abc");     // line break
    EXPECT_EQ(DecodeText(standard, "YWJj ZGVm", buffer), "abc");      // space
    EXPECT_EQ(DecodeText(standard, "YW=JjZGVm", buffer), "a");        // pad character
    EXPECT_EQ(DecodeText(urlSafe, std::string("YWJj\0ZGVm", 9), buffer), "abc");  // NUL
    EXPECT_EQ(DecodeText(urlSafe, "YWJj=ZGVm", buffer), "abc");       // '=' is outside the alphabet
    EXPECT_EQ(DecodeText(standard, "!", buffer), "");
    EXPECT_EQ(buffer.GetDataLen(), 4u);
    // The decoded part stays in the buffer, the rest is zero.
    EXPECT_EQ(DecodeText(standard, "YWJjZG*Vm", buffer), "abcd");
    EXPECT_EQ(buffer.GetDataLen(), 12u);
    for (size_t i = 4; i < buffer.GetDataLen(); ++i) EXPECT_EQ(buffer.GetDataPtr()[i], 0) << i;
}

TEST(Base64Test, EmptyInputDecodesToAnEmptyBuffer) {
    Buffer buffer;
    buffer.SetDataBytes("xyz", 3);
    EXPECT_EQ(Base64().Decode(buffer, "", 0), nullptr);
    EXPECT_EQ(buffer.GetDataLen(), 0u);
}

TEST(Base64Test, EveryByteValueRoundTripsAtEveryTailLength) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    for (int mode : {Base64::kStandard, Base64::kUrlSafe}) {
        const Base64 codec(mode);
        for (size_t length : {size_t{254}, size_t{255}, size_t{256}}) {
            const std::string bytes = all.substr(0, length);
            const std::string text = EncodeText(codec, bytes);
            if (mode == Base64::kStandard)
                EXPECT_EQ(text.size(), Base64::EncodedLength(length));
            else
                EXPECT_EQ(text.find('='), std::string::npos);
            Buffer buffer;
            EXPECT_EQ(DecodeText(codec, text, buffer), bytes) << "mode " << mode << " length " << length;
        }
    }
}

}  // namespace
