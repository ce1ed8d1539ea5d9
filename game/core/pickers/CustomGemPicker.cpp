/*
 * Turns a mask of rows into a fixed sweep over its eligible cells. Prepare lists the rows and
 * columns worth visiting and sets the start; each Pick then resumes from m_lane and m_offset and
 * moves them on. Before the first Prepare the lane lists are empty, so Pick gives null.
 */
#include "game/core/pickers/CustomGemPicker.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"

namespace KruspCore {

CustomGemPicker::CustomGemPicker(KruspLogic* logic)
    : m_board(logic != nullptr ? logic->GetBoard() : nullptr) {}

bool CustomGemPicker::IsEligibleCell(int row, int column) const {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || column < 0) return false;
    const Row& cells = m_rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= cells.size()) return false;
    return IsEligible(cells[static_cast<size_t>(column)]);
}

void CustomGemPicker::BuildCandidateRows() { m_candidateRows = RowsWithEligibleCell(m_rows); }

void CustomGemPicker::BuildCandidateColumns() {
    m_candidateColumns.clear();
    const int width = Width();
    for (int c = 0; c < width; ++c) {
        for (size_t r = 0; r < m_rows.size(); ++r) {
            if (IsEligibleCell(static_cast<int>(r), c)) {
                m_candidateColumns.push_back(c);
                break;
            }
        }
    }
}

void CustomGemPicker::Prepare() {
    BuildCandidateRows();
    BuildCandidateColumns();
    // A descending sweep starts at the last lane: with rows 1 and 4 listed it goes from index 1
    // (row 4) to index 0 (row 1) and ends at -1. An empty list starts at -1, so Pick never enters
    // its loop.
    m_lane = LaneStep() > 0 ? 0 : static_cast<int>(Lanes().size()) - 1;
    m_offset = 0;
}

Gem* CustomGemPicker::Pick() {
    const std::vector<int>& lanes = Lanes();
    const int laneCount = static_cast<int>(lanes.size());
    const int positions = SweepsColumns() ? static_cast<int>(m_rows.size()) : Width();
    // The lane moves one step per empty lane, so the sweep ends after at most every lane.
    while (m_lane >= 0 && m_lane < laneCount) {
        const int lane = lanes[static_cast<size_t>(m_lane)];
        for (int j = m_offset; j < positions; ++j) {
            const int row = SweepsColumns() ? j : lane;
            const int column = SweepsColumns() ? lane : j;
            if (!IsEligibleCell(row, column)) continue;
            // Stored before the board is asked, so a cell without a gem is still used up.
            m_offset = j + 1;
            return m_board != nullptr ? m_board->GetGem(row, column) : nullptr;
        }
        m_offset = 0;
        m_lane += LaneStep();
    }
    return nullptr;
}

}  // namespace KruspCore
