#pragma once

// The leaderboards the application runs: the services of their screens (the player's records,
// the server's limits and clock, the replays, fetches and social requests through the
// application) and the weekly leaderboard's requests, fetched on each main menu.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

class WeeklyLeaderboardHost;
class WinJXApp;

// Made at the application's "Tournaments" step; without a network service or request addresses
// the slot holds the screens' services alone.
void MakeProgramLeaderboards(WinJXApp& app, AppFeatureSlot<WeeklyLeaderboardHost>& weekly);

}  // namespace Tavo
