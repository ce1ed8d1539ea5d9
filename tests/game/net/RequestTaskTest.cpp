/*
 * Runs the server time, account deletion and identity upgrade tasks against a local server and
 * checks both the requests they send and what they do with the replies. Task and driver are
 * updated in turn until the task has a final status. The app's services and the request
 * environment are replaced by recorders, so that a test can compare the order of side effects.
 * Further tests cover the checksum and the login parameters without a server.
 */
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "QueryAllowList.h"
#include "game/net/AccountDeletionTask.h"
#include "game/net/IdentityUpgradeTask.h"
#include "game/net/NetAppServices.h"
#include "game/net/RequestParams.h"
#include "game/net/RequestSpec.h"
#include "game/net/ServerTimeTask.h"
#include "game/net/TaskSequence.h"
#include "game/net/URLManager.h"
#include "gameserver/NetRoutes.h"

namespace {

using TavoTest::GameServer;

// Stands in for the app and appends most actions to one list of strings, so that their order
// across different services can be compared in a single check.
class RecordingAppServices : public Tavo::INetAppServices {
public:
    // The fraction makes an untouched clock recognisable, because a time taken from a server reply
    // is in whole seconds.
    double serverTime = 1000.75;
    std::vector<std::string> calls;
    std::map<std::string, std::string> registry;
    std::vector<int> events;
    std::function<void()> onCancelTasks;

    double GetCurrentServerTime() const override { return serverTime; }
    void SetCurrentServerTime(double seconds) override { serverTime = seconds; }
    void ShowFullScreenLoader(const std::string& text) override { calls.push_back("show:" + text); }
    void HideFullScreenLoader() override { calls.push_back("hide"); }
    void SetTapFlag(bool flag) override { calls.push_back(flag ? "tap:1" : "tap:0"); }
    // Leaves two default entries behind instead of an empty registry. Tests use this: an empty
    // registry proves that no reset ran, and three entries mean the reset plus one later write.
    void ResetRegistry() override
    {
        registry.clear();
        registry["QZGDPROptedOut"] = "false";
        registry["SeenTutorial"] = "false";
        calls.push_back("resetRegistry");
    }
    void RegistryWriteString(const std::string& key, const std::string& value) override { registry[key] = value; }
    void TrackCustomEvent(int eventId, const std::vector<std::pair<int, std::string>>& slots) override
    {
        // Checked on each event, so a call with a different number of slots fails whichever test
        // caused it.
        EXPECT_EQ(slots.size(), 10u);
        events.push_back(eventId);
    }
    void ResetPlayerRecordsToDefaultUser() override { calls.push_back("resetPlayers"); }
    void OnAccountDeletionConfirmed() override { calls.push_back("confirmed"); }
    void ResetCommonData() override { calls.push_back("resetCommon"); }
    void CancelTasks(bool, bool, bool) override
    {
        calls.push_back("cancelTasks");
        if (onCancelTasks) {
            onCancelTasks();
        }
    }
    void DeleteLocalUserData() override { calls.push_back("deleteFiles"); }
    std::string GetSellId() const override { return "sell-5"; }
    void StartDefaultLaunchSequence() override { calls.push_back("defaultLaunch"); }
    void StartReLaunchSequence() override { calls.push_back("reLaunch"); }
};

// Puts the kind of ending before the task's name, so one comparison shows how a task ended and
// that it was reported once.
class TaskRecorder : public Tavo::ITaskListener {
public:
    std::vector<std::string> calls;
    void OnTaskCompleted(const std::string& name) override { calls.push_back("done:" + name); }
    void OnTaskError(const std::string& name) override { calls.push_back("error:" + name); }
    void OnTaskCancelled(const std::string& name) override { calls.push_back("cancelled:" + name); }
};

// The app services and the device id are set globally, so SetUp installs them and TearDown takes
// them away again for the next test.
class RequestTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        // The server needs the client's own salt to recompute the checksums it receives.
        server.SetChecksumSalt(Tavo::GetRequestChecksumSalt());
        TavoTest::AddNetRoutes(server, routes);
        driver = NetTest::MakeHttpDriver();
        manager = std::make_unique<Tavo::NetworkServiceManager>(driver.get());
        urls = std::make_shared<Tavo::URLManager>(nullptr);
        // Points the task URLs at the port of this test's server, so it must follow the server's
        // start.
        urls->SetLoopbackEnvironment(server.GetPort());
        Tavo::SetNetAppServices(&app);
        Tavo::SetRequestDeviceId("device-1");
        environment.corvaneId = "cv-7";
        environment.secondaryId = "syn-3";
    }
    void TearDown() override
    {
        // Runs before the server stops and covers the requests of the whole test, so each test
        // here also proves that no id or secret key slipped into an address.
        EXPECT_EQ(TavoTest::QueryKeysOutsideTheAllowList(server.GetRequests()), std::vector<std::string>{});
        Tavo::ConnectedDataTaskSequence::DeleteFinishedTasks();
        Tavo::SetNetAppServices(nullptr);
        Tavo::SetRequestDeviceId("");
        manager.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        driver.reset();
        server.Stop();
    }

    // Runs the task to its end the way the root sequence does.
    void Run(Tavo::IDataTask& task)
    {
        // The first Update sends the request and later ones follow its progress, while RunUntil
        // pumps the driver. A failed assertion leaves only this helper and not the calling test,
        // so the tests check the task's status themselves.
        ASSERT_TRUE(NetTest::RunUntil(*driver, [&] {
            task.Update(driver.get());
            return Tavo::IsFinalTaskStatus(task.GetStatus());
        }));
    }

    GameServer server;
    TavoTest::NetRouteState routes;
    std::unique_ptr<Tavo::CurlHttpDriver> driver;
    std::unique_ptr<Tavo::NetworkServiceManager> manager;
    std::shared_ptr<Tavo::URLManager> urls;
    NetTest::FakeRequestEnvironment environment;
    // Declared after the environment it points to, so it is destroyed first and never refers to a
    // dead object.
    NetTest::ScopedRequestEnvironment scoped{&environment};
    RecordingAppServices app;
};

