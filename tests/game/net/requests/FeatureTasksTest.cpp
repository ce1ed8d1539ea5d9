/*
 * Runs the boost, quest and high score requests against the feature routes and checks both sides
 * of each: the query and body the server received, and the calls the game's hosts got. The hosts
 * write every call into one text log, so a single comparison covers which calls came, with what
 * data and in what order. Most tests pair a good reply with scripted failures and also read the
 * step that the task left in the environment's crash values. Failures must still reach the waiting
 * side where there is one, while state is changed by good replies only.
 */
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/NetworkRequestTask.h"
#include "game/net/requests/BoostTasks.h"
#include "game/net/requests/ConfigCacheFile.h"
#include "game/net/requests/QuestTasks.h"
#include "gameserver/RoutesFeatures.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

using Tavo::StructuredData;

// Plays both the host and the response handler, so calls to the two roles share one log and their
// order can be compared, as in "ok b1 3" before "shared boost".
class RecordingBoostHost : public Tavo::IBoostHost, public Tavo::IBoostResponseHandler {
public:
    std::string documents;
    // Owning b1 at level 2 is what makes the upgrade case ask for toLevel=3. An id that is not
    // listed is at level 0.
    std::map<std::string, int32_t> levels = {{"b1", 2}};
    std::vector<std::string> log;

    std::string CachedCorvaneId() const override { return "cached-cv"; }
    std::string AdvertisingId() const override { return "ad-id"; }
    std::string VendorId() const override { return "vendor-id"; }
    int32_t GamesPlayed() const override { return 12; }
    std::string DocumentsFolder() const override { return documents; }
    void SetConfigReloadFlag() override { log.push_back("reload"); }
    void LoadCachedConfig() override { log.push_back("load"); }
    void PostMessage(int id) override { log.push_back("message " + std::to_string(id)); }
    int32_t OwnedBoostLevel(const std::string& id) const override
    {
        auto it = levels.find(id);
        return it == levels.end() ? 0 : it->second;
    }
    void ReadBoostsV2(const StructuredData& reply) override
    {
        // The default -1 shows up in the log when the reply lacks the number, so a missing value
        // cannot pass for a real one.
        log.push_back("progress " + std::to_string(reply.GetInt64("$.boostsV2.b1", -1)));
    }
    void ApplyBoostUpdate(const StructuredData& reply) override
    {
        log.push_back("update " + std::to_string(reply.GetInt64("$.coins", -1)));
    }
    void ReadSharedReplyParts(const StructuredData& reply) override
    {
        log.push_back(std::string("shared ") + reply.GetString("$.toasters[0].id", "-"));
    }
    void OnBoostSucceeded(const std::string& id, const StructuredData& reply) override
    {
        // A dash would mean the reply had no level. The skill unlock case expects "ok b2 " with
        // nothing after it, which is a level that is present but empty.
        log.push_back("ok " + id + " " + reply.GetString("$.level", "-"));
    }
    void OnBoostFailed(const std::string& id, const StructuredData* data) override
    {
        // Sorts the failure data into "none" for a null pointer, "unexpected" for the task's own
        // unexpected-reply error id, and otherwise the server's reason, or "data" when it gave
        // none. The null test has to come first, as the others read through the pointer. Wrapping
        // the id in a string makes this a comparison of text.
        const std::string what = !data ? "none"
                                 : data->GetString("$.errorID", "") == std::string(Tavo::NetworkRequestTask::kUnexpectedReplyErrorId)
                                     ? "unexpected"
                                     : data->GetString("$.reason", "data");
        log.push_back("failed " + id + " " + what);
    }
};

// Serves the quest board and the high score reset with one log, so a call to the wrong interface
// would show up as an extra line.
class RecordingQuestHost : public Tavo::IQuestBoardHost, public Tavo::IHighScoreResetHost {
public:
    std::string questPlayerId;
    std::vector<std::string> log;
    std::string QuestPlayerId() const override { return questPlayerId; }
    void OnQuestDataFetched(const StructuredData& reply) override
    {
        log.push_back(std::string("fetched ") + reply.GetString("$.user_id", "-"));
    }
    void SetFetchFailed() override { log.push_back("fetch failed"); }
    void SetIdle() override { log.push_back("idle"); }
    void ResetUserTransientState() override { log.push_back("reset"); }
};

