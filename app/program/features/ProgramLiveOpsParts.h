#pragma once

// The live operations the application runs: the action words' services over the application's
// screens, store, events pages, links, connected data, rare-gem offer and spin board; the main
// menu's feature promotions; the message center with its inbox in the player data and its pages
// in the in-app browser; and the grants the words ask of the game server. (ProgramLiveOps is the
// program's own part of them: gift links, the offerwall's reward, the in-house creative.)

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

struct LiveOpsParts;
class WinJXApp;

// Made at the application's "LiveOps" step; without user folders the slot holds the action
// words' services alone.
void MakeProgramLiveOps(WinJXApp& app, AppFeatureSlot<LiveOpsParts>& liveOps);

}  // namespace Tavo
