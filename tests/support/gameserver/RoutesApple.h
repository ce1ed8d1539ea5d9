#pragma once

// Sign in with Apple routes of the test game server. The validation answers
// by "apple_id": "ap-<word>" gets the status word <word> ("merge", "success",
// "failed", "conflict", "confirm", "Success"); "ap-conflict-half" is a
// conflict without the current profile. The profile sync checks its checksum
// with the salt given (error 101 on a mismatch); the link answers "Success"
// for "ap-Success" and "success" otherwise.

#include <string>

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddAppleRoutes(GameServer& server, const std::string& requestSalt);

} // namespace TavoTest
