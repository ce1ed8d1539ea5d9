#include "sdk/vokcentralservices/clients/AccountService.h"
#include "sdk/vokcentralservices/clients/PaymentReports.h"
#include "sdk/vokcentralservices/clients/PurchaseValidationService.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/tags/Tags2.h"
#include "sdk/vokcentralservices/signing/RequestSigning.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "services/linux/SocialDriver.h"
#include "tools/gameserver/LocalRoutes.h"

#include "ServerBoundPlatform.h"
#include "tests/sdk/vokcentralservices/RecordingListener.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    // A social sign-in of the device, as the program's social login makes it (showing the install's
    // account key, one for each device here): the central-services id of its player ("FB_" and the
    // social account) and the session's token.
    std::pair<std::string, std::string> signIn(const std::string& deviceId)
    {
        std::string& key = accountKeys[deviceId];
        if (key.empty())
            key = TavoServer::ServerSha256Hex("account-key:" + deviceId);
        auto result = client->Post(TavoServer::GameServer::FullPath(Tavo::LinuxSocialDriver::kSignInPath),
                                   Tavo::LinuxSocialDriver::SignInBody(deviceId, "", {"", key}), "application/json");
        const VokJson reply = result ? VokJson::parse(result->body, nullptr, false) : VokJson();
        return {"FB_" + vokcentralservices::jsonString(reply, "user_id"), vokcentralservices::jsonString(reply, "access_token")};
    }

    // The secret the device's first login gave it for its player (the configuration's reply hands
    // it out: LocalServerTest logs in with the client's own request).
    std::string proofOf(const std::string& deviceId)
    {
        const std::string player = TavoServer::LocalGame::IdForDevice(deviceId);
        if (!server->Game().DeviceHoldsPlayer(player, deviceId))
            return std::string();
        const std::string proof = server->Game().IssueServicesProof(player, deviceId, "");
        return proof.empty() ? proofs[deviceId] : proofs[deviceId] = proof;
    }

    std::map<std::string, std::string> proofs;
    std::map<std::string, std::string> accountKeys;
    fs::path folder;
    std::unique_ptr<TavoServer::LocalGameServer> server;
    std::unique_ptr<httplib::Client> client;
};

} // namespace

TEST_F(CentralServicesRoutesTest, AccountDeletionNeedsTheClientsHashAndThePlayersSession)
{
    const auto [playerId, session] = signIn("device-1");
    const auto [otherId, otherSession] = signIn("device-2");
    ASSERT_FALSE(session.empty());
    // The client's own requests, its ids in the store, its session from the host.
    auto platform = std::make_shared<vokcentralservices::test::FakePlatform>();
    TavoTest::SendToServer(*platform, server->Server().GetPort());
    platform->setStoreValue(static_cast<int>(vokcentralservices::StringStoreKey::UserID), playerId);
    platform->setStoreValue(static_cast<int>(vokcentralservices::StringStoreKey::AnalyticsID), "a1");
    vokcentralservices::Logger logger{platform, nullptr, vokcentralservices::Logger::acceptAll(), false, false};
    vokcentralservices::AccountService::Settings settings;
    settings.gameId = "com.example.game";
    settings.marketplace = "Apple";
    settings.endpoint = "http://127.0.0.1:" + std::to_string(server->Server().GetPort());
    std::string hostSession = otherSession;
    settings.session = [&hostSession] { return hostSession; };
    // The services' requests prove the player's id with the same session, as the program's do.
    auto account = vokcentralservices::AccountService::create(
        platform, logger,
        std::make_shared<vokcentralservices::NetworkService>(platform, logger, std::nullopt,
                                                             [&hostSession] { return hostSession; }),
        settings);
    vokcentralservices::AccountResult answer;
    const auto record = [&answer](const vokcentralservices::AccountResult& r) { answer = r; };
    // Another player's session: refused, and the account stays as it was; nor does that session
    // learn the player's account status.
    account->accountRequest(vokcentralservices::IAccountService::Request::Delete, record);
    EXPECT_EQ(answer.code, 4011) << answer.message;
    account->accountRequest(vokcentralservices::IAccountService::Request::Status, record);
    EXPECT_EQ(answer.code, 4011) << answer.message;
    hostSession = session;
    account->accountRequest(vokcentralservices::IAccountService::Request::Status, record);
    EXPECT_EQ(answer.status, "ACTIVE");
    // The player's own session goes through; the status query (its ids in the GET's headers) says so.
    account->accountRequest(vokcentralservices::IAccountService::Request::Delete, record);
    EXPECT_EQ(answer.status, "DELETION_REQUESTED") << answer.message;
    account->accountRequest(vokcentralservices::IAccountService::Request::Status, record);
    EXPECT_EQ(answer.status, "DELETION_REQUESTED");
    ASSERT_EQ(platform->requests().size(), 5u);
    for (const auto& sent : platform->requests()) {
        EXPECT_EQ(sent.url.find(playerId), std::string::npos) << sent.url;
        EXPECT_EQ(sent.url.find(session), std::string::npos) << sent.url;
    }
    // A session that is no longer the social login's (a sign-in elsewhere replaced it) is refused.
    signIn("device-1");
    account->accountRequest(vokcentralservices::IAccountService::Request::CancelDelete, record);
    EXPECT_EQ(answer.code, 4011) << answer.message;

    // What the client never sends (a peer's hostile input): its signed body without a session, and
    // the body changed after signing.
    VokJson body = vokcentralservices::AccountService::deletionBody(settings, otherId, "a2",
                                                                    vokcentralservices::AccountService::kDelete, {});
    body["hash"] = vokcentralservices::signBody(body, vokcentralservices::accountSigningKey(), true);
    int status = 0;
    post("/accnt/v1/delete-account", body, {}, &status);
    EXPECT_EQ(status, 401);
    VokJson tampered = body;
    tampered["playerId"] = playerId;
    EXPECT_EQ(post("/accnt/v1/delete-account", tampered, {{"Authorization", "Bearer " + otherSession}}, &status)["status"]
                  ["code"],
              4010);
}