TEST_F(RequestTaskTest, ServerTimeSendsFiveParametersAndSetsTheClock)
{
    // The comma in the model name is sent as a dot, so "iPhone14,2" is expected as "iPhone14.2" in
    // the query.
    environment.hardwareModel = "iPhone14,2";
    Tavo::VXGetCurrentServerTimeTask task(manager.get(), urls);
    Run(task);
    EXPECT_EQ(task.GetStatus(), Tavo::TASK_DONE);
    EXPECT_EQ(app.serverTime, static_cast<double>(routes.serverTime));
    auto requests = server.GetRequests(Tavo::VXGetCurrentServerTimeTask::kPath);
    ASSERT_EQ(requests.size(), 1u);
    const std::multimap<std::string, std::string> expected = {
        {"client_version", "4321"}, {"hardware_version", "iPhone14.2"}, {"os_version", "6.1"}, {"platform", "1"}};
    EXPECT_EQ(requests[0].query, expected);
    // The map above sorts its keys, so the order in which they were sent is checked separately.
    EXPECT_EQ(requests[0].QueryKeys(),
              (std::vector<std::string>{"client_version", "hardware_version", "os_version", "platform"}));
    // The device id travels in the body, never in the address.
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].bodyParams, (std::map<std::string, std::string>{{"device_id", "device-1"}}));
    EXPECT_EQ(environment.crashValues["VXGetCurrentServerTimeTask"], "Execute");
}

