#pragma once

// The leaderboards the application runs: the services of their screens (the player's records,
// the server's limits and clock, the replays, fetches and social requests through the
// application) and the weekly leaderboard's requests, fetched on each main menu.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

class OfflineLeaderboard;
class PlayerDataCache;
class WeeklyLeaderboardHost;
class WinJXApp;

// Made at the application's "Tournaments" step; without a network service or request addresses
// the slot holds the screens' services alone.
void MakeProgramLeaderboards(WinJXApp& app, AppFeatureSlot<WeeklyLeaderboardHost>& weekly);

// The offline leaderboard's bots from the resource packs, made at the application's
// "OfflineLeaderboard" step (an empty leaderboard when the packs hold none).
void MakeProgramOfflineLeaderboard(WinJXApp& app, AppFeatureSlot<OfflineLeaderboard>& offline);

// The player's records down to the current player's, with the offline leaderboard's bots around
// it, chosen by last week's high score (a player whose data could not be loaded, the weekly step
// of a player without a social login). Without an offline leaderboard the records stay as they
// are.
void PlaceAmongOfflineOpponents(const WinJXApp& app, PlayerDataCache& player);

}  // namespace Tavo
