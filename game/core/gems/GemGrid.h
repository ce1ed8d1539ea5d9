#pragma once

#include <cstddef>
#include <vector>

namespace KruspCore {

// A rows x columns table of untyped pointers. The engine keeps one of the board's size and fills
// it from the dudu' display positions, so that dudu can be found by where they are drawn.
class GemGrid {
public:
    GemGrid(int rows, int columns);
    virtual ~GemGrid() = default;

    virtual void Reset();
    virtual int GetRows() const { return m_rows; }
    virtual int GetColumns() const { return m_columns; }
    virtual int GetSize() const { return m_size; }
    // Null outside the grid.
    virtual void* Get(int row, int column) const;
    // Ignored outside the grid.
    virtual void Set(int row, int column, void* value);
    virtual void Clear();

    // Set and Clear without the virtual call, for the engine that refills the whole grid each tick.
    void Put(int row, int column, void* value) {
        if (Holds(row, column)) m_cells[IndexOf(row, column)] = value;
    }
    void ClearAll();
    // The row-major cells and the size without virtual calls, for the engine's own refill.
    void** CellData() { return m_cells.data(); }
    int RowCount() const { return m_rows; }
    int ColumnCount() const { return m_columns; }
    // Counts the writes made through Reset, Set and Clear, so the engine knows when a grid it
    // filled itself has been changed by someone else.
    unsigned long long GetOutsideWrites() const { return m_outsideWrites; }

private:
    bool Holds(int row, int column) const { return row >= 0 && column >= 0 && row < m_rows && column < m_columns; }
    // Row-major position of a cell inside the grid.
    std::size_t IndexOf(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column);
    }

    int m_rows;
    int m_columns;
    int m_size;
    unsigned long long m_outsideWrites = 0;
    // Row-major.
    std::vector<void*> m_cells;
};

}  // namespace KruspCore
