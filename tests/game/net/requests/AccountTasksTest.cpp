/*
 * Runs the account request tasks against the fixture's server, first with scripted account routes
 * and then with local game routes that keep players as files in a temporary folder. A test sets
 * the environment and any scripted failure, builds a task, passes it to the fixture's Run and then
 * compares three things: the returned status, the effects seen by a host or callback, and the
 * request the server recorded. The setting up has to come before Run, because the task and the
 * routes read it while the request is made. The local tests look at the stored player instead of
 * recorded calls.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/AccountDeletionTask.h"
#include "game/net/TaskSequence.h"
#include "game/net/requests/AccountTasks.h"
#include "gameserver/RoutesAccount.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

using Tavo::StructuredData;

// Turns the wallet effects into lines of text in call order, so one vector comparison checks the
// values, their order and that nothing else was called. The -1 defaults make a missing value show
// up as a wrong line.
class RecordingWalletHost : public Tavo::IWalletHost {
public:
    bool saveGuestData = false;
    std::vector<std::string> log;
    bool IsThrottleEnabled(const std::string& name) const override
    {
        // Any other switch name reads as off, even with saveGuestData set, so a task that asks
        // under a different name gets the behaviour of a guest without the switch.
        return name == "enableSaveNCUserData" && saveGuestData;
    }
    void UpdateBalancesFromServer(const StructuredData& reply, const std::string& reason) override
    {
        log.push_back("coins " + std::to_string(reply.GetInt64("$.coins", -1)) + " " + reason);
    }
    void SetInventoryFromServer(const StructuredData::Node* inventory) override
    {
        // A null inventory and one without the flame entry both log -1, and either fails a row
        // that expects "inventory 4".
        log.push_back("inventory " + std::to_string(inventory ? inventory->GetInt64(".uberGemGrants.flame", -1) : -1));
    }
    void ReadProgress(const StructuredData& reply) override
    {
        log.push_back("quests " + std::to_string(reply.GetInt64("$.questProgress.q1", -1)));
    }
};

class AccountTasksTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddAccountRoutes(server);
        // These two ids come back in the expected body of the guest row with the switch on, as
        // secondary_id=cv-3 and old_secondary_id=app-sec. Change them together with that row.
        environment.corvaneId = "cv-3";
        environment.secondaryId = "app-sec";
    }
};

TEST_F(AccountTasksTest, WalletRefreshAppliesBalancesInventoryAndProgress)
{
    struct Case {
        const char* name;
        bool loggedIn;
        bool throttle;
        bool questFlag;
        const char* path;
        std::string query;
        std::string body;  // the ids, which never travel in the address
    };
    // A guest adds the two secondary ids to the body when the switch is on. A logged-in player
    // goes to the iosStandAlone address instead, sends the token and user id in the body, and has
    // an expiry time in the query.
    const Case cases[] = {
        {"guest without the switch", false, false, true, "iosUniversal/getUserWallet.php",
         "updateQuestProgress=true&client_version=4321", "device_id="},
        {"guest with the switch", false, true, false, "iosUniversal/getUserWallet.php",
         "updateQuestProgress=false&client_version=4321", "device_id=&old_secondary_id=app-sec&secondary_id=cv-3"},
        {"social player", true, false, false, "iosStandAlone/getUserWallet.php",
         "expires=1700000000&updateQuestProgress=false&client_version=4321",
         "device_id=&oauth_token=token-abc&user_id=fb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        environment.loggedIn = c.loggedIn;
        environment.userId = c.loggedIn ? "fb" : "_DEFAULTUSER_";
        // A new host for the row starts with an empty log, so lines from an earlier row cannot
        // satisfy the comparison.
        RecordingWalletHost host;
        host.saveGuestData = c.throttle;
        Tavo::VXGetUserWallet task(manager.get(), urls, host);
        task.SetUpdateQuestProgress(c.questFlag);
        EXPECT_EQ(Run(task), Tavo::TASK_DONE);
        EXPECT_EQ(host.log, (std::vector<std::string>{"coins 700 Events", "inventory 4", "quests 2"}));
        // The two guest rows share a path and the recorded requests pile up, so the last one
        // belongs to this row. It is a copy, which leaves the server's record unchanged by the
        // edit below.
        auto request = server.GetRequests(c.path).back();
        // The expected bodies hold an empty device_id, so the recorded value is blanked before the
        // body is put together for comparison.
        request.bodyParams["device_id"] = "";
        EXPECT_EQ(TavoTest::DecodedQuery(request), c.query);
        EXPECT_EQ(TavoTest::DecodedBody(request), c.body);
    }

    server.ScriptFailure("iosUniversal/getUserWallet.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 101});
    environment.loggedIn = false;
    RecordingWalletHost refused;
    Tavo::VXGetUserWallet task(manager.get(), urls, refused);
    EXPECT_EQ(Run(task), Tavo::TASK_ERROR);
    // A refused reply must not reach the host at all. An empty log rules out balances being
    // overwritten with defaults such as "coins -1".
    EXPECT_TRUE(refused.log.empty());
    EXPECT_EQ(environment.crashValues["VXGetUserWalletTask"], "ERROR");
}

TEST(WalletLinkTest, QuestProgressFlagComesFromTheLinkValue)
{
    struct Case {
        const char* link;
        bool flag;
    };
    // The parameter's name plays no part and the value's case is ignored: q=True sets the flag
    // just as updateQuestProgress=TRUE does. A bare "true" has no value and gives false, while in
    // a=no&b=true the later value is enough to give true.
    const Case cases[] = {{"syncwallet?updateQuestProgress=TRUE", true}, {"syncwallet?q=True", true},
                          {"syncwallet?q=false", false},                 {"syncwallet?true", false},
                          {"syncwallet?a=no&b=true", true}};
    for (const auto& c : cases)
        EXPECT_EQ(Tavo::VXGetUserWallet::QuestProgressFlagFromLink(c.link), c.flag) << c.link;
}

TEST_F(AccountTasksTest, ProfileNamePostsItsResultCodeOnEveryEnding)
{
    struct Case {
        const char* name;
        std::function<void(TavoTest::GameServer&)> script;
        int32_t status;
        int32_t code;
    };
    // The name selects the route's answer. A refusal still ends as TASK_DONE and shows in the code
    // alone, such as 3 for "taken". Code 11 appears with both statuses: TASK_DONE for the "odd"
    // and "numeric" answers, TASK_ERROR when the request itself fails.
    const Case cases[] = {
        {"accepted", nullptr, Tavo::TASK_DONE, 0},
        {"taken", nullptr, Tavo::TASK_DONE, 3},
        {"odd", nullptr, Tavo::TASK_DONE, 11},
        {"numeric", nullptr, Tavo::TASK_DONE, 11},
        {"", nullptr, Tavo::TASK_DONE, 1},
        {"failing", [](TavoTest::GameServer& s) { s.ScriptFailure("/events/storeName.php", {}); }, Tavo::TASK_ERROR,
         11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the requests of earlier rows, so the count checked below belongs to this row
        // alone.
        server.ClearRequests();
        if (c.script)
            c.script(server);
        // Declared before the task, so it outlives the callback that writes to it by reference.
        std::vector<std::pair<int, int32_t>> posted;
        Tavo::VXSetUserProfileName task(manager.get(), urls, c.name,
                                        [&](int id, int32_t code) { posted.emplace_back(id, code); });
        EXPECT_EQ(Run(task), c.status);
        // Comparing the whole list also catches a second post, not just a wrong code.
        EXPECT_EQ(posted, (std::vector<std::pair<int, int32_t>>{{135, c.code}}));
        const auto requests = server.GetRequests("/events/storeName.php");
        // *c.name is the first character, which is zero for the empty name. That row ends with
        // code 1 without sending a request.
        ASSERT_EQ(requests.size(), *c.name ? 1u : 0u);
        if (!requests.empty()) {
            // The name the player chose is theirs: it travels in the body.
            EXPECT_FALSE(requests[0].InQuery("userName"));
            EXPECT_EQ(requests[0].bodyParams.at("userName"), c.name);
            EXPECT_FALSE(requests[0].HasParam("user_id"));
        }
    }
}

TEST_F(AccountTasksTest, LegalTrackersSendTheConsentOfTheirKind)
{
    struct Case {
        int32_t kind;
        std::string keys;
    };
    // Consent given to usage sharing and the parent company's ads, refused to third parties.
    const Case cases[] = {
        {0, "usageShare=1"},
        {1, "gdprOptedOut=0"},
        {2, "thirdPartyOptedOut=1"},
        {3, "usageShare=1&gdprOptedOut=0&thirdPartyOptedOut=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The callback gives the consent for a kind. usageShare carries the answer as it is, but
        // the two optedOut values carry its opposite: kind 1 consents, so gdprOptedOut=0, and kind
        // 2 refuses, so thirdPartyOptedOut=1. Kind 3 reports all three together.
        Tavo::VXUpdateLegalTrackers task(manager.get(), urls, c.kind, [](int32_t kind) { return kind != 2; });
        EXPECT_EQ(Run(task), Tavo::TASK_DONE);
        const auto request = server.GetRequests("kruspV2/updateLegalTrackers.php").back();
        const std::string query = TavoTest::DecodedQuery(request);
        EXPECT_FALSE(request.InQuery("user_id"));
        EXPECT_EQ(request.Param("user_id"), "1");
        // The marker "platform=1&" is 11 characters long, so the comparison starts at the first
        // consent key and runs to the end of the query. That makes the order of the keys, and the
        // absence of others after them, part of the check.
        EXPECT_EQ(query.substr(query.find("platform=1&") + 11), c.keys);
    }
    server.ScriptFailure("kruspV2/updateLegalTrackers.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100});
    Tavo::VXUpdateLegalTrackers refused(manager.get(), urls, 3, nullptr);
    EXPECT_EQ(Run(refused), Tavo::TASK_ERROR);
}

// The local game server's own routes, as the client's tasks reach them: the consents a report
// names are kept on the player, and a deletion removes the player's file.
class LocalAccountRoutesTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        // Files left under the same folder name by an earlier run would give the player old state,
        // so they go before Prepare sets the game up.
        std::filesystem::remove_all(folder);
        std::string error;
        // A failed Prepare ends SetUp here. GoogleTest then skips the test body but still runs
        // TearDown, which removes the folder.
        ASSERT_TRUE(game.Prepare(error)) << error;
        TavoServer::AddLocalRoutes(server, game);
        environment.corvaneId = "local-sec";
    }
    void TearDown() override
    {
        RequestTaskTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    // The process id keeps test processes running side by side out of each other's files. The
    // folder must stay declared above game: members are initialised in declaration order, and
    // game's initialiser reads it.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tavo_localaccount_" + std::to_string(::getpid()));
    TavoServer::LocalGame game{folder.string()};
};

TEST_F(LocalAccountRoutesTest, TheReportedConsentsAreKeptAndADeletionRemovesThePlayer)
{
    // Consent is given for kind 0 alone, so usageShare is stored as 1 and both optedOut values as
    // 1.
    Tavo::VXUpdateLegalTrackers all(manager.get(), urls, 3, [](int32_t kind) { return kind == 0; });
    EXPECT_EQ(Run(all), Tavo::TASK_DONE);
    Json::Value trackers = game.GetPlayer("local-sec")["legalTrackers"];
    EXPECT_EQ(trackers["usageShare"].asInt(), 1);
    EXPECT_EQ(trackers["gdprOptedOut"].asInt(), 1);
    EXPECT_EQ(trackers["thirdPartyOptedOut"].asInt(), 1);
    // One kind changes only its own value.
    Tavo::VXUpdateLegalTrackers third(manager.get(), urls, 2, [](int32_t) { return true; });
    EXPECT_EQ(Run(third), Tavo::TASK_DONE);
    // Read again because trackers is a copy taken before the second report. Consent for kind 2 now
    // stores thirdPartyOptedOut as 0, while gdprOptedOut keeps its earlier 1.
    trackers = game.GetPlayer("local-sec")["legalTrackers"];
    EXPECT_EQ(trackers["thirdPartyOptedOut"].asInt(), 0);
    EXPECT_EQ(trackers["gdprOptedOut"].asInt(), 1);

    const std::filesystem::path file = folder / "players" / (TavoServer::LocalGame::PlayerFileName("local-sec") + ".json");
    // Shows that the file was there first; otherwise its absence after the deletion would prove
    // nothing.
    ASSERT_TRUE(std::filesystem::exists(file));
    auto* deletion = new Tavo::VXDeleteMyAccount(manager.get(), urls);
    Tavo::ConnectedDataTaskSequence sequence(Tavo::VXDeleteMyAccount::kSequenceName);
    sequence.AddTask(deletion);
    Run(*deletion);
    EXPECT_EQ(server.CountRequests(Tavo::VXDeleteMyAccount::kPath), 1u);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The names the program's own request registers: the local server answers with the rules the
// name popup words (a result code per rule) and keeps only an accepted name.
TEST_F(LocalAccountRoutesTest, NicknamesFollowTheRulesThePopupWords)
{
    struct Case {
        const char* name;
        int32_t code;  // 0: accepted
    };
    // Code 4 covers both ends of the length rule, with 3 letters and with 16. A leading digit
    // gives 2 and a space gives 5. The accepted name comes first so that the four refusals after
    // it have something to overwrite.
    const Case cases[] = {{"Gemma42", 0}, {"abc", 4}, {"4gems", 2}, {"gem ma", 5}, {"abcdefghijklmnop", 4}};
    for (const Case& c : cases) {
        Tavo::VXSetUserProfileName task(manager.get(), urls, c.name, nullptr);
        // A refused name is still a completed request, so the status stays TASK_DONE and the rule
        // that was broken is read from the result code.
        EXPECT_EQ(Run(task), Tavo::TASK_DONE) << c.name;
        EXPECT_EQ(task.GetResultCode(), c.code) << c.name;
    }
    // Still the first name after four refusals, so a refused name did not replace it.
    EXPECT_EQ(game.GetPlayer("local-sec")["userName"].asString(), "Gemma42");
}

} // namespace
