#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

// The whole file through the pak layer (archives first, then the disk); false when it cannot be
// opened or read whole.
bool ReadPakFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace Tavo
