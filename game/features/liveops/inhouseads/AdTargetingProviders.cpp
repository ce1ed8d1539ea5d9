/*
 * Singleton sources of ad request parameters: each writes its own keys into the map it is handed,
 * replacing a value already stored under the same key.
 */
#include "game/features/liveops/inhouseads/AdTargetingProviders.h"

namespace Tavo {

OverrideMosselParamProvider& OverrideMosselParamProvider::GetInstance()
{
    // Allocated and never deleted, so the reference stays valid even while other static objects
    // are destroyed at exit.
    static OverrideMosselParamProvider* const instance = new OverrideMosselParamProvider();
    return *instance;
}

void OverrideMosselParamProvider::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    for (const auto& [name, value] : mParams)
        params[name] = value;
}

GameModeAdvertTargetingProvider& GameModeAdvertTargetingProvider::GetInstance()
{
    static GameModeAdvertTargetingProvider instance;
    return instance;
}

void GameModeAdvertTargetingProvider::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    params["gameMode"] = mMode ? mMode() : std::string("standard");
}

ScreenResolutionProvider& ScreenResolutionProvider::GetInstance()
{
    static ScreenResolutionProvider instance;
    return instance;
}

void ScreenResolutionProvider::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    // Without a size source both values go out as "0".
    const Size size = mSize ? mSize() : Size{};
    params["Height"] = std::to_string(size.height);
    params["Width"] = std::to_string(size.width);
}

}  // namespace Tavo
