/*
 * Drives the user report tasks against the test server and checks what is sent, what is applied
 * from the answer, and whether the report is kept or dropped. The recording host plays both sides:
 * its plain fields decide what a task finds, and its log, sync states and loader count show what
 * the task did. Logged-in reports and guest reports go to different routes, and a guest's is sent
 * only under further conditions. The transaction id ties the tests together, since it changes when
 * a report is accepted or refused and stays when the report is to be tried again.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/VXSendUserReportTask.h"
#include "gameserver/RoutesUserReport.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

using Tavo::IUserReportSendHost;
using Tavo::StructuredData;

// The sync states and loader hides are kept apart from the log, so the expected logs need not say
// where they fall between the other calls.
class RecordingReportHost : public IUserReportSendHost {
public:
    bool needsFlush = true;
    std::string txn = "txn-1";
    // When this is empty the task falls back on the environment's secondaryId; with both empty a
    // guest's report is not sent.
    std::string cachedIdentity;
    bool saveGuestData = false;
    bool hasDailyChallenge = true;
    // Compared with the user captured for the task. If they differ, the player state in the reply
    // is not applied.
    std::string currentUser = "u1";
    Tavo::FinisherOfferInfo offer;
    std::vector<std::string> log;
    std::vector<int> syncStates;
    int loaderHides = 0;

    bool ReportNeedsFlush() const override { return needsFlush; }
    void WriteReportParams(Tavo::RequestSpec& spec, bool notConnected) const override
    {
        // These fields travel in the request body for a logged-in user. The flag is "false" there
        // and "true" for a guest.
        spec.Add("games", "4");
        spec.AddBool("nc", notConnected);
    }
    StructuredData ReportPostData() const override
    {
        StructuredData body;
        body.BeginObject();
        body.BeginArray("replays");
        // An array element has no key, hence the null name.
        body.AddString(nullptr, "r1");
        body.EndArray();
        body.EndObject();
        return body;
    }
    std::string ReportTransactionId() const override { return txn; }
    void OnReportSent() override
    {
        log.push_back("sent");
        // Moving to a new id lets a test see that the transaction has ended. The request in flight
        // still carries the old one: the tests find "txn-1" on the server after this has run.
        txn = "txn-2";
    }
    void SavePlayerData() override { log.push_back("save"); }
    void DropRefusedReport() override
    {
        log.push_back("dropped");
        txn = "txn-2";
    }
    void KeepReportOnDevice() override { log.push_back("kept"); }
    void LoadDefaultUserReport() override { log.push_back("load default"); }
    std::string CachedIdentityId() const override { return cachedIdentity; }
    bool IsThrottleEnabled(const std::string& name) const override
    {
        // Any other throttle name reads as off, so a task that asked for the wrong one would not
        // send a guest's report.
        return name == "enableSaveNCUserData" && saveGuestData;
    }
    bool SyncingOnLaunch() const override { return true; }
    Tavo::FinisherOfferInfo CurrentFinisherOffer() const override { return offer; }
    std::string CurrentUserId() const override { return currentUser; }
    void HideFullScreenLoader() override { ++loaderHides; }
    void PostMessage(int id, int value) override
    {
        // Other messages are ignored. The states seen in the tests are 1 when a report goes out, 2
        // when the task ends well, also with nothing sent, and 3 when it fails.
        if (id == kMessageUserReportState)
            syncStates.push_back(value);
    }
    void SetSpinReportFlag(bool on) override { log.push_back(on ? "spinFlag on" : "spinFlag off"); }
    void UpdateBalancesFromServer(const StructuredData& reply) override
    {
        log.push_back("coins " + std::to_string(reply.GetInt64("$.coins", -1)));
    }
    void ReadBoosts(const StructuredData&) override { log.push_back("boosts"); }
    void SetXp(int64_t xp) override { log.push_back("xp " + std::to_string(xp)); }
    void SetHighScore(int64_t score) override { log.push_back("high " + std::to_string(score)); }
    void SetShowRateMyApp(bool show) override { log.push_back(show ? "rma on" : "rma off"); }
    void SetInventoryFromServer(const StructuredData::Node* inventory) override
    {
        // A null inventory and one without the flame entry both log -1, so "inventory 1" proves
        // that the nested value was reached.
        log.push_back("inventory " + std::to_string(inventory ? inventory->GetInt64(".uberGemGrants.flame", -1) : -1));
    }
    bool HasDailyChallenge() const override { return hasDailyChallenge; }
    void RaiseMaxStarCats(int64_t stars) override { log.push_back("stars " + std::to_string(stars)); }
    void SetEventPageUrl(const std::string& url) override { log.push_back("events " + url); }
    Tavo::TourEntryCost TourCost(const std::string& tourId) const override
    {
        Tavo::TourEntryCost cost;
        // Only this tour has a cost. The expected flow is "currency1 -2", so the second currency
        // and amount are reported, negated, and the 500 coins are not. Any other tour gets the
        // default cost and no flow line.
        if (tourId == "t-known")
            cost = {true, true, "coins", 500, "currency1", 2};
        return cost;
    }
    void TrackCurrencyFlow(const std::string& currency, int64_t amount, const std::string& source,
                           const std::string& item) override
    {
        log.push_back("flow " + currency + " " + std::to_string(amount) + " " + source + " " + item);
    }
    void SetTourScorePost(const std::string& tourId, int state, const std::string& reason,
                          const StructuredData::Node* leaderboard) override
    {
        log.push_back("tour " + tourId + " " + std::to_string(state) + " " + reason + " " +
                      (leaderboard ? "board" : "-"));
    }
    void ReadSharedReplyParts(const StructuredData& reply) override
    {
        // Records whether the whole reply, with its toasters array, was handed on.
        log.push_back(std::string("shared ") + (reply.GetArray("$.toasters") ? "toasters" : "-"));
    }
};

// What the ordinary route's two tours produce. The cost of "t-known" is reported before its score
// state. Tour "77" has an empty reason, which leaves two spaces before the dash, and no
// leaderboard.
const std::vector<std::string> kTourLines = {"flow currency1 -2 TOURNAMENTS t-known", "tour t-known 2 late board",
                                             "tour 77 1  -"};

// The first list is taken by value and extended as a copy, so kTourLines stays unchanged for the
// next test.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class UserReportTaskTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddUserReportRoutes(server);
        environment.secondaryId = "app-sec";
    }

    // The captured user stands for the player the report was made for. Its default equals the
    // host's currentUser, so the reply's player state is applied unless a test makes the two
    // differ.
    int32_t RunReport(RecordingReportHost& host, const std::string& capturedUser = "u1")
    {
        Tavo::VXSendUserReportTask task(manager.get(), urls, host);
        task.SetCapturedUserId(capturedUser);
        return Run(task);
    }
};

TEST_F(UserReportTaskTest, LoggedInReportAppliesTheServersPlayerState)
{
    environment.loggedIn = true;
    environment.userId = "u1";
    RecordingReportHost host;
    // These values come back in the query below as finisherId, finisherCostValue and
    // finisherCostType.
    host.offer = {0, "fin-3", 40, "coins"};
    EXPECT_EQ(RunReport(host), Tavo::TASK_DONE);
    // The report was on the device before it left.
    EXPECT_EQ(host.log, Joined({"kept", "sent", "spinFlag off", "save", "coins 1200", "boosts", "xp 4500", "high 98000",
                                "rma on", "inventory 1", "stars 14", "events https://events.example/page"},
                               Joined(kTourLines, {"shared toasters"})));
    EXPECT_EQ(host.syncStates, (std::vector<int>{1, 2}));
    EXPECT_GE(host.loaderHides, 1);

    const auto request = server.GetRequests("iosStandAlone/updateUser.php").back();
    EXPECT_EQ(request.method, "POST");
    // Comparing the whole query fixes the order of the keys and also shows that neither user_id
    // nor oauth_token is among them.
    EXPECT_EQ(TavoTest::DecodedQuery(request),
              "api=graph&expires=1700000000&client_version=4321&finisherId=fin-3&finisherCostValue=40"
              "&finisherCostType=coins&SyncingOnLaunch=true&txn=txn-1");
    // The report's own fields are no query keys: they go with the body.
    EXPECT_EQ(request.body, R"({"user_id":"u1","oauth_token":"token-abc","device_id":")" + request.Param("device_id") +
                                R"(","games":"4","nc":"false","replays":["r1"]})");
    // The task leaves its final state in the crash values under its own name.
    EXPECT_EQ(environment.crashValues["VXSendUserReportTask"], "DONE");
}

// The loader that waits for a report goes when the report ends, however it ends; the report's
// start keeps it up.
TEST_F(UserReportTaskTest, TheLoaderGoesOnlyWhenTheReportEnds)
{
    for (const int32_t end : {Tavo::TASK_DONE, Tavo::TASK_CANCELLED, Tavo::TASK_ERROR}) {
        RecordingReportHost host;
        Tavo::VXSendUserReportTask task(manager.get(), urls, host);
        // The status is set by hand, so the loader rule is tested without any request or reply.
        task.SetStatus(Tavo::TASK_RUNNING);
        EXPECT_EQ(host.loaderHides, 0) << end;
        task.SetStatus(end);
        // At least one, because hiding the loader more than once does no harm here.
        EXPECT_GE(host.loaderHides, 1) << end;
    }
}

TEST_F(UserReportTaskTest, ReplyForAPlayerWhoChangedKeepsTheNewPlayersRecords)
{
    RecordingReportHost host;
    // This test sets no login, so the report takes the guest's way and needs both an identity and
    // the throttle to be sent at all.
    host.cachedIdentity = "cv-1";
    host.saveGuestData = true;
    host.currentUser = "someone-else";
    EXPECT_EQ(RunReport(host), Tavo::TASK_DONE);
    // Coins, boosts, xp, high score, rating switch, inventory, stars and events page are all
    // missing: they would belong to "u1" while "someone-else" is playing. The report still counts
    // as sent, and the tour results and shared parts are still passed on.
    EXPECT_EQ(host.log, Joined(Joined({"kept", "sent", "spinFlag off", "save"}, kTourLines), {"shared toasters"}));
}

TEST_F(UserReportTaskTest, GuestsSyncOnlyWithAnIdentityAndTheThrottle)
{
    struct Case {
        const char* name;
        bool needsFlush;
        std::string cachedIdentity;
        std::string appSecondary;
        bool throttle;
        size_t requests;
    };
    // The first three rows each lack one condition, and the task ends as done without a request.
    // The last two differ only in where the identity comes from.
    const Case cases[] = {
        {"nothing pending", false, "cv-1", "app-sec", true, 0},
        {"no identity at all", true, "", "", true, 0},
        {"throttle off", true, "cv-1", "app-sec", false, 0},
        {"identity and throttle", true, "cv-1", "app-sec", true, 1},
        {"the application's id stands in", true, "", "app-sec", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is shared by all rows, so the count below would otherwise include the
        // requests of earlier ones.
        server.ClearRequests();
        environment.secondaryId = c.appSecondary;
        RecordingReportHost host;
        host.needsFlush = c.needsFlush;
        host.cachedIdentity = c.cachedIdentity;
        host.saveGuestData = c.throttle;
        EXPECT_EQ(RunReport(host), Tavo::TASK_DONE);
        // With nothing to send, state 1 is skipped and only the final 2 is posted.
        const std::vector<int> states = c.requests ? std::vector<int>{1, 2} : std::vector<int>{2};
        EXPECT_EQ(host.syncStates, states);
        const auto requests = server.GetRequests("iosUniversal/updateUserV2.php");
        // An assertion that stops the test, since requests[0] is read below and must exist.
        ASSERT_EQ(requests.size(), c.requests);
        if (c.requests == 0)
            continue;
        EXPECT_FALSE(requests[0].HasParam("api"));
        EXPECT_FALSE(requests[0].HasParam("user_id"));
        EXPECT_EQ(requests[0].Param("nc"), "true");
        // The cached identity comes first: with "cv-1" cached, secondary_id is "cv-1" while
        // old_secondary_id is "app-sec". Without it both are "app-sec".
        EXPECT_EQ(requests[0].Param("secondary_id"), c.cachedIdentity.empty() ? c.appSecondary : c.cachedIdentity);
        EXPECT_EQ(requests[0].Param("old_secondary_id"), c.appSecondary);
        // The offer is left at its defaults, and its keys are sent all the same, with an empty id
        // and a cost of 0.
        EXPECT_EQ(requests[0].Param("finisherId"), "");
        EXPECT_EQ(requests[0].Param("finisherCostValue"), "0");
    }
}

// A reply that refuses the report ends its transaction: the report is dropped (the next one goes
// under a new id) and nothing of the answer is applied. A failure that may pass keeps the report
// and its transaction for the next sync.
TEST_F(UserReportTaskTest, ARefusalDropsTheReportAndAFailureThatMayPassKeepsIt)
{
    const std::string route = "iosStandAlone/updateUser.php";
    using Kind = TavoTest::ScriptedFailure::Kind;
    struct Case {
        const char* name;
        std::string txn;
        std::function<void(TavoTest::GameServer&)> script;
        bool dropped;
    };
    // The closures copy the route and the values, because they are stored in the table and run
    // only later.
    const auto fail = [route](Kind kind, int value) {
        return [route, kind, value](TavoTest::GameServer& s) { s.ScriptFailure(route, {kind, value, 1}); };
    };
    // Replaces the route's handler for good, not for one request, which is why the loop adds the
    // ordinary routes again before each case.
    const auto reply = [route](std::string body) {
        return [route, body](TavoTest::GameServer& s) {
            s.AddRoute(route, [body](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
                return TavoTest::ServerReply::Json(body);
            });
        };
    };
    // The first case needs no script: the transaction id "refused" makes the ordinary route refuse
    // the report. Codes 100 and 101 drop the report. The number 500 appears both as a status and
    // as an error code, and either way the report is kept, as it is for a reply with data but no
    // result.
    const Case cases[] = {
        {"error 100", "refused", nullptr, true},
        {"error 101", "txn-1", fail(Kind::ErrorCode, 101), true},
        {"server error", "txn-1", fail(Kind::Status, 500), false},
        {"not found", "txn-1", fail(Kind::Status, 404), false},
        {"error 103", "txn-1", fail(Kind::ErrorCode, 103), false},
        {"error 104", "txn-1", fail(Kind::ErrorCode, 104), false},
        {"error of another code", "txn-1", fail(Kind::ErrorCode, 500), false},
        {"no result", "txn-1", reply(R"({"coins": 5})"), false},
    };
    environment.loggedIn = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TavoTest::AddUserReportRoutes(server);
        if (c.script)
            c.script(server);
        RecordingReportHost host;
        host.txn = c.txn;
        EXPECT_EQ(RunReport(host), Tavo::TASK_ERROR);
        // Kept on the device before it left, and nothing of the failed answer applied.
        const std::vector<std::string> dropped = {"kept", "dropped"};
        EXPECT_EQ(host.log, c.dropped ? dropped : std::vector<std::string>(1, "kept"));
        // The host changes its id only when a report is sent or dropped, so an unchanged id means
        // that the next sync repeats the same transaction.
        EXPECT_EQ(host.txn != c.txn, c.dropped);
        // The sync state is 3 whether the report was dropped or kept, so it does not tell the two
        // apart.
        EXPECT_EQ(host.syncStates, (std::vector<int>{1, 3}));
    }
    // The default user's report follows the same rule.
    TavoTest::AddUserReportRoutes(server);
    // The ordinary routes had to be put back first: the last case left a handler that answers
    // {"coins": 5} to everything, "refused" included.
    RecordingReportHost host;
    host.txn = "refused";
    Tavo::VXSendDefaultUserReportTask task(manager.get(), urls, host);
    EXPECT_EQ(Run(task), Tavo::TASK_ERROR);
    // The default report is loaded before it is kept on the device, so what is kept is the report
    // about to be sent.
    EXPECT_EQ(host.log, (std::vector<std::string>{"load default", "kept", "dropped"}));
}

TEST_F(UserReportTaskTest, RateTheAppSwitchReadsEveryForm)
{
    struct Case {
        const char* value;  // JSON text of "showRMA", null for absent
        bool on;
    };
    // Text and plain JSON values are both read. "2", "true" and true switch it on; "false", "abc",
    // 0, 1.5 and an absent key switch it off. An absent key still calls the host with false rather
    // than leaving the old setting.
    const Case cases[] = {{R"("false")", false}, {nullptr, false}, {R"("2")", true}, {R"("true")", true},
                          {"true", true},         {"0", false},     {R"("abc")", false}, {"1.5", false}};
    environment.loggedIn = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        // The value is spliced in as raw JSON, so its quotes matter: the third case yields
        // {"result":"success","showRMA":"2"}. For a null value the key is left out.
        const std::string body = std::string(R"({"result":"success")") +
                                 (c.value ? std::string(R"(,"showRMA":)") + c.value : std::string()) + "}";
        server.AddRoute("iosStandAlone/updateUser.php", [body](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            return TavoTest::ServerReply::Json(body);
        });
        RecordingReportHost host;
        // The default user's report applies nothing of the answer but this switch.
        Tavo::VXSendDefaultUserReportTask task(manager.get(), urls, host);
        EXPECT_EQ(Run(task), Tavo::TASK_DONE);
        EXPECT_EQ(host.log, (std::vector<std::string>{"load default", "kept", "sent", "spinFlag off", "save",
                                                      c.on ? "rma on" : "rma off"}));
        EXPECT_EQ(server.GetRequests("iosStandAlone/updateUser.php").back().Param("txn"), "txn-1");
    }
}

} // namespace