// Holds one boost host and one quest host for a whole test; tests that loop over cases clear the
// logs themselves.
class FeatureTasksTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddFeatureRoutes(server);
        // The boost host has to share the fixture's folder so that the tests can open the cache
        // file the task writes there.
        boosts.documents = documents.string();
        environment.secondaryId = "app-sec";
        // Written with commas on purpose: the quest test expects the server to see "17.4.1".
        environment.osVersion = "17,4,1";
    }

    RecordingBoostHost boosts;
    RecordingQuestHost quests;
};

TEST_F(FeatureTasksTest, BoostConfigIsCachedAndEveryEndingAsksForALoad)
{
    Tavo::VXGetBoostConfig task(manager.get(), urls, boosts);
    EXPECT_EQ(Run(task), Tavo::TASK_DONE);
    // The order is part of the check: the reload flag is set before the load, and the message
    // follows both.
    EXPECT_EQ(boosts.log, (std::vector<std::string>{"reload", "load", "message 26"}));
    StructuredData cached;
    ASSERT_TRUE(Tavo::ConfigCacheFile(boosts.documents, Tavo::ConfigCacheFile::kBoostConfig).Load(cached));
    EXPECT_STREQ(cached.GetString("$.configs[0].id", ""), "b1");
    const auto request = server.GetRequests("iosStandAlone/getBoostV2Configs.php").back();
    EXPECT_EQ(TavoTest::DecodedQuery(request), "client_version=4321&gamesPlayed=12");
    // The device id is not fixed by the test, so it is taken from the request itself. The ids are
    // expected in the body only; the query above has none of them.
    EXPECT_EQ(TavoTest::DecodedBody(request), "device_id=" + request.Param("device_id") +
                                                  "&idfa=ad-id&idfv=vendor-id&old_secondary_id=app-sec&secondary_id=cached-cv");

    struct Case {
        const char* name;
        TavoTest::ScriptedFailure failure;
        const char* step;
    };
    const Case failures[] = {
        {"error header", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100}, "ERROR"},
        {"server error", {}, "ERROR"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        server.ScriptFailure("iosStandAlone/getBoostV2Configs.php", c.failure);
        // A new host keeps the good run's lines out of the log, but it uses the same folder, so
        // the cache saved by that run is still there.
        RecordingBoostHost host;
        host.documents = boosts.documents;
        Tavo::VXGetBoostConfig failing(manager.get(), urls, host);
        EXPECT_EQ(Run(failing), Tavo::TASK_ERROR);
        // A failure asks for the load alone: no reload flag and no message.
        EXPECT_EQ(host.log, std::vector<std::string>{"load"});
        EXPECT_EQ(environment.crashValues["VXGetBoostConfig"], c.step);
    }
}

