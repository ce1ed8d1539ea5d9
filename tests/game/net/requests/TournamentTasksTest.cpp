/*
 * Runs the catalogue and progress tasks against the test game server with its tournament routes
 * added. The host only records, so its log shows both which callback a task chose and in what
 * order. Good replies are checked first, then the same two requests with scripted error replies.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/TournamentTasks.h"
#include "gameserver/RoutesTournaments.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

class RecordingTourHost : public Tavo::ITournamentHost {
public:
    std::vector<std::string> log;
    std::string TournamentUserId() const override { return "tour-7"; }
    void OnToursReceived(const Tavo::TourCatalogueReply& c) override
    {
        log.push_back("tours " + std::to_string(c.expiry) + " " + std::to_string(c.tournamentIds.size()));
    }
    void SetCatalogueFetchFailed() override { log.push_back("toursFailed"); }
    void OnProgressReceived(const Tavo::TourProgressReply& p) override
    {
        log.push_back("progress " + p.userId + " " + std::to_string(p.records.size()));
    }
    void SetProgressFetchFailed(const std::string& user) override { log.push_back("progressFailed " + user); }
    void ReadSharedReplyParts(const Tavo::StructuredData&) override { log.push_back("shared"); }
};

class TournamentTasksTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddTournamentRoutes(server);
    }
    RecordingTourHost host;
};

TEST_F(TournamentTasksTest, GoodRepliesAreAppliedAndErrorRepliesMarkTheFetchFailed)
{
    environment.loggedIn = true;
    // Differs from the "tour-7" the host returns, so the user_id check below tells which of the
    // two ids was sent.
    environment.userId = "tracker-1";
    Tavo::VXGetToursTask tours(manager.get(), urls, host);
    EXPECT_EQ(Run(tours), Tavo::TASK_DONE);
    Tavo::VXRefreshTourProgressTask progress(manager.get(), urls, host, "me");
    EXPECT_EQ(Run(progress), Tavo::TASK_DONE);
    // The progress is filed under the user the reply names, "u-server", and not under the "me"
    // given to the task.
    EXPECT_EQ(host.log, (std::vector<std::string>{"tours 900 1", "progress u-server 1", "shared"}));
    // A full social login names the tournament user, and the token stays out of the URL.
    const auto request = server.GetRequests("kruspV2/getAllTournaments.php").back();
    EXPECT_EQ(request.Param("user_id"), "tour-7");
    EXPECT_FALSE(request.InQuery("oauth_token"));

    // Without this the second expected list would also have to hold the lines of the good replies.
    host.log.clear();
    for (const char* path : {"kruspV2/getAllTournaments.php", "kruspV2/getTournamentProgress.php"})
        server.ScriptFailure(path, {TavoTest::ScriptedFailure::Kind::ErrorCode, 100, 1});
    Tavo::VXGetToursTask failedTours(manager.get(), urls, host);
    EXPECT_EQ(Run(failedTours), Tavo::TASK_ERROR);
    Tavo::VXRefreshTourProgressTask failedProgress(manager.get(), urls, host, "me");
    EXPECT_EQ(Run(failedProgress), Tavo::TASK_ERROR);
    // The shared parts are read from a refused progress reply too, after the failure is marked.
    // The catalogue task reads none in either case, so "shared" appears once.
    EXPECT_EQ(host.log, (std::vector<std::string>{"toursFailed", "progressFailed me", "shared"}));
}

} // namespace
