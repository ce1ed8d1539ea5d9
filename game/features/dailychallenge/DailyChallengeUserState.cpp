// The player's daily-challenge progress, seen through the player data cache.

#include "game/features/dailychallenge/DailyChallengeUserState.h"

#include <algorithm>
#include <cinttypes>

#include "TavoAppFramework/core/FormatString.h"

namespace Tavo {

// Reads and writes the daily-challenge fields of the player data cache in place, so a change shows
// at once in every other view of the same cache. Progress per challenge goes through Record, keyed
// by id, while the score and the new-star flags belong to the current challenge alone.
// SetCurrentChallengeGuid therefore has to come before a new challenge's score and stars are
// stored, as it wipes both.
DailyChallengeAccomplishment& DailyChallengeUserState::Record(const std::string& id)
{
    return mCache->mAccomplishments[id];
}

void DailyChallengeUserState::SetCurrentChallengeGuid(const std::string& id)
{
    // Setting the same id again keeps the score and stars of the running challenge. An empty id
    // always goes on, so the records are cleared even when the current id was already empty.
    if (mCache->mCurrentChallengeGuid == id && !id.empty())
        return;
    mCache->mCurrentChallengeGuid = id;
    mCache->mDailyChallengeScore = 0;
    ClearNewStars();
    if (id.empty())
        mCache->mAccomplishments.clear();
}

void DailyChallengeUserState::MarkNewStar(int tierIndex)
{
    // Zero-based here but one-based in IsNewStar: index 0 is read back as star 1. Other indexes
    // are ignored.
    if (tierIndex >= 0 && tierIndex < 3)
        mCache->mDailyChallengeNewStars[static_cast<size_t>(tierIndex)] = true;
}

bool DailyChallengeUserState::IsNewStar(int star) const
{
    return star >= 1 && star <= 3 && mCache->mDailyChallengeNewStars[static_cast<size_t>(star - 1)];
}

bool DailyChallengeUserState::HasReachedStars(int stars) const
{
    return mCache->mAccomplishments[mCache->mCurrentChallengeGuid].mMaxStarCats >= stars;
}

void DailyChallengeUserState::IncrementAttemptsMade(const std::string& id, int64_t unixNow)
{
    ++Record(id).mAttemptsMade;
    mCache->mLastPlayedDailyChallenge = unixNow;
}

void DailyChallengeUserState::RaiseAttemptsMade(const std::string& id, int32_t value)
{
    DailyChallengeAccomplishment& record = Record(id);
    // The count never goes down: a record of 5 stays 5 when given 3. Unlike IncrementAttemptsMade,
    // this leaves the last-played time alone.
    record.mAttemptsMade = std::max(record.mAttemptsMade, value);
}

void DailyChallengeUserState::RaiseMaxStarCats(const std::string& id, int32_t value)
{
    DailyChallengeAccomplishment& record = Record(id);
    record.mMaxStarCats = std::max(record.mMaxStarCats, value);
}

void DailyChallengeUserState::SetChallengeEnd(const std::string& id, int64_t value)
{
    // Called only for its insertion, so an id with an end time also has a record.
    Record(id);
    mCache->mDailyChallengeEnds[id] = value;
}

void DailyChallengeUserState::GetAdvertTargetingParams(std::map<std::string, std::string>& params, int64_t unixNow)
{
    const int64_t last = mCache->mLastPlayedDailyChallenge;
    // Whole days, rounded down: 90000 seconds give 1, and so do 172799.
    const int64_t days = last == -1 ? -1 : (unixNow - last) / 86400;
    params["daysSincePlayedDailyChallenges"] = FormatString("%" PRId64, days);
    params["NumCurrentDailyChallengeAttempts"] =
        FormatString("%d", GetAttemptsMade(mCache->mCurrentChallengeGuid));
}

} // namespace Tavo
