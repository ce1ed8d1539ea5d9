#pragma once

// The developers' build: what the main menu's cheats read and change in this program.

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

namespace Tavo {

class WinJXApp;
struct MainMenuCheatServices;

// Sets every hook of the main menu's cheats that this program has something behind; the ones it
// has nothing for are declared so in the record and their rows say so.
void InstallMainMenuCheats(MainMenuCheatServices& cheats, WinJXApp& app);

}  // namespace Tavo

#endif
