#pragma once

struct FeatureServices;

namespace Tavo {

class WinJXApp;
class ShellScreens;

// Leaving a round from its pause screen, to the main menu or into the same round again: the
// round's own pieces end with it (its finishers and gem character, the rare gem it played, the
// daily challenge that ran it, the tournament it counted for), so the next round starts clean and
// nothing of the abandoned one is left current behind the menu. The price the round paid at its
// start is not given back: the pause screen says so before the player confirms.
void InstallRoundExits(FeatureServices& services, WinJXApp& app, ShellScreens& screens);

} // namespace Tavo
