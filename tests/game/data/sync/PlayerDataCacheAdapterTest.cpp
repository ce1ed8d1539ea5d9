// The manager's user switches, weekly reset and payout lookup on the real
// player data cache and its files, through the adapter.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "game/data/sync/PlayerDataCacheAdapter.h"
#include "game/net/TaskSequence.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/game/data/sync/ManagerFixture.h"

namespace SyncTest {

class PlayerDataCacheAdapterTest : public DataTest::DataFolder {
protected:
    void SetUp() override
    {
        DataTest::DataFolder::SetUp();
        MakeManager();
        manager->SetSyncEnabled(true);
    }
    // A new cache on the data folder, and the manager on it.
    void MakeManager()
    {
        manager.reset();
        adapter.reset();
        cache = std::make_unique<Tavo::PlayerDataCache>(mDriver.get(), Reporter());
        adapter = std::make_unique<Tavo::PlayerDataCacheAdapter>(*cache);
        Tavo::ConnectedDataManager::Services services;
        services.host = &host;
        services.playerData = adapter.get();
        services.tasks = &factory;
        manager = std::make_unique<Tavo::ConnectedDataManager>(services);
    }
    void TearDown() override
    {
        manager.reset();
        Tavo::ConnectedDataTaskSequence::DeleteFinishedTasks();
        DataTest::DataFolder::TearDown();
    }

    static Tavo::PlayerRecord Record(const char* id, int64_t highScore)
    {
        Tavo::PlayerRecord record(id);
        record.mHighScore = highScore;
        return record;
    }
    // What a fresh cache finds in the user's file.
    std::vector<std::pair<std::string, int64_t>> Stored(const std::string& userId)
    {
        Tavo::PlayerDataCache reader(mDriver.get());
        std::vector<std::pair<std::string, int64_t>> out;
        if (!reader.Load(userId))
            return out;
        for (const Tavo::PlayerRecord& record : reader.mRecords)
            out.emplace_back(record.mId, record.mHighScore);
        return out;
    }
    using Records = std::vector<std::pair<std::string, int64_t>>;

