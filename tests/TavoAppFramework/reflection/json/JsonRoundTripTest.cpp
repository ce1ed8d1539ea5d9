/*
 * Checks that JSON text survives being parsed, written to the binary form, read back and written
 * out again, using a table of documents at the edges of the format. Both tests run once per table
 * entry, with the entry's index as parameter. One parses the text as it stands; the other parses
 * text placed in the tree's own pool and compares the result with a normally built tree. The
 * expected output is compact text, which may differ from the input in spacing, escapes and number
 * digits.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "JsonTestSupport.h"
#include "TavoAppFramework/core/Buffer.h"

namespace {

using JsonTest::Compact;
using JsonTest::NestedArrays;
using JsonTest::ParseText;
using JsonTest::SameTree;
using JsonTest::Styled;
using Tavo::JsonReader;
using Tavo::StructuredData;

struct Fixture {
    const char* label;
    std::string json;      // the document as it comes in
    std::string compact;   // the compact text written back
};

// The innermost value is the number 1, so depth 2 gives {"a":{"a":1}}. The text is already compact
// and serves as both input and expected output.
std::string NestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text.append(static_cast<size_t>(depth), '}');
    return text;
}

// Also compact as built: member 2 comes out as "key2":["value2",14].
std::string ManyMembers() {
    std::string text = "{";
    for (int i = 0; i < 300; ++i) {
        if (i != 0) text += ",";
        text += "\"key" + std::to_string(i) + "\":[\"value" + std::to_string(i) + "\"," + std::to_string(i * 7) + "]";
    }
    return text + "}";
}

// Integers near the 64-bit limits fall back to doubles, which are written with six significant
// digits: 9223372036854775799 stays exact, while 9223372036854775800 becomes 9.22337e+18.
// Non-ASCII characters are escaped in string values but stay raw UTF-8 in names.
const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures = {
        {"empty object", "{}", "{}"},
        {"empty array", " [ ] ", "[]"},
        {"empty containers inside", R"( { "a" : { } , "b" : [ ] , "c" : [ { } , [ ] ] } )",
         R"({"a":{},"b":[],"c":[{},[]]})"},
        {"integers at the edge",
         "[9223372036854775799,-9223372036854775799,9223372036854775800,-9223372036854775800,0,-0,-1]",
         "[9223372036854775799,-9223372036854775799,9.22337e+18,-9.22337e+18,0,0,-1]"},
        {"doubles", "[0.5,-2.5,1e3,1.5e-7,2.5E+3,1.7976931348623157e308,5e-324,1e999,-1e999,0.1,123456.7]",
         "[0.5,-2.5,1000,1.5e-07,2500,1.79769e+308,4.94066e-324,1e+999,-1e+999,0.1,123457]"},
        {"simple escapes", R"(["\"\\\/\b\f\n\r\t","\u0001\u001f\u007f"])",
         R"(["\"\\/\b\f\n\r\t","\u0001\u001f\u007f"])"},
        {"unicode escapes", R"(["\u00E9\u4e2d","\ud83d\ude00","\udbff\udfff","\ude00"])",
         R"(["\u00e9\u4e2d","\ud83d\ude00","\udbff\udfff","\ude00"])"},
        {"raw UTF-8 text", "{\"name\":\"Zo\xC3\xAB \xE4\xB8\xAD \xF0\x9F\x98\x80\"}",
         R"({"name":"Zo\u00eb \u4e2d \ud83d\ude00"})"},
        {"raw UTF-8 name", "{\"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\":1}", "{\"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\":1}"},
        {"escaped name", R"({"a\"b\\c\u0041":true})", R"({"a\"b\\cA":true})"},
        {"U+0000 ends a string", R"(["a\u0000b"])", R"(["a"])"},
        {"empty name and value", R"({"":""})", R"({"":""})"},
        {"repeated names", R"({"a":1,"a":"two"})", R"({"a":1,"a":"two"})"},
        {"shared string tails", R"(["abc","bc","c","abc"])", R"(["abc","bc","c","abc"])"},
        {"mixed", R"({"outer":{"inner":[1,{"x":null,"y":true,"z":false}]},"s":"t"})",
         R"({"outer":{"inner":[1,{"x":null,"y":true,"z":false}]},"s":"t"})"},
        {"comments", "/*c*/{\"a\":1,//x\n\"b\":[1,2]}", R"({"a":1,"b":[1,2]})"},
        {"deepest arrays", NestedArrays(JsonReader::kMaxDepth), NestedArrays(JsonReader::kMaxDepth)},
        {"deepest objects", NestedObjects(JsonReader::kMaxDepth), NestedObjects(JsonReader::kMaxDepth)},
        {"many members", ManyMembers(), ManyMembers()},
    };
    return fixtures;
}

