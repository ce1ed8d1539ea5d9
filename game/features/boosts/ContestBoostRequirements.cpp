/*
 * Turns the tournament's criteria into levels by boost name plus one level for any other boost,
 * which Lookup answers from until the next Load or Clear.
 */
#include "game/features/boosts/ContestBoostRequirements.h"

#include <algorithm>

namespace Tavo {

ContestBoostRequirements& ContestBoostRequirements::GetInstance()
{
    static ContestBoostRequirements instance;
    return instance;
}

void ContestBoostRequirements::Clear()
{
    mActive = false;
    mAnyBoostLevel = -1;
    mLevels.clear();
}

void ContestBoostRequirements::Load()
{
    Clear();
    ContestBoostCriteria criteria;
    if (!mSource || !mSource(criteria))
        return;
    mActive = true;
    // A negative maxBoosts counts as 0, since the cast would otherwise wrap to a huge number.
    const size_t readable = static_cast<size_t>(std::max(criteria.maxBoosts, 0));
    // With maxBoosts 3 and two criteria, count is 2 and the uncovered slot sets the any-boost
    // level to 1.
    const size_t count = std::min(criteria.boosts.size(), readable);
    // A slot no criterion covers may take any boost.
    if (count < readable)
        mAnyBoostLevel = 1;
    for (size_t i = 0; i < count; ++i) {
        const ContestBoostCriteria::Boost& boost = criteria.boosts[i];
        if (!boost.name.empty())
            mLevels[boost.name] = boost.level;
        else
            mAnyBoostLevel = std::max(mAnyBoostLevel, boost.level);
    }
}

ContestBoostRequirement ContestBoostRequirements::Lookup(const std::string& name) const
{
    if (!mActive)
        return {};
    auto found = mLevels.find(name);
    if (found != mLevels.end())
        return {true, found->second, true};
    // The level is still -1 when named criteria fill every slot.
    return {false, mAnyBoostLevel, true};
}

} // namespace Tavo
