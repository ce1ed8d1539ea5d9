#include "game/features/liveops/inhouseads/AdTargetingProviders.h"

#include <algorithm>

namespace Tavo {

namespace {
bool AllOf(const std::string& text, size_t length, bool (*test)(char))
{
    return text.size() == length && std::all_of(text.begin(), text.end(), test);
}
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
}  // namespace

OverrideMosselParamProvider& OverrideMosselParamProvider::GetInstance()
{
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
    const Size size = mSize ? mSize() : Size{};
    params["Height"] = std::to_string(size.height);
    params["Width"] = std::to_string(size.width);
}

BrandConnectInfoVtr::BrandConnectInfoVtr(const std::string& appKey, const std::string& testId)
    : mAppKey(AllOf(appKey, 8, IsLowerHex) ? appKey : std::string()),
      mTestId(AllOf(testId, 7, IsLowerLetter) ? testId : std::string())
{
}

}  // namespace Tavo
