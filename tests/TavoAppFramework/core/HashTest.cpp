/*
 * Checks MD5, SHA-1, SHA-256 and CRC-32 against known results, and the incremental interfaces
 * against one-shot hashing. The helpers run a context through init, updates and final, then turn
 * the digest into hex for comparison with a shared table of messages. Further tests reach into the
 * contexts and the SHA-1 building blocks to check counters, padding and round functions that a
 * digest of a short message would not exercise.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "TavoAppFramework/core/hashing/Crc32.h"
#include "TavoAppFramework/core/HexFormat.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/core/hashing/SHA256.h"

namespace {

// 0..n-1 of "abc...z0123456789" repeated: crosses the one/two-block padding
// boundaries at 55, 56, 63, 64 and 65 bytes.
std::string PatternMessage(std::size_t length) {
    // The 36 characters do not divide evenly into 64, so neighbouring blocks of a long message
    // differ: in 300 bytes the blocks start at pattern offsets 0, 28, 20, 12 and 4. Hashing one
    // block twice or in the wrong order would change the digest.
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    while (text.size() < length)
        text += alphabet;
    return text.substr(0, length);
}

// Hashes the text in pieces of the given size; the default 0 stands for a single piece. Empty text
// makes no update call at all, so its digest comes from init and final alone.
std::string Sha256Hex(const std::string& text, std::size_t chunk = 0) {
    Tavo::Sha256Context context;
    Tavo::Sha256Init(context);
    if (chunk == 0)
        chunk = text.size() == 0 ? 1 : text.size();
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        // The last piece is whatever remains: 300 bytes in chunks of 129 go in as 129, 129 and 42.
        const std::size_t n = std::min(chunk, text.size() - at);
        Tavo::Sha256Update(context, text.data() + at, static_cast<std::uint32_t>(n));
    }
    std::uint8_t digest[32];
    Tavo::Sha256Final(context, digest);
    return Tavo::HexOfBytes(digest, sizeof digest);
}

// The MD5 counterpart has no default for chunk, which must be at least 1 because the loop advances
// by it.
std::string Md5HexChunked(const std::string& text, std::size_t chunk) {
    Tavo::MD5Context context;
    Tavo::MD5Init(context);
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        const std::size_t n = std::min(chunk, text.size() - at);
        Tavo::MD5Update(context, text.data() + at, static_cast<std::uint32_t>(n));
    }
    std::uint8_t digest[16];
    // MD5Final takes the digest first and the context second, the reverse of Sha256Final.
    Tavo::MD5Final(digest, context);
    return Tavo::HexOfBytes(digest, sizeof digest);
}

// The message is an owned string because some are built at run time; the expected digests point at
// literals, in lower-case hex of 32, 40 and 64 characters.
struct DigestCase {
    std::string message;
    const char* md5;
    const char* sha1;
    const char* sha256;
};

// 56 bytes, or 448 bits. With the 0x80 marker and the 8-byte length that makes 65, one too many
// for a block, so the padding spills into a second one. The next message has 112 bytes and needs
// 121, which fits into two blocks.
const std::string kNist448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const std::string kNist896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
    "mnopqrstnopqrstu";

// The table copies the two messages above, so it has to stay below them: within one source file,
// such objects are initialised in the order of their definitions.
const DigestCase kDigestCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {kNist448, "8215ef0796a20bcaaae116d3876c664a", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {kNist896, "03dd8807a93175fb062dfb55dc7d359c", "a49b2446a02c645bf419f995b67091253a04a259",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {PatternMessage(55), "a49d85aaac8495cbb53b120f3b987478", "9417250bc0374774aca7eb68c46fb2e973625354",
     "82a01e3dd9cf63b32f2137747c00d92aeacfcea35dc58b37cf6b01fbcd7b5092"},
    {PatternMessage(56), "0b74570ac5c5b441888f67619534aa88", "f26289a06d084688d78a5afd746377c5697b2283",
     "24d78d38b3e044ec7100a06261c63a1e94f48928104858fe5576aea695db1e6f"},
    {PatternMessage(63), "87d2cdc81ca700a7259acd6bc75abf0b", "895811cf8168d800dfd5eeac937947ef1a71a92a",
     "b499f29a5bed5082ce023ec3a5e7f7df025e37906d05391cdeea9b6a2d1f1a8e"},
    {PatternMessage(64), "bbd17cbd1784152cd93cca62dee11b5b", "54396de580466a1e29f03d1131851484a596192a",
     "9811e1ddf569b14d62a237a466700c99034c0836d098a02b2bd146265489c068"},
    {PatternMessage(65), "39da148ae70842bc58abffba06b4dafe", "52702aaee39ca9c001e3c0e8f3a0ab58f39b13a1",
     "4e43e86934fadc32af139ed8d8dbd9cc1c1e9468ddcc136e0c64669f0b116bd2"},
};

}  // namespace

TEST(DigestTest, PublishedAndBoundaryVectors) {
    for (const DigestCase& c : kDigestCases) {
        SCOPED_TRACE("message of " + std::to_string(c.message.size()) + " bytes");
        EXPECT_EQ(Tavo::MD5ToHexString(c.message), c.md5);
        EXPECT_EQ(Tavo::SHA1HexOfString(c.message), c.sha1);
        EXPECT_EQ(Sha256Hex(c.message), c.sha256);
    }
}

TEST(DigestTest, IncrementalUpdatesMatchOneShot) {
    const std::string message = PatternMessage(300);
    const std::string md5 = Tavo::MD5ToHexString(message);
    const std::string sha256 = Sha256Hex(message);
    // The sizes leave the internal buffer in different states. With 63, the second update fills
    // the block with one byte and keeps 62; with 64 the buffer stays empty between updates; 129
    // brings two whole blocks plus one byte.
    for (std::size_t chunk : {1u, 7u, 55u, 63u, 64u, 65u, 129u}) {
        EXPECT_EQ(Md5HexChunked(message, chunk), md5) << chunk;
        EXPECT_EQ(Sha256Hex(message, chunk), sha256) << chunk;
    }
}

TEST(DigestTest, MillionAs) {
    // A million bytes are exactly 15625 blocks, so the padding gets a block of its own. The chunks
    // of 1000 used for SHA-256 are 15 blocks and 40 bytes, so updates keep starting in the middle
    // of a block.
    const std::string million(1000000, 'a');
    EXPECT_EQ(Tavo::MD5ToHexString(million), "7707d6ae4e027c70eea2a935c2296f21");
    EXPECT_EQ(Tavo::SHA1HexOfString(million), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(Sha256Hex(million, 1000), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(MD5Test, RfcTestSuite) {
    const std::pair<std::string, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, expected] : suite)
        EXPECT_EQ(Tavo::MD5ToHexString(text), expected) << '"' << text << '"';
}

TEST(MD5Test, FinalWipesTheContextAndCountsCarryIntoTheHighWord) {
    Tavo::MD5Context context;
    Tavo::MD5Init(context);
    EXPECT_EQ(context.state[0], 0x67452301u);
    EXPECT_EQ(context.state[3], 0x10325476u);
    // 2^29 bytes of updates overflow the low bit-count word exactly once.
    context.count[0] = 0xFFFFFFF8u;
    // The counter is in bits: one byte adds 8 to 0xFFFFFFF8, which wraps the low word to 0 and
    // carries 1 into the high word.
    Tavo::MD5Update(context, "x", 1);
    EXPECT_EQ(context.count[0], 0u);
    EXPECT_EQ(context.count[1], 1u);

    std::uint8_t digest[16];
    Tavo::MD5Final(digest, context);
    const Tavo::MD5Context zero{};
    // The comparison covers the whole object, so state, counters and buffered input must all be
    // zero. A wiped context no longer holds the MD5 start values and needs MD5Init before it can
    // be used again.
    EXPECT_EQ(std::memcmp(&context, &zero, sizeof context), 0);
}

// Digest bytes up to the first zero byte are read as hex digits: a byte that is the character of a
// digit gives its value, others give 0. For "url215" the two bytes 0x32 are the character '2', so
// the digits 00020200 make 2*65536 + 2*256 = 131584. Sixteen digits just fill 64 bits; "file10"
// comes to 0x7000000003000000.
TEST(MD5Test, DigestToDecimalKeepsHexCharacterBytesBeforeTheFirstZero) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // Digest 00 4e ...: nothing before the zero byte.
        {"t168", "0"},
        // 76 7d b7 32 a2 32 c7 ab 00 ...: the digits 0 0 0 2 0 2 0 0.
        {"url215", "131584"},
        // 77 48 27 81 39 d3 8d 46 41 da 00 ...: 0 0 0 0 9 0 0 F A 0.
        {"url289", "9441184"},
        // No zero byte: all 16 bytes count.
        {"file10", "8070450532298260480"},
        // No byte of this digest is a hex-digit character.
        {"abc", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tavo::MD5DigestToDecimalString(c.text), c.expected) << c.text;
}

TEST(SHA1Test, RoundFunctions) {
    const Tavo::SHA1::f1 choose;
    const Tavo::SHA1::f2 parity;
    const Tavo::SHA1::f3 majority;
    const Tavo::SHA1::RoundFunction& f = choose;
    // Each set bit of the first word picks the bit of the second, each clear bit that of the
    // third: the upper half comes from 0x12345678, the lower from 0x9ABCDEF0.
    EXPECT_EQ(f(0xFFFF0000u, 0x12345678u, 0x9ABCDEF0u), 0x1234DEF0u);
    EXPECT_EQ(parity(0xF0F0F0F0u, 0xFF00FF00u, 0x0000FFFFu), 0x0FF0F00Fu);
    // The second and third words are complements here, so they disagree in every bit and the first
    // word decides. In the next case the first word is zero, leaving only bits set in both others.
    EXPECT_EQ(majority(0xFF00FF00u, 0xF0F0F0F0u, 0x0F0F0F0Fu), 0xFF00FF00u);
    EXPECT_EQ(majority(0x00000000u, 0xF0F0F0F0u, 0xFF000000u), 0xF0000000u);
}

TEST(SHA1Test, PaddingFillsOneOrTwoBlocks) {
    const std::uint8_t tail[64] = {};
    struct Case {
        std::size_t tailLength;
        std::size_t blocks;
    };
    // 55 bytes plus the marker and the 8-byte length come to exactly 64; from 56 on a second block
    // is needed. A tail of 0 still yields a full block of padding.
    for (const Case c : {Case{0, 1}, Case{55, 1}, Case{56, 2}, Case{63, 2}}) {
        // The total length is passed separately from the tail, as if one 64-byte block had already
        // been hashed. The length field must count the whole message, not just the tail.
        const auto padded = Tavo::SHA1::Pad(tail, c.tailLength, 64 + c.tailLength);
        ASSERT_EQ(padded.size(), 64 * c.blocks) << c.tailLength;
        EXPECT_EQ(padded[c.tailLength], 0x80) << c.tailLength;
        // The bit count is stored big-endian. For a tail of 55 it is 119 * 8 = 952 = 0x03B8, so
        // the last byte is 0xB8 and the one before it 0x03.
        const std::uint64_t bits = (64 + c.tailLength) * 8;
        EXPECT_EQ(padded[padded.size() - 1], static_cast<std::uint8_t>(bits)) << c.tailLength;
        EXPECT_EQ(padded[padded.size() - 2], static_cast<std::uint8_t>(bits >> 8)) << c.tailLength;
    }
}

TEST(SHA1Test, StreamAndObjectResults) {
    Tavo::SHA1 sha;
    std::istringstream input(kNist896);
    const Tavo::SHA1::Digest digest = sha.HashStream(input);
    // The digest is five 32-bit words; the first and last match the first and last eight hex
    // characters. The object keeps the result, so ToHexString can be called after hashing.
    EXPECT_EQ(digest[0], 0xa49b2446u);
    EXPECT_EQ(digest[4], 0x3a04a259u);
    EXPECT_EQ(sha.ToHexString(), "a49b2446a02c645bf419f995b67091253a04a259");
    EXPECT_EQ(sha.ToHexString().size(), 40u);
}

TEST(SHA1Test, HexOfFileMatchesHexOfItsContents) {
    // mkstemp replaces the X characters in place, so the path has to be a writable array. The
    // descriptor is closed at once, since only the reserved name is needed.
    char path[] = "/tmp/tavo_sha1_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The explicit length 2 keeps the zero byte, which would otherwise end the literal. The total
    // of 192 bytes is three whole blocks, so the file ends on a block boundary with no partial
    // tail.
    const std::string contents = PatternMessage(128) + std::string("\0\xff", 2) + PatternMessage(62);
    ASSERT_EQ(contents.size() % 64, 0u);
    {
        // The inner scope closes the stream, which flushes it, before the file is read back by
        // name.
        std::ofstream out(path, std::ios::binary);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    }
    EXPECT_EQ(Tavo::SHA1HexOfFile(path), Tavo::SHA1HexOfString(contents));
    std::remove(path);
    // A file that cannot be opened reads as the empty message.
    EXPECT_EQ(Tavo::SHA1HexOfFile(path), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(SHA256Test, ZeroLengthUpdateLeavesTheContextAlone) {
    Tavo::Sha256Context context;
    Tavo::Sha256Init(context);
    Tavo::Sha256Update(context, "abc", 3);
    // The snapshot is taken with three bytes already fed in, so the comparison would also reveal a
    // disturbed buffer or count.
    Tavo::Sha256Context before = context;
    Tavo::Sha256Update(context, nullptr, 0);
    EXPECT_EQ(std::memcmp(&before, &context, sizeof context), 0);
    // SHA-256 counts bytes here, whereas the MD5 context counts bits.
    EXPECT_EQ(context.countLow, 3u);
}

TEST(SHA256Test, ByteCountCarriesIntoTheHighWord) {
    // A message whose length needs the high word: 2^32 + 3 bytes would take
    // too long, so start the counter just below the carry.
    Tavo::Sha256Context context;
    Tavo::Sha256Init(context);
    context.countLow = 0xFFFFFFC0u;  // a whole number of blocks
    // The start value is 2^32 - 64, so 66 more bytes reach 2^32 + 2: the high word becomes 1 and
    // the low word 2.
    Tavo::Sha256Update(context, "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123", 66);
    EXPECT_EQ(context.countHigh, 1u);
    EXPECT_EQ(context.countLow, 2u);
}

TEST(Crc32Test, MsbFirstWithoutInversion) {
    EXPECT_EQ(Tavo::Crc32Msb(0, "abc", 3), 0x2c17398cu);
    // With a zero or negative length no byte is read and the incoming value is returned unchanged.
    EXPECT_EQ(Tavo::Crc32Msb(0x12345678u, "abc", 0), 0x12345678u);
    EXPECT_EQ(Tavo::Crc32Msb(0x12345678u, "abc", -5), 0x12345678u);
    // The catalogue check values of the same polynomial with other framing.
    EXPECT_EQ(Tavo::Crc32Msb(0xFFFFFFFFu, "123456789", 9), 0x0376E6E7u);
    // The caller supplies the start value and does any final inversion. All ones without
    // inversion, as above, is the framing known as CRC-32/MPEG-2; zero with inversion is
    // CRC-32/CKSUM.
    EXPECT_EQ(Tavo::Crc32Msb(0, "123456789", 9) ^ 0xFFFFFFFFu, 0x765E7680u);
    // Running values chain.
    const std::uint32_t first = Tavo::Crc32Msb(0, "1234", 4);
    // Splitting works because the returned value is the raw running state. An inversion inside the
    // function would have to be undone before each next piece.
    EXPECT_EQ(Tavo::Crc32Msb(first, "56789", 5), Tavo::Crc32Msb(0, "123456789", 9));
}
