/*
 * Checks the printf-style formatters, narrow and wide, through both their variadic and their
 * va_list entry points. Texts are sized to fall on either side of each buffer boundary, so a lost
 * or doubled unit shows up as a mismatch. The two families part ways at kFormatMaxUnits: narrow
 * text is cut there, wide text comes back empty.
 */
#include "TavoAppFramework/core/FormatString.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace format_string_test {

using namespace Tavo;

namespace {

// A va_list can only be started inside a variadic function, so this wrapper builds one. The result
// is held in a local because va_end must run after the formatter has read the arguments and before
// the return.
std::string CallV(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string result = VFormatString(format, arguments);
    va_end(arguments);
    return result;
}

std::wstring CallWideV(const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::wstring result = VFormatWideString(format, arguments);
    va_end(arguments);
    return result;
}

} // namespace

TEST(FormatStringTest, FormatsLikePrintf) {
    EXPECT_EQ(FormatString("%d-%s-%05.2f-%x", 42, "ab", 3.14159, 255), "42-ab-03.14-ff");
    // %20s pads "Net" with 17 spaces on the left and %10d pads 7 with 9; the two literal spaces
    // between them make the gap before the 7 eleven wide.
    EXPECT_EQ(FormatString("%s\t%20s  %10d", "ERROR: ", "Net", 7),
              "ERROR: \t                 Net           7");
    EXPECT_EQ(FormatString("%s", ""), "");
    EXPECT_EQ(CallV("%d/%d", 1, 2), "1/2");
    EXPECT_EQ(VFormatString(nullptr, nullptr), "");
}

TEST(FormatStringTest, LengthsAroundEveryBufferSizeComeBackWhole) {
    // The stack buffer holds 159 bytes plus the terminator; longer texts move
    // to heap buffers of 320, 640, ... bytes. Every length must survive.
    const std::size_t lengths[] = {0, 158, 159, 160, 161, 318, 319, 320, 321, 639, 640, 641, 5000, 100000};
    for (std::size_t length : lengths) {
        const std::string text(length, 'q');
        EXPECT_EQ(FormatString("%s", text.c_str()), text) << length;
        // The brackets add two characters, so 158 becomes 160 and 318 becomes 320: the same list
        // also steps over the boundaries from other starting lengths.
        EXPECT_EQ(CallV("<%s>", text.c_str()), "<" + text + ">") << length;
    }
}

TEST(FormatStringTest, TextBeyondTheLargestBufferIsCut) {
    // The limit counts the terminator, so the longest text that survives whole is one unit
    // shorter.
    const std::string fits(kFormatMaxUnits - 1, 'a');
    EXPECT_EQ(FormatString("%s", fits.c_str()).size(), kFormatMaxUnits - 1);

    const std::string tooLong(kFormatMaxUnits + 100, 'b');
    const std::string result = FormatString("%s", tooLong.c_str());
    EXPECT_EQ(result, tooLong.substr(0, kFormatMaxUnits - 1));
}

TEST(FormatWideStringTest, FormatsWideTextAtEveryBufferSize) {
    EXPECT_EQ(FormatWideString(L"Product: %ls\r\n", L"gems"), L"Product: gems\r\n");
    EXPECT_EQ(FormatWideString(L"%d%%", 50), L"50%");
    for (std::size_t length : {0u, 159u, 160u, 319u, 320u, 2000u}) {
        // Each character is one wchar_t but would take two bytes in UTF-8, so a mix-up of units
        // and bytes would change the length.
        const std::wstring text(length, L'\u00e9');
        EXPECT_EQ(FormatWideString(L"%ls", text.c_str()), text) << length;
        EXPECT_EQ(CallWideV(L"[%ls]", text.c_str()), L"[" + text + L"]") << length;
    }
}

TEST(FormatWideStringTest, TextBeyondTheLargestBufferGivesEmpty) {
    const std::wstring fits(kFormatMaxUnits - 1, L'w');
    EXPECT_EQ(FormatWideString(L"%ls", fits.c_str()).size(), kFormatMaxUnits - 1);
    // One unit over the longest fit is enough to lose the whole text.
    const std::wstring tooLong(kFormatMaxUnits, L'w');
    EXPECT_EQ(FormatWideString(L"%ls", tooLong.c_str()), L"");
}

}  // namespace format_string_test
