// The weekly period counter and the tournament telemetry ids.
#include <gtest/gtest.h>

#include "game/features/tournaments/TourEpoch.h"
#include "tests/game/features/tournaments/TourTestSupport.h"

namespace {

using Tavo::TourEpoch;

// The clock is a lambda that reads now by reference, so changing now moves the epoch's time with
// no call to the object. A time 1814410 seconds past the epoch holds three whole lengths of
// 604800, giving index 3 and a period from 1814400 up to 2419200.
TEST(TourEpochTest, CountsWholePeriodsFromTheEpoch)
{
    int64_t now = TourEpoch::kDefaultEpoch + 3 * 604800 + 10;
    TourEpoch epoch([&] { return now; });
    const Tavo::TourPeriod period = epoch.GetCurrentPeriod();
    EXPECT_EQ(period.index, 3);
    EXPECT_EQ(period.start, TourEpoch::kDefaultEpoch + 1814400);
    EXPECT_EQ(period.end, TourEpoch::kDefaultEpoch + 2419200);
    // The division rounds toward zero: -10 / 604800 gives 0.
    now = TourEpoch::kDefaultEpoch - 10;  // less than a length before the epoch
    EXPECT_EQ(epoch.GetCurrentPeriod().index, 0);
    // -604810 / 604800 gives -1 here, where rounding down would give -2.
    now = TourEpoch::kDefaultEpoch - 604800 - 10;
    EXPECT_EQ(epoch.GetCurrentPeriod().index, -1);
    now = int64_t{1} << 32;  // after 2038 the index keeps counting
    EXPECT_GT(epoch.GetCurrentPeriod().index, 3);
}

TEST(TourEpochTest, ALengthOfZeroGivesIndexZero)
{
    // With the default length this clock would give index 3, so the 0 below shows that the zero
    // length took effect although ApplyServerConfig returned false.
    const int64_t now = TourEpoch::kDefaultEpoch + 3 * 604800 + 10;
    TourEpoch epoch([&] { return now; });
    auto reply = TourTest::Json(R"({"tournamentEpoch":1233079200,"tournamentLength":0})");
    EXPECT_FALSE(epoch.ApplyServerConfig(reply));
    EXPECT_EQ(epoch.GetCurrentPeriod().index, 0);
    EXPECT_FALSE(epoch.Update());
}

TEST(TourEpochTest, FirstLoadTakesTheCurrentIndexAndUpdateSeesANewWeekOnce)
{
    int64_t now = TourEpoch::kDefaultEpoch + 3 * 604800 + 10;
    TourEpoch epoch([&] { return now; });
    // With no saved id, Load takes the current index and returns false, so a first start doesn't
    // count as a new week.
    auto empty = TourTest::Json("{}");
    EXPECT_FALSE(epoch.Load(empty.GetRoot()));
    EXPECT_EQ(epoch.GetLastKnownTournamentId(), 3);
    // One length on, the index goes from 3 to 4. The first Update stores the 4, which is why the
    // second finds no change.
    now += 604800;
    EXPECT_TRUE(epoch.Update());
    EXPECT_FALSE(epoch.Update());

    Tavo::StructuredData saved;
    // Save writes its members into an object the caller has opened and must close.
    saved.BeginObject();
    epoch.Save(saved);
    saved.EndObject();
    TourEpoch reloaded([&] { return now; });
    EXPECT_FALSE(reloaded.Load(saved.GetRoot()));
    EXPECT_EQ(reloaded.GetLastKnownTournamentId(), 4);
}

TEST(TourEpochTest, TelemetryCarriesTheErrorIdOfItsCode)
{
    std::vector<std::pair<int, std::string>> events;
    // The sink holds a reference to the local events, so it is taken out before the first ASSERT,
    // which could leave the test early.
    Tavo::SetTourEventSink([&](int type, const std::string& what, const std::string&, const std::string&) {
        events.emplace_back(type, what);
    });
    Tavo::TrackTourError(5, "TOURNAMENT_LOBBY", "t1");
    Tavo::TrackTourError(8, "TOURNAMENT_LOBBY", "t1");
    Tavo::TrackTourAction("BTN_TOURNAMENT", "MAIN_MENU", "");
    Tavo::SetTourEventSink(nullptr);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], std::make_pair(4111, std::string("TOUR_CATALOGUE_FETCH_ERROR")));
    // Code 8 has no id text, yet its event still goes out under type 4111.
    EXPECT_EQ(events[1], std::make_pair(4111, std::string()));
    EXPECT_EQ(events[2], std::make_pair(4110, std::string("BTN_TOURNAMENT")));
}

}  // namespace
