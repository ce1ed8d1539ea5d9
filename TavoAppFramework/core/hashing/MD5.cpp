/*
 * Computes MD5 digests and turns them into text. A context goes through MD5Init, any number of
 * MD5Update calls and one MD5Final; it carries the chaining state, the length in bits and the
 * bytes of an unfinished block. MD5Update passes every full 64-byte block to MD5Transform, and
 * MD5Final feeds padding and length through the same path. The two string functions share
 * DigestOf, which runs this sequence over a whole text, and differ in how they write the digest.
 */
#include "TavoAppFramework/core/hashing/MD5.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "TavoAppFramework/core/hashing/BigInt.h"
#include "TavoAppFramework/core/HexFormat.h"

namespace Tavo {

namespace {

// n must lie between 1 and 31, because a shift by 32 is undefined; the amounts in kShift run from
// 4 to 23.
constexpr std::uint32_t RotateLeft(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// F takes the bits of y where x is set and those of z elsewhere; G does the same with z as the
// selector between x and y.
constexpr std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
constexpr std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
constexpr std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
constexpr std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// Per-round shift amounts and sine-derived constants of the four rounds.
constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Shifting the bytes out, lowest first, gives the same output whatever the byte order of the
// machine.
void EncodeLittleEndian(std::uint8_t* out, const std::uint32_t* words, std::size_t wordCount) {
    for (std::size_t i = 0; i < wordCount; ++i) {
        for (int b = 0; b < 4; ++b)
            out[4 * i + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
    }
}

void DigestOf(const std::string& text, std::uint8_t digest[16]) {
    MD5Context context;
    MD5Init(context);
    // The update takes 32-bit lengths; feed longer texts in chunks.
    const char* data = text.data();
    std::size_t left = text.size();
    // An empty text skips the loop, and the digest then comes from the padding alone.
    while (left > 0) {
        const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(left, 0x40000000));
        MD5Update(context, data, chunk);
        data += chunk;
        left -= chunk;
    }
    MD5Final(digest, context);
}

}  // namespace

void MD5Init(MD5Context& context) {
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.count[0] = 0;
    context.count[1] = 0;
    std::memset(context.block, 0, sizeof context.block);
}

void MD5Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = static_cast<std::uint32_t>(block[4 * i]) |
               (static_cast<std::uint32_t>(block[4 * i + 1]) << 8) |
               (static_cast<std::uint32_t>(block[4 * i + 2]) << 16) |
               (static_cast<std::uint32_t>(block[4 * i + 3]) << 24);
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int step = 0; step < 64; ++step) {
        std::uint32_t mixed = 0;
        int index = 0;
        switch (step / 16) {
        case 0:
            mixed = F(b, c, d);
            index = step;
            break;
        case 1:
            mixed = G(b, c, d);
            // Each round reads all 16 words once in its own order: this one starts 1, 6, 11, the
            // next 5, 8, 11 and the last 0, 7, 14.
            index = (5 * step + 1) % 16;
            break;
        case 2:
            mixed = H(b, c, d);
            index = (3 * step + 5) % 16;
            break;
        default:
            mixed = I(b, c, d);
            index = (7 * step) % 16;
            break;
        }
        // Uses the old a, so it has to come before the registers move along. Sums wrap modulo
        // 2^32, as the algorithm requires.
        const std::uint32_t rotated = RotateLeft(a + mixed + x[index] + kSine[step], kShift[step]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5Update(MD5Context& context, const void* bytes, std::uint32_t length) {
    const auto* input = static_cast<const std::uint8_t*>(bytes);
    // The count is in bits; divided by 8 and taken modulo 64 it tells how many bytes already wait
    // in the block.
    std::uint32_t index = (context.count[0] >> 3) & 0x3F;
    const std::uint32_t addedBits = length << 3;
    context.count[0] += addedBits;
    // An unsigned sum smaller than one of its parts has wrapped, so the high word takes the carry.
    if (context.count[0] < addedBits)
        ++context.count[1];
    // These are the three bits that length << 3 pushed out: a length of 0x20000000 adds 0 to the
    // low word and 1 here.
    context.count[1] += length >> 29;

    const std::uint32_t partLength = 64 - index;
    std::uint32_t i = 0;
    if (length >= partLength) {
        std::memcpy(&context.block[index], input, partLength);
        MD5Transform(context.state, context.block);
        for (i = partLength; i + 63 < length; i += 64) {
            std::memcpy(context.block, input + i, 64);
            MD5Transform(context.state, context.block);
        }
        // The waiting bytes have been processed, so the rest goes to the start of the block. If
        // the block was not filled, index stays and the input is appended.
        index = 0;
    }
    if (length > i)
        std::memcpy(&context.block[index], input + i, length - i);
}

void MD5Final(std::uint8_t digest[16], MD5Context& context) {
    std::uint8_t bits[8];
    // The length is saved before padding, because the MD5Update calls below also advance the
    // count.
    EncodeLittleEndian(bits, context.count, 2);
    static const std::uint8_t kPadding[64] = {0x80};
    const std::uint32_t index = (context.count[0] >> 3) & 0x3F;
    // Padding brings the block to 56 bytes, leaving 8 for the length. With 10 bytes waiting it is
    // 46; with 56 there is no room left, so 64 bytes run into another block. At least one byte is
    // added, for the 0x80 marker.
    const std::uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, kPadding, padLength);
    MD5Update(context, bits, 8);
    EncodeLittleEndian(digest, context.state, 4);
    std::memset(&context, 0, sizeof context);
}

std::string MD5ToHexString(const std::string& text) {
    std::uint8_t digest[16];
    DigestOf(text, digest);
    return HexOfBytes(digest, sizeof digest);
}

std::string MD5DigestToDecimalString(const std::string& text) {
    std::uint8_t digest[16];
    DigestOf(text, digest);
    std::size_t taken = 0;
    // A digest starting with the bytes '1', 'f', 0 is read as hex 1f and gives "31"; one starting
    // with a zero byte gives "0".
    while (taken < sizeof digest && digest[taken] != 0)
        ++taken;
    const BigInt number(std::string_view(reinterpret_cast<const char*>(digest), taken));
    return number.ToString();
}

}  // namespace Tavo
