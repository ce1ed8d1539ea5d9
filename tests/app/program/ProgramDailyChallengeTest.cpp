// The program's daily challenge as the prize sink of the rounds: a won rare gem enters the
// player's inventory as a free grant and is reported as a daily-challenge reward; the retry for a
// rewarded ad goes through the ad controller.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ads/controller/AdController.h"
#include "game/data/CommonDataCache.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserReport.h"
#include "game/features/store/InventoryMetricsReporter.h"
#include "app/program/round/ProgramDailyChallenge.h"
#include "tests/game/ads/AdsFakes.h"
#include "tests/app/application/AppGameFakes.h"

namespace program_dc_test {

class RecordingInventoryMetrics : public Tavo::IInventoryMetricsServices {
public:
    std::string GetEnvironmentLabel() const override { return "test"; }
    std::string GetUserId() const override { return "player"; }
    std::string GetSessionId() const override { return "session"; }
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
    Tavo::InventorySyncManager inventory(player);
    RecordingInventoryMetrics metrics;

    // Without a reporter, or without a gem, nothing enters the inventory.
    challenge.SetInventory(&inventory, nullptr);
    challenge.GrantRareGem("moon");
    challenge.SetInventory(&inventory, &metrics);
    challenge.GrantRareGem("");
    EXPECT_TRUE(player.mInventory.mGrants.empty());
    EXPECT_TRUE(metrics.records.empty());

    challenge.GrantRareGem("moon");
    EXPECT_EQ(player.mInventory.mGrants["moon"], 1);
    EXPECT_EQ(player.GetUserReport().GetInventoryDelta().mGrants["moon"], 1);
    EXPECT_TRUE(player.mCounters.mNewInventoryItemsAvailable);
    ASSERT_EQ(metrics.records.size(), 1u);
    const Tavo::InventoryMetricsRecord& record = metrics.records[0];
    EXPECT_EQ(record.source, "Reward");
    EXPECT_EQ(record.sourceType, "DailyChallenge");
    EXPECT_EQ(record.itemType, "RareGem");
    EXPECT_EQ(record.itemSubtype, "moon");
}

// The retry for an ad: offered within the day's allowance of the player's class, while a
// rewarded ad of the daily challenge is ready and no other ad is under way; the ad plays through
// the ad controller, and without one ready the retry hears no at once.
TEST(ProgramDailyChallengeTest, TheAdRetryIsOfferedWithinTheAllowanceAndPlaysThroughTheAdController)
{
    Tavo::PlayerDataCache player(nullptr);
    Tavo::CommonDataCache common(nullptr, {});
    AppTest::Journal journal;
    AppTest::FakeScreens screens(journal);
    Tavo::ProgramDailyChallenge challenge(player, common, screens);
    auto ads = std::make_shared<Tavo::test::RecordingAds>();
    Tavo::AdControllerHost host;
    host.networkReachable = [] { return true; };
    host.throttle = [](const std::string& name) { return name == "enableAdFrequency"; };
    host.hardwareModel = [] { return std::string("Linux"); };
    host.sdkReady = [] { return true; };
    host.ads = [ads] { return ads; };
    Tavo::AdController& controller = Tavo::AdController::GetInstance();
    controller.SetHost(host);
    controller.Reset();
    controller.ReportAdAppKey(true);
    ads->loaded.insert("rewardedInterstitial/retry_dc");
    player.SetAdLimits(Tavo::PlayerDataCache::AdPlacement::DailyChallenge, 3, 1);

    EXPECT_TRUE(challenge.CanShowRewardedAd());
    player.mCounters.mAdsWatched[1] = 1;  // the non-spender's allowance of the day is used
    EXPECT_FALSE(challenge.CanShowRewardedAd());
    player.mCounters.mAdsWatched[1] = 0;
    std::vector<bool> heard;
    challenge.ShowRewardedAd([&heard](bool watched) { heard.push_back(watched); });
    EXPECT_EQ(ads->calls.back(), "show rewardedInterstitial/retry_dc");
    EXPECT_FALSE(challenge.CanShowRewardedAd()) << "not while the ad is under way";
    controller.OnRewardReceived(1, 1);
    controller.OnRewardedAdClosed();
    EXPECT_EQ(heard, (std::vector<bool>{true}));

    ads->loaded.clear();
    EXPECT_FALSE(challenge.CanShowRewardedAd());
    challenge.ShowRewardedAd([&heard](bool watched) { heard.push_back(watched); });
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    controller.Reset();
    controller.SetHost({});
}

} // namespace program_dc_test
