#include "game/core/scoring/MatchScore.h"

#include <cstdint>

#include "game/core/api/IRulesContext.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/support/ScoreArithmetic.h"

namespace KruspCore {

using ScoreArithmetic::Wrap;

void MatchScore::Reset() {
    m_matchMultiplier = 1;
    if (m_sums != nullptr) m_sums->MoveMatch(m_total, 0);
    m_total = 0;
}

ScoreValue* MatchScore::AddPoints(int points, int time, bool alwaysMultiply) {
    const int engineMultiplier = m_context->GetMultiplier();
    int v = points;
    if (alwaysMultiply || engineMultiplier >= 1) {
        v = Wrap(static_cast<int64_t>(points) * Wrap(static_cast<int64_t>(m_matchMultiplier) + engineMultiplier));
    }
    // Score modifiers never turn an empty award into points.
    if (points >= 1) {
        const int delta = m_context->GetScoreDelta();
        if (delta >= 1) v = Wrap(static_cast<int64_t>(v) + delta);
        const int duringGame = m_context->GetScoreDeltaDuringGame();
        if (duringGame >= 1) v = Wrap(static_cast<int64_t>(v) + duringGame);
        // A whole-number factor, multiplied exactly and wrapped like every other step of the
        // award: an award too large for single precision keeps its last digits, and one beyond
        // the 32-bit range comes out as the same number on every machine replaying the round.
        const int bonusMultiplier = m_context->GetScoreBonusMultiplier();
        if (bonusMultiplier > 1)
            v = Wrap(static_cast<int64_t>(v) * bonusMultiplier);
    }
    const int before = m_total;
    m_total = Wrap(static_cast<int64_t>(m_total) + v);
    if (m_sums != nullptr) m_sums->MoveMatch(before, m_total);
    KruspScoreKeeper* keeper = m_context->GetScoreKeeper();
    return keeper != nullptr ? keeper->GetScoreValuePool().AcquireTyped(v, time) : nullptr;
}

}  // namespace KruspCore
