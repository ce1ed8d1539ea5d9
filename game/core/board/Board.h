#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/board/IBoard.h"
#include "game/core/board/IBoardHost.h"
#include "game/core/gems/Gem.h"
#include "game/core/support/KeptResult.h"

namespace KruspCore {

class KruspLogic;
class MatchGenerator;
class MatchPool;
class MatchSet;
class MatchSetPool;
class MoveFinder;
class MovePool;

// The 8x8 playing field: 64 cells (index row x 8 + column, row 0 at the top, gravity towards
// row 7), the dudu in them, and every board-level random draw of the round.
//
// Every draw (the flame percentage roll aside) is followed by a trace line; a round replays only
// when every draw is made on the same stream, in the same order and the same number of times, so
// the order of draws below is part of the behaviour.
// Final: the engine's calls to its board are direct, and the quick looks below are made in line.
class Board final : public IBoard {
public:
    static constexpr int kRows = 8;
    static constexpr int kColumns = 8;
    static constexpr int kCellCount = 64;
    using Cells = std::array<Gem*, kCellCount>;

    // A board of the engine: the engine gives the pools, the streams and the rule set.
    explicit Board(KruspLogic* logic);
    // A board with a host of its own; the pools are not owned and must outlive the board.
    Board(IBoardHost* host, MatchPool* matchPool, MatchSetPool* matchSetPool, MovePool* movePool);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;
    ~Board() override;

    // Stores entry i in cell i; each gem takes the row and column of its cell.
    virtual void SetCells(const std::vector<Gem*>& cells);
    virtual std::vector<Gem*> GetCells() const;
    // A uniformly drawn entry of the colours in play (0, with no draw, when none are in play or
    // the stream does not exist).
    virtual int GetRandomColor(int streamId);
    virtual void Reset();
    virtual void CopyCellsTo(std::vector<Gem*>& out) const;
    // Shuffles the idle dudu within each row (corner kinds stay).
    virtual void ScrambleDudu(int streamId);
    // A random occupied cell's gem; null, with no draw, on an empty board.
    virtual Gem* GetRandomGem(int streamId);
    // Candidates in cell order: not shattered, of the kind (-1 any), of the colour (8 any), not of
    // the excluded colour, without tags, and (with excludeScored) not pending in the score keeper.
    // count -1 returns them all without drawing; otherwise up to count are drawn.
    virtual std::vector<Gem*> GetRandomDuduOfTypeAndColor(int kind, int color, int streamId,
                                                          int count, int excludedColor,
                                                          bool excludeScored);
    // The same, also skipping falling dudu and requiring idle ones.
    virtual std::vector<Gem*> GetRandomIdleDuduOfTypeAndColor(int kind, int color, int streamId,
                                                              int count, int excludedColor,
                                                              bool excludeScored);
    // A random gem not on a bottom corner; null, with no draw, when there is none.
    virtual Gem* GetNonCornerRandomGem(int streamId);
    virtual std::vector<int> GetRemovedCountsPerColor() const { return m_removedPerColor; }
    virtual int GetRemovedCount() const { return m_removedCount; }
    // Asked several times a tick: the kept answer is read in place while no gem or cell has
    // changed, and found again out of line otherwise.
    bool AreAllDuduIdle() const {
        return m_idle.HoldsAt(Gem::StateChanges()) ? m_idle.value : FindAllDuduIdle();
    }
    bool AreAllDuduSettled() const {
        return m_settled.HoldsAt(Gem::StateChanges()) ? m_settled.value : FindAllDuduSettled();
    }
    // More than 31 occupied cells hold an idle gem.
    virtual bool IsMostlyIdle() const;
    virtual int NextStamp() { return ++m_stamp; }
    // Null when id < 0 or beyond the table.
    virtual Gem* GetGemById(int id) const;
    // Unchecked.
    static int CellIndex(int row, int column) { return row * kColumns + column; }
    // Null off the board. Read in place (no board overrides it) where the caller holds a Board.
    Gem* GetGem(int row, int column) const final {
        if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
        return m_cells[static_cast<size_t>(CellIndex(row, column))];
    }
    // Exchanges the two dudu' cells; b is stamped first, then a.
    virtual void SwapDudu(Gem* a, Gem* b);
    virtual void ShatterDudu(const std::vector<Gem*>& dudu);
    // Every gem of that colour except hypercubes, in cell order; colour 0 collects every gem.
    virtual void CollectDudu(int color, std::vector<Gem*>& out) const;
    // Appends (without emptying) every gem whose display position lies in the box.
    virtual void GetDuduInBox(std::vector<Gem*>& out, float x, float y, float halfSize) const;
    virtual void FindMatches(std::vector<MatchSet*>& out);
    // Creates dudu (colour 0, kind 0) for the empty cells above each column's top gem.
    virtual const std::vector<Gem*>& FillEmptyCells() {
        m_newDudu.clear();
        // While no cell has been written since the top row was last found full, it still is.
        if (m_topRowFullValid && m_topRowFullAt == s_cellWrites) return m_newDudu;
        return FillBelowOpenTopRow();
    }
    // Removes shattered dudu and moves the others down to their new rows.
    virtual void Collapse() {
        // A second collapse of a board nothing has touched since the last one moves nothing; nor
        // does that of a column nothing in which has changed since its last collapse. Every cell
        // write and every change of a gem's cell, shattering or swapping moves its column's count on.
        if (m_collapsedValid && Gem::StateChanges() == m_collapsedAt) return;
        CollapseChangedColumns();
    }
    // Percentage roll on the board stream for each new normal gem; a hit records a flame gem.
    virtual void ConvertNewDuduToFlame(int color, float chance);
    // Each gem in order gets GetRandomColor(1).
    virtual void AssignRandomColors(const std::vector<Gem*>& dudu);
    // all = false: only dudu whose age is not 0 count.
    virtual int CountDuduOfColor(int color, bool all) const;

