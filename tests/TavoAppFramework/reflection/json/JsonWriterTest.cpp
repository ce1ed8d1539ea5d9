/*
 * Checks the exact text JsonWriter produces in its compact and styled layouts, and through its
 * string, stream and buffer outputs. Most tests build a tree with matching Begin and End calls,
 * write it and compare the whole text, so a change of a single space or digit shows. Where the
 * text has to survive a round trip, it is also parsed back and the values are compared with the
 * ones that went in.
 */
#include "TavoAppFramework/reflection/json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "JsonTestSupport.h"
#include "TavoAppFramework/core/Buffer.h"

namespace {

using JsonTest::Compact;
using JsonTest::ParseText;
using JsonTest::Styled;
using Tavo::JsonWriter;
using Tavo::StructuredData;

// { "a": 1, "b": [true, null], "c": {} }
StructuredData MakeSample() {
    // Array elements pass nullptr as their name. Each Begin call needs its End call, as the nodes
    // added in between become its children.
    StructuredData data;
    data.BeginObject();
    data.AddInt64("a", 1);
    data.BeginArray("b");
    data.AddBool(nullptr, true);
    data.AddNull(nullptr);
    data.EndArray();
    data.BeginObject("c");
    data.EndObject();
    data.EndObject();
    return data;
}

// The styled form indents by three spaces per level, puts a space on both sides of the colon,
// splits even an empty object over two lines and ends with a line end.
TEST(JsonWriterTest, StyledAndCompactLayout) {
    const StructuredData data = MakeSample();
    EXPECT_EQ(Styled(data.GetRoot()),
              "{\n"
              "   \"a\" : 1,\n"
              "   \"b\" : [\n"
              "      true,\n"
              "      null\n"
              "   ],\n"
              "   \"c\" : {\n"
              "   }\n"
              "}\n");
    EXPECT_EQ(Compact(data.GetRoot()), R"({"a":1,"b":[true,null],"c":{}})");
    EXPECT_FALSE(JsonWriter().IsStyled());
    EXPECT_FALSE(JsonWriter(false).IsStyled());
    EXPECT_TRUE(JsonWriter(true).IsStyled());
}

TEST(JsonWriterTest, EmptyContainersAndScalarRoots) {
    StructuredData object(StructuredData::kEmptyObject);
    StructuredData array(StructuredData::kEmptyArray);
    EXPECT_EQ(Compact(object.GetRoot()), "{}");
    EXPECT_EQ(Styled(object.GetRoot()), "{\n}\n");
    EXPECT_EQ(Compact(array.GetRoot()), "[]");
    EXPECT_EQ(Styled(array.GetRoot()), "[\n]\n");

    StructuredData scalar;
    scalar.AddString(nullptr, "x");
    EXPECT_EQ(Compact(scalar.GetRoot()), "\"x\"");
    EXPECT_EQ(Styled(scalar.GetRoot()), "\"x\"\n");
    // A null node gives empty text, not "null".
    EXPECT_EQ(Compact(nullptr), "");
}

TEST(JsonWriterTest, WritesOnlyTheGivenSubtreeWithoutItsName) {
    const StructuredData data = MakeSample();
    // This node sits in the middle of a larger tree, so the writer has to stop at the end of its
    // subtree and leave out both the name "b" and the member "c" that follows.
    EXPECT_EQ(Compact(data.Find("$.b")), "[true,null]");
    EXPECT_EQ(Compact(data.Find("$.a")), "1");

    StructuredData twoRoots(StructuredData::kEmptyArray);
    twoRoots.AddInt64("after", 5);  // a second top-level node
    EXPECT_EQ(Compact(twoRoots.GetRoot()), "[]");
}

TEST(JsonWriterTest, StringEscapes) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"q\"b\\t\t\x01", R"("q\"b\\t\t\u0001")"},
        {"\b\f\n\r", R"("\b\f\n\r")"},
        {"\x1f\x7f", R"("\u001f\u007f")"},
        {"a/b ~", R"("a/b ~")"},  // the slash is not escaped
        {"\xC3\xA9", R"("\u00e9")"},
        {"\xE4\xB8\xAD", R"("\u4e2d")"},
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},  // above U+FFFF: a surrogate pair
        {"\xF4\x8F\xBF\xBF", R"("\udbff\udfff")"},
        {"\xED\xB8\x80", R"("\ude00")"},  // the reader's form of a lone low surrogate
        {"\xEF\xBF\xBE", R"("\ufffe")"},
        // Bytes that are not UTF-8 are kept as they are.
        {"a\xFF" "b", "\"a\xFF" "b\""},
        {"\xC3", "\"\xC3\""},
        {"\xC0\x80", "\"\xC0\x80\""},
        {"\xED\xA0\x80", "\"\xED\xA0\x80\""},
        {"\xF4\x90\x80\x80", "\"\xF4\x90\x80\x80\""},  // beyond U+10FFFF
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        // The prefix has to survive, as the string overload appends to what is there, unlike
        // WriteToString, which replaces it.
        std::string out = "prefix:";
        JsonWriter::WriteQuotedString(out, c.text.c_str());
        EXPECT_EQ(out, "prefix:" + c.json) << c.json;

        std::ostringstream stream;
        JsonWriter::WriteQuotedString(stream, c.text.c_str());
        EXPECT_EQ(stream.str(), c.json);

        // Whatever was written reads back to the same bytes.
        StructuredData back;
        ASSERT_TRUE(ParseText(c.json, back)) << c.json;
        EXPECT_EQ(std::string(back.GetString("$", "<none>")), c.text) << c.json;
    }
    std::string out;
    JsonWriter::WriteQuotedString(out, nullptr);
    EXPECT_EQ(out, "\"\"");
}

