#include "TavoAppFramework/reflection/data/StringPoolIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"

using Tavo::StringPoolIndex;
using Tavo::StructuredData;

namespace {

// The search the index replaces: look for the bytes and their NUL anywhere in
// the pool, append them when absent.
size_t ReferenceIntern(std::vector<char>& pool, const std::string& text)
{
    const size_t hit = StringPoolIndex::FindBySearch(pool, text.data(), text.size());
    if (hit != StringPoolIndex::kNotFound)
        return hit;
    const size_t offset = pool.size();
    pool.insert(pool.end(), text.begin(), text.end());
    pool.push_back('\0');
    return offset;
}

// Interns every string both ways, from the same starting pool, and expects
// the same offset at each step and the same bytes at the end.
void ExpectSameAsSearch(const std::vector<std::string>& strings, const std::vector<char>& start)
{
    std::vector<char> reference = start;
    std::vector<char> indexed = start;
    StringPoolIndex index;
    for (size_t i = 0; i < strings.size(); ++i) {
        const size_t expected = ReferenceIntern(reference, strings[i]);
        ASSERT_EQ(index.FindOrAppend(indexed, strings[i].data(), strings[i].size()), expected)
            << "string " << i << " \"" << strings[i] << "\"";
    }
    EXPECT_EQ(indexed, reference);
}

std::vector<std::string> RandomStrings(uint32_t seed, size_t count, const char* alphabet, size_t maxLength)
{
    uint32_t state = seed;
    const auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const size_t letters = std::strlen(alphabet);
    std::vector<std::string> strings;
    for (size_t i = 0; i < count; ++i) {
        std::string text;
        const size_t length = next() % (maxLength + 1);
        for (size_t j = 0; j < length; ++j)
            text.push_back(alphabet[next() % letters]);
        // Now and then reuse the tail of an earlier string, or extend one.
        if (!strings.empty() && next() % 4 == 0) {
            const std::string& earlier = strings[next() % strings.size()];
            text += earlier.substr(next() % (earlier.size() + 1));
        }
        strings.push_back(text);
    }
    return strings;
}

TEST(StringPoolIndex, AgreesWithSearchOnTable)
{
    const std::vector<char> empty;
    const std::vector<char> leadingNul(1, '\0');
    struct Case {
        const char* what;
        std::vector<std::string> strings;
    };
    const Case cases[] = {
        {"equal strings", {"a", "b", "a", "b", "ab", "a"}},
        {"tails of longer strings", {"playlist", "list", "st", "t", "", "playlist", "aylist"}},
        {"longer string after its tail", {"list", "playlist", "list", "laylist", "yplaylist"}},
        {"empty first", {"", "", "x", ""}},
        {"bytes above 127", {"gr\xC3\xBCn", "\xC3\xBCn", "\xF0\x9F\x98\x80", "\x80"}},
        {"long shared tail",
         {std::string(300, 'z') + "end", "a" + std::string(300, 'z') + "end", std::string(299, 'z') + "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameAsSearch(c.strings, empty);
        ExpectSameAsSearch(c.strings, leadingNul);
    }
}

TEST(StringPoolIndex, AgreesWithSearchOnRandomStrings)
{
    // Few letters make many repeats and shared tails.
    ExpectSameAsSearch(RandomStrings(1, 4000, "ab", 10), std::vector<char>(1, '\0'));
    ExpectSameAsSearch(RandomStrings(2, 3000, "abcdefgh", 24), std::vector<char>(1, '\0'));
}

TEST(StringPoolIndex, PoolsItDidNotBuild)
{
    // A pool filled by someone else (strings, then a last one without its NUL yet).
    const std::string loaded("alpha\0beta\0\0gamma\0delta", 23);
    const std::vector<char> start(loaded.begin(), loaded.end());
    ExpectSameAsSearch({"ta", "delta", "mma", "", "gamma", "a"}, start);
}

TEST(StringPoolIndex, BytesHoldingNulAndBytesFromThePool)
{
    std::vector<char> pool(1, '\0');
    StringPoolIndex index;
    const size_t ab = index.FindOrAppend(pool, "ab", 2);
    const size_t cd = index.FindOrAppend(pool, "cd", 2);
    // "b\0cd" runs across two strings: only a search can find it.
    EXPECT_EQ(index.FindOrAppend(pool, "b\0cd", 4), ab + 1);
    const size_t joined = index.FindOrAppend(pool, "x\0y", 3);
    EXPECT_EQ(joined, cd + 3);
    EXPECT_EQ(index.FindOrAppend(pool, "y", 1), joined + 2);

    // A part of the pool not followed by a NUL is copied in as a new string.
    const size_t size = pool.size();
    EXPECT_EQ(index.FindOrAppend(pool, pool.data() + ab, 1), size);
    EXPECT_EQ(std::string(pool.data() + size), "a");
}

TEST(StringPoolIndex, ResetStartsOverOnAReplacedPool)
{
    std::vector<char> pool(1, '\0');
    StringPoolIndex index;
    index.FindOrAppend(pool, "first", 5);
    EXPECT_GT(index.GetMemoryUse(), 0u);
    pool.assign({'o', 't', 'h', 'e', 'r', '\0'});
    index.Reset();
    EXPECT_EQ(index.GetMemoryUse(), 0u);
    EXPECT_EQ(index.FindOrAppend(pool, "her", 3), 2u);
    EXPECT_EQ(index.FindOrAppend(pool, "first", 5), 6u);
}

// Whole strings past the table size from which a new slot is written a few
// strings late: each string is found where it was first added, whether it
// comes again at once, a few strings later, long after, just after the table
// grew, or looked up in a pool ending in bytes not yet indexed. A copy started
// over knows none of them.
TEST(StringPoolIndex, WholeStringsInALargeTableAreFoundAtOnceAndLater)
{
    std::vector<char> pool(1, '\0');
    std::vector<char> reference = pool;
    std::unordered_map<std::string, size_t> firstOffsets{{"", 0}};
    StringPoolIndex index(StringPoolIndex::Sharing::kWholeStrings);
    const auto intern = [&](const std::string& text) {
        const auto [at, added] = firstOffsets.emplace(text, reference.size());
        if (added) {
            reference.insert(reference.end(), text.begin(), text.end());
            reference.push_back('\0');
        }
        return index.FindOrAppend(pool, text.data(), text.size()) == at->second;
    };
    const auto value = [](int i) { return "value-" + std::to_string(i); };
    for (int i = 0; i < 100000; ++i) {
        const size_t memoryBefore = index.GetMemoryUse();
        ASSERT_TRUE(intern(value(i))) << i;
        // The one just added, or one up to six strings before it.
        ASSERT_TRUE(intern(value(i - i % 7))) << i;
        ASSERT_TRUE(intern("id")) << i;
        if (i % 500 == 0)
            ASSERT_TRUE(intern(value(i / 3))) << i;
        // The table grew: the strings whose writes were waiting moved with it.
        for (int back = 0; index.GetMemoryUse() != memoryBefore && back <= 4 && back <= i; ++back)
            ASSERT_TRUE(intern(value(i - back))) << i;
    }
    EXPECT_EQ(pool, reference);
    // 100,002 entries take 262,144 slots of nine bytes: far past where writes wait.
    EXPECT_EQ(index.GetMemoryUse(), size_t(262144) * 9);

    // A copy, its last writes still waiting too, finds them in a copy of the
    // pool, and started over on a new pool knows none of them. What is moved
    // is copied: the index moved from still finds its strings.
    StringPoolIndex copy = std::move(index);
    std::vector<char> copiedPool = pool;
    EXPECT_EQ(copy.FindOrAppend(copiedPool, "value-99998", 11), firstOffsets["value-99998"]);
    copy.Reset();
    std::vector<char> fresh(1, '\0');
    EXPECT_EQ(copy.FindOrAppend(fresh, "value-99999", 11), 1u);
    EXPECT_EQ(copy.FindOrAppend(fresh, "id", 2), 13u);
    EXPECT_EQ(copy.FindOrAppend(fresh, "value-99999", 11), 1u);
    EXPECT_EQ(fresh, std::vector<char>(std::begin("\0value-99999\0id"), std::end("\0value-99999\0id")));

    // The last string added, its write still waiting, in a pool whose last
    // bytes no NUL ends yet.
    pool.push_back('x');
    EXPECT_EQ(index.FindOrAppend(pool, "value-99999", 11), firstOffsets["value-99999"]);
}

// Trees parsed into a building tree hold each distinct string once, in
// document order (names and values); their binary form holds the pool and
// string offsets the whole-pool search gives, tails shared.
struct PoolLayout {
    std::vector<char> pool;
    std::vector<size_t> offsets;  // per node: name, value (npos when absent)
};

PoolLayout LayoutOf(const StructuredData& tree)
{
    PoolLayout layout;
    const char* base = tree.GetPoolData();
    layout.pool.assign(base, base + tree.GetPoolLength());
    const auto offsetOf = [base](const char* p) { return p == nullptr ? std::string::npos : size_t(p - base); };
    for (size_t i = 0; i < tree.GetNodeCount(); ++i) {
        layout.offsets.push_back(offsetOf(tree.GetNode(i)->GetName()));
        layout.offsets.push_back(offsetOf(tree.GetNode(i)->GetStringValue()));
    }
    return layout;
}

// Whole strings only: the first equal string of the pool, else appended.
size_t WholeStringIntern(std::vector<char>& pool, const std::string& text)
{
    for (size_t offset = 0; offset < pool.size(); offset += std::strlen(pool.data() + offset) + 1) {
        if (text == pool.data() + offset)
            return offset;
    }
    const size_t offset = pool.size();
    pool.insert(pool.end(), text.begin(), text.end());
    pool.push_back('\0');
    return offset;
}

PoolLayout ReferenceLayout(const StructuredData& tree, bool tails = true)
{
    PoolLayout layout;
    layout.pool.push_back('\0');
    const auto intern = [&layout, tails](const char* text) {
        if (text == nullptr)
            return std::string::npos;
        return tails ? ReferenceIntern(layout.pool, text) : WholeStringIntern(layout.pool, text);
    };
    for (size_t i = 0; i < tree.GetNodeCount(); ++i) {
        layout.offsets.push_back(intern(tree.GetNode(i)->GetName()));
        layout.offsets.push_back(intern(tree.GetNode(i)->GetStringValue()));
    }
    return layout;
}

std::string RecordsDocument(int count)
{
    std::string text = "{\"records\":[";
    for (int i = 0; i < count; ++i) {
        if (i != 0)
            text += ',';
        text += "{\"id\":" + std::to_string(i) + ",\"uid\":\"player-" + std::to_string(i * 7919 % 1000) +
                "\",\"name\":\"Gr\\u00fcn " + std::to_string(i % 37) + "\",\"tag\":\"" +
                std::string(1 + i % 5, 'x') + "yer-" + std::to_string(i % 3) + "\",\"d\":\"\",\"list\":\"st\"}";
    }
    return text + "],\"playlist\":\"list\",\"last\":\"t\"}";
}

std::string BinaryDigest(StructuredData& tree)
{
    Tavo::Buffer out;
    tree.WriteBinary(out);
    const std::vector<uint8_t>& bytes = out.GetData();
    return Tavo::SHA1HexOfString(std::string(bytes.begin(), bytes.end()));
}

TEST(StringPoolIndex, ParsedTreeKeepsThePoolTheSearchGave)
{
    struct Document {
        std::string text;
        const char* binaryDigest;  // of the binary form, as written before the pool had an index
    };
    const Document documents[] = {
        {RecordsDocument(400), "51b409e0dff2f4978b425753bff9eca2cfc4f318"},
        {R"({"a":"abc","b":"bc","c":"c","abc":"","bc":{"x":["abc","xabc","bc"]}})",
         "55701059911aba7a89f15c3676008c67f4fe56e7"},
        {R"(["", "", {"": ""}, "\u0000tail", "tail"])", "b242564c4d0fb4147850e4c2d082d2c995febadb"},
    };
    for (const Document& document : documents) {
        const std::string& text = document.text;
        SCOPED_TRACE(text.substr(0, 60));
        std::vector<char> copy(text.begin(), text.end());
        StructuredData tree;
        ASSERT_TRUE(Tavo::JsonReader().Parse(copy.data(), copy.data() + copy.size(), tree, nullptr));
        const PoolLayout built = LayoutOf(tree);
        const PoolLayout whole = ReferenceLayout(tree, false);
        EXPECT_EQ(built.pool, whole.pool);
        EXPECT_EQ(built.offsets, whole.offsets);
        const PoolLayout reference = ReferenceLayout(tree);
        EXPECT_EQ(BinaryDigest(tree), document.binaryDigest);
        EXPECT_EQ(LayoutOf(tree).pool, reference.pool);
        EXPECT_EQ(LayoutOf(tree).offsets, reference.offsets);

        // A tree read in place gets its pool rebuilt the same way when compacted.
        StructuredData inPlace;
        inPlace.ResetForLoad();
        char* pool = inPlace.PreparePoolForLoad(text.size());
        std::memcpy(pool, text.data(), text.size());
        ASSERT_TRUE(Tavo::JsonReader().Parse(pool, pool + text.size(), inPlace, nullptr));
        inPlace.CompactStringPool();
        EXPECT_EQ(LayoutOf(inPlace).pool, reference.pool);
        EXPECT_EQ(LayoutOf(inPlace).offsets, reference.offsets);
        EXPECT_EQ(BinaryDigest(inPlace), document.binaryDigest);
    }
}

}  // namespace
