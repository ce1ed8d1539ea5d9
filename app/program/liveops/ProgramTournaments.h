#pragma once

// The tournaments the application runs: their requests over the application's network service
// on the server clock, their replays checked against the rounds' configurations and content, the
// relay of the loadout's changes to the referee, their rewards through the store's claim, their
// telemetry, and what the tournament screens ask of the application.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

struct ContestBoostCriteria;
class PlayerRecord;
class TourController;
class TourFeature;
class WinJXApp;

// Made at the application's "Tournaments" step, or before it when the connected data's start-up
// asks for the tournaments; without a network service the slot stays empty.
void MakeProgramTournaments(WinJXApp& app, AppFeatureSlot<TourFeature>& tournaments);

// The current contest's boost criteria for the loadout; false outside tournament mode.
bool ReadContestBoostCriteria(const TourController& controller, ContestBoostCriteria& out);

// The current tournament's entry was charged: its rare-gem rule decides the way into the round
// (straight to the loadout when no gem is allowed, the contest's own gem offered when it names
// one, the usual offer otherwise).
void EnterCurrentTourRound(WinJXApp& app);

// A round has begun: a contest's entry charged for it can no longer be refunded (nothing without
// the tournaments).
void ConsumeCurrentTourEntry(WinJXApp& app);

// Plays a leaderboard record's replay (the player's own best round, or a rival's fetched one);
// false when it cannot be played here.
bool PlayRecordReplay(WinJXApp& app, const PlayerRecord& player);

// Reads the last game's replay file and plays it when it could be read (the loadout's replay
// popup); a file that cannot be read is logged and nothing else happens.
void PlayLastGameReplay(WinJXApp& app);

}  // namespace Tavo
