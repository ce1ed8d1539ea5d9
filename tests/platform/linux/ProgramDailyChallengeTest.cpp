// The program's daily challenge as the prize sink of the rounds: a won rare gem enters the
// player's inventory as a free grant and is reported as a daily-challenge reward.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/data/CommonDataCache.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserReport.h"
#include "game/features/store/InventoryMetricsReporter.h"
#include "platform/linux/app/ProgramDailyChallenge.h"
#include "tests/game/app/AppGameFakes.h"

namespace program_dc_test {

// Stands in for the metrics service: it answers with fixed values and keeps each record sent, so
// the test can read back what a grant reported.
class RecordingInventoryMetrics : public Tavo::IInventoryMetricsServices {
public:
    std::string GetEnvironmentLabel() const override { return "test"; }
    std::string GetUserId() const override { return "player"; }
    std::string GetSessionId() const override { return "session"; }
    // The same limits for whatever gem is asked about, so the lookup never comes back empty.
    std::optional<Tavo::RareGemSlotLimits> FindSlotLimits(const std::string&) const override
    {
        return Tavo::RareGemSlotLimits{3, 3};
    }
    void SendInventoryEvent(const Tavo::InventoryMetricsRecord& record) override { records.push_back(record); }

    std::vector<Tavo::InventoryMetricsRecord> records;
};

TEST(ProgramDailyChallengeTest, AWonRareGemIsGrantedToTheInventoryAndReported)
{
    Tavo::PlayerDataCache player(nullptr);
    Tavo::CommonDataCache common(nullptr, {});
    AppTest::Journal journal;
    AppTest::FakeScreens screens(journal);
    Tavo::ProgramDailyChallenge challenge(player, common, screens);
    // Works on the same player object the test inspects, so a grant made through it shows up
    // there.
    Tavo::InventorySyncManager inventory(player);
    RecordingInventoryMetrics metrics;

    // Without a reporter, or without a gem, nothing enters the inventory.
    challenge.SetInventory(&inventory, nullptr);
    // The inventory is set but the reporter is null: the grant is dropped whole, not made
    // unreported.
    challenge.GrantRareGem("moon");
    challenge.SetInventory(&inventory, &metrics);
    // Both services are set now, so only the empty id can stop this grant.
    challenge.GrantRareGem("");
    // Checked before the lookups below, because operator[] on the map would itself insert an
    // entry.
    EXPECT_TRUE(player.mInventory.mGrants.empty());
    EXPECT_TRUE(metrics.records.empty());

    challenge.GrantRareGem("moon");
    // A missing gem would read as 0 here and fail the comparison. The 1 also shows that the
    // earlier refused call for the same gem was not made up later.
    EXPECT_EQ(player.mInventory.mGrants["moon"], 1);
    EXPECT_EQ(player.GetUserReport().GetInventoryDelta().mGrants["moon"], 1);
    EXPECT_TRUE(player.mCounters.mNewInventoryItemsAvailable);
    // Stops the test before records[0] is read from an empty vector.
    ASSERT_EQ(metrics.records.size(), 1u);
    const Tavo::InventoryMetricsRecord& record = metrics.records[0];
    EXPECT_EQ(record.source, "Reward");
    EXPECT_EQ(record.sourceType, "DailyChallenge");
    EXPECT_EQ(record.itemType, "RareGem");
    EXPECT_EQ(record.itemSubtype, "moon");
}

} // namespace program_dc_test
