/*
 * Checks the two store requests, the product list and the offerwall reward. The first test builds
 * the product list request without sending it and compares its query and body as text, for guests
 * and for a logged-in player. The others run the real tasks against the loopback server and read
 * the outcome from recording hosts, including what the store is told when the server fails.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/RequestParams.h"
#include "game/net/requests/VXGetOfferwallReward.h"
#include "game/net/requests/VXGetProductListTask.h"
#include "gameserver/RoutesProducts.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

using Tavo::StructuredData;

class RecordingProductHost : public Tavo::IProductListHost {
public:
    Tavo::ProductListTargeting targeting;
    std::vector<std::string> log;
    Tavo::ProductListTargeting Targeting() const override { return targeting; }
    // A fixed time, so that day counts derived from it do not change between runs.
    int64_t Now() const override { return 1800000000; }
    void OnProductListReceived(const StructuredData& reply) override
    {
        // A dash stands for a reply whose first product has no sku.
        log.push_back(std::string("received ") + reply.GetString("$.products[0].sku", "-"));
    }
    void OnProductListFailed() override { log.push_back("failed"); }
};

class RecordingOfferwallHost : public Tavo::IOfferwallHost {
public:
    std::vector<std::string> log;
    void ShowOfferwallReward(int32_t amount) override { log.push_back("popup " + std::to_string(amount)); }
    void HideFullScreenLoader() override { log.push_back("hide"); }
};

// Joins the pairs in the order they were added and without escaping, so a changed order fails the
// comparison too.
std::string StoreJoined(const std::vector<Tavo::RequestSpec::Param>& params)
{
    std::string out;
    for (const auto& [key, value] : params)
        out += (out.empty() ? "" : "&") + key + "=" + value;
    return out;
}

// A guest sends the full spending and play figures; a logged-in player sends only rank and
// country, together with the token expiry and the login ids.
TEST(ProductListRequestTest, GuestsSendTargetingAndPlayersTheirLogin)
{
    // The times are chosen to test rounding. The install lies 10 days and 5 seconds back and
    // counts as 10 days. The last purchase lies one second short of 3 days back, 259199 seconds,
    // and counts as 2. Rank 6 is sent as 7.
    Tavo::ProductListTargeting targeting{12.5, 3400, 1800000000 - 10 * 86400 - 5, 31, 2, 1800000000 - 86400 * 3 + 1,
                                         6, "NZ"};
    Tavo::RequestIdentity guest;
    guest.secondaryId = "cv";
    guest.oldSecondaryId = "old";
    guest.clientVersion = "812";
    guest.deviceId = "dev";
    Tavo::RequestIdentity player = guest;
    player.loggedIn = true;
    player.userId = "u9";
    player.accessToken = "tok";
    player.tokenExpiry = 1700000000;
    player.appleSignIn = true;
    player.appleId = "ap";
    Tavo::ProductListTargeting never = targeting;
    // A time of -1 means no purchase, and it must go out as -1 for the day count as well, not as a
    // number of days worked out from it.
    never.lastPurchaseTime = -1;
    // The key is still sent, with nothing after the equals sign.
    never.countryCode.clear();
    never.playerRank = 0;
    struct Case {
        const char* name;
        Tavo::RequestIdentity id;
        Tavo::ProductListTargeting targeting;
        std::string query;
        std::string body;
    };
    // The ids go in the body, in the order they were added.
    const std::string tail = "&client_version=812&platform=1";
    const Case cases[] = {
        {"guest", guest, targeting,
         "lifeTimeSpent=12.500000&coinBalance=3400&daysSinceInstall=10&installTime=1799135995&gamesPlayed=31"
         "&totalPurchases=2&lastPurchaseDays=2&lastMonetization=1799740801"
         "&playerRank=7&countryCode=NZ" + tail,
         "secondary_id=cv&old_secondary_id=old&device_id=dev"},
        {"guest who never bought", guest, never,
         "lifeTimeSpent=12.500000&coinBalance=3400&daysSinceInstall=10&installTime=1799135995&gamesPlayed=31"
         "&totalPurchases=2&lastPurchaseDays=-1&lastMonetization=-1"
         "&playerRank=1&countryCode=" + tail,
         "secondary_id=cv&old_secondary_id=old&device_id=dev"},
        {"logged in", player, targeting, "expires=1700000000&playerRank=7&countryCode=NZ" + tail,
         "user_id=u9&oauth_token=tok&apple_id=ap&secondary_id=cv&old_secondary_id=old&device_id=dev"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tavo::RequestSpec spec = Tavo::BuildProductListRequest(c.id, c.targeting, 1800000000);
        EXPECT_EQ(spec.Path(), "kruspV2/getProducts.php");
        EXPECT_EQ(spec.Trace(), "VXGetProductsListTask");
        EXPECT_EQ(StoreJoined(spec.Query()), c.query);
        EXPECT_EQ(StoreJoined(spec.Body()), c.body);
    }
}

class StoreRequestsTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddProductRoutes(server);
        // Gives the server the salt that the program uses, so both ends work out request checksums
        // from the same value.
        server.SetChecksumSalt(Tavo::GetRequestChecksumSalt());
        environment.corvaneId = "cv-5";
        environment.secondaryId = "old-5";
    }
};

// Success and both kinds of failure each have to reach the host exactly once, so that the store is
// always told how its request ended.
TEST_F(StoreRequestsTest, ProductListReachesTheStoreAndEveryFailureToo)
{
    struct Case {
        const char* name;
        std::function<void(TavoTest::GameServer&)> script;
        int32_t status;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"catalogue", nullptr, Tavo::TASK_DONE, {"received coins.small"}},
        {"error header", [](TavoTest::GameServer& s) {
             s.ScriptFailure("kruspV2/getProducts.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100});
         }, Tavo::TASK_ERROR, {"failed"}},
        {"server error", [](TavoTest::GameServer& s) { s.ScriptFailure("kruspV2/getProducts.php", {}); },
         Tavo::TASK_ERROR, {"failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row has no script, and calling an empty std::function would throw.
        if (c.script)
            c.script(server);
        RecordingProductHost host;
        Tavo::VXGetProductListTask task(manager.get(), urls, host);
        EXPECT_EQ(Run(task), c.status);
        EXPECT_EQ(host.log, c.log);
        // The server's request list grows from row to row, so the newest entry belongs to this
        // one.
        const auto request = server.GetRequests("kruspV2/getProducts.php").back();
        EXPECT_EQ(request.method, "POST");  // the ids go in the body
        // The host's targeting is left at its defaults here, which gives rank 1 and no purchase.
        EXPECT_EQ(request.Param("playerRank"), "1");
        EXPECT_EQ(request.Param("lastPurchaseDays"), "-1");
        EXPECT_FALSE(request.HasParam("user_id"));
    }
    // The key is the request's trace name, with "Products", and not the class name.
    EXPECT_EQ(environment.crashValues["VXGetProductsListTask"], "ERROR");
}

// The loader has to be hidden on both paths, or it would stay on screen after a failed request.
// The popup comes before it and only with a credited amount.
TEST_F(StoreRequestsTest, OfferwallShowsACreditedAmountAndAlwaysHidesTheLoader)
{
    RecordingOfferwallHost host;
    Tavo::VXGetOfferwallReward task(manager.get(), urls, host);
    EXPECT_EQ(Run(task), Tavo::TASK_DONE);
    EXPECT_EQ(host.log, (std::vector<std::string>{"popup 25", "hide"}));

    server.ScriptFailure("kruspV2/getOfferwallReward.php", {});
    RecordingOfferwallHost failed;
    Tavo::VXGetOfferwallReward again(manager.get(), urls, failed);
    EXPECT_EQ(Run(again), Tavo::TASK_ERROR);
    EXPECT_EQ(failed.log, std::vector<std::string>{"hide"});
}

} // namespace