// The client's own exchange: a query of the player's reports, then the update that confirms them,
// each signed; the next query finds nothing new. Another player's reports are never answered.
TEST_F(CentralServicesRoutesTest, PaymentReportsAreSignedQueriedAndConfirmed)
{
    // The player of device-u1, which the device's requests prove.
    const std::string u1 = TavoServer::LocalGame::IdForDevice("device-u1");
    {
        std::ofstream data(folder / "data" / "payment_reports.json");
        data << R"({"webstoreReports":[{"playerId":")" << u1 << R"(","transactionId":"t1"},{"playerId":"u2","transactionId":"t2"}],
                    "iapReports":[],"offerwallReports":[{"transactionId":"o1"}]})";
    }
    auto platform = std::make_shared<vokcentralservices::test::FakePlatform>();
    TavoTest::SendToServer(*platform, server->Server().GetPort());
    platform->setStoreValue(static_cast<int>(vokcentralservices::StringStoreKey::UserID), u1);
    vokcentralservices::Logger logger{platform, nullptr, vokcentralservices::Logger::acceptAll(), false, false};
    auto listener = std::make_shared<vokcentralservices::test::RecordingListener>();
    auto reports = vokcentralservices::PaymentReports::create(
        platform, logger,
        std::make_shared<vokcentralservices::NetworkService>(platform, logger, std::nullopt,
                                                             [proof = proofOf("device-u1")] { return proof; }),
        {"app", "http://127.0.0.1:" + std::to_string(server->Server().GetPort()), 10000, true, 0});
    reports->setEventSink(listener);
    reports->requestReports();
    const auto sent = platform->requests();
    ASSERT_EQ(sent.size(), 2u);  // the query and the update
    const Json::Value player = server->Game().GetPlayer(TavoServer::CentralServicesRecord(u1));
    EXPECT_TRUE(player["confirmedPaymentReports"].isMember("t1"));
    EXPECT_TRUE(player["confirmedPaymentReports"].isMember("o1"));
    EXPECT_FALSE(player["confirmedPaymentReports"].isMember("t2"));
    for (const auto& request : sent)
        EXPECT_EQ(request.url.find(u1), std::string::npos) << request.url;
    reports->requestReports();
    EXPECT_EQ(platform->requests().size(), 3u);  // nothing new: no update
    // A signature of another exchange, which the client never sends (a peer's hostile input), is
    // refused.
    int status = 0;
    post("/v2/receipt/reports/app", {{"playerId", u1}, {"operation", "query"}, {"id", "ID1"}},
         {{"signature", vokcentralservices::PaymentReports::signature("app", u1, "ID2", "query")},
          {"Authorization", "Bearer " + proofOf("device-u1")}},
         &status);
    EXPECT_EQ(status, 401);
}

