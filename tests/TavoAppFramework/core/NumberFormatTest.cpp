/*
 * Pins down text-to-number parsing and number-to-text formatting, mostly through tables of input
 * and expected result. The integer and floating-point tables run once with narrow and once with
 * wide text, so both forms must agree. Output variables start with a value that no row expects,
 * which reveals whether a failed parse overwrites them or leaves them alone.
 */
#include "TavoAppFramework/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace number_format_test {

using namespace Tavo;

namespace {

// Widens char by char without decoding, which is correct for the plain ASCII texts in these
// tables.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

} // namespace

TEST(ParseInt64Test, Table) {
    struct Case {
        std::string text;
        bool ok;
        std::int64_t value;
    };
    // A lone sign or a bare 0x counts as zero, while empty text fails. The hex prefix has to stand
    // at the very start, so it combines neither with a sign nor with an extra leading zero. A
    // value one above the maximum wraps to the minimum instead of failing.
    const Case cases[] = {
        {"0", true, 0},
        {"123", true, 123},
        {"-12", true, -12},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"0xabcDEF", true, 0xABCDEF},
        {"-", true, 0},
        {"0x", true, 0},
        {"9223372036854775807", true, std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},  // wraps
        {"", false, 0},
        {"-0x10", false, 0},
        {"00x1", false, 0},
        {"1x2", false, 0},
        {"12a", false, 0},
        {" 12", false, 0},
        {"+5", false, 0},
        {"0xG", false, 0},
        {"1-", false, 0},
    };
    for (const Case& c : cases) {
        std::int64_t value = 77;
        EXPECT_EQ(ParseInt64(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;  // 0 on failure

        std::int64_t wideValue = 77;
        EXPECT_EQ(ParseInt64(Widen(c.text), wideValue), c.ok) << c.text;
        EXPECT_EQ(wideValue, c.value) << c.text;
    }
    std::int64_t value = 5;
    // The cast selects the narrow form, as a bare nullptr would suit a wide pointer equally well.
    // Null is treated like empty text: false, with the output set to 0.
    EXPECT_FALSE(ParseInt64(static_cast<const char*>(nullptr), value));
    EXPECT_EQ(value, 0);
}

// Unlike ParseInt64, a failure here keeps the caller's value, so a default set beforehand
// survives.
TEST(ParseIntTest, KeepsLowBitsAndLeavesOutputOnFailure) {
    std::int32_t value = 42;
    EXPECT_FALSE(ParseInt("12a", value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(ParseInt(L"", value));
    EXPECT_EQ(value, 42);

    EXPECT_TRUE(ParseInt("-2147483648", value));
    EXPECT_EQ(value, std::numeric_limits<std::int32_t>::min());
    EXPECT_TRUE(ParseInt("0xFFFFFFFF", value));
    // The parsed value is 4294967295, whose low 32 bits are all ones, which reads as -1 in a
    // signed 32-bit integer.
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(ParseInt(L"4294967297", value));  // 2^32 + 1
    EXPECT_EQ(value, 1);
}

TEST(ParseDoubleTest, Table) {
    struct Case {
        std::string text;
        bool ok;
        double value;
    };
    // One closing f is allowed, a second is not, and exponents are refused. A sign or point
    // without digits gives zero, which EXPECT_DOUBLE_EQ accepts with either sign.
    const Case cases[] = {
        {"1.5f", true, 1.5},   {".5", true, 0.5},    {"-2.25", true, -2.25}, {"42", true, 42.0},
        {"-", true, 0.0},      {".", true, 0.0},     {"-.", true, 0.0},      {"3.", true, 3.0},
        {"0.125", true, 0.125}, {"", false, 0.0},   {"1.5ff", false, 0.0},  {"1e3", false, 0.0},
        {"1.2.3", false, 0.0}, {" 1", false, 0.0},  {"1-", false, 0.0},     {"f1", false, 0.0},
    };
    for (const Case& c : cases) {
        double value = 9.0;
        EXPECT_EQ(ParseDouble(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;

        double wideValue = 9.0;
        EXPECT_EQ(ParseDouble(Widen(c.text), wideValue), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(wideValue, c.value) << c.text;
    }
}

TEST(GroupedFormatTest, DefaultSettingsGroupThousandsWithComma) {
    EXPECT_EQ(FormatGroupedInt(0), L"0");
    EXPECT_EQ(FormatGroupedInt(999), L"999");
    EXPECT_EQ(FormatGroupedInt(1000), L"1,000");
    EXPECT_EQ(FormatGroupedInt(-1000), L"-1,000");
    EXPECT_EQ(FormatGroupedInt(1234567), L"1,234,567");
    // The sign is not counted as a digit, so three digits get no separator after the minus.
    EXPECT_EQ(FormatGroupedInt(-999), L"-999");
    // The magnitude 2147483648 does not fit in a signed 32-bit integer, so it cannot be had by
    // negating in that type.
    EXPECT_EQ(FormatGroupedInt(std::numeric_limits<std::int32_t>::min()), L"-2,147,483,648");
    EXPECT_EQ(FormatGroupedUInt(4294967295u), L"4,294,967,295");
    EXPECT_EQ(FormatGroupedInt64(std::numeric_limits<std::int64_t>::min()), L"-9,223,372,036,854,775,808");
    EXPECT_EQ(FormatGroupedInt64(100000), L"100,000");
    EXPECT_EQ(FormatGroupedUInt64(std::numeric_limits<std::uint64_t>::max()), L"18,446,744,073,709,551,615");
}

TEST(GroupedFormatTest, SettingsControlGroupSizeAndSeparator) {
    // The arguments are magnitude, negative flag, group size and separator. Groups are counted
    // from the right, so seven digits in twos leave a single digit in front.
    EXPECT_EQ(FormatGroupedDigits(1234567, false, L"2", L"."), L"1.23.45.67");
    EXPECT_EQ(FormatGroupedDigits(1234567, true, L"4", L" "), L"-123 4567");
    // Grouping off: '0', anything below it, or empty.
    EXPECT_EQ(FormatGroupedDigits(1234567, false, L"0", L","), L"1234567");
    EXPECT_EQ(FormatGroupedDigits(1234567, true, L"", L","), L"-1234567");
    // The slash is the character just below '0', the nearest case that must switch grouping off.
    EXPECT_EQ(FormatGroupedDigits(1234567, false, L"/", L","), L"1234567");
    // An empty separator means a no-break space.
    EXPECT_EQ(FormatGroupedDigits(1234, false, L"3", L""), std::wstring(L"1\u00a0234"));
    // Zero never gets a minus, even with the negative flag set.
    EXPECT_EQ(FormatGroupedDigits(0, true, L"3", L","), L"0");
}

TEST(FormatFloatTest, GeneralNotationWithSignificantDigits) {
    struct Case {
        float value;
        int precision;
        std::string text;
    };
    // Precision counts significant digits, as with %g. The exponent form starts when the decimal
    // exponent is below -4 or not less than the precision: 1234567 has exponent 6 against
    // precision 3, while 0.0001 with exponent -4 stays plain. Trailing zeros are dropped, so 2.5
    // with precision 6 stays 2.5.
    const Case cases[] = {
        {3.14159f, 3, "3.14"}, {1234567.0f, 3, "1.23e+06"}, {2.5f, 6, "2.5"},   {0.0f, 3, "0"},
        {-0.5f, 2, "-0.5"},    {0.0001f, 2, "0.0001"},      {1e-5f, 2, "1e-05"}, {100.0f, 3, "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.value, c.precision), c.text) << c.value;
}

}  // namespace number_format_test
