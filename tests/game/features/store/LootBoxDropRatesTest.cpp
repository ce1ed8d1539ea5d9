// The drop-rate column: its order (heaviest weight first), its rows (a chance of 0 leaves rows 2
// to 4 empty) and its count line, alone and continuing another column.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/store/LootBoxDropRates.h"
#include "game/features/store/RewardElement.h"

namespace {

std::shared_ptr<Tavo::RewardElement> DropRateGem(const char* name, float weight)
{
    Tavo::StructuredData data;
    data.BeginObject();
    data.AddString("type", "gem");
    data.AddString("name", name);
    data.AddInt64("amount", 1);
    data.EndObject();
    auto gem = std::make_shared<Tavo::GemRewardElement>();
    gem->Load(data.GetRoot(), true, "gem", 1);
    gem->SetWeight(weight);
    return gem;
}

TEST(LootBoxDropRates, SortsFillsAndCounts)
{
    std::vector<Tavo::DropRateEntry> entries = {
        {DropRateGem("a", 1), 0.125f}, {DropRateGem("b", 7), 1.0f}, {DropRateGem("c", 5), 1.0f},
        {DropRateGem("d", 3), 0.0f},   {DropRateGem("e", 6), 0.5f}, {DropRateGem("f", 2), 0.0f},
        {DropRateGem("g", 4), 0.25f}};
    Tavo::LootBoxDropRateColumn first;
    first.ShowDropRates(entries, 0, 0);
    EXPECT_EQ(first.GetRows()[0].percentText, "100.00%");
    EXPECT_EQ(first.GetRows()[1].percentText, "50.00%");
    EXPECT_EQ(first.GetCountText(), "2 OF BELOW ");
    Tavo::LootBoxDropRateColumn second;
    second.SetCombined();
    second.ShowDropRates(entries, 4, 2);
    EXPECT_EQ(second.GetRows()[0].percentText, "0.00%");  // row 1 shows a chance of 0
    EXPECT_FALSE(second.GetRows()[1].filled);            // rows 2 to 4 leave it empty
    EXPECT_EQ(second.GetRows()[2].percentText, "12.50%");
    EXPECT_FALSE(second.GetRows()[3].filled);
    EXPECT_EQ(second.GetCountText(), "3 OF BELOW ");
    Tavo::LootBoxDropRateColumn beyond;
    beyond.ShowDropRates(entries, 9, 0);
    EXPECT_EQ(beyond.GetCountText(), "1 OF BELOW ");
}

}  // namespace