TEST_F(CentralServicesRoutesTest, PurchaseVerdictsEchoTheNonceAndResourcesAnswerEachUpdate)
{
    // The client's own validation requests: its verdict is trusted only with the request's nonce.
    const std::string root = "http://127.0.0.1:" + std::to_string(server->Server().GetPort());
    auto platform = std::make_shared<vokcentralservices::test::FakePlatform>();
    TavoTest::SendToServer(*platform, server->Server().GetPort());
    vokcentralservices::Logger logger{platform, nullptr, vokcentralservices::Logger::acceptAll(), false, false};
    auto network = std::make_shared<vokcentralservices::NetworkService>(platform, logger);
    auto listener = std::make_shared<vokcentralservices::test::RecordingListener>();
    const std::string service = root + "/iapvalidation/v1";
    auto validation = vokcentralservices::PurchaseValidationService::create(platform, logger, network,
                                                                            {"app", service, true});
    validation->setEventSink(listener);
    for (const auto& [nonce, receipt] : {std::pair{"n1", "r1"}, std::pair{"n2", "invalid"}})
        validation->validateInAppPurchase(
            {{"store", "apple"}, {"baseUrl", service}, {"nonce", nonce}, {"receipt", receipt}, {"productId", "p"}});
    EXPECT_EQ(listener->lines(),
              (std::vector<std::string>{"validated n1 true ", "validated n2 false INVALID_RECEIPT"}));

    // The client's own resources fetch of a tag it asks signed: the reply's integrity code checks.
    auto worker = std::make_shared<vokcentralservices::WorkerThread>("VCS");
    worker->start();
    auto profile = std::make_shared<vokcentralservices::ProfileService>(
        logger, platform, 350, 60, std::map<std::string, std::vector<std::string>>{});
    vokcentralservices::Tags2::Settings tagSettings;
    tagSettings.appID = "app";
    tagSettings.endpoint = root;
    tagSettings.environment = "production";
    tagSettings.marketplace = "Apple";
    tagSettings.encryptionWhiteList = {"SDK_CONFIG_VOKADS"};
    tagSettings.idsAllowed = [] { return true; };  // the player said yes
    auto tags = std::make_shared<vokcentralservices::Tags2>(platform, logger, network, profile, tagSettings);
    tags->setHandlers(worker, listener);
    platform->setStoreValue(static_cast<int>(vokcentralservices::StringStoreKey::AnalyticsID), "a1");
    auto fetched = std::make_shared<std::promise<vokcentralservices::TagRecord>>();
    auto tag = fetched->get_future();
    tags->getTag("SDK_CONFIG_VOKADS", "{}", [fetched](const vokcentralservices::TagRecord& r) { fetched->set_value(r); });
    ASSERT_EQ(tag.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(tag.get().valid);
    worker->stopOnce();
    ASSERT_FALSE(platform->requests().empty());
    EXPECT_FALSE(platform->requests().back().headers.at("X-Integrity-Key").empty());

    // Updates the client never sends (a peer's hostile input): a field without a name is refused
    // on its own, and a request without its ids as a whole.
    int status = 0;
    const VokJson body = {{"name", "SDK_CONFIG_VOKADS"}, {"analyticsId", "a1"},
                          {"playerId", TavoServer::LocalGame::IdForDevice("device-u1")},
                          {"attributeUpdates", {{{"association", "PPS"}, {"fieldName", "x"}, {"fieldValue", "1"}},
                                                {{"association", "PPS"}, {"fieldName", ""}}}}};
    auto reply = client->Post("/personalization/v2/games/app/resources",
                              {{"X-Integrity-Key", "6F9619FF-8B86-4011-B42D-00C04FC964FF"},
                               {"Authorization", "Bearer " + proofOf("device-u1")}},
                              body.dump(), "application/json");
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
    // Another device's proof, or none, keeps nothing for the player: each update is refused, the
    // tag is still served.
    const std::string u1 = TavoServer::CentralServicesRecord(TavoServer::LocalGame::IdForDevice("device-u1"));
    const Json::Value kept = server->Game().GetPlayer(u1);
    VokJson other = body;
    other["attributeUpdates"][0]["fieldValue"] = "2";
    for (const httplib::Headers& proof :
         {httplib::Headers{{"Authorization", "Bearer " + proofOf("device-u2")}}, httplib::Headers{}}) {
        auto refused = client->Post("/personalization/v2/games/app/resources", proof, other.dump(), "application/json");
        ASSERT_TRUE(refused);
        const VokJson answer = VokJson::parse(refused->body)["data"];
        EXPECT_EQ(answer["attributeUpdateStatuses"][0]["code"], 4011);
        EXPECT_EQ(answer["attributeUpdateStatuses"][1]["code"], 4011);
        EXPECT_TRUE(answer["resources"].contains("set_hash"));
    }
    EXPECT_EQ(server->Game().GetPlayer(u1), kept);
    EXPECT_EQ(kept["profileValues"]["PPS"]["x"].asString(), "1");
}
