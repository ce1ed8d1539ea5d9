#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/api/EngineRulesContext.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"

namespace KruspCore {

class IComplimentLogicHandler;
class MoveData;

// Scores how spectacular the moves whose cascades still run are, and tells its handlers each
// time that score crosses the next of the rule set's compliment thresholds. Each threshold is
// announced at most once per cascade period; a jump over several announces only the highest.
class ComplimentLogic {
public:
    explicit ComplimentLogic(RulesContextRef context);
    ComplimentLogic(const ComplimentLogic&) = delete;
    ComplimentLogic& operator=(const ComplimentLogic&) = delete;
    virtual ~ComplimentLogic();

    virtual void NotifyCompliment(int level);
    // The best score among the moves still in progress; 0 without any.
    virtual int ComputeComplimentScore();
    virtual int ScoreMove(const MoveData& move) const;
    virtual void AddHandler(IComplimentLogicHandler* handler);
    virtual void RemoveHandler(IComplimentLogicHandler* handler);
    virtual void Reset() {
        m_nextThreshold = 0;
        m_scoreStamp = 0;
    }
    virtual void Update();
    // Update as the engine makes it on every tick, of the logic it built itself (never a derived
    // one): on most ticks the moves stand and the score kept for them is below the next threshold,
    // and that is answered here without a call.
    void UpdateForEngine() {
        if (KruspLogic* engine = m_context.GetEngine(); engine != nullptr) {
            const uint64_t stamp = engine->GetMovesStamp();
            if (stamp != 0 && stamp == m_scoreStamp && m_score != 0) {
                const std::vector<int>& thresholds = engine->GetConfig()->complimentThresholds;
                if (m_nextThreshold >= static_cast<int>(thresholds.size()) ||
                    m_score < thresholds[static_cast<size_t>(m_nextThreshold)]) {
                    return;
                }
            }
        }
        ComplimentLogic::Update();
    }

    int GetNextThresholdIndex() const { return m_nextThreshold; }

private:
    // ScoreMove(move) for the move at that place in the move list (below m_scored's size), kept
    // while its counts stay.
    int MemoScore(size_t index, const MoveData& move);

    RulesContextRef m_context;
    int m_nextThreshold = 0;
    // The last computed score and the moves' stamp it was computed at (0: none kept).
    uint64_t m_scoreStamp = 0;
    int m_score = 0;
    // A move's score depends on its credited counts alone: per place in the move list, the counts
    // last scored there and their score, so that a move whose counts stand still is not scored
    // again each time another move's change makes the best be sought anew.
    struct ScoredCounts {
        std::array<int, 9> counts{};
        int score = 0;
        bool valid = false;
        // The record's credit stamp when the counts were taken.
        uint64_t creditedAt = 0;
    };
    std::vector<ScoredCounts> m_scored;
    // What the walk over the moves reads of m_scored, side by side (four places to a cache line
    // instead of one): the credit stamp of a valid entry (0 for none) and its score.
    struct StandingScore {
        uint64_t creditedAt = 0;
        int score = 0;
    };
    std::vector<StandingScore> m_standing;
    // The parts of a move's score for the usual cascade steps and scored counts, each worked out
    // the first time it is needed (-1 until then).
    mutable std::array<int, 256> m_cascadeParts{};
    mutable std::array<float, 1024> m_scoredPowers{};
    std::vector<IComplimentLogicHandler*> m_handlers;
};

}  // namespace KruspCore
