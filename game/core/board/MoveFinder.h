#pragma once

#include <array>
#include <memory>
#include <vector>

namespace KruspCore {

class Board;
class Gem;
class KruspLogic;
class MoveData;
class MovePool;

// Lists every swap that would complete a line of three, or that a gem's move policy forces as a
// move by itself, and marks the dudu involved (hintMove on the moving gem, hintPartner on the
// others) so that hints can be shown and a board without moves detected.
class MoveFinder final {
public:
    using Cells = std::array<Gem*, 64>;

    // The engine gives the move pool.
    explicit MoveFinder(KruspLogic* logic);
    // For use without an engine.
    explicit MoveFinder(MovePool* pool);

    // h can stand beside g in a line: same own colour, or either is a dazuzuz azuri.
    virtual bool CanPair(const Gem* h, const Gem* g) const;
    // Marks a completed line through cell n + a and n + b. A dazuzuz azuri only completes a line
    // whose two partners share a colour.
    virtual bool MarkLine(const Cells& cells, Gem* g, int n, int a, int b);
    virtual void AddMove(Gem* g, Gem* other, std::vector<MoveData*>& out);
    virtual ~MoveFinder();
    // Forgets the masks kept from the last look at a board.
    virtual void Reset();
    // out is emptied (its records are not handed back) and filled gem by gem in cell order. A look
    // at a board reads again only the columns in which something the line checks read has changed
    // since the last look at the same board; a look at bare cells reads them all.
    virtual void FindMoves(const Board& board, std::vector<MoveData*>& out);
    virtual void FindMovesForGem(const Board& board, Gem* g, std::vector<MoveData*>& out);

    // The same over a bare cell array.
    void FindMoves(const Cells& cells, std::vector<MoveData*>& out);
    // Whether FindMoves would list any move, without listing or marking anything.
    bool HasMove(const Cells& cells) const;
    bool HasMove(const Board& board) const;
    void FindMovesForGem(const Cells& cells, Gem* g, std::vector<MoveData*>& out);

private:
    struct PairMasks;
    struct Surroundings;

    MovePool* Pool() const;
    // Reads what the line checks and the swap permissions need of every cell into the masks.
    PairMasks& FillPairMasks(const Cells& cells) const;
    // The same for a board's own cells, reading again only its changed columns.
    PairMasks& FillPairMasks(const Board& board) const;
    bool HasMove(const Cells& cells, PairMasks& masks) const;
    static void ClearHints(const Cells& cells);
    void ListMoves(const Cells& cells, PairMasks& masks, std::vector<MoveData*>& out);
    // Both read the masks, which must have been filled from cells.
    bool GemHasMove(const Cells& cells, const Gem* g) const;
    void ListMovesForGem(const Cells& cells, Gem* g, std::vector<MoveData*>& out);

    KruspLogic* m_logic = nullptr;
    MovePool* m_pool = nullptr;
    // Scratch of the listing and the quick question.
    mutable std::unique_ptr<PairMasks> m_pairMasks;
};

}  // namespace KruspCore
