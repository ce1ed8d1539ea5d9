/*
 * Keeps the cells in one row-major vector sized at construction; the virtual writers bump a
 * counter, then use the uncounted Put and ClearAll.
 */
#include "game/core/gems/GemGrid.h"

#include <algorithm>

namespace KruspCore {

// Negative dimensions become 0, so -1 rows by 8 columns holds no cells.
GemGrid::GemGrid(int rows, int columns)
    : m_rows(std::max(rows, 0)), m_columns(std::max(columns, 0)), m_size(m_rows * m_columns) {
    m_cells.assign(static_cast<size_t>(m_size), nullptr);
}

void GemGrid::Reset() {
    ++m_outsideWrites;
    ClearAll();
}

void* GemGrid::Get(int row, int column) const {
    return Holds(row, column) ? m_cells[IndexOf(row, column)] : nullptr;
}

void GemGrid::Set(int row, int column, void* value) {
    ++m_outsideWrites;
    Put(row, column, value);
}

void GemGrid::Clear() {
    ++m_outsideWrites;
    ClearAll();
}

void GemGrid::ClearAll() { std::fill(m_cells.begin(), m_cells.end(), nullptr); }

}  // namespace KruspCore
