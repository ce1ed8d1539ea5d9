// The tutorial's host in the application: the tutorial's rare gem reaches the rare-gem tracker
// with the uses the player keeps, and is equipped through it; no gem, no call. The tutorial's
// tracking events and metrics events reach the application's calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/features/ftue/screens/FtueFeature.h"
#include "game/features/meta/GameProfileSetting.h"

namespace {

TEST(FtueProfileHostTest, TheTutorialGemIsGrantedTwoUsesAndEquippedThroughTheTracker)
{
    Tavo::GameProfileSetting profile;
    std::vector<std::string> calls;
    Tavo::FtueAppCalls app;
    app.grantRareGem = [&](const std::string& gem, int32_t uses) { calls.push_back("grant " + gem + " " + std::to_string(uses)); };
    app.equipRareGem = [&](const std::string& gem) { calls.push_back("equip " + gem); };
    app.nextRoundRareGem = [] { return std::string("vozevor"); };
    Tavo::FtueProfileHost host(profile, app);

    host.GrantTutorialRareGem("");
    host.EquipTutorialRareGem("");
    EXPECT_TRUE(calls.empty());
    host.GrantTutorialRareGem("vozevor");
    host.EquipTutorialRareGem("vozevor");
    EXPECT_EQ(calls, (std::vector<std::string>{"grant vozevor 2", "equip vozevor"}));
    EXPECT_EQ(host.GetNextRoundRareGem(), "vozevor");

    // Without the tracker's calls both are safe no-ops.
    Tavo::FtueProfileHost bare(profile, Tavo::FtueAppCalls{});
    bare.GrantTutorialRareGem("vozevor");
    bare.EquipTutorialRareGem("vozevor");
    EXPECT_EQ(bare.GetNextRoundRareGem(), "");
}

// A flow's event carries every value as a text; the tutorial board's steps go to the metrics
// report with parameter 0.
TEST(FtueProfileHostTest, TrackingAndTutorialEventsReachTheApplication)
{
    Tavo::GameProfileSetting profile;
    std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, std::string>>>> tracked;
    std::vector<std::pair<int32_t, int32_t>> reported;
    Tavo::FtueAppCalls app;
    app.trackCustomEvent = [&](int32_t id, const std::vector<std::pair<int32_t, std::string>>& slots) {
        tracked.emplace_back(id, slots);
    };
    app.reportTutorialEvent = [&](int32_t type, int32_t parameter) { reported.emplace_back(type, parameter); };
    Tavo::FtueProfileHost host(profile, app);
    Tavo::FtueBoardHost board(host);

    host.TrackCustomEvent(4105, {"7", "Regular_SpinBoard", "Completed"});
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].first, 4105);
    EXPECT_EQ(tracked[0].second, (std::vector<std::pair<int32_t, std::string>>{
                                     {15, "7"}, {15, "Regular_SpinBoard"}, {15, "Completed"}}));
    board.ReportTutorialEvent(4);
    EXPECT_EQ(reported, (std::vector<std::pair<int32_t, int32_t>>{{4, 0}}));

    // Without the calls nothing is sent and nothing breaks.
    Tavo::FtueProfileHost bare(profile, Tavo::FtueAppCalls{});
    Tavo::FtueBoardHost bareBoard(bare);
    bare.TrackCustomEvent(4105, {"x"});
    bareBoard.ReportTutorialEvent(2);
    EXPECT_EQ(tracked.size(), 1u);
}

}  // namespace
