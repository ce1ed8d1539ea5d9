/*
 * Animates the swap of two neighbouring gems and decides whether it stands. Init takes a move,
 * then each Update advances one tick: the forward leg slides the gems past each other, and at its
 * end the board cells are exchanged and searched for matches. A swap that leaves neither gem in a
 * match is undone on the board at once and played back as a second leg, unless it is a free swap.
 * A gem shattered on the way ends an ordinary swap early through SettleInterrupted. Board, config
 * and match set pool come from the constructor or, failing that, from the engine.
 */
#include "game/core/board/SwapData.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/matching/MoveData.h"
#include "game/core/support/CustomCurvedValImpl.h"

namespace KruspCore {

SwapData::SwapData(KruspLogic* logic) : m_logic(logic) { Reset(); }

SwapData::SwapData(Board* board, const Config* config, MatchSetPool* matchSetPool)
    : m_board(board), m_config(config), m_matchSetPool(matchSetPool) {
    Reset();
}

SwapData::~SwapData() = default;

// Built once on first use and shared by every swap, so the pointers kept in m_moveCurve and
// m_scaleCurve stay valid. Entries 0 and 1 are the forward and return movement, 2 and 3 the
// matching scale curves.
const std::array<SwapData::Curve, 4>& SwapData::Curves() {
    static const std::array<Curve, 4> curves = [] {
        using Point = CustomCurvedValImpl::ControlPoint;
        std::array<Curve, 4> out{};
        for (size_t i = 0; i < out.size(); ++i) {
            CustomCurvedValImpl curve;
            curve.SetInRange(0.0f, 1.0f);
            if (i < 2) {
                curve.SetOutRange(0.0f, 1.0f);
                curve.SetPoints(0, {Point{0.0f, 1.0f, 0.0f}, Point{1.0f, 0.0f, 0.0f}});
            } else {
                curve.SetOutRange(0.0f, 0.25f);
                curve.SetPoints(0, {Point{0.0f, 0.0f, 0.0f}, Point{0.5f, 0.25f, 0.0f}, Point{1.0f, 0.0f, 0.0f}});
            }
            Curve& kept = out[i];
            kept.inMin = curve.GetInMin();
            kept.inMax = curve.GetInMax();
            kept.outMin = curve.GetOutMin();
            kept.outMax = curve.GetOutMax();
            const Hermite& spline = *curve.GetSpline();
            const std::vector<Hermite::Point>& points = spline.GetPoints();
            kept.pointCount = static_cast<int>(points.size());
            for (size_t p = 0; p < points.size(); ++p) kept.points[p] = points[p];
            // The segments are worked out here so that GetValue need not derive them on each tick.
            for (size_t p = 0; p + 1 < points.size(); ++p) kept.segments[p] = spline.MakeSegment(static_cast<int>(p));
        }
        return out;
    }();
    return curves;
}

// CustomCurvedValImpl::GetValue over its spline's Evaluate, unclamped, for a curve with points.
float SwapData::Curve::GetValue(float x) const {
    const float d = inMax - inMin;
    if (d == 0.0f) return 0.0f;
    float u = (x - inMin) / d;
    u = std::min(u, 1.0f);
    // The last point's value is the default: at u = 1 no segment matches, so the leg ends exactly
    // on that point. Below inMin the first segment is extrapolated.
    float v = points[static_cast<size_t>(pointCount - 1)].y;
    for (size_t i = 0; i + 1 < static_cast<size_t>(pointCount); ++i) {
        if (u < points[i + 1].x) {
            v = Hermite::SegmentValue(segments[i], u, points[i].x, points[i + 1].x);
            break;
        }
    }
    return std::fma(v, outMax - outMin, outMin);
}

Board* SwapData::GetBoard() const {
    if (m_board != nullptr) return m_board;
    return m_logic != nullptr ? m_logic->GetBoard() : nullptr;
}

const Config* SwapData::GetConfig() const {
    if (m_config != nullptr) return m_config;
    return m_logic != nullptr ? m_logic->GetConfig() : nullptr;
}

MatchSetPool* SwapData::GetMatchSetPool() const {
    if (m_matchSetPool != nullptr) return m_matchSetPool;
    return m_logic != nullptr ? m_logic->GetMatchSetPool() : nullptr;
}

int SwapData::ConfiguredDuration(bool forward) const {
    const Config* config = GetConfig();
    // Without a config the forward leg lasts 24 ticks at speed 1 and the return leg 36.
    if (config == nullptr) return forward ? 24 : 36;
    return forward ? config->swapDuration : config->swapBackDuration;
}

// Must run before Init when an object is used again: Init leaves elapsed time, direction, duration
// and the finished flag alone, while this clears the move and the free swap flag. The forward
// duration is read from the config here, so a later config change misses the current forward leg.
void SwapData::Reset() {
    m_move = nullptr;
    m_speed = 1.0f;
    m_refused = false;
    m_forward = true;
    m_finished = false;
    m_elapsed = 0.0f;
    m_duration = ConfiguredDuration(true);
    m_midX = m_midY = 0.0f;
    m_freeSwap = false;
    m_start.fill(0.0f);
    m_moveCurve = &Curves()[0];
    m_scaleCurve = &Curves()[2];
    m_matchSets.clear();
}

void SwapData::Init(MoveData* move, float speed) {
    m_move = move;
    m_speed = speed;
    if (move == nullptr || move->gem == nullptr) return;
    const Gem* gem = move->gem;
    const Gem* other = move->other;
    // Two (row, column) pairs, the moving gem's at index 0 and the other's at index 2, which are
    // the start indices PlaceAt takes.
    m_start = {static_cast<float>(gem->GetRow()), static_cast<float>(gem->GetColumn()),
               other != nullptr ? static_cast<float>(other->GetRow()) : 0.0f,
               other != nullptr ? static_cast<float>(other->GetColumn()) : 0.0f};
    m_midX = static_cast<float>(gem->GetColumn()) + 0.5f * move->delta.GetX();
    m_midY = static_cast<float>(gem->GetRow()) + 0.5f * move->delta.GetY();
}

void SwapData::PlaceAt(Gem* gem, int startIndex) {
    // A start position is (row, column); the gem is drawn at x = column, y = row.
    gem->SetPosition(m_start[static_cast<size_t>(startIndex) + 1],
                     m_start[static_cast<size_t>(startIndex)]);
}

// Ends a swap in which a gem was shattered, putting the survivor in whichever cell it is nearer.
// Forward at tick 18 of 24, t = 0.75: the gems have crossed, so the cells are exchanged and the
// survivor is placed at the other's start. Without a g2, Update comes here only for a shattered
// g1, so survivor is null.
void SwapData::SettleInterrupted(float t, Gem* g1, Gem* g2) {
    Board* board = GetBoard();
    Gem* survivor = g1->IsShattered() ? g2 : g1;
    const int ownStart = survivor == g1 ? 0 : 2;
    const int otherStart = survivor == g1 ? 2 : 0;
    // On the way there the dudu have passed each other after the halfway point; on the way back
    // before it.
    const bool crossed = m_forward ? t > 0.5f : t < 0.5f;
    // Exactly halfway neither cell is nearer, so both gems are shattered.
    if (t == 0.5f) {
        g1->SetShattered(true);
        if (g2 != nullptr) g2->SetShattered(true);
    } else if (crossed) {
        // On both legs the board still holds the starting layout here, because a refused swap is
        // undone before its return leg begins.
        if (board != nullptr && g2 != nullptr) board->SwapDudu(g1, g2);
        if (survivor != nullptr) PlaceAt(survivor, otherStart);
    } else if (survivor != nullptr) {
        PlaceAt(survivor, ownStart);
    }
    if (survivor != nullptr) {
        survivor->SetSwapping(false);
        if (!m_forward) survivor->SetSwappingBack(false);
    }
}

void SwapData::Update() {
    if (m_finished) return;
    Gem* g1 = m_move != nullptr ? m_move->gem : nullptr;
    Gem* g2 = m_move != nullptr ? m_move->other : nullptr;
    if (g1 == nullptr) {
        // Nothing to animate: a swap without a gem ends at once.
        m_finished = true;
        return;
    }

    // Capping at the duration lets the end of the leg be tested by exact equality below.
    m_elapsed = std::min(m_elapsed + m_speed, static_cast<float>(m_duration));
    // A leg of zero (or negative) length is complete at once instead of dividing by zero.
    const float t = m_duration > 0 ? m_elapsed / static_cast<float>(m_duration) : 1.0f;

    if (!m_freeSwap && (g1->IsShattered() || (g2 != nullptr && g2->IsShattered()))) {
        m_finished = true;
        SettleInterrupted(t, g1, g2);
        return;
    }

    // The return leg runs the curve from its far end, so it starts where the forward leg stopped.
    const float u = m_forward ? t : 1.0f - t;
    const float c = m_moveCurve->GetValue(u);
    const float dx = m_move->delta.GetX();
    const float dy = m_move->delta.GetY();
    // c falls from 1 to 0 on the forward leg, taking s1 from -0.5 to 0.5. For a gem in column 3
    // with delta 1 the midpoint is 3.5, so it moves from 3.0 to 4.0; s2 is the opposite.
    const float s1 = 0.5f * (1.0f - 2.0f * c);
    // One scale for both dudu: one grows by it, the other shrinks.
    const float scale = m_scaleCurve->GetValue(c);
    g1->SetPosition(m_midX + s1 * dx, m_midY + s1 * dy);
    g1->SetScale(1.0f + scale);
    if (g2 != nullptr) {
        const float s2 = 0.5f * (2.0f * c - 1.0f);
        g2->SetPosition(m_midX + s2 * dx, m_midY + s2 * dy);
        g2->SetScale(1.0f - scale);
    }

    if (m_elapsed == static_cast<float>(m_duration)) {
        Board* board = GetBoard();
        if (m_forward) {
            g1->SetSwapping(false);
            if (g2 != nullptr) g2->SetSwapping(false);
            if (board != nullptr && g2 != nullptr) {
                board->SwapDudu(g1, g2);
                board->FindMatches(m_matchSets);
                if (MatchSetPool* pool = GetMatchSetPool()) {
                    // The sets can go back at once: the verdict below is read from the gems'
                    // IsInMatch.
                    pool->ReleaseList(m_matchSets, true);
                } else {
                    m_matchSets.clear();
                }
            }
            // A free swap stands with or without a match, and madeMatch is not set for it.
            if (m_freeSwap) {
                m_finished = true;
            } else if (g1->IsInMatch() || (g2 != nullptr && g2->IsInMatch())) {
                m_finished = true;
                m_move->madeMatch = true;
            } else {
                // The cells are restored before the return leg is shown, so during it the board
                // already has the old layout while the gems are still drawn travelling.
                if (board != nullptr && g2 != nullptr) board->SwapDudu(g1, g2);
                m_moveCurve = &Curves()[1];
                m_scaleCurve = &Curves()[3];
                m_elapsed = 0.0f;
                m_duration = ConfiguredDuration(false);
                m_refused = true;
                m_forward = false;
                g1->SetSwappingBack(true);
                if (g2 != nullptr) g2->SetSwappingBack(true);
            }
        } else {
            m_finished = true;
            g1->SetSwappingBack(false);
            if (g2 != nullptr) g2->SetSwappingBack(false);
        }
    }

    // Sets the flags again after a refusal, since the end of the forward leg cleared them.
    g1->SetSwapping(!m_finished);
    if (g2 != nullptr) g2->SetSwapping(!m_finished);
}

}  // namespace KruspCore
