#pragma once

#include "game/core/scoring/ScoreSums.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class IRulesContext;
class ScoreValue;

// The running total of the awards credited to one gem id (a gem's own bonus, or every gem its
// blast destroyed).
class GemScore : public IPoolObject {
public:
    static constexpr int kPreallocated = 350;

    explicit GemScore(IRulesContext* context) : m_context(context) {}

    void Reset() override;
    // The total as a single-precision float.
    float GetTotal() const { return static_cast<float>(m_total); }
    int GetRawTotal() const { return m_total; }
    // Applies the gem multiplier unless the never-multiply flag is set; no score delta or bonus
    // multiplier reaches gem awards.
    ScoreValue* AddPoints(int points, int time, bool alwaysMultiply, bool neverMultiply);
    void SetGemMultiplier(int multiplier) { m_gemMultiplier = multiplier; }
    int GetGemMultiplier() const { return m_gemMultiplier; }
    bool IsScored() const { return m_scored; }
    // The keeper whose sums follow this total (null for none); the total moves over at once.
    void FollowIn(ScoreSums* sums) {
        if (m_sums != nullptr) m_sums->MoveGem(m_total, 0);
        m_sums = sums;
        if (m_sums != nullptr) m_sums->MoveGem(0, m_total);
    }
    void SetScored(bool scored) { m_scored = scored; }

private:
    IRulesContext* m_context;
    int m_gemMultiplier = 1;
    int m_total = 0;
    bool m_scored = false;
    ScoreSums* m_sums = nullptr;
};

using GemScorePool = ContextObjectPool<GemScore, IRulesContext>;

}  // namespace KruspCore