TEST_F(RequestTaskTest, ServerTimeKeepsTheClockOnBadReplies)
{
    struct Case {
        const char* body;
        int status;        // HTTP status
        int taskStatus;
        double clock;
    };
    // A success whose time is a string still ends as done, but 123 is not used: the clock only
    // loses its fraction and goes from 1000.75 to 1000.0. An error code or HTTP status 500 leaves
    // the clock exactly as it was.
    const Case cases[] = {
        {R"({"result":"success","currentServerTime":"123"})", 200, Tavo::TASK_DONE, 1000.0},
        {R"({"result":"error","error_code":100})", 200, Tavo::TASK_ERROR, 1000.75},
        {"", 500, Tavo::TASK_ERROR, 1000.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The first case changes the clock, so it is set back before each run.
        app.serverTime = 1000.75;
        server.AddRoute(Tavo::VXGetCurrentServerTimeTask::kPath, [c](const TavoTest::ServerRequest&, GameServer&) {
            TavoTest::ServerReply reply = TavoTest::ServerReply::Json(c.body, c.status);
            return reply;
        });
        Tavo::VXGetCurrentServerTimeTask task(manager.get(), urls);
        Run(task);
        EXPECT_EQ(task.GetStatus(), c.taskStatus);
        EXPECT_EQ(app.serverTime, c.clock);
        Tavo::NetworkServiceManager::GetInstance().ProcessPendingSlots();
    }
}

TEST_F(RequestTaskTest, AccountDeletionSendsTheCommonBlockAndWipesOnConfirmation)
{
    TaskRecorder recorder;
    // Created with new because it is handed to a sequence, unlike the tasks that other tests keep
    // on the stack. The test itself does not delete it.
    auto* task = new Tavo::VXDeleteMyAccount(manager.get(), urls);
    task->SetListener(&recorder, "del");
    Tavo::ConnectedDataTaskSequence sequence(Tavo::VXDeleteMyAccount::kSequenceName);
    sequence.AddTask(task);
    Run(*task);
    auto requests = server.GetRequests(Tavo::VXDeleteMyAccount::kPath);
    ASSERT_EQ(requests.size(), 1u);
    const auto& query = requests[0].query;
    // The expected checksum is computed by the server's own MD5 code from the salt followed by
    // "cv-7", so it does not merely repeat the client's result.
    const std::multimap<std::string, std::string> expected = {
        {"client_version", "4321"},
        {"hardware_version", "Linux.x86_64"},
        {"os_version", "6.1"},
        {"platform", "1"},
        {"checksum", TavoTest::ServerMd5Hex(Tavo::GetRequestChecksumSalt() + "cv-7")},
    };
    EXPECT_EQ(query, expected);
    EXPECT_EQ(requests[0].QueryKeys(),
              (std::vector<std::string>{"client_version", "hardware_version", "os_version", "platform", "checksum"}));
    // A guest is sent as user "1". The main id goes under secondary_id and the environment's
    // secondary id under old_secondary_id, so the names in the body do not match the fields they
    // come from.
    const std::map<std::string, std::string> ids = {
        {"user_id", "1"}, {"secondary_id", "cv-7"}, {"old_secondary_id", "syn-3"}, {"device_id", "device-1"}};
    EXPECT_EQ(requests[0].bodyParams, ids);
    EXPECT_TRUE(server.ChecksumMatches(requests[0]));
    // Confirmed: the wipe ran in order and the task ended as cancelled.
    const std::vector<std::string> calls = {"show:Account Deletion", "resetRegistry", "resetPlayers",
                                            "resetCommon",           "confirmed",     "cancelTasks",
                                            "deleteFiles",           "hide"};
    EXPECT_EQ(app.calls, calls);
    EXPECT_EQ(app.registry["deletionTimestamp"], "1700000000");
    // The reset leaves two entries and the timestamp is the third. It has to be written after the
    // reset, which would otherwise erase it.
    EXPECT_EQ(app.registry.size(), 3u);
    EXPECT_EQ(app.events, (std::vector<int>{4137, 4138}));
    // A confirmed deletion never ends as done, so a listener that waits for OnTaskCompleted would
    // miss it.
    EXPECT_EQ(task->GetStatus(), Tavo::TASK_CANCELLED);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"cancelled:del"});
    sequence.Abort(Tavo::TASK_CANCELLED);
}

