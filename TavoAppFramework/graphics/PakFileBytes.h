#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

// The whole file through the pak layer (archives first, then the disk); false when it cannot be
// opened or read whole, or is larger than maxBytes (refused before it is copied).
bool ReadPakFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes = SIZE_MAX);

}  // namespace Tavo
