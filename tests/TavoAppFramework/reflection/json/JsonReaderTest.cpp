/*
 * Pins down what JsonReader accepts, what it builds and how it reports failure, working on text
 * already in memory. Most tests pass a string through ParseText and compare the tree in compact
 * form or node by node; two call Parse directly, because they check where the decoded strings end
 * up. A table of malformed texts fixes the message, token type, position and extra offset of each
 * error record. Further tests cover lenient syntax, number and string conversion, load filtering
 * and the depth limit. The expected results include departures from strict JSON, so a change that
 * makes the reader stricter will fail here.
 */
#include "TavoAppFramework/reflection/json/JsonReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "JsonTestSupport.h"

namespace {

using JsonTest::Compact;
using JsonTest::ErrorRecord;
using JsonTest::NestedArrays;
using JsonTest::OnlyError;
using JsonTest::ParseText;
using Tavo::JsonReader;
using Tavo::StructuredData;
using Node = StructuredData::Node;

// These messages are written out in full and compared exactly, so any change to the reader's
// wording fails the table below.
constexpr const char* kSyntax = "Syntax error: value, object or array expected.";
constexpr const char* kMemberName = "Missing '}' or object member name";
constexpr const char* kColon = "Missing ':' after object member name";
constexpr const char* kCommaOrBrace = "Missing ',' or '}' in object declaration";
constexpr const char* kBadEscape = "Bad escape sequence in string";
constexpr const char* kFourDigits = "Bad unicode escape sequence in string: four digits expected.";
constexpr const char* kHexDigit = "Bad unicode escape sequence in string: hexadecimal digit expected.";
constexpr const char* kSixMore = "additional six characters expected to parse unicode surrogate pair.";
constexpr const char* kSecondHalf =
    "expecting another \\u token to begin the second half of a unicode surrogate pair";

// One malformed text and the single error record it must produce. Lines and columns count from 1.
struct MalformedCase {
    const char* label;
    // Held as std::string rather than a C string so that a text can contain a NUL byte.
    std::string text;
    std::string message;
    // Follows the token the error points at: in the table, rows that stop at the end of the text
    // have 0, at a string 5 and at a number 6.
    int type;
    int line;
    int column;
    // Counts bytes from the opening quote of the string to the point where decoding stopped. In
    // "\q" the quote, the backslash and the q give 3; in "a\q" the extra letter makes it 4.
    int extra;  // -1: the record has no "extra"
};

// The position is that of the offending token, not of the place where something was left out: in
// [1 2] the 2 is taken as the separator, so the error falls on the bracket at column 5. For a bad
// escape it is the start of the string. The NUL row gives its length explicitly, since the literal
// would otherwise be cut at the NUL.
const MalformedCase kMalformed[] = {
    {"empty text", "", kSyntax, 0, 1, 1, -1},
    {"only white space", " \t\r\n  ", kSyntax, 0, 2, 3, -1},
    {"only a line comment", "// only a comment", kSyntax, 0, 1, 18, -1},
    {"only a block comment", "/* a */ \n", kSyntax, 0, 2, 1, -1},
    {"NUL ends the text", std::string("[1,\0 2]", 7), kSyntax, 0, 1, 4, -1},
    {"unclosed array", "[", kSyntax, 0, 1, 2, -1},
    {"unclosed object", "{", kMemberName, 0, 1, 2, -1},
    {"trailing comma in object", R"({"a":1,})", kMemberName, 2, 1, 8, -1},
    {"trailing comma in array", "[1,]", kSyntax, 4, 1, 4, -1},
    {"two numbers without separator", "[1 2]", kSyntax, 4, 1, 5, -1},
    {"number as member name", "{1:2}", kMemberName, 6, 1, 2, -1},
    {"comment before colon", R"({"a" /*c*/ : 1})", kColon, 12, 1, 6, -1},
    {"member without value", R"({"a":1,"b"})", kColon, 2, 1, 11, -1},
    {"missing comma in object", R"({"a":1 "b":2})", kCommaOrBrace, 5, 1, 8, -1},
    {"comment then a token as separator", "{\"a\":1 // c\n \"b\":2}", kMemberName, 11, 2, 5, -1},
    {"byte-order mark", "\xEF\xBB\xBF{}", kSyntax, 13, 1, 1, -1},
    {"unterminated string", "\"abc", kSyntax, 13, 1, 1, -1},
    {"unterminated block comment", "/* unterminated", kSyntax, 13, 1, 1, -1},
    {"lone slash", "/x", kSyntax, 13, 1, 1, -1},
    {"short keyword", "nul", kSyntax, 13, 1, 1, -1},
    {"misspelt keyword", R"({"a":tru})", kSyntax, 13, 1, 6, -1},
    {"nested error", R"({"a":[1,{"b":}]})", kSyntax, 2, 1, 14, -1},
    {"bad escape", R"(["\q"])", kBadEscape, 5, 1, 2, 3},
    {"bad escape in member name", R"({"a\q":1})", kBadEscape, 5, 1, 2, 4},
    {"short unicode escape", R"(["\u12"])", kFourDigits, 5, 1, 2, 3},
    {"non-hex unicode escape", R"(["\u12g4"])", kHexDigit, 5, 1, 2, 6},
    {"high surrogate at the end", R"(["\ud83d"])", kSixMore, 5, 1, 2, 7},
    {"high surrogate then text", R"(["\ud83dabcdef"])", kSecondHalf, 5, 1, 2, 8},
    {"high surrogate then other escape", R"(["\ud83d\xabcde"])", kSecondHalf, 5, 1, 2, 9},
    {"bad second half", R"(["\ud83d\ude0g"])", kHexDigit, 5, 1, 2, 13},
    {"not a number", "[--]", "'--' is not a number.", 6, 1, 2, -1},
    {"not a number either", "[1,-e]", "'-e' is not a number.", 6, 1, 4, -1},
    {"CR LF is one line break", "{\r\n  \"a\": x}", kSyntax, 13, 2, 8, -1},
    {"CR, LF and CR LF", "[\n1,\r\n2,\r3,\n\n x]", kSyntax, 13, 6, 2, -1},
    {"line feed inside a string", "[\"a\nb\", x]", kSyntax, 13, 2, 5, -1},
    {"one level too deep", NestedArrays(JsonReader::kMaxDepth + 1), JsonReader::kTooDeepMessage, 3, 1,
     JsonReader::kMaxDepth + 1, -1},
};

// GoogleTest finds this by argument lookup and prints the label for a failing case; without it the
// struct would be shown as raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.label; }

class MalformedDocumentTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDocumentTest, FailsWithTheExactErrorRecord) {
    const MalformedCase& c = GetParam();
    StructuredData output;
    StructuredData errors;
    EXPECT_FALSE(ParseText(c.text, output, &errors));
    const ErrorRecord error = OnlyError(errors);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.type, c.type);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    // The -1 in the table stands for an absent value, so presence is checked first and the number
    // is compared just for rows that have one.
    EXPECT_EQ(error.hasExtra, c.extra >= 0);
    if (c.extra >= 0) {
        EXPECT_EQ(error.extra, c.extra);
    }
    // The errors array itself is closed; so is every container of the output.
    EXPECT_EQ(errors.GetOpenContainerCount(), 0u);
    EXPECT_EQ(output.GetOpenContainerCount(), 0u);

    // Without an errors tree the result is the same.
    StructuredData quiet;
    EXPECT_FALSE(ParseText(c.text, quiet, nullptr));
}

