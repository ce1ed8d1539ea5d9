#pragma once

// The boost levels the current tournament (contest) demands: filled from the tournament's criteria
// when the boost loadout is set up, asked per boost while it is shown, emptied when it goes.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tavo {

// The current tournament's boost criteria as the tournament records give them.
struct ContestBoostCriteria {
    struct Boost {
        std::string name;  // empty: any boost
        int32_t level = 0;
    };
    // The number of loadout slots the criteria may fill; at most that many criteria are read.
    int32_t maxBoosts = 3;
    std::vector<Boost> boosts;
};

class ContestBoostRequirement {
public:
    ContestBoostRequirement() = default;
    ContestBoostRequirement(bool listed, int32_t level, bool active) : mListed(listed), mLevel(level), mActive(active) {}
    bool IsListed() const { return mListed; }
    int32_t GetLevel() const { return mLevel; }
    bool IsActive() const { return mActive; }
    // False when no criterion covers the boost.
    bool HasLevel() const { return mLevel >= 0; }

private:
    bool mListed = false;
    int32_t mLevel = 1;
    bool mActive = false;
};

class ContestBoostRequirements {
public:
    // The current tournament's criteria, or nothing outside tournament mode.
    using CriteriaSource = std::function<bool(ContestBoostCriteria& out)>;

    static ContestBoostRequirements& GetInstance();

    void SetCriteriaSource(CriteriaSource source) { mSource = std::move(source); }
    void Clear();
    void Load();
    ContestBoostRequirement Lookup(const std::string& name) const;
    bool IsActive() const { return mActive; }
    int32_t GetAnyBoostLevel() const { return mAnyBoostLevel; }

private:
    CriteriaSource mSource;
    bool mActive = false;
    std::map<std::string, int32_t> mLevels;
    int32_t mAnyBoostLevel = -1;
};

} // namespace Tavo
