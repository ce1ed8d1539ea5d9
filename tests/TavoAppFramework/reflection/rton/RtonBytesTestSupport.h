#pragma once

// Building expected RTON byte sequences in tests.

#include <cstdint>
#include <string>
#include <vector>

namespace RtonBytesTest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The characters of a text, without a terminator.
inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A 32-bit value, little-endian.
inline Bytes U32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

}  // namespace RtonBytesTest
