// The weekly leaderboard as the application runs it: its request against the game server fills
// the player records (the player's own kept, others replaced, the entry's id naming the record),
// and a player who is only the default user sends nothing.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/application/parts/WeeklyLeaderboardHost.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "gameserver/RoutesSocial.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

// Each test seeds `data` through a `UserTracker`, runs one request with `Fetch` against the
// scripted server, then reads the same `data` back. The host reaches that cache through a
// callback, so the records a test checks are the ones the host changed.
class WeeklyLeaderboardHostTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the routes and the services below use its
        // `server`, `manager` and `urls`.
        RequestTaskTest::SetUp();
        TavoTest::AddSocialRoutes(server);
        Tavo::WeeklyLeaderboardHost::Services services;
        services.network = manager.get();
        services.urls = urls;
        services.playerData = [this] { return &data; };
        host = std::make_unique<Tavo::WeeklyLeaderboardHost>(std::move(services));
    }
    void TearDown() override
    {
        // The host was given a raw pointer to the network manager, so it is destroyed before the
        // base fixture tears down.
        host.reset();
        RequestTaskTest::TearDown();
    }

    // Runs one request to its end by updating the host on every pass of the driver loop. A failed
    // `ASSERT_TRUE` here leaves only this helper, and the calling test goes on.
    void Fetch()
    {
        ASSERT_TRUE(host->RequestLeaderboard());
        host->Update(driver.get());
        NetTest::RunUntil(*driver, [&] {
            host->Update(driver.get());
            return !host->IsFetching();
        }, 10.0);
        // The loop also ends at its limit of 10.0, so this tells a finished fetch from one that
        // ran out of time.
        EXPECT_FALSE(host->IsFetching());
    }

    std::vector<std::string> Ids()
    {
        std::vector<std::string> ids;
        for (const Tavo::PlayerRecord& record : Tavo::UserTracker(data).GetUserList()) ids.push_back(record.mId);
        return ids;
    }

    Tavo::PlayerDataCache data{nullptr};
    std::unique_ptr<Tavo::WeeklyLeaderboardHost> host;
};

TEST_F(WeeklyLeaderboardHostTest, TheReplyReplacesOtherPlayersAndKeepsTheOwnRecordAndThePlaceholder)
{
    environment.loggedIn = true;
    environment.userId = "fb-me";
    data.SetCurrentUserId("fb-me");
    Tavo::UserTracker users(data);
    users.FindOrAddUser("fb-me", true)->mXP = 77;
    users.FindOrAddUser("last-week", true);
    users.FindOrAddUser("FBLOGIN", true);

    Fetch();
    EXPECT_EQ(server.CountRequests("iosStandAlone/getLeaderboardV2.php"), 1u);
    const auto request = server.GetRequests("iosStandAlone/getLeaderboardV2.php").back();
    EXPECT_EQ(request.Param("user_id"), "fb-me");
    // The empty friend list travels as a quoted string holding `[]`, not as a JSON array.
    EXPECT_NE(request.body.find(R"("friendsFBData":"[]")"), std::string::npos) << request.body;

    // Sorted by this week's best after the standing was taken; the stale record went.
    const std::vector<std::string> ids = Ids();
    EXPECT_EQ(ids.front(), "fb-me");
    for (const char* id : {"fb-me", "FBLOGIN", "1234", "fb-clash"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "last-week"), ids.end());
    // Four ids were found above, so a size of four rules out both a further record and a second
    // one for "fb-me".
    EXPECT_EQ(ids.size(), 4u);
    const Tavo::PlayerRecord* me = users.FindUser("fb-me");
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->mHighScore, 900);
    EXPECT_EQ(me->mName, "Me");
    EXPECT_EQ(users.FindUser("1234")->mName, "Numbered");
    EXPECT_EQ(host->GetAppFriends(), 4);
    // The friends who play are the player's own record's count too.
    EXPECT_EQ(me->mAppFriendCount, 4);
    EXPECT_EQ(host->GetLastStanding().ownRank, 1);

    // The rival flag and the poke count of a reply reach the named record only.
    host->SetRivalFlag("1234", true);
    host->SetPokeCount("1234", 2);
    host->SetRivalFlag("nobody", true);
    EXPECT_TRUE(users.FindUser("1234")->mRival);
    EXPECT_EQ(users.FindUser("1234")->mPokeCount, 2);
    // Setting a flag for an unknown id must not add a record for it.
    EXPECT_EQ(users.FindUser("nobody"), nullptr);
}

TEST_F(WeeklyLeaderboardHostTest, TheDefaultUserSendsNothingAndKeepsItsRecords)
{
    environment.userId = Tavo::PlayerDataCache::kDefaultUserId;
    data.SetCurrentUserId(Tavo::PlayerDataCache::kDefaultUserId);
    Tavo::UserTracker(data).FindOrAddUser(Tavo::PlayerDataCache::kDefaultUserId, true);
    Tavo::UserTracker(data).FindOrAddUser("friend", true);

    // `Fetch` still expects the request to be accepted for the default user; only the server's
    // count shows that nothing was sent.
    Fetch();
    EXPECT_EQ(server.CountRequests("iosStandAlone/getLeaderboardV2.php"), 0u);
    EXPECT_EQ(Ids().size(), 2u);
}

TEST_F(WeeklyLeaderboardHostTest, ARefusedReplyLeavesTheRecordsAsTheyWere)
{
    environment.loggedIn = true;
    environment.userId = "fb-me";
    data.SetCurrentUserId("fb-me");
    Tavo::UserTracker(data).FindOrAddUser("fb-me", true);
    Tavo::UserTracker(data).FindOrAddUser("friend", true);
    server.ScriptFailure("iosStandAlone/getLeaderboardV2.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100});

    Fetch();
    // Comparing the whole list checks order as well as content. "friend" stays here, whereas
    // "last-week" is dropped when a reply succeeds.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"fb-me", "friend"}));
}

} // namespace
