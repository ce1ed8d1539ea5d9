/*
 * Checks the text helpers on case, width, UTF-8, lists, wildcards, URL encoding and XML entities,
 * mostly by running tables of input and expected output. Many rows fix behaviour that differs from
 * what a standard or a similar library function would do, so a changed expectation means changed
 * results for callers. Helpers that come in several forms are held to the same answer. The wide
 * cases put code points above U+FFFF and negative values in a single wchar_t, so they rely on a
 * signed 32-bit wchar_t.
 */
#include "TavoAppFramework/core/StringUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace string_utils_test {

using namespace Tavo;

namespace {

// Takes byte values as ints, so zero bytes fit in and no hex escape can run into the letters after
// it. The cast keeps the bit pattern, so 0xE9 becomes a negative char where char is signed.
std::string Bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values)
        text.push_back(static_cast<char>(v));
    return text;
}

} // namespace

// ---- case conversion -----------------------------------------------------------

TEST(StringCaseTest, OnlyAsciiLettersChangeCaseAndArgumentIsKept) {
    // 0xE9 and 0xC9 are the small and capital form of one letter in Latin-1, so a conversion that
    // followed such a locale would change them and fail here.
    const std::string mixed = "aZ09_-" + Bytes({0xE9, 0xC9, 0x7F}) + "mIx";
    const std::string upper = "AZ09_-" + Bytes({0xE9, 0xC9, 0x7F}) + "MIX";
    const std::string lower = "az09_-" + Bytes({0xE9, 0xC9, 0x7F}) + "mix";

    EXPECT_EQ(UppercaseString(mixed), upper);
    EXPECT_EQ(LowercaseString(mixed), lower);
    // The InPlace forms accept a const string and return the result, so a caller that ignores the
    // return value gets no conversion.
    EXPECT_EQ(UppercaseStringInPlace(mixed), upper);
    EXPECT_EQ(LowercaseStringInPlace(mixed), lower);
    EXPECT_EQ(mixed, "aZ09_-" + Bytes({0xE9, 0xC9, 0x7F}) + "mIx");  // argument unchanged
    EXPECT_EQ(UppercaseString(""), "");
}

TEST(StringCaseTest, WideUppercaseLeavesNonAsciiUnits) {
    // Both accented letters have capitals in Unicode, so a towupper-style conversion could change
    // them. The brace comes right after 'z' in ASCII and catches a range that is one too long.
    const std::wstring text = L"ab\u00e9\u0101z{";
    EXPECT_EQ(UppercaseWideString(text), L"AB\u00e9\u0101Z{");
    EXPECT_EQ(UppercaseWideStringInPlace(text), L"AB\u00e9\u0101Z{");
}

// ---- width conversions -----------------------------------------------------------

TEST(WidthConversionTest, NarrowToWideZeroExtendsEveryByte) {
    // Bytes from 0x80 up catch sign extension, which would turn 0xE9 into 0xFFFFFFE9 where char is
    // signed. The zero in the middle shows that the string's length is used, not a terminator.
    const std::string narrow = Bytes({'A', 0x80, 0xE9, 0xFF, 0x00, 'z'});
    const std::wstring expected = {L'A', wchar_t(0x80), wchar_t(0xE9), wchar_t(0xFF), wchar_t(0), L'z'};
    EXPECT_EQ(NarrowToWideString(narrow), expected);
    EXPECT_EQ(NarrowToWideStringCopy(narrow), expected);
    EXPECT_EQ(NarrowToWideStringAlt(narrow), expected);
}

TEST(WidthConversionTest, WideToNarrowKeepsLowByte) {
    // Only the low eight bits survive: 0x141 becomes 0x41, the letter 'A', and -1 becomes 0xFF.
    // Different wide texts can therefore give the same narrow text.
    const std::wstring wide = {L'A', wchar_t(0xE9), wchar_t(0x141), wchar_t(-1)};
    const std::string expected = Bytes({'A', 0xE9, 0x41, 0xFF});
    EXPECT_EQ(WideToNarrowString(wide), expected);
    EXPECT_EQ(WideToNarrowStringCopy(wide), expected);
}

