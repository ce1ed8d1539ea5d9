// The controller's schedule of state changes on a fake clock: rebuilt once the catalogue and
// the progress are both in, ticked only in the menu game states, one message 126 per tick.
#include <gtest/gtest.h>

#include "tests/game/features/tournaments/TourTestSupport.h"

namespace {

using Tavo::TourInfo;
using Tavo::TourMessages::kScheduleValidated;
using Tavo::TourMessages::kTourStateChanged;
using TourTest::CatalogueJson;
using TourTest::FakeTourWorld;
using TourTest::TourJson;

class TourScheduleTest : public ::testing::Test {
protected:
    void LoadBoth()
    {
        const int64_t now = static_cast<int64_t>(world.now);
        world.controller->FetchTourConfigAndProgress(true);
        world.LoadCatalogue(CatalogueJson({TourJson("a", now - 10, now + 100), TourJson("b", now + 50, now + 100)}));
        world.ReplyProgress(R"({"tournaments":[]})");
    }
    FakeTourWorld world;
};

TEST_F(TourScheduleTest, RebuildsOnceBothCatalogueAndProgressAreIn)
{
    LoadBoth();
    // "a" ends at +100, "b" starts at +50.
    ASSERT_EQ(world.controller->GetSchedule().Size(), 2u);
    EXPECT_EQ(world.controller->GetSchedule().Top().tourId, "b");
}

TEST_F(TourScheduleTest, MovesStatesAtTheirTimesWithOneMessage126PerTick)
{
    LoadBoth();
    world.sent.clear();
    world.now += 50;
    world.controller->Update1Sec();
    EXPECT_EQ(world.Tour("b").GetState(), TourInfo::kOngoing);
    EXPECT_EQ(world.Count(kScheduleValidated), 1);
    world.now += 50;  // both end together
    world.controller->Update1Sec();
    EXPECT_EQ(world.Tour("a").GetState(), TourInfo::kComputingResults);
    EXPECT_EQ(world.Tour("b").GetState(), TourInfo::kComputingResults);
    EXPECT_EQ(world.Count(kScheduleValidated), 2);
    EXPECT_EQ(world.Count(kTourStateChanged), 3);
}

TEST_F(TourScheduleTest, StandsStillDuringTheRound)
{
    LoadBoth();
    world.gameState = 8;
    world.now += 101;
    world.controller->Update1Sec();
    EXPECT_EQ(world.Tour("a").GetState(), TourInfo::kOngoing);
    world.gameState = 10;
    world.controller->Update1Sec();
    EXPECT_EQ(world.Tour("a").GetState(), TourInfo::kComputingResults);
}

TEST_F(TourScheduleTest, ResultsForAJoinedTourAskForProgressOthersEnd)
{
    const int64_t now = static_cast<int64_t>(world.now);
    world.controller->FetchTourConfigAndProgress(true);
    world.LoadCatalogue(CatalogueJson({TourJson("joined", now - 100, now), TourJson("other", now - 100, now)}));
    world.ReplyProgress(R"({"tournaments":[{"id":"joined","standing":2,"score":500,"status":"active"}]})");
    world.progressRequests.clear();
    world.now += 60 + 10 + 30;  // past every results time
    world.controller->Update1Sec();
    EXPECT_EQ(world.Tour("other").GetState(), TourInfo::kEnded);
    EXPECT_EQ(world.Tour("joined").GetState(), TourInfo::kComputingResults);
    EXPECT_EQ(world.progressRequests, std::vector<std::string>{"u1"});
    // The server answers that the results are in: the tournament ends and boosts refresh.
    world.ReplyProgress(R"({"tournaments":[{"id":"joined","standing":2,"score":500,"status":"inactive"}]})");
    EXPECT_EQ(world.Tour("joined").GetState(), TourInfo::kEnded);
    EXPECT_EQ(world.boostRefreshes, 1);
}

TEST_F(TourScheduleTest, ExpectedDurationMovesResultsAndPostsMessage113OnlyWhenPast)
{
    const int64_t now = static_cast<int64_t>(world.now);
    world.LoadCatalogue(CatalogueJson({TourJson("a", now - 1000, now - 10)}));
    TourInfo& tour = world.Tour("a");
    ASSERT_EQ(tour.GetState(), TourInfo::kComputingResults);
    tour.SetExpectedDuration(120);  // results time still ahead: no message
    EXPECT_EQ(world.Count(Tavo::TourMessages::kResultsTimeMoved), 0);
    EXPECT_EQ(tour.GetResultsTime(), static_cast<double>(now + 120 + tour.GetJitter()));
    world.now += 500;
    tour.SetExpectedDuration(60);
    EXPECT_EQ(world.Count(Tavo::TourMessages::kResultsTimeMoved), 1);
}

TEST_F(TourScheduleTest, EndedTourExpiresAndTimeLeftSaysSo)
{
    const int64_t now = static_cast<int64_t>(world.now);
    world.LoadCatalogue(CatalogueJson({TourJson("a", now - 100000, now - 1000)}, R"(,"tournamentExpiry":2000)"));
    TourInfo& tour = world.Tour("a");
    ASSERT_EQ(tour.GetState(), TourInfo::kEnded);
    tour.UpdateTimeLeftText();
    EXPECT_EQ(tour.GetTimeLeftText(), "Ended 16m 40s ago");
    world.now += 1001;
    tour.ValidateState();
    EXPECT_EQ(tour.GetState(), TourInfo::kExpired);
    EXPECT_EQ(tour.GetNextStateChange().dueTime, 0);
    tour.UpdateTimeLeftText();
    EXPECT_EQ(tour.GetTimeLeftText(), "Expired");
}

// The time left reads as every other time-left text: whole units drop the zero part after them,
// and a fraction of the clock's second does not count.
TEST_F(TourScheduleTest, TimeLeftDropsAZeroSecondUnit)
{
    const int64_t now = static_cast<int64_t>(world.now);
    const struct {
        int64_t end;
        const char* text;
    } cases[] = {
        {now + 2 * 86400, "Ends in 2d"}, {now + 2 * 86400 + 5 * 3600, "Ends in 2d 5h"},
        {now + 7200, "Ends in 2h"},      {now + 200, "Ends in 3m 20s"},
        {now + 120, "Ends in 2m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        world.LoadCatalogue(CatalogueJson({TourJson("a", now - 100, c.end)}));
        TourInfo& tour = world.Tour("a");
        world.now = static_cast<double>(now) + 0.75;
        tour.UpdateTimeLeftText();
        EXPECT_EQ(tour.GetTimeLeftText(), c.text);
        world.now = static_cast<double>(now);
    }
}

TEST_F(TourScheduleTest, CurrentTourAppliesItsRulesOnceAndPlaysOnlyWhenJoined)
{
    LoadBoth();
    world.controller->SetCurrentTour("a");
    world.controller->SetCurrentTour("a");
    EXPECT_EQ(world.Count(Tavo::TourMessages::kCurrentTourChanged), 1);
    ASSERT_EQ(world.applied.size(), 1u);
    EXPECT_EQ(world.applied[0], world.Tour("a").GetRuleset().get());
    EXPECT_FALSE(world.controller->CanPlayCurrentTour());
    world.controller->GetProgressHandler().SetScore("u1", "a", 10);
    EXPECT_TRUE(world.controller->CanPlayCurrentTour());
    world.controller->ClearCurrentTour();
    EXPECT_EQ(world.applied.back(), nullptr);
    EXPECT_FALSE(world.controller->CanPlayCurrentTour());
}

// The loadout shown for the current tournament hears that it ended: when its state moves and
// whenever a popup or a scene view closes over it; another tournament's end and an ongoing
// current one warn nothing.
TEST_F(TourScheduleTest, TheLoadoutIsWarnedOnlyOfTheCurrentTournamentsEnd)
{
    LoadBoth();
    world.controller->SetCurrentTour("b");
    world.now += 50;  // "b" starts: still playable
    world.controller->Update1Sec();
    world.controller->HandleMessage(Tavo::TourMessages::kPopupClosed, "GenericPopup");
    EXPECT_TRUE(world.loadoutWarnings.empty());
    world.controller->SetCurrentTour("a");
    world.now += 50;  // both end: only the current one warns
    world.controller->Update1Sec();
    EXPECT_EQ(world.loadoutWarnings, std::vector<std::string>{"Tour a"});
    world.controller->HandleMessage(Tavo::TourMessages::kSceneViewClosed, "HarvestView");
    world.controller->HandleMessage(Tavo::TourMessages::kPopupClosed, "GenericPopup");
    EXPECT_EQ(world.loadoutWarnings, (std::vector<std::string>{"Tour a", "Tour a", "Tour a"}));
    world.controller->ClearCurrentTour();
    world.controller->HandleMessage(Tavo::TourMessages::kPopupClosed, "GenericPopup");
    EXPECT_EQ(world.loadoutWarnings.size(), 3u);
}

TEST_F(TourScheduleTest, DefaultUserFallsBackToThePlatformId)
{
    world.userId = Tavo::TourController::kDefaultUserId;
    EXPECT_EQ(world.controller->GetUserId(), "platform-7");
    world.controller->SetUserId("S42");
    EXPECT_EQ(world.controller->GetUserId(), "S42");
}

}  // namespace

// Losing the network while a tournament is current warns the screen in front that takes the
// warning, at most once in two minutes for the same screen; a network that comes back, a
// screen that takes no warning and play outside a tournament warn nothing.
TEST_F(TourScheduleTest, ALostNetworkWarnsTheLoadoutOfTheCurrentTournamentAtMostOnceInTwoMinutes)
{
    LoadBoth();
    world.controller->OnNetworkStatusChanged(2, 0);
    EXPECT_TRUE(world.networkWarnings.empty()) << "no current tournament";
    world.controller->SetCurrentTour("a");
    world.controller->OnNetworkStatusChanged(2, 0);
    world.controller->OnNetworkStatusChanged(0, 2);
    world.controller->OnNetworkStatusChanged(2, 0);
    EXPECT_EQ(world.networkWarnings, std::vector<int>{2}) << "once within two minutes";
    world.now += Tavo::TourController::kNetworkWarningSeconds;
    world.controller->OnNetworkStatusChanged(1, 0);
    EXPECT_EQ(world.networkWarnings, (std::vector<int>{2, 1}));
    world.frontView = "MainMenu";
    world.now += Tavo::TourController::kNetworkWarningSeconds;
    world.controller->OnNetworkStatusChanged(2, 0);
    EXPECT_EQ(world.networkWarnings.size(), 2u) << "the main menu takes no warning";
}
