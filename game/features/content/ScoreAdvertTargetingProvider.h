#pragma once

// Adds the player's most recent game score to the ad targeting keys
// ("MostRecentGameScore", the score as a signed 32-bit number); without a
// current player nothing is added.

#include <functional>

#include "game/net/AdvertTargeting.h"

namespace Tavo {

class PlayerRecord;

class ScoreAdvertTargetingProvider : public IAdvertTargetingProvider {
public:
    static ScoreAdvertTargetingProvider& GetInstance();
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;
    // Where the current player's record comes from (default: the service locator's player data).
    void SetCurrentUser(std::function<const PlayerRecord*()> currentUser) { mCurrentUser = std::move(currentUser); }

private:
    std::function<const PlayerRecord*()> mCurrentUser;
};

} // namespace Tavo
