/*
 * Answers feature-switch questions straight from the map inside the player data cache, so asking
 * can add to that shared map.
 */
#include "game/features/liveops/targeting/ThrottleProvider.h"

#include "TavoAppFramework/core/SystemGofer.h"
#include "game/data/PlayerDataCache.h"

namespace Tavo {

ThrottleProvider::ThrottleProvider() : ThrottleProvider(SystemGofer().GetPlayerDataCache()) {}

ThrottleProvider::ThrottleProvider(PlayerDataCache* cache) : mSwitches(cache != nullptr ? &cache->mThrottles : nullptr)
{
}

bool ThrottleProvider::IsEnabled(const std::string& name)
{
    // Before the player data exists every switch reads off.
    if (mSwitches == nullptr)
        return false;
    // try_emplace leaves an existing flag untouched and inserts false only for a new name.
    return mSwitches->try_emplace(name, false).first->second;
}

}  // namespace Tavo
