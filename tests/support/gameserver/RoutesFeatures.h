#pragma once

// Feature routes of the test game server: the boost configuration, the
// upgrade or unlock of a boost (the boost "locked" is refused with error 100
// and a "reason"), boost progress and reset, the quest board (which names the
// quest player "q-77") and the high-score reset. Every route refuses bad
// common values with error 101.

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddFeatureRoutes(GameServer& server);

} // namespace TavoTest