TEST_F(FeatureTasksTest, ManageBoostReportsEveryOutcomeToItsHandler)
{
    // One row gives the action, the reply the server is to send, and what must come of it in the
    // query, the crash values and the handler's log.
    struct Case {
        const char* name;
        const char* boost;
        bool upgrade;
        bool skill;
        std::function<void(TavoTest::GameServer&)> script;
        int32_t status;
        std::string query;  // the action keys
        // Built from the boost id and the action, so an upgrade of b1 from level 2 reports under
        // b1_UpgradeToLevel_3.
        std::string stepKey;
        const char* step;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"upgrade from level 2", "b1", true, true, nullptr, Tavo::TASK_DONE, "action=upgrade&toLevel=3",
         "b1_UpgradeToLevel_3", "DONE", {"ok b1 3", "shared boost"}},
        {"skill unlock", "b2", false, true, nullptr, Tavo::TASK_DONE, "action=unlock&unlockType=skill",
         "b2_SkillUnlock", "DONE", {"ok b2 ", "shared boost"}},
        {"refused unlock keeps the reason", "locked", false, false, nullptr, Tavo::TASK_ERROR,
         "action=unlock&unlockType=cost", "locked_CostUnlock", "RESPONSE ERROR", {"failed locked funds"}},
        {"server error", "b3", false, false,
         [](TavoTest::GameServer& s) { s.ScriptFailure("kruspV2/manageBoost.php", {}); }, Tavo::TASK_ERROR,
         "action=unlock&unlockType=cost", "b3_CostUnlock", "ERROR", {"failed b3 data"}},
        // A proxy's page in place of the reply fails through the shared path, with its error data.
        {"page in place of the reply", "b4", false, false,
         [](TavoTest::GameServer& s) {
             // This route stays in place for the rest of the test, so the case stands last; a case
             // after it would get the page as well.
             s.AddRoute("kruspV2/manageBoost.php", [](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
                 return TavoTest::ServerReply::Bytes("<html>gateway</html>", "text/html");
             });
         },
         Tavo::TASK_ERROR, "action=unlock&unlockType=cost", "b4_CostUnlock", "ERROR", {"failed b4 unexpected"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows with nullptr hold an empty function, and calling that would throw.
        if (c.script)
            c.script(server);
        boosts.log.clear();
        // The same object is passed as host and as handler, which puts both kinds of call in one
        // log.
        Tavo::VXManageBoostTask task(manager.get(), urls, boosts, boosts, c.boost, c.upgrade, c.skill);
        EXPECT_EQ(Run(task), c.status);
        EXPECT_EQ(boosts.log, c.log);
        EXPECT_EQ(environment.crashValues[c.stepKey], c.step);
        // The server keeps the requests of earlier cases, so the latest one is this case's.
        const auto request = server.GetRequests("kruspV2/manageBoost.php").back();
        // Nobody is logged in, yet the default user and the token are sent; they and the ids in the body.
        EXPECT_EQ(TavoTest::DecodedQuery(request),
                  "client_version=4321&boost_id=" + std::string(c.boost) + "&platform=1&" + c.query);
        // secondary_id is sent empty here although the boost host has "cached-cv"; the boost
        // configuration and reset requests do send that value.
        EXPECT_EQ(TavoTest::DecodedBody(request), "device_id=" + request.Param("device_id") +
                                                      "&oauth_token=token-abc&old_secondary_id=app-sec&secondary_id="
                                                      "&user_id=_DEFAULTUSER_");
    }
}

TEST_F(FeatureTasksTest, CancelledManageStillEndsTheHandlersWait)
{
    // The delay holds the reply back, so the cancel below meets a request that is still open.
    server.ScriptFailure("kruspV2/manageBoost.php", {TavoTest::ScriptedFailure::Kind::Delay, 3000});
    Tavo::VXManageBoostTask task(manager.get(), urls, boosts, boosts, "b1", true, true);
    // A single update starts the request without waiting for its end, unlike Run.
    task.Update(driver.get());
    task.CancelExternalExecution();
    // Cancelling is not expected to finish the task at once, so the driver runs until the status
    // reaches TASK_DONE or a later value, with a limit on the wait.
    NetTest::RunUntil(*driver, [&] { return task.GetStatus() >= Tavo::TASK_DONE; }, 5.0);
    EXPECT_EQ(task.GetStatus(), Tavo::TASK_CANCELLED);
    // The handler is called exactly once and with null data, because no reply exists to describe
    // the failure.
    EXPECT_EQ(boosts.log, std::vector<std::string>{"failed b1 none"});
}

TEST_F(FeatureTasksTest, ProgressAndResetApplyOnlyGoodReplies)
{
    // The good pass comes first and the failures are scripted for the second one only, so both
    // passes use the same routes and host.
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "error headers" : "good replies");
        boosts.log.clear();
        if (fail) {
            server.ScriptFailure("kruspV2/getBoostProgress.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100});
            server.ScriptFailure("kruspV2/resetBoost.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100});
        }
        const int32_t expected = fail ? Tavo::TASK_ERROR : Tavo::TASK_DONE;
        Tavo::VXGetBoostProgressTask progress(manager.get(), urls, boosts);
        EXPECT_EQ(Run(progress), expected);
        Tavo::VXResetBoostTask reset(manager.get(), urls, boosts);
        EXPECT_EQ(Run(reset), expected);
        const std::vector<std::string> applied = {"progress 2", "update 10"};
        // The progress line must precede the reset's line after good replies. An error header
        // leaves the log empty, so neither reply was applied.
        EXPECT_EQ(boosts.log, fail ? std::vector<std::string>() : applied);
        EXPECT_EQ(server.GetRequests("kruspV2/resetBoost.php").back().Param("secondary_id"), "cached-cv");
    }
}

// Four ways to choose the id that is sent: a guest is "1", a full login uses the quest id once one
// is known and the account id "fb-1" before that, and a limited login uses the account id even
// when a quest id is known.
TEST_F(FeatureTasksTest, QuestBoardNamesThePlayerAsTheQuestServerKnowsIt)
{
    struct Case {
        const char* name;
        bool loggedIn;
        bool limited;
        const char* questId;
        const char* userId;
    };
    const Case cases[] = {
        {"guest", false, false, "q-77", "1"},
        {"full login with a quest id", true, false, "q-77", "q-77"},
        {"full login before any quest reply", true, false, "", "fb-1"},
        {"limited login", true, true, "q-77", "fb-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        environment.loggedIn = c.loggedIn;
        environment.limitedLogin = c.limited;
        environment.userId = c.loggedIn ? "fb-1" : "_DEFAULTUSER_";
        quests.log.clear();
        quests.questPlayerId = c.questId;
        Tavo::VXGetVKQCatalogueAndProgressTask task(manager.get(), urls, quests);
        EXPECT_EQ(Run(task), Tavo::TASK_DONE);
        // The reply names q-77 whichever id was sent, so this line only proves that the reply
        // arrived; the choice of id is checked on the request below.
        EXPECT_EQ(quests.log, std::vector<std::string>{"fetched q-77"});
        const auto request = server.GetRequests("kruspV2/getQuests.php").back();
        EXPECT_EQ(request.Param("user_id"), c.userId);
        EXPECT_EQ(request.Param("os_version"), "17.4.1");
        // The parameter is left out for other logins, not sent as false.
        EXPECT_EQ(request.HasParam("limited_login"), c.limited);
    }
}

// An error header and a plain server error take different steps, as the two crash values show, yet
// both must report the failed fetch exactly once. The comparison also rules out a call to SetIdle.
TEST_F(FeatureTasksTest, QuestFailuresNeverLeaveTheBoardFetching)
{
    struct Case {
        const char* name;
        TavoTest::ScriptedFailure failure;
        const char* step;
    };
    const Case cases[] = {
        {"error header", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100}, "RESPONSE_ERROR"},
        {"server error", {}, "ServiceRequestFailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ScriptFailure("kruspV2/getQuests.php", c.failure);
        quests.log.clear();
        Tavo::VXGetVKQCatalogueAndProgressTask task(manager.get(), urls, quests);
        EXPECT_EQ(Run(task), Tavo::TASK_ERROR);
        EXPECT_EQ(quests.log, std::vector<std::string>{"fetch failed"});
        EXPECT_EQ(environment.crashValues["VXGetVKQCatalogueAndProgressTask"], c.step);
    }
}

// The local reset follows the server's success. The second half sends the same request with an
// error header and expects the log to stay empty.
TEST_F(FeatureTasksTest, HighScoreResetClearsLocallyOnlyAfterTheServerDid)
{
    Tavo::VXResetHighScoreTask task(manager.get(), urls, quests);
    EXPECT_EQ(Run(task), Tavo::TASK_DONE);
    EXPECT_EQ(quests.log, std::vector<std::string>{"reset"});
    EXPECT_EQ(server.GetRequests("kruspV2/resetHighScore.php").back().Param("user_id"), "_DEFAULTUSER_");

    server.ScriptFailure("kruspV2/resetHighScore.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100});
    quests.log.clear();
    // A new task, as the first one has already ended.
    Tavo::VXResetHighScoreTask refused(manager.get(), urls, quests);
    EXPECT_EQ(Run(refused), Tavo::TASK_ERROR);
    EXPECT_TRUE(quests.log.empty());
}

} // namespace
