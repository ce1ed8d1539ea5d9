// The tutorial's host in the application: the tutorial's rare gem reaches the rare-gem tracker
// with the uses the player keeps, and is equipped through it; no gem, no call.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

}  // namespace
