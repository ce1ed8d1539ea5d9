// The inventory totals of the session report and the inventory telemetry event.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/data/RareGemInventory.h"
#include "game/features/boosts/InventoryReport.h"
#include "game/net/NetAppServices.h"

namespace {

// Stands in for the app services while installed and keeps a copy of every tracked event, in
// order, as its id with its numbered texts.
class EventLog : public Tavo::INetAppServices {
public:
    void TrackCustomEvent(int id, const std::vector<std::pair<int, std::string>>& slots) override
    {
        events.emplace_back(id, slots);
    }
    std::vector<std::pair<int, std::vector<std::pair<int, std::string>>>> events;
};

// Zero padding makes text order match number order: "g009" sorts before "g010".
std::string GemName(int i)
{
    char name[8];
    std::snprintf(name, sizeof name, "g%03d", i);
    return name;
}

// The share of "b" has a count of 0 yet is still an entry, giving 2 entries with a total of 2.
// Grants and gifts add up to 3 + 1 + 4 + 0 = 8. They hold the gems a, c and d, with c in both
// counted once.
TEST(InventoryReportTest, TotalsCountSharesApartFromGrantsAndGifts)
{
    Tavo::RareGemInventory inventory;
    inventory.mShares = {{"a", 2}, {"b", 0}};
    inventory.mGrants = {{"a", 3}, {"c", 1}};
    inventory.mGifts = {{"c", 4}, {"d", 0}};
    const Tavo::InventoryTotals totals = Tavo::CountInventory(inventory);
    EXPECT_EQ(totals.shareEntries, 2);
    EXPECT_EQ(totals.shareTotal, 2);
    EXPECT_EQ(totals.grantAndGiftTotal, 8);
    EXPECT_EQ(totals.distinctGems, 3);
}

// The share per text is rounded up: 81 gems over 8 texts gives 11 each, so seven texts take 77 and
// the last gets 4.
TEST(InventoryReportTest, GemsAreSpreadOverEightTexts)
{
    struct Case {
        int gems;
        std::vector<size_t> perChunk;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {80, {10, 10, 10, 10, 10, 10, 10, 10}},
        {81, {11, 11, 11, 11, 11, 11, 11, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gems);
        Tavo::RareGemInventory inventory;
        for (int i = 0; i < c.gems; ++i) inventory.mGrants[GemName(i)] = 1;
        // Added to the single grant of the same gem, this makes the 3 expected for "g000" below.
        if (c.gems > 0) inventory.mGifts[GemName(0)] = 2;
        const auto chunks = Tavo::InventoryReportChunks(inventory);
        for (size_t i = 0; i < chunks.size(); ++i) {
            size_t count = chunks[i].empty() ? 0 : 1;
            // Counts separators, one fewer than the gems in a non-empty text; the step of 3 skips
            // the one just found.
            for (size_t at = chunks[i].find(" | "); at != std::string::npos; at = chunks[i].find(" | ", at + 3)) ++count;
            EXPECT_EQ(count, c.perChunk[i]) << i;
        }
        if (c.gems > 0) EXPECT_EQ(chunks[0].substr(0, 15), "g000 - 3 | g001");
    }
}

// Values 0 to 7 are the gem texts, followed by the user and the clock, whose fraction is cut off:
// 1234.9 becomes "1234".
TEST(InventoryReportTest, TheEventCarriesTheTextsTheUserAndTheClock)
{
    EventLog log;
    Tavo::SetNetAppServices(&log);
    Tavo::RareGemInventory empty;
    Tavo::ReportInventory(empty, "user-9", 1234.9);
    // The log is a local object, so it is uninstalled before it goes out of scope.
    Tavo::SetNetAppServices(nullptr);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].first, 4117);
    const auto& values = log.events[0].second;
    ASSERT_EQ(values.size(), 10u);
    for (const auto& value : values) EXPECT_EQ(value.first, 15);
    EXPECT_EQ(values[0].second, "");
    EXPECT_EQ(values[8].second, "user-9");
    EXPECT_EQ(values[9].second, "1234");
}

} // namespace
