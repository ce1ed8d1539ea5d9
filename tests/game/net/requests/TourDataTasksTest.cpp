// The tournament leaderboard and replay-data requests against the generated tournaments of the
// test game server.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/TourDataTasks.h"
#include "gameserver/RoutesTournamentPlay.h"
#include "tests/game/net/requests/RequestTestFixture.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

class RecordingTourDataHost : public Tavo::ITourDataHost {
public:
    void OnTourLeaderboardReceived(const std::string& userId, const std::string& tourId,
                                   const Tavo::StructuredData::Node* entries) override
    {
        log.push_back("board " + userId + " " + tourId + " " + std::to_string(entries ? entries->GetChildCount() : 0));
    }
    void SetTourLeaderboardFetchFailed(const std::string& userId, const std::string& tourId) override
    {
        log.push_back("boardFailed " + userId + " " + tourId);
    }
    void OnReplayDataReceived(const std::string& replayUserId, const std::string& tourId,
                              const Tavo::StructuredData::Node* replayData) override
    {
        log.push_back("replay " + replayUserId + " " + tourId + " " +
                      std::to_string(replayData && replayData->GetMemberArray("replay_moves") ? replayData->GetMemberArray("replay_moves")->GetChildCount() : 0));
    }
    std::vector<std::string> log;
};

class TourDataTasksTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddTournamentPlayRoutes(server);
    }
    RecordingTourDataHost host;
};

TEST_F(TourDataTasksTest, LeaderboardAndReplayRepliesReachTheHost)
{
    Tavo::VXGetTourLeaderboardTask board(manager.get(), urls, host, "me", "tour-1");
    EXPECT_EQ(Run(board), Tavo::TASK_DONE);
    Tavo::VXGetReplayDataTask replay(manager.get(), urls, host, "p2", "tour-1");
    EXPECT_EQ(Run(replay), Tavo::TASK_DONE);
    EXPECT_EQ(host.log, (std::vector<std::string>{"board me tour-1 6", "replay p2 tour-1 3"}));
    const auto request = server.GetRequests("kruspV2/getReplayData.php").back();
    EXPECT_EQ(request.Param("replay_user_id"), "p2");
    EXPECT_EQ(request.Param("tour_id"), "tour-1");
    EXPECT_FALSE(request.HasParam("user_id"));  // a guest sends no user id with a replay request
}

TEST_F(TourDataTasksTest, ErrorRepliesAreNeverHandedOnAsData)
{
    Tavo::VXGetTourLeaderboardTask board(manager.get(), urls, host, "me", "weekly");
    EXPECT_EQ(Run(board), Tavo::TASK_ERROR);
    Tavo::VXGetReplayDataTask replay(manager.get(), urls, host, "stranger", "tour-1");
    EXPECT_EQ(Run(replay), Tavo::TASK_ERROR);
    EXPECT_EQ(host.log, (std::vector<std::string>{"boardFailed me weekly"}));
}

// The program's own replay request against the local game server: a rival's replay is the round
// the server recorded for the tournament, none before one was recorded; a player outside the
// leaderboard is refused.
// A tournament rival's replay is the round the local server recorded for that rival, whatever the
// player has played; a player nobody lists has none.
TEST_F(TourDataTasksTest, ARivalsReplayComesFromTheLocalServersRecordedRound)
{
    const std::filesystem::path folder = documents / "server";
    TavoServer::LocalGameServer local(folder.string());
    std::string error;
    ASSERT_TRUE(local.Start(error)) << error;
    urls->SetLoopbackEnvironment(local.Server().GetPort());
    Tavo::VXGetReplayDataTask replay(manager.get(), urls, host, "bot-1", "weekly-blitz");
    EXPECT_EQ(Run(replay), Tavo::TASK_DONE);
    Tavo::VXGetReplayDataTask stranger(manager.get(), urls, host, "bot-99", "weekly-blitz");
    EXPECT_EQ(Run(stranger), Tavo::TASK_ERROR);
    ASSERT_EQ(host.log.size(), 1u);
    const std::string prefix = "replay bot-1 weekly-blitz ";
    ASSERT_EQ(host.log[0].rfind(prefix, 0), 0u) << host.log[0];
    EXPECT_GT(std::stoi(host.log[0].substr(prefix.size())), 2) << "a whole recorded round, not a stand-in";
    EXPECT_EQ(TavoTest::QueryKeysOutsideTheAllowList(local.Server().GetRequests()), std::vector<std::string>{});
    local.Stop();
}

} // namespace
