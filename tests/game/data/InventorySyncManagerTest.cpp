/*
 * Runs the inventory sync manager against a real player data cache and checks three places
 * together: the active inventory, the delta kept in the user report, and the calls made to the
 * metrics reporter. Using a gem takes two steps, setting a pending key and then consuming it. A
 * temporary copy can stand in for the player's inventory, and the tests pin down which operations
 * stop at the copy and which go past it. The last fixture adds a data folder so that saving and
 * logging can be checked as well.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserReport.h"

namespace {

struct InventoryReporterDouble : Tavo::IInventoryMetricsReporter {
    void VisitOwnedItem(const Tavo::InventoryEntryKey& key, int32_t count) override { Seen("owned", key, count); }
    void VisitShareItem(const Tavo::InventoryEntryKey& key, int32_t count) override { Seen("share", key, count); }
    void VisitOfferItem(const Tavo::InventoryEntryKey& key, int32_t count) override { Seen("offer", key, count); }
    // Flattens each visit to text such as "owned moon 2", so that one vector comparison covers the
    // kind, the gem, the count and the order of visits.
    void Seen(const char* kind, const Tavo::InventoryEntryKey& key, int32_t count)
    {
        seen.push_back(std::string(kind) + " " + key.mGemId + " " + std::to_string(count));
    }
    void ReportLoss() override { ++losses; }
    void ReportGain() override { ++gains; }
    std::vector<std::string> seen;
    int losses = 0;
    int gains = 0;
};

class InventorySyncManagerTest : public ::testing::Test {
protected:
    InventorySyncManagerTest() : mCache(nullptr), mSync(mCache)
    {
        mCache.mInventory.mGrants = {{"moon", 2}};
        mCache.mInventory.mGifts = {{"sun", 1}};
    }
    // Holds changes rather than totals: using one gem shows up here as -1, adding one as 1.
    Tavo::RareGemInventory& Delta() { return mCache.GetUserReport().GetInventoryDelta(); }

    // Must stay declared before mSync, because members are constructed in declaration order and
    // mSync is built from this cache.
    Tavo::PlayerDataCache mCache;
    Tavo::InventorySyncManager mSync;
    InventoryReporterDouble mReporter;
};

TEST_F(InventorySyncManagerTest, PendingGrantIsConsumedOnceAndOnlyAfterItWasSet)
{
    mSync.ConsumePendingGrant(mReporter);  // locked since the reset
    EXPECT_EQ(mCache.mInventory.mGrants.at("moon"), 2);
    EXPECT_EQ(mReporter.losses, 0);

    mSync.SetPendingGrant(Tavo::InventorySyncManager::GetGrantKey("moon"));
    mSync.ConsumePendingGrant(mReporter);
    // The first call cleared the pending key, so this repeat must change nothing: the grant goes
    // from 2 to 1 and one loss is reported.
    mSync.ConsumePendingGrant(mReporter);
    EXPECT_EQ(mCache.mInventory.mGrants.at("moon"), 1);
    EXPECT_EQ(Delta().mGrants.at("moon"), -1);
    EXPECT_EQ(mReporter.losses, 1);
    EXPECT_EQ(mSync.GetPendingGrant(), Tavo::InventoryEntryKey());
    // The owned items are visited once for the three calls, and with the counts from before the
    // use: moon is still 2 here although 1 is left.
    EXPECT_EQ(mReporter.seen, (std::vector<std::string>{"owned moon 2", "owned sun 1"}));
}

TEST_F(InventorySyncManagerTest, GiftsAreUsedFirstAndTheReportFollows)
{
    // The key is a grant key, yet sun exists as a gift, so the use is taken from the gifts: 1
    // becomes 0.
    mSync.SetPendingGrant(Tavo::InventorySyncManager::GetGrantKey("sun"));
    mSync.ConsumePendingGrant(mReporter);
    EXPECT_EQ(mCache.mInventory.mGifts.at("sun"), 0);
    EXPECT_EQ(Delta().mGifts.at("sun"), -1) << "the delta takes the use from its gifts too";
    EXPECT_EQ(Delta().mGrants.count("sun"), 0u);

    mSync.SetPendingGrant(Tavo::InventorySyncManager::GetShareKey("ash"));
    mSync.ConsumePendingGrant(mReporter);
    // A gem with no share entry is not refused; the use creates the entry and takes it from 0 to
    // -1.
    EXPECT_EQ(mCache.mInventory.mShares.at("ash"), -1);
}

TEST_F(InventorySyncManagerTest, TemporaryCopyShieldsThePlayersInventory)
{
    Tavo::RareGemInventory tutorial;
    tutorial.mGrants = {{"tutorial-gem", 1}};
    mSync.SetTemporaryCopy(tutorial);
    mSync.SetUseTemporaryCopy(true);
    // The active inventory is the copy, so its count goes from 1 to 2 while the player's own map
    // gets no entry.
    mSync.AddGrant("tutorial-gem", mReporter);
    EXPECT_EQ(mSync.GetActiveInventory().mGrants.at("tutorial-gem"), 2);
    EXPECT_EQ(mCache.mInventory.mGrants.count("tutorial-gem"), 0u);
    EXPECT_EQ(Delta().mGrants.at("tutorial-gem"), 1) << "the report still hears of it";
    EXPECT_EQ(mReporter.gains, 1);
    EXPECT_TRUE(mCache.mCounters.mNewInventoryItemsAvailable);

    mSync.SetPendingGrant(Tavo::InventorySyncManager::GetGrantKey("tutorial-gem"));
    mSync.ConsumePendingGrant(mReporter);
    EXPECT_EQ(mSync.GetActiveInventory().mGrants.at("tutorial-gem"), 2) << "no consumption on the copy";
    mSync.SetUseTemporaryCopy(false);
    // Compares addresses, not contents: switching the copy off must hand back the cache's own
    // inventory object.
    EXPECT_EQ(&mSync.GetActiveInventory(), &mCache.mInventory);
}

// The tutorial's grant of a gem's uses is the player's for good, while the copy it shows stays as
// it was.
TEST_F(InventorySyncManagerTest, PlayerGrantsGoPastTheTemporaryCopyIntoThePlayersInventory)
{
    Tavo::RareGemInventory tutorial;
    tutorial.mGrants = {{"tutorial-gem", 1}};
    mSync.SetTemporaryCopy(tutorial);
    mSync.SetUseTemporaryCopy(true);
    mSync.AddPlayerGrants("tutorial-gem", 2);
    // A zero count and an empty gem id are both ignored, so the total stays at 2 and no entry with
    // an empty name appears.
    mSync.AddPlayerGrants("tutorial-gem", 0);
    mSync.AddPlayerGrants("", 3);
    EXPECT_EQ(mSync.GetActiveInventory().mGrants.at("tutorial-gem"), 1);
    EXPECT_EQ(mCache.mInventory.mGrants.at("tutorial-gem"), 2);
    EXPECT_EQ(mCache.mInventory.mGrants.count(""), 0u);
    EXPECT_EQ(Delta().mGrants.at("tutorial-gem"), 2);
    EXPECT_TRUE(mCache.mCounters.mNewInventoryItemsAvailable);
    mSync.SetUseTemporaryCopy(false);
    // The owned count is asked for after a rebuild from the stored maps; two grants and no gifts
    // give 2.
    mSync.GetActiveInventory().RebuildOwnedCounts(&mReporter);
    EXPECT_EQ(mSync.GetActiveInventory().GetCount(Tavo::InventoryMap::Owned, "tutorial-gem"), 2);
}

class InventoryServerTotalTest : public DataTest::DataFolder {};

TEST_F(InventoryServerTotalTest, ServerTotalReplacesTheInventoryFlagsOnlyGainsAndSaves)
{
    Tavo::PlayerDataCache cache(mDriver.get(), Reporter());
    cache.Load("p");
    cache.mInventory.mGrants = {{"moon", 2}};
    Tavo::InventorySyncManager sync(cache, Reporter());
    struct Case {
        Tavo::RareGemInventory::CountMap grants;
        bool flagged;
    };
    // The cases build on each other, starting from moon 2. The same total raises no flag, a drop
    // to moon 1 raises none either, and the added sun does, although moon stays at its lower
    // count.
    const Case cases[] = {{{{"moon", 2}}, false}, {{{"moon", 1}}, false}, {{{"moon", 1}, {"sun", 1}}, true}};
    for (const Case& c : cases) {
        // The flag is cleared on each pass so that a gain in one case cannot pass for a gain in
        // the next.
        cache.mCounters.mNewInventoryItemsAvailable = false;
        Tavo::RareGemInventory server;
        server.mGrants = c.grants;
        sync.SetInventoryDataFromServerTotal(server);
        EXPECT_EQ(cache.mCounters.mNewInventoryItemsAvailable, c.flagged);
        EXPECT_EQ(cache.mInventory.mGrants, c.grants);
    }
    EXPECT_EQ(CountLines("Server Inventory Sync was: inventory { rareGemGrants: {moon, 1 | }"), 1);
    // A second cache on the same driver sees just what was stored. The test calls no save itself,
    // so the server sync must have done it.
    Tavo::PlayerDataCache reloaded(mDriver.get());
    ASSERT_TRUE(reloaded.Load("p"));
    EXPECT_EQ(reloaded.mInventory.mGrants, (Tavo::RareGemInventory::CountMap{{"moon", 1}, {"sun", 1}}));

    // While a tutorial copy is active the server's total still lands in the player's inventory.
    Tavo::RareGemInventory copy;
    sync.SetTemporaryCopy(copy);
    sync.SetUseTemporaryCopy(true);
    Tavo::RareGemInventory server;
    server.mGifts = {{"star", 3}};
    cache.mCounters.mNewInventoryItemsAvailable = false;
    sync.SetInventoryDataFromServerTotal(server);
    EXPECT_EQ(cache.mInventory.mGifts.at("star"), 3);
    EXPECT_TRUE(cache.mCounters.mNewInventoryItemsAvailable) << "compared with the empty copy";
    // The server total bypasses the copy, so the copy that is still active must remain empty.
    EXPECT_TRUE(sync.GetActiveInventory().mGifts.empty());
}

}  // namespace
