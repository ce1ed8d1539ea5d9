/*
 * Forwards the display's questions and commands to one shared set of replaceable hooks. The pause
 * state, the screen width and the screen offset have a built-in answer for when their hook is
 * empty.
 */
#include "game/ingame/hud/HudSupport.h"

#include "engine/2d/Node.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

InGameHudServices& GetInGameHudServices()
{
    // Built on the first call and returned by reference, so a hook set through it takes effect for
    // every later call below.
    static InGameHudServices services;
    return services;
}

namespace HudCalls {

void SetGamePaused(bool paused)
{
    InGameHudServices& s = GetInGameHudServices();
    // Stored before the hook runs, so IsGamePaused already has the new value if the hook asks and
    // no isGamePaused hook is set.
    s.gamePaused = paused;
    if (s.setGamePaused) s.setGamePaused(paused);
}

bool IsGamePaused()
{
    const InGameHudServices& s = GetInGameHudServices();
    // A set hook wins over the stored flag, even right after SetGamePaused.
    return s.isGamePaused ? s.isGamePaused() : s.gamePaused;
}

int32_t ScrimCount()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.scrimCount();
}

bool IsFeatureEnabled(const std::string& name)
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.isFeatureEnabled(name);
}

int32_t ScreenWidth()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.screenWidth ? s.screenWidth() : 640;
}

std::pair<int32_t, int32_t> ScreenOffset()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.screenOffset ? s.screenOffset() : std::pair<int32_t, int32_t>{0, 0};
}

bool IsPlayStarted()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.isPlayStarted();
}

bool IsCharacterFinisherActive()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.isCharacterFinisherActive();
}

bool IsLastHurrahExhausted()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.isLastHurrahExhausted();
}

void PostSound(const std::string& event)
{
    ScreenServiceCalls::PostSound(event);
}

} // namespace HudCalls

} // namespace Tavo
