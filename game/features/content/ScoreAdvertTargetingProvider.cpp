/*
 * Looks up the current player's record at each request and writes its last score into the
 * targeting parameters as text.
 */
#include "game/features/content/ScoreAdvertTargetingProvider.h"

#include <string>

#include "TavoAppFramework/core/SystemGofer.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"

namespace Tavo {

ScoreAdvertTargetingProvider& ScoreAdvertTargetingProvider::GetInstance()
{
    static ScoreAdvertTargetingProvider provider;
    return provider;
}

void ScoreAdvertTargetingProvider::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    const PlayerRecord* record = nullptr;
    // A supplied source replaces the player data cache entirely: when it answers null, the cache
    // is not asked and no score is added.
    if (mCurrentUser) {
        record = mCurrentUser();
    } else if (PlayerDataCache* cache = SystemGofer().GetPlayerDataCache()) {
        record = UserTracker(*cache).GetCurrentUser();
    }
    if (record)
        params["MostRecentGameScore"] = std::to_string(static_cast<int32_t>(record->GetLastScore()));
}

} // namespace Tavo
