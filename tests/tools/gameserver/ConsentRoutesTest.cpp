// The central services' revenue-id and e-mail verification routes of the local server, driven by
// the SDK's own clients: the addresses name only the application, the player's ids come in the
// bodies (and the status GET's header), and each request proves its id with the secret the device's
// login gave it as its bearer token, as the program's requests do.

#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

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
    // The player of a device, whose requests the secret of the device's login proves.
    static std::string PlayerOf(const std::string& device) { return TavoServer::LocalGame::IdForDevice(device); }
    // The secret the device's first login gave it for its player (the configuration's reply hands
    // it out: LocalServerTest logs in with the client's own request).
    std::string ProofOf(const std::string& device)
    {
        std::string& proof = proofs[device];
        if (proof.empty() && game->DeviceHoldsPlayer(PlayerOf(device), device))
            proof = game->IssueServicesProof(PlayerOf(device), device, "");
        return proof;
    }
    // The files in the server's folder.
    std::size_t FilesInFolder() const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            count += entry.is_regular_file();
        return count;
    }

    std::filesystem::path folder;
    std::unique_ptr<TavoServer::LocalGame> game;
    TavoServer::GameServer server;
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    vokcentralservices::Logger logger{platform, nullptr, vokcentralservices::Logger::acceptAll(), false, false};
    // The device the requests come from.
    std::string device = "device-1";
    std::map<std::string, std::string> proofs;
    std::shared_ptr<vokcentralservices::NetworkService> network = std::make_shared<vokcentralservices::NetworkService>(
        platform, logger, std::nullopt, [this] { return ProofOf(device); });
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
    const std::string p1 = PlayerOf("device-1"), p2 = PlayerOf("device-2");
    onLinux.queryRevID(p1, false, "r1", record);
    onIos.queryRevID(p1, false, "r2", record);  // an insert keeps the first id
    onIos.queryRevID(p1, true, "r3", record);   // an alias replaces it
    device = "device-2";
    onLinux.queryRevID(p2, false, "r4", record);
    EXPECT_EQ(answers, (std::vector<std::string>{"|r1|linux", "|r1|linux", "|r3|linux", "|r4|linux"}));
    EXPECT_EQ(game->GetPlayer(
                      TavoServer::CentralServicesRecord(p1))["centralServices"]["revIds"]["com.example.game"]["revId"]
                  .asString(),
              "r3");
    for (const auto& sent : platform->requests())
        EXPECT_EQ(sent.url.find(p1), std::string::npos) << sent.url;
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
    const std::string p1 = PlayerOf("device-1");
    evs->setUserID(p1);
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
                      TavoServer::CentralServicesRecord(p1))["centralServices"]["verifiedEmails"]["com.example.game"]
                  .asString(),
              "a@example.com");
    // Another player has no verified address.
    device = "device-2";
    evs->setUserID(PlayerOf("device-2"));
    answers.clear();
    evs->getStatus(record);
    EXPECT_EQ(answers, (std::vector<std::string>{"INVALID|"}));
    for (const auto& sent : platform->requests()) {
        EXPECT_EQ(sent.url.find(p1), std::string::npos) << sent.url;
        EXPECT_EQ(sent.url.find("example.com"), std::string::npos) << sent.url;
    }
    // An address the client would not send (a peer's hostile input) is refused.
    auto reply = client->Post(
        "/vevs/v1/verifications/verify/com.example.game/email", {{"Authorization", "Bearer " + ProofOf("device-1")}},
        R"({"address":"nobody","playerId":")" + p1 + R"(","verificationPin":"000000"})", "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
}

// The services' ids are their own and each is reached only with its proof: a revenue id or an
// address sent for another player's id (a device naming a player it does not hold) is refused, and
// the other player's record, of the game and of the services, keeps what it had; ids no device
// proves make no file, however many requests name them.
TEST_F(ConsentRoutesTest, AnotherPlayersIdIsRefusedAndMakesNoRecord)
{
    const std::string victim = PlayerOf("device-victim");
    game->WithPlayer(victim, [](Json::Value& p) { p["coins"] = 4500; });
    device = "device-victim";
    vokcentralservices::RevIDService revIds(logger, network, "com.example.game", "linux", Root());
    std::vector<std::string> answers;
    const auto record = [&answers](const std::string& error, const std::string& revId, const std::string&) {
        answers.push_back(error + "|" + revId);
    };
    revIds.queryRevID(victim, false, "own", record);
    // The program's name of the player before its first sign-in is the same player's.
    revIds.queryRevID("S_" + victim, false, "own", record);
    const Json::Value before = game->GetPlayer(victim);
    const Json::Value servicesBefore = game->GetPlayer(TavoServer::CentralServicesRecord(victim));
    auto evs = vokcentralservices::EmailVerificationService::create(logger, "com.example.game", "production", Root(),
                                                                    network);
    evs->setUserID(victim);
    device = "device-thief";
    revIds.queryRevID(victim, true, "taken", record);
    revIds.queryRevID("S_" + victim, true, "taken", record);
    std::vector<std::string> states;
    const auto state = [&states](const std::string& s, const std::string&) { states.push_back(s); };
    evs->verify("thief@example.com", "000000", state);
    evs->getStatus(state);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0], "|own");
    EXPECT_EQ(answers[1], "|own");
    for (std::size_t i = 2; i < 4; ++i) {
        EXPECT_NE(answers[i], "|taken");
        EXPECT_FALSE(answers[i].substr(0, answers[i].find('|')).empty()) << answers[i];
    }
    EXPECT_EQ(states.size(), 2u);
    for (const std::string& s : states)
        EXPECT_NE(s, "VERIFIED");
    EXPECT_EQ(game->GetPlayer(victim), before);
    EXPECT_FALSE(game->GetPlayer(victim).isMember("centralServices"));
    EXPECT_EQ(game->GetPlayer(TavoServer::CentralServicesRecord(victim)), servicesBefore);
    EXPECT_EQ(game->GetPlayer(TavoServer::CentralServicesRecord("S_" + victim))["centralServices"]["revIds"]
                                                                                ["com.example.game"]["revId"]
                  .asString(),
              "own");

    // Two hundred made-up ids, each proven by nothing the server holds: not one file more.
    const std::size_t files = FilesInFolder();
    for (int i = 0; i < 200; ++i)
        revIds.queryRevID("made-up-" + std::to_string(i), false, "r", record);
    EXPECT_EQ(FilesInFolder(), files);
    EXPECT_EQ(answers.size(), 204u);
}

}  // namespace
