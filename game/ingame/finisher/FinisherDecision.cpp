#include "game/ingame/finisher/FinisherDecision.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "TavoAppFramework/core/MTRand.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/support/GemColors.h"

namespace Tavo {

namespace FinisherDecisionValues {

float ScoreDeltaPercent(int64_t score, int64_t highScore) {
    const double q = highScore >= 1 ? static_cast<double>(score) / static_cast<double>(highScore) : 1.0;
    return static_cast<float>(std::min(q, 1.0) * 100.0);
}

int32_t SurfacingRoll(int64_t nowSeconds) {
    MTRand generator;
    generator.SetSeed(static_cast<uint32_t>(nowSeconds));
    return static_cast<int32_t>(generator.Generate() % 100u);
}

int32_t ColorDuduDestroyed(const KruspCore::KruspLogic& engine, const std::string& colorName) {
    const int index = KruspCore::GemColors().GetColorIndex(colorName);
    const std::vector<int> counts = engine.GetBoard()->GetRemovedCountsPerColor();
    // Colours count from 1; an index the table does not hold counts nothing.
    if (index < 1 || static_cast<size_t>(index) > counts.size()) return 0;
    return counts[static_cast<size_t>(index - 1)];
}

std::string GameMode(bool dailyChallenge, bool tournament) {
    if (dailyChallenge) return "dc";
    return tournament ? "KChamp" : "standard";
}

}  // namespace FinisherDecisionValues

bool CharacterDecisionLogic::IsReached() const {
    const double now = Current();
    return !std::isnan(now) && mCounter <= now;
}

float CharacterDecisionLogic::GetProgressPercent() const {
    if (mTarget == 0.0) return 0.0f;
    return static_cast<float>((mTarget - (mCounter - Current())) * 100.0 / mTarget);
}

std::string CharacterDecisionLogic::Describe() const {
    std::ostringstream out;
    out << Current() << " --> " << mCounter;
    return out.str();
}

}  // namespace Tavo
