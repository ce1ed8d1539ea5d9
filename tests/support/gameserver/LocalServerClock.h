#pragma once

// The local game server's clock for a test's scope. The server counts its periods (the game's
// week, the day, the hour) from its own clock while the client under test reads another one; a
// test that lets both read the machine's clock fails whenever a period turns over between the
// two readings (the week's boards, quests and tournaments of the server are then not the week the
// client's clock is in). Such a test sets both to one moment away from every turn instead.

#include <ctime>

#include "tools/gameserver/LocalGame.h"

namespace TavoTest {

// The server's clock at `moment` for the scope, running on from it.
class LocalServerClockAt {
public:
    explicit LocalServerClockAt(Json::Int64 moment)
    {
        TavoServer::SetServerClockOffset(moment - static_cast<Json::Int64>(std::time(nullptr)));
    }
    ~LocalServerClockAt() { TavoServer::SetServerClockOffset(0); }
    LocalServerClockAt(const LocalServerClockAt&) = delete;
    LocalServerClockAt& operator=(const LocalServerClockAt&) = delete;
};

// A moment of the current game week days away from the turn of the week, hours from a day's and
// half an hour from an hour's: three days, half an hour and thirty seconds into the week (a
// Friday, 18:30:30 UTC).
inline Json::Int64 MidWeek()
{
    return TavoServer::WeekStart(static_cast<Json::Int64>(std::time(nullptr))) + 3 * 86400 + 1830;
}

}  // namespace TavoTest
