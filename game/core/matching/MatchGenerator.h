#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/matching/Matcher.h"

namespace KruspCore {

class Gem;
class KruspLogic;
class Match;
class MatchPool;
class MatchSet;
class MatchSetPool;

// Scans the 16 lines of the board for runs and groups touching runs into match sets.
// Columns are scanned before rows and lines in index order, so vertical matches always come first.
class MatchGenerator {
public:
    // The engine gives the match and match-set pools.
    explicit MatchGenerator(KruspLogic* logic);
    // For use without an engine.
    MatchGenerator(MatchPool* matchPool, MatchSetPool* matchSetPool);

    // The override colour of a cell: 0 when the list is empty or the index falls outside it.
    static int GetColorOverride(const std::vector<int>& overrides, int position, int column);
    virtual ~MatchGenerator() = default;
    virtual void Reset();
    // cells: the 64 cells, row-major. out is emptied and receives the sets in the order of their
    // first match.
    virtual void FindMatches(const std::array<Gem*, 64>& cells, const std::vector<int>& overrides,
                             std::vector<MatchSet*>& out);

    // The matches found by the last scan, in detection order.
    const std::vector<Match*>& GetMatches() const { return m_matches; }

    // What the quick look before the scan reads of the board, one bit per cell (bit row x 8 +
    // column): which cells can start a run, which can join one, and the cells of each colour.
    struct BoardBits {
        uint64_t opens = 0;
        uint64_t joins = 0;
        std::array<uint64_t, 9> byColor{};
    };
    // Per column, the state count its bits were taken at (see Gem::ColumnMatchViewChanges).
    struct ColumnView {
        // No colour outside 0 to the wildcard.
        bool plainColors = true;
        uint64_t at = 0;
        bool valid = false;
        // The count once the last scan that took the bits had set its in-match marks: while it
        // stands, only those marks (which no bit reads) have changed the column since.
        uint64_t marksAt = 0;
    };

private:
    MatchSetPool* SetPool() const;
    void Keep(Match* match);
    // Keeps the runs of the line of cells first, first + step, ... (eight of them) as the matcher
    // would find them, when no cell of it holds a wildcard; answers false, keeping nothing, when
    // one does.
    bool KeepPlainRuns(const std::array<Gem*, 64>& cells, int first, int step);
    // KeepPlainRuns from the quick look's bits, which must have been taken of cells.
    bool KeepPlainRunsFromBits(const std::array<Gem*, 64>& cells, int first, int step);
    // The lines that may hold a run, as the quick look finds them; 0 for none.
    uint32_t LinesThatMayMatch(const std::array<Gem*, 64>& cells, const std::vector<int>& overrides);

    KruspLogic* m_logic = nullptr;
    MatchSetPool* m_matchSetPool = nullptr;
    std::unique_ptr<Matcher> m_matcher;
    std::vector<Match*> m_matches;
    std::vector<Match*> m_queue;
    // The quick look's bits of the cells last looked at without colour overrides; a column in
    // which no gem or cell has changed since keeps its bits.
    BoardBits m_bits;
    std::array<ColumnView, 8> m_columnViews{};
    const void* m_viewedCells = nullptr;
    // The lines the bits gave when last read, while no other look has been taken since.
    uint32_t m_lines = 0;
    bool m_linesValid = false;
};

}  // namespace KruspCore
