/*
 * Builds the fixed attack masks of the three variants and gives out copies of them by index. The
 * constructors describe each mask as a few rectangles, which Make turns into an eight by eight bit
 * grid. The setters overwrite bits inside existing masks through CopyRows and never lengthen a
 * list, so the counts set by a constructor hold for the object's life.
 */
#include "game/core/raregems/zirorovor/ZirorOvorAttackPatterns.h"

#include <initializer_list>

namespace KruspCore {

namespace {

// Rows firstRow..lastRow, columns firstColumn..lastColumn.
struct Block {
    // Both ends are inclusive, so equal first and last values span one row or column.
    int firstRow;
    int lastRow;
    int firstColumn;
    int lastColumn;
};

// Bits are only ever set here, so blocks may overlap and their order does not matter. An empty
// list gives eight rows of clear bits, not a pattern without rows.
AttackPattern Make(std::initializer_list<Block> blocks) {
    AttackPattern pattern = AttackPattern::Blank();
    for (const Block& b : blocks) {
        for (int row = b.firstRow; row <= b.lastRow; ++row) {
            for (int column = b.firstColumn; column <= b.lastColumn; ++column) pattern.Set(row, column);
        }
    }
    return pattern;
}

// One cell.
Block Cell(int row, int column) { return {row, row, column, column}; }

// Copies the non-empty rows of source into target, bit by bit, as far as target reaches.
void CopyRows(const AttackPattern& source, AttackPattern& target) {
    for (size_t r = 0; r < source.rows.size() && r < target.rows.size(); ++r) {
        const AttackPattern::Row& bits = source.rows[r];
        AttackPattern::Row& into = target.rows[r];
        // A short row changes only the columns it has: a source row of two bits rewrites columns 0
        // and 1 and leaves 2-7 alone.
        for (size_t c = 0; c < bits.size() && c < into.size(); ++c) into[c] = bits[c];
    }
}

}  // namespace

AttackPattern ZirorOvorAttackPatterns::GetSmallPattern(int index) const {
    // IsSet is false everywhere on a pattern without rows, so a caller that applies it hits
    // nothing.
    if (index < 0 || index >= GetSmallCount()) return AttackPattern{};
    return m_small[static_cast<size_t>(index)];
}

AttackPattern ZirorOvorAttackPatterns::GetBigPattern(int index) const {
    if (index < 0 || index >= GetBigCount()) return AttackPattern{};
    return m_big[static_cast<size_t>(index)];
}

std::vector<AttackPattern> ZirorOvorAttackPatterns::GetPrestigeFrames() const { return m_prestigeFrames; }

void ZirorOvorAttackPatterns::SetPattern(bool isSmall, const AttackPattern& rows, int index) {
    std::vector<AttackPattern>& list = isSmall ? m_small : m_big;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    CopyRows(rows, list[static_cast<size_t>(index)]);
}

void ZirorOvorAttackPatterns::SetPrestigeFrames(const std::vector<AttackPattern>& frames) {
    for (size_t i = 0; i < frames.size() && i < m_prestigeFrames.size(); ++i) CopyRows(frames[i], m_prestigeFrames[i]);
}

ZirorOvorAttackPatternsFirst::ZirorOvorAttackPatternsFirst() {
    // The order matters to ChooseAttack: for a selected gem in rows 0-3, columns 0-3 it takes
    // index 2 or 3, here column 7 or row 5, and neither touches that quarter.
    m_small = {Make({{2, 2, 0, 7}}), Make({{0, 7, 0, 0}}), Make({{0, 7, 7, 7}}), Make({{5, 5, 0, 7}})};
    // Cells (4, 2) and (5, 2) lie in both big masks; FindPatternIndex returns the first match, 0.
    m_big = {Make({{2, 2, 3, 5}, {3, 5, 2, 5}}), Make({{3, 3, 0, 1}, {4, 6, 0, 2}, {7, 7, 0, 3}})};
    m_prestigeFrames = {
        Make({{0, 7, 1, 1}}), Make({{0, 3, 0, 0}}), Make({Cell(4, 4)}), Make({Cell(3, 3)}),
        Make({Cell(4, 3)}),   Make({Cell(3, 2)}),   Make({Cell(4, 2)}), Make({{1, 3, 2, 2}}),
        Make({{1, 3, 3, 3}}), Make({{5, 6, 3, 6}}),
    };
}

ZirorOvorAttackPatternsSecond::ZirorOvorAttackPatternsSecond() {
    // Each small mask has 12 cells; the first is a full row of 8 plus 4 cells of the row below.
    m_small = {
        Make({{2, 2, 0, 7}, {3, 3, 0, 3}}),
        Make({{0, 3, 0, 1}, {4, 7, 0, 0}}),
        Make({{0, 3, 6, 7}, {4, 7, 7, 7}}),
        Make({{4, 4, 4, 7}, {5, 5, 0, 7}}),
    };
    m_big = {
        Make({{2, 2, 3, 5}, {3, 5, 2, 6}}),
        Make({{3, 3, 0, 1}, {4, 4, 0, 2}, {5, 6, 0, 3}, {7, 7, 0, 4}}),
    };
    // A frame's place in the list is the index ApplyPrestigeFrame receives. The last one hits
    // nothing but keeps index 9 valid.
    m_prestigeFrames = {
        Make({{4, 4, 1, 2}}),
        Make({Cell(0, 0), {3, 3, 1, 3}}),
        Make({Cell(0, 1), Cell(0, 5), Cell(2, 1), Cell(2, 3)}),
        Make({Cell(0, 2), {0, 0, 4, 6}}),
        Make({Cell(1, 2), Cell(1, 4), Cell(2, 1), Cell(2, 6)}),
        Make({Cell(3, 0), Cell(3, 5), Cell(5, 4), Cell(7, 5), Cell(7, 7)}),
        Make({Cell(1, 2), Cell(2, 3), Cell(5, 7), Cell(6, 6)}),
        Make({{1, 1, 0, 1}, {3, 4, 7, 7}}),
        Make({Cell(2, 4), Cell(3, 1), Cell(3, 3), Cell(3, 5), Cell(3, 7)}),
        Make({}),
    };
}

ZirorOvorAttackPatternsThird::ZirorOvorAttackPatternsThird() {
    m_small = {Make({{2, 3, 0, 7}}), Make({{0, 7, 0, 1}}), Make({{0, 7, 6, 7}}), Make({{4, 5, 0, 7}})};
    m_big = {
        Make({{2, 2, 3, 6}, {3, 3, 2, 6}, {4, 5, 2, 7}}),
        Make({{3, 3, 0, 2}, {4, 6, 0, 3}, {7, 7, 0, 5}}),
    };
    // An index of 3 or more is ignored by ApplyPrestigeFrame. The last frame covers six rows by
    // five columns, 30 cells.
    m_prestigeFrames = {
        Make({Cell(0, 0), Cell(1, 2), Cell(2, 0), Cell(2, 4), Cell(3, 2), Cell(4, 0)}),
        Make({{0, 1, 4, 6}}),
        Make({{1, 6, 1, 5}}),
    };
}

}  // namespace KruspCore
