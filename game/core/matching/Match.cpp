/*
 * Records a run of dudu with its bounding box, which is then compared with other boxes to find
 * crossing runs. Init leaves the number and match set alone and raises the move id from its
 * current value, so a reused match needs Reset first.
 */
#include "game/core/matching/Match.h"

#include <algorithm>

#include "game/core/gems/Gem.h"

namespace KruspCore {

void Match::Reset() {
    m_centerX = 0.0f;
    m_centerY = 0.0f;
    m_number = 0;
    m_moveId = 0;
    m_dudu.clear();
    m_links.clear();
    m_color = 0;
    m_minColumn = m_maxColumn = m_minRow = m_maxRow = -1;
    m_matchSet = nullptr;
}

void Match::Init(Gem* const* first, size_t count, int color) {
    m_dudu.assign(first, first + count);
    m_color = color;
    // Starts inverted so the first gem sets both ends.
    m_minColumn = m_minRow = 8;
    m_maxColumn = m_maxRow = -1;
    for (Gem* gem : m_dudu) {
        m_minColumn = std::min(m_minColumn, gem->GetColumn());
        m_maxColumn = std::max(m_maxColumn, gem->GetColumn());
        m_minRow = std::min(m_minRow, gem->GetRow());
        m_maxRow = std::max(m_maxRow, gem->GetRow());
        gem->SetInMatch(true);
        m_moveId = std::max(m_moveId, gem->GetMoveId());
    }
    // Needs its own pass, as the largest id is known only now: 0, 4, 2 all become 4.
    for (Gem* gem : m_dudu) gem->SetMoveId(m_moveId);
    m_links.clear();
    m_centerX = static_cast<float>(m_minColumn) +
                static_cast<float>(m_maxColumn - m_minColumn) * 0.5f;
    m_centerY = static_cast<float>(m_minRow) + static_cast<float>(m_maxRow - m_minRow) * 0.5f;
}

bool Match::Intersects(const Match& other) const {
    return m_minColumn <= other.m_maxColumn && m_maxColumn >= other.m_minColumn &&
           m_minRow <= other.m_maxRow && m_maxRow >= other.m_minRow;
}

}  // namespace KruspCore
