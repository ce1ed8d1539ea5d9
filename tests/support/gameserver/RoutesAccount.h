#pragma once

// Account routes of the test game server: the wallet (either login path),
// the nickname registration under the host root ("/events/storeName.php")
// and the legal trackers.
//
// Nicknames: "taken" is refused with the code "3" (text), "odd" with the
// unknown code 9, "numeric" gets the integer status 1; any other is accepted
// (with a stray code 2 that must not matter).

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddAccountRoutes(GameServer& server);

} // namespace TavoTest
