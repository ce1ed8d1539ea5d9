#pragma once

// Tournament routes of the test game server: the catalogue and a user's
// progress (which belongs to "u-server" whoever asks).

namespace TavoTest {

class GameServer;

void AddTournamentRoutes(GameServer& server);

} // namespace TavoTest
