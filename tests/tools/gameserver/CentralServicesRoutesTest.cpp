#include "sdk/vokcentralservices/clients/AccountService.h"
#include "sdk/vokcentralservices/clients/PaymentReports.h"
#include "sdk/vokcentralservices/signing/RequestSigning.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "tools/gameserver/LocalRoutes.h"

#include "ServerBoundPlatform.h"
#include "tests/sdk/vokcentralservices/RecordingListener.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using VokJson = vokcentralservices::Json;

class CentralServicesRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::current_path() / ("vcs-routes-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        server = std::make_unique<TavoServer::LocalGameServer>(folder.string());
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Server().GetPort());
    }
    void TearDown() override
    {
        server->Stop();
        fs::remove_all(folder);
    }
    VokJson post(const std::string& path, const VokJson& body, const httplib::Headers& headers, int* status)
    {
        auto result = client->Post(path, headers, body.dump(), "application/json");
        *status = result ? result->status : -1;
        return result ? VokJson::parse(result->body, nullptr, false) : VokJson();
    }
    std::string signIn(const std::string& playerId)
    {
        int status = 0;
        return post("/accnt/v1/session", {{"playerId", playerId}}, {}, &status)["data"]["session"];
    }

    fs::path folder;
    std::unique_ptr<TavoServer::LocalGameServer> server;
    std::unique_ptr<httplib::Client> client;
};

} // namespace

TEST_F(CentralServicesRoutesTest, AccountDeletionNeedsTheClientsHashAndThePlayersSession)
{
    vokcentralservices::AccountService::Settings settings;
    settings.gameId = "com.example.game";
    settings.marketplace = "Apple";
    VokJson body = vokcentralservices::AccountService::deletionBody(settings, "u1", "a1",
                                                                    vokcentralservices::AccountService::kDelete,
                                                                    {{"deviceId", "d1"}});
    body["hash"] = vokcentralservices::signBody(body, vokcentralservices::accountSigningKey(), true);
    const std::string session = signIn("u1");
    const std::string otherSession = signIn("u2");
    int status = 0;
    // The hash alone, another player's session, a tampered body: refused.
    post("/accnt/v1/delete-account", body, {}, &status);
    EXPECT_EQ(status, 401);
    EXPECT_EQ(post("/accnt/v1/delete-account", body, {{"Authorization", "Bearer " + otherSession}}, &status)["status"]
                  ["code"],
              4011);
    VokJson tampered = body;
    tampered["playerId"] = "u2";
    EXPECT_EQ(post("/accnt/v1/delete-account", tampered, {{"Authorization", "Bearer " + otherSession}}, &status)
                  ["status"]["code"],
              4010);
    // The client's own signed body with the player's session goes through.
    const VokJson done = post("/accnt/v1/delete-account", body, {{"Authorization", "Bearer " + session}}, &status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(done["data"]["status"], "DELETION_REQUESTED");
    // The client's own status query: its ids in the GET's headers.
    auto platform = std::make_shared<vokcentralservices::test::FakePlatform>();
    TavoTest::SendToServer(*platform, server->Server().GetPort());
    platform->setStoreValue(static_cast<int>(vokcentralservices::StringStoreKey::UserID), "u1");
    platform->setStoreValue(static_cast<int>(vokcentralservices::StringStoreKey::AnalyticsID), "a1");
    vokcentralservices::Logger logger{platform, nullptr, vokcentralservices::Logger::acceptAll(), false, false};
    settings.endpoint = "http://127.0.0.1:" + std::to_string(server->Server().GetPort());
    auto account = vokcentralservices::AccountService::create(
        platform, logger, std::make_shared<vokcentralservices::NetworkService>(platform, logger), settings);
    std::string answer;
    account->accountRequest(vokcentralservices::IAccountService::Request::Status,
                            [&answer](const vokcentralservices::AccountResult& r) { answer = r.status; });
    EXPECT_EQ(answer, "DELETION_REQUESTED");
    ASSERT_EQ(platform->requests().size(), 1u);
    EXPECT_EQ(platform->requests()[0].url.find("u1"), std::string::npos);
}

// The client's own exchange: a query of the player's reports, then the update that confirms them,
// each signed; the next query finds nothing new. Another player's reports are never answered.
TEST_F(CentralServicesRoutesTest, PaymentReportsAreSignedQueriedAndConfirmed)
{
    {
        std::ofstream data(folder / "data" / "payment_reports.json");
        data << R"({"webstoreReports":[{"playerId":"u1","transactionId":"t1"},{"playerId":"u2","transactionId":"t2"}],
                    "iapReports":[],"offerwallReports":[{"transactionId":"o1"}]})";
    }
    auto platform = std::make_shared<vokcentralservices::test::FakePlatform>();
    TavoTest::SendToServer(*platform, server->Server().GetPort());
    platform->setStoreValue(static_cast<int>(vokcentralservices::StringStoreKey::UserID), "u1");
    vokcentralservices::Logger logger{platform, nullptr, vokcentralservices::Logger::acceptAll(), false, false};
    auto listener = std::make_shared<vokcentralservices::test::RecordingListener>();
    auto reports = vokcentralservices::PaymentReports::create(
        platform, logger, std::make_shared<vokcentralservices::NetworkService>(platform, logger),
        {"app", "http://127.0.0.1:" + std::to_string(server->Server().GetPort()), 10000, true, 0});
    reports->setEventSink(listener);
    reports->requestReports();
    const auto sent = platform->requests();
    ASSERT_EQ(sent.size(), 2u);  // the query and the update
    const Json::Value player = server->Game().GetPlayer("vcs_u1");
    EXPECT_TRUE(player["confirmedPaymentReports"].isMember("t1"));
    EXPECT_TRUE(player["confirmedPaymentReports"].isMember("o1"));
    EXPECT_FALSE(player["confirmedPaymentReports"].isMember("t2"));
    for (const auto& request : sent)
        EXPECT_EQ(request.url.find("u1"), std::string::npos) << request.url;
    reports->requestReports();
    EXPECT_EQ(platform->requests().size(), 3u);  // nothing new: no update
    // A signature of another exchange is refused.
    int status = 0;
    post("/v2/receipt/reports/app", {{"playerId", "u1"}, {"operation", "query"}, {"id", "ID1"}},
         {{"signature", vokcentralservices::PaymentReports::signature("app", "u1", "ID2", "query")}}, &status);
    EXPECT_EQ(status, 401);
}

