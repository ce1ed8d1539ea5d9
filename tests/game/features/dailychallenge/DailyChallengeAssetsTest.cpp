// The daily-challenge screen's resource groups.

#include <gtest/gtest.h>

#include <set>

#include "game/features/dailychallenge/DailyChallengeAssetManager.h"

namespace {

// Checks which resource groups the daily-challenge screen names, loads and unloads for a given
// screen height. The asset manager talks to this in-memory fake, where tests set the known and
// on-disk groups and read back what was requested or unloaded. Loading is simulated by a step
// counter, so a group becomes ready only after enough calls to ProcessStep.
class FakeResources : public Tavo::IDailyChallengeResources {
public:
    bool HasGroup(const std::string& name) const override { return known.count(name) > 0; }
    bool IsGroupFileOnDisk(const std::string& name) const override { return onDisk.count(name) > 0; }
    void RequestGroupLoad(const std::string& name) override { requested.push_back(name); }
    // Readiness needs both the step count and a known name, so with the default of 3 a known group
    // is ready from the third step, while an unknown one never is.
    bool IsGroupReady(const std::string& name) const override { return steps >= stepsToReady && known.count(name); }
    void ProcessStep() override { ++steps; }
    bool UnloadGroups(const std::vector<std::string>& names) override
    {
        unloaded = names;
        return true;
    }

    std::set<std::string> known, onDisk;
    std::vector<std::string> requested, unloaded;
    int steps = 0;
    int stepsToReady = 3;
};

TEST(DailyChallengeAssets, ExperienceGroupFollowsTheScreenSizeClass)
{
    // Heights on both sides of each limit: 479 and 480, then 1079 and 1080. The 720 used further
    // down therefore means the 2X group.
    const std::pair<int, const char*> cases[] = {
        {479, "EXP_DAILYCHALLENGE_1X"}, {480, "EXP_DAILYCHALLENGE_2X"}, {1079, "EXP_DAILYCHALLENGE_2X"},
        {1080, "EXP_DAILYCHALLENGE_3X"}};
    for (const auto& [height, name] : cases)
        EXPECT_EQ(Tavo::DailyChallengeAssetManager::GetExperienceGroupName(height), name) << height;
}

TEST(DailyChallengeAssets, LoadsBothGroupsAndGivesUpOnOneThatNeverArrives)
{
    FakeResources resources;
    Tavo::DailyChallengeAssetManager assets(resources);
    EXPECT_TRUE(assets.NeedsExperienceGroup(720));
    resources.known = {"DAILYCHALLENGE_GLOBAL", "EXP_DAILYCHALLENGE_2X"};
    resources.onDisk = {"EXP_DAILYCHALLENGE_2X"};
    EXPECT_TRUE(assets.HasExperienceGroup(720) && assets.HasGlobalGroup() && assets.IsExperienceGroupOnDisk(720));
    EXPECT_TRUE(assets.LoadAssets(720));
    EXPECT_EQ(resources.requested, (std::vector<std::string>{"DAILYCHALLENGE_GLOBAL", "EXP_DAILYCHALLENGE_2X"}));

    // The step counter is already past stepsToReady after the first load, so only the missing name
    // keeps this group from becoming ready.
    resources.known.erase("EXP_DAILYCHALLENGE_2X");
    EXPECT_FALSE(assets.LoadAssets(720));
    EXPECT_GE(resources.steps, Tavo::DailyChallengeAssetManager::kMaxLoadSteps);
}

TEST(DailyChallengeAssets, UnloadsTheScreensGroupsInOrder)
{
    FakeResources resources;
    EXPECT_TRUE(Tavo::DailyChallengeAssetManager(resources).UnloadAssets(1080));
    EXPECT_EQ(resources.unloaded,
              (std::vector<std::string>{"EXP_DAILYCHALLENGE_3X", "DAILYCHALLENGE_GLOBAL", "EXP_WATCH_AD", "EXP_COMMON",
                                        "EXP_COMMON_2X", "EXP_COMMON_3X", "EXP_HARVEST_SHARED"}));
}

} // namespace
