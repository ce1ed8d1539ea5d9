#pragma once

// Who the current player is, answered from the player data: made on the spot
// wherever the question comes up and thrown away afterwards, so it always
// sees the current user.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/PlayerDataCache.h"

namespace Tavo {

class UserTracker {
public:
    explicit UserTracker(PlayerDataCache& cache) : mCache(&cache) {}

    std::vector<PlayerRecord>& GetUserList() const { return mCache->mRecords; }
    // The first record with exactly this id; null when there is none.
    PlayerRecord* FindUser(const std::string& id) const;
    PlayerRecord* GetCurrentUser() const { return FindUser(mCache->GetCurrentUserId()); }
    const std::string& GetUserId() const { return mCache->GetCurrentUserId(); }
    const std::string& GetAppleId() const { return mCache->mAppleUserId; }
    // The tournament's own user id while a tournament is being played.
    std::string GetEffectiveUserId(bool inTournamentMode, const std::string& tournamentUserId) const;
    // The current id, or for the default user the player-services id (may be empty).
    std::string GetUserIdOrEmpty(const std::string& playerServicesId) const;
    // Appends an empty record with this id when there is none and `allowAdd`.
    PlayerRecord* FindOrAddUser(const std::string& id, bool allowAdd) const;

    // Logged in with the social network: a current id that is not the default
    // user, has a record, and is not the Apple user id.
    bool PlayerIsLoggedIn() const;
    bool PlayerIsAppleSignIn() const;
    int32_t CountRivals() const;
    int32_t GetUserCount() const { return static_cast<int32_t>(mCache->mRecords.size()); }

private:
    PlayerDataCache* mCache;
};

}  // namespace Tavo
