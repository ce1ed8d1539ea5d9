/*
 * Checks how ad requests are sent and how their results come back as a code and a body. The
 * networker does not run its tasks: it hands each one with a sequence name to a callback, and the
 * fixture keeps them until RunAll drives them in turn. Completions made by Record turn each result
 * into one line of outcomes, so the tests compare plain text. The game variables are fetched
 * through a second callback.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/NetworkerImpl.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

using Tavo::StructuredData;

class NetworkerTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        server.AddRoute("/ads/serve", [](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            return TavoTest::ServerReply::Json(R"({ "ad" : { "id" : 7 } })");
        });
        server.AddRoute("/ads/plain", [](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            return TavoTest::ServerReply::Bytes("hello", "text/plain");
        });
        server.AddRoute("/ads/missing", [](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            return TavoTest::ServerReply::Status(404);
        });
        // Builds {"game_variables":{"gamesPlayed":"3"}}, the exact body expected of a POST later.
        // The inner and the outer object each need their own EndObject.
        variables.BeginObject();
        variables.BeginObject("game_variables");
        variables.AddString("gamesPlayed", "3");
        variables.EndObject();
        variables.EndObject();
        networker = std::make_unique<Tavo::NetworkerImpl>(
            manager.get(),
            [this](Tavo::IDataTask* task, const std::string& name) {
                // The task arrives as a raw pointer and is owned by the fixture from here on.
                // Names and tasks are added together, so equal indexes belong together.
                sequenceNames.push_back(name);
                tasks.emplace_back(task);
            },
            [this] { return variables; });
    }

    void TearDown() override
    {
        tasks.clear();  // before the network service goes
        RequestTaskTest::TearDown();
    }

    // Runs every queued task; the outcomes are in `outcomes`.
    void RunAll()
    {
        // Finished tasks stay in the list so that their status can be read afterwards; a second
        // call would run them again.
        for (auto& task : tasks)
            Run(*task);
    }

    // Writes the code, a space and the body, so an empty body leaves a trailing space, as in "200
    // ".
    Vexlin::ServicePlatform::MosselNetworker::Completion Record()
    {
        return [this](int code, const std::string& body) { outcomes.push_back(std::to_string(code) + " " + body); };
    }

    StructuredData variables;
    std::unique_ptr<Tavo::NetworkerImpl> networker;
    std::vector<std::string> sequenceNames;
    std::vector<std::unique_ptr<Tavo::IDataTask>> tasks;
    std::vector<std::string> outcomes;
};

TEST_F(NetworkerTest, EveryOutcomeReachesTheCompletionOnceAndAsItIs)
{
    const std::string root = server.GetRootUrl();
    networker->Get(root + "ads/serve", Record());
    networker->Post(root + "ads/serve", "ignored body", Record());
    networker->Get(root + "ads/plain", Record());
    networker->Get(root + "ads/missing", Record());
    RunAll();
    ASSERT_EQ(outcomes.size(), 4u);
    // The route sent this JSON with extra spaces; the completion gets it written anew from the
    // parsed tree, in compact form.
    EXPECT_EQ(outcomes[0], R"(200 {"ad":{"id":7}})");
    EXPECT_EQ(outcomes[1], R"(200 {"ad":{"id":7}})");
    // A reply that is not JSON still succeeds with code 200, but its text "hello" does not reach
    // the completion.
    EXPECT_EQ(outcomes[2], "200 ");
    // The server's 404 reaches the completion as 503 with a JSON object that includes the url, and
    // the task ends in error.
    EXPECT_EQ(outcomes[3].substr(0, 5), "503 {");
    EXPECT_NE(outcomes[3].find("\"url\""), std::string::npos);
    const std::vector<int32_t> statuses = {tasks[0]->GetStatus(), tasks[1]->GetStatus(), tasks[2]->GetStatus(),
                                           tasks[3]->GetStatus()};
    EXPECT_EQ(statuses, (std::vector<int32_t>{Tavo::TASK_DONE, Tavo::TASK_DONE, Tavo::TASK_DONE, Tavo::TASK_ERROR}));
    EXPECT_EQ(sequenceNames, std::vector<std::string>(4, "VXSP_ADS"));

    const auto requests = server.GetRequests("/ads/serve");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_EQ(requests[1].method, "POST");
    // The body given to Post is not sent; the game variables take its place.
    EXPECT_EQ(requests[1].body, R"({"game_variables":{"gamesPlayed":"3"}})");
    EXPECT_TRUE(requests[0].rawQuery.empty());
}

// The method is compared with regard to case: "post" still completes, but neither the variables
// nor the given body "b" is sent.
TEST_F(NetworkerTest, OnlyAnExactPostSendsTheGameVariables)
{
    Tavo::NetworkerTask task(manager.get(), server.GetRootUrl() + "ads/serve", "post", "b", variables, Record());
    EXPECT_EQ(Run(task), Tavo::TASK_DONE);
    EXPECT_TRUE(server.GetRequests("/ads/serve").back().body.empty());
}

TEST_F(NetworkerTest, TasksThatCannotRunAnswerMinusOne)
{
    Tavo::NetworkerTask offline(manager.get(), server.GetRootUrl() + "ads/serve", "GET", "", variables, Record());
    offline.FailedToSend();
    EXPECT_EQ(offline.GetStatus(), Tavo::TASK_ERROR);

    // The delay holds the reply back, so the task is still under way when it is cancelled.
    server.ScriptFailure("/ads/serve", {TavoTest::ScriptedFailure::Kind::Delay, 3000});
    Tavo::NetworkerTask cancelled(manager.get(), server.GetRootUrl() + "ads/serve", "GET", "", variables, Record());
    cancelled.Update(driver.get());
    cancelled.CancelExternalExecution();
    // The condition is never true, so the driver runs for the full 0.2; a second, late completion
    // in that time would add a line and fail the comparison below.
    NetTest::RunUntil(*driver, [] { return false; }, 0.2);
    EXPECT_EQ(cancelled.GetStatus(), Tavo::TASK_CANCELLED);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"-1 ", "-1 "}));
}

} // namespace
