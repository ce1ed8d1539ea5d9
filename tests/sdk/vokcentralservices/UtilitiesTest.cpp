/*
 * Checks the free helper functions for JSON text, tag merging, addresses, hashing, comparison and
 * typed reading. The functions are called directly with fixed inputs, with no platform or thread,
 * and most cases sit at the edges: unfinished input, wrong types and empty parts.
 */
#include "sdk/vokcentralservices/core/Utilities.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

TEST(Utilities, MinifyRemovesCommentsAndWhitespaceOutsideStrings)
{
    std::string text = "{\n  \"a\": 1, // one\n  \"b\": \"x // y /* z */ \\\" q\"\r\n  /* block */ }";
    EXPECT_EQ(minifyJson(text), "{\"a\":1,\"b\":\"x // y /* z */ \\\" q\"}");
    // A comment left open runs to the end of the text and is dropped; a string left open is kept
    // as it stands.
    EXPECT_EQ(minifyJson("[1] /* open"), "[1]");
    EXPECT_EQ(minifyJson("\"open \\"), "\"open \\");
}

TEST(Utilities, MergeReplacesArraysAndScalarsAndMergesObjects)
{
    std::string out;
    EXPECT_TRUE(tryMergeTags(R"({"t": {"x": 1, "y": [1]}, "k": 5})", R"({"t": {"y": [2], "z": null}})", out));
    // The array [1] gives way to [2] and is not joined to it, and a null is stored as a value
    // instead of removing the key.
    EXPECT_EQ(out, R"({"k": 5, "t": {"x": 1, "y": [2], "z": null}})");
    // On failure the output is still written: the base if the second text is no object, the second
    // text if the base cannot be read.
    EXPECT_FALSE(tryMergeTags(R"({"a": 1})", "[]", out));
    EXPECT_EQ(out, R"({"a": 1})");
    EXPECT_FALSE(tryMergeTags("not json", "{}", out));
    EXPECT_EQ(out, "{}");
}

TEST(Utilities, EncodesDecodesAndSplitsUris)
{
    EXPECT_EQ(urlEncode("a b&c~"), "a+b%26c~");
    EXPECT_EQ(urlEncode("\xE9"), "%E9");
    EXPECT_EQ(urlDecode("a+b%26c"), "a+b&c");
    // Decoding stops at the first character that is no hex digit, so "%4G" becomes the single byte
    // 4 and the G is used up.
    EXPECT_EQ(urlDecode("%4G"), std::string("\x04"));
    EXPECT_EQ(urlDecode("100%"), "100%");

    struct Case {
        const char* uri;
        const char* parts[5];
    };
    const Case cases[] = {
        {"vokact://offer/x?id=1#top", {"vokact", "offer", "/x", "id=1", "top"}},
        {"/p?q", {"-", "-", "/p", "q", "-"}},
        {"mailto:me", {"mailto", "-", "me", "-", "-"}},
    };
    for (const Case& c : cases) {
        // The dash marks a part the parser left untouched, which tells a missing part from one
        // found empty.
        std::string parts[5] = {"-", "-", "-", "-", "-"};
        parseURI(c.uri, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4]);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(parts[i], c.parts[i]) << c.uri << " part " << i;
    }
    QueryParams params;
    parseQueryString("a=1&&b&c=x=y", params);
    // The empty piece between the two & is skipped, and only the first = splits, so c keeps "x=y".
    EXPECT_EQ(params, (QueryParams{{"a", "1"}, {"b", ""}, {"c", "x=y"}}));
}

TEST(Utilities, HmacIsLowercaseHexAndLongKeysAreRefused)
{
    const std::string key = "key";
    const std::string message = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(hmacSha256Hex(reinterpret_cast<const std::uint8_t*>(key.data()), key.size(),
                            reinterpret_cast<const std::uint8_t*>(message.data()), message.size()),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
    // SHA-256 works in blocks of 64 bytes, so 65 is the first key length above one block. It gives
    // "" here instead of being hashed down first.
    std::string longKey(65, 'k');
    EXPECT_EQ(hmacSha256Hex(reinterpret_cast<const std::uint8_t*>(longKey.data()), longKey.size(), nullptr, 0), "");
}

TEST(Utilities, ConstantTimeEqualityIsPlainEquality)
{
    const std::pair<const char*, const char*> equal[] = {{"", ""}, {"a", "a"}, {"0f3c", "0f3c"}};
    const std::pair<const char*, const char*> differ[] = {{"", "a"}, {"abc", "abd"}, {"abc", "ab"}, {"xbc", "abc"}};
    for (const auto& [a, b] : equal)
        EXPECT_TRUE(equalInConstantTime(a, b)) << a;
    for (const auto& [a, b] : differ)
        EXPECT_FALSE(equalInConstantTime(a, b)) << a << " " << b;
    // The strings differ only after a zero byte, so a comparison that stopped there would wrongly
    // call them equal.
    EXPECT_FALSE(equalInConstantTime(std::string("a\0b", 3), std::string("a\0c", 3)));
}

TEST(Utilities, TypedGettersReadDefaultsZeroValuesAndErrors)
{
    Json root = Json::parse(R"({"a": {"n": 2.9, "m": -2.9, "s": "x", "b": true, "list": ["p", 1, {"o": 1}]},
                                "num": 3})");
    EXPECT_EQ(getInt(root, "a.n", 7), 2);
    // Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    EXPECT_EQ(getInt(root, "a.m", 7), -2);
    EXPECT_EQ(getInt(root, "a.missing", 7), 7);
    EXPECT_EQ(getDouble(root, "a.n", 0), 2.9);
    EXPECT_EQ(getString(root, "a.none", "dflt"), "dflt");
    // Entries of another type are passed over: only "p" is a string in this list, and only one
    // entry is an object.
    EXPECT_EQ(getStringArray(root, "a.list", {}), (std::vector<std::string>{"p"}));
    EXPECT_EQ(getObjectArray(root, "a.list", {}).size(), 1u);
    EXPECT_TRUE(getBool(root, "a.b", false));
    EXPECT_EQ(getInt(root, "num.x", 9), 9);

    std::string error;
    // With an error text asked for, a value of the wrong type gives the zero value, not the
    // default: false, though the default is true.
    EXPECT_FALSE(getBool(root, "a.s", true, &error));
    EXPECT_EQ(error, "Expected bool, got 3.");
    // The value 3 is there and readable, but the error from the call before is still set, so 0
    // comes back. The text has to be cleared before each new read.
    EXPECT_EQ(getInt(root, "num", 5, &error), 0);
    error.clear();
    EXPECT_EQ(getString(root, "num.x", "d", &error), "");
    EXPECT_EQ(error, "Expected object, got 1.");
    error.clear();
    getStringArray(root, "a.s", {}, &error);
    EXPECT_EQ(error, "Expected object, got 3.");
    EXPECT_EQ(getSdkVersion(), std::string("7.1.1-d0e9027"));
}

} // namespace vokcentralservices::test
