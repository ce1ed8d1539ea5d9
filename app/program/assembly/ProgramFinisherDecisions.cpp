#include "app/program/assembly/ProgramFinisherDecisions.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "app/program/screens/ShellScreens.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserTracker.h"
#include "game/features/liveops/inhouseads/AdTargetingProviders.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/tournaments/TourFeature.h"

namespace Tavo {

Finisher::DecisionSources MakeFinisherDecisionSources(const ShellScreens& screens, PlayerDataCache* player)
{
    Finisher::DecisionSources sources;
    sources.highScore = [&screens, player] {
        return std::max(screens.GetLastRound().best, player ? player->mCounters.mOfflineHighScore : 0);
    };
    sources.gamesPlayed = [player] { return player ? player->mCounters.mGamesPlayed : 0; };
    sources.balance = [](int32_t type) { return CurrencyManager::GetInstance().GetBalance(type); };
    sources.lifetimeSpent = [player] {
        const PlayerRecord* record = player ? UserTracker(*player).GetCurrentUser() : nullptr;
        return record ? record->mLifeTimeSpent : 0.0;
    };
    sources.tournamentActive = [] {
        TourFeature* tournaments = TourFeature::GetInstance();
        return tournaments != nullptr && tournaments->GetController().IsInTournamentMode();
    };
    // The live-ops parameters the server's in-house ad replies set ("" for one never set, which is
    // kept so, as the live operations' own conditions keep it: the next ad request carries it).
    sources.serverParameter = [](const std::string& key) {
        return OverrideMosselParamProvider::GetInstance().GetParam(key);
    };
    sources.nowSeconds = [] { return static_cast<int64_t>(std::time(nullptr)); };
    return sources;
}

}  // namespace Tavo
