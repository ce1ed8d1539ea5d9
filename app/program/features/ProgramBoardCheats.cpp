#include "app/program/features/ProgramBoardCheats.h"

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <memory>

#include "TavoAppFramework/widgets/debug/CheatManager.h"
#include "app/application/WinJXApp.h"

namespace Tavo {

void MakeProgramBoardCheats(WinJXApp& app, AppFeatureSlot<IBoardCheatServices>& cheats)
{
    CheatManager::CreateInstance();
    cheats.Set(std::make_unique<ProgramBoardCheatServices>(app), [] { CheatManager::DestroyInstance(); });
}

std::string ProgramBoardCheatServices::GetDailyChallengeSelection() const { return mApp.GetDailyChallengeSelection(); }

std::string ProgramBoardCheatServices::NextDailyChallengeSelection(const std::string& current) const
{
    return mApp.GetDailyChallengeConfigValue(current);
}

void ProgramBoardCheatServices::SetDailyChallengeSelection(const std::string& selection)
{
    mApp.SetDailyChallengeSelection(selection);
}

void ProgramBoardCheatServices::ClearSamplingKey()
{
    if (IAppMetrics* metrics = mApp.GetServices().metrics)
        metrics->ClearSamplingKey();
}

void ProgramBoardCheatServices::KeepDeviceAwake(bool awake)
{
    if (IAppPlatformServices* platform = mApp.GetServices().platform)
        platform->SetIdleTimerEnabled(!awake);
}

void ProgramBoardCheatServices::LoadResourceGroup(const std::string& group) { mApp.LoadResourceGroup(group); }

}  // namespace Tavo

#endif