TEST_F(RequestTaskTest, AccountDeletionLoggedInPostsTheTokenAndFailureLeavesDataAlone)
{
    environment.loggedIn = true;
    environment.userId = "u-9";
    // The server answers with error code 103, so the deletion is not confirmed and none of the
    // wiping steps may run.
    server.ScriptFailure(Tavo::VXDeleteMyAccount::kPath, {TavoTest::ScriptedFailure::Kind::ErrorCode, 103, 1});
    Tavo::VXDeleteMyAccount task(manager.get(), urls);
    Run(task);
    EXPECT_EQ(task.GetStatus(), Tavo::TASK_ERROR);
    auto requests = server.GetRequests(Tavo::VXDeleteMyAccount::kPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Param("user_id"), "u-9");
    // The token travels only in the body, never in the address.
    EXPECT_FALSE(requests[0].InQuery("oauth_token"));
    // Searches the raw query for the value as well, which would reveal the token under any other
    // key.
    EXPECT_EQ(requests[0].rawQuery.find("token-abc"), std::string::npos);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].bodyParams.at("oauth_token"), "token-abc");
    EXPECT_EQ(requests[0].rawQuery.find("u-9"), std::string::npos);
    EXPECT_EQ(requests[0].Param("expires"), "1700000000");
    EXPECT_FALSE(requests[0].HasParam("limited_login"));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"show:Account Deletion", "tap:0", "hide"}));
    // A reset would have left its two default entries, so an empty registry shows that local data
    // was not touched.
    EXPECT_TRUE(app.registry.empty());
}

TEST_F(RequestTaskTest, IdentityUpgradeStoresOnlyAConfirmedId)
{
    TavoTest::AddIdentityRoutes(server, routes);
    struct Case {
        std::string replyId;
        std::vector<std::string> stored;
        std::string launch;
    };
    // With "cv-42" the id is stored and the default launch starts. With an empty id nothing is
    // stored and the relaunch starts instead. Both end as done, with upgrade state 1.
    const Case cases[] = {{"cv-42", {"cv-42"}, "defaultLaunch"}, {"", {}, "reLaunch"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replyId);
        routes.corvaneId = c.replyId;
        environment.storedSecondaryIds.clear();
        app.calls.clear();
        Tavo::VXUpgradeCorvane task(manager.get(), urls, "syn-3", "cv-7");
        Run(task);
        EXPECT_EQ(task.GetStatus(), Tavo::TASK_DONE);
        EXPECT_EQ(environment.storedSecondaryIds, c.stored);
        EXPECT_EQ(app.calls, std::vector<std::string>{c.launch});
        EXPECT_EQ(Tavo::VXUpgradeCorvane::GetUpgradeState(), 1);
    }
    auto requests = server.GetRequests(Tavo::VXUpgradeCorvane::kPath);
    ASSERT_EQ(requests.size(), 2u);
    // Only the client version is left in the address; the ids, the sell id and the proof fields go
    // in the body.
    EXPECT_EQ(requests[0].QueryKeys(), (std::vector<std::string>{"client_version"}));
    EXPECT_EQ(requests[0].bodyParams,
              (std::map<std::string, std::string>{{"device_id", "device-1"},
                                                  {"old_secondary_id", "syn-3"},
                                                  {"secondary_id", "cv-7"},
                                                  {"sell_id", "sell-5"},
                                                  {"servicesProofHeld", "false"},
                                                  {"servicesProofKey", environment.servicesProofKey}}));
    EXPECT_EQ(requests[0].Param("sell_id"), "sell-5");
    EXPECT_FALSE(requests[0].HasParam("checksum"));
    // The upgrade state is static and outlives the task, so it has to be reset or it would affect
    // the tests that follow.
    Tavo::VXUpgradeCorvane::ResetUpgradeStateForTesting();
}

