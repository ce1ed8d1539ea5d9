#pragma once

// The tournaments the application runs: their requests over the application's network service
// on the server clock, their replays checked against the rounds' configurations and content, the
// relay of the loadout's changes to the referee, their rewards through the store's claim, their
// telemetry, and what the tournament screens ask of the application.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

class TourFeature;
class WinJXApp;

// Made at the application's "Tournaments" step, or before it when the connected data's start-up
// asks for the tournaments; without a network service the slot stays empty.
void MakeProgramTournaments(WinJXApp& app, AppFeatureSlot<TourFeature>& tournaments);

}  // namespace Tavo
