#include "game/features/leaderboards/LeaderboardServices.h"

#include "TavoAppFramework/core/MessageDispatcher.h"

namespace Tavo {

LeaderboardServices& GetLeaderboardServices()
{
    static LeaderboardServices services;
    return services;
}

PlayerDataCache* LeaderboardPlayerData()
{
    const auto& data = GetLeaderboardServices().playerData;
    return data ? data() : nullptr;
}

bool LeaderboardNetworkAvailable()
{
    const auto& network = GetLeaderboardServices().networkAvailable;
    return !network || network();
}

void SendLeaderboardMessage(int32_t id, void* payload)
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(id, payload);
}

}  // namespace Tavo
