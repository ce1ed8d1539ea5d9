/*
 * Passes the leaderboard screens' questions and requests on to one shared set of hooks that the
 * application fills, and holds the id handed from a statistics opener to the screen.
 */
#include "game/features/leaderboards/LeaderboardServices.h"

#include <ctime>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"

namespace Tavo {

LeaderboardServices& GetLeaderboardServices()
{
    static LeaderboardServices services;
    return services;
}

PlayerDataCache* LeaderboardPlayerData()
{
    return GetLeaderboardServices().playerData();
}

bool LeaderboardNetworkAvailable()
{
    const auto& network = GetLeaderboardServices().networkAvailable;
    return network.CallOr(true);
}

int64_t LeaderboardNow() { return GetLeaderboardServices().now.CallOr(static_cast<int64_t>(std::time(nullptr))); }

namespace {
std::string& StatsTarget()
{
    // Built on first use. The getter returns a reference to this same string, so a later set
    // changes what an earlier caller holds.
    static std::string id;
    return id;
}
}  // namespace

void SetStatsTargetUserId(const std::string& id)
{
    StatsTarget() = id;
}

const std::string& GetStatsTargetUserId()
{
    return StatsTarget();
}

void SetLeaderboardGameState(int32_t state)
{
    GetLeaderboardServices().setGameState(state);
}

bool LeaderboardFlag(const std::string& key)
{
    return GetLeaderboardServices().readFlag(key);
}

void SetLeaderboardFlag(const std::string& key, bool value)
{
    GetLeaderboardServices().writeFlag(key, value);
}

void SendLeaderboardMessage(int32_t id, void* payload)
{
    // Without a dispatcher the message is dropped, and the payload stays the caller's to release.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(id, payload);
}

}  // namespace Tavo
