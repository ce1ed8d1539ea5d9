/*
 * Each row of a table is decoded twice, once from a mounted file and once from memory, and both
 * runs must report the same encoding and the same characters. A fresh parser detects the encoding
 * when it opens its source unless a type was forced beforehand, so the forced type has to be set
 * before the open. The remaining tests cover failed opens, refused types and the push-back stack,
 * which is drained before any file bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParserTestFiles.h"
#include "TavoAppFramework/files/parsers/EncodingParser.h"

namespace {

using Parser = Tavo::EncodingParser;

// Reads to the end or the first error: characters as numbers, then "end" or "error".
std::vector<std::string> ReadAll(Parser& p) {
    std::vector<std::string> out;
    // The bound keeps a parser that returns Ok without end from hanging the test. After 64
    // characters the list has no closing "end" or "error", so the comparison fails instead.
    for (int guard = 0; guard < 64; ++guard) {
        wchar_t ch = 0;
        Parser::GetCharResult r = p.GetChar(&ch);
        if (r == Parser::End)
            return out.push_back("end"), out;
        if (r != Parser::Ok)
            return out.push_back("error"), out;
        char b[16];
        // Upper-case hex without leading zeros, so 0x0041 becomes "41". The "1F600" rows need a
        // wchar_t wider than 16 bits.
        std::snprintf(b, sizeof b, "%X", static_cast<unsigned>(ch));
        out.push_back(b);
    }
    return out;
}

struct EncodingCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // With -1 the type is not set at all, which leaves detection on; other values go to
    // SetEncodingType before opening.
    int forced;  // -1: detect
    int detected;
    std::vector<std::string> chars;
};

TEST(EncodingParser, DetectsAndDecodes) {
    // Surrogate rows worked through: 3D D8 00 DE in little-endian order gives the units D83D and
    // DE00, and 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const EncodingCase cases[] = {
        {"empty", {}, -1, Parser::Ascii, {"end"}},
        {"utf16 mark only", {0xFF, 0xFE}, -1, Parser::Utf16Bom, {"end"}},
        {"too short for utf8 mark", {0xEF, 0xBB}, -1, Parser::Ascii, {"EF", "BB", "end"}},
        {"utf16 big-endian mark", {0xFE, 0xFF, 0x00, 0x41}, -1, Parser::Utf16Bom, {"41", "end"}},
        {"utf16 little-endian mark", {0xFF, 0xFE, 0x41, 0x00}, -1, Parser::Utf16Bom,
         {"41", "end"}},
        {"utf8 without mark reads bytes", {0xC3, 0xA9}, -1, Parser::Ascii, {"C3", "A9", "end"}},
        {"utf8 mark", {0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0x41}, -1, Parser::Utf8,
         {"E9", "41", "end"}},
        {"utf16 odd byte at the end", {0xFF, 0xFE, 0x41, 0x00, 0x42}, -1, Parser::Utf16Bom,
         {"41", "end"}},
        {"utf16 surrogate pair", {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, -1, Parser::Utf16Bom,
         {"1F600", "end"}},
        {"overlong", {0xC0, 0x80}, Parser::Utf8, Parser::Utf8, {"error"}},
        {"surrogate in utf8", {0xED, 0xA0, 0x80}, Parser::Utf8, Parser::Utf8, {"error"}},
        {"fffe in utf8", {0xEF, 0xBF, 0xBE}, Parser::Utf8, Parser::Utf8, {"error"}},
        {"truncated utf8", {0xE2, 0x82}, Parser::Utf8, Parser::Utf8, {"error"}},
        {"stray continuation", {0x41, 0x80}, Parser::Utf8, Parser::Utf8, {"41", "error"}},
        {"four-byte utf8", {0xF0, 0x9F, 0x98, 0x80}, Parser::Utf8, Parser::Utf8,
         {"1F600", "end"}},
        {"forced utf8 drops a leading mark", {0xEF, 0xBB, 0xBF, 0x41}, Parser::Utf8,
         Parser::Utf8, {"41", "end"}},
        {"le pair", {0x3D, 0xD8, 0x00, 0xDE}, Parser::Utf16Le, Parser::Utf16Le, {"1F600", "end"}},
        {"le broken pair", {0x3D, 0xD8, 0x41, 0x00}, Parser::Utf16Le, Parser::Utf16Le,
         {"error"}},
        {"le keeps a mark as a character", {0xFF, 0xFE, 0x41, 0x00}, Parser::Utf16Le,
         Parser::Utf16Le, {"FEFF", "41", "end"}},
        {"lone low surrogate passes", {0x00, 0xDC}, Parser::Utf16Le, Parser::Utf16Le,
         {"DC00", "end"}},
        {"be", {0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00}, Parser::Utf16Be, Parser::Utf16Be,
         {"41", "1F600", "end"}},
        {"ascii high bytes", {0xFF, 0x80}, Parser::Ascii, Parser::Ascii, {"FF", "80", "end"}},
    };
    for (const EncodingCase& c : cases) {
        TavoTest::MountedTestFiles files;
        files.Add("t.txt", c.bytes);
        Parser p;
        if (c.forced >= 0)
            p.SetEncodingType(c.forced);
        ASSERT_TRUE(p.OpenFile("t.txt")) << c.name;
        EXPECT_EQ(p.GetEncodingType(), c.detected) << c.name;
        EXPECT_EQ(ReadAll(p), c.chars) << c.name;
        EXPECT_TRUE(p.CloseFile());
        // The first close already released the source, so a second one has nothing to close and
        // reports false.
        EXPECT_FALSE(p.CloseFile());
        // The same bytes fetched by another reader decode as the file does.
        Parser m;
        if (c.forced >= 0)
            m.SetEncodingType(c.forced);
        // In the "empty" row data() may be null with size 0, and the open must still succeed.
        ASSERT_TRUE(m.OpenMemory(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ(m.GetEncodingType(), c.detected) << c.name << " from memory";
        EXPECT_EQ(ReadAll(m), c.chars) << c.name << " from memory";
        EXPECT_TRUE(m.CloseFile());
    }
}

TEST(EncodingParser, MissingFileAndInvalidType) {
    TavoTest::MountedTestFiles files;
    Parser p;
    EXPECT_FALSE(p.OpenFile("no/such/file.txt"));
    EXPECT_TRUE(p.EndOfFile());
    p.SetEncodingType(9);
    // The out-of-range 9 reads back as Utf8 but does not count as a forced type, as the open below
    // shows.
    EXPECT_EQ(p.GetEncodingType(), Parser::Utf8);
    files.Add("a.txt", std::vector<std::uint8_t>{0xC3, 0xA9});
    ASSERT_TRUE(p.OpenFile("a.txt"));
    EXPECT_EQ(p.GetEncodingType(), Parser::Ascii);  // still detecting
}

TEST(EncodingParser, PushBackStackComesFirst) {
    Parser p;
    wchar_t ch = 0;
    EXPECT_EQ(p.GetChar(nullptr), Parser::NoTarget);
    EXPECT_EQ(p.GetChar(&ch), Parser::End);
    p.PutChar(L'c');
    // Later pushes come out first, yet a pushed string keeps its own order: 'c', then "ab", reads
    // as "abc".
    p.PutString(L"ab");
    EXPECT_FALSE(p.EndOfFile());
    std::wstring got;
    while (p.GetChar(&ch) == Parser::Ok)
        got += ch;
    EXPECT_EQ(got, L"abc");
    p.SetStringSource(L"xyz");
    // A new string source replaces the old one, so nothing of "xyz" is left to read.
    p.SetStringSource(L"");
    EXPECT_TRUE(p.EndOfFile());
    p.SetStringSource(L"hi");
    EXPECT_EQ(p.GetChar(nullptr), Parser::NoTarget);  // consumes nothing
    ASSERT_EQ(p.GetChar(&ch), Parser::Ok);
    EXPECT_EQ(ch, L'h');
}

TEST(EncodingParser, StackServesBeforeTheFile) {
    TavoTest::MountedTestFiles files;
    files.Add("f.txt", std::string("Z"));
    Parser p;
    ASSERT_TRUE(p.OpenFile("f.txt"));
    p.PutChar(L'q');
    wchar_t ch = 0;
    ASSERT_EQ(p.GetChar(&ch), Parser::Ok);
    EXPECT_EQ(ch, L'q');
    ASSERT_EQ(p.GetChar(&ch), Parser::Ok);
    EXPECT_EQ(ch, L'Z');
    // The end is reported as soon as the last character is taken, without a failing read first.
    EXPECT_TRUE(p.EndOfFile());
}

}  // namespace
