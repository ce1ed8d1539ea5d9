// A player's progress document as the tournaments read it: a record the server could not have
// sent (no id, no standing, a standing past the contest's leaderboard) is set aside whole, with
// the crash report naming what was wrong, and the records around it still count.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/game/features/tournaments/TourTestSupport.h"

namespace {

using Tavo::TourInfo;
using TourTest::CatalogueJson;
using TourTest::FakeTourWorld;
using TourTest::TourJson;

// A catalogue of one contest of 50 places, and the player's progress: third of it and of a
// contest the catalogue lacks.
struct ProgressWorld {
    ProgressWorld()
    {
        const int64_t now = static_cast<int64_t>(world.now);
        world.controller->FetchTourConfigAndProgress(true);
        world.LoadCatalogue(CatalogueJson({TourJson("known", now - 10, now + 100, R"(,"leaderboardSize":50)")}));
        world.ReplyProgress(
            R"({"tournaments":[{"id":"known","standing":3,"score":900,"claimed":true,"status":"active"},)"
            R"({"id":"gone","standing":3,"score":900}]})");
        world.crash.clear();
    }
    std::shared_ptr<Tavo::TourProgress> Progress()
    {
        return world.controller->GetProgressHandler().GetUserProgress("u1");
    }

    FakeTourWorld world;
};

class TourProgressTest : public ::testing::Test, protected ProgressWorld {};

TEST_F(TourProgressTest, ARecordTheServerCouldNotHaveSentLeavesTheStandingItHadAndSaysWhy)
{
    struct Case {
        const char* record;
        int knownStanding;  // "known"'s standing afterwards
        int goneStanding;   // "gone"'s
        std::vector<std::pair<std::string, std::string>> crash;
    };
    const std::vector<std::pair<std::string, std::string>> user = {{"InvalidTourProgress", "User=u1"}};
    const std::vector<std::pair<std::string, std::string>> tour = {{"InvalidTourProgress", "Tour="}};
    const Case cases[] = {
        // Accepted: within the leaderboard, or for a contest the catalogue does not know.
        {R"({"id":"known","standing":50,"score":1})", 50, 3, {}},
        {R"({"id":"gone","standing":51,"score":1})", 3, 51, {}},
        // Set aside: no standing, one below 1, one past the contest's 50 places, one written as
        // text (a value of another kind counts as missing), and a record without its id.
        {R"({"id":"known","score":1,"status":"inactive"})", 3, 3, user},
        {R"({"id":"known","standing":0,"score":1,"status":"inactive"})", 3, 3, user},
        {R"({"id":"known","standing":51,"score":1,"status":"inactive"})", 3, 3, user},
        {R"({"id":"known","standing":"7","score":1,"status":"inactive"})", 3, 3, user},
        {R"({"standing":7,"score":1})", 3, 3, tour},
        {R"({"id":7,"standing":7,"score":1})", 3, 3, tour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ProgressWorld fresh;
        fresh.Progress()->RequestRefresh();
        fresh.world.ReplyProgress(std::string(R"({"tournaments":[)") + c.record + "]}");
        auto progress = fresh.Progress();
        EXPECT_EQ(progress->GetStanding("known"), c.knownStanding);
        EXPECT_EQ(progress->GetStanding("gone"), c.goneStanding);
        EXPECT_EQ(fresh.world.crash, c.crash);
        // A rejected record changes nothing of what the player held: score, claim, the contest.
        if (c.knownStanding == 3) {
            EXPECT_EQ(progress->GetProgressInfo("known")->score, 900);
            EXPECT_TRUE(progress->IsRewardClaimed("known"));
            EXPECT_EQ(fresh.world.Tour("known").GetState(), TourInfo::kOngoing);
        }
        // The document was read, whatever its records: the refresh asked for is done.
        EXPECT_FALSE(progress->IsRefreshWanted());
    }
}

TEST_F(TourProgressTest, ADocumentWithoutItsListKeepsTheRefreshAskedForAndNamesThePlayer)
{
    Progress()->RequestRefresh();
    world.ReplyProgress(R"({"result":"success"})");
    EXPECT_TRUE(Progress()->IsRefreshWanted());
    EXPECT_EQ(world.crash, (std::vector<std::pair<std::string, std::string>>{{"InvalidTourProgress", "User=u1"}}));
    EXPECT_EQ(Progress()->GetStanding("known"), 3);
}

TEST_F(TourProgressTest, AnAcceptedRecordSetsEveryFieldItCarriesAndKeepsTheStandingBeforeTheLastLocalOne)
{
    Progress()->SetStanding("known", 7);
    world.ReplyProgress(R"({"tournaments":[{"id":"known","standing":9,"status":"inactive"}]})");
    auto info = Progress()->GetProgressInfo("known");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->standing, 9);
    EXPECT_EQ(info->previousStanding, 3);
    // Missing score and claim read as their defaults; the contest's size stands in for the size.
    EXPECT_EQ(info->score, 0);
    EXPECT_FALSE(info->claimed);
    EXPECT_EQ(info->leaderboardSize, 50);
    EXPECT_EQ(world.Tour("known").GetState(), TourInfo::kEnded);
    EXPECT_TRUE(world.crash.empty());
}

}  // namespace

namespace {

// A progress read while the player's report still holds scores or claims: the report is queued
// first (the feature holds the read until it is sent), unless one is already on its way; without
// the client configuration the report can't go, and nothing is read.
TEST(TourProgressReportTest, AReadOfTheProgressFollowsTheReportWhoseScoresItWouldMiss)
{
    struct Case {
        const char* name;
        bool configReceived, reportQueued, reportUnsent;
        std::vector<std::string> asked;
        int syncState;
    };
    const Case cases[] = {
        {"nothing unsent", true, false, false, {"progress"}, Tavo::TourProgress::kInFlight},
        {"scores unsent", true, false, true, {"report", "progress"}, Tavo::TourProgress::kInFlight},
        {"a report on its way", true, true, true, {"progress"}, Tavo::TourProgress::kInFlight},
        {"no configuration yet", false, false, true, {}, Tavo::TourProgress::kNeverSynced},
    };
    for (const Case& c : cases) {
        FakeTourWorld world;
        world.configReceived = c.configReceived;
        world.reportQueued = c.reportQueued;
        world.reportUnsent = c.reportUnsent;
        Tavo::TourProgressHandler& handler = world.controller->GetProgressHandler();
        handler.SyncProgress("u1", true, false);
        EXPECT_EQ(world.asked, c.asked) << c.name;
        EXPECT_EQ(handler.GetUserProgress("u1")->GetSyncState(), c.syncState) << c.name;
        EXPECT_EQ(handler.GetPendingUserId(), c.asked.empty() ? std::string() : std::string("u1")) << c.name;
    }
}

}  // namespace