    // The cells, read-only.
    const Cells& GetCellArray() const { return m_cells; }
    // Whether the test holds for the cell of every row of the column, top row first.
    template <typename Test>
    bool AllInColumn(int column, Test test) const {
        for (int row = 0; row < kRows; ++row) {
            if (!test(m_cells[static_cast<size_t>(CellIndex(row, column))])) return false;
        }
        return true;
    }
    // Counts, per thread, every write into the cells of any board (made, reset, filled, collapsed,
    // swapped or laid anew). While it stays the same, every board's cells hold the dudu they held.
    static uint64_t CellWrites() { return s_cellWrites; }
    const std::vector<Gem*>& GetNewDudu() const { return m_newDudu; }
    // Per-cell colours that replace the dudu' own colours in matching; empty normally.
    std::vector<int>& GetColorOverrides() { return m_colorOverrides; }
    const std::vector<int>& GetColorsInPlay() const { return m_colorsInPlay; }
    MoveFinder* GetMoveFinder() const { return m_moveFinder.get(); }
    MatchGenerator* GetMatchGenerator() const { return m_matchGenerator.get(); }
    GemPool& GetGemPool() { return m_gemPool; }
    int GetStamp() const { return m_stamp; }
    int GetNextGemId() const { return m_nextGemId; }
    KruspLogic* GetLogic() const { return m_logic; }
    // The engine's board counts its ticks here; the dudu it makes age by it (see
    // Gem::FollowAgeClock). A board of its own host makes dudu that age by their own ticks.
    void AdvanceAgeClock() { ++m_ageClock; }

private:
    // The parts of FillEmptyCells and Collapse past their quick look (nothing to fill, nothing changed).
    const std::vector<Gem*>& FillBelowOpenTopRow();
    void FillColumnsFromTop();
    // AreAllDuduIdle and AreAllDuduSettled past their kept answers.
    bool FindAllDuduIdle() const;
    bool FindAllDuduSettled() const;
    void CollapseChangedColumns();
    void Init();
    bool Draw(int streamId, int count, int& out);
    std::vector<Gem*> PickDudu(int kind, int color, int streamId, int count, int excludedColor,
                               bool excludeScored, bool idleOnly);

    int m_stamp = 0;
    int m_removedCount = 0;
    std::vector<Gem*> m_scrambleScratch;
    std::vector<int> m_colorOverrides;
    std::vector<int> m_colorsInPlay;
    KruspLogic* m_logic = nullptr;
    std::unique_ptr<IBoardHost> m_ownedHost;
    IBoardHost* m_host = nullptr;
    std::unique_ptr<MoveFinder> m_moveFinder;
    int m_nextGemId = 0;
    Cells m_cells{};
    // Declared before the gem pool, so that it outlives the dudu that follow it.
    uint64_t m_ageClock = 0;
    std::vector<Gem*> m_newDudu;
    std::unique_ptr<MatchGenerator> m_matchGenerator;
    GemPool m_gemPool;
    std::vector<Gem*> m_duduById;
    std::vector<int> m_removedPerColor;
    static inline thread_local uint64_t s_cellWrites = 0;
    // The gem state count when the last collapse finished (see Gem::StateChanges).
    uint64_t m_collapsedAt = 0;
    bool m_collapsedValid = false;
    // The cell writes (s_cellWrites) when the refill last found the top row full.
    uint64_t m_topRowFullAt = 0;
    bool m_topRowFullValid = false;
    // Per column, its match-view count (Gem::ColumnMatchViewChanges) when its last collapse
    // finished: a column collapsed with none of its cells, nor any gem's row, shattering or swapping
    // in it changed since (the count follows all of them, not the flags it never reads) has nothing
    // to move.
    std::array<uint64_t, kColumns> m_columnCollapsedAt{};
    std::array<bool, kColumns> m_columnCollapsedValid{};
    // The last answers of AreAllDuduIdle and AreAllDuduSettled and the counts they hold for.
    mutable KeptResult<bool> m_idle;
    mutable KeptResult<bool> m_settled;
    // The same per column, for the columns nothing in which has changed since.
    mutable ColumnKeptAnswers<kColumns> m_idleColumns;
    mutable ColumnKeptAnswers<kColumns> m_settledColumns;
};

}  // namespace KruspCore
