/*
 * Runs the claim task for a live-ops grant against a local game server and checks both ends: what
 * the completion callback hears and what the player's stored balance becomes. A test that expects
 * payment first puts the entitlement in place, through Issue or a notifications.json in the
 * server's directory, and then calls Claim, which drives one task to its end and returns an
 * Outcome. The routes and the assertions share one LocalGame, so a test can tell a payment the
 * server made from one the client learned of. The last test uses no server and hands replies
 * straight to the reply reader.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/net/ReplyHeader.h"
#include "game/net/requests/LiveOpsGrantTasks.h"
#include "tests/game/net/requests/RequestTestFixture.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

// The grant request against the local game server's own route: it pays only what it issued.
class LiveOpsGrantTaskTest : public TavoTest::RequestTaskTest {
protected:
    // The order counts: the routes are given the game by reference, so it must exist and be
    // prepared before they are added.
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        game = std::make_unique<TavoServer::LocalGame>((documents / "server").string());
        std::string error;
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs on
        // a game that failed to prepare.
        ASSERT_TRUE(game->Prepare(error)) << error;
        TavoServer::AddLocalRoutes(server, *game);
        // The same id is used by Issue and by the balance checks, so the claim and the assertions
        // concern one player.
        environment.corvaneId = "p1";
        // This device named the player first, so the grants issued to it are its own.
        ASSERT_TRUE(game->DeviceHoldsPlayer("p1", kDeviceId));
    }

    // Adds one record to the player's list of issued grants, with either a currency and an amount
    // or a rare gem. The first append turns a missing list into an array, so a new player needs no
    // preparation.
    void Issue(const Json::Value& grant)
    {
        game->WithPlayer("p1", [&](Json::Value& p) { p["liveOpsGrants"].append(grant); });
    }

    // What one claim led to. The defaults mark things that did not happen: calls stays 0 if the
    // callback never came, and walletCoins stays -1 without a coin balance. A false granted alone
    // does not tell a refusal from silence, which is why calls and answered are kept too.
    struct Outcome {
        int32_t status = -1;
        int calls = 0;
        bool granted = false;
        bool answered = false;
        int64_t walletCoins = -1;
    };

    // Builds a fresh task for each call, so claiming the same grant twice sends two separate
    // requests. The callback writes into the local Outcome by reference; the task is declared
    // after it and so is destroyed before it.
    Outcome Claim(const Tavo::LiveOpsGrant& grant)
    {
        Outcome out;
        Tavo::VXClaimLiveOpsGrantTask task(manager.get(), urls, grant,
                                           [&](bool granted, bool answered, const Tavo::StructuredData::Node* wallet) {
                                               ++out.calls;
                                               out.granted = granted;
                                               out.answered = answered;
                                               // The wallet may be null, for which walletCoins
                                               // keeps its -1, the same value that a wallet without
                                               // coins gives.
                                               if (wallet)
                                                   out.walletCoins = wallet->GetMemberInt64("coins", -1);
                                           });
        out.status = Run(task);
        return out;
    }

    std::unique_ptr<TavoServer::LocalGame> game;
};

// Makes one claim three times: before the grant is issued, after it, and after it was paid. Only
// the middle one pays, which shows that payment uses up the issued record. From a balance of 100
// the three steps would leave 100, 350 and 350.
TEST_F(LiveOpsGrantTaskTest, ACurrencyGrantIsPaidOnceAndOnlyWhenIssued)
{
    // The fields are currency code, amount, rare gem and reason; code 0 is matched with the
    // record's "coins" below.
    const Tavo::LiveOpsGrant grant{0, 250, "", "CurrencyGrant"};
    const Outcome unissued = Claim(grant);
    EXPECT_EQ(unissued.status, Tavo::TASK_ERROR);
    // A refusal also calls back, and exactly once, so a caller waiting for the end is not left
    // hanging.
    EXPECT_EQ(unissued.calls, 1);
    EXPECT_FALSE(unissued.granted);

    Json::Value issued;
    issued["currency"] = "coins";
    issued["amount"] = 250;
    Issue(issued);
    const int64_t before = game->GetPlayer("p1").get("coins", 0).asInt64();
    const Outcome paid = Claim(grant);
    EXPECT_EQ(paid.status, Tavo::TASK_DONE);
    EXPECT_EQ(paid.calls, 1);
    EXPECT_TRUE(paid.granted);
    EXPECT_EQ(paid.walletCoins, before + 250);
    // The unissued claim was recorded as well, so the latest request is taken, which is the paid
    // one.
    const auto request = server.GetRequests(Tavo::VXClaimLiveOpsGrantTask::kPath).back();
    EXPECT_EQ(request.Param("currency"), "0");
    EXPECT_EQ(request.Param("amount"), "250");
    EXPECT_EQ(request.Param("reason"), "CurrencyGrant");

    const Outcome again = Claim(grant);
    EXPECT_FALSE(again.granted);
    // Read from the game's own record, since the reply to a claim that was not granted need not
    // bring a balance.
    EXPECT_EQ(game->GetPlayer("p1").get("coins", 0).asInt64(), before + 250);
}

TEST_F(LiveOpsGrantTaskTest, ARareGemGrantNeedsTheServersRecordOfThatGem)
{
    Json::Value issued;
    issued["rareGem"] = "flame";
    Issue(issued);
    // A currency of -1 with amount 0 goes with a gem grant. Asking for another gem is refused and
    // leaves the flame record in place, as the next claim shows.
    EXPECT_FALSE(Claim({-1, 0, "frost", "RGGrant"}).granted);
    const Outcome paid = Claim({-1, 0, "flame", "RGGrant"});
    EXPECT_TRUE(paid.granted);
    EXPECT_EQ(paid.walletCoins, -1);
    EXPECT_EQ(server.GetRequests(Tavo::VXClaimLiveOpsGrantTask::kPath).back().Param("rareGem"), "flame");
    EXPECT_FALSE(Claim({-1, 0, "flame", "RGGrant"}).granted);
}

// A local notification's reward: paid as the server's own configuration gives it, for a
// notification it configured with a reward, at most its maxGrant times.
TEST_F(LiveOpsGrantTaskTest, ANotificationsRewardIsPaidAsTheServerConfiguredItAndNoMoreOftenThanItsMaximum)
{
    // An ofstream does not create missing directories, so this comes first. The stream below is a
    // temporary, closed and flushed at the end of its statement, so the whole file is on disk
    // before the first claim.
    std::filesystem::create_directories(documents / "server" / "data");
    std::ofstream(documents / "server" / "data" / "notifications.json") << R"({"LocalNotifications": [
  {"id": 42, "message": "Come back!", "hasGrant": true, "maxGrant": 2, "grantAmount": 500},
  {"id": "plain", "message": "No reward."}]})";
    const int64_t before = game->GetPlayer("p1").get("coins", 0).asInt64();
    // Each of these four claims differs from the valid one in a single field: amount,
    // notification, notification again, currency. None of them counts towards the maximum of 2,
    // because two valid claims are still paid afterwards.
    EXPECT_FALSE(Claim({0, 5000, "", "LN Reward", "42"}).granted) << "more than the configuration gives";
    EXPECT_FALSE(Claim({0, 500, "", "LN Reward", "plain"}).granted) << "a notification without a reward";
    EXPECT_FALSE(Claim({0, 500, "", "LN Reward", "7"}).granted) << "a notification the server never configured";
    EXPECT_FALSE(Claim({1, 500, "", "LN Reward", "42"}).granted) << "the reward is coins";
    const Outcome paid = Claim({0, 500, "", "LN Reward", "42"});
    EXPECT_TRUE(paid.granted);
    EXPECT_EQ(paid.walletCoins, before + 500);
    EXPECT_EQ(server.GetRequests(Tavo::VXClaimLiveOpsGrantTask::kPath).back().Param("notification"), "42");
    EXPECT_TRUE(Claim({0, 500, "", "LN Reward", "42"}).granted);
    EXPECT_FALSE(Claim({0, 500, "", "LN Reward", "42"}).granted) << "past its maximum";
    // Two payments of 500 make 1000; the third valid claim added nothing.
    EXPECT_EQ(game->GetPlayer("p1").get("coins", 0).asInt64(), before + 1000);
}

// A notification's reward sent again under its transaction (its first answer lost) is paid once:
// the repeat is answered with the balance; a refusal is an answer, no reply is none.
TEST_F(LiveOpsGrantTaskTest, ANotificationsRewardSentAgainUnderItsTransactionIsPaidOnce)
{
    std::filesystem::create_directories(documents / "server" / "data");
    std::ofstream(documents / "server" / "data" / "notifications.json") << R"({"LocalNotifications": [
  {"id": 42, "message": "Come back!", "hasGrant": true, "maxGrant": 3, "grantAmount": 500}]})";
    const int64_t before = game->GetPlayer("p1").get("coins", 0).asInt64();
    // The last field is the transaction. One grant object serves for the first try and the
    // repeats, so all of them carry the same transaction.
    Tavo::LiveOpsGrant grant{0, 500, "", "LN Reward", "42", "0123456789ABCDEF0123456789ABCDEF"};
    // Only the reply is damaged: the route has already run and paid, so the server's balance and
    // the client's knowledge part ways here. The claims after this one get whole replies.
    server.ScriptFailure(Tavo::VXClaimLiveOpsGrantTask::kPath, {TavoServer::ScriptedFailure::Kind::CutBody, 10, 1});
    const Outcome lost = Claim(grant);
    EXPECT_FALSE(lost.granted);
    EXPECT_FALSE(lost.answered) << "a reply cut short is no answer";
    EXPECT_EQ(server.GetRequests(Tavo::VXClaimLiveOpsGrantTask::kPath).back().Param("transaction"), grant.transaction);
    EXPECT_EQ(game->GetPlayer("p1").get("coins", 0).asInt64(), before + 500) << "the server paid before the cut";
    // Two repeats rather than one, to show that the server goes on recognising the transaction
    // after its first repeat.
    for (int i = 0; i < 2; ++i) {
        const Outcome again = Claim(grant);
        EXPECT_TRUE(again.granted && again.answered);
        EXPECT_EQ(again.walletCoins, before + 500);
    }
    // Three requests under one transaction count as one grant, so repeats do not use up the
    // maximum of 3.
    EXPECT_EQ(game->GetPlayer("p1")["notificationGrants"]["42"].asInt(), 1);

    const Outcome other = Claim({0, 500, "", "LN Reward", "42", "FEDCBA9876543210FEDCBA9876543210"});
    EXPECT_TRUE(other.granted);
    EXPECT_EQ(other.walletCoins, before + 1000) << "another transaction is another grant";
    // Compare with the cut reply above: neither is granted, but here answered is true, which lets
    // a caller tell a final no from a claim worth sending again.
    const Outcome refused = Claim({0, 5000, "", "LN Reward", "42", "00000000000000000000000000000001"});
    EXPECT_FALSE(refused.granted);
    EXPECT_TRUE(refused.answered) << "a refusal is the server's answer";
    // Amount and notification are right and only two of three rewards are used, so the malformed
    // transaction is what stops this one.
    EXPECT_FALSE(Claim({0, 500, "", "LN Reward", "42", "not a transaction"}).granted);
    EXPECT_EQ(game->GetPlayer("p1").get("coins", 0).asInt64(), before + 1000);
}

// Even without any reply the callback comes once, with both flags false, so the caller can keep
// the grant as unsettled.
TEST_F(LiveOpsGrantTaskTest, AnUnreachableServerGrantsNothing)
{
    server.ScriptFailure(Tavo::VXClaimLiveOpsGrantTask::kPath, {});
    const Outcome out = Claim({0, 10, "", "QZ2"});
    EXPECT_EQ(out.status, Tavo::TASK_ERROR);
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.granted);
    EXPECT_FALSE(out.answered);
}

// A failed reply's header has consequences of its own: an expired session is reported once and a
// forced update shown once per reply, and the grant ends unpaid and unanswered.
TEST_F(LiveOpsGrantTaskTest, AFailedRepliesHeaderTakesEffectOnce)
{
    const struct {
        const char* reply;
        int sessionExpiries;
        size_t forcedUpdates;
    } cases[] = {
        {R"({"result":"error","error_code":102})", 1, 0},
        {R"({"result":"upgrade","message":"Update now","app_url":"https://store.example/app"})", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // The environment gathers these across the whole test, so they are reset for each case;
        // otherwise the second case would also count the first one's session expiry.
        environment.sessionExpiries = 0;
        environment.forcedUpdates.clear();
        // Takes the place of the game's own route for this path. The reply text is copied into the
        // handler, which therefore does not depend on the table.
        server.AddRoute(Tavo::VXClaimLiveOpsGrantTask::kPath,
                        [reply = std::string(c.reply)](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
                            return TavoServer::ServerReply::Json(reply);
                        });
        const Outcome out = Claim({0, 250, "", "CurrencyGrant"});
        EXPECT_EQ(out.status, Tavo::TASK_ERROR);
        EXPECT_EQ(out.calls, 1);
        EXPECT_FALSE(out.granted);
        EXPECT_FALSE(out.answered);
        EXPECT_EQ(environment.sessionExpiries, c.sessionExpiries);
        EXPECT_EQ(environment.forcedUpdates.size(), c.forcedUpdates);
    }
}

// A coin grant needs a wallet object with a whole, non-negative coins balance, and one malformed
// currency beside it spoils the reply. Digits in a string pass ("7"), but "12abc" does not. An
// error result outweighs a good wallet, and currency code 4 is not taken even with one. A gem
// grant needs the same gem name back, as non-empty text. The amount is not compared with the
// balance: 300 coins confirm a grant of 10.
TEST(LiveOpsGrantReplyTest, OnlyAReplyThatConfirmsTheGrantIsTaken)
{
    const struct {
        const char* reply;
        Tavo::LiveOpsGrant grant;
        bool taken;
    } cases[] = {
        {R"({"result":"success","wallet":{"coins":300,"currency1":"7"}})", {0, 10, "", ""}, true},
        {R"({"result":"success","wallet":{"currency1":5}})", {0, 10, "", ""}, false},
        {R"({"result":"success","wallet":{"coins":-3}})", {0, 10, "", ""}, false},
        {R"({"result":"success","wallet":{"coins":"12abc"}})", {0, 10, "", ""}, false},
        {R"({"result":"success","wallet":{"coins":5,"currency3":[1]}})", {0, 10, "", ""}, false},
        {R"({"result":"success","wallet":[1]})", {0, 10, "", ""}, false},
        {R"({"result":"error","error_code":100,"wallet":{"coins":300}})", {0, 10, "", ""}, false},
        {R"({"result":"success","wallet":{"coins":300}})", {4, 10, "", ""}, false},
        {R"({"result":"success","rareGem":"flame"})", {-1, 0, "flame", ""}, true},
        {R"({"result":"success","rareGem":"frost"})", {-1, 0, "flame", ""}, false},
        {R"({"result":"success","rareGem":7})", {-1, 0, "flame", ""}, false},
        {R"({"result":"success","rareGem":""})", {-1, 0, "", ""}, false},
    };
    for (const auto& c : cases) {
        const Tavo::StructuredData reply = NetTest::FromJson(c.reply);
        EXPECT_EQ(Tavo::ReadLiveOpsGrantReply(Tavo::VXReadResponseHeader(reply, "x"), reply, c.grant), c.taken)
            << c.reply;
    }
}

} // namespace
