#pragma once

// Tournament routes of the test game server: the catalogue and a user's
// progress (which belongs to "u-server" whoever asks).

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddTournamentRoutes(GameServer& server);

} // namespace TavoTest
