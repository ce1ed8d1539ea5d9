#pragma once

// What the board's cheat panel reaches through the application: the daily-challenge
// selection and its configuration, the metrics sampling key, keeping the device awake while
// the monkey tester plays, and resource groups. Everything else the panel asks about (the
// rare-gem power, the character manager) is not the application's: its seams are declared
// NotOnThisPlatform and stay unset.
// Built only with the debug tools.

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include "app/application/AppFeatureSlot.h"
#include "game/ingame/board/debug/GameBoardCheats.h"
#include "game/ingame/board/debug/RandomMonkeyTester.h"

namespace Tavo {

class WinJXApp;

// Made with the application, with the cheat screen's registry, where the main menu and the board
// register their cheats. It sets the board cheats' hooks that reach the application: the
// daily-challenge selection and its configuration, the metrics sampling key, keeping the device
// awake and resource groups; and the monkey's support log, fonts and screen-size class.
void MakeProgramBoardCheats(WinJXApp& app, AppFeatureSlot<BoardCheatServices>& cheats);

} // namespace Tavo

#endif
