// Tournament records and the catalogue on a fake clock: reading, defaults, validity, state on
// reading and the scheduled state changes with their messages.
#include <gtest/gtest.h>

#include "tests/game/features/tournaments/TourTestSupport.h"

namespace {

using Tavo::TourInfo;
using Tavo::TourMessages::kTourStateChanged;
using TourTest::CatalogueJson;
using TourTest::FakeTourWorld;
using TourTest::TourJson;

// Feeds small catalogue replies to a tournament controller on a fake clock and checks which
// records are kept, which state they start in and when the catalogue is requested again. TourJson
// builds a record from an id, a start and an end, with extra fields appended, and CatalogueJson
// joins the records into a reply. LoadCatalogue passes the reply on, after which the tests read
// the tournaments, the messages and the crash log.
TEST(TourCatalogueTest, ReadsTimingValuesWithDefaultsAndKeepsOnlyValidNewTours)
{
    FakeTourWorld world;
    world.LoadCatalogue(CatalogueJson({TourJson("a", 0, 2000000), TourJson("b", 0, 2000000, R"(,"name":"")"),
                                       TourJson("c", 0, 2000000, R"(,"objective":{"type":"collect","color":"teal"})")},
                                      R"(,"tournamentExpiry":900)"));
    auto& catalogue = world.controller->GetTourCatalogue();
    EXPECT_EQ(catalogue.GetState(), Tavo::TourCatalogue::kLoaded);
    EXPECT_EQ(catalogue.GetExpiry(), 900);
    // The reply sets the expiry alone, so the grace period and the call frequency show their
    // defaults; the frequency is also passed on to the progress handler.
    EXPECT_EQ(catalogue.GetEndGracePeriod(), 10);
    EXPECT_EQ(catalogue.GetProgressCallFrequency(), 10);
    EXPECT_EQ(world.controller->GetProgressHandler().GetProgressCallFrequency(), 10);
    // Of the three records just "a" is kept: "b" has an empty name and "c" an unknown colour.
    ASSERT_EQ(catalogue.GetTours().size(), 1u);
    EXPECT_TRUE(catalogue.GetTourInfo("a"));
    // The invalid ones are named with the parts that failed; an unknown colour fails the rest.
    EXPECT_NE(std::find(world.crash.begin(), world.crash.end(), std::make_pair(std::string("InvalidTourData"), std::string("b"))),
              world.crash.end());
    EXPECT_EQ(world.Payloads(Tavo::TourMessages::kCatalogueStateChanged), std::vector<std::string>{"3"});
}

// A size of 0 is treated like a missing one, so it can't produce an empty leaderboard; a positive
// size such as 20 is kept.
TEST(TourCatalogueTest, LeaderboardSizeMissingOrZeroGivesFifty)
{
    FakeTourWorld world;
    world.LoadCatalogue(CatalogueJson({TourJson("a", 0, 2000000), TourJson("b", 0, 2000000, R"(,"leaderboardSize":0)"),
                                       TourJson("c", 0, 2000000, R"(,"leaderboardSize":20)")}));
    EXPECT_EQ(world.Tour("a").GetLeaderboardSize(), 50);
    EXPECT_EQ(world.Tour("b").GetLeaderboardSize(), 50);
    EXPECT_EQ(world.Tour("c").GetLeaderboardSize(), 20);
}

TEST(TourCatalogueTest, StateOnReadingFollowsTheClock)
{
    FakeTourWorld world;
    // Cut to whole seconds, so that the records' times and the expected results time are computed
    // from the same integer.
    const int64_t now = static_cast<int64_t>(world.now);
    world.LoadCatalogue(CatalogueJson({
        TourJson("start-now", now, now + 100),        // exactly at the start: not started
        TourJson("ongoing", now - 10, now + 100),
        TourJson("end-now", now - 100, now),          // exactly at the end: no longer ongoing
        TourJson("ended", now - 100000, now - 1000),
        TourJson("expired", now - 2000000, now - 1000000),
    }));
    EXPECT_EQ(world.Tour("start-now").GetState(), TourInfo::kNotStarted);
    EXPECT_EQ(world.Tour("ongoing").GetState(), TourInfo::kOngoing);
    // The results come after the round length, the grace period and the jitter.
    EXPECT_EQ(world.Tour("end-now").GetState(), TourInfo::kComputingResults);
    // The tournament ended at now, so with a round of 60 and a grace period of 10 the results are
    // due at now + 70 plus the tournament's own jitter, which is read back because the test
    // doesn't set it.
    EXPECT_EQ(world.Tour("end-now").GetResultsTime(), now + 60 + 10 + world.Tour("end-now").GetJitter());
    EXPECT_EQ(world.Tour("ended").GetState(), TourInfo::kEnded);
    EXPECT_EQ(world.Tour("expired").GetState(), TourInfo::kExpired);
    EXPECT_EQ(world.Count(kTourStateChanged), 4);  // every tournament but the one not started
}

TEST(TourCatalogueTest, TiersAreSortedAndFoundByRank)
{
    FakeTourWorld world;
    const std::string reward = R"("reward":{"sku":"chest","type":"coins","amount":10})";
    // The tiers arrive out of order with a null among them. The null is dropped and the rest are
    // sorted by lowest rank, so the first one listed, 11 to 20, ends up last.
    world.LoadCatalogue(CatalogueJson({TourJson("a", 0, 2000000,
        R"(,"rewardTiers":[{"minRank":11,"maxRank":20,)" + reward + R"(},{"minRank":1,"maxRank":1,)" + reward +
        R"(},null,{"minRank":2,"maxRank":10,)" + reward + "}]")}));
    const auto tiers = world.Tour("a").GetRewardTiers();
    ASSERT_EQ(tiers.size(), 3u);
    EXPECT_EQ(tiers[0]->GetMinRank(), 1);
    EXPECT_EQ(tiers[1]->GetMinRank(), 2);
    EXPECT_EQ(tiers[2]->GetMinRank(), 11);
    // Rank 15 lies within 11 to 20, and the index returned is the place after sorting.
    EXPECT_EQ(world.Tour("a").GetTierForRank(15)->GetIndex(), 2);
    // Rank 21 is beyond the last tier and index 3 is past the end of the list; both give an empty
    // result.
    EXPECT_FALSE(world.Tour("a").GetTierForRank(21));
    EXPECT_FALSE(world.Tour("a").GetTierReward(3));
}

TEST(TourCatalogueTest, InvalidRecordsAreRefused)
{
    // Each row appends fields that spoil one thing in an otherwise valid record. The row with
    // equal times repeats the end time as 0, the same as the start.
    struct Case {
        const char* name;
        std::string extra;
    };
    const std::string noReward = R"(,"rewardTiers":[{"minRank":1,"maxRank":1}])";
    const std::vector<Case> cases = {
        {"tier without reward", noReward},
        {"tier of a number", R"(,"rewardTiers":[5])"},
        {"no tiers", R"(,"rewardTiers":[])"},
        {"rule set missing", R"(,"ruleSet":null)"},
        {"round too long", R"(,"ruleSet":{"gameDurationSeconds":601})"},
        {"negative cost", R"(,"joiningCost":{"type":"coins","value":-1})"},
        {"start equals end", R"(,"endTime":0)"},
        {"unknown colour", R"(,"objective":{"type":"collect","color":"teal"})"},
    };
    for (const Case& c : cases) {
        // A new world for each row, since a tournament already known is treated differently from a
        // new one.
        FakeTourWorld world;
        world.LoadCatalogue(CatalogueJson({TourJson("x", 0, 2000000, c.extra)}));
        EXPECT_TRUE(world.controller->GetTourCatalogue().GetTours().empty()) << c.name;
    }
}

// The empty name would get a new record refused, but a known tournament takes it over. The object
// stays the same, so a pointer obtained earlier sees the new values.
TEST(TourCatalogueTest, AKnownTourIsReadAgainInPlace)
{
    FakeTourWorld world;
    world.LoadCatalogue(CatalogueJson({TourJson("a", 0, 2000000)}));
    auto before = world.controller->GetTourCatalogue().GetTourInfo("a");
    world.LoadCatalogue(CatalogueJson({TourJson("a", 0, 2000000, R"(,"name":"")")}));
    EXPECT_EQ(world.controller->GetTourCatalogue().GetTourInfo("a"), before);
    EXPECT_EQ(before->GetName(), "");
}

TEST(TourCatalogueTest, FetchIsSkippedOffOrOfflineAndRepeatedOnlyWhenOldOrForced)
{
    FakeTourWorld world;
    world.enabled = false;
    // Even a forced fetch sends nothing while tournaments are switched off.
    world.controller->FetchTourConfigAndProgress(true);
    EXPECT_EQ(world.catalogueRequests, 0);
    world.enabled = true;
    world.controller->FetchTourConfigAndProgress(true);
    EXPECT_EQ(world.catalogueRequests, 1);
    EXPECT_EQ(world.controller->GetTourCatalogue().GetState(), Tavo::TourCatalogue::kFetching);
    world.LoadCatalogue(CatalogueJson({TourJson("a", 0, 2000000)}));
    // An age of exactly 1800 is still fresh; one more makes it 1801 and the unforced call sends a
    // new request.
    world.callNow += 1800;
    world.controller->FetchTourConfigAndProgress(false);
    EXPECT_EQ(world.catalogueRequests, 1);
    world.callNow += 1;
    world.controller->FetchTourConfigAndProgress(false);
    EXPECT_EQ(world.catalogueRequests, 2);
    // A null reply stands for a failed request and moves the catalogue out of the fetching state.
    world.controller->OnCatalogueReply(nullptr);
    EXPECT_EQ(world.controller->GetTourCatalogue().GetState(), Tavo::TourCatalogue::kFetchFailed);
}

}  // namespace