TEST(WidthConversionTest, CheckedNarrowingReportsLoss) {
    struct Case {
        std::wstring text;
        bool lossless;
    };
    const Case cases[] = {
        {L"", true},
        {L"plain \u00ff", true},
        {std::wstring{L'a', wchar_t(0x100), L'b'}, false},
        {std::wstring{wchar_t(-5)}, false},  // negative units count as lossy
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of the expected answer, so the helper must write it in
        // both the lossless and the lossy case.
        bool lossless = !c.lossless;
        const std::string narrow = WideToNarrowStringChecked(c.text, &lossless);
        EXPECT_EQ(lossless, c.lossless);
        // Each wide unit gives exactly one byte, even when it does not fit, so positions in the
        // two strings still match.
        EXPECT_EQ(narrow.size(), c.text.size());
    }
    bool lossless = true;
    EXPECT_EQ(WideToNarrowStringChecked(std::wstring{L'x', wchar_t(0x100)}, &lossless), Bytes({'x', 0x00}));
    EXPECT_FALSE(lossless);
    EXPECT_EQ(WideToNarrowStringChecked(L"ok"), "ok");  // no flag pointer
}

TEST(WidthConversionTest, SameWidthEntriesCopy) {
    // Text that already has the target width must come back unchanged. A trip through the other
    // width would cut U+4E2D down to its low byte.
    EXPECT_EQ(WideToNarrowString(std::string("abc\xE9")), "abc\xE9");
    EXPECT_EQ(NarrowToWideString(std::wstring(L"\u4e2d")), L"\u4e2d");
    EXPECT_EQ(NarrowToWideStringAlt(std::wstring(L"x")), L"x");
}

// ---- UTF-8 -------------------------------------------------------------------------

struct Utf8Case {
    std::string bytes;
    // On success this is also the distance the cursor must move.
    int consumed;  // 0: rejected
    std::uint32_t codePoint;
};

class DecodeUtf8CharTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(DecodeUtf8CharTest, DecodesOrRejects) {
    const Utf8Case& c = GetParam();
    const char* cursor = c.bytes.data();
    // A marker that shows whether a rejected sequence wrote to the output. It lies in the
    // surrogate range, which the decoder refuses.
    std::uint32_t codePoint = 0xDEAD;
    const int consumed = DecodeUtf8Char(cursor, c.bytes.size(), codePoint);
    EXPECT_EQ(consumed, c.consumed);
    // A rejection consumes 0, so the cursor must still be at the start and the caller has to step
    // over the bad byte itself or stop.
    EXPECT_EQ(cursor, c.bytes.data() + consumed);
    if (consumed > 0)
        EXPECT_EQ(codePoint, c.codePoint);
    else
        EXPECT_EQ(codePoint, 0xDEADu);  // untouched

    // The flag form agrees and moves the same way.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(DecodeUtf8CodePoint(bytes, c.bytes.size(), codePoint), consumed > 0);
    EXPECT_EQ(bytes, reinterpret_cast<const std::uint8_t*>(c.bytes.data()) + consumed);
}

