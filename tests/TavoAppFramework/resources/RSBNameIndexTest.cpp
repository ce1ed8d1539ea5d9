#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/resources/streams/RSBBundleWriter.h"
#include "TavoAppFramework/resources/streams/RSBFormat.h"

namespace RSBNameIndexTests {

std::vector<uint32_t> BuildIndexOf(const std::vector<std::string>& keys)
{
    std::vector<std::pair<std::string, std::vector<uint32_t>>> entries;
    for (uint32_t i = 0; i < keys.size(); ++i)
        entries.push_back({keys[i], {100 + i}});
    std::vector<uint32_t> cells;
    std::string error;
    EXPECT_TRUE(Tavo::BuildRSBNameIndex(entries, cells, error)) << error;
    return cells;
}

TEST(RSBNameIndex, LookupTable)
{
    struct Case {
        std::vector<std::string> stored;
        const char* key;
        int expected;  // index into stored, -1 absent
    };
    const Case cases[] = {
        {{"AB"}, "A", -1},                        // a proper prefix of the only key
        {{"A", "AB"}, "A", 0},                    // the end cell sorts before 'B'
        {{"A", "AB"}, "AB", 1},
        {{"IMAGES\\GEM.PTX"}, "images\\gem.ptx", 0},  // case is folded
        {{"IMAGES\\GEM.PTX"}, "images/gem.ptx", -1},  // separators are the caller's job
        {{"B", "C", "D"}, "A", -1},               // smaller than the first alternative
        {{"B", "C", "D"}, "D", 2},
        {{"B", "C", "D"}, "E", -1},
        {{"ABC", "ABD", "XY"}, "ABD", 1},
        {{"ABC", "ABD", "XY"}, "ABCD", -1},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> cells = BuildIndexOf(c.stored);
        const Tavo::RSBNameIndex index(cells.data(), static_cast<uint32_t>(cells.size()));
        const uint32_t* value = index.Find(c.key);
        if (c.expected < 0)
            EXPECT_EQ(value, nullptr) << c.key;
        else
            ASSERT_NE(value, nullptr) << c.key;
        if (c.expected >= 0 && value != nullptr)
            EXPECT_EQ(*value, 100u + static_cast<uint32_t>(c.expected)) << c.key;
    }
}

TEST(RSBNameIndex, AbsentOrDamagedIndexFindsNothing)
{
    std::vector<uint32_t> cells = BuildIndexOf({"A", "B"});
    EXPECT_EQ(Tavo::RSBNameIndex(cells.data(), 0).Find("A"), nullptr);
    EXPECT_EQ(Tavo::RSBNameIndex().Find("A"), nullptr);
    // The value of the last key lies past a cut-short index.
    EXPECT_EQ(Tavo::RSBNameIndex(cells.data(), static_cast<uint32_t>(cells.size() - 1)).Find("B"), nullptr);
    // An alternative pointing backwards (a loop) ends the search.
    const std::vector<uint32_t> cycle = {'A' | (1u << 8), 'C' | (1u << 8), 0};  // cell 1 names itself
    EXPECT_EQ(Tavo::RSBNameIndex(cycle.data(), 3).Find("D"), nullptr);
}

TEST(RSBNameIndex, WriterRefusesDuplicateAndEmptyKeys)
{
    std::vector<uint32_t> cells;
    std::string error;
    EXPECT_FALSE(Tavo::BuildRSBNameIndex({{"a/b", {1}}, {"A\\B", {2}}}, cells, error));
    EXPECT_NE(error.find("duplicate"), std::string::npos);
    EXPECT_FALSE(Tavo::BuildRSBNameIndex({{"", {1}}}, cells, error));
    EXPECT_FALSE(Tavo::BuildRSBNameIndex({{std::string(1024, 'x'), {1}}}, cells, error));
}

}  // namespace RSBNameIndexTests
