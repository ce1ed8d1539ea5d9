#pragma once

// Store routes of the test game server: receipt validation. A receipt
// "bad-receipt" is refused with error 100; any other is accepted and answered
// with new totals and the rewards of the orders "order-1" and "order-2".
// Rewarded-video tracking refuses the board "capped" and every free-coins
// reward as over the cap, and reports the usage counts either way.

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddStoreRoutes(GameServer& server);

} // namespace TavoTest
