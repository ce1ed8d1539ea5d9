/*
 * Computes a CRC-32 one byte at a time from a table of 256 precomputed remainders, with the whole
 * state in the value passed in and returned, so data may be fed in consecutive pieces.
 */
#include "TavoAppFramework/core/hashing/Crc32.h"

#include <array>

namespace Tavo {

namespace {

using CrcTable = std::array<std::uint32_t, 256>;

// Entry i is the register after the eight bits of byte i. For i = 1 the bit reaches the top after
// seven shifts, and the eighth gives 0x04C11DB7.
CrcTable BuildTable() {
    constexpr std::uint32_t kPolynomial = 0x04C11DB7;
    CrcTable table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t reg = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x80000000u) != 0 ? (reg << 1) ^ kPolynomial : reg << 1;
        table[i] = reg;
    }
    return table;
}

// Built once, on first use; the static's initialisation is thread-safe.
const CrcTable& Table() {
    static const CrcTable table = BuildTable();
    return table;
}

}  // namespace

std::uint32_t Crc32Msb(std::uint32_t value, const void* bytes, std::int32_t length) {
    if (length <= 0 || bytes == nullptr)
        return value;
    const CrcTable& table = Table();
    const auto* input = static_cast<const std::uint8_t*>(bytes);
    // The top byte leaves the register and, combined with the input byte, selects the remainder to
    // fold into the other three.
    for (std::int32_t i = 0; i < length; ++i)
        value = table[((value >> 24) ^ input[i]) & 0xFF] ^ (value << 8);
    return value;
}

}  // namespace Tavo
