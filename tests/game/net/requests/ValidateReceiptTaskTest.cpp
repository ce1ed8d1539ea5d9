/*
 * Runs the receipt validation task against test servers and checks what it reports to its host, in
 * which order. The host turns each report into a line of text in one log, and the tests compare
 * those lines. The first two tests use the fixture's server, with store routes added during SetUp.
 * The last one starts a local game server and points the shared addresses at its port, so the
 * balance the server keeps can be compared with what the host was told. The log grows across
 * tasks, so a test that runs several clears it before each.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/VXValidateReceiptTask.h"
#include "gameserver/RoutesStore.h"
#include "services/linux/StandInStore.h"
#include "tests/game/net/requests/RequestTestFixture.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

using Tavo::IReceiptValidationHost;
using Tavo::StructuredData;

// The two getters answer from the public fields and leave no line, so the log holds just what the
// task pushed to the host, in call order.
class RecordingStoreHost : public IReceiptValidationHost {
public:
    // The third field steers what an order gets: the chest order ends in rewards and a chest line,
    // the premiumboard one in a board line. Order ids used by other tests must be added here
    // first.
    std::map<std::string, PurchaseRecord> purchases = {
        {"order-1", {true, true, "chest"}},
        {"order-2", {true, true, "premiumboard"}},
    };
    std::vector<std::string> log;
    // SetPaidSpins logs its argument and leaves this field alone, so a later task starts from the
    // same 3.
    int32_t paidSpins = 3;

    void SetInventoryFromServer(const StructuredData::Node* inventory) override
    {
        // A missing inventory logs "none" and a missing amount logs -1, so neither can pass for a
        // real zero.
        log.push_back(std::string("inventory ") + (inventory ? std::to_string(inventory->GetInt64(".uberGemGrants.flame", -1)) : "none"));
    }
    void UpdateWalletFromServer(const StructuredData::Node& wallet) override
    {
        log.push_back("wallet " + std::to_string(wallet.GetInt64(".coins", -1)));
    }
    int32_t CurrentPaidSpins() const override { return paidSpins; }
    void SetPaidSpins(int32_t spins) override { log.push_back("spins " + std::to_string(spins)); }
    PurchaseRecord FindPurchase(const std::string& orderId) const override
    {
        // An unknown order gives a default-built record, not a failure, and the lookup adds
        // nothing to the map.
        auto it = purchases.find(orderId);
        return it == purchases.end() ? PurchaseRecord() : it->second;
    }
    void GrantSpinBoard(const std::string& orderId, const StructuredData::Node& board) override
    {
        log.push_back("board " + orderId + " " + board.GetString(".id", ""));
    }
    bool GrantRewards(const std::string& orderId, const StructuredData::Node& rewards) override
    {
        log.push_back("rewards " + orderId + " " + std::to_string(rewards.GetInt64(".coins", 0)));
        return true;
    }
    void TrackChestPurchase(const std::string& orderId) override { log.push_back("chest " + orderId); }
    void RefuseOrder(const std::string& orderId, const std::string& reason) override
    {
        log.push_back("refused " + orderId + " " + reason);
    }
    void OnReceiptValidated(const std::string& tx, const std::string& corvaneId) override
    {
        log.push_back("validated " + tx + " " + corvaneId);
    }
    void OnReceiptValidationFailed(const std::string& tx) override { log.push_back("failed " + tx); }
    void ReadSharedReplyParts(const StructuredData& reply) override
    {
        log.push_back(std::string("shared ") + (reply.GetArray("$.toasters") ? "toasters" : "-"));
    }
};

class ValidateReceiptTaskTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddStoreRoutes(server);
    }
    // Tasks take the host by reference. GoogleTest builds a new fixture for each test, so changes
    // to the purchases or the log don't reach the next one.
    RecordingStoreHost host;
};

TEST_F(ValidateReceiptTaskTest, AcceptedReceiptCreditsTotalsAndEachOrder)
{
    Tavo::VXValidateReceiptTask task(manager.get(), urls, host, "tx-1", "receipt-bytes", "");
    ASSERT_EQ(Run(task), Tavo::TASK_DONE);
    // Comparing the whole vector fixes the order and rules out extra calls: totals first
    // (inventory, wallet, spins), then each order's grants, then the validated report, then the
    // shared parts of the reply.
    EXPECT_EQ(host.log, (std::vector<std::string>{"inventory 2", "wallet 1500", "spins 12", "rewards order-1 500",
                                                  "chest order-1", "board order-2 premium", "validated tx-1 cv-9",
                                                  "shared toasters"}));
    const auto requests = server.GetRequests("iosUniversal/validateReciptV2.php");
    // This has to stop the test on a mismatch, because the next lines index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Param("user_id"), "1");
    EXPECT_FALSE(requests[0].HasParam("featureId"));
    EXPECT_STREQ(NetTest::FromJson(requests[0].body).GetString("$.receipt", ""), "receipt-bytes");
}

TEST_F(ValidateReceiptTaskTest, EveryFailureEndsThePurchaseAsFailed)
{
    struct Case {
        const char* name;
        const char* receipt;
        std::function<void(Tavo::VXValidateReceiptTask&)> drive;
        int32_t status;
    };
    // Each row ends the task by another path: an answer that refuses the receipt, a request
    // scripted to fail before the run, and a cancellation delivered to a task that was never run.
    const Case cases[] = {
        {"refused receipt", "bad-receipt", [&](Tavo::VXValidateReceiptTask& t) { Run(t); }, Tavo::TASK_ERROR},
        {"server down",
         "r",
         [&](Tavo::VXValidateReceiptTask& t) {
             server.ScriptFailure("iosUniversal/validateReciptV2.php", {});
             Run(t);
         },
         Tavo::TASK_ERROR},
        {"cancelled", "r", [](Tavo::VXValidateReceiptTask& t) { t.ServiceRequestCancelled(0); }, Tavo::TASK_CANCELLED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        Tavo::VXValidateReceiptTask task(manager.get(), urls, host, "tx-2", c.receipt, "premium");
        c.drive(task);
        EXPECT_EQ(task.GetStatus(), c.status);
        // Calling front() on an empty vector is undefined, so an empty log must end the test here.
        ASSERT_FALSE(host.log.empty());
        // The failure has to be the first line, which shows that no total or grant was passed on
        // before it.
        EXPECT_EQ(host.log.front(), "failed tx-2");
        EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "validated tx-2 cv-9"), 0);
    }
}

// The stand-in store's receipts, validated by the program's own request against the local game
// server: a coin pack is granted once (sent again, as after a lost answer, it is told as credited
// with what it was granted, and nothing more is), a product the catalogue does not know is refused
// as an invalid product and grants nothing, and a gold-bar pack grants its bars, not coins.
TEST_F(ValidateReceiptTaskTest, TheStandInStoresReceiptsAreGrantedOnceByTheLocalServer)
{
    TavoServer::LocalGameServer local((documents / "server").string());
    std::string error;
    ASSERT_TRUE(local.Start(error)) << error;
    // The port is known once the server has started, so the addresses are redirected here, before
    // the first task is built.
    urls->SetLoopbackEnvironment(local.Server().GetPort());
    host.purchases["7"] = {true, true, "coins"};
    host.purchases["8"] = {true, true, "coins"};
    host.purchases["9"] = {true, true, "goldbars"};
    // Gives two views of one validation: the host's log, cleared at the start, and the player as
    // the server holds it, found through the id in the newest request. The status check is an
    // EXPECT because a fatal assertion can't be used in a lambda that returns a value.
    const auto validate = [&](const char* transaction, const char* product) {
        host.log.clear();
        Tavo::VXValidateReceiptTask task(manager.get(), urls, host, transaction,
                                         Tavo::StandInStore::MakeReceipt(transaction, product), "");
        EXPECT_EQ(Run(task), Tavo::TASK_DONE) << product;
        const auto requests = local.Server().GetRequests("iosUniversal/validateReciptV2.php");
        return local.Game().GetPlayer(TavoServer::LocalGame::PlayerIdOf(requests.back()));
    };
    const auto logged = [&](const std::string& line) {
        return std::find(host.log.begin(), host.log.end(), line) != host.log.end();
    };
    const std::string small = "com.krusp.match3.coins.small";
    // The pack brings 1000 and the balance becomes 2000. If the repeat below granted it again, the
    // balance would read 3000.
    EXPECT_EQ(validate("7", small.c_str())["coins"].asInt(), 2000);
    EXPECT_TRUE(logged("wallet 2000")) << ::testing::PrintToString(host.log);
    EXPECT_TRUE(logged("rewards 7 1000")) << ::testing::PrintToString(host.log);
    EXPECT_TRUE(logged("validated 7 " + TavoServer::LocalGame::PlayerIdOf(
                                            local.Server().GetRequests("iosUniversal/validateReciptV2.php").back())))
        << ::testing::PrintToString(host.log);
    // The same receipt again: nothing more is granted, and the answer tells what was.
    EXPECT_EQ(validate("7", small.c_str())["coins"].asInt(), 2000);
    EXPECT_TRUE(logged("wallet 2000"));
    EXPECT_TRUE(logged("rewards 7 1000")) << ::testing::PrintToString(host.log);
    // A refused product still ends as TASK_DONE, which validate checks: the request succeeded, and
    // the refusal concerns the order inside its answer.
    const Json::Value unknown = validate("8", "com.krusp.match3.coins.xsmall");
    EXPECT_EQ(unknown["coins"].asInt(), 2000);
    EXPECT_TRUE(logged("refused 8 Invalid Product")) << ::testing::PrintToString(host.log);
    EXPECT_FALSE(logged("rewards 8 0")) << ::testing::PrintToString(host.log);
    // The one transaction kept is number 7, so sending it twice did not store it twice either.
    EXPECT_EQ(unknown["transactions"].size(), 1u) << "the refused transaction is not kept";
    const Json::Value bars = validate("9", "com.krusp.match3.goldbars.bag");
    EXPECT_EQ(bars["currency1"].asInt(), 50);
    EXPECT_EQ(bars["coins"].asInt(), 2000);
    // Checked last, so that it covers the requests of all four validations.
    EXPECT_EQ(TavoTest::QueryKeysOutsideTheAllowList(local.Server().GetRequests()), std::vector<std::string>{});
    local.Stop();
}

} // namespace
