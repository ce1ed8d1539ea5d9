#pragma once

#include <cstdint>

namespace Tavo {

// CRC-32 with the polynomial 0x04C11DB7 fed most significant bit first, no
// reflection and no inversion: the caller supplies the starting value and
// receives the running value. Resource name checks use it.
// A length of 0 or below returns the value unchanged.
std::uint32_t Crc32Msb(std::uint32_t value, const void* bytes, std::int32_t length);

}  // namespace Tavo
