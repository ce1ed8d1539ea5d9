#pragma once

#include <cstddef>
#include <vector>

namespace KruspCore {

// The cells one attack of the Ziror Ovor hits: up to eight rows (row r is board row r), each a
// sized bit set in which bit c is board column c. A row of size 0 is an empty row, distinct from a
// row of eight clear bits.
struct AttackPattern {
    using Row = std::vector<bool>;
    std::vector<Row> rows;

    // Eight rows of eight clear bits.
    static AttackPattern Blank() { return AttackPattern{std::vector<Row>(8, Row(8, false))}; }

    bool IsSet(int row, int column) const {
        if (row < 0 || column < 0 || static_cast<size_t>(row) >= rows.size()) return false;
        const Row& bits = rows[static_cast<size_t>(row)];
        return static_cast<size_t>(column) < bits.size() && bits[static_cast<size_t>(column)];
    }
    // Sets the cell's bit when the pattern has that row and column.
    void Set(int row, int column) {
        if (row < 0 || column < 0 || static_cast<size_t>(row) >= rows.size()) return;
        Row& bits = rows[static_cast<size_t>(row)];
        if (static_cast<size_t>(column) < bits.size()) bits[static_cast<size_t>(column)] = true;
    }
    int CountCells() const {
        int count = 0;
        for (const Row& bits : rows) {
            for (bool bit : bits) count += bit ? 1 : 0;
        }
        return count;
    }

    bool operator==(const AttackPattern&) const = default;
};

}  // namespace KruspCore