TEST_F(CentralServicesRoutesTest, PurchaseVerdictsEchoTheNonceAndResourcesAnswerEachUpdate)
{
    int status = 0;
    auto valid = client->Post("/iapvalidation/v1/app", {{"nonce", "n1"}},
                              VokJson{{"productId", "p"}, {"receipt", "r1"}}.dump(), "application/json");
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->get_header_value("nonce"), "n1");
    EXPECT_TRUE(VokJson::parse(valid->body)["receiptValid"].get<bool>());
    auto invalid = client->Post("/iapvalidation/v1/app", {{"nonce", "n2"}},
                                VokJson{{"productId", "p"}, {"receipt", "invalid"}}.dump(), "application/json");
    ASSERT_TRUE(invalid);
    EXPECT_FALSE(VokJson::parse(invalid->body)["receiptValid"].get<bool>());

    const VokJson body = {{"name", "SDK_CONFIG_VOKADS"}, {"analyticsId", "a1"}, {"playerId", "u1"},
                          {"attributeUpdates", {{{"association", "PPS"}, {"fieldName", "x"}, {"fieldValue", "1"}},
                                                {{"association", "PPS"}, {"fieldName", ""}}}}};
    auto reply = client->Post("/personalization/v2/games/app/resources",
                              {{"X-Integrity-Key", "6F9619FF-8B86-4011-B42D-00C04FC964FF"}}, body.dump(),
                              "application/json");
    ASSERT_TRUE(reply);
    const VokJson data = VokJson::parse(reply->body)["data"];
    EXPECT_EQ(data["attributeUpdateStatuses"][0]["code"], 2000);
    EXPECT_EQ(data["attributeUpdateStatuses"][1]["code"], 4000);
    EXPECT_TRUE(data["resources"].contains("set"));
    EXPECT_EQ(reply->get_header_value("X-Integrity-Code"),
              vokcentralservices::hmacSha256HexChecked(
                  "6F9619FF-8B86-4011-B42D-00C04FC964FF" + vokcentralservices::responseCheckSuffix(), reply->body));
    post("/personalization/v2/games/app/resources", {{"name", "SDK_CONFIG_VOKADS"}}, {}, &status);
    EXPECT_EQ(status, 400);
}
