#pragma once

#include <cstdint>
#include <string>

namespace Tavo {

// MD5 message digest (RFC 1321). Request checksums, digests of structured
// data and the names of partial-download cache files use it.
struct MD5Context {
    std::uint32_t state[4];  // A, B, C, D
    std::uint32_t count[2];  // message length in bits, low word first
    std::uint8_t block[64];  // input not yet processed
};

void MD5Init(MD5Context& context);
void MD5Update(MD5Context& context, const void* bytes, std::uint32_t length);
// Writes the 16-byte digest, then wipes the whole context.
void MD5Final(std::uint8_t digest[16], MD5Context& context);
void MD5Transform(std::uint32_t state[4], const std::uint8_t block[64]);

// MD5 of the text's bytes as 32 lowercase hex digits.
std::string MD5ToHexString(const std::string& text);

// Decimal name used for the cache files of resumable downloads: the digest
// bytes before the first zero byte, read as a text of hex digits (bytes that
// are not hex-digit characters count as the digit 0), as a decimal number.
// Existing cache files are found again only by exactly this rule, so it is
// kept as it is even though unrelated texts often share a name.
std::string MD5DigestToDecimalString(const std::string& text);

}  // namespace Tavo
