// The daily-challenge screen's resource groups.

#include "game/features/dailychallenge/DailyChallengeAssetManager.h"

#include <sstream>

namespace Tavo {

// Turns a screen height into a group name and hands it to the resource interface to query, load or
// unload. Nothing here remembers what was loaded, so unloading needs a height of the same size
// class as loading.
int DailyChallengeAssetManager::ScreenSizeClass(int screenHeight)
{
    if (screenHeight < 480)
        return 1;
    return screenHeight >= 1080 ? 3 : 2;
}

std::string DailyChallengeAssetManager::GetExperienceGroupName(int screenHeight)
{
    // A height of 720 gives "EXP_DAILYCHALLENGE_2X".
    std::ostringstream name;
    name << "EXP_DAILYCHALLENGE" << "_" << ScreenSizeClass(screenHeight) << "X";
    return name.str();
}

bool DailyChallengeAssetManager::HasExperienceGroup(int screenHeight) const
{
    return mResources.HasGroup(GetExperienceGroupName(screenHeight));
}

bool DailyChallengeAssetManager::HasGlobalGroup() const
{
    return mResources.HasGroup(kGlobalGroup);
}

bool DailyChallengeAssetManager::IsExperienceGroupOnDisk(int screenHeight) const
{
    return mResources.IsGroupFileOnDisk(GetExperienceGroupName(screenHeight));
}

bool DailyChallengeAssetManager::LoadGroupBlocking(const std::string& name)
{
    mResources.RequestGroupLoad(name);
    for (int step = 0; step < kMaxLoadSteps; ++step) {
        if (mResources.IsGroupReady(name))
            return true;
        mResources.ProcessStep();
    }
    // The loop tests before it steps, so a group made ready by the last step is seen only here.
    return mResources.IsGroupReady(name);
}

bool DailyChallengeAssetManager::LoadAssets(int screenHeight)
{
    // A failed global group skips the experience group; if the second fails, the global one stays
    // loaded.
    return LoadGroupBlocking(kGlobalGroup) && LoadGroupBlocking(GetExperienceGroupName(screenHeight));
}

std::vector<std::string> DailyChallengeAssetManager::GroupsToUnload(int screenHeight)
{
    // Both EXP_COMMON sizes are listed whatever the height, because groups not loaded are skipped.
    return {GetExperienceGroupName(screenHeight), kGlobalGroup, "EXP_WATCH_AD", "EXP_COMMON",
            "EXP_COMMON_2X", "EXP_COMMON_3X", "EXP_HARVEST_SHARED"};
}

bool DailyChallengeAssetManager::UnloadAssets(int screenHeight)
{
    return mResources.UnloadGroups(GroupsToUnload(screenHeight));
}

} // namespace Tavo
