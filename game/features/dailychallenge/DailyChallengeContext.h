#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tavo {

class DailyChallenge;
class PlayerDataCache;

// The current daily challenge together with the player's record, as the round's report reads
// them: the stored score, the star tiers it earns, the attempts and the prizes new in the last
// round.
class DailyChallengeContext {
public:
    DailyChallengeContext(DailyChallenge& challenge, PlayerDataCache& player) : mChallenge(&challenge), mPlayer(&player) {}

    int64_t GetScore() const;
    int GetEarnedStars() const;
    int32_t GetCurrentAttemptsMade() const;
    void GetNewRewards(std::vector<std::pair<std::string, int32_t>>& out) const;

private:
    DailyChallenge* mChallenge;
    PlayerDataCache* mPlayer;
};

} // namespace Tavo
