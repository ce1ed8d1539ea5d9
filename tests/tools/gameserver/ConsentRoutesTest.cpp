// The central services' revenue-id and e-mail verification routes of the local server.

#include <httplib.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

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
        client = std::make_unique<httplib::Client>("127.0.0.1", server.GetPort());
    }
    void TearDown() override
    {
        client.reset();
        server.Stop();
        game.reset();
        std::filesystem::remove_all(folder);
    }
    Json::Value PostJson(const std::string& path, const std::string& body, int* status)
    {
        auto reply = client->Post(path, body, "application/json");
        Json::Value value;
        *status = reply ? reply->status : -1;
        if (reply)
            TavoServer::ParseJson(reply->body, value);
        return value;
    }

    std::filesystem::path folder;
    std::unique_ptr<TavoServer::LocalGame> game;
    TavoServer::GameServer server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ConsentRoutesTest, ARevenueIdIsKeptOnInsertAndReplacedByAnAlias)
{
    const std::string path = "/revid/v1/games/com.example.game/players/p1";
    struct Case {
        const char* body;
        int status;
        const char* revId; // the id the reply carries
    };
    const Case cases[] = {
        {R"({"revId":"r1","type":"insert","platform":"linux"})", 200, "r1"},
        {R"({"revId":"r2","type":"insert","platform":"ios"})", 200, "r1"},
        {R"({"revId":"r3","type":"update","platform":"ios"})", 200, "r3"},
        {R"({"type":"insert"})", 400, ""},
        {R"({"revId":"r4","type":"delete"})", 400, ""},
        {"not json", 400, ""},
    };
    for (const Case& c : cases) {
        int status = 0;
        const Json::Value reply = PostJson(path, c.body, &status);
        EXPECT_EQ(status, c.status) << c.body;
        EXPECT_EQ(reply["status"]["code"].asInt(), c.status == 200 ? 2000 : 4000) << c.body;
        EXPECT_EQ(reply["data"]["revId"].asString(), c.revId) << c.body;
        if (c.status == 200)
            EXPECT_EQ(reply["data"]["initialPlatform"].asString(), "linux");
    }
}

TEST_F(ConsentRoutesTest, AnAddressIsVerifiedOnlyWithTheLocalPin)
{
    const std::string verify = "/vevs/v1/verifications/verify/com.example.game/p1/email?address=a%40example.com";
    const std::string status = "/vevs/v1/verifications/status/com.example.game/p1";
    int code = 0;
    PostJson(verify, R"({"verificationPin":"123456"})", &code);
    EXPECT_EQ(code, 401);
    auto before = client->Get(status);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->body.find("VERIFIED"), std::string::npos);

    const Json::Value verified = PostJson(verify, R"({"verificationPin":"000000"})", &code);
    EXPECT_EQ(code, 200);
    EXPECT_EQ(verified["state"].asString(), "VERIFIED");
    auto after = client->Get(status);
    ASSERT_TRUE(after);
    Json::Value records;
    ASSERT_TRUE(TavoServer::ParseJson(after->body, records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["address"].asString(), "a@example.com");

    PostJson("/vevs/v1/verifications/verify/com.example.game/p1/email?address=nobody", R"({"verificationPin":"000000"})",
             &code);
    EXPECT_EQ(code, 400);
}

}  // namespace
