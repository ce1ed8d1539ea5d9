/*
 * Keeps a grid of untyped pointers, one vector per row. Reads outside it give null, writes outside
 * it are dropped, and clearing nulls the cells without deleting what they point to.
 */
#include "game/core/GemGrid.h"

#include <algorithm>

namespace KruspCore {

// Negative sizes count as 0, so (-1, 8) gives no rows and a size of 0.
GemGrid::GemGrid(int rows, int columns)
    : m_rows(std::max(rows, 0)), m_columns(std::max(columns, 0)), m_size(m_rows * m_columns) {
    m_cells.assign(static_cast<size_t>(m_rows),
                   std::vector<void*>(static_cast<size_t>(m_columns), nullptr));
}

void GemGrid::Reset() { Clear(); }

void* GemGrid::Get(int row, int column) const {
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns) return nullptr;
    return m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void GemGrid::Set(int row, int column, void* value) {
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns) return;
    m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)] = value;
}

void GemGrid::Clear() {
    for (auto& row : m_cells) std::fill(row.begin(), row.end(), nullptr);
}

}  // namespace KruspCore