class JsonRoundTripTest : public ::testing::TestWithParam<size_t> {
protected:
    const Fixture& F() const { return Fixtures()[GetParam()]; }
};

// JSON -> tree -> binary form -> tree -> JSON gives the document back.
TEST_P(JsonRoundTripTest, ThroughTheBinaryForm) {
    const Fixture& f = F();
    StructuredData parsed;
    ASSERT_TRUE(ParseText(f.json, parsed));
    EXPECT_EQ(Compact(parsed.GetRoot()), f.compact);

    Tavo::Buffer binary;
    parsed.WriteBinary(binary);
    StructuredData restored;
    binary.SeekFront();
    ASSERT_TRUE(restored.ReadBinary(binary));
    // Equal text would not prove equal trees, since 123456.7 is written as 123457 and a changed
    // fraction could go unnoticed. The trees are therefore compared directly as well.
    EXPECT_TRUE(SameTree(parsed.GetRoot(), restored.GetRoot()));
    EXPECT_EQ(restored.GetNodeCount(), parsed.GetNodeCount());
    EXPECT_EQ(Compact(restored.GetRoot()), f.compact);

    // The written text is stable: reading it and writing again changes nothing,
    // in either style.
    StructuredData again;
    ASSERT_TRUE(ParseText(f.compact, again));
    EXPECT_EQ(Compact(again.GetRoot()), f.compact);
    StructuredData fromStyled;
    ASSERT_TRUE(ParseText(Styled(restored.GetRoot()), fromStyled));
    EXPECT_EQ(Compact(fromStyled.GetRoot()), f.compact);
}

// The same with a tree whose strings were decoded in place in its own pool,
// as file reads leave it.
TEST_P(JsonRoundTripTest, FromATreeLoadedInPlace) {
    const Fixture& f = F();
    StructuredData loaded;
    loaded.ResetForLoad();
    // The text must be copied into the pool before parsing, because the reader is given a range
    // inside that pool.
    char* pool = loaded.PreparePoolForLoad(f.json.size());
    if (!f.json.empty()) std::memcpy(pool, f.json.data(), f.json.size());
    JsonReader reader;
    ASSERT_TRUE(reader.Parse(pool, pool + f.json.size(), loaded, nullptr));

    StructuredData built;
    ASSERT_TRUE(ParseText(f.json, built));
    EXPECT_TRUE(SameTree(loaded.GetRoot(), built.GetRoot()));

    Tavo::Buffer binary;
    loaded.WriteBinary(binary);  // compacts the pool to the strings in use
    // A decoded string with its terminator takes no more room than its quoted source, so the
    // compacted pool cannot outgrow the text by more than the one byte allowed here.
    EXPECT_LE(loaded.GetPoolLength(), f.json.size() + 1);
    StructuredData restored;
    binary.SeekFront();
    ASSERT_TRUE(restored.ReadBinary(binary));
    EXPECT_TRUE(SameTree(built.GetRoot(), restored.GetRoot()));
    EXPECT_EQ(Compact(restored.GetRoot()), f.compact);
}

INSTANTIATE_TEST_SUITE_P(Documents, JsonRoundTripTest, ::testing::Range<size_t>(0, Fixtures().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so labels must still differ after the
                             // replacement: "raw UTF-8 text" becomes raw_UTF_8_text.
                             std::string name;
                             for (const char* p = Fixtures()[info.param].label; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
