// The central services' revenue-id and e-mail verification routes of the local server, driven by
// the SDK's own clients: the addresses name only the application, the player's ids come in the
// bodies (and the status GET's header).

#include <httplib.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "ServerBoundPlatform.h"
#include "sdk/vokcentralservices/clients/EmailVerificationService.h"
#include "sdk/vokcentralservices/clients/RevIDService.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

using vokcentralservices::test::FakePlatform;

class ConsentRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("tavo-consentroutes-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        game = std::make_unique<TavoServer::LocalGame>(folder.string());
        std::string error;
        ASSERT_TRUE(game->Prepare(error)) << error;
        TavoServer::AddLocalRoutes(server, *game);
        ASSERT_TRUE(server.Start());
        TavoTest::SendToServer(*platform, server.GetPort());
        client = std::make_unique<httplib::Client>("127.0.0.1", server.GetPort());
    }
    void TearDown() override
    {
        client.reset();
        server.Stop();
        game.reset();
        std::filesystem::remove_all(folder);
    }
    std::string Root() const { return "http://127.0.0.1:" + std::to_string(server.GetPort()); }

    std::filesystem::path folder;
    std::unique_ptr<TavoServer::LocalGame> game;
    TavoServer::GameServer server;
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    vokcentralservices::Logger logger{platform, nullptr, vokcentralservices::Logger::acceptAll(), false, false};
    std::shared_ptr<vokcentralservices::NetworkService> network =
        std::make_shared<vokcentralservices::NetworkService>(platform, logger);
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ConsentRoutesTest, ARevenueIdIsKeptOnInsertAndReplacedByAnAlias)
{
    vokcentralservices::RevIDService onLinux(logger, network, "com.example.game", "linux", Root());
    vokcentralservices::RevIDService onIos(logger, network, "com.example.game", "ios", Root());
    std::vector<std::string> answers;
    const auto record = [&answers](const std::string& error, const std::string& revId, const std::string& platform) {
        answers.push_back(error + "|" + revId + "|" + platform);
    };
    onLinux.queryRevID("p1", false, "r1", record);
    onIos.queryRevID("p1", false, "r2", record);  // an insert keeps the first id
    onIos.queryRevID("p1", true, "r3", record);   // an alias replaces it
    onLinux.queryRevID("p2", false, "r4", record);
    EXPECT_EQ(answers, (std::vector<std::string>{"|r1|linux", "|r1|linux", "|r3|linux", "|r4|linux"}));
    EXPECT_EQ(game->GetPlayer(
                      TavoServer::CentralServicesRecord("p1"))["centralServices"]["revIds"]["com.example.game"]["revId"]
                  .asString(),
              "r3");
    for (const auto& sent : platform->requests())
        EXPECT_EQ(sent.url.find("p1"), std::string::npos) << sent.url;
    // Bodies the client never sends (a peer's hostile input: no player, an unknown type, no JSON)
    // are refused.
    for (const char* body : {R"({"revId":"r1","type":"insert"})", R"({"playerId":"p1","revId":"r4","type":"delete"})",
                             "not json"}) {
        auto reply = client->Post("/revid/v1/games/com.example.game/players", body, "application/json");
        ASSERT_TRUE(reply) << body;
        EXPECT_EQ(reply->status, 400) << body;
    }
}

TEST_F(ConsentRoutesTest, AnAddressIsVerifiedOnlyWithTheLocalPin)
{
    auto evs = vokcentralservices::EmailVerificationService::create(logger, "com.example.game", "production", Root(),
                                                                    network);
    evs->setUserID("p1");
    std::vector<std::string> answers;
    const auto record = [&answers](const std::string& state, const std::string& message) {
        answers.push_back(state + "|" + message);
    };
    evs->verify("a@example.com", "123456", record);
    evs->getStatus(record);
    evs->verify("a@example.com", "000000", record);
    evs->getStatus(record);
    EXPECT_EQ(answers, (std::vector<std::string>{"INCORRECT_PIN|Incorrect PIN", "INVALID|", "VERIFIED|", "VERIFIED|"}));
    EXPECT_EQ(game->GetPlayer(
                      TavoServer::CentralServicesRecord("p1"))["centralServices"]["verifiedEmails"]["com.example.game"]
                  .asString(),
              "a@example.com");
    // Another player has no verified address.
    evs->setUserID("p2");
    answers.clear();
    evs->getStatus(record);
    EXPECT_EQ(answers, (std::vector<std::string>{"INVALID|"}));
    for (const auto& sent : platform->requests()) {
        EXPECT_EQ(sent.url.find("p1"), std::string::npos) << sent.url;
        EXPECT_EQ(sent.url.find("example.com"), std::string::npos) << sent.url;
    }
    // An address the client would not send (a peer's hostile input) is refused.
    auto reply = client->Post("/vevs/v1/verifications/verify/com.example.game/email",
                              R"({"address":"nobody","playerId":"p1","verificationPin":"000000"})", "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
}

// The services' ids are their own: a revenue id or an address sent for the id of a player of the
// game (a peer naming another player's id) reaches the services' record of that id, never the
// player's record, which keeps its wallet and gains nothing.
TEST_F(ConsentRoutesTest, AnotherPlayersIdReachesNoRecordOfTheGame)
{
    const std::string player = TavoServer::LocalGame::IdForDevice("device-victim");
    game->WithPlayer(player, [](Json::Value& p) { p["coins"] = 4500; });
    const Json::Value before = game->GetPlayer(player);
    vokcentralservices::RevIDService revIds(logger, network, "com.example.game", "linux", Root());
    std::string answered = "none";
    revIds.queryRevID(player, true, "taken",
                      [&answered](const std::string& error, const std::string& revId, const std::string&) {
                          answered = error + "|" + revId;
                      });
    EXPECT_EQ(answered, "|taken");
    auto verified = client->Post("/vevs/v1/verifications/verify/com.example.game/email",
                                 R"({"address":"a@b.c","playerId":")" + player + R"(","verificationPin":"000000"})",
                                 "application/json");
    ASSERT_TRUE(verified);
    EXPECT_EQ(game->GetPlayer(player), before);
    EXPECT_FALSE(game->GetPlayer(player).isMember("centralServices"));
}

}  // namespace
