// The current daily challenge with the player's record, for the round's report.

#include "game/features/dailychallenge/DailyChallengeContext.h"

#include "game/features/dailychallenge/DailyChallenge.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"

namespace Tavo {

int64_t DailyChallengeContext::GetScore() const
{
    return DailyChallengeUserState(*mPlayer).GetScore();
}

// Worked out anew from the stored score on each call; nothing is cached here, so the answer
// follows the player's record.
int DailyChallengeContext::GetEarnedStars() const
{
    return mChallenge->GetStarsForScore(GetScore());
}

// Attempts are stored per challenge, so the current challenge's guid is looked up first and then
// used as the key.
int32_t DailyChallengeContext::GetCurrentAttemptsMade() const
{
    DailyChallengeUserState user(*mPlayer);
    return user.GetAttemptsMade(user.GetCurrentChallengeGuid());
}

void DailyChallengeContext::GetNewRewards(std::vector<std::pair<std::string, int32_t>>& out) const
{
    mChallenge->GetNewRewards(out);
}

} // namespace Tavo
