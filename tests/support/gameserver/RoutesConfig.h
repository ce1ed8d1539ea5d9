#pragma once

// Configuration routes of the test game server: the client configuration,
// the finisher and character configurations and the local notifications.

#include <string>

#include "gameserver/GameServer.h"

namespace TavoTest {

// The client configuration reply the config routes answer with.
const std::string& ClientConfigFixtureReply();

void AddConfigRoutes(GameServer& server);

} // namespace TavoTest
