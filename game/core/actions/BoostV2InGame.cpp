/*
 * Looks up a boost's feedback time, falling back to the default for null, other boost types and
 * missing settings.
 */
#include "game/core/actions/BoostV2InGame.h"

namespace Tavo {

float GetBoostFeedbackTime(const KruspCore::BoostV2* boost) {
    const auto* inGame = dynamic_cast<const BoostV2InGame*>(boost);
    if (inGame == nullptr || inGame->GetParticleFeedback() == nullptr) return BoostV2InGame::kDefaultFeedbackTime;
    return inGame->GetParticleFeedback()->time;
}

} // namespace Tavo
