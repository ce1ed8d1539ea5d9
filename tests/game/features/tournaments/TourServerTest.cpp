// The tournament feature against the test game server's generated tournaments: catalogue and
// progress move the tournaments' states, a leaderboard gives the player's standing, a fetched
// replay is read and checked, and an error reply leaves the states alone.
#include <gtest/gtest.h>

#include "game/features/tournaments/TourNetHost.h"
#include "gameserver/RoutesTournamentPlay.h"
#include "tests/game/features/tournaments/TourTestSupport.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

using Tavo::TourInfo;

// Each test runs real request tasks against the test server and hands their replies, through host,
// to a controller living in a FakeTourWorld. The checks then read the controller, the leaderboards
// or the recorded crash values.
class TourServerTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        // The controller's clock callback reads world.now at each call, so setting it here still
        // takes effect although the controller already exists. It must match the server's time,
        // since tournament states come from comparing start and end times with this clock.
        world.now = static_cast<double>(tours.serverNow);
        TavoTest::AddTournamentPlayRoutes(server, tours);
    }
    TavoTest::GeneratedTours tours;
    // Declared before boards and host because both are built from *world.controller; members are
    // constructed in this order and destroyed in reverse.
    TourTest::FakeTourWorld world;
    Tavo::TourLeaderboardController boards{*world.controller};
    Tavo::TourNetHost host{*world.controller, boards};
};

TEST_F(TourServerTest, CatalogueProgressAndLeaderboardMoveTheTournaments)
{
    // In the fake world the request callbacks only record that they were asked, so the tasks below
    // carry the actual traffic.
    world.controller->FetchTourConfigAndProgress(true);
    Tavo::VXGetToursTask catalogue(manager.get(), urls, host);
    ASSERT_EQ(Run(catalogue), Tavo::TASK_DONE);
    ASSERT_EQ(world.controller->GetTourCatalogue().GetTours().size(), 3u);
    EXPECT_EQ(world.Tour("tour-1").GetState(), TourInfo::kOngoing);
    EXPECT_EQ(world.Tour("tour-2").GetState(), TourInfo::kEnded);
    EXPECT_EQ(world.controller->GetProgressHandler().GetProgressCallFrequency(), 300);

    Tavo::VXRefreshTourProgressTask progress(manager.get(), urls, host, "u1");
    ASSERT_EQ(Run(progress), Tavo::TASK_DONE);
    EXPECT_TRUE(world.controller->GetProgressHandler().HasJoinedTour("u1", "tour-1"));
    // Checked only after the progress reply, as the schedule is rebuilt once both replies are in.
    EXPECT_EQ(world.controller->GetSchedule().Size(), 3u);  // tour-1 and tour-3 end, tour-2 expires
    EXPECT_GT(world.Count(Tavo::TourMessages::kTourStateChanged), 0);

    Tavo::VXGetTourLeaderboardTask board(manager.get(), urls, host, "u1", "tour-1");
    ASSERT_EQ(Run(board), Tavo::TASK_DONE);
    EXPECT_EQ(boards.GetLeaderboard("u1", "tour-1").GetRankOf("u1"), 6);
    EXPECT_EQ(world.controller->GetProgressHandler().GetUserProgress("u1")->GetStanding("tour-1"), 6);
}

TEST_F(TourServerTest, AFetchedReplayIsReadAndCheckedBeforeItArrives)
{
    std::vector<int> moveCounts;
    // Adds one entry per delivered replay: the vector's size counts deliveries and each value is
    // that replay's number of moves.
    host.SetReplayListener([&](const std::string&, const std::string&, const Tavo::TourReplay& replay) {
        moveCounts.push_back(static_cast<int>(replay.moves.size()));
    });
    Tavo::VXGetReplayDataTask replay(manager.get(), urls, host, "p1", "tour-1");
    ASSERT_EQ(Run(replay), Tavo::TASK_DONE);
    EXPECT_EQ(moveCounts, std::vector<int>{3});

    server.AddRoute("kruspV2/getReplayData.php", [](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
        return TavoTest::ServerReply::Json(R"({"result":"success","replay_data":{"replay_moves":[["-1","nope"]]}})");
    });
    Tavo::VXGetReplayDataTask damaged(manager.get(), urls, host, "p1", "tour-1");
    // The reply itself says success, so the task still finishes as done; the refusal shows only in
    // the unchanged delivery count and the crash value.
    EXPECT_EQ(Run(damaged), Tavo::TASK_DONE);
    EXPECT_EQ(moveCounts.size(), 1u);
    EXPECT_EQ(world.crash.back(), std::make_pair(std::string("VXGetReplayDataTask"), std::string("REFUSED_REPLAY")));
}

TEST_F(TourServerTest, AnErrorReplyMarksTheCatalogueFailed)
{
    server.ScriptFailure("kruspV2/getAllTournaments.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100, 1});
    Tavo::VXGetToursTask catalogue(manager.get(), urls, host);
    // Unlike the damaged replay above, an error reply fails the task itself.
    EXPECT_EQ(Run(catalogue), Tavo::TASK_ERROR);
    EXPECT_EQ(world.controller->GetTourCatalogue().GetState(), Tavo::TourCatalogue::kFetchFailed);
    EXPECT_TRUE(world.controller->GetTourCatalogue().GetTours().empty());
}

}  // namespace
