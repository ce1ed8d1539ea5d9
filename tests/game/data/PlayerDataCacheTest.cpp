/*
 * Checks how PlayerDataCache saves and loads a player's file, and what it does when that file is
 * missing, damaged, oddly filled or belongs to a deleted account. The usual path is to load a user
 * id, which also makes it the current user, fill the cache, save, and read the file back through a
 * second cache, so that nothing can pass by still being in memory. A section double stands beside
 * the cache's own fields to show that registered sections travel in the same file. The damage
 * tests follow the file through the store: the bad bytes are moved aside, a good copy is used if
 * there is one, and saving is blocked if the move fails. Log lines caught by the fixture tell the
 * kinds of failure apart.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/data/PlayerDataCache.h"

namespace {

// Stands in for a feature that owns a part of the file.
class ProfileSectionDouble : public Tavo::IUserDataSection {
public:
    // The reset value differs from the values the tests save, so a 42 seen after a load can only
    // have come from the file.
    void ResetSection() override { mValue = -1; }
    // The section opens and closes its own named object, which keeps its members apart from those
    // the cache writes at the root. Each BeginObject needs its EndObject, or later members would
    // end up inside "profile".
    void WriteSection(Tavo::StructuredData& document) const override
    {
        document.BeginObject("profile");
        document.AddInt64("value", mValue);
        document.EndObject();
    }
    // Without a "profile" object mValue stays as it was; with one that has no "value" it becomes
    // -1.
    void ReadSection(const Tavo::StructuredData::Node& root) override
    {
        if (const auto* profile = root.GetMemberObject("profile"))
            mValue = profile->GetMemberInt64("value", -1);
    }
    int64_t mValue = -1;
};

class PlayerDataCacheTest : public DataTest::DataFolder {
protected:
    // Gives the cache's stored entries recognisable values. Call it after Load, since a load
    // starts from defaults and would wipe what was filled in before.
    static void Fill(Tavo::PlayerDataCache& cache)
    {
        cache.mBaseTime = 1700000000;
        cache.mMaxLifeTime = 1700086400;
        Tavo::PlayerRecord friendRecord("friend-7");
        friendRecord.mHighScore = 123456;
        cache.mRecords.push_back(std::move(friendRecord));
        cache.mStoredBalances = {1234, 5, 6, 7};
        // Too large for 32 bits, so a score stored in a narrower type would come back changed.
        cache.mDailyChallengeScore = 99999999999LL;
        cache.mAccomplishments["dc-1"] = {777, 3, 2};
        cache.mCurrentChallengeGuid = "dc-1";
        cache.mLastPlayedDailyChallenge = 1700001234;
        cache.mDailyChallengeAttemptCounter = 3;
        // The -1 in the middle is a slot without a stamp. It has to be stored too, or the 30 would
        // move to another slot.
        cache.mNotificationStamps = {10, -1, 30};
        auto& c = cache.mCounters;
        c.mGamesPlayed = 41;
        c.mLastPurchaseTime = 1699999999;
        // Gives the slots 1, 4, 7 and so on. As no two are equal, slots that are swapped or
        // shifted in the file show up in the comparison.
        for (size_t i = 0; i < c.mAdsWatched.size(); ++i)
            c.mAdsWatched[i] = static_cast<int32_t>(i * 3 + 1);
        c.mDoubleCoinsAdWatchedStartTime = 4321;
        c.mRecentlyPurchasedProductSku = "coins.big";
        c.mOfflineDailySpinTime = 1600000000;
        c.mNumPurchases = 2;
        c.mOfflineLevel = 9;
        c.mAlreadyLeveled = true;
        c.mShownUnlockInc = 4;
        c.mOfflineHighScore = 5000000;
        c.mAppleHighScore = 6000000;
        c.mHasAppleSignedIn = true;
        c.mHasLoggedIn = true;
        c.mHasAskedPublishPermissions = true;
        c.mHasVisitedLTO = true;
        c.mPendingUrl = "https://example.invalid/x";
        c.mHarvestedGem = "moonstone";
        c.mNewInventoryItemsAvailable = true;
        // Two flags set far apart, with the ones between left alone, so a list read one place off
        // does not compare equal.
        cache.mMedalsSeen[0] = cache.mMedalsSeen[18] = true;
        // A throttle that is off has to come back as an entry with false, not vanish from the
        // list.
        cache.mThrottles = {{"chat", true}, {"store", false}};
        cache.mMessageTimes = {{3, 1700000100}, {8, -1}};
        cache.mBoostLevels = {{"hammer", 3}};
        cache.mBoostProgress = {{"hammer", 12}};
        // A claim still open: two ads watched, the last at 1700000300, and a claim time of 0.
        cache.mFreeProductClaims = {{"gift.box", 0, 1700000300, 2}};
    }
};

TEST_F(PlayerDataCacheTest, EveryEntryRoundTrips)
{
    ProfileSectionDouble savedProfile;
    Tavo::PlayerDataCache saved(mDriver.get());
    saved.AddSection(&savedProfile);
    // There is no file yet, so the load returns false, but it still makes player-1 the current
    // user, and that id decides which file Save writes.
    ASSERT_FALSE(saved.Load("player-1"));
    Fill(saved);
    savedProfile.mValue = 42;
    ASSERT_TRUE(saved.Save());

    ProfileSectionDouble loadedProfile;
    Tavo::PlayerDataCache loaded(mDriver.get(), Reporter());
    // The section has to be registered before Load, which is when the file's contents are handed
    // to the sections.
    loaded.AddSection(&loadedProfile);
    ASSERT_TRUE(loaded.Load("player-1"));
    EXPECT_EQ(loaded.GetLastLoad(), Tavo::DataFileLoad::Loaded);
    EXPECT_EQ(loaded.GetCurrentUserId(), "player-1");
    EXPECT_EQ(loaded.mBaseTime, saved.mBaseTime);
    EXPECT_EQ(loaded.mMaxLifeTime, saved.mMaxLifeTime);
    // Only the friend comes back. The load adds no record for player-1 because the stored list is
    // not empty; compare the test with an empty "users" list.
    ASSERT_EQ(loaded.mRecords.size(), 1u);
    EXPECT_EQ(loaded.mRecords[0].mId, "friend-7");
    EXPECT_EQ(loaded.mRecords[0].mHighScore, 123456);
    EXPECT_EQ(loaded.mStoredBalances, saved.mStoredBalances);
    EXPECT_EQ(loaded.mDailyChallengeScore, saved.mDailyChallengeScore);
    EXPECT_EQ(loaded.mAccomplishments, saved.mAccomplishments);
    EXPECT_EQ(loaded.mCurrentChallengeGuid, saved.mCurrentChallengeGuid);
    EXPECT_EQ(loaded.mLastPlayedDailyChallenge, saved.mLastPlayedDailyChallenge);
    EXPECT_EQ(loaded.mDailyChallengeAttemptCounter, 3);
    EXPECT_EQ(loaded.mNotificationStamps, saved.mNotificationStamps);
    const auto& a = loaded.mCounters;
    const auto& b = saved.mCounters;
    EXPECT_EQ(a.mGamesPlayed, b.mGamesPlayed);
    EXPECT_EQ(a.mLastPurchaseTime, b.mLastPurchaseTime);
    EXPECT_EQ(a.mAdsWatched, b.mAdsWatched);
    EXPECT_EQ(a.mDoubleCoinsAdWatchedStartTime, b.mDoubleCoinsAdWatchedStartTime);
    EXPECT_EQ(a.mRecentlyPurchasedProductSku, b.mRecentlyPurchasedProductSku);
    EXPECT_EQ(a.mOfflineDailySpinTime, b.mOfflineDailySpinTime);
    EXPECT_EQ(a.mNumPurchases, b.mNumPurchases);
    EXPECT_EQ(a.mOfflineLevel, b.mOfflineLevel);
    EXPECT_EQ(a.mAlreadyLeveled, b.mAlreadyLeveled);
    EXPECT_EQ(a.mShownUnlockInc, b.mShownUnlockInc);
    EXPECT_EQ(a.mOfflineHighScore, b.mOfflineHighScore);
    EXPECT_EQ(a.mAppleHighScore, b.mAppleHighScore);
    EXPECT_EQ(a.mHasAppleSignedIn, b.mHasAppleSignedIn);
    EXPECT_EQ(a.mHasLoggedIn, b.mHasLoggedIn);
    EXPECT_EQ(a.mHasAskedPublishPermissions, b.mHasAskedPublishPermissions);
    EXPECT_EQ(a.mHasVisitedLTO, b.mHasVisitedLTO);
    EXPECT_EQ(a.mPendingUrl, b.mPendingUrl);
    EXPECT_EQ(a.mHarvestedGem, b.mHarvestedGem);
    EXPECT_EQ(a.mNewInventoryItemsAvailable, b.mNewInventoryItemsAvailable);
    EXPECT_EQ(loaded.mMedalsSeen, saved.mMedalsSeen);
    EXPECT_EQ(loaded.mThrottles, saved.mThrottles);
    EXPECT_EQ(loaded.mMessageTimes, saved.mMessageTimes);
    EXPECT_EQ(loaded.mBoostLevels, saved.mBoostLevels);
    EXPECT_EQ(loaded.mBoostProgress, saved.mBoostProgress);
    EXPECT_EQ(loaded.mFreeProductClaims, saved.mFreeProductClaims);
    EXPECT_EQ(loadedProfile.mValue, 42);
    // A normal load must stay silent, as the other tests tell failures by their log lines.
    EXPECT_EQ(CountErrors(), 0);
}

// A save of what must survive a crash that comes right after it (a transaction about to be sent)
// is on the device when it returns, also when the same contents still wait in the background
// writer; a plain save waits there.
TEST_F(PlayerDataCacheTest, ASaveOnTheDeviceDoesNotWaitInTheBackgroundWriter)
{
    // A writer that writes nothing by itself within the test.
    Tavo::BackgroundFileWriter writer({}, std::chrono::hours(1));
    // From here on saves go through this writer until Install is called with nullptr. With an
    // interval of one hour it does not write by itself while the test runs.
    Tavo::BackgroundFileWriter::Install(&writer);
    Tavo::PlayerDataCache cache(mDriver.get());
    cache.Load("p");
    Fill(cache);
    const std::string path = cache.GetUserDataPath("p");
    ASSERT_TRUE(cache.Save());
    EXPECT_FALSE(std::filesystem::exists(path)) << "a plain save waits in the writer";
    // Nothing has changed since the plain save, so a shortcut that skips equal contents would
    // leave the file missing here.
    ASSERT_TRUE(cache.Save(true));
    EXPECT_TRUE(std::filesystem::exists(path)) << "the same contents, on the device";
    // Fill set 41, so the 42 read back below proves that the second save on the device replaced
    // the file of the first.
    cache.mCounters.mGamesPlayed = 42;
    ASSERT_TRUE(cache.Save(true));
    // The writer is a local of this test, so it is taken out of use before it is destroyed, and
    // the reread below depends on the file alone.
    Tavo::BackgroundFileWriter::Install(nullptr);
    Tavo::PlayerDataCache reread(mDriver.get());
    ASSERT_TRUE(reread.Load("p"));
    EXPECT_EQ(reread.mCounters.mGamesPlayed, 42);
}

TEST_F(PlayerDataCacheTest, MissingFileGivesDefaultsAndNoRecord)
{
    Tavo::PlayerDataCache cache(mDriver.get(), Reporter());
    EXPECT_FALSE(cache.Load("nobody"));
    // Missing is kept apart from Damaged: a new player is no error, so nothing is logged and
    // nothing is set aside.
    EXPECT_EQ(cache.GetLastLoad(), Tavo::DataFileLoad::Missing);
    EXPECT_EQ(cache.GetCurrentUserId(), "nobody");
    EXPECT_TRUE(cache.mRecords.empty());
    EXPECT_EQ(cache.mStoredBalances[0], Tavo::PlayerDataCache::kDefaultCoins);
    EXPECT_EQ(cache.mCounters.mLastPurchaseTime, -1);
    EXPECT_EQ(CountErrors(), 0);
    // Loading alone must not create a file; only a save does.
    EXPECT_FALSE(std::filesystem::exists(cache.GetUserDataPath("nobody")));
}

TEST_F(PlayerDataCacheTest, DamagedFileIsKeptAsideAndNeverOverwritten)
{
    std::string valid;
    {
        Tavo::PlayerDataCache writer(mDriver.get());
        writer.Load("p");
        Fill(writer);
        ASSERT_TRUE(writer.Save());
        valid = ReadBytes(writer.GetUserDataPath("p"));
        // The half taken below must not be empty, or the "truncated" case would be the same as the
        // "empty" one.
        ASSERT_GT(valid.size(), 16u);
    }
    // An empty file counts as damaged, not as missing: it exists, so it is set aside and reported
    // like the other two.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage", "not a data file at all"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"empty", ""},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        // The lines gather across the cases, and the count of 1 below is meant for this case
        // alone.
        mLines.clear();
        Tavo::PlayerDataCache cache(mDriver.get(), Reporter());
        const std::string path = cache.GetUserDataPath("p");
        // No good copy to recover from (the reread of the last case left one).
        std::filesystem::remove(path + Tavo::DataFileStore::kGoodCopySuffix);
        WriteBytes(path, bytes);
        EXPECT_FALSE(cache.Load("p"));
        EXPECT_EQ(cache.GetLastLoad(), Tavo::DataFileLoad::Damaged);
        EXPECT_EQ(CountLines("PLAYER DATA LOAD FAIL! BAD FORMAT"), 1);
        EXPECT_TRUE(cache.mRecords.empty());
        EXPECT_EQ(cache.mStoredBalances[0], Tavo::PlayerDataCache::kDefaultCoins);
        // The store picks the name for the file it moved, so the test asks for it instead of
        // building it.
        const std::string aside = cache.GetStore().GetAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(ReadBytes(aside), bytes);
        // Saving now writes a fresh file; the damaged one stays as it was.
        ASSERT_TRUE(cache.Save());
        EXPECT_EQ(ReadBytes(aside), bytes);
        Tavo::PlayerDataCache reread(mDriver.get());
        // The fresh file has to be readable, not merely present. This load also leaves a good copy
        // behind, which the next case removes first.
        EXPECT_TRUE(reread.Load("p"));
        // The next case starts without the aside file of this one.
        std::filesystem::remove(aside);
    }
}

// The program's player file where the damaged file cannot be moved aside (a driver whose moves
// fail): the load fails, and no save of the run writes defaults over it, so the player can still
// get it back; once it is gone, saving goes on.
TEST_F(PlayerDataCacheTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver)
{
    // Behaves like the normal disk driver except that every move fails, so that only the step of
    // setting the damaged file aside goes wrong.
    class UnmovableFiles : public Tavo::DiskFileDriver {
    public:
        using Tavo::DiskFileDriver::DiskFileDriver;
        bool MoveFile(const std::string&, const std::string&) override { return false; }
    };
    // The driver works under the fixture's root, so files written by the test are the ones the
    // cache finds.
    UnmovableFiles driver(Tavo::AppFolderLayout::UnderRoot(mRoot));
    ASSERT_TRUE(driver.Init());
    Tavo::PlayerDataCache cache(&driver, Reporter());
    const std::string path = cache.GetUserDataPath("p");
    const std::string damaged = "the player's file, cut short";
    WriteBytes(path, damaged);
    EXPECT_FALSE(cache.Load("p"));
    EXPECT_EQ(cache.GetLastLoad(), Tavo::DataFileLoad::Damaged);
    EXPECT_TRUE(cache.GetStore().IsWriteBlocked());
    EXPECT_EQ(CountLines("could not be moved; saving to it is disabled"), 1);
    Fill(cache);
    // Tried twice, because the block has to last: a first refused save must not clear it for the
    // second.
    EXPECT_FALSE(cache.Save());
    EXPECT_FALSE(cache.Save());
    EXPECT_EQ(ReadBytes(path), damaged);
    // No partly made aside file may be left over from the failed move.
    EXPECT_TRUE(NamesStartingWith(driver.GetDocumentsPath() + "userdata",
                                  std::filesystem::path(path).filename().string() + ".damaged")
                    .empty());
    // The damaged file taken away (by the player or a later start), the next load saves again.
    std::filesystem::remove(path);
    Tavo::PlayerDataCache fresh(&driver, Reporter());
    fresh.Load("p");
    // The load before it finds no file, which is no damage, so the block does not come back and
    // this save writes a full file.
    EXPECT_TRUE(fresh.Save());
    EXPECT_GT(ReadBytes(path).size(), 16u);
}

TEST_F(PlayerDataCacheTest, ADamagedFileIsRecoveredFromItsLastGoodCopyWithThePlayersScores)
{
    std::string path;
    {
        Tavo::PlayerDataCache writer(mDriver.get());
        writer.Load("p");
        Fill(writer);
        ASSERT_TRUE(writer.Save());
        path = writer.GetUserDataPath("p");
    }
    // A start reads the file whole and leaves its copy; the file is then cut short.
    ASSERT_TRUE(Tavo::PlayerDataCache(mDriver.get()).Load("p"));
    const std::string valid = ReadBytes(path);
    WriteBytes(path, valid.substr(0, valid.size() / 2));

    Tavo::PlayerDataCache cache(mDriver.get(), Reporter());
    EXPECT_TRUE(cache.Load("p"));
    // A recovery counts as a normal load to the caller; only WasRecovered and the log line tell
    // the difference.
    EXPECT_EQ(cache.GetLastLoad(), Tavo::DataFileLoad::Loaded);
    EXPECT_TRUE(cache.GetStore().WasRecovered());
    EXPECT_EQ(CountLines("recovered from its last good copy"), 1);
    // The damaged bytes are still set aside although the data was recovered.
    EXPECT_EQ(ReadBytes(cache.GetStore().GetAsidePath()), valid.substr(0, valid.size() / 2));
    ASSERT_FALSE(cache.mRecords.empty());
    // The friend is searched for in the whole list, so the test does not depend on the order of
    // the records.
    bool found = false;
    for (const Tavo::PlayerRecord& record : cache.mRecords)
        found = found || (record.mId == "friend-7" && record.mHighScore == 123456);
    EXPECT_TRUE(found);
    // The next save writes the file again: the start after it reads it without the copy.
    ASSERT_TRUE(cache.Save());
    Tavo::PlayerDataCache again(mDriver.get());
    EXPECT_TRUE(again.Load("p"));
    // False shows that the file itself was read: had the save not repaired it, this load would
    // have needed the copy again.
    EXPECT_FALSE(again.GetStore().WasRecovered());
    EXPECT_EQ(again.mRecords.size(), cache.mRecords.size());
}

// The document is built by hand because the cache itself would not write such members. Each odd
// one costs only its own value, and the load as a whole still succeeds.
TEST_F(PlayerDataCacheTest, HandWrittenFileKeepsDefaultsForOddMembers)
{
    Tavo::StructuredData doc;
    doc.BeginObject();
    doc.BeginArray("users");
    doc.EndArray();
    doc.AddString("mGamesPlayed", "twelve");  // wrong type: default stays
    // The value is 4294967301; its low 32 bits are 5, which is what the check below expects.
    doc.AddInt64("mNumPurchases", (int64_t(1) << 32) + 5);  // 32-bit member: truncated
    doc.BeginArray("playermedalsseen");
    // The check afterwards walks mMedalsSeen itself, so it holds for however many flags the cache
    // keeps.
    for (int i = 0; i < 25; ++i) {
        doc.BeginObject();
        doc.AddBool("seen", true);
        doc.EndObject();
    }
    doc.EndArray();
    doc.BeginArray("MessageTimes");
    doc.BeginObject();
    doc.AddInt64("time", 5);  // no ID: dropped
    doc.EndObject();
    doc.BeginObject();
    doc.AddInt64("ID", 9);  // no time: -1
    doc.EndObject();
    doc.EndArray();
    doc.EndObject();
    Tavo::Buffer buffer;
    doc.WriteBinary(buffer);
    Tavo::PlayerDataCache cache(mDriver.get(), Reporter());
    // The length is passed along because the binary form may hold zero bytes, at which a string
    // built from the pointer alone would end.
    WriteBytes(cache.GetUserDataPath("p"),
               std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen()));

    ASSERT_TRUE(cache.Load("p"));
    // The file's "users" list is empty, so the load creates a record for the loaded id and logs
    // that it did.
    ASSERT_EQ(cache.mRecords.size(), 1u);
    EXPECT_EQ(cache.mRecords[0].mId, "p");
    EXPECT_EQ(CountLines("CREATING USER IN LOAD"), 1);
    EXPECT_EQ(cache.mCounters.mGamesPlayed, 0);
    EXPECT_EQ(cache.mCounters.mNumPurchases, 5);
    for (bool seen : cache.mMedalsSeen)
        EXPECT_TRUE(seen);
    ASSERT_EQ(cache.mMessageTimes.size(), 1u);
    // Only the entry with an ID is left. Its missing time reads as -1, not 0, which could be taken
    // for a real time.
    EXPECT_EQ(cache.mMessageTimes[0], (Tavo::MessageTime{9, -1}));
}

TEST_F(PlayerDataCacheTest, FilesOfADeletedAccountAreIgnoredButKept)
{
    Tavo::PlayerDataCache writer(mDriver.get());
    writer.Load("p");
    writer.mCounters.mGamesPlayed = 3;
    ASSERT_TRUE(writer.Save());
    const std::string bytes = ReadBytes(writer.GetUserDataPath("p"));

    Tavo::PlayerDataCache cache(mDriver.get());
    // The flag has to be set before Load. The file is present and valid, so the refusal below
    // comes from the flag alone.
    cache.SetAccountDeleted(true);
    EXPECT_FALSE(cache.Load("p"));
    EXPECT_EQ(cache.mCounters.mGamesPlayed, 0);
    // Load ignores the file but neither deletes it nor moves it aside.
    EXPECT_EQ(ReadBytes(cache.GetUserDataPath("p")), bytes);
}

TEST_F(PlayerDataCacheTest, FileNamesFromIdsStayInTheirFolder)
{
    Tavo::PlayerDataCache cache(mDriver.get());
    const std::string folder = mDriver->GetDocumentsPath() + "userdata";
    // Safe ids keep their own names so existing files stay found.
    for (const char* id : {"_DEFAULTUSER_", "1234567890", "FBLOGIN", "a.b-c_d"})
        EXPECT_EQ(cache.GetUserDataPath(id), folder + "/CDsd_" + id + ".dat") << id;
    // Ids that cannot be used as names: path separators, a leading dot, control characters, an
    // empty id and one of 200 characters. The last gives its length, since "nul\0id" would
    // otherwise end at the zero byte and become the harmless "nul".
    const std::vector<std::string> unsafe = {"../../escape", "a/b", "", ".hidden", "x\\y", "id\nline",
                                             std::string(200, 'a'), std::string("nul\0id", 6)};
    for (const std::string& id : unsafe) {
        const std::filesystem::path path = cache.GetUserDataPath(id);
        EXPECT_EQ(path.parent_path().string(), folder);
        const std::string name = path.filename().string();
        // "CDsd_h.dat" has 10 characters, so each of these names has 74, whether the id is empty
        // or 200 characters long.
        EXPECT_EQ(name.size(), std::string("CDsd_h.dat").size() + 64) << name;
    }
    // Different ids need different files, or two players would overwrite each other.
    EXPECT_NE(cache.GetUserDataPath("a/b"), cache.GetUserDataPath("a/c"));

    // A user with an unsafe id still round-trips through its hashed file.
    cache.Load("../evil");
    cache.mCounters.mOfflineLevel = 7;
    ASSERT_TRUE(cache.Save());
    // Looks one level above the userdata folder, where a file that got out through the "../" could
    // turn up.
    EXPECT_TRUE(NamesStartingWith(mDriver->GetDocumentsPath(), "evil").empty());
    Tavo::PlayerDataCache again(mDriver.get());
    ASSERT_TRUE(again.Load("../evil"));
    EXPECT_EQ(again.mCounters.mOfflineLevel, 7);
}

// Another user's saved section is read into a section of its own, leaving the current user, his
// records and his own sections as they are; a user without a file reads nothing.
TEST_F(PlayerDataCacheTest, AnotherUsersSectionIsReadWithoutTouchingTheCurrentUser)
{
    {
        Tavo::PlayerDataCache writer(mDriver.get());
        ProfileSectionDouble saved;
        saved.mValue = 42;
        writer.AddSection(&saved);
        // The id is set without a load; Save needs only that to choose the file.
        writer.SetCurrentUserId("_DEFAULTUSER_");
        ASSERT_TRUE(writer.Save());
    }
    Tavo::PlayerDataCache cache(mDriver.get());
    ProfileSectionDouble own;
    cache.AddSection(&own);
    cache.SetCurrentUserId("me");
    cache.mRecords.emplace_back("me");
    own.mValue = 7;

    ProfileSectionDouble other;
    // The section is passed in directly and not registered, so the later saves of this cache do
    // not include it.
    ASSERT_TRUE(cache.ReadUserSection("_DEFAULTUSER_", other));
    EXPECT_EQ(other.mValue, 42);
    EXPECT_EQ(own.mValue, 7);
    EXPECT_EQ(cache.GetCurrentUserId(), "me");
    ASSERT_EQ(cache.mRecords.size(), 1u);
    EXPECT_EQ(cache.mRecords[0].mId, "me");

    ProfileSectionDouble nobody;
    nobody.mValue = 5;
    EXPECT_FALSE(cache.ReadUserSection("nobody", nobody));
    // Without a file the section is not even reset: it keeps 5, not the -1 of ResetSection.
    EXPECT_EQ(nobody.mValue, 5);
}

}  // namespace
