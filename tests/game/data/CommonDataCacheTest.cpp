#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "game/data/CommonDataCache.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

const Tavo::CommonDataCache::AppVersion kRunningVersion{321, "3.2.1"};

class CommonDataCacheTest : public DataTest::DataFolder {
protected:
    // The file as the cache's Save leaves it (an empty document when it does not read back).
    Tavo::StructuredData SavedAgain(Tavo::CommonDataCache& cache)
    {
        Tavo::StructuredData saved;
        EXPECT_TRUE(cache.Save(1));
        EXPECT_EQ(Tavo::DataFileStore(mDriver.get(), cache.GetStore().GetPath()).Read(saved, "Load", "bad"),
                  Tavo::DataFileLoad::Loaded);
        return saved;
    }
    static int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }
    // The cache took the week of a moment between `before` and `after`, the readings on either
    // side of its load: an exact comparison with a later reading fails when the week turns over
    // between the two (Tuesday 18:00 UTC). Away from the turn both ends name one week.
    static void ExpectWeekBetween(const Tavo::CommonDataCache& cache, int64_t before, int64_t after)
    {
        EXPECT_GE(cache.mTournament.mLastKnownTournamentId, cache.mTournament.CurrentNumber(before));
        EXPECT_LE(cache.mTournament.mLastKnownTournamentId, cache.mTournament.CurrentNumber(after));
    }
};

TEST_F(CommonDataCacheTest, EveryEntryRoundTrips)
{
    Tavo::CommonDataCache saved(mDriver.get(), {100, "1.0.0"});
    saved.mSendNotifications = false;
    saved.mGiftBoxPlayed = true;
    saved.mBaseTime = 11;
    saved.mMaxLifeTime = 22;
    saved.mLastSavedTourStartTime = 1700000000;
    saved.mTournament = {1300000000, 86400, 17};
    saved.mInstallDate = 1600000000;
    saved.mLastVideoAdTime = 1650000000;
    saved.mDownloadedGroups = {{"boards", {40, false}}, {"sounds", {100, true}}};
    saved.mLastLoggedInSocialId = "social-5";
    saved.mAdFinishedPendingAdRewards = true;
    saved.mLastSignedInAppleId = "apple.5";
    saved.mGiftBoxPurchaseRewardPending = true;
    saved.mPendingAdReward = std::make_unique<Tavo::PendingAdReward>(Tavo::PendingAdReward{2, 300, "social-5"});
    saved.mHasFreeDailyChallenge = true;
    saved.mFeeds = Tavo::StructuredData();
    saved.mFeeds.BeginArray();
    saved.mFeeds.BeginObject();
    saved.mFeeds.AddString("mId", "feed-1");
    saved.mFeeds.EndObject();
    saved.mFeeds.EndArray();
    ASSERT_TRUE(saved.Save(555));

    Tavo::CommonDataCache loaded(mDriver.get(), kRunningVersion, Reporter());
    ASSERT_TRUE(loaded.Load());
    EXPECT_FALSE(loaded.IsDefaultsOnly());
    EXPECT_EQ(loaded.mClientVersion, 100);
    EXPECT_EQ(loaded.mProductVersion, "1.0.0");  // the stored version, not the running one
    EXPECT_EQ(loaded.mMinVersionForContent, 555);
    EXPECT_FALSE(loaded.mSendNotifications);
    EXPECT_TRUE(loaded.mGiftBoxPlayed);
    EXPECT_EQ(loaded.mBaseTime, 11);
    EXPECT_EQ(loaded.mMaxLifeTime, 22);
    EXPECT_EQ(loaded.mLastTimePlayed, saved.mLastTimePlayed);
    EXPECT_EQ(loaded.mLastSavedTourStartTime, 1700000000);
    EXPECT_EQ(loaded.mTournament.mEpoch, 1300000000);
    EXPECT_EQ(loaded.mTournament.mLength, 86400);
    EXPECT_EQ(loaded.mTournament.mLastKnownTournamentId, 17);
    EXPECT_EQ(loaded.mInstallDate, 1600000000);
    EXPECT_EQ(loaded.mLastVideoAdTime, 1650000000);
    EXPECT_EQ(loaded.mDownloadedGroups, saved.mDownloadedGroups);
    EXPECT_FALSE(loaded.AreAllGroupsInstalled());
    EXPECT_EQ(loaded.mLastLoggedInSocialId, "social-5");
    EXPECT_TRUE(loaded.mAdFinishedPendingAdRewards);
    EXPECT_EQ(loaded.mLastSignedInAppleId, "apple.5");
    EXPECT_TRUE(loaded.mGiftBoxPurchaseRewardPending);
    ASSERT_TRUE(loaded.mPendingAdReward);
    EXPECT_EQ(*loaded.mPendingAdReward, *saved.mPendingAdReward);
    EXPECT_TRUE(loaded.mHasFreeDailyChallenge);
    EXPECT_STREQ(loaded.mFeeds.GetString("$[0].mId", ""), "feed-1");
    EXPECT_EQ(CountErrors(), 0);

    loaded.UpdateProductVersion();
    EXPECT_EQ(loaded.mProductVersion, "3.2.1");
}

