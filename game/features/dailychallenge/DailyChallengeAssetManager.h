#pragma once

#include <string>
#include <vector>

namespace Tavo {

// The resource groups the daily challenge's art comes in, as the resource manager and the
// resource-stream manager see them.
class IDailyChallengeResources {
public:
    virtual ~IDailyChallengeResources() = default;
    virtual bool HasGroup(const std::string& name) const = 0;
    virtual bool IsGroupFileOnDisk(const std::string& name) const = 0;
    virtual void RequestGroupLoad(const std::string& name) = 0;
    virtual bool IsGroupReady(const std::string& name) const = 0;
    // Lets the stream manager do one step of its work.
    virtual void ProcessStep() = 0;
    // Groups that are not loaded are skipped.
    virtual bool UnloadGroups(const std::vector<std::string>& names) = 0;
};

// Names, checks, loads and unloads the daily-challenge screen's resource groups: the global group
// and the "experience" group of the screen-size class. Stateless; callers build one for each use.
class DailyChallengeAssetManager {
public:
    static constexpr const char* kGlobalGroup = "DAILYCHALLENGE_GLOBAL";
    // Steps a blocking load waits for a group before it gives up (the stream manager yields the
    // processor in a step when it is idle).
    static constexpr int kMaxLoadSteps = 100000;

    explicit DailyChallengeAssetManager(IDailyChallengeResources& resources) : mResources(resources) {}
    virtual ~DailyChallengeAssetManager() = default;

    // 1 below a screen height of 480, 3 at 1080 or more, else 2.
    static int ScreenSizeClass(int screenHeight);
    // "EXP_DAILYCHALLENGE_<class>X".
    static std::string GetExperienceGroupName(int screenHeight);

    bool HasExperienceGroup(int screenHeight) const;
    bool NeedsExperienceGroup(int screenHeight) const { return !HasExperienceGroup(screenHeight); }
    bool HasGlobalGroup() const;
    bool IsExperienceGroupOnDisk(int screenHeight) const;
    // Loads and waits; false when the group did not become ready within kMaxLoadSteps steps.
    bool LoadGroupBlocking(const std::string& name);
    // The global group, then the experience group; false at the first that failed.
    bool LoadAssets(int screenHeight);
    // The experience group, the global group and the shared groups the screen pulled in.
    bool UnloadAssets(int screenHeight);
    static std::vector<std::string> GroupsToUnload(int screenHeight);

private:
    IDailyChallengeResources& mResources;
};

} // namespace Tavo
