#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tavo {

// Lowercase hex text of a byte sequence, two digits per byte ("%02x" each).
std::string HexOfBytes(const std::uint8_t* bytes, std::size_t length);

// Exactly eight lowercase hex digits, leading zeros kept ("%08x").
std::string HexOfWord(std::uint32_t word);

// Value of one hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(char c);

}  // namespace Tavo
