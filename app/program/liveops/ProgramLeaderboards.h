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

// The offline leaderboard's bots from the file shipped beside the bundle, made at the
// application's "OfflineLeaderboard" step (an empty leaderboard when there is none or it is
// damaged).
void MakeProgramOfflineLeaderboard(WinJXApp& app, AppFeatureSlot<OfflineLeaderboard>& offline);

// The player's records down to the current player's and the social login's placeholder, then,
// while the game server cannot be reached, up to ten of the offline leaderboard's bots chosen by
// the player's last weekly high score (a player whose data could not be loaded, the weekly step
// of a player without a social login). Each bot's record takes its name, its drawn score as the
// high score and its lowest score as the unlock score.
void PlaceAmongOfflineOpponents(const WinJXApp& app, PlayerDataCache& player);

}  // namespace Tavo