TEST_F(CommonDataCacheTest, MissingFileKeepsDefaultsSilently)
{
    Tavo::CommonDataCache cache(mDriver.get(), kRunningVersion, Reporter());
    EXPECT_FALSE(cache.Load());
    EXPECT_EQ(cache.GetLastLoad(), Tavo::DataFileLoad::Missing);
    EXPECT_TRUE(cache.IsDefaultsOnly());
    EXPECT_EQ(cache.mClientVersion, 321);
    EXPECT_TRUE(cache.AreAllGroupsInstalled());
    EXPECT_FALSE(cache.mPendingAdReward);
    EXPECT_EQ(CountErrors(), 0);
}

TEST_F(CommonDataCacheTest, DamagedFileIsKeptAsideLoggedOnceAndNotOverwritten)
{
    Tavo::CommonDataCache cache(mDriver.get(), kRunningVersion, Reporter());
    const std::string bytes = "VXSD but nothing sensible after it";
    WriteBytes(cache.GetStore().GetPath(), bytes);
    EXPECT_FALSE(cache.Load());
    EXPECT_EQ(cache.GetLastLoad(), Tavo::DataFileLoad::Damaged);
    EXPECT_EQ(CountLines("COMMON DATA LOAD FAIL! BAD FORMAT"), 1);
    const std::string aside = cache.GetStore().GetAsidePath();
    ASSERT_FALSE(aside.empty());
    ASSERT_TRUE(cache.Save(1));
    EXPECT_EQ(ReadBytes(aside), bytes);
    EXPECT_TRUE(Tavo::CommonDataCache(mDriver.get(), kRunningVersion).Load());
}

