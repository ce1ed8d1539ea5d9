#include "TavoAppFramework/app/LeaderboardDrivers.h"

namespace Tavo {

std::unique_ptr<ILeaderboardDriver> CreateNullLeaderboardDriver()
{
    return std::make_unique<NullLeaderboardDriver>();
}

std::unique_ptr<IAchievementDriver> CreateNullAchievementDriver()
{
    return std::make_unique<NullAchievementDriver>();
}

} // namespace Tavo
