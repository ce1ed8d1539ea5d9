#pragma once

// Store routes of the test game server beyond receipts: the product list
// (a small catalogue of one coin pack and one free chest; refused with error
// 101 without "countryCode" or with bad common values)
// and the offerwall reward (25 shards; error 101 when the request checksum
// does not match the server's salt).

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddProductRoutes(GameServer& server);

} // namespace TavoTest
