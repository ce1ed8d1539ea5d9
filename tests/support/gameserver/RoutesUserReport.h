#pragma once

// The user report routes of the test game server ("updateUser" for players
// logged in with the social network, "updateUserV2" for the others). A
// report must come as a POST with a "txn"; a report whose "txn" is "refused"
// is answered with error 100. Any other report gets the player state of
// UserReportFixtureReply.

#include <string>

#include "gameserver/GameServer.h"

namespace TavoTest {

const std::string& UserReportFixtureReply();
void AddUserReportRoutes(GameServer& server);

} // namespace TavoTest
