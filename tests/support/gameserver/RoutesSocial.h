#pragma once

// Social routes of the test game server: the friends leaderboard (a POST
// carrying "friendsFBData"), scrapbooks, pokes, rival flags, gift validation
// and rare-gem shares.
//
// Pokes: the recipient "nobody" fails, "counted" gets a "PokeCount" of 3.
// Rivals: "caps" gets the result "Success" (not "success"); a flagged rival
// is confirmed flagged. Gifts: the reply is chosen by "gift_id", see
// GiftFixtureReply.

#include <string>

#include "gameserver/GameServer.h"

namespace TavoTest {

// The validation reply of a gift id (an empty reply for an unknown one).
std::string GiftFixtureReply(const std::string& giftId);
void AddSocialRoutes(GameServer& server);

} // namespace TavoTest