TEST(JsonWriterTest, NumberFormats) {
    // The flag isDouble selects which of d and i is stored; the other one is ignored.
    struct Case {
        bool isDouble;
        double d;
        int64_t i;
        const char* text;
    };
    // Doubles carry six significant digits, so 1234567.0 becomes 1.23457e+06 and 10.0 loses its
    // fraction. JSON has no infinity, so a number too large for a double stands in for it, and NaN
    // becomes null.
    const Case cases[] = {
        {false, 0, 10, "10"},
        {false, 0, -7, "-7"},
        {false, 0, std::numeric_limits<int64_t>::max(), "9223372036854775807"},
        {false, 0, std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
        {true, 10.0, 0, "10"},
        {true, 0.5, 0, "0.5"},
        {true, 0.1, 0, "0.1"},
        {true, -2.5, 0, "-2.5"},
        {true, 1234567.0, 0, "1.23457e+06"},
        {true, 123456.0, 0, "123456"},
        {true, 0.0001, 0, "0.0001"},
        {true, 0.00001, 0, "1e-05"},
        {true, 1e300, 0, "1e+300"},
        {true, 3.14159265, 0, "3.14159"},
        {true, HUGE_VAL, 0, "1e+999"},
        {true, -HUGE_VAL, 0, "-1e+999"},
        {true, std::nan(""), 0, "null"},
    };
    for (const Case& c : cases) {
        StructuredData data;
        if (c.isDouble)
            data.AddDouble(nullptr, c.d);
        else
            data.AddInt64(nullptr, c.i);
        EXPECT_EQ(Compact(data.GetRoot()), c.text);
    }
}

TEST(JsonWriterTest, NonFiniteDoublesStayReadable) {
    StructuredData data;
    data.BeginArray();
    data.AddDouble(nullptr, HUGE_VAL);
    data.AddDouble(nullptr, -HUGE_VAL);
    data.AddDouble(nullptr, std::nan(""));
    data.EndArray();
    StructuredData back;
    // The text is [1e+999,-1e+999,null]. Reading 1e+999 overflows to infinity again, while the NaN
    // comes back as a null node.
    ASSERT_TRUE(ParseText(Compact(data.GetRoot()), back));
    EXPECT_EQ(back.GetDouble("$[0]"), HUGE_VAL);
    EXPECT_EQ(back.GetDouble("$[1]"), -HUGE_VAL);
    EXPECT_TRUE(back.Find("$[2]")->IsNull());
}

TEST(JsonWriterTest, WriteToStringReplacesAndEndsWithTheLineEnd) {
    const StructuredData data = MakeSample();
    // The same string is used for both writes, so the second also has to drop the result of the
    // first.
    std::string out = "old content";
    JsonWriter().WriteToString(out, data.Find("$.b"));
    EXPECT_EQ(out, "[true,null]");
    JsonWriter(true).WriteToString(out, data.Find("$.a"));
    EXPECT_EQ(out, "1\n");
}

TEST(JsonWriterTest, StreamWriterUsesTheStreamSettingsForDoublesOnly) {
    StructuredData data;
    data.BeginArray();
    data.AddDouble(nullptr, 3.14159265358);
    data.AddInt64(nullptr, 255);
    data.EndArray();

    std::ostringstream plain;
    JsonWriter().Write(plain, data.GetRoot());
    EXPECT_EQ(plain.str(), "[3.14159,255]");

    std::ostringstream precise;
    // With std::hex in force a plain stream insertion would print 255 as ff; the expected text
    // keeps it decimal. The precision does apply, turning 3.14159265358 into 3.141592654.
    precise << std::hex;
    precise.precision(10);
    JsonWriter(true).Write(precise, data.GetRoot());
    EXPECT_EQ(precise.str(), "[\n   3.141592654,\n   255\n]\n");
}

TEST(JsonWriterTest, WriteToBufferReplacesTheBufferContent) {
    const StructuredData data = MakeSample();
    Tavo::Buffer buffer;
    // The old content is 31 bytes and the JSON text 30, so a buffer that kept its old length would
    // fail the size check.
    buffer.SetDataBytes("previous content that is longer", 31);
    JsonWriter().WriteToBuffer(buffer, data.GetRoot());
    const std::string expected = R"({"a":1,"b":[true,null],"c":{}})";
    ASSERT_EQ(buffer.GetDataLen(), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen()), expected);
}

