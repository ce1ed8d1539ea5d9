/*
 * Answers ISyncPlayerData from a PlayerDataCache it holds by reference, so a write made here is at
 * once what the rest of the game reads. The daily challenge pair copies four cache fields out to a
 * plain struct and back. User questions go through a UserTracker built for each call over the same
 * cache, so the adapter itself keeps no user state.
 */
#include "game/data/sync/PlayerDataCacheAdapter.h"

#include "game/data/UserTracker.h"

namespace Tavo {

SyncDailyChallengeState PlayerDataCacheAdapter::GetDailyChallengeState() const
{
    SyncDailyChallengeState state;
    state.mScore = mCache.mDailyChallengeScore;
    state.mAccomplishments = mCache.mAccomplishments;
    state.mChallengeId = mCache.mCurrentChallengeGuid;
    state.mLastPlayed = mCache.mLastPlayedDailyChallenge;
    return state;
}

void PlayerDataCacheAdapter::SetDailyChallengeState(const SyncDailyChallengeState& state)
{
    mCache.mDailyChallengeScore = state.mScore;
    mCache.mAccomplishments = state.mAccomplishments;
    mCache.mCurrentChallengeGuid = state.mChallengeId;
    mCache.mLastPlayedDailyChallenge = state.mLastPlayed;
}

PlayerRecord* PlayerDataCacheAdapter::CurrentRecord()
{
    return UserTracker(mCache).GetCurrentUser();
}

PlayerRecord& PlayerDataCacheAdapter::FindOrCreateCurrentRecord()
{
    // The result is dereferenced without a test, so this relies on FindOrAddUser giving a record
    // for the current id.
    return *UserTracker(mCache).FindOrAddUser(mCache.GetCurrentUserId(), true);
}

std::vector<PlayerRecord*> PlayerDataCacheAdapter::AllRecords()
{
    // The pointers refer to the cache's own records: edits reach the cache, and a change to
    // mRecords can leave them stale.
    std::vector<PlayerRecord*> all;
    all.reserve(mCache.mRecords.size());
    for (PlayerRecord& record : mCache.mRecords)
        all.push_back(&record);
    return all;
}

bool PlayerDataCacheAdapter::PlayerIsLoggedIn() const
{
    return UserTracker(mCache).PlayerIsLoggedIn();
}

bool PlayerDataCacheAdapter::PlayerIsAppleSignIn() const
{
    return UserTracker(mCache).PlayerIsAppleSignIn();
}

}  // namespace Tavo
