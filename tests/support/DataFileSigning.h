#pragma once

// Signs data files as the maker's signing tool does, with a key of the tests' own (never the
// program's: the built-in public key is a build setting): the signature text of a file's
// contents, to be written to its ".sig" companion.

#include <cstdint>
#include <string>
#include <string_view>

#include "TavoAppFramework/app/application/TavoApp.h"
#include "TavoAppFramework/core/hashing/BigInt.h"

namespace Tavo::test {

// The public half, as SetSignatureKey takes it.
inline constexpr std::string_view kTestSignatureModulus = "BFAEDEE4EE69212511678B1D";
inline constexpr std::string_view kTestSignatureExponent = "11";

// The hexadecimal signature text of `contents` for build stamp `stamp`.
inline std::string TestDataFileSignature(const std::string& contents, uint32_t stamp = 0)
{
    const BigInt modulus{kTestSignatureModulus};
    const BigInt privateExponent(std::string_view("A921D3BAF0795814EB46B595"));
    const std::string digest =
        TavoApp::SignatureDigestHex(reinterpret_cast<const uint8_t*>(contents.data()), contents.size(), stamp);
    const BigInt s = BigInt::ModPow(BigInt(std::string_view(digest)), privateExponent, modulus);
    // Most significant digit first.
    std::string hex;
    for (int bit = ((s.BitLength() + 3) / 4) * 4 - 4; bit >= 0; bit -= 4) {
        int nibble = 0;
        for (int k = 3; k >= 0; --k)
            nibble = nibble * 2 + (s.TestBit(bit + k) ? 1 : 0);
        hex += "0123456789ABCDEF"[nibble];
    }
    return hex;
}

}  // namespace Tavo::test