    RecordingHost host;
    LabelFactory factory;
    std::unique_ptr<Tavo::PlayerDataCache> cache;
    std::unique_ptr<Tavo::PlayerDataCacheAdapter> adapter;
    std::unique_ptr<Tavo::ConnectedDataManager> manager;
};

TEST_F(PlayerDataCacheAdapterTest, SavingForTheDefaultUserMovesTheOwnRecordAndKeepsTheOutgoingFile)
{
    cache->SetCurrentUserId("fb-7");
    cache->mRecords = {Record("friend", 50), Record("fb-7", 900), Record("FBLOGIN", 3)};
    cache->mCounters.mGamesPlayed = 12;
    host.deltas[0] = 40;

    manager->SaveUserData(true);

    EXPECT_EQ(Stored("fb-7"), (Records{{"friend", 50}, {"fb-7", 900}, {"FBLOGIN", 3}}));
    EXPECT_EQ(cache->GetCurrentUserId(), "_DEFAULTUSER_");
    EXPECT_EQ(Stored("_DEFAULTUSER_"), (Records{{"_DEFAULTUSER_", 900}, {"FBLOGIN", 3}}));
    EXPECT_EQ(host.deltas[0], 40) << "the unreported coins move with the player";
    EXPECT_EQ(CountErrors(), 0);
}

TEST_F(PlayerDataCacheAdapterTest, SwitchingUsersSavesTheOutgoingFileAndLoadsOrStartsTheIncomingOne)
{
    {
        Tavo::PlayerDataCache writer(mDriver.get());
        writer.SetCurrentUserId("fb-9");
        writer.mRecords = {Record("fb-9", 500), Record("friend", 20)};
        writer.mCounters.mNumPurchases = 3;
        ASSERT_TRUE(writer.Save());
    }
    cache->SetCurrentUserId("_DEFAULTUSER_");
    cache->mRecords = {Record("_DEFAULTUSER_", 70)};
    cache->mCounters.mOfflineLevel = 4;

    manager->SetupForUser("fb-9", false);
    EXPECT_EQ(cache->GetCurrentUserId(), "fb-9");
    ASSERT_EQ(cache->mRecords.size(), 2u);
    EXPECT_EQ(cache->mRecords[0].mHighScore, 500);
    EXPECT_EQ(cache->mCounters.mNumPurchases, 3);
    EXPECT_EQ(cache->mCounters.mOfflineLevel, 4) << "device progress survives the switch";
    // The guest who logs in is the account's player: the guest's file goes, its progress kept in
    // the account's (the larger high score of the two).
    EXPECT_EQ(Stored("_DEFAULTUSER_"), Records{}) << "no guest's file beside the account's";
    EXPECT_FALSE(mDriver->Exists(cache->GetUserDataPath("_DEFAULTUSER_")));

    // A user without a file starts from the defaults with a record of its own.
    manager->SetupForUser("fb-new", false);
    EXPECT_EQ(cache->GetCurrentUserId(), "fb-new");
    ASSERT_EQ(cache->mRecords.size(), 1u);
    EXPECT_EQ(cache->mRecords[0].mId, "fb-new");
    EXPECT_EQ(Stored("fb-9"), (Records{{"fb-9", 500}, {"friend", 20}}));
    EXPECT_TRUE(host.Called("OfflineOpponents"));
}

// Whether the memory is a player's data: a load (whatever it found) makes it the current user's,
// a rename keeps it his; a reset or the account's deletion leaves it no one's.
TEST_F(PlayerDataCacheAdapterTest, TheCacheKnowsWhetherItsMemoryWasLoaded)
{
    {
        Tavo::PlayerDataCache writer(mDriver.get());
        writer.SetCurrentUserId("fb-1");
        writer.mRecords = {Record("fb-1", 500)};
        ASSERT_TRUE(writer.Save());
    }
    const struct {
        const char* name;
        std::function<void()> step;
        bool loaded;  // after the step
    } steps[] = {
        {"a new cache", [] {}, false},
        {"an id set without a load", [this] { cache->SetCurrentUserId("fb-1"); }, false},
        {"a load that found a file", [this] { cache->Load("fb-1"); }, true},
        {"the loaded data renamed", [this] { cache->SetCurrentUserId("_DEFAULTUSER_"); }, true},
        {"every file deleted", [this] { cache->DeleteAllUserFiles(); }, false},
        {"a load that found none", [this] { cache->Load("fb-2"); }, true},
        {"the account deleted", [this] { cache->DeleteAccountData(); }, false},
        {"a load after the deletion", [this] { cache->Load("fb-2"); }, true},
    };
    for (const auto& step : steps) {
        step.step();
        EXPECT_EQ(cache->IsLoaded(), step.loaded) << step.name;
        EXPECT_EQ(adapter->IsLoaded(), step.loaded) << step.name;
    }
}

// A switch writes the outgoing user's memory only when it was loaded (never defaults over his
// file) and keeps the current user's loaded memory, with its unsaved changes, instead of
// reading his file again; the memory of a deleted account is not kept.
TEST_F(PlayerDataCacheAdapterTest, ASwitchWritesOrKeepsOnlyLoadedMemory)
{
    struct Case {
        const char* name;
        const char* outgoing;
        bool load;           // the outgoing user's file loaded, then his high score raised unsaved
        bool deleteAccount;  // then the account deleted
        const char* incoming;
        int64_t incomingHigh;  // the incoming user's high score in memory after the switch
        Records outgoingFile;  // the outgoing user's file after it
    };
    const Case cases[] = {
        {"never loaded, the same user", "fb-1", false, false, "fb-1", 500, {{"fb-1", 500}}},
        {"never loaded, another user", "fb-1", false, false, "fb-2", 0, {{"fb-1", 500}}},
        {"loaded, the same user", "fb-1", true, false, "fb-1", 900, {{"fb-1", 500}}},
        {"loaded, another user", "fb-1", true, false, "fb-2", 0, {{"fb-1", 900}}},
        {"loaded, the account deleted", "fb-1", true, true, "fb-1", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Tavo::PlayerDataCache writer(mDriver.get());
            writer.SetCurrentUserId(c.outgoing);
            writer.mRecords = {Record(c.outgoing, 500)};
            ASSERT_TRUE(writer.Save());
        }
        MakeManager();
        cache->SetCurrentUserId(c.outgoing);
        if (c.load) {
            ASSERT_TRUE(cache->Load(c.outgoing));
            cache->mRecords.at(0).mHighScore = 900;
        }
        if (c.deleteAccount)
            cache->DeleteAccountData();

        manager->SetupForUser(c.incoming, false);

        EXPECT_EQ(cache->GetCurrentUserId(), c.incoming);
        ASSERT_NE(adapter->CurrentRecord(), nullptr);
        EXPECT_EQ(adapter->CurrentRecord()->mHighScore, c.incomingHigh);
        EXPECT_TRUE(cache->IsLoaded());
        EXPECT_EQ(Stored(c.outgoing), c.outgoingFile);
    }
}

TEST_F(PlayerDataCacheAdapterTest, WeeklyResetOfAnOfflinePlayerKeepsLastWeekInTheFile)
{
    cache->SetCurrentUserId("_DEFAULTUSER_");
    Tavo::PlayerRecord own = Record("_DEFAULTUSER_", 800);
    own.mBoosts = {{"hammer", 2}};
    cache->mRecords = {own};
    cache->mCounters.mAlreadyLeveled = true;
    cache->mMedalsSeen[3] = true;

    manager->ResetUserTransientState();

    Tavo::PlayerDataCache reader(mDriver.get());
    ASSERT_TRUE(reader.Load("_DEFAULTUSER_"));
    ASSERT_EQ(reader.mRecords.size(), 1u);
    const Tavo::PlayerRecord& stored = reader.mRecords[0];
    EXPECT_EQ(stored.mHighScore, 0);
    EXPECT_EQ(stored.mHighScoreLastWeek, 800);
    EXPECT_EQ(stored.mScores, (std::vector<Tavo::PlayerRecord::ScoreEntry>{{800, 0}}));
    EXPECT_TRUE(stored.mBoosts.empty());
    EXPECT_FALSE(reader.mCounters.mAlreadyLeveled);
    EXPECT_FALSE(reader.mMedalsSeen[3]);
}

TEST_F(PlayerDataCacheAdapterTest, PayoutTableComesFromTheMenuGroupOpenNow)
{
    EXPECT_EQ(manager->GetRareGemPayoutTable(), nullptr) << "no groups";
    const std::string now = std::to_string(host.now);
    std::string json = R"([{"name":"later","nextStart":)" + std::to_string(host.now + 100) + R"(,"nextEnd":0},
        {"name":"open","nextStart":)" + std::to_string(host.now - 100) + R"(,"nextEnd":)" +
                       std::to_string(host.now + 100) + R"(,"phoenix_payout":[{"id":"p1","payout":250,"weight":2}]},
        {"name":"over","nextStart":1,"nextEnd":)" + now + "}]";
    Tavo::StructuredData menus;
    ASSERT_TRUE(Tavo::JsonReader().Parse(json.data(), json.data() + json.size(), menus, nullptr));
    cache->mRareGemMenus.ReplaceFromServer(menus.GetRoot());
    ASSERT_EQ(cache->mRareGemMenus.GetGroups().size(), 3u);

    const Tavo::RareGemMenuGroup* table = manager->GetRareGemPayoutTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mName, "open");
    EXPECT_EQ(table->mPhoenixPayoutName, "phoenix_payout");
    ASSERT_EQ(table->mPhoenixPayoutTable.size(), 1u);
    EXPECT_EQ(table->mPhoenixPayoutTable[0].mPayout, 250);

    host.now += 200;  // "open" has closed; "later" has opened
    table = manager->GetRareGemPayoutTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mName, "later");
}

}  // namespace SyncTest
