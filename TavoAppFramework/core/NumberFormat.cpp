/*
 * Turns text into integers and doubles and numbers into text. The public parsers for narrow and
 * wide text forward to one template per number kind, which walks the characters up to the
 * terminating NUL and fails on the first one its grammar does not allow. The integer formatters
 * split a value into an unsigned magnitude and a sign and leave the digits to FormatGroupedDigits.
 */
#include "TavoAppFramework/core/NumberFormat.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace Tavo {

namespace {

// The start every parsed number shares: false for a null or empty text;
// otherwise a leading '-' is taken and `first` is the index after it.
template <typename Char>
bool TakeSign(const Char* text, std::size_t& first, bool& negative) {
    first = 0;
    negative = false;
    // Only a text with no characters at all is refused here. A lone '-' passes, and the callers'
    // loops then find nothing to read and leave the result at 0.
    if (!text || text[0] == Char('\0'))
        return false;
    if (text[0] == Char('-')) {
        negative = true;
        first = 1;
    }
    return true;
}

template <typename Char>
bool ParseInt64Impl(const Char* text, std::int64_t& value) {
    value = 0;
    std::size_t i = 0;
    bool negative = false;
    if (!TakeSign(text, i, negative))
        return false;

    bool hex = false;
    std::uint64_t result = 0;  // unsigned: overflow wraps instead of being undefined
    for (; text[i] != Char('\0'); ++i) {
        const Char c = text[i];
        if (!hex && c >= Char('0') && c <= Char('9')) {
            result = result * 10 + static_cast<std::uint64_t>(c - Char('0'));
        } else if ((c == Char('x') || c == Char('X')) && i == 1 && !hex && result == 0) {
            // Accepted only as the second character and while the value is still 0: "0x1F" gives
            // 31, while "1x5" fails. From here on the hex branches take over the decimal digits
            // too.
            hex = true;
        } else if (hex && c >= Char('0') && c <= Char('9')) {
            result = result * 16 + static_cast<std::uint64_t>(c - Char('0'));
        } else if (hex && c >= Char('a') && c <= Char('f')) {
            result = result * 16 + static_cast<std::uint64_t>(c - Char('a') + 10);
        } else if (hex && c >= Char('A') && c <= Char('F')) {
            result = result * 16 + static_cast<std::uint64_t>(c - Char('A') + 10);
        } else {
            // Digits read so far live in result, so a failure such as "12a" yields 0 and not 12.
            value = 0;
            return false;
        }
    }
    // Negating in unsigned arithmetic also covers the smallest value: for "-9223372036854775808"
    // the magnitude 2^63 negates to itself and converts to the minimum.
    value = static_cast<std::int64_t>(negative ? (0 - result) : result);
    return true;
}

template <typename Char>
bool ParseIntImpl(const Char* text, std::int32_t& value) {
    // Parsed into a local, because ParseInt64Impl writes 0 on failure and the caller's value must
    // survive that.
    std::int64_t wide = 0;
    if (!ParseInt64Impl(text, wide))
        return false;
    // Keeps the low 32 bits without a range check: "4294967295" gives -1 and "4294967297" gives 1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
    return true;
}

template <typename Char>
bool ParseDoubleImpl(const Char* text, double& value) {
    value = 0.0;
    std::size_t i = 0;
    bool negative = false;
    if (!TakeSign(text, i, negative))
        return false;

    double result = 0.0;
    bool inFraction = false;
    // Weight of the next fraction digit. For "1.25" the result goes from 1 to 1 + 2 * 0.1 and then
    // adds 5 * 0.01.
    double place = 0.1;
    for (; text[i] != Char('\0'); ++i) {
        const Char c = text[i];
        if (c >= Char('0') && c <= Char('9')) {
            const double digit = static_cast<double>(c - Char('0'));
            if (inFraction) {
                result += digit * place;
                place /= 10.0;
            } else {
                result = result * 10.0 + digit;
            }
        } else if (c == Char('.') && !inFraction) {
            // A second '.' no longer matches this branch and ends in the failure below.
            inFraction = true;
        } else if (c == Char('f') && text[i + 1] == Char('\0')) {
            // The look-ahead stays within the text, since the current character is not the
            // terminator. An 'f' followed by anything else is a failure.
            break;
        } else {
            value = 0.0;
            return false;
        }
    }
    value = negative ? -result : result;
    return true;
}

} // namespace

