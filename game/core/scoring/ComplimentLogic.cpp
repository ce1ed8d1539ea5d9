#include "game/core/scoring/ComplimentLogic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/matching/MoveData.h"
#include "game/core/scoring/IComplimentLogicHandler.h"
#include "game/core/support/ScoreArithmetic.h"

namespace KruspCore {

ComplimentLogic::ComplimentLogic(RulesContextRef context) : m_context(std::move(context)) {
    m_cascadeParts.fill(-1);
    m_scoredPowers.fill(-1.0f);
}

ComplimentLogic::~ComplimentLogic() = default;

void ComplimentLogic::NotifyCompliment(int level) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnCompliment(level);
}

namespace {

// floor(steps^1.5) as the score takes it, truncated to an int; small step counts are worked out
// once each (with the very same expressions) and kept in known (-1: not yet), so every move
// scores exactly as before without a pow call per move and tick.
int ComplimentCascadePart(int steps, std::array<int, 256>& known) {
    const auto compute = [](int s) {
        const float power = static_cast<float>(std::max(std::pow(static_cast<double>(s), 1.5), 0.0));
        return ScoreArithmetic::TruncToInt(std::floor(power));
    };
    if (steps >= 256) return compute(steps);
    int& part = known[static_cast<size_t>(steps)];
    if (part < 0) part = compute(steps);
    return part;
}

// floor((scored / 15)^1.5), kept in known in the same way for the usual counts.
float ComplimentScoredPower(int scored, std::array<float, 1024>& known) {
    const auto compute = [](int n) { return std::floor(std::pow(static_cast<float>(n) / 15.0f, 1.5f)); };
    if (scored < 0 || scored >= 1024) return compute(scored);
    float& power = known[static_cast<size_t>(scored)];
    if (power < 0.0f) power = compute(scored);
    return power;
}

}  // namespace

int ComplimentLogic::ScoreMove(const MoveData& move) const {
    using ScoreArithmetic::TruncToInt;
    const int steps = std::max(move.cascade - 1, 0);
    const int a = ComplimentCascadePart(steps, m_cascadeParts);
    const int b = std::max(2 * move.flamesDetonated, 1);
    const int c = std::max(TruncToInt(2.5f * static_cast<float>(move.starsDetonated) - 1.0f), 0);
    const int d = std::max(3 * move.hypercubesDetonated, 1);
    const int e = std::max(8 * move.longestMatch - 40, 0);
    const int s = b + move.flamesMade + d + move.starsMade + c + 2 * move.hypercubesMade + a + e - 2;
    const float f = ComplimentScoredPower(move.duduScored, m_scoredPowers);
    return TruncToInt(f + static_cast<float>(s));
}

int ComplimentLogic::ComputeComplimentScore() {
    // Nothing is told while the list is read, so the engine's own list is read in place.
    // The moves that are over are skipped; the context says where the ones in progress start.
    KruspLogic* const engine = m_context.GetEngine();
    const std::vector<MoveData*>& moves = engine != nullptr ? engine->GetMoves() : m_context->GetMoves();
    int best = 0;
    bool any = false;
    if (m_scored.size() < moves.size()) {
        m_scored.resize(moves.size());
        m_standing.resize(moves.size());
    }
    // Neither list changes length during the walk.
    MoveData* const* records = moves.data();
    const StandingScore* standings = m_standing.data();
    const size_t count = moves.size();
    const size_t first = engine != nullptr ? engine->GetFirstActiveMove() : m_context->GetFirstActiveMove();
    for (size_t i = std::min(first, count); i < count; ++i) {
        const MoveData* move = records[i];
        if (move == nullptr || !move->active) continue;
        // A stamped record whose stamp stands has not been handed out for credit since it was kept
        // (an entry not kept holds stamp 0, which no stamped record has).
        const StandingScore& kept = standings[i];
        const bool standing = kept.creditedAt != 0 && kept.creditedAt == move->creditedAt;
        const int score = standing ? kept.score : MemoScore(i, *move);
        if (!any || score > best) best = score;
        any = true;
    }
    return any ? best : 0;
}

int ComplimentLogic::MemoScore(size_t index, const MoveData& move) {
    ScoredCounts& kept = m_scored[index];
    kept.creditedAt = move.creditedAt;
    const std::array<int, 9> counts = {move.cascade,        move.duduScored,      move.longestMatch,
                                       move.flamesMade,     move.starsMade,       move.hypercubesMade,
                                       move.flamesDetonated, move.starsDetonated, move.hypercubesDetonated};
    // Compared as one block, without a branch per count.
    int differ = 0;
    for (size_t k = 0; k < counts.size(); ++k) differ |= kept.counts[k] ^ counts[k];
    if (!kept.valid || differ != 0) {
        kept.counts = counts;
        kept.score = ScoreMove(move);
        kept.valid = true;
    }
    m_standing[index] = StandingScore{kept.creditedAt, kept.score};
    return kept.score;
}

void ComplimentLogic::Update() {
    // The score changes only with the moves: kept while their stamp stays the same. Read of the
    // engine in place where the context is the engine's own (which only passes its answers on).
    KruspLogic* const engine = m_context.GetEngine();
    const uint64_t stamp = engine != nullptr ? engine->GetMovesStamp() : m_context->GetMovesStamp();
    if (stamp == 0 || stamp != m_scoreStamp) {
        m_score = ComputeComplimentScore();
        m_scoreStamp = stamp;
    }
    const int score = m_score;
    if (score == 0) {
        m_nextThreshold = 0;
        return;
    }
    const Config& config = engine != nullptr ? *engine->GetConfig() : m_context->GetConfig();
    const std::vector<int>& thresholds = config.complimentThresholds;
    const int n = static_cast<int>(thresholds.size());
    if (m_nextThreshold >= n || score < thresholds[static_cast<size_t>(m_nextThreshold)]) return;
    int level = m_nextThreshold;
    while (m_nextThreshold < n && score >= thresholds[static_cast<size_t>(m_nextThreshold)]) {
        level = m_nextThreshold;
        ++m_nextThreshold;
    }
    NotifyCompliment(level);
}

void ComplimentLogic::AddHandler(IComplimentLogicHandler* handler) { m_handlers.push_back(handler); }

void ComplimentLogic::RemoveHandler(IComplimentLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

}  // namespace KruspCore
