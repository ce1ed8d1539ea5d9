#include "game/core/matching/MatchGenerator.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "game/core/api/KruspLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/support/GemColors.h"

namespace KruspCore {

MatchGenerator::MatchGenerator(KruspLogic* logic)
    : m_logic(logic), m_matcher(std::make_unique<Matcher>(logic)) {}

MatchGenerator::MatchGenerator(MatchPool* matchPool, MatchSetPool* matchSetPool)
    : m_matchSetPool(matchSetPool), m_matcher(std::make_unique<Matcher>(matchPool)) {}

MatchSetPool* MatchGenerator::SetPool() const {
    if (m_matchSetPool != nullptr) return m_matchSetPool;
    return m_logic != nullptr ? m_logic->GetMatchSetPool() : nullptr;
}

int MatchGenerator::GetColorOverride(const std::vector<int>& overrides, int position, int column) {
    if (overrides.empty()) return 0;
    const long index = static_cast<long>(position) + column;
    if (index < 0 || index >= static_cast<long>(overrides.size())) return 0;
    return overrides[static_cast<size_t>(index)];
}

namespace {

// Each cell's matching colour (its override or its own), whether the matcher takes it as the first
// cell of a line (present, coloured, no hypercube) and whether it takes it after another (present,
// coloured, matchable).
struct MatchGeneratorCellView {
    std::array<int, 64> colors;
    std::array<bool, 64> opens;
    std::array<bool, 64> joins;
};

// Whether a line of eight cells (first, first + step, ...) has three neighbours the matcher could
// join into one run: each taken by the matcher, of one real colour once wildcards are left out.
// Every match the matcher makes holds such three cells, so a board without them has no match.
bool MatchGeneratorLineMayMatch(const MatchGeneratorCellView& view, int first, int step) {
    for (int i = 0; i + 2 < 8; ++i) {
        const int c0 = first + i * step;
        const int c1 = c0 + step;
        const int c2 = c1 + step;
        if (!(i == 0 ? view.opens[static_cast<size_t>(c0)] : view.joins[static_cast<size_t>(c0)])) continue;
        if (!view.joins[static_cast<size_t>(c1)] || !view.joins[static_cast<size_t>(c2)]) continue;
        int real = 0;
        bool oneColor = true;
        for (int cell : {c0, c1, c2}) {
            const int color = view.colors[static_cast<size_t>(cell)];
            if (color == GemColors::kWildcard) continue;
            if (real == 0) {
                real = color;
            } else if (color != real) {
                oneColor = false;
                break;
            }
        }
        if (oneColor) return true;
    }
    return false;
}

uint32_t MatchGeneratorLinesMayMatchByLines(const std::array<Gem*, 64>& cells, const std::vector<int>& overrides) {
    MatchGeneratorCellView view;
    for (int index = 0; index < 64; ++index) {
        Gem* gem = cells[static_cast<size_t>(index)];
        const int overrideColor = MatchGenerator::GetColorOverride(overrides, index - index % 8, index % 8);
        const int color = overrideColor != 0 ? overrideColor : (gem != nullptr ? gem->GetColor() : 0);
        const bool present = gem != nullptr && color != 0;
        view.colors[static_cast<size_t>(index)] = color;
        view.opens[static_cast<size_t>(index)] = present && gem->GetKind() != kGemHypercube;
        view.joins[static_cast<size_t>(index)] = present && gem->IsMatchable();
    }
    uint32_t lines = 0;
    for (int column = 0; column < 8; ++column) {
        if (MatchGeneratorLineMayMatch(view, column, 8)) lines |= uint32_t{1} << column;
    }
    for (int row = 0; row < 8; ++row) {
        if (MatchGeneratorLineMayMatch(view, row * 8, 1)) lines |= uint32_t{1} << (8 + row);
    }
    return lines;
}

// The same question as MatchGeneratorLinesMayMatchByLines, asked of the whole board at once with
// one bit per cell (bit i = cell i): a run of three starts at cell p when p can open or join, p + 1
// and p + 2 (p + 8 and p + 16 down a column) join, and all three are of one colour or wildcards.
// Clears every gem's in-match mark on the way, as the scan does first.
uint32_t MatchGeneratorLinesFromBits(uint64_t opens, uint64_t joins,
                                     const std::array<uint64_t, GemColors::kWildcard + 1>& byColor);

uint32_t MatchGeneratorLinesMayMatch(const std::array<Gem*, 64>& cells, const std::vector<int>& overrides) {
    std::array<uint64_t, GemColors::kWildcard + 1> byColor{};
    uint64_t opens = 0;
    uint64_t joins = 0;
    bool plainColors = true;
    const bool anyOverride = !overrides.empty();
    for (int index = 0; index < 64; ++index) {
        Gem* gem = cells[static_cast<size_t>(index)];
        if (gem != nullptr) gem->SetInMatch(false);
        const int overrideColor = anyOverride ? MatchGenerator::GetColorOverride(overrides, index - index % 8, index % 8) : 0;
        const int color = overrideColor != 0 ? overrideColor : (gem != nullptr ? gem->GetColor() : 0);
        const bool present = gem != nullptr && color != 0;
        const bool open = present && gem->GetKind() != kGemHypercube;
        const bool join = present && gem->IsMatchable();
        const uint64_t bit = uint64_t{1} << index;
        if (open) opens |= bit;
        if (join) joins |= bit;
        if (color < 0 || color > GemColors::kWildcard) {
            plainColors = false;
        } else {
            byColor[static_cast<size_t>(color)] |= bit;
        }
    }
    // A colour outside the usual range takes the cell-by-cell look.
    if (!plainColors) return MatchGeneratorLinesMayMatchByLines(cells, overrides);
    return MatchGeneratorLinesFromBits(opens, joins, byColor);
}

uint32_t MatchGeneratorLinesFromBits(uint64_t opens, uint64_t joins,
                                     const std::array<uint64_t, GemColors::kWildcard + 1>& byColor) {
    constexpr uint64_t kFirstColumn = 0x0101010101010101ull;
    constexpr uint64_t kFirstRow = 0xffull;
    constexpr uint64_t kRunStartColumns = 0x3f3f3f3f3f3f3f3full;  // columns 0-5
    const uint64_t wild = byColor[GemColors::kWildcard];
    const uint64_t rowStarts = ((opens & kFirstColumn) | (joins & ~kFirstColumn)) & (joins >> 1) & (joins >> 2) &
                               kRunStartColumns;
    const uint64_t columnStarts = ((opens & kFirstRow) | (joins & ~kFirstRow)) & (joins >> 8) & (joins >> 16);
    if ((rowStarts | columnStarts) == 0) return 0;
    uint64_t rowRuns = 0;
    uint64_t columnRuns = 0;
    for (int color = 1; color < GemColors::kWildcard; ++color) {
        const uint64_t of = byColor[static_cast<size_t>(color)] | wild;
        rowRuns |= rowStarts & of & (of >> 1) & (of >> 2);
        columnRuns |= columnStarts & of & (of >> 8) & (of >> 16);
    }
    // Folds the run starts onto one byte per direction: bit c = column c, bit 8 + r = row r.
    uint64_t columns = columnRuns | (columnRuns >> 32);
    columns |= columns >> 16;
    columns |= columns >> 8;
    uint32_t lines = static_cast<uint32_t>(columns & 0xffu);
    // Bit 0 of each byte: whether the byte holds a run start; the multiplication gathers byte r's
    // bit into bit 56 + r, with no two products meeting.
    uint64_t rows = rowRuns | (rowRuns >> 4);
    rows |= rows >> 2;
    rows |= rows >> 1;
    rows &= kFirstColumn;
    lines |= static_cast<uint32_t>((rows * 0x0102040810204080ull) >> 56) << 8;
    return lines;
}

// One column's start and join bits as ViewColumn reads them.
struct MatchGeneratorColumnBits {
    uint64_t opens = 0;
    uint64_t joins = 0;
    bool plainColors = true;
};

// The cell of a column in that row (bit cellBit << 8 x row, a constant shift for the row): its
// gem's start and join bits, and its colour's bit put straight into the board's (a whole word at a
// time, as the words are read back).
template <int row>
void MatchGeneratorViewCell(Gem* gem, uint64_t cellBit, MatchGeneratorColumnBits& out,
                            std::array<uint64_t, GemColors::kWildcard + 1>& byColor) {
    if (gem == nullptr) return;
    if (gem->IsInMatch()) gem->SetInMatch(false);
    const int color = gem->GetColor();
    const uint64_t bit = cellBit << (8 * row);
    const bool present = color != 0;
    out.opens |= (present & (gem->GetKind() != kGemHypercube)) ? bit : 0;
    out.joins |= (present & gem->IsMatchable()) ? bit : 0;
    if (static_cast<unsigned>(color) <= static_cast<unsigned>(GemColors::kWildcard)) {
        byColor[static_cast<size_t>(color)] |= bit;
    } else {
        out.plainColors = false;
    }
}

template <size_t... rows>
void MatchGeneratorViewCells(Gem* const* column, uint64_t cellBit, MatchGeneratorColumnBits& out,
                             std::array<uint64_t, GemColors::kWildcard + 1>& byColor, std::index_sequence<rows...>) {
    (MatchGeneratorViewCell<static_cast<int>(rows)>(column[rows * 8], cellBit, out, byColor), ...);
}

// Clears the in-match marks of one column's gems, row by row.
void ClearColumnMarks(const std::array<Gem*, 64>& cells, int column) {
    for (size_t index = static_cast<size_t>(column); index < 64; index += 8) {
        Gem* gem = cells[index];
        if (gem != nullptr && gem->IsInMatch()) gem->SetInMatch(false);
    }
}

// Takes one column's bits into the board's, clearing its gems' in-match marks on the way (row by
// row) as the scan does first. Answers whether every colour of the column lies within 0 to the
// wildcard. The eight cells are read without a loop, each with its row's constant shift.
bool ViewColumn(const std::array<Gem*, 64>& cells, int column, MatchGenerator::BoardBits& bits) {
    const uint64_t keep = ~(uint64_t{0x0101010101010101} << column);
    for (size_t color = 0; color < bits.byColor.size(); ++color) bits.byColor[color] &= keep;
    MatchGeneratorColumnBits read;
    MatchGeneratorViewCells(cells.data() + column, uint64_t{1} << column, read, bits.byColor,
                            std::make_index_sequence<8>());
    bits.opens = (bits.opens & keep) | read.opens;
    bits.joins = (bits.joins & keep) | read.joins;
    return read.plainColors;
}

}  // namespace

void MatchGenerator::Reset() {
    m_matcher->Reset();
    m_viewedCells = nullptr;
    m_linesValid = false;
}

uint32_t MatchGenerator::LinesThatMayMatch(const std::array<Gem*, 64>& cells, const std::vector<int>& overrides) {
    if (!overrides.empty()) {
        m_viewedCells = nullptr;
        m_linesValid = false;
        return MatchGeneratorLinesMayMatch(cells, overrides);
    }
    static_assert(std::tuple_size_v<decltype(BoardBits::byColor)> == GemColors::kWildcard + 1);
    if (m_viewedCells != &cells) {
        for (ColumnView& view : m_columnViews) view.valid = false;
        m_viewedCells = &cells;
    }
    bool viewed = false;
    for (int column = 0; column < 8; ++column) {
        ColumnView& view = m_columnViews[static_cast<size_t>(column)];
        const uint64_t now = Gem::ColumnMatchViewChanges(column);
        if (!view.valid || view.at != now) {
            if (view.valid && view.marksAt == now) {
                // Only the last scan's marks have changed the column: its bits hold, and the marks
                // are cleared as the scan does first.
                ClearColumnMarks(cells, column);
            } else {
                viewed = true;
                view.plainColors = ViewColumn(cells, column, m_bits);
            }
            // Taken after the marks are cleared: a mark set by this scan's matches moves the count on.
            view.at = Gem::ColumnMatchViewChanges(column);
            view.valid = true;
            // A column found with other colours makes every view be taken afresh next time, so a
            // view kept from an earlier look (or kept through its marks) has plain colours.
            if (!view.plainColors) {
                m_viewedCells = nullptr;
                m_linesValid = false;
                return MatchGeneratorLinesMayMatch(cells, overrides);
            }
        }
    }
    // Bits that no column has changed since give the lines they gave.
    if (viewed || !m_linesValid) {
        m_lines = MatchGeneratorLinesFromBits(m_bits.opens, m_bits.joins, m_bits.byColor);
        m_linesValid = true;
    }
    return m_lines;
}

bool MatchGenerator::KeepPlainRuns(const std::array<Gem*, 64>& cells, int first, int step) {
    // The quick look's bits hold for these cells (it has just taken them, and the marks set since
    // are read by no bit): the runs are found from them, without reading the line's dudu.
    if (m_viewedCells == &cells) return KeepPlainRunsFromBits(cells, first, step);
    std::array<Gem*, 8> line{};
    for (size_t k = 0; k < line.size(); ++k) {
        Gem* gem = cells[static_cast<size_t>(first + static_cast<int>(k) * step)];
        if (gem != nullptr && gem->GetColor() == GemColors::kWildcard) return false;
        line[k] = gem;
    }
    // As the matcher takes the cells: the first cell of the line starts a run when it is present,
    // coloured and no hypercube; every other cell joins or starts one only when it may match.
    size_t k = 0;
    while (k < line.size()) {
        const Gem* gem = line[k];
        const bool starts = gem != nullptr && gem->GetColor() != 0 &&
                            (k == 0 ? gem->GetKind() != kGemHypercube : gem->IsMatchable());
        if (!starts) {
            ++k;
            continue;
        }
        const int color = gem->GetColor();
        size_t end = k + 1;
        while (end < line.size() && line[end] != nullptr && line[end]->GetColor() == color && line[end]->IsMatchable()) {
            ++end;
        }
        // A run shorter than three makes no match: not handed to the matcher at all.
        if (end - k >= 3) Keep(m_matcher->MakeRun(line.data() + k, end - k, color));
        k = end;
    }
    return true;
}

bool MatchGenerator::KeepPlainRunsFromBits(const std::array<Gem*, 64>& cells, int first, int step) {
    // The line's eight bits of a board word, bit k for its k-th cell: a row's byte, or a column's
    // bits gathered by one multiplication (bit 8 x k of the column lands on bit 56 + k, no two
    // products meeting).
    constexpr uint64_t kFirstColumn = 0x0101010101010101ull;
    const auto lane = [first, step](uint64_t bits) -> unsigned {
        if (step == 1) return static_cast<unsigned>((bits >> first) & 0xffu);
        return static_cast<unsigned>(((((bits >> first) & kFirstColumn) * 0x0102040810204080ull) >> 56) & 0xffu);
    };
    if (lane(m_bits.byColor[GemColors::kWildcard]) != 0) return false;
    // A cell joins a run when it may join one; the first cell of the line starts one when it may
    // open one. The cells of the runs of three or more of a colour are those of its windows of
    // three: a cell that starts or joins, then two that join. Runs of one colour never touch (the
    // first would have taken the second in), nor do runs overlap.
    const unsigned joins = lane(m_bits.joins);
    const unsigned starts = (lane(m_bits.opens) & 1u) | (joins & ~1u);
    std::array<int, 8> runColor{};
    unsigned runCells = 0;
    for (int color = 1; color < GemColors::kWildcard; ++color) {
        const unsigned of = lane(m_bits.byColor[static_cast<size_t>(color)]);
        const unsigned joinsOf = joins & of;
        const unsigned windows = starts & of & (joinsOf >> 1) & (joinsOf >> 2) & 0x3fu;
        if (windows == 0) continue;
        const unsigned inRuns = windows | windows << 1 | windows << 2;
        runCells |= inRuns;
        for (unsigned rest = inRuns; rest != 0; rest &= rest - 1) runColor[static_cast<size_t>(std::countr_zero(rest))] = color;
    }
    // Run by run along the line, as the walk over the cells meets them. A row's cells lie side by
    // side in the board's; a column's run is copied out.
    std::array<Gem*, 8> line{};
    size_t k = 0;
    while (runCells >> k != 0) {
        k += static_cast<size_t>(std::countr_zero(runCells >> k));
        const int color = runColor[k];
        size_t end = k + 1;
        while (end < line.size() && (runCells & (1u << end)) != 0 && runColor[end] == color) ++end;
        Gem* const* run = cells.data() + first + static_cast<int>(k);
        if (step != 1) {
            for (size_t i = k; i < end; ++i) line[i - k] = cells[static_cast<size_t>(first + static_cast<int>(i) * step)];
            run = line.data();
        }
        Keep(m_matcher->MakeRun(run, end - k, color));
        k = end;
    }
    return true;
}

void MatchGenerator::Keep(Match* match) {
    if (match == nullptr) return;
    m_matches.push_back(match);
    for (Gem* gem : match->GetDudu()) gem->SetInMatch(true);
}

void MatchGenerator::FindMatches(const std::array<Gem*, 64>& cells,
                                 const std::vector<int>& overrides, std::vector<MatchSet*>& out) {
    m_matches.clear();
    // Most ticks hold no new match: a quick look for three cells that could form one spares the
    // matcher (which would find nothing and leave nothing behind), on the whole board or on each
    // line without such three cells. Every line starts the matcher afresh, so a line passed over
    // changes nothing for the next.
    const uint32_t lines = LinesThatMayMatch(cells, overrides);
    if (lines == 0) {
        out.clear();
        return;
    }

    // A line without wildcards or overrides needs none of the matcher's wildcard bookkeeping: its
    // runs are taken in one pass.
    const bool plain = overrides.empty();
    for (int column = 0; column < 8; ++column) {
        if ((lines & (uint32_t{1} << column)) == 0) continue;
        if (plain && KeepPlainRuns(cells, column, 8)) continue;
        m_matcher->Begin(cells[static_cast<size_t>(column)],
                         GetColorOverride(overrides, 0, column));
        for (int row = 1; row < 8; ++row) {
            Keep(m_matcher->Next(cells[static_cast<size_t>(row * 8 + column)],
                                 GetColorOverride(overrides, row * 8, column)));
        }
        Keep(m_matcher->End());
    }
    for (int row = 0; row < 8; ++row) {
        if ((lines & (uint32_t{1} << (8 + row))) == 0) continue;
        if (plain && KeepPlainRuns(cells, row * 8, 1)) continue;
        m_matcher->Begin(cells[static_cast<size_t>(row * 8)], GetColorOverride(overrides, row * 8, 0));
        for (int column = 1; column < 8; ++column) {
            Keep(m_matcher->Next(cells[static_cast<size_t>(row * 8 + column)],
                                 GetColorOverride(overrides, row * 8, column)));
        }
        Keep(m_matcher->End());
    }
    // The bits of every column were taken for these cells above; since then only the matches'
    // in-match marks have been set.
    if (plain && m_viewedCells == &cells) {
        for (int column = 0; column < 8; ++column) {
            m_columnViews[static_cast<size_t>(column)].marksAt = Gem::ColumnMatchViewChanges(column);
        }
    }

    for (size_t k = 0; k < m_matches.size(); ++k) {
        for (size_t l = k + 1; l < m_matches.size(); ++l) {
            if (m_matches[k]->Intersects(*m_matches[l])) {
                m_matches[k]->AddLink(m_matches[l]);
                m_matches[l]->AddLink(m_matches[k]);
            }
        }
    }

    out.clear();
    m_queue.clear();
    MatchSetPool* setPool = SetPool();
    if (setPool == nullptr) return;
    for (Match* first : m_matches) {
        if (first->GetMatchSet() != nullptr) continue;
        MatchSet* set = setPool->AcquireTyped();
        m_queue.assign(1, first);
        size_t head = 0;
        while (head < m_queue.size()) {
            Match* match = m_queue[head++];
            if (match->GetMatchSet() != nullptr) continue;
            set->AddMatch(match);
            match->SetMatchSet(set);
            for (Match* link : match->GetLinks()) m_queue.push_back(link);
        }
        m_queue.clear();
        set->CollectDudu();
        out.push_back(set);
    }
}

}  // namespace KruspCore