TEST_F(RequestTaskTest, IdentityUpgradeOfALoggedInPlayerPostsTheToken)
{
    TavoTest::AddIdentityRoutes(server, routes);
    routes.corvaneId = "cv-42";
    environment.loggedIn = true;
    Tavo::VXUpgradeCorvane task(manager.get(), urls, "syn-3", "cv-7");
    Run(task);
    auto requests = server.GetRequests(Tavo::VXUpgradeCorvane::kPath);
    ASSERT_EQ(requests.size(), 1u);
    // Being logged in adds the expiry to the address, ahead of the client version, while the token
    // and the user id stay out of it.
    EXPECT_EQ(requests[0].QueryKeys(), (std::vector<std::string>{"expires", "client_version"}));
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].bodyParams.at("oauth_token"), "token-abc");
    EXPECT_EQ(requests[0].rawQuery.find("u-9"), std::string::npos);
    Tavo::VXUpgradeCorvane::ResetUpgradeStateForTesting();
}

TEST_F(RequestTaskTest, IdentityUpgradeFailureDoesNotHoldUpTheLaunch)
{
    TavoTest::AddIdentityRoutes(server, routes);
    // Status 500 is scripted for two requests, one for each pass of the loop.
    server.ScriptFailure(Tavo::VXUpgradeCorvane::kPath, {TavoTest::ScriptedFailure::Kind::Status, 500, 2});
    for (int attempt = 0; attempt < 2; ++attempt) {
        Tavo::VXUpgradeCorvane task(manager.get(), urls, "syn-3", "cv-7");
        Run(task);
        EXPECT_EQ(task.GetStatus(), Tavo::TASK_ERROR);
        // State 2 stands for a failed upgrade, where the successful runs above ended in state 1.
        // It is kept between the two tasks, which the launch check below depends on.
        EXPECT_EQ(Tavo::VXUpgradeCorvane::GetUpgradeState(), 2);
        Tavo::NetworkServiceManager::GetInstance().ProcessPendingSlots();
    }
    // Only the first failure starts the default launch.
    EXPECT_EQ(app.calls, std::vector<std::string>{"defaultLaunch"});
    EXPECT_TRUE(environment.storedSecondaryIds.empty());
    EXPECT_EQ(environment.crashValues["VXUpgradeCorvane"], "ERROR");
    // A cancelled attempt ends as cancelled and counts as failed for the launch.
    Tavo::VXUpgradeCorvane cancelled(manager.get(), urls, "syn-3", "cv-7");
    // Calls the callback directly, without sending anything, so only the task's own handling of a
    // cancel is tested.
    cancelled.ServiceRequestCancelled(0);
    EXPECT_EQ(cancelled.GetStatus(), Tavo::TASK_CANCELLED);
    EXPECT_EQ(environment.crashValues["VXUpgradeCorvane"], "CANCELLED");
    EXPECT_EQ(Tavo::VXUpgradeCorvane::GetUpgradeState(), 2);
    Tavo::VXUpgradeCorvane::ResetUpgradeStateForTesting();
}

TEST_F(RequestTaskTest, ACancelledIdentityUpgradeStartsNoLaunch)
{
    // Cancelled under way, as the run's end cancels it: the services it would start the launch on
    // may be gone, and whoever cancelled decides what runs next.
    TavoTest::AddIdentityRoutes(server, routes);
    Tavo::VXUpgradeCorvane task(manager.get(), urls, "syn-3", "cv-7");
    // One update is enough to send the request. The driver is not pumped afterwards, so no reply
    // can come in before the cancel.
    task.Update(driver.get());
    ASSERT_EQ(task.GetStatus(), Tavo::TASK_RUNNING);
    task.SetStatus(Tavo::TASK_CANCELLED);
    Tavo::NetworkServiceManager::GetInstance().ProcessPendingSlots();
    EXPECT_EQ(task.GetStatus(), Tavo::TASK_CANCELLED);
    // The state is the same as after a failure, but here no launch may have started, which the
    // empty list of calls confirms.
    EXPECT_EQ(Tavo::VXUpgradeCorvane::GetUpgradeState(), 2);
    EXPECT_EQ(app.calls, std::vector<std::string>{});
    EXPECT_TRUE(environment.storedSecondaryIds.empty());
    Tavo::VXUpgradeCorvane::ResetUpgradeStateForTesting();
}

