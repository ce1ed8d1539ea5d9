/*
 * Creates the cheat registry, fills a set of callbacks that let the board's cheats and the monkey
 * tester reach the application, and hands both to a feature slot. The callbacks hold a reference
 * to the application and ask it for its services when they run, so the application must outlive
 * them.
 */
#include "app/program/screens/ProgramBoardCheats.h"

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <memory>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#include "app/application/WinJXApp.h"

namespace Tavo {

void MakeProgramBoardCheats(WinJXApp& app, AppFeatureSlot<BoardCheatServices>& cheats)
{
    // ProgramCheatScreen::Open returns false while there is no registry instance.
    CheatManager::CreateInstance();
    auto services = std::make_unique<BoardCheatServices>();
    services->dailyChallengeSelection = [&app] { return app.GetDailyChallengeSelection(); };
    // The configuration's entry for `current` ("default" stands for the default entry).
    services->nextDailyChallengeSelection = [&app](const std::string& current) {
        return app.GetDailyChallengeConfigValue(current);
    };
    services->setDailyChallengeSelection = [&app](const std::string& selection) {
        app.SetDailyChallengeSelection(selection);
    };
    services->clearSamplingKey = [&app] {
        if (IAppMetrics* metrics = app.GetServices().metrics)
            metrics->ClearSamplingKey();
    };
    // The flag is inverted on its way to the platform: awake true becomes
    // SetIdleTimerEnabled(false), and false turns the idle timer back on.
    services->keepDeviceAwake = [&app](bool awake) {
        if (IAppPlatformServices* platform = app.GetServices().platform)
            platform->SetIdleTimerEnabled(!awake);
    };
    services->loadResourceGroup = [&app](const std::string& group) { app.LoadResourceGroup(group); };

    MonkeyServices& monkey = services->monkey;
    monkey.logInfo = [](const std::string& tag, const std::string& message) {
        ConnectionLog::LogInfo(__LINE__, tag.c_str(), message);
    };
    monkey.screenSizeClass = [&app] { return app.GetScreenSizeClass(); };
    monkey.findFont = [](const std::string& name) {
        return static_cast<Font*>(FindUIResource(name.c_str(), Font::StaticRtClass()));
    };
    // Ownership of the services moves away here, so every hook, the monkey's included, has to be
    // set before this line. The second argument undoes CreateInstance above.
    cheats.Set(std::move(services), [] { CheatManager::DestroyInstance(); });
}

}  // namespace Tavo

#endif