TEST_F(CommonDataCacheTest, ADamagedFileIsRecoveredFromTheCopyItsLastGoodReadLeft)
{
    // Each damage leaves the file unreadable or gone; the copy the last good read left holds the
    // week last seen (on which the weekly best depends) and the rest of the device's data.
    const struct {
        const char* name;
        std::function<void(const std::string&)> damage;
        bool keptAside = true;  // something stood in the file's place
    } damages[] = {
        {"emptied", [](const std::string& path) { WriteBytes(path, ""); }},
        {"truncated", [](const std::string& path) { WriteBytes(path, ReadBytes(path).substr(0, 40)); }},
        {"garbled", [](const std::string& path) { WriteBytes(path, "VXSD but nothing sensible after it"); }},
        {"a folder",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directories(path + "/inner");
         }},
        {"a link to nowhere",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_symlink(path + ".gone", path);
         }},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }, false},
    };
    for (const auto& damage : damages) {
        Tavo::CommonDataCache saved(mDriver.get(), kRunningVersion);
        saved.mTournament.mLastKnownTournamentId = 2000;
        saved.mGiftBoxPlayed = true;
        ASSERT_TRUE(saved.Save(1)) << damage.name;
        ASSERT_TRUE(Tavo::CommonDataCache(mDriver.get(), kRunningVersion).Load()) << damage.name;
        EXPECT_TRUE(std::filesystem::exists(saved.GetStore().GetGoodCopyPath())) << damage.name;

        damage.damage(saved.GetStore().GetPath());
        Tavo::CommonDataCache loaded(mDriver.get(), kRunningVersion, Reporter());
        EXPECT_TRUE(loaded.Load()) << damage.name;
        EXPECT_TRUE(loaded.GetStore().WasRecovered()) << damage.name;
        EXPECT_EQ(loaded.GetStore().GetAsidePath().empty(), !damage.keptAside) << damage.name;
        EXPECT_EQ(loaded.mTournament.mLastKnownTournamentId, 2000) << damage.name;
        EXPECT_TRUE(loaded.mGiftBoxPlayed) << damage.name;
        // The good copy is the file again as it is read.
        EXPECT_EQ(ReadBytes(saved.GetStore().GetPath()), ReadBytes(saved.GetStore().GetGoodCopyPath())) << damage.name;
        // The next save writes the file again, and the next start reads it.
        ASSERT_TRUE(loaded.Save(1)) << damage.name;
        Tavo::CommonDataCache again(mDriver.get(), kRunningVersion);
        EXPECT_TRUE(again.Load()) << damage.name;
        EXPECT_FALSE(again.GetStore().WasRecovered()) << damage.name;
        for (const auto& entry : std::filesystem::directory_iterator(mDriver->GetDocumentsPath()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                std::filesystem::remove_all(entry.path());
    }
    // Deleting the file deletes its copy: nothing comes back from it.
    Tavo::CommonDataCache deleting(mDriver.get(), kRunningVersion);
    ASSERT_TRUE(deleting.Load());
    EXPECT_TRUE(deleting.DeleteCommonDataFile());
    EXPECT_FALSE(std::filesystem::exists(deleting.GetStore().GetGoodCopyPath()));
}

TEST_F(CommonDataCacheTest, WithoutTheFileTheWeekLastSeenIsTheCurrentOne)
{
    // Counting from week 0 would take every week since for passed and wipe the weekly best.
    Tavo::CommonDataCache cache(mDriver.get(), kRunningVersion);
    const int64_t before = Now();
    EXPECT_FALSE(cache.Load());
    ExpectWeekBetween(cache, before, Now());
}

TEST_F(CommonDataCacheTest, SavedWithoutPendingRewardLoadsWithoutOne)
{
    Tavo::CommonDataCache saved(mDriver.get(), kRunningVersion);
    saved.mTournament.mLastKnownTournamentId = 0;
    ASSERT_TRUE(saved.Save(1));
    Tavo::CommonDataCache loaded(mDriver.get(), kRunningVersion);
    const int64_t before = Now();
    ASSERT_TRUE(loaded.Load());
    const int64_t after = Now();
    EXPECT_FALSE(loaded.mPendingAdReward);
    // With no known tournament the current one is taken.
    ExpectWeekBetween(loaded, before, after);
    EXPECT_GT(loaded.mTournament.mLastKnownTournamentId, 0);
}

TEST_F(CommonDataCacheTest, ProductMenuGroupsAreReadAndRewrittenByTheGroups)
{
    // A file as an earlier run left it: one group with members its saved form does not hold (the
    // display name and remaining time), counts kept as decimals, a gem named twice, and an element
    // that is no group.
    Tavo::StructuredData file = StoreJson(R"({"productmenus":[
      {"mName":"WEEKEND","mStartTime":100,"mEndTime":0,"mDisplayName":"Weekend","mLTORemainingTime":5.5,
       "productdesc":[{"mSku":"org.example.coins.25","mPrice":"4.99","mType":"coin","mCoins":7.9,
        "mDiscountPercent":20.6,"raregems":[{"gemName":"Ruby","gemCount":2},{"gemName":"Ruby","gemCount":9}]}]},
      5]})");
    {
        Tavo::CommonDataCache cache(mDriver.get(), kRunningVersion);
        Tavo::DataFileStore store(mDriver.get(), cache.GetStore().GetPath());
        ASSERT_TRUE(store.Write(file, "Save"));
    }
    Tavo::CommonDataCache cache(mDriver.get(), kRunningVersion, Reporter());
    ASSERT_TRUE(cache.Load());
    ASSERT_EQ(cache.mProductMenus.size(), 1u);
    const Tavo::ProductMenuGroup& group = *cache.mProductMenus[0];
    EXPECT_EQ(group.mName, "WEEKEND");
    EXPECT_EQ(group.mStartTime, 100);
    EXPECT_TRUE(group.IsActiveAt(200));
    ASSERT_EQ(group.GetEntries().size(), 1u);
    const Tavo::ProductMenuEntry& entry = group.GetEntries()[0];
    EXPECT_EQ(entry.sku, "org.example.coins.25");
    EXPECT_EQ(entry.price, L"4.99");
    EXPECT_EQ(entry.coins, 7);
    EXPECT_EQ(entry.discountPercent, 20);
    EXPECT_EQ(entry.rareDudu, (std::map<std::string, int32_t>{{"Ruby", 9}}));
    EXPECT_EQ(entry.skuBucket, "none");

    // Saved again, the file holds what the group writes, and nothing the group does not keep.
    const Tavo::StructuredData rewritten = SavedAgain(cache);
    const Tavo::StructuredData::Node* menus = rewritten.Find("$.productmenus");
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(menus->GetChildCount(), 1u);
    EXPECT_EQ(rewritten.Find("$.productmenus[0].mDisplayName"), nullptr);
    EXPECT_EQ(rewritten.Find("$.productmenus[0].mLTORemainingTime"), nullptr);
    EXPECT_DOUBLE_EQ(rewritten.GetDouble("$.productmenus[0].productdesc[0].mCoins"), 7.0);
    EXPECT_STREQ(rewritten.GetString("$.productmenus[0].productdesc[0].mSKUBucket", ""), "none");
    EXPECT_EQ(rewritten.GetInt64("$.productmenus[0].productdesc[0].raregems[0].gemCount"), 9);
    EXPECT_EQ(rewritten.Find("$.productmenus[0].productdesc[0].raregems[1]"), nullptr);
    EXPECT_EQ(CountErrors(), 0);

    // Reset lets every group go.
    cache.Reset();
    EXPECT_TRUE(cache.mProductMenus.empty());
}

