// The one-second tick's refresh of the catalogue and the player's progress: kept to the server's
// call frequency and the catalogue's age on the steady call clock whatever the app clock does, and
// only while a screen in front shows them (or a tournament is current).
#include <gtest/gtest.h>

#include <string>

#include "tests/game/features/tournaments/TourTestSupport.h"

namespace {

using TourTest::CatalogueJson;
using TourTest::FakeTourWorld;
using TourTest::TourJson;

constexpr const char* kNoProgress = R"({"user_id":"u1","tournaments":[]})";

// The first fetch (forced, as the client configuration asks) answered, with a call frequency of
// 300 s.
void LoadFirstFetch(FakeTourWorld& world)
{
    world.controller->FetchTourConfigAndProgress(true);
    world.LoadCatalogue(CatalogueJson({TourJson("a", 0, 2000000000)}, R"(,"tournamentProgressCallFrequency":300)"));
    world.ReplyProgress(kNoProgress);
}

TEST(TourRefreshTest, TheTickAsksOncePerCallFrequencyOfTheCallClockWhateverTheAppClockDoes)
{
    FakeTourWorld world;
    LoadFirstFetch(world);
    ASSERT_EQ(world.progressRequests.size(), 1u);
    ASSERT_EQ(world.catalogueRequests, 1);
    // A scripted run's app clock: ten thousand seconds of ticks within no time of the call clock.
    for (int tick = 0; tick < 10000; ++tick) {
        world.now += 1;
        world.controller->Update1Sec();
    }
    EXPECT_EQ(world.progressRequests.size(), 1u);
    EXPECT_EQ(world.catalogueRequests, 1);
    world.callNow += 300;
    world.controller->Update1Sec();
    EXPECT_EQ(world.progressRequests.size(), 1u) << "a whole period has not passed since the answer";
    world.callNow += 1;
    world.controller->Update1Sec();
    world.controller->Update1Sec();
    EXPECT_EQ(world.progressRequests.size(), 2u) << "once a period, one request in flight at a time";
    EXPECT_EQ(world.catalogueRequests, 1) << "the catalogue is younger than its refetch age";
    world.ReplyProgress(kNoProgress);
    // Past the catalogue's age the progress refresh brings it along.
    world.callNow += Tavo::TourCatalogue::kRefetchAfterSeconds;
    world.controller->Update1Sec();
    EXPECT_EQ(world.progressRequests.size(), 3u);
    EXPECT_EQ(world.catalogueRequests, 2);
}

TEST(TourRefreshTest, ListsNoScreenShowsAreNotAskedForUntilOneDoesOrATournamentIsCurrent)
{
    FakeTourWorld world;
    world.listsShown = false;
    world.controller->StartTick();
    for (int tick = 0; tick < 100; ++tick) {
        world.callNow += 60;
        world.controller->Update1Sec();
    }
    EXPECT_TRUE(world.progressRequests.empty());
    EXPECT_EQ(world.catalogueRequests, 0);
    // A screen that shows them comes in front: both are asked for at its first tick.
    world.listsShown = true;
    world.controller->Update1Sec();
    EXPECT_EQ(world.progressRequests.size(), 1u);
    EXPECT_EQ(world.catalogueRequests, 1);
    world.LoadCatalogue(CatalogueJson({TourJson("a", 0, 2000000000)}, R"(,"tournamentProgressCallFrequency":300)"));
    world.ReplyProgress(kNoProgress);
    // It goes: nothing more, however long.
    world.listsShown = false;
    world.callNow += 1000;
    world.controller->Update1Sec();
    EXPECT_EQ(world.progressRequests.size(), 1u);
    // A current tournament's screens show them.
    world.controller->SetCurrentTour("a");
    world.controller->Update1Sec();
    EXPECT_EQ(world.progressRequests.size(), 2u);
}

}  // namespace
