/*
 * Computes the whole shuffle up front in Start and afterwards only animates it. Scramble records
 * each gem's cell before and after in two lists indexed by gem id, and Update moves the gems
 * between those points tick by tick. Matching goes off when the shuffle is computed and comes back
 * on in the last tick, so a started event has to be updated to its end.
 */
#include "game/core/events/ScrambleEvent.h"

#include <cmath>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/random/KruspRNGManager.h"
#include "game/core/support/Point2D.h"

namespace KruspCore {

float ScrambleEvent::Lerp(float t, float a, float b) { return std::fma(t, b - a, a); }

void ScrambleEvent::Reset() {
    m_snapshot.clear();
    m_matchSets.clear();
    // The points are not handed back one by one: this runs when the engine resets every pool for a
    // new game, after the point pool has taken all its points back, and handing them back again
    // would put them on its free list twice.
    m_fromPoints.clear();
    m_toPoints.clear();
    m_duration = m_logic != nullptr ? m_logic->GetConfig()->scrambleDuration : 0;
    m_ticksLeft = m_duration;
    m_started = false;
    m_finished = false;
    m_attempts = 0;
}

void ScrambleEvent::Start() {
    if (m_started) return;
    Scramble();
    m_started = true;
}

// Grows the list to reach the id and fills the gaps with null: id 7 on an empty list makes eight
// entries, seven of them null. Negative ids are skipped.
void ScrambleEvent::PlaceAt(std::vector<Point2D*>& points, const Gem* gem) {
    const int id = gem->GetId();
    if (id < 0) return;
    if (static_cast<size_t>(id) >= points.size()) points.resize(static_cast<size_t>(id) + 1, nullptr);
    points[static_cast<size_t>(id)] = m_logic->GetPoint2DPool()->AcquireTyped(
        static_cast<float>(gem->GetColumn()), static_cast<float>(gem->GetRow()));
}

void ScrambleEvent::Scramble() {
    if (m_logic == nullptr) return;
    m_logic->SetMatchingEnabled(false);
    Board* board = m_logic->GetBoard();
    // A copy, so the second pass below visits the same gems after the shuffle has rearranged the
    // board.
    const std::vector<Gem*> cells = board->GetCells();
    for (Gem* gem : cells) {
        if (gem != nullptr) PlaceAt(m_fromPoints, gem);
    }
    board->CopyCellsTo(m_snapshot);

    m_attempts = 0;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        ++m_attempts;
        board->ScrambleDudu(KruspRNGManager::kEffectStream);
        board->FindMatches(m_matchSets);
        const bool found = !m_matchSets.empty();
        m_logic->GetMatchSetPool()->ReleaseList(m_matchSets, true);
        if (found) break;
        // Undone after each miss, so every try shuffles the starting layout and the last miss
        // leaves that layout in place.
        board->SetCells(m_snapshot);
    }

    for (Gem* gem : cells) {
        if (gem != nullptr) PlaceAt(m_toPoints, gem);
    }
}

const Point2D* ScrambleEvent::GetFromPoint(int gemId) const {
    if (gemId < 0 || static_cast<size_t>(gemId) >= m_fromPoints.size()) return nullptr;
    return m_fromPoints[static_cast<size_t>(gemId)];
}

const Point2D* ScrambleEvent::GetToPoint(int gemId) const {
    if (gemId < 0 || static_cast<size_t>(gemId) >= m_toPoints.size()) return nullptr;
    return m_toPoints[static_cast<size_t>(gemId)];
}

void ScrambleEvent::Update(float) {
    if (m_finished || m_logic == nullptr) return;
    // With a duration of 20, the first tick gives 1 - 19/20 = 0.05 and the twentieth gives 1,
    // which puts each gem on its new cell in the same tick that ends the event.
    const int before = m_ticksLeft;
    m_ticksLeft = before - 1;
    // A scramble time of zero or less places the dudu at once instead of dividing by it.
    const float progress =
        m_duration > 0 ? 1.0f - static_cast<float>(before - 1) / static_cast<float>(m_duration) : 1.0f;
    for (Gem* gem : m_logic->GetBoard()->GetCellArray()) {
        if (gem == nullptr) continue;
        const Point2D* from = GetFromPoint(gem->GetId());
        const Point2D* to = GetToPoint(gem->GetId());
        if (from == nullptr || to == nullptr) continue;
        gem->SetX(Lerp(progress, from->GetX(), to->GetX()));
        gem->SetY(Lerp(progress, from->GetY(), to->GetY()));
    }
    if (m_ticksLeft <= 0) {
        m_logic->SetMatchingEnabled(true);
        m_finished = true;
    }
}

}  // namespace KruspCore
