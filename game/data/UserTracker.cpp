/*
 * Answers questions about the current player by reading the player data cache through one borrowed
 * pointer. Most answers start from the cache's current user id and, where a record is needed, pass
 * it to a linear search of the record list. The const methods still hand out writable records,
 * because only the pointer is const here.
 */
#include "game/data/UserTracker.h"

namespace Tavo {

PlayerRecord* UserTracker::FindUser(const std::string& id) const
{
    for (PlayerRecord& record : mCache->mRecords)
        if (record.mId == id)
            return &record;
    return nullptr;
}

std::string UserTracker::GetEffectiveUserId(bool inTournamentMode, const std::string& tournamentUserId) const
{
    return inTournamentMode ? tournamentUserId : mCache->GetCurrentUserId();
}

std::string UserTracker::GetUserIdOrEmpty(const std::string& playerServicesId) const
{
    const std::string& id = mCache->GetCurrentUserId();
    return id == PlayerDataCache::kDefaultUserId ? playerServicesId : id;
}

PlayerRecord* UserTracker::FindOrAddUser(const std::string& id, bool allowAdd) const
{
    if (PlayerRecord* found = FindUser(id))
        return found;
    if (!allowAdd)
        return nullptr;
    // The records sit in a vector, so this append may reallocate it and invalidate record pointers
    // obtained earlier, including those from FindUser.
    mCache->mRecords.emplace_back(id);
    return &mCache->mRecords.back();
}

bool UserTracker::PlayerIsLoggedIn() const
{
    const std::string& id = mCache->GetCurrentUserId();
    return !id.empty() && id != PlayerDataCache::kDefaultUserId && FindUser(id) != nullptr &&
           id != mCache->mAppleUserId;
}

bool UserTracker::PlayerIsAppleSignIn() const
{
    const std::string& id = mCache->GetCurrentUserId();
    return mCache->mCounters.mHasAppleSignedIn && !id.empty() && id != PlayerDataCache::kDefaultUserId;
}

int32_t UserTracker::CountRivals() const
{
    int32_t rivals = 0;
    for (const PlayerRecord& record : mCache->mRecords)
        rivals += record.mRival ? 1 : 0;
    return rivals;
}

}  // namespace Tavo