TEST_F(CommonDataCacheTest, BoostMenuGroupsAreReadAndRewrittenByTheGroups)
{
    // A file as an earlier run left it: a group still in the server's form beside its saved
    // entries (its name and "boosts" are no part of the saved form), an entry without a cost, and
    // an element that is no group.
    Tavo::StructuredData file = StoreJson(R"({"boostmenus":[
      {"name":"normal","nextStart":50,"boosts":[{"index":1,"id":"stale"}],
       "boostdesc":[{"mIndex":2,"mId":"B","mCost":5},{"mIndex":1,"mId":"A"}]},
      5]})");
    {
        Tavo::CommonDataCache cache(mDriver.get(), kRunningVersion);
        ASSERT_TRUE(Tavo::DataFileStore(mDriver.get(), cache.GetStore().GetPath()).Write(file, "Save"));
    }
    Tavo::CommonDataCache cache(mDriver.get(), kRunningVersion, Reporter());
    ASSERT_TRUE(cache.Load());
    ASSERT_EQ(cache.GetBoostMenus().size(), 1u);
    using E = Tavo::BoostMenuEntry;
    EXPECT_EQ(cache.GetBoostMenus()[0]->GetEntries(), (std::vector<E>{{2, "B", 5, -1}, {1, "A", -1, -1}}));

    // Saved again, the file holds what the group writes, and nothing the group does not keep.
    const Tavo::StructuredData rewritten = SavedAgain(cache);
    const Tavo::StructuredData::Node* groups = rewritten.Find("$.boostmenus");
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->GetChildCount(), 1u);
    EXPECT_EQ(groups->ChildrenBegin()->GetChildCount(), 1u);  // "boostdesc" alone
    EXPECT_EQ(rewritten.Find("$.boostmenus[0].name"), nullptr);
    EXPECT_EQ(rewritten.Find("$.boostmenus[0].boosts"), nullptr);
    EXPECT_STREQ(rewritten.GetString("$.boostmenus[0].boostdesc[1].mId", ""), "A");
    EXPECT_EQ(rewritten.GetInt64("$.boostmenus[0].boostdesc[1].mCost", 0), -1);
    EXPECT_EQ(CountErrors(), 0);

    // The server's groups join the list latest start first, equal starts in arrival order.
    cache.ClearBoostMenus();
    for (const auto& [name, start] : std::vector<std::pair<std::string, int64_t>>{
             {"early", 100}, {"late", 300}, {"early-too", 100}, {"middle", 200}}) {
        auto group = std::make_unique<Tavo::BoostMenuGroup>();
        group->mName = name;
        group->mStartTime = start;
        cache.AddBoostMenuGroup(std::move(group));
    }
    std::vector<std::string> order;
    for (const auto& group : cache.GetBoostMenus())
        order.push_back(group->mName);
    EXPECT_EQ(order, (std::vector<std::string>{"late", "middle", "early", "early-too"}));
    cache.Reset();
    EXPECT_TRUE(cache.GetBoostMenus().empty());
}

TEST_F(CommonDataCacheTest, ElapsedTimes)
{
    Tavo::CommonDataCache cache(mDriver.get(), kRunningVersion);
    EXPECT_EQ(cache.GetHoursSinceLastVideoAd(1000000), -1);
    cache.MarkVideoAdWatched(1000000);
    EXPECT_EQ(cache.GetHoursSinceLastVideoAd(1000000 + 7199), 1);
    cache.mInstallDate = 1000000;
    std::map<std::string, std::string> params{{"DaysSinceInstall", "old"}};
    cache.GetAdvertTargetingParams(params, 1000000 + 2 * 86400 + 5);
    EXPECT_EQ(params["DaysSinceInstall"], "2");
    // Times read from a file may be anything; the differences saturate.
    cache.mInstallDate = INT64_MIN;
    EXPECT_EQ(cache.GetDaysSinceInstall(INT64_MAX), INT32_MAX);
}

}  // namespace
