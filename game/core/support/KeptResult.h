#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace KruspCore {

// A result kept with the change count it was found at (see Gem::StateChanges): while the count
// stands still, asking again would find the same.
template <typename T>
struct KeptResult {
    bool HoldsAt(uint64_t count) const { return known && at == count; }
    const T& Keep(uint64_t count, T result) {
        value = result;
        at = count;
        known = true;
        return value;
    }

    T value{};
    uint64_t at = 0;
    bool known = false;
};

// A whole-board yes-or-no question asked of every gem ("do all ...", "does any ..."), answered
// column by column: each column's answer is kept with that column's change count (see
// Gem::ColumnStateChanges) and found again only once that count has moved, so that a board on
// which one column changed looks at that column alone. `Ask(column)` finds a column's answer.
template <int Columns>
struct ColumnKeptAnswers {
    // Whether any column answers `wanted`, looking at the columns in order and stopping at the first.
    template <typename Count, typename Ask>
    bool AnyColumn(bool wanted, Count count, Ask ask) {
        for (int column = 0; column < Columns; ++column) {
            KeptResult<bool>& kept = columns[static_cast<size_t>(column)];
            const uint64_t at = count(column);
            const bool answer = kept.HoldsAt(at) ? kept.value : kept.Keep(at, ask(column));
            if (answer == wanted) return true;
        }
        return false;
    }

    std::array<KeptResult<bool>, Columns> columns{};
};

}  // namespace KruspCore
