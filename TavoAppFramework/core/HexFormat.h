#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tavo {

// Lowercase hex text of a byte sequence, two digits per byte ("%02x" each).
std::string HexOfBytes(const std::uint8_t* bytes, std::size_t length);

// Exactly eight lowercase hex digits, leading zeros kept ("%08x").
std::string HexOfWord(std::uint32_t word);

}  // namespace Tavo
