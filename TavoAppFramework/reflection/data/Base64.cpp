#include "TavoAppFramework/reflection/data/Base64.h"

#include <array>

namespace Tavo {
namespace {

// Marks a character outside the alphabet in the reverse tables.
constexpr std::uint8_t kInvalid = 65;

using ReverseTable = std::array<std::uint8_t, 256>;

constexpr ReverseTable MakeReverseTable(const char* alphabet) {
    ReverseTable table{};
    for (auto& entry : table) entry = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

// Fixed by the alphabets, so they are computed at compile time: no thread can
// ever see a half-filled table.
constexpr ReverseTable kStandardReverse =
    MakeReverseTable("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
constexpr ReverseTable kUrlSafeReverse =
    MakeReverseTable("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");

}  // namespace

Base64::Base64(int mode) {
    if (mode == kUrlSafe) {
        mMode = kUrlSafe;
        mAlphabet = kUrlSafeAlphabet;
        mPad = '\0';
    }
}

std::size_t Base64::Encode(char* output, const void* input, std::size_t n) const {
    const auto* in = static_cast<const std::uint8_t*>(input);
    char* out = output;
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        *out++ = mAlphabet[(group >> 18) & 0x3F];
        *out++ = mAlphabet[(group >> 12) & 0x3F];
        *out++ = mAlphabet[(group >> 6) & 0x3F];
        *out++ = mAlphabet[group & 0x3F];
    }
    const std::size_t rest = n - i;
    if (rest == 1) {
        const std::uint32_t group = std::uint32_t{in[i]} << 16;
        *out++ = mAlphabet[(group >> 18) & 0x3F];
        *out++ = mAlphabet[(group >> 12) & 0x3F];
        if (mPad != '\0') {
            *out++ = mPad;
            *out++ = mPad;
        }
    } else if (rest == 2) {
        const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8);
        *out++ = mAlphabet[(group >> 18) & 0x3F];
        *out++ = mAlphabet[(group >> 12) & 0x3F];
        *out++ = mAlphabet[(group >> 6) & 0x3F];
        if (mPad != '\0') *out++ = mPad;
    }
    return static_cast<std::size_t>(out - output);
}

std::uint8_t* Base64::Decode(Buffer& output, const char* text, std::size_t length) const {
    output.AllocZeroed((length + 2) / 3 * 4);
    std::uint8_t* data = output.GetDataPtr();
    if (data == nullptr) return nullptr;

    const ReverseTable& reverse = (mMode == kUrlSafe) ? kUrlSafeReverse : kStandardReverse;
    std::size_t complete = 0;  // bytes fully decoded
    unsigned phase = 0;        // position of the next character within its group of four
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == mPad) break;  // for the URL-safe codec this is the NUL
        const std::uint8_t bits = reverse[static_cast<unsigned char>(c)];
        if (bits == kInvalid) break;
        switch (phase) {
            case 0:
                data[complete] = static_cast<std::uint8_t>(bits << 2);
                break;
            case 1:
                data[complete] = static_cast<std::uint8_t>(data[complete] | (bits >> 4));
                ++complete;
                data[complete] = static_cast<std::uint8_t>(bits << 4);
                break;
            case 2:
                data[complete] = static_cast<std::uint8_t>(data[complete] | (bits >> 2));
                ++complete;
                data[complete] = static_cast<std::uint8_t>(bits << 6);
                break;
            default:
                data[complete] = static_cast<std::uint8_t>(data[complete] | bits);
                ++complete;
                break;
        }
        phase = (phase + 1) & 3;
    }
    // Leftover bits of an incomplete group are not data: keep the promise
    // that everything after the decoded bytes is zero.
    if (phase != 0) data[complete] = 0;
    return data + complete;
}

}  // namespace Tavo
