#pragma once

// The spin board the application runs: its balance on the server clock and the registry, its
// claims and tutorial requests through the connected data, the store's products and the rewarded
// ad for a spin, its popups, views and loader over the application's screens, and what the main
// menu asks of it.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

class SpinBoardFeature;
class WinJXApp;

// Made at the application's "Tournaments" step, after the store; without a network service the
// slot stays empty.
void MakeProgramSpinBoard(WinJXApp& app, AppFeatureSlot<SpinBoardFeature>& spinBoard);

}  // namespace Tavo
