// The server's boost menu group: its entries read from the server's form in index order, and
// saved and read back by the group.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/BoostMenuGroup.h"

namespace {

TEST(BoostMenuGroupTest, EntriesKeepIndexOrderAndSurviveSaving)
{
    std::string text = R"({"name": "boosts-week", "nextStart": 10, "boosts": [
        {"index": 3, "id": "C", "cost": 30}, {"index": "1", "id": "A", "cost": "150"}, {"index": 2, "id": 42},
        {"index": 1, "id": "B", "cost": true}]})";
    Tavo::StructuredData server;
    ASSERT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), server, nullptr));
    Tavo::BoostMenuGroup group;
    group.Parse(server.GetRoot());
    EXPECT_EQ(group.mName, "boosts-week");
    using E = Tavo::BoostMenuEntry;
    const std::vector<E> expected = {{1, "A", 150, -1}, {1, "B", -1, -1}, {2, "42", -1, -1}, {3, "C", 30, -1}};
    EXPECT_EQ(group.GetEntries(), expected);

    Tavo::StructuredData saved;
    saved.BeginObject();
    group.Serialize(saved);
    saved.EndObject();
    Tavo::BoostMenuGroup reloaded;
    reloaded.Deserialize(saved.GetRoot());
    EXPECT_EQ(reloaded.GetEntries(), expected);
    EXPECT_EQ(reloaded.mName, "");
}

}  // namespace
