#pragma once

// Message-center routes of the test game server: the message lists, and the
// clear of a tab, refused when one of the ids to remove is "locked".

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddMessageCenterRoutes(GameServer& server);

} // namespace TavoTest
