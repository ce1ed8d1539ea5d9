/*
 * Checks the operations of PlayerDataCache that run between loads: stamps, purchases, ad limits,
 * boost replies, free product claims, unlock counts and file deletion. Each test builds a cache on
 * the fixture's file driver, calls its methods and then compares both the getters and the public
 * fields behind them, so a change in how a value is stored fails here as well as a change in what
 * is returned. Boost replies are parsed from JSON text by a small helper. The last test also works
 * on real files under the driver's documents and caches folders.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/PlayerDataCache.h"

namespace {

using Placement = Tavo::PlayerDataCache::AdPlacement;

Tavo::StructuredData OpsJson(std::string text)
{
    Tavo::StructuredData doc;
    // A failed parse is reported with its text but does not stop the test: the fatal ASSERT macros
    // only compile in functions returning void, and this one returns the document.
    EXPECT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), doc, nullptr)) << text;
    return doc;
}

class PlayerDataCacheOpsTest : public DataTest::DataFolder {};

TEST_F(PlayerDataCacheOpsTest, NotificationStampsGrowWithUnseenSlots)
{
    Tavo::PlayerDataCache cache(mDriver.get());
    cache.mNotificationStamps = {10, 20};
    // Even a read grows the list: asking for slot 5 of two stamps fills slots 2 to 5 with -1, the
    // value for "never stamped".
    EXPECT_EQ(cache.GetNotificationStamp(5), -1);
    EXPECT_EQ(cache.mNotificationStamps, (std::vector<int64_t>{10, 20, -1, -1, -1, -1}));
    cache.SetNotificationStamp(7, 99);
    EXPECT_EQ(cache.mNotificationStamps, (std::vector<int64_t>{10, 20, -1, -1, -1, -1, -1, 99}));
    EXPECT_EQ(cache.GetNotificationStamp(1), 20);
}

TEST_F(PlayerDataCacheOpsTest, PurchasesAreCountedAndDaysSinceTheLastAreWholeDays)
{
    Tavo::PlayerDataCache cache(mDriver.get());
    const int64_t now = 1800000000;
    EXPECT_EQ(cache.GetDaysSinceLastPurchase(now), -1) << "never bought";
    // Seconds ago and the expected days. The division rounds down: 86399 is one second short of a
    // day and gives 0, and 3 * 86400 + 5 gives 3.
    const std::pair<int64_t, int32_t> cases[] = {{0, 0}, {86399, 0}, {86400, 1}, {3 * 86400 + 5, 3}};
    for (const auto& [ago, days] : cases) {
        cache.StampLastPurchaseTime(now - ago);
        EXPECT_EQ(cache.GetDaysSinceLastPurchase(now), days) << ago;
    }
    EXPECT_EQ(cache.GetLastPurchaseTime(), now - (3 * 86400 + 5));

    std::vector<int64_t> monetized;
    cache.RecordPurchase(500);  // no hook yet: only counted
    cache.SetPurchaseRecordedHook([&monetized](int64_t appClock) { monetized.push_back(appClock); });
    // Only this purchase reaches the hook. The one of 500 came before the hook was set and is not
    // replayed, though both are counted.
    cache.RecordPurchase(700);
    EXPECT_EQ(cache.mCounters.mNumPurchases, 2);
    EXPECT_EQ(monetized, (std::vector<int64_t>{700}));
}

TEST_F(PlayerDataCacheOpsTest, AdLimitsAndCountersPerPlacement)
{
    Tavo::PlayerDataCache cache(mDriver.get());
    cache.SetAdLimits(Placement::DailySpin, 5, 3);
    cache.SetAdLimits(Placement::FreeStore, 2, 1);
    cache.SetDoubleCoinsAdLimits(8, 400, 6, 200);
    EXPECT_EQ(cache.GetAdLimit(Placement::DailySpin, true), 5u);
    EXPECT_EQ(cache.GetAdLimit(Placement::DailySpin, false), 3u);
    EXPECT_EQ(cache.GetAdLimit(Placement::FreeStore, false), 1u);
    EXPECT_EQ(cache.GetAdLimit(Placement::DoubleCoins, true), 8u);
    EXPECT_EQ(cache.GetDoubleCoinsRewardCap(false), 200);
    // A placement whose limits were never set allows 0 ads.
    EXPECT_EQ(cache.GetAdLimit(Placement::DailyChallenge, true), 0u);
    cache.ResetToDefaults();
    EXPECT_EQ(cache.GetAdLimit(Placement::DailySpin, true), 5u) << "limits survive a reset";

    // One call writes the same count to slots 4 and 5 and leaves slot 3 alone.
    cache.SetFreeCoinAdsWatched(4);
    EXPECT_EQ(cache.mCounters.mAdsWatched[4], 4);
    EXPECT_EQ(cache.mCounters.mAdsWatched[5], 4);
    EXPECT_EQ(cache.mCounters.mAdsWatched[3], 0);
}

TEST_F(PlayerDataCacheOpsTest, BoostRepliesReplaceLevelsAndMergeProgress)
{
    Tavo::PlayerDataCache cache(mDriver.get());
    cache.mBoostLevels = {{"old", 9}};
    cache.mBoostProgress = {{"old", 4}};
    cache.ReadBoostsV2(OpsJson(R"({"other":1})"));
    EXPECT_EQ(cache.GetBoostLevel("old"), 9) << "a reply without boosts changes nothing";
    EXPECT_EQ(cache.GetBoostProgress("old"), 4);

    // Levels are replaced, so "old" goes, and "wand" is skipped because its level is a string.
    // Progress is gathered from both places in the reply: "hammer" 7 and "wand" 0 (an object
    // without a counter) from _progress, "swap" 5 from user_boostsV2_progress, where "bad" is
    // skipped for its type. The old progress goes too.
    cache.ReadBoostsV2(OpsJson(R"({"boostsV2":{"hammer":3,"wand":"2","_progress":{"hammer":{"counter":7},"wand":{}}},
                                  "user_boostsV2_progress":{"swap":5,"bad":"x"}})"));
    EXPECT_EQ(cache.mBoostLevels, (std::map<std::string, int32_t>{{"hammer", 3}}));
    EXPECT_EQ(cache.mBoostProgress, (std::map<std::string, int32_t>{{"hammer", 7}, {"swap", 5}, {"wand", 0}}));
    EXPECT_EQ(cache.GetBoostLevel("unknown"), 0);
    // -1 tells a boost without progress from one like "wand" whose progress is 0.
    EXPECT_EQ(cache.GetBoostProgress("unknown"), -1);

    cache.ReadBoostsV2Progress(OpsJson(R"({"user_boostsV2_progress":{"swap":6}})"));
    EXPECT_EQ(cache.mBoostProgress, (std::map<std::string, int32_t>{{"hammer", 7}, {"swap", 6}, {"wand", 0}}))
        << "progress alone merges";
}

TEST_F(PlayerDataCacheOpsTest, FreeProductClaimsAreFoundOrAddedOnce)
{
    Tavo::PlayerDataCache cache(mDriver.get());
    EXPECT_EQ(cache.FindFreeProductClaim("gift"), nullptr);
    cache.RecordFreeProductAdWatched("gift", 100);
    cache.RecordFreeProductAdWatched("gift", 130);
    cache.MarkFreeProductClaimed("gift", 150);
    cache.MarkFreeProductClaimed("coins", 160);
    ASSERT_EQ(cache.mFreeProductClaims.size(), 2u);
    // Both ads and the claim land in one entry: claimed at 150, last ad at 130, two ads. Claiming
    // "coins" without any ad adds an entry with 0 for the ad time and count.
    EXPECT_EQ(cache.mFreeProductClaims[0], (Tavo::FreeProductClaim{"gift", 150, 130, 2}));
    EXPECT_EQ(cache.mFreeProductClaims[1], (Tavo::FreeProductClaim{"coins", 160, 0, 0}));
}

TEST_F(PlayerDataCacheOpsTest, ShownUnlocksCountOnlyForALevelledOfflinePlayer)
{
    Tavo::PlayerDataCache cache(mDriver.get());
    cache.IncrementShownUnlock();
    EXPECT_EQ(cache.mCounters.mShownUnlockInc, 0);
    cache.mCounters.mAlreadyLeveled = true;
    cache.IncrementShownUnlock();
    EXPECT_EQ(cache.mCounters.mShownUnlockInc, 1);
    // With this user set the counter stands still, although mAlreadyLeveled is still true.
    cache.SetCurrentUserId("fb-1");
    cache.IncrementShownUnlock();
    EXPECT_EQ(cache.mCounters.mShownUnlockInc, 1);
}

TEST_F(PlayerDataCacheOpsTest, WipingUserFilesKeepsTheCurrentFilesButAccountDeletionTakesAll)
{
    const std::string docs = mDriver->GetDocumentsPath();
    const std::string pics = mDriver->GetCachesPath() + "pics/";
    std::filesystem::create_directories(pics);
    Tavo::PlayerDataCache cache(mDriver.get());
    cache.SetCurrentUserId("me");
    // The user's file must exist before the wipe, or its survival below would prove nothing.
    ASSERT_TRUE(cache.Save());
    const std::string current = cache.GetUserDataPath("me");
    WriteBytes(pics + "p1.png", "png");
    WriteBytes(docs + "userdata/CD_old.dat", "old");
    WriteBytes(docs + "settings.dat", "keep");
    cache.mCounters.mGamesPlayed = 5;

    cache.DeleteAllUserFiles();
    EXPECT_FALSE(std::filesystem::exists(pics + "p1.png"));
    EXPECT_FALSE(std::filesystem::exists(docs + "userdata/CD_old.dat"));
    EXPECT_TRUE(std::filesystem::exists(current)) << "today's user files are not named with CD_";
    EXPECT_TRUE(std::filesystem::exists(docs + "settings.dat"));
    EXPECT_EQ(cache.mCounters.mGamesPlayed, 0) << "and the memory is reset";

    cache.mCounters.mGamesPlayed = 6;
    WriteBytes(pics + "p2.png", "png");
    // Unlike the wipe above, this also removes the current user's file and settings.dat, but
    // leaves the counters in memory, and it marks the account as deleted.
    cache.DeleteAccountData();
    EXPECT_FALSE(std::filesystem::exists(current));
    EXPECT_FALSE(std::filesystem::exists(docs + "settings.dat"));
    EXPECT_FALSE(std::filesystem::exists(pics + "p2.png"));
    EXPECT_TRUE(std::filesystem::is_directory(docs + "userdata")) << "folders stay";
    EXPECT_EQ(cache.mCounters.mGamesPlayed, 6) << "the memory is kept";
    EXPECT_TRUE(cache.IsAccountDeleted());

    // A file written afterwards is not used while the deletion stands.
    ASSERT_TRUE(cache.Save());
    EXPECT_FALSE(cache.Load("me"));
}

}  // namespace
