/*
 * Adds awards to one gem id's total in wrapping integer arithmetic, moving any followed sums along
 * with it.
 */
#include "game/core/scoring/GemScore.h"

#include <cstdint>

#include "game/core/api/IRulesContext.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/support/ScoreArithmetic.h"

namespace KruspCore {

using ScoreArithmetic::Wrap;

void GemScore::Reset() {
    m_gemMultiplier = 1;
    // Must run before m_total is zeroed, or the sums would keep the old amount.
    if (m_sums != nullptr) m_sums->MoveGem(m_total, 0);
    m_total = 0;
    m_scored = false;
}

ScoreValue* GemScore::AddPoints(int points, int time, bool alwaysMultiply, bool neverMultiply) {
    const int engineMultiplier = m_context->GetMultiplier();
    int v = points;
    // neverMultiply wins over both other conditions; 50 points at gem multiplier 1 and engine
    // multiplier 2 give 150.
    if ((alwaysMultiply || engineMultiplier >= 1) && !neverMultiply) {
        v = Wrap(static_cast<int64_t>(points) * Wrap(static_cast<int64_t>(m_gemMultiplier) + engineMultiplier));
    }
    const int before = m_total;
    m_total = Wrap(static_cast<int64_t>(m_total) + v);
    if (m_sums != nullptr) m_sums->MoveGem(before, m_total);
    KruspScoreKeeper* keeper = m_context->GetScoreKeeper();
    // Without a keeper the total has still grown.
    return keeper != nullptr ? keeper->GetScoreValuePool().AcquireTyped(v, time) : nullptr;
}

}  // namespace KruspCore
