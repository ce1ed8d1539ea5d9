/*
 * Copies a tournament rule set into the engine's tournament configuration, converting seconds to
 * ticks on the way, and then switches the engine to that configuration.
 */
#include "game/core/config/RuleSetConfig.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigKeys.h"

namespace Tavo {

namespace {

// The engine's configuration selector for the tournament configuration.
constexpr int kTournamentConfigKind = 2;

int RuleSetDurationTicks(int seconds)
{
    // The product is formed in 64 bits because int could overflow: 60 seconds give 6000 ticks,
    // while 30,000,000 seconds would give 3,000,000,000 and are held at the int maximum.
    const int64_t ticks = static_cast<int64_t>(seconds) * KruspCore::ConfigKeys::kTicksPerSecond;
    return static_cast<int>(std::clamp<int64_t>(ticks, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

}  // namespace

void ApplyRuleSetToConfig(const ITourRulesetValues* ruleSet, KruspCore::KruspLogic& logic)
{
    if (ruleSet == nullptr)
        return;
    KruspCore::Config& config = *logic.GetTournamentConfig();
    config.gameDuration = RuleSetDurationTicks(ruleSet->GetGameDurationSeconds());
    config.colors = ruleSet->GetColorIndices();
    config.boardSeed = ruleSet->GetBoardSeed();
    KruspCore::ApplyRuleSetSpeedOptions(config, ruleSet->IsEternalBlazingSpeed(), ruleSet->IsFastGemDrop());
    // Selected last, so the configuration is already filled when the engine switches to it.
    logic.SelectConfig(kTournamentConfigKind);
}

}  // namespace Tavo
