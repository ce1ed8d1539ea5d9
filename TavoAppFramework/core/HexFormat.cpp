/*
 * Converts bytes and words to hex text and single hex digits back to numbers.
 */
#include "TavoAppFramework/core/HexFormat.h"

#include "TavoAppFramework/core/FormatString.h"

namespace Tavo {

std::string HexOfBytes(const std::uint8_t* bytes, std::size_t length) {
    std::string text;
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i)
        text += FormatString("%02x", static_cast<unsigned>(bytes[i]));
    return text;
}

std::string HexOfWord(std::uint32_t word) {
    return FormatString("%08x", static_cast<unsigned>(word));
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    // Letters continue after the ten digits: 'c' gives 2 + 10 = 12.
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace Tavo
