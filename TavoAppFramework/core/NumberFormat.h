#pragma once

// Parsing and formatting of numbers.
//
// The parsers accept exactly the simple grammars the game's data uses and
// report failure by their result; they never look at the locale and never
// report overflow (integers wrap in 64 bits).

#include <cstdint>
#include <string>
#include <string_view>

namespace Tavo {

// Process-wide number-format settings. Grouping: its first character minus '0'
// is the number of digits per group; '0' or below (or an empty text) turns
// grouping off. Separator: its first character goes between groups; an empty
// text means U+00A0 (no-break space).
inline constexpr std::wstring_view NumberGrouping = L"3";
inline constexpr std::wstring_view NumberGroupSeparator = L",";

// Optional '-', then decimal digits, or "0x"/"0X" followed by hexadecimal
// digits of either case. On success writes the value and returns true; on
// failure writes 0 and returns false. "-" and "0x" alone give 0 and true.
bool ParseInt64(const char* text, std::int64_t& value);
bool ParseInt64(const wchar_t* text, std::int64_t& value);
bool ParseInt64(const std::string& text, std::int64_t& value);
bool ParseInt64(const std::wstring& text, std::int64_t& value);

// ParseInt64, keeping the low 32 bits; on failure `value` is left untouched.
bool ParseInt(const char* text, std::int32_t& value);
bool ParseInt(const wchar_t* text, std::int32_t& value);
bool ParseInt(const std::string& text, std::int32_t& value);
bool ParseInt(const std::wstring& text, std::int32_t& value);

// Optional '-', digits, an optional '.' with fraction digits, and an optional
// 'f' as the very last character ("1.5f"). No exponent, no white space.
// On failure writes 0 and returns false.
bool ParseDouble(const char* text, double& value);
bool ParseDouble(const wchar_t* text, double& value);
bool ParseDouble(const std::string& text, double& value);
bool ParseDouble(const std::wstring& text, double& value);

// Decimal text with digit-group separators from the settings above
// (1234567 -> "1,234,567"); '-' before negative values.
std::wstring FormatGroupedInt(std::int32_t value);
std::wstring FormatGroupedUInt(std::uint32_t value);
std::wstring FormatGroupedInt64(std::int64_t value);
std::wstring FormatGroupedUInt64(std::uint64_t value);
// The same with explicit settings.
std::wstring FormatGroupedDigits(std::uint64_t magnitude, bool negative, std::wstring_view grouping,
                                 std::wstring_view separator);

// General notation with `precision` significant digits, trailing zeros
// dropped, exponent form for very large or small values (3.14159, 3 -> "3.14").
std::string FormatFloat(const float& value, int precision);

} // namespace Tavo
