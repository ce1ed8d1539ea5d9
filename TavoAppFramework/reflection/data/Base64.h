#pragma once

#include <cstddef>
#include <cstdint>

#include "TavoAppFramework/core/Buffer.h"

namespace Tavo {

// Base64 codec for binary payloads and Base64-wrapped JSON bodies.
// Mode 0 is the standard alphabet ("+/") with "=" padding; mode 1 is the
// URL-safe alphabet ("-_") without padding.
class Base64 {
public:
    static constexpr int kStandard = 0;
    static constexpr int kUrlSafe = 1;

    Base64() = default;
    // kUrlSafe selects the URL-safe codec; any other value the standard one.
    explicit Base64(int mode);

    int GetMode() const { return mMode; }
    const char* GetAlphabet() const { return mAlphabet; }
    // The pad character, or '\0' for the unpadded URL-safe codec.
    char GetPadChar() const { return mPad; }

    // Room Encode needs for n input bytes: (n + 2) / 3 * 4. Also an upper
    // bound for the unpadded form.
    static std::size_t EncodedLength(std::size_t n) { return (n + 2) / 3 * 4; }

    // Writes the Base64 text of n bytes to output (which must hold
    // EncodedLength(n) characters) and returns the number written. No NUL is added.
    std::size_t Encode(char* output, const void* input, std::size_t n) const;

    // Decodes text[0, length) into output. The buffer is first set to
    // (length + 2) / 3 * 4 zero bytes and keeps that length, so the decoded
    // bytes are always followed by zeros. Decoding stops silently at the pad
    // character (at a NUL for the URL-safe codec) or at the first character
    // outside the alphabet, white space and line ends included. Returns the
    // address just after the last complete decoded byte (the buffer's data
    // pointer when nothing was decoded; null when the buffer is empty).
    std::uint8_t* Decode(Buffer& output, const char* text, std::size_t length) const;

private:
    int mMode = kStandard;
    const char* mAlphabet = kStandardAlphabet;
    char mPad = '=';

    static constexpr const char* kStandardAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr const char* kUrlSafeAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
};

}  // namespace Tavo
