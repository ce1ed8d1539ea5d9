#pragma once

#include "game/core/scoring/ScoreSums.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class IRulesContext;
class ScoreValue;

// The running total of one match number and the awards made to it.
class MatchScore : public IPoolObject {
public:
    static constexpr int kPreallocated = 60;

    explicit MatchScore(IRulesContext* context) : m_context(context) {}

    void Reset() override;
    int GetTotal() const { return m_total; }
    // Applies the match multiplier (always with the flag, else only while the engine's multiplier
    // is 1 or more) and, for awards of at least one point, the engine's score delta, in-game
    // bonus and bonus multiplier; adds the result to the total and returns it as a new value from
    // the active keeper's pool.
    ScoreValue* AddPoints(int points, int time, bool alwaysMultiply);
    void SetMatchMultiplier(int multiplier) { m_matchMultiplier = multiplier; }
    int GetMatchMultiplier() const { return m_matchMultiplier; }
    // The keeper whose sums follow this total (null for none); the total moves over at once.
    void FollowIn(ScoreSums* sums) {
        if (m_sums != nullptr) m_sums->MoveMatch(m_total, 0);
        m_sums = sums;
        if (m_sums != nullptr) m_sums->MoveMatch(0, m_total);
    }

private:
    IRulesContext* m_context;
    int m_matchMultiplier = 1;
    int m_total = 0;
    ScoreSums* m_sums = nullptr;
};

using MatchScorePool = ContextObjectPool<MatchScore, IRulesContext>;

}  // namespace KruspCore