TEST(JsonWriterTest, NamesKeepTheTextWellFormed) {
    StructuredData data;
    data.BeginObject("root name is never written");
    data.AddInt64(nullptr, 1);            // a member without a name
    data.AddInt64("", 2);                 // a member named with the empty string
    data.AddInt64("q\"b\\n\n", 3);        // characters that would break the quoting
    data.AddInt64("caf\xC3\xA9", 4);      // other bytes stay as they are
    data.BeginArray("list");
    data.AddInt64("named element", 5);    // array elements are written without names
    data.EndArray();
    data.EndObject();
    const std::string json = Compact(data.GetRoot());
    // The nameless member and the one with the empty name both come out as "", and neither is
    // merged or dropped. The name of the root and that of the array element are gone.
    EXPECT_EQ(json, "{\"\":1,\"\":2,\"q\\\"b\\\\n\\n\":3,\"caf\xC3\xA9\":4,\"list\":[5]}");

    StructuredData back;
    ASSERT_TRUE(ParseText(json, back));
    EXPECT_EQ(back.GetRoot()->GetMemberInt64("q\"b\\n\n", -1), 3);
    EXPECT_EQ(back.GetInt64("$.caf\xC3\xA9"), 4);
    EXPECT_EQ(back.GetInt64("$.list[0]"), 5);
}

// 5000 nested levels would use 5000 stack frames in a writer that called itself for each level.
TEST(JsonWriterTest, DeepTreesAreWrittenWithoutRecursion) {
    constexpr int kDepth = 5000;
    StructuredData data;
    for (int i = 0; i < kDepth; ++i) data.BeginArray();
    data.AddInt64(nullptr, 7);
    for (int i = 0; i < kDepth; ++i) data.EndArray();
    const std::string json = Compact(data.GetRoot());
    // The 5000 opening brackets fill indexes 0 to 4999, so the digit to replace stands at index
    // kDepth.
    EXPECT_EQ(json, JsonTest::NestedArrays(kDepth).replace(kDepth, 1, "7"));
}

}  // namespace