INSTANTIATE_TEST_SUITE_P(JsonReader, MalformedDocumentTest, ::testing::ValuesIn(kMalformed),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) {
                             // Test names may not contain spaces or punctuation, so "lone slash"
                             // becomes lone_slash. Labels must still differ after this
                             // replacement, because GoogleTest rejects duplicate names.
                             std::string name;
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             for (const char* p = info.param.label; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(JsonReaderTest, FailedParseKeepsWhatWasReadWithContainersClosed) {
    StructuredData output;
    EXPECT_FALSE(ParseText(R"({"a":[1,{"b":}],"c":2})", output));
    EXPECT_TRUE(output.IsFinished());
    // The inner object was opened before the error, so it survives empty. Member "b" never got a
    // value and is not added, and "c" lies after the error and is not read.
    EXPECT_EQ(Compact(output.GetRoot()), R"({"a":[1,{}]})");
}

TEST(JsonReaderTest, ErrorsTreeIsUntouchedBySuccessAndAppendedToOnFailure) {
    StructuredData errors;
    errors.BeginObject();
    errors.AddInt64("keep", 1);
    errors.EndObject();
    const std::string before = Compact(errors.GetRoot());

    StructuredData output;
    ASSERT_TRUE(ParseText(R"({"a":[1,2]})", output, &errors));
    // The two nodes are the object and its "keep" member, so the successful parse added nothing.
    EXPECT_EQ(errors.GetNodeCount(), 2u);
    EXPECT_EQ(Compact(errors.GetRoot()), before);

    StructuredData output2;
    ASSERT_FALSE(ParseText("[1,]", output2, &errors));
    EXPECT_EQ(Compact(errors.GetRoot()), before);  // the record goes after the old root
    EXPECT_EQ(OnlyError(errors).message, kSyntax);
}

TEST(JsonReaderTest, TopLevelScalarGivesAOneNodeTree) {
    StructuredData output;
    ASSERT_TRUE(ParseText(" 42 ", output));
    ASSERT_EQ(output.GetNodeCount(), 1u);
    EXPECT_EQ(output.GetInt64("$"), 42);
    EXPECT_FALSE(output.IsFinished());  // no container was closed
}

TEST(JsonReaderTest, TextAfterTheValueIsIgnored) {
    StructuredData output;
    // Parsing ends with the brace that closes the first value, so not even the unterminated string
    // behind it is noticed.
    EXPECT_TRUE(ParseText(R"({"a":1} } garbage [ "unterminated)", output));
    EXPECT_EQ(output.GetInt64("$.a"), 1);
    EXPECT_TRUE(output.IsFinished());
}

TEST(JsonReaderTest, LenientSeparatorsAndComments) {
    struct Case {
        const char* text;
        const char* compact;
    };
    // Between array elements nearly any token passes as the separator. In [1 2 3] the 1 is stored,
    // the 2 is consumed in place of a comma and the 3 is stored. In [truex 2] the leftover x plays
    // that part.
    const Case cases[] = {
        {"[1:2:3]", "[1,2,3]"},
        {"[1 2 3]", "[1,3]"},                 // the middle number serves as the separator
        {"[truex 2]", "[true,2]"},            // letters after a keyword start the next token
        {"/*a*/[/*b*/1/*c*/,//d\n2/*e*/]", "[1,2]"},
        {"{\"a\":1 /*c*/ }", "{\"a\":1}"},
        {"{ \"a\" : 1 , \"b\" : { } , \"c\" : [ ] }", "{\"a\":1,\"b\":{},\"c\":[]}"},
        {"[ ]", "[]"},
    };
    for (const Case& c : cases) {
        StructuredData output;
        EXPECT_TRUE(ParseText(c.text, output)) << c.text;
        EXPECT_EQ(Compact(output.GetRoot()), c.compact) << c.text;
    }
}

TEST(JsonReaderTest, IntegersStayExactUpToTheLimitThenBecomeDoubles) {
    StructuredData output;
    // The switch to double comes slightly before the true int64 limit: a magnitude ending in 5799
    // stays an integer, while one ending in 5800 becomes a double although int64 reaches 5807. A
    // fraction or an exponent also gives a double, even for a whole value such as 1e3.
    ASSERT_TRUE(ParseText("[9223372036854775799,-9223372036854775799,9223372036854775800,"
                          "-9223372036854775808,-0,-,1e3,1.2.3,0,1E-2,2e+1]",
                          output));
    const Node* root = output.GetRoot();
    ASSERT_EQ(root->GetChildCount(), 11u);
    EXPECT_TRUE(root->GetElement(0)->IsInt64());
    EXPECT_EQ(root->GetElement(0)->GetInt64Value(), 9223372036854775799LL);
    EXPECT_EQ(root->GetElement(1)->GetInt64Value(), -9223372036854775799LL);
    EXPECT_TRUE(root->GetElement(2)->IsDouble());
    EXPECT_DOUBLE_EQ(root->GetElement(2)->GetDoubleValue(), 9223372036854775800.0);
    EXPECT_TRUE(root->GetElement(3)->IsDouble());
    EXPECT_TRUE(root->GetElement(4)->IsInt64());  // -0
    // As an integer, -0 loses its sign; -0.0 in the next test is a double and keeps it.
    EXPECT_EQ(root->GetElement(4)->GetInt64Value(), 0);
    EXPECT_TRUE(root->GetElement(5)->IsInt64());  // a lone minus sign
    EXPECT_EQ(root->GetElement(5)->GetInt64Value(), 0);
    EXPECT_TRUE(root->GetElement(6)->IsDouble());
    EXPECT_EQ(root->GetElement(6)->GetDoubleValue(), 1000.0);
    EXPECT_EQ(root->GetElement(7)->GetDoubleValue(), 1.2);  // the conversion stops early
    EXPECT_TRUE(root->GetElement(8)->IsInt64());
    EXPECT_EQ(root->GetElement(9)->GetDoubleValue(), 0.01);
    EXPECT_EQ(root->GetElement(10)->GetDoubleValue(), 20.0);
}

TEST(JsonReaderTest, DecimalsReadAsTheLibraryReadsThem) {
    // Short decimals take a quicker path than long ones; both give the
    // correctly rounded value, to the last bit.
    const char* const decimals[] = {"0.1", "-2.25", "0.3", "123456789.012345", "1.23456789012345",
                                    "99999999999999.9", "0.000001", "-0.0", "1.000000000000001",
                                    "0.30000000000000004", "9007199254740.993", "1234567890123456.7"};
    std::string json = "[";
    // The text is one character long while it holds just the opening bracket, so the first number
    // gets no comma before it.
    for (const char* decimal : decimals) json += std::string(json.size() > 1 ? "," : "") + decimal;
    json += "]";
    StructuredData output;
    ASSERT_TRUE(ParseText(json, output));
    const Node* root = output.GetRoot();
    for (uint32_t i = 0; i < std::size(decimals); ++i) {
        const Node* element = root->GetElement(i);
        ASSERT_TRUE(element->IsDouble()) << decimals[i];
        const double expected = std::strtod(decimals[i], nullptr);
        // Exact comparison is intended: EXPECT_DOUBLE_EQ would let a result pass that is a few
        // units off in the last place.
        EXPECT_EQ(element->GetDoubleValue(), expected) << decimals[i];
        // Since -0.0 == 0.0 is true, the comparison above can't notice a lost minus sign.
        EXPECT_EQ(std::signbit(element->GetDoubleValue()), std::signbit(expected)) << decimals[i];
    }
}

TEST(JsonReaderTest, OutOfRangeDoublesBecomeInfinities) {
    StructuredData output;
    // Overflow and underflow are not parse errors: too large a value becomes an infinity of the
    // same sign, and too small a one becomes zero.
    ASSERT_TRUE(ParseText("[1e999,-1e+999,1e-999]", output));
    EXPECT_EQ(output.GetDouble("$[0]"), HUGE_VAL);
    EXPECT_EQ(output.GetDouble("$[1]"), -HUGE_VAL);
    EXPECT_EQ(output.GetDouble("$[2]"), 0.0);
}

TEST(JsonReaderTest, StringEscapesDecodeToUtf8) {
    struct Case {
        std::string json;
        std::string value;
    };
    // A pair gives 0x10000 plus the low ten bits of the first half times 0x400 plus those of the
    // second. For d83d and de00 that is 0x10000 + 0xF400 + 0x200 = U+1F600. With 0041 as an
    // unchecked second half it is 0x10000 + 0xF400 + 0x41 = U+1F441, hence the bytes F0 9F 91 81.
    const Case cases[] = {
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u0041\u00e9\u00E9\u4e2d")", "A\xC3\xA9\xC3\xA9\xE4\xB8\xAD"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},  // a surrogate pair gives four bytes
        {R"("\udbff\udfff")", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
        {R"("\ude00")", "\xED\xB8\x80"},            // a lone low surrogate gives three bytes
        {R"("\ud83d\u0041")", "\xF0\x9F\x91\x81"},  // the second half is not checked
        {R"("a\u0000b")", "a"},                     // U+0000 ends the string
        {"\"caf\xC3\xA9 \xFF\x80\"", "caf\xC3\xA9 \xFF\x80"},  // high bytes are copied unchanged
        {"\"line\nfeed\"", "line\nfeed"},
        {std::string("\"a\0b\"", 5), "a"},  // so does a NUL byte
        {R"("")", ""},
    };
    for (const Case& c : cases) {
        StructuredData output;
        ASSERT_TRUE(ParseText(c.json, output)) << c.json;
        ASSERT_NE(output.GetString("$"), nullptr) << c.json;
        // The value comes back as a C string, so the comparison covers the bytes up to the first
        // NUL.
        EXPECT_EQ(std::string(output.GetString("$")), c.value) << c.json;
    }
}

TEST(JsonReaderTest, DecodesInPlaceInsideTheText) {
    char text[] = R"({"k\u0041y":"v\n1"})";
    StructuredData output;
    JsonReader reader;
    ASSERT_TRUE(reader.Parse(text, text + std::strlen(text), output, nullptr));
    EXPECT_STREQ(output.GetString("$.kAy"), "v\n1");
    // The decoded name and value now sit where their quotes were.
    EXPECT_STREQ(text + 1, "kAy");
    // The opening quote of the value is at offset 12: one brace, ten bytes for the quoted name and
    // a colon come before it. Decoded text is never longer than its escaped form, and the two
    // quotes leave room for the terminator.
    EXPECT_STREQ(text + 12, "v\n1");
}

TEST(JsonReaderTest, LoadingTreePointsIntoItsOwnPool) {
    const std::string json = R"({"name":"Ann","tags":["x","y"]})";
    StructuredData output;
    // The order matters: reset the tree, obtain the pool, copy the text into it, then parse that
    // same memory so the strings can stay where they are.
    output.ResetForLoad();
    char* pool = output.PreparePoolForLoad(json.size());
    std::memcpy(pool, json.data(), json.size());
    JsonReader reader;
    ASSERT_TRUE(reader.Parse(pool, pool + json.size(), output, nullptr));
    EXPECT_EQ(output.GetState(), StructuredData::State::Loaded);
    const char* name = output.GetString("$.name");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Ann");
    EXPECT_GE(name, output.GetPoolData());
    EXPECT_LT(name, output.GetPoolData() + output.GetPoolLength());
    EXPECT_STREQ(output.GetString("$.tags[1]"), "y");
}

TEST(JsonReaderTest, LoadFilterKeepsOnlyTheNamedSubtree) {
    StructuredData output;
    output.SetLoadFilterPrefix("$.a.b");
    // The top-level "b" has the same name but a different path, so it is dropped along with "x".
    ASSERT_TRUE(ParseText(R"({"a":{"b":{"c":1},"x":2},"b":{}})", output));
    ASSERT_NE(output.GetRoot(), nullptr);
    EXPECT_STREQ(output.GetRoot()->GetName(), "b");
    // Paths start at the kept node, so the former $.a.b.c is now $.c.
    EXPECT_EQ(output.GetInt64("$.c"), 1);
    EXPECT_EQ(output.GetNodeCount(), 2u);
}

TEST(JsonReaderTest, NestingUpToTheLimitIsReadAndDeeperTextIsRefusedSafely) {
    StructuredData output;
    ASSERT_TRUE(ParseText(NestedArrays(JsonReader::kMaxDepth), output));
    // Each array level gives one node, and the innermost content adds one more.
    EXPECT_EQ(output.GetNodeCount(), static_cast<size_t>(JsonReader::kMaxDepth) + 1);

    // Far deeper than any stack could take as recursion.
    for (const std::string& hostile :
         {std::string(200000, '['), NestedArrays(100000), [] {
              // Each round opens another object as the value of "a" and closes none. The depth
              // error must therefore be raised on the way down, before the end of the text can
              // cause a different one.
              std::string s;
              for (int i = 0; i < 100000; ++i) s += "{\"a\":";
              return s;
          }()}) {
        StructuredData deep;
        StructuredData errors;
        EXPECT_FALSE(ParseText(hostile, deep, &errors));
        EXPECT_EQ(OnlyError(errors).message, JsonReader::kTooDeepMessage);
        // Even when parsing stops at the limit, the containers opened so far are closed.
        EXPECT_EQ(deep.GetOpenContainerCount(), 0u);
    }
}

TEST(JsonReaderTest, RecognisesObjectOrArrayText) {
    JsonReader reader;
    // Only the start of the text is judged: white space and comments are skipped, and the first
    // token must open an object or array. That is why the unclosed [1 below passes.
    auto check = [&](const std::string& text) { return reader.IsObjectOrArrayText(text.data(), text.data() + text.size()); };
    EXPECT_TRUE(check("{}"));
    EXPECT_TRUE(check("  // comment\n /* more */ [1"));
    EXPECT_FALSE(check("\"text\""));
    EXPECT_FALSE(check("12"));
    EXPECT_FALSE(check(""));
    // The brace is inside a comment that never ends, so it does not count as a token.
    EXPECT_FALSE(check("/* unterminated {"));
    EXPECT_FALSE(check("\xEF\xBB\xBF{}"));
    EXPECT_FALSE(check("<html>{}"));
}

}  // namespace
