/*
 * Runs the leaderboard, poke, rival, scrapbook, gift and gem-share tasks over real HTTP against a
 * loopback server. The reply travels from the server through the task into RecordingSocialHost,
 * whose log and message list are then compared in exact order, while the server's recorded
 * requests show what was sent. Most tests use scripted routes; the last one points the URL manager
 * at the full local game server and opens a social session with the Linux driver. Tasks take their
 * identity from both the host and the fake environment, so those two have to name the same player.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/GiftTasks.h"
#include "game/net/requests/SocialTasks.h"
#include "gameserver/RoutesSocial.h"
#include "services/linux/SocialDriver.h"
#include "tests/game/net/requests/RequestTestFixture.h"
#include "tests/support/gameserver/LocalServerClock.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

using Tavo::StructuredData;

// Stands in for both the social and the gift side, so one log holds the calls of either in the
// order they came. Message ids are kept in a list of their own.
class RecordingSocialHost : public Tavo::ISocialHost, public Tavo::IGiftHost {
public:
    bool hasFriends = true;
    // The order returned by the sort, whatever entries were read. With "fb-me" first and two
    // others, the standing becomes 2 others and rank 1.
    std::vector<std::string> sortedIds = {"fb-me", "a", "b"};
    std::vector<std::string> log;
    std::vector<int> messages;

    std::string socialId = "fb-me";
    std::string SocialUserId() const override { return socialId; }
    bool HasFriendsList() const override { return hasFriends; }
    std::string FriendsListJson() const override { return R"([{"id":"a"}])"; }
    int32_t FriendCount() const override { return 9; }
    void ClearOtherUsers() override { log.push_back("clear"); }
    bool ReadLeaderboardEntry(const std::string& id, const StructuredData::Node& entry) override
    {
        log.push_back("entry " + id + " " + entry.GetString(".name", "-"));
        // A false return plays an entry that the host turns down. The task has to carry on after
        // it: the leaderboard test still expects the calls that follow "fb-clash".
        return id != "fb-clash";
    }
    void SetAppFriends(int64_t count) override { log.push_back("appFriends " + std::to_string(count)); }
    std::vector<std::string> SortRecordsByHighScore() override { return sortedIds; }
    void TrackStanding(const Tavo::LeaderboardStanding& s) override
    {
        log.push_back("standing " + std::to_string(s.othersInTopSix) + " " + std::to_string(s.ownRank) + " " +
                      std::to_string(s.friendCount));
    }
    bool HasAnyPlayerRecord() const override { return true; }
    void SetScrapbook(const std::string& id, const StructuredData& reply) override
    {
        // The -1 marks a reply without an xp value, so a wrong path shows up in the log.
        log.push_back("scrapbook " + id + " " + std::to_string(reply.GetInt64("$.scrapbook.xp", -1)));
    }
    void SetPokeCount(const std::string& id, int32_t count) override
    {
        log.push_back("poke " + id + " " + std::to_string(count));
    }
    void SetRivalFlag(const std::string& id, bool flagged) override
    {
        log.push_back("rival " + id + (flagged ? " on" : " off"));
    }
    // The sign carries the queued flag: message 51 posted as queued is stored as -51, posted
    // directly as 51.
    void PostMessage(int id, bool queued) override { messages.push_back(queued ? -id : id); }

    void ShowCoinGift(int32_t amount, const Tavo::StructuredData::Node* wallet) override
    {
        // The wallet may be null, and its coins may be missing or no integer. In those cases the
        // log entry ends after the amount.
        const Tavo::StructuredData::Node* coins = wallet ? wallet->FindMember("coins") : nullptr;
        log.push_back("coin gift " + std::to_string(amount) +
                      (coins && coins->IsInt64() ? " wallet " + std::to_string(coins->GetInt64Value()) : ""));
    }
    void ShowGiftError() override { log.push_back("gift error"); }
    // The catalogue holds flame and frost, but only flame is available below. Frost therefore
    // reaches the path where a gem is known and still cannot be equipped.
    bool IsRareGemInCatalogue(const std::string& gem) const override { return gem == "flame" || gem == "frost"; }
    void OnRareGemGiftReceived() override { log.push_back("gem gift received"); }
    bool IsRareGemAvailable(const std::string& gem) const override { return gem == "flame"; }
    void EquipGiftedRareGem(const std::string& gem) override { log.push_back("equip " + gem); }
    void ShowRareGemGift(bool free) override { log.push_back(free ? "gem gift free" : "gem gift"); }
    void ShowRareGemUnsupported() override { log.push_back("gem unsupported"); }
};

class SocialTasksTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it starts the server and creates the manager and URLs
        // that the tests hand to their tasks.
        RequestTaskTest::SetUp();
        TavoTest::AddSocialRoutes(server);
        environment.loggedIn = true;
        // The same id as the host's socialId. The tests for guests overwrite it.
        environment.userId = "fb-me";
    }
    RecordingSocialHost host;
};

// A good reply clears the old records before the new entries are read, then sets the friend count
// and tracks the standing. Message 23 opens both runs, followed by 24 on success or 25 on failure.
TEST_F(SocialTasksTest, LeaderboardFillsRecordsAndTracksTheStanding)
{
    Tavo::VXGetLeaderboardTask task(manager.get(), urls, host);
    EXPECT_EQ(Run(task), Tavo::TASK_DONE);
    EXPECT_EQ(host.log, (std::vector<std::string>{"clear", "entry fb-me Me", "entry 1234 Numbered", "entry fb-clash -",
                                                  "appFriends 4", "standing 2 1 9"}));
    EXPECT_EQ(host.messages, (std::vector<int>{23, 24}));
    const auto request = server.GetRequests("iosStandAlone/getLeaderboardV2.php").back();
    EXPECT_EQ(request.QueryKeys().front(), "api");
    EXPECT_EQ(request.Param("user_id"), "fb-me");
    // The user id is found by Param but not in the query, so it travelled in the body.
    EXPECT_FALSE(request.InQuery("user_id"));
    EXPECT_EQ(request.Param("oauth_token"), "token-abc");
    EXPECT_EQ(request.Param("friendsFBData"), R"([{"id":"a"}])");

    server.ScriptFailure("iosStandAlone/getLeaderboardV2.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100});
    RecordingSocialHost refused;
    Tavo::VXGetLeaderboardTask again(manager.get(), urls, refused);
    EXPECT_EQ(Run(again), Tavo::TASK_ERROR);
    // Not even "clear" may be logged: a refused request has to leave the existing records alone.
    EXPECT_TRUE(refused.log.empty());
    EXPECT_EQ(refused.messages, (std::vector<int>{23, 25}));
}

// Ranks start at 1, and 0 means that the player is not in the list. In the first row the top six
// are me, a, b, c, d and e, which gives 5 others and rank 1. In the second, six others fill the
// top and "me" comes seventh, so the result is 6 and 7.
TEST_F(SocialTasksTest, StandingCountsOthersInTheTopSixAndTheOwnRank)
{
    struct Case {
        std::vector<std::string> ids;
        int32_t others;
        int32_t rank;
    };
    const Case cases[] = {
        {{"me", "a", "b", "c", "d", "e", "f", "g"}, 5, 1},
        {{"a", "b", "c", "d", "e", "f", "me"}, 6, 7},
        {{"a", "b"}, 2, 0},
        {{}, 0, 0},
    };
    for (const auto& c : cases) {
        const auto standing = Tavo::ComputeLeaderboardStanding(c.ids, "me");
        EXPECT_EQ(standing.othersInTopSix, c.others);
        EXPECT_EQ(standing.ownRank, c.rank);
    }
}

// Without a friends list the task stays idle and sends nothing until its waiting time is over,
// then fails. The server must have seen no request by then.
TEST_F(SocialTasksTest, LeaderboardWaitsForFriendsButNotForever)
{
    host.hasFriends = false;
    Tavo::VXGetLeaderboardTask task(manager.get(), urls, host);
    task.SetFriendsWaitSeconds(0.2);
    task.Update(driver.get());
    EXPECT_EQ(task.GetStatus(), Tavo::TASK_IDLE);
    // Run calls Update only once, which is not enough for a task that is still idle. Here the
    // condition itself updates the task on every check.
    NetTest::RunUntil(*driver, [&] {
        task.Update(driver.get());
        return task.GetStatus() >= Tavo::TASK_DONE;
    }, 5.0);
    EXPECT_EQ(task.GetStatus(), Tavo::TASK_ERROR);
    EXPECT_EQ(server.CountRequests("iosStandAlone/getLeaderboardV2.php"), 0u);

    // A limited login has no friends list to wait for.
    environment.limitedLogin = true;
    // The host still has no friends list and the waiting time is not shortened, so reaching
    // TASK_DONE shows that the wait was skipped.
    Tavo::VXGetLeaderboardTask limited(manager.get(), urls, host);
    EXPECT_EQ(Run(limited), Tavo::TASK_DONE);
    EXPECT_EQ(server.GetRequests("iosStandAlone/getLeaderboardV2.php").back().Param("limited_login"), "1");
}

// Runs one table twice, first as a logged-in player and then as the default user. Poke messages
// are posted directly (48, then 49 or 50), rival messages are queued (51, then 52 or 53, stored as
// negatives).
TEST_F(SocialTasksTest, PokeAndRivalReportOutcomesAndDefaultUsersSendNothing)
{
    struct Case {
        const char* name;
        // A factory and not a finished task, because each pass needs a new task bound to its own
        // host.
        std::function<std::unique_ptr<Tavo::IDataTask>(RecordingSocialHost&)> make;
        int32_t status;
        std::vector<std::string> log;
        std::vector<int> messages;  // negative: posted for later
    };
    auto poke = [this](const char* who) {
        // Copies the who pointer, which stays valid because the callers pass string literals.
        return [this, who](RecordingSocialHost& h) {
            return std::make_unique<Tavo::VXRegisterPokeTask>(manager.get(), urls, h, who);
        };
    };
    auto rival = [this](const char* who, bool flag) {
        return [this, who, flag](RecordingSocialHost& h) {
            return std::make_unique<Tavo::VXRegisterRivalStatusTask>(manager.get(), urls, h, who, flag);
        };
    };
    const Case cases[] = {
        {"poke without a count", poke("friend"), Tavo::TASK_DONE, {"poke friend 1"}, {48, 49}},
        {"poke with a count", poke("counted"), Tavo::TASK_DONE, {"poke counted 3"}, {48, 49}},
        {"refused poke", poke("nobody"), Tavo::TASK_ERROR, {}, {48, 50}},
        {"flag a rival", rival("r1", true), Tavo::TASK_DONE, {"rival r1 on"}, {-51, -52}},
        {"reply without the flag clears it", rival("r2", false), Tavo::TASK_DONE, {"rival r2 off"}, {-51, -52}},
        {"capitalised result is a failure", rival("caps", false), Tavo::TASK_ERROR, {}, {-51, -53}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSocialHost h;
        auto task = c.make(h);
        EXPECT_EQ(Run(*task), c.status);
        EXPECT_EQ(h.log, c.log);
        EXPECT_EQ(h.messages, c.messages);
    }
    EXPECT_EQ(server.GetRequests("iosStandAlone/flagRival.php").front().Param("isFlagged"), "true");

    // A guest's poke or rival flag is sent nowhere and told as failed, never as done.
    environment.userId = "_DEFAULTUSER_";
    // Drops the requests of the first pass, so that the empty list checked at the end speaks for
    // the guest alone.
    server.ClearRequests();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSocialHost h;
        auto task = c.make(h);
        // Only poke rows begin with message 48; the rival rows begin with -51.
        const bool isPoke = c.messages.front() == 48;
        EXPECT_EQ(Run(*task), Tavo::TASK_ERROR);
        // A single message is expected, with no opening 48 or 51 before it. The rival failure is a
        // positive 53 here, so it is posted directly, unlike the queued -53 of a request that was
        // sent.
        EXPECT_EQ(h.messages, std::vector<int>{isPoke ? 50 : 53});
        EXPECT_TRUE(h.log.empty());
    }
    EXPECT_TRUE(server.GetRequests().empty());
}

// The request has to carry the id of the scrapbook's owner and not that of the logged-in "fb-me".
// The last number in the log is the xp from the reply.
TEST_F(SocialTasksTest, ScrapbookBelongsToItsOwner)
{
    Tavo::VXGetScrapbooksTask task(manager.get(), urls, host, "owner-7");
    EXPECT_EQ(Run(task), Tavo::TASK_DONE);
    EXPECT_EQ(host.log, std::vector<std::string>{"scrapbook owner-7 7"});
    EXPECT_EQ(server.GetRequests("iosStandAlone/getScrapbook.php").back().Param("user_id"), "owner-7");
}

// An accepted gem passes two checks: one outside the catalogue ends as unsupported at once, while
// one that is known but not available is first noted as received. Both still end as TASK_DONE,
// since the server did accept the gift. A coin gift without a positive amount is an error.
TEST_F(SocialTasksTest, GiftsApplyWhatTheServerValidated)
{
    struct Case {
        const char* gift;
        int32_t status;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"coins", Tavo::TASK_DONE, {"coin gift 250 wallet 1250"}},
        {"zero", Tavo::TASK_ERROR, {"gift error"}},
        {"no-amount", Tavo::TASK_ERROR, {"gift error"}},
        {"gem-free", Tavo::TASK_DONE, {"gem gift received", "equip flame", "gem gift free"}},
        {"gem-paid", Tavo::TASK_DONE, {"gem gift received", "equip flame", "gem gift"}},
        {"gem-unavailable", Tavo::TASK_DONE, {"gem gift received", "gem unsupported"}},
        {"gem-unknown", Tavo::TASK_DONE, {"gem unsupported"}},
        {"numeric-type", Tavo::TASK_ERROR, {"gift error"}},
    };
    // Undoes the login from SetUp, so the gifts are claimed by a guest who is known by the
    // secondary id alone.
    environment.loggedIn = false;
    environment.userId = "_DEFAULTUSER_";
    environment.corvaneId = "sec-42";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gift);
        RecordingSocialHost h;
        Tavo::VXValidateGift task(manager.get(), urls, h, c.gift);
        EXPECT_EQ(Run(task), c.status);
        EXPECT_EQ(h.log, c.log);
        const auto request = server.GetRequests("iosStandAlone/validateAndAwardGift.php").back();
        EXPECT_EQ(request.Param("user_id"), "_DEFAULTUSER_");
        EXPECT_EQ(request.Param("gift_id"), c.gift);
        // The player the server credits: the one it knows by the secondary id.
        EXPECT_EQ(request.Param("secondary_id"), "sec-42");
        // Searches the raw body for the key only, so it holds whatever value a guest sends with
        // it.
        EXPECT_NE(request.body.find("oauth_token"), std::string::npos);
    }
}

// The receiver list is compared as exact JSON text, so the order of ids and the spacing both
// count. An empty list must still give a valid array.
TEST_F(SocialTasksTest, RareGemShareListsItsReceiversInOrder)
{
    EXPECT_EQ(Tavo::VXRareGemShareTask::BuildMessageParamSets({}), "[]");
    Tavo::VXRareGemShareTask task(manager.get(), urls, "flame", {"11", "22", "33"});
    EXPECT_EQ(Run(task), Tavo::TASK_DONE);
    const auto request = server.GetRequests("iosStandAlone/dadeVevIrezeCreate.php").back();
    EXPECT_EQ(request.Param("messageParamSets"), R"([{"receiverId":"11"},{"receiverId":"22"},{"receiverId":"33"}])");
    EXPECT_EQ(request.Param("gemId"), "flame");

    server.ScriptFailure("iosStandAlone/dadeVevIrezeCreate.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100});
    Tavo::VXRareGemShareTask refused(manager.get(), urls, "flame", {"11"});
    EXPECT_EQ(Run(refused), Tavo::TASK_ERROR);
    EXPECT_EQ(environment.crashValues["VXRareGemShareTask"], "ERROR");
}

// The program's own poke and rival requests against the local game server: pokes are counted per
// recipient, and a flagged rival is kept in the player's record (LocalServerTest shows the weekly
// leaderboard carrying the flag). A rival flag needs the player's social session: without one the
// server refuses it and keeps nothing; with one it is kept with the social account.
TEST_F(SocialTasksTest, PokesAndARivalFlagOfTheProgramReachTheLocalServer)
{
    // The server counts a player's pokes by its day: mid-week, no midnight falls between them.
    const TavoTest::LocalServerClockAt clock(TavoTest::MidWeek());
    // Keeps its data below the documents directory, which TearDown removes.
    TavoServer::LocalGameServer local((documents / "server").string());
    std::string error;
    ASSERT_TRUE(local.Start(error)) << error;
    // From here on the tasks talk to this server and no longer to the fixture's own.
    urls->SetLoopbackEnvironment(local.Server().GetPort());
    // The repeated bot-1 shows a count per recipient: the log gets 1 and 2 for bot-1, then 1 for
    // bot-2.
    for (const char* who : {"bot-1", "bot-1", "bot-2"}) {
        Tavo::VXRegisterPokeTask poke(manager.get(), urls, host, who);
        EXPECT_EQ(Run(poke), Tavo::TASK_DONE) << who;
    }
    Tavo::VXRegisterRivalStatusTask refused(manager.get(), urls, host, "weekly-2", true);
    EXPECT_EQ(Run(refused), Tavo::TASK_ERROR);
    // Negative because the rival task queues its messages.
    EXPECT_EQ(host.messages.back(), -Tavo::ISocialHost::kRivalFailed);

    // The social stand-in's session, as the program's driver opens it.
    Tavo::LinuxSocialDriver social;
    Tavo::LinuxSocialDriver::Server connection;
    connection.http = driver.get();
    connection.serverUrl = [this] { return urls->GetServerUrl(); };
    connection.deviceId = [] { return std::string("rival-device"); };
    connection.accountFile = (documents / "social-account").string();
    // The callbacks inside the connection capture the fixture, so the driver must not outlive the
    // test. Being a local variable, it does not.
    social.UseServer(std::move(connection));
    social.OpenSession();
    // The login reply arrives through the HTTP driver, so that driver has to be run until the
    // session opens.
    NetTest::RunUntil(*driver, [&] { return social.GetSessionState() == Tavo::kSocialSessionOpen; }, 10.0);
    ASSERT_EQ(social.GetSessionState(), Tavo::kSocialSessionOpen);
    // The rival task needs the session's id and token in the host and the environment. They are
    // set before the task is created, replacing "fb-me".
    host.socialId = social.GetUserId();
    environment.userId = social.GetUserId();
    environment.accessToken = social.GetAccessToken();
    Tavo::VXRegisterRivalStatusTask rival(manager.get(), urls, host, "weekly-2", true);
    EXPECT_EQ(Run(rival), Tavo::TASK_DONE);
    // One rival entry only: the refused attempt must not have touched the host's flags.
    EXPECT_EQ(host.log, (std::vector<std::string>{"poke bot-1 1", "poke bot-1 2", "poke bot-2 1", "rival weekly-2 on"}));
    const auto requests = local.Server().GetRequests("iosStandAlone/flagRival.php");
    // Two requests, so the refused flag did reach the server and was turned down there, unlike a
    // guest's flag, which is never sent.
    ASSERT_EQ(requests.size(), 2u);
    const Json::Value player = local.Game().GetPlayer(social.GetUserId());
    // A missing rival reads as null and so as false, which makes this fail when nothing was kept.
    EXPECT_TRUE(player["rivals"]["weekly-2"].asBool()) << player.toStyledString();
    // TearDown checks the query keys of the fixture's server only, so this server's requests are
    // checked here.
    EXPECT_EQ(TavoTest::QueryKeysOutsideTheAllowList(local.Server().GetRequests()), std::vector<std::string>{});
    local.Stop();
}

} // namespace