// The rows sit on the edges of each length. E0 9F BF would be 0x7FF, which fits in two bytes, and
// F8 87 BF BF BF would be 0x1FFFFF, which fits in four, so both are overlong. F8 88 80 80 80 is
// 0x200000, the first value that needs five bytes, and is accepted, while the six-byte form is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DecodeUtf8CharTest,
    ::testing::Values(Utf8Case{"A", 1, 'A'},
                      Utf8Case{Bytes({0xC3, 0xA9}), 2, 0xE9},
                      Utf8Case{Bytes({0xE2, 0x82, 0xAC}), 3, 0x20AC},
                      Utf8Case{Bytes({0xF0, 0x9F, 0x98, 0x80}), 4, 0x1F600},
                      Utf8Case{Bytes({0xF4, 0x90, 0x80, 0x80}), 4, 0x110000},  // above U+10FFFF accepted
                      Utf8Case{Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), 5, 0x200000},
                      Utf8Case{Bytes({0xC0, 0x80}), 0, 0},                    // overlong
                      Utf8Case{Bytes({0xC1, 0xBF}), 0, 0},                    // overlong
                      Utf8Case{Bytes({0xE0, 0x9F, 0xBF}), 0, 0},              // overlong
                      Utf8Case{Bytes({0xF0, 0x8F, 0xBF, 0xBF}), 0, 0},        // overlong
                      Utf8Case{Bytes({0xF8, 0x87, 0xBF, 0xBF, 0xBF}), 0, 0},  // overlong
                      Utf8Case{Bytes({0xED, 0xA0, 0x80}), 0, 0},              // surrogate
                      Utf8Case{Bytes({0xEF, 0xBF, 0xBE}), 0, 0},              // U+FFFE
                      Utf8Case{Bytes({0xEF, 0xBF, 0xBF}), 0, 0},              // U+FFFF
                      Utf8Case{Bytes({0x80}), 0, 0},                          // stray continuation
                      Utf8Case{Bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), 0, 0},
                      Utf8Case{Bytes({0xC3}), 0, 0},        // cut short
                      Utf8Case{Bytes({0xC3, 0x41}), 0, 0},  // bad continuation
                      Utf8Case{"", 0, 0}));

TEST(Utf8ConversionTest, DecodeStopsAtFirstBadSequenceAndAtNul) {
    EXPECT_EQ(Utf8ToWideString(std::string("caf\xC3\xA9")), L"caf\u00e9");
    // The literal is split because a hex escape takes in every hex digit that follows, and 'c' and
    // 'd' are hex digits.
    EXPECT_EQ(Utf8ToWideString(std::string("ab\xFF" "cd")), L"ab");
    EXPECT_EQ(Utf8ToWideString(std::string("ab\xE2\x82")), L"ab");  // incomplete at the end
    // The explicit length keeps the zero byte inside the string, so it is the decoder that stops
    // there and not the string's constructor.
    EXPECT_EQ(Utf8ToWideString(std::string("ab\0cd", 5)), L"ab");
    // The cast selects the pointer form, for which null counts as empty text.
    EXPECT_EQ(Utf8ToWideString(static_cast<const char*>(nullptr)), L"");
}

TEST(Utf8ConversionTest, EncodeUsesOneToFourBytesAndSkipsOutOfRange) {
    // 0x110000 and -1 lie outside the Unicode range and are dropped without a substitute. The lone
    // surrogate 0xD800 is written as ED A0 80, which DecodeUtf8Char rejects, so such text does not
    // survive a round trip.
    const std::wstring text = {L'A', wchar_t(0xE9), wchar_t(0x20AC), wchar_t(0x1F600), wchar_t(0x110000),
                               wchar_t(0xD800), wchar_t(-1), L'z'};
    EXPECT_EQ(WideToUtf8String(text),
              Bytes({'A', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0xED, 0xA0, 0x80, 'z'}));
    EXPECT_EQ(WideToUtf8String(static_cast<const wchar_t*>(nullptr)), "");
}

TEST(Utf8ConversionTest, RoundTripOfValidText) {
    // The text holds characters of one, two, three and four UTF-8 bytes, so each valid length
    // makes the trip.
    const std::wstring text = L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F48E";
    EXPECT_EQ(Utf8ToWideString(WideToUtf8String(text)), text);
}

// ---- lists and matching -----------------------------------------------------------

