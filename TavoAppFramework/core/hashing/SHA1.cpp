/*
 * Computes SHA-1 digests of streams, strings and files. HashStream reads 64-byte blocks and runs
 * each through BlockToWords and ProcessBlock, which updates mState; the short last read goes to
 * Finish, which pads it and processes the closing one or two blocks. The state is not reset
 * between messages, so the helper functions at the end create a new object for each digest.
 * ToHexString reads mState and is therefore called after hashing.
 */
#include "TavoAppFramework/core/hashing/SHA1.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "TavoAppFramework/core/HexFormat.h"

namespace Tavo {

namespace {

constexpr std::uint32_t Sha1RotateLeft(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

}  // namespace

std::uint32_t SHA1::f1::operator()(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
    return (x & y) | (~x & z);
}

std::uint32_t SHA1::f2::operator()(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
    return x ^ y ^ z;
}

// Bitwise majority: where y and z agree their bit is the result, and where they differ x decides.
std::uint32_t SHA1::f3::operator()(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
    return (y & z) ^ ((y ^ z) & x);
}

SHA1::SHA1()
    : mState{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0}, mSchedule(80, 0) {
    static constexpr std::uint32_t kConstants[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    // Shared by every object; local statics so objects built during static
    // initialisation elsewhere still find them constructed.
    static const f1 choose;
    static const f2 parity;
    static const f3 majority;
    static const RoundFunction* const kFunctions[4] = {&choose, &parity, &majority, &parity};
    mRoundConstants.reserve(80);
    mRoundFunctions.reserve(80);
    // Constants and functions are spread out to one entry per step, changing every 20 steps, so
    // ProcessBlock can index them directly by t.
    for (int t = 0; t < 80; ++t) {
        mRoundConstants.push_back(kConstants[t / 20]);
        mRoundFunctions.push_back(kFunctions[t / 20]);
    }
}

// Words are read most significant byte first and fill the first 16 schedule entries; ProcessBlock
// derives the other 64 from them, so this has to run first.
void SHA1::BlockToWords(const std::uint8_t block[64]) {
    for (int t = 0; t < 16; ++t) {
        mSchedule[t] = (static_cast<std::uint32_t>(block[4 * t]) << 24) |
                       (static_cast<std::uint32_t>(block[4 * t + 1]) << 16) |
                       (static_cast<std::uint32_t>(block[4 * t + 2]) << 8) |
                       static_cast<std::uint32_t>(block[4 * t + 3]);
    }
}

void SHA1::ProcessBlock() {
    for (int t = 16; t < 80; ++t)
        mSchedule[t] = Sha1RotateLeft(mSchedule[t - 3] ^ mSchedule[t - 8] ^ mSchedule[t - 14] ^ mSchedule[t - 16], 1);
    mA = mState[0];
    mB = mState[1];
    mC = mState[2];
    mD = mState[3];
    mE = mState[4];
    for (int t = 0; t < 80; ++t) {
        // Computed from all five registers before any of them moves; the assignments below then
        // run from mE upwards so that each old value is passed on before being overwritten.
        mTemp = Sha1RotateLeft(mA, 5) + (*mRoundFunctions[t])(mB, mC, mD) + mE + mRoundConstants[t] + mSchedule[t];
        mE = mD;
        mD = mC;
        mC = Sha1RotateLeft(mB, 30);
        mB = mA;
        mA = mTemp;
    }
    mState[0] += mA;
    mState[1] += mB;
    mState[2] += mC;
    mState[3] += mD;
    mState[4] += mE;
}

std::vector<std::uint8_t> SHA1::Pad(const std::uint8_t* tail, std::size_t tailLength,
                                    std::uint64_t messageLength) {
    // Only a partial block is ever a tail; anything longer is cut to 63 bytes.
    if (tailLength > 63)
        tailLength = 63;
    // The tail, the 0x80 marker and 8 length bytes must fit: 55 + 1 + 8 is exactly 64, while a
    // tail of 56 needs a second block.
    const std::size_t total = tailLength <= 55 ? 64 : 128;
    std::vector<std::uint8_t> padded(total, 0);
    if (tailLength > 0)
        std::copy(tail, tail + tailLength, padded.begin());
    padded[tailLength] = 0x80;
    const std::uint64_t bitLength = messageLength * 8;
    // The length in bits fills the last 8 bytes, most significant byte first.
    for (int i = 0; i < 8; ++i)
        padded[total - 1 - i] = static_cast<std::uint8_t>(bitLength >> (8 * i));
    return padded;
}

SHA1::Digest SHA1::Finish(const std::uint8_t* tail, std::size_t tailLength) {
    // HashStream adds only full blocks to mByteCount, so the tail is added here for the length
    // field.
    const std::vector<std::uint8_t> padded = Pad(tail, tailLength, mByteCount + tailLength);
    for (std::size_t offset = 0; offset < padded.size(); offset += 64) {
        BlockToWords(padded.data() + offset);
        ProcessBlock();
    }
    return {mState[0], mState[1], mState[2], mState[3], mState[4]};
}

SHA1::Digest SHA1::HashStream(std::istream& input) {
    std::uint8_t block[64];
    for (;;) {
        input.read(reinterpret_cast<char*>(block), sizeof block);
        const auto got = static_cast<std::size_t>(input.gcount());
        // A short read marks the end of the input. When the length is a multiple of 64, the next
        // read gets 0 bytes and Finish processes a block of pure padding.
        if (got < sizeof block)
            return Finish(block, got);
        mByteCount += 64;
        BlockToWords(block);
        ProcessBlock();
    }
}

SHA1::Digest SHA1::HashString(const std::string& text) {
    std::istringstream input(text);
    return HashStream(input);
}

std::string SHA1::ToHexString() const {
    std::string text;
    text.reserve(40);
    for (std::uint32_t word : mState)
        text += HexOfWord(word);
    return text;
}

std::string SHA1HexOfString(const std::string& text) {
    SHA1 sha;
    sha.HashString(text);
    return sha.ToHexString();
}

std::string SHA1HexOfFile(const std::string& path) {
    SHA1 sha;
    std::ifstream file(path, std::ios::binary);
    if (file.is_open()) {
        sha.HashStream(file);
    } else {
        // A file that cannot be opened gives the digest of empty input, so the caller cannot tell
        // it from an empty file by the result.
        std::istringstream empty;
        sha.HashStream(empty);
    }
    return sha.ToHexString();
}

}  // namespace Tavo
