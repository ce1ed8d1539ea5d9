#pragma once

#include <cstdint>

namespace Tavo {

// SHA-256 (FIPS 180-4); device and user identifiers are derived with it.
struct Sha256Context {
    std::uint32_t countLow;   // message length in bytes, low word
    std::uint32_t countHigh;  // carry word of the byte count
    std::uint32_t state[8];
    std::uint8_t block[64];   // input not yet processed
};

void Sha256Init(Sha256Context& context);
// A length of 0 leaves the context untouched.
void Sha256Update(Sha256Context& context, const void* bytes, std::uint32_t length);
// Writes the 32-byte digest; the context is not cleared.
void Sha256Final(Sha256Context& context, std::uint8_t digest[32]);
void Sha256Transform(std::uint32_t state[8], const std::uint8_t block[64]);

}  // namespace Tavo
