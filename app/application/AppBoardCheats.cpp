/*
 * Forwards the board's debug requests to the application or its optional services; without the
 * debug tools it compiles to nothing.
 */
#include "app/application/AppBoardCheats.h"

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include "app/application/WinJXApp.h"

namespace Tavo {

std::string AppBoardCheatServices::GetDailyChallengeSelection() const
{
    return mApp.GetDailyChallengeSelection();
}

std::string AppBoardCheatServices::NextDailyChallengeSelection(const std::string& current) const
{
    // The configuration chains the selections: the value stored under the current one is the next.
    return mApp.GetDailyChallengeConfigValue(current);
}

void AppBoardCheatServices::SetDailyChallengeSelection(const std::string& selection)
{
    mApp.SetDailyChallengeSelection(selection);
}

void AppBoardCheatServices::ClearSamplingKey()
{
    if (IAppMetrics* metrics = mApp.GetServices().metrics)
        metrics->ClearSamplingKey();
}

void AppBoardCheatServices::KeepDeviceAwake(bool awake)
{
    // The flag is inverted: awake true passes false to the idle timer.
    if (IAppPlatformServices* platform = mApp.GetServices().platform)
        platform->SetIdleTimerEnabled(!awake);
}

void AppBoardCheatServices::LoadResourceGroup(const std::string& group)
{
    mApp.LoadResourceGroup(group);
}

} // namespace Tavo

#endif
