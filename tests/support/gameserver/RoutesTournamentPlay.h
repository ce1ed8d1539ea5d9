#pragma once

// Tournament routes of the test game server with generated tournaments: the catalogue, a
// user's progress, leaderboards, replay data and pokes. Tournament i (1-based) is "tour-i";
// odd ones run around the given server time, even ones ended a day before it. Every
// leaderboard lists players "p1".."pN" (best first) and the asking user; replay data exists
// for those players only.

#include <cstdint>

#include "gameserver/GameServer.h"

namespace TavoTest {

struct GeneratedTours {
    int64_t serverNow = 1700000000;
    int tourCount = 3;
    int playersPerBoard = 5;
};

void AddTournamentPlayRoutes(GameServer& server, const GeneratedTours& tours = GeneratedTours());

} // namespace TavoTest
