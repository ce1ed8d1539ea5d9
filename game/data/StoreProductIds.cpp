/*
 * Keeps the process-wide product id prefix, which callers change through the returned reference,
 * and reads the number a text starts with.
 */
#include "game/data/StoreProductIds.h"

#include <cctype>
#include <cstdlib>

namespace Tavo {

std::string& StoreIdPrefixSetting()
{
    static std::string prefix = "com.krusp.match3";
    return prefix;
}

float StoreLeadingNumber(const char* text)
{
    if (text == nullptr)
        return 0.0f;
    // Only plain decimal numbers count: "inf", "nan" and hexadecimal text read as 0.
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    // A point needs a digit after it: "-.5" passes, while "." gives 0.
    if (!std::isdigit(static_cast<unsigned char>(*p)) && !(*p == '.' && std::isdigit(static_cast<unsigned char>(p[1]))))
        return 0.0f;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return 0.0f;
    return std::strtof(text, nullptr);
}

}  // namespace Tavo