bool ParseInt64(const char* text, std::int64_t& value) { return ParseInt64Impl(text, value); }
bool ParseInt64(const wchar_t* text, std::int64_t& value) { return ParseInt64Impl(text, value); }
// The string overloads pass c_str(), so parsing stops at an embedded NUL and what follows it is
// ignored.
bool ParseInt64(const std::string& text, std::int64_t& value) { return ParseInt64Impl(text.c_str(), value); }
bool ParseInt64(const std::wstring& text, std::int64_t& value) { return ParseInt64Impl(text.c_str(), value); }

bool ParseInt(const char* text, std::int32_t& value) { return ParseIntImpl(text, value); }
bool ParseInt(const wchar_t* text, std::int32_t& value) { return ParseIntImpl(text, value); }
bool ParseInt(const std::string& text, std::int32_t& value) { return ParseIntImpl(text.c_str(), value); }
bool ParseInt(const std::wstring& text, std::int32_t& value) { return ParseIntImpl(text.c_str(), value); }

bool ParseDouble(const char* text, double& value) { return ParseDoubleImpl(text, value); }
bool ParseDouble(const wchar_t* text, double& value) { return ParseDoubleImpl(text, value); }
bool ParseDouble(const std::string& text, double& value) { return ParseDoubleImpl(text.c_str(), value); }
bool ParseDouble(const std::wstring& text, double& value) { return ParseDoubleImpl(text.c_str(), value); }

std::wstring FormatGroupedDigits(std::uint64_t magnitude, bool negative, std::wstring_view grouping,
                                 std::wstring_view separator) {
    // The digit loop produces nothing for 0, so it is answered here, without a sign even when
    // negative is set.
    if (magnitude == 0)
        return L"0";

    // Just the first character counts: L"3" gives groups of three, and 0 stands for no grouping.
    const int groupSize = (!grouping.empty() && grouping[0] > L'0') ? static_cast<int>(grouping[0] - L'0') : 0;
    const wchar_t groupSeparator = separator.empty() ? wchar_t(0x00A0) : separator[0];

    // Digits from the least significant end, then reversed.
    std::wstring reversed;
    int inGroup = 0;
    while (magnitude != 0) {
        // The separator is written only when another digit is due, so 123456 gets no leading one.
        // For 1234567 the loop builds "765,432,1", which reverses to "1,234,567".
        if (groupSize > 0 && inGroup == groupSize) {
            reversed.push_back(groupSeparator);
            inGroup = 0;
        }
        reversed.push_back(static_cast<wchar_t>(L'0' + magnitude % 10));
        magnitude /= 10;
        ++inGroup;
    }
    // Appended last so that the reversal brings it to the front.
    if (negative)
        reversed.push_back(L'-');
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

std::wstring FormatGroupedInt(std::int32_t value) {
    const bool negative = value < 0;
    // Negate as unsigned so that the smallest value works too.
    const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    return FormatGroupedDigits(magnitude, negative, NumberGrouping, NumberGroupSeparator);
}

std::wstring FormatGroupedUInt(std::uint32_t value) {
    return FormatGroupedDigits(value, false, NumberGrouping, NumberGroupSeparator);
}

std::wstring FormatGroupedInt64(std::int64_t value) {
    const bool negative = value < 0;
    // The subtraction runs in 64 bits, so the smallest value yields the magnitude
    // 9223372036854775808, which a signed negation could not represent.
    const std::uint64_t magnitude = negative ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return FormatGroupedDigits(magnitude, negative, NumberGrouping, NumberGroupSeparator);
}

std::wstring FormatGroupedUInt64(std::uint64_t value) {
    return FormatGroupedDigits(value, false, NumberGrouping, NumberGroupSeparator);
}

std::string FormatFloat(const float& value, int precision) {
    std::ostringstream out;
    // Keeps '.' as the decimal point and digits ungrouped, whatever global locale the program has
    // set.
    out.imbue(std::locale::classic());
    // With no fixed or scientific flag this counts significant digits, not decimals: 1234567 at
    // precision 3 becomes "1.23e+06".
    out.precision(precision);
    out << value;
    return out.str();
}

} // namespace Tavo
