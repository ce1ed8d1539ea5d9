/*
 * Passes the requests of the cheat panel and the monkey tester on to the application, which both
 * service classes hold by reference, so it must outlive them. The metrics and platform services
 * are fetched at each call, and a request is silently skipped when its service is missing.
 */
#include "app/program/features/ProgramBoardCheats.h"

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <memory>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#include "app/application/WinJXApp.h"

namespace Tavo {

void MakeProgramBoardCheats(WinJXApp& app, AppFeatureSlot<IBoardCheatServices>& cheats)
{
    CheatManager::CreateInstance();
    // The clean-up handed over with the services destroys the cheat registry created above,
    // pairing the two calls.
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
    // The flag is inverted: keeping the device awake (true) passes false to the timer.
    if (IAppPlatformServices* platform = mApp.GetServices().platform)
        platform->SetIdleTimerEnabled(!awake);
}

void ProgramMonkeyServices::LogInfo(const std::string& tag, const std::string& message)
{
    ConnectionLog::LogInfo(__LINE__, tag.c_str(), message);
}

int32_t ProgramMonkeyServices::GetScreenSizeClass() const { return mApp.GetScreenSizeClass(); }

Font* ProgramMonkeyServices::FindFont(const std::string& name)
{
    // The cast is unchecked and relies on the class given to the lookup, so the two must name the
    // same type.
    return static_cast<Font*>(FindUIResource(name.c_str(), Font::StaticRtClass()));
}

void ProgramBoardCheatServices::LoadResourceGroup(const std::string& group) { mApp.LoadResourceGroup(group); }

}  // namespace Tavo

#endif
