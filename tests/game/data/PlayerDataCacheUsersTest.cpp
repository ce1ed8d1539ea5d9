/*
 * Checks the list of player records in PlayerDataCache, along with the catalog's expiry and the
 * rare gem menus. The list tests save a file of records for a user, set up a second cache as that
 * user and then let it trim its list or add the stored records to it. What matters there is the
 * order of the ids, the score given to the "FBLOGIN" placeholder, and that the list survives a
 * file that is missing or damaged.
 */
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/PlayerDataCache.h"

namespace {

class PlayerDataCacheUsersTest : public DataTest::DataFolder {
protected:
    // Reduces the list to its ids in order, so one comparison covers which records are left and
    // where they stand.
    static std::vector<std::string> Ids(const Tavo::PlayerDataCache& cache)
    {
        std::vector<std::string> ids;
        for (const Tavo::PlayerRecord& record : cache.mRecords)
            ids.push_back(record.mId);
        return ids;
    }
    static Tavo::PlayerRecord Record(const char* id, int64_t highScore)
    {
        Tavo::PlayerRecord record(id);
        record.mHighScore = highScore;
        return record;
    }
    // Saves a file for `userId` holding these records.
    void SaveUsers(const std::string& userId, std::vector<Tavo::PlayerRecord> records)
    {
        Tavo::PlayerDataCache writer(mDriver.get());
        // Setting the id instead of loading keeps the writer from reading an earlier file; the
        // file then holds just the given records.
        writer.SetCurrentUserId(userId);
        writer.mRecords = std::move(records);
        ASSERT_TRUE(writer.Save());
    }
};

TEST_F(PlayerDataCacheUsersTest, ClearOtherUsersKeepsTheCurrentRecordThenThePlaceholder)
{
    Tavo::PlayerDataCache cache(mDriver.get());
    cache.SetCurrentUserId("me");
    // "me" stands after the placeholder here, so the result shows that the two are put in order
    // and not merely filtered.
    cache.mRecords = {Record("friend", 1), Record("FBLOGIN", 2), Record("me", 3), Record("other", 4)};
    cache.ClearOtherUsers(true);
    EXPECT_EQ(Ids(cache), (std::vector<std::string>{"me", "FBLOGIN"}));
    EXPECT_EQ(cache.mRecords[0].mHighScore, 3);

    cache.mRecords.push_back(Record("friend", 1));
    // With false nothing is spared, not even the current user's record.
    cache.ClearOtherUsers(false);
    EXPECT_TRUE(cache.mRecords.empty());
}

TEST_F(PlayerDataCacheUsersTest, LoadUsersAndSpinsAppendsStoredFriendsAndRanksThePlaceholder)
{
    // The stored 900 and 7 both differ from the scores expected below, so taking either from the
    // file would be noticed.
    SaveUsers("me", {Record("me", 900), Record("friend", 50), Record("FBLOGIN", 7)});

    Tavo::PlayerDataCache cache(mDriver.get(), Reporter());
    cache.SetCurrentUserId("me");
    cache.mRecords = {Record("me", 1000)};
    cache.LoadUsersAndSpins("me");
    EXPECT_EQ(Ids(cache), (std::vector<std::string>{"me", "friend", "FBLOGIN"}));
    EXPECT_EQ(cache.mRecords[0].mHighScore, 1000) << "the own record is not read again";
    EXPECT_EQ(cache.mRecords[1].mHighScore, 50);
    // The placeholder's score is worked out, not read: 1000 - 1 = 999, in place of the stored 7.
    EXPECT_EQ(cache.mRecords[2].mHighScore, 999) << "just below the current user's best";

    // Without a current record (or with a best of 1) the placeholder ranks at 0.
    for (std::vector<Tavo::PlayerRecord> start : {std::vector<Tavo::PlayerRecord>{},
                                                  std::vector<Tavo::PlayerRecord>{Record("me", 1)}}) {
        cache.mRecords = std::move(start);
        cache.LoadUsersAndSpins("me");
        // Calling back() on an empty vector is undefined, so the test stops here if nothing was
        // added.
        ASSERT_FALSE(cache.mRecords.empty());
        EXPECT_EQ(cache.mRecords.back().mId, "FBLOGIN");
        EXPECT_EQ(cache.mRecords.back().mHighScore, 0);
    }
    EXPECT_EQ(CountErrors(), 0);
}

TEST_F(PlayerDataCacheUsersTest, LoadUsersAndSpinsLeavesTheListAloneWithoutAUsableFile)
{
    Tavo::PlayerDataCache cache(mDriver.get(), Reporter());
    cache.SetCurrentUserId("absent");
    cache.mRecords = {Record("absent", 5)};
    // A missing file is an ordinary case: the list stays as it is and no error is logged.
    cache.LoadUsersAndSpins("absent");
    EXPECT_EQ(Ids(cache), (std::vector<std::string>{"absent"}));
    EXPECT_EQ(CountErrors(), 0);

    cache.SetCurrentUserId("broken");
    const std::string path = cache.GetUserDataPath("broken");
    WriteBytes(path, "not a data file");
    cache.LoadUsersAndSpins("broken");
    // The record from the first half is still there, as neither setting the id nor the failed read
    // touches the list.
    EXPECT_EQ(Ids(cache), (std::vector<std::string>{"absent"}));
    EXPECT_EQ(CountLines("COMMON DATA LOAD FAIL! BAD FORMAT"), 1);
    // The damaged file is kept aside, byte for byte, before anything replaces it.
    bool kept = false;
    // Searches by content, not by name, so it holds wherever in the folder the damaged bytes are
    // kept.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        kept = kept || ReadBytes(entry.path().string()) == "not a data file";
    EXPECT_TRUE(kept);
}

TEST_F(PlayerDataCacheUsersTest, CatalogDataIsFreshUntilItsExpiry)
{
    Tavo::PlayerDataCache cache(mDriver.get());
    EXPECT_FALSE(cache.HasFreshCatalogData()) << "nothing fetched after a reset";
    // 0 means that the data never expires, which is not the state after a reset, where nothing has
    // been fetched.
    cache.SetCatalogLifetime(0);
    EXPECT_TRUE(cache.HasFreshCatalogData()) << "no expiry";
    const auto now = static_cast<int32_t>(std::time(nullptr));
    // The margins of an hour ahead and ten seconds back keep the result clear of the moment of
    // expiry, even if the clock ticks during the test.
    cache.SetCatalogLifetime(now + 3600);
    EXPECT_TRUE(cache.HasFreshCatalogData());
    cache.SetCatalogLifetime(now - 10);
    EXPECT_FALSE(cache.HasFreshCatalogData());
    cache.ResetToDefaults();
    EXPECT_FALSE(cache.HasFreshCatalogData());
}

TEST_F(PlayerDataCacheUsersTest, RareGemMenusAreStoredWithThePlayerAndDroppedByAReset)
{
    // A server reply is an array of groups, here with a single one. Its delays of 2 and 5 are the
    // values looked for after the reload.
    std::string json = R"([{"name":"spring","nextStart":100,"nextEnd":0,"rare_gem_delays":{"min":2,"max":5},
                            "phoenix_payout":[{"id":"a","payout":10,"weight":1}]}])";
    Tavo::StructuredData menus;
    ASSERT_TRUE(Tavo::JsonReader().Parse(json.data(), json.data() + json.size(), menus, nullptr));
    {
        Tavo::PlayerDataCache cache(mDriver.get());
        cache.SetCurrentUserId("me");
        cache.mRareGemMenus.ReplaceFromServer(menus.GetRoot());
        ASSERT_EQ(cache.mRareGemMenus.GetGroups().size(), 1u);
        ASSERT_TRUE(cache.Save());
    }
    Tavo::PlayerDataCache loaded(mDriver.get());
    ASSERT_TRUE(loaded.Load("me"));
    // Fatal on purpose, because the lines below read element 0.
    ASSERT_EQ(loaded.mRareGemMenus.GetGroups().size(), 1u);
    EXPECT_EQ(loaded.mRareGemMenus.GetGroups()[0]->mDelayMin, 2);
    EXPECT_EQ(loaded.mRareGemMenus.GetGroups()[0]->mDelayMax, 5);
    // The reset clears the menus in memory, where the ad limits of a cache are kept.
    loaded.ResetToDefaults();
    EXPECT_TRUE(loaded.mRareGemMenus.GetGroups().empty());
}

}  // namespace
