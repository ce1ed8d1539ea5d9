#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace Tavo {

// SHA-1 (FIPS 180-4) of one message read from a stream or a text. Picture
// cache names, record checksums and file digests use it.
class SHA1 {
public:
    // The three round functions, stateless; one shared instance of each.
    class RoundFunction {
    public:
        virtual ~RoundFunction() = default;
        virtual std::uint32_t operator()(std::uint32_t x, std::uint32_t y, std::uint32_t z) const = 0;
    };
    class f1 final : public RoundFunction {  // choose
    public:
        std::uint32_t operator()(std::uint32_t x, std::uint32_t y, std::uint32_t z) const override;
    };
    class f2 final : public RoundFunction {  // parity
    public:
        std::uint32_t operator()(std::uint32_t x, std::uint32_t y, std::uint32_t z) const override;
    };
    class f3 final : public RoundFunction {  // majority
    public:
        std::uint32_t operator()(std::uint32_t x, std::uint32_t y, std::uint32_t z) const override;
    };

    using Digest = std::array<std::uint32_t, 5>;

    SHA1();

    // Hash the whole text / stream and finish the digest. An object hashes one
    // message; a second call continues from the finished state.
    Digest HashString(const std::string& text);
    Digest HashStream(std::istream& input);

    // The five state words as 40 lowercase hex digits.
    std::string ToHexString() const;
    const std::vector<std::uint32_t>& State() const { return mState; }

    // Steps of the hash, usable on their own.
    void BlockToWords(const std::uint8_t block[64]);
    void ProcessBlock();
    // Tail followed by 0x80, zeros and the 64-bit big-endian bit length of a
    // message of messageLength bytes, padded to a whole number of blocks.
    static std::vector<std::uint8_t> Pad(const std::uint8_t* tail, std::size_t tailLength,
                                         std::uint64_t messageLength);
    Digest Finish(const std::uint8_t* tail, std::size_t tailLength);

private:
    std::vector<std::uint32_t> mRoundConstants;
    std::vector<std::uint32_t> mState;
    std::vector<std::uint32_t> mSchedule;
    std::vector<const RoundFunction*> mRoundFunctions;
    std::uint32_t mA = 0, mB = 0, mC = 0, mD = 0, mE = 0, mTemp = 0;
    std::uint64_t mByteCount = 0;
};

// SHA-1 of the text's bytes, 40 lowercase hex digits.
std::string SHA1HexOfString(const std::string& text);
// SHA-1 of a file's bytes; a file that cannot be opened reads as empty.
std::string SHA1HexOfFile(const std::string& path);

}  // namespace Tavo