TEST(StringListTest, TrimRemovesCLocaleWhiteSpaceOnly) {
    EXPECT_EQ(TrimString(" \t\n\v\f\rab c \r\n"), "ab c");
    EXPECT_EQ(TrimString(" \t "), "");
    EXPECT_EQ(TrimString(""), "");
    // A no-break space byte is not white space.
    EXPECT_EQ(TrimString("\xA0x\xA0"), "\xA0x\xA0");

    // The list is changed in place. An entry of white space alone becomes empty but is not
    // removed, so indexes stay valid.
    std::vector<std::string> list = {" a ", "b", "\tc\t", "  "};
    TrimStrings(list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c", ""}));
}

TEST(StringListTest, SplitCutsLikeALineReader) {
    struct Case {
        std::string text;
        std::vector<std::string> fields;
    };
    // A delimiter ends a field and does not open a new one at the end of the text, as with
    // std::getline. So "a,b,," gives "a", "b" and one empty field, and "," gives a single empty
    // field.
    const Case cases[] = {
        {"", {}},
        {"a,,b,", {"a", "", "b"}},
        {",a", {"", "a"}},
        {",", {""}},
        {"abc", {"abc"}},
        {"a,b,,", {"a", "b", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitString(c.text, ','), c.fields) << "text: '" << c.text << "'";
}

TEST(StringListTest, JoinPutsSeparatorBetweenElements) {
    EXPECT_EQ(JoinStrings({}, ","), "");
    EXPECT_EQ(JoinStrings({"a"}, ", "), "a");
    // An empty element still gets its separators, so the two "--" around it meet as "----".
    EXPECT_EQ(JoinStrings({"a", "", "b"}, "--"), "a----b");
    // Split and join undo each other when there is no trailing delimiter.
    EXPECT_EQ(JoinStrings(SplitString("x,,y", ','), ","), "x,,y");
}

TEST(StringListTest, VectorFromArrayStopsAtNull) {
    // The array is passed without a length, so the null entry is the only thing that ends the
    // reading and must be present.
    const char* array[] = {"one", "", "three", nullptr, "hidden"};
    EXPECT_EQ(StringVectorFromArray(array), (std::vector<std::string>{"one", "", "three"}));
    EXPECT_TRUE(StringVectorFromArray(nullptr).empty());
}

TEST(StringListTest, IntersectKeepsOrderAndRepeatsOfSecond) {
    const std::vector<std::string> first = {"a", "b", "c"};
    const std::vector<std::string> second = {"c", "x", "a", "c", "A"};
    // The first list only decides membership, while the second sets order and count. "c" appears
    // twice because it does so in the second list, and "A" is dropped because the comparison
    // respects case.
    EXPECT_EQ(IntersectStrings(first, second), (std::vector<std::string>{"c", "a", "c"}));
    EXPECT_TRUE(IntersectStrings({}, second).empty());
}

TEST(WildcardMatchTest, Table) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // '?' takes exactly one character. A '*' at the end may take nothing, but one with more
    // pattern after it must take at least one character: "a*b" refuses "ab" and accepts "axb".
    // Right after a '*', '?' is an ordinary character, so "*?" matches "a?" and not "ab". The text
    // must be used up, which is why "axbc" fails.
    const Case cases[] = {
        {"abc", "abc", true},   {"abc", "abd", false}, {"abc", "ab", false},  {"ab", "abc", false},
        {"a?c", "abc", true},   {"a?c", "ac", false},  {"?", "", false},      {"", "", true},
        {"", "a", false},       {"*", "", true},       {"*", "anything", true},
        {"a*", "a", true},      {"a*", "abc", true},   {"a*b", "ab", false},  {"a*b", "axb", true},
        {"a*b", "axxb", true},  {"a*b", "axbc", false}, {"*?", "a?", true},   {"*?", "ab", false},
        {"m*Count", "mScoreCount", true}, {"m*Count", "mScore", false},    {"*.png", "x.png", true},
        {"*.png", "x.jpg", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(c.pattern, c.text, false), c.matches)
            << "pattern '" << c.pattern << "' text '" << c.text << "'";
    }
}

TEST(WildcardMatchTest, EarlyEndAcceptsPrefixOfPattern) {
    // With the last argument true, a text that ends early passes if it agreed with the pattern up
    // to that point. "ab" agrees with "abc", but differs from "axc" at its second character.
    EXPECT_TRUE(WildcardMatch("abc", "ab", true));
    EXPECT_FALSE(WildcardMatch("abc", "ab", false));
    EXPECT_FALSE(WildcardMatch("axc", "ab", true));
    EXPECT_TRUE(WildcardMatch(std::string("a*"), std::string("abc"), false));
    // A null pattern is answered with false, not treated as an empty pattern.
    EXPECT_FALSE(WildcardMatch(nullptr, "a", false));
}

// ---- encoding and decoding --------------------------------------------------------

TEST(URLEncodeTest, PlainCharactersStayAndEveryOtherByteIsEncoded) {
    const std::string plain = "abcXYZ0189!'()*~";
    EXPECT_EQ(URLEncode(plain), plain);
    // '-', '_' and '.' are encoded too, though RFC 3986 lists them as unreserved, and the hex
    // digits are lowercase. Code that compares or signs encoded text must expect exactly this
    // form.
    EXPECT_EQ(URLEncode("-_. /"), "%2d%5f%2e%20%2f");
    EXPECT_EQ(URLEncode("a b-c"), "a%20b%2dc");
    EXPECT_EQ(URLEncode("x.y"), "x%2ey");
    EXPECT_EQ(URLEncode("\xC3\xA9"), "%c3%a9");
    // The length argument keeps the zero byte in the input. 0xFF must give two digits, which fails
    // if a signed char is widened before it is formatted.
    EXPECT_EQ(URLEncode(std::string("\0\xFF", 2)), "%00%ff");
    EXPECT_EQ(URLEncode(""), "");
}

TEST(URLEncodeTest, EncodedValuesCannotBreakAQuery) {
    // A value holding query syntax must come out as a single opaque token.
    const std::string value = "id&admin=1#frag?x=%";
    // Only the value goes through URLEncode, while the query's own '?', '=' and '&' are added
    // around it and stay as they are.
    const std::string query = "?user=" + URLEncode(value) + "&v=" + URLEncode("1.0");
    EXPECT_EQ(query, "?user=id%26admin%3d1%23frag%3fx%3d%25&v=1%2e0");
    // The cast is needed because isalnum is undefined for negative values other than EOF.
    for (char c : URLEncode(value))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '%') << c;
}

TEST(DecodeXmlEntitiesTest, Table) {
    struct Case {
        std::wstring input;
        std::wstring output;
    };
    // A closed entity that is not understood shrinks to a bare '&', losing its name and semicolon,
    // so "&foo;x" gives "&x". An '&' without a semicolon is left alone. A number with stray
    // characters is refused whole, so "&#12a;" does not become character 12. Decoded output is not
    // scanned again, so text that was escaped twice keeps one level.
    const Case cases[] = {
        {L"a&lt;b", L"a<b"},
        {L"&gt;&amp;&quot;&apos;", L">&\"'"},
        {L"&#65;&#x42;", L"AB"},
        {L"&#233;", L"\u00e9"},
        {L"&#0x41;", L"A"},  // decimal branch also accepts 0x
        {L"&foo;x", L"&x"},
        {L"a & b", L"a & b"},
        {L"&nbsp;", L" "},
        {L"&cr;", L"\n"},
        {L"&#;", L"&"},
        {L"&#X41;", L"&"},  // only a lowercase x is hexadecimal
        {L"&#12a;", L"&"},
        {L"&LT;", L"&"},    // names are case-sensitive
        {L"&;", L"&"},
        {L"&amp;lt;", L"&lt;"},  // one pass only
        {L"x&", L"x&"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeXmlEntities(c.input), c.output);
}

}  // namespace string_utils_test
