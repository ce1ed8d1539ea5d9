#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/data/PlayerDataCache.h"

namespace Tavo {

// A light view over the player's daily-challenge progress in the player data cache: users build
// one on the stack, read or change a value and drop it; nothing is copied. Looking up a challenge
// id that has no record inserts a zero record, readers included, so it is saved with the player.
class DailyChallengeUserState {
public:
    explicit DailyChallengeUserState(PlayerDataCache& cache) : mCache(&cache) {}
    virtual ~DailyChallengeUserState() = default;

    // A new id (or an empty one) zeroes the score and the new-star flags; an empty id also
    // forgets the progress on every challenge.
    void SetCurrentChallengeGuid(const std::string& id);
    const std::string& GetCurrentChallengeGuid() const { return mCache->mCurrentChallengeGuid; }

    void ClearNewStars() { mCache->mDailyChallengeNewStars.fill(false); }
    // tierIndex 0..2.
    void MarkNewStar(int tierIndex);
    // star 1..3.
    bool IsNewStar(int star) const;
    bool HasReachedStars(int stars) const;

    int64_t GetScore() const { return mCache->mDailyChallengeScore; }
    void SetScore(int64_t score) { mCache->mDailyChallengeScore = score; }
    int64_t GetHighScore(const std::string& id) { return Record(id).mHighScore; }
    void SetHighScore(const std::string& id, int64_t value) { Record(id).mHighScore = value; }
    int32_t GetAttemptsMade(const std::string& id) { return Record(id).mAttemptsMade; }
    // Also stamps the last-played time with the wall clock (Unix seconds).
    void IncrementAttemptsMade(const std::string& id, int64_t unixNow);
    void RaiseAttemptsMade(const std::string& id, int32_t value);
    int32_t GetMaxStarCats(const std::string& id) { return Record(id).mMaxStarCats; }
    void RaiseMaxStarCats(const std::string& id, int32_t value);
    void SetChallengeEnd(const std::string& id, int64_t value);
    int64_t GetLastPlayed() const { return mCache->mLastPlayedDailyChallenge; }

    // "daysSincePlayedDailyChallenges" (-1 for never) and "NumCurrentDailyChallengeAttempts".
    void GetAdvertTargetingParams(std::map<std::string, std::string>& params, int64_t unixNow);

private:
    DailyChallengeAccomplishment& Record(const std::string& id);

    PlayerDataCache* mCache;
};

} // namespace Tavo