TEST(DeletionTimestampTest, ReadsStringsAndIntegersElseTheDefault)
{
    struct Case {
        const char* reply;
        const char* expected;
    };
    // Any string is taken as it is, even "abc", and an integer is turned into its digits. A
    // missing key or a fraction gives the default "1270425600".
    const Case cases[] = {{R"({})", "1270425600"},
                          {R"({"deletionTimestamp":1700000000})", "1700000000"},
                          {R"({"deletionTimestamp":"abc"})", "abc"},
                          {R"({"deletionTimestamp":1.5})", "1270425600"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Tavo::VXDeleteMyAccount::ReadDeletionTimestamp(NetTest::FromJson(c.reply)), c.expected);
    }
}

TEST(RequestChecksumTest, SaltedMd5OfTheIdentityPlatformId)
{
    const std::string salt = "TestSaltEighteen18";
    ASSERT_EQ(salt.size(), 18u);
    // The empty id is included because the checksum is then the hash of the salt alone, which is
    // still a full result of 32 hex digits.
    for (const char* id : {"", "cv-1", "a longer player id"}) {
        EXPECT_EQ(Tavo::ComputeRequestChecksumWith(salt, id), TavoTest::ServerMd5Hex(salt + id));
    }
    EXPECT_EQ(Tavo::ComputeRequestChecksumWith(salt, "").size(), 32u);
    // Only the lengths of the built-in salts are checked, so the test does not repeat their
    // values.
    EXPECT_EQ(Tavo::GetRequestChecksumSalt().size(), 18u);
    EXPECT_EQ(Tavo::GetRequestSalt().size(), 17u);
}

TEST(RequestParamsTest, LoginBlockFormsFollowTheTrackerAndKeepTheTokenAndIdInTheBody)
{
    struct Case {
        bool loggedIn;
        bool limited;
        Tavo::LoginForm form;
        const char* query;
        const char* body;
    };
    using Form = Tavo::LoginForm;
    // The form decides what is sent for a guest: nothing, user_id=1, or the full block with the
    // expiry in the query and the token in the body. A limited login sends its flag and the user
    // id but no token. The last row is logged in but still has an empty query, because its form
    // leaves out the expiry.
    const Case cases[] = {
        {false, false, Form::OnlyWhenLoggedIn, "", ""},
        {false, false, Form::UserOneWhenGuest, "", "user_id=1"},
        {false, false, Form::Always, "expires=1700000000", "user_id=_DEFAULTUSER_&oauth_token=token-abc"},
        {true, true, Form::OnlyWhenLoggedIn, "limited_login=1", "user_id=_DEFAULTUSER_"},
        {true, false, Form::AlwaysWithoutExpiry, "", "user_id=_DEFAULTUSER_&oauth_token=token-abc"},
    };
    // Keeps the parameters in the order they were added, so the comparison covers order as well as
    // content. No parameters give an empty string.
    auto join = [](const std::vector<Tavo::RequestSpec::Param>& params) {
        std::string out;
        for (const auto& [key, value] : params)
            out += (out.empty() ? "" : "&") + key + "=" + value;
        return out;
    };
    for (const Case& c : cases) {
        NetTest::FakeRequestEnvironment environment;
        environment.loggedIn = c.loggedIn;
        environment.limitedLogin = c.limited;
        NetTest::ScopedRequestEnvironment scoped(&environment);
        Tavo::RequestSpec spec("CH", "p.php");
        Tavo::AddUserAuthParams(spec, Tavo::CurrentRequestIdentity(), c.form);
        EXPECT_EQ(join(spec.Query()), c.query);
        EXPECT_EQ(join(spec.Body()), c.body);
    }
}

} // namespace
