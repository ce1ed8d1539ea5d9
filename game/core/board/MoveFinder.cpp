#include "game/core/board/MoveFinder.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <utility>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/gems/Gem.h"
#include "game/core/gems/MovePolicy.h"
#include "game/core/matching/MoveData.h"

namespace KruspCore {

MoveFinder::MoveFinder(KruspLogic* logic) : m_logic(logic) {}

MoveFinder::MoveFinder(MovePool* pool) : m_pool(pool) {}

MovePool* MoveFinder::Pool() const {
    if (m_pool != nullptr) return m_pool;
    return m_logic != nullptr ? m_logic->GetMovePool() : nullptr;
}

bool MoveFinder::CanPair(const Gem* h, const Gem* g) const {
    if (h == nullptr || g == nullptr || !h->IsMatchable()) return false;
    return h->GetColor() == g->GetColor() || h->GetKind() == kGemDazuzuzAzuri ||
           g->GetKind() == kGemDazuzuzAzuri;
}

namespace {

// The two partners of each line a swap in one direction could complete: their steps from the gem
// (row, column) and their cell offsets.
struct LineCheck {
    int dr1, dc1, dr2, dc2, a, b;
};
constexpr LineCheck kLinesUp[4] = {{-1, -2, -1, -1, -10, -9},
                                   {-1, -1, -1, 1, -9, -7},
                                   {-1, 1, -1, 2, -7, -6},
                                   {-2, 0, -3, 0, -16, -24}};
constexpr LineCheck kLinesRight[4] = {{-2, 1, -1, 1, -15, -7},
                                      {-1, 1, 1, 1, -7, 9},
                                      {1, 1, 2, 1, 9, 17},
                                      {0, 2, 0, 3, 2, 3}};
constexpr LineCheck kLinesDown[4] = {{1, -2, 1, -1, 6, 7},
                                     {1, -1, 1, 1, 7, 9},
                                     {1, 1, 1, 2, 9, 10},
                                     {2, 0, 3, 0, 16, 24}};
constexpr LineCheck kLinesLeft[4] = {{-2, -1, -1, -1, -17, -9},
                                     {-1, -1, 1, -1, -9, 7},
                                     {1, -1, 2, -1, 7, 15},
                                     {0, -2, 0, -3, -2, -3}};

// A move check reads the board as bit masks, one bit per cell (row * 8 + column).
using Bits = uint64_t;
constexpr Bits Bit(int index) { return Bits{1} << index; }

// The cells n for which the cell a step (dr, dc) away is on the board and in mask.
template <int dr, int dc>
constexpr Bits Shifted(Bits mask) {
    constexpr Bits kColumns = [] {
        Bits out = 0;
        for (int index = 0; index < 64; ++index) {
            const int column = index % 8 + dc;
            if (column >= 0 && column < 8) out |= Bit(index);
        }
        return out;
    }();
    constexpr int kStep = dr * 8 + dc;
    if constexpr (kStep >= 0) {
        return kColumns & (mask >> kStep);
    } else {
        return kColumns & (mask << -kStep);
    }
}

// The cells from which any of a direction's lines has both partners in mask.
template <const LineCheck (&checks)[4], size_t... i>
constexpr Bits AnyLine(Bits mask, std::index_sequence<i...>) {
    return ((Shifted<checks[i].dr1, checks[i].dc1>(mask) & Shifted<checks[i].dr2, checks[i].dc2>(mask)) | ...);
}
template <const LineCheck (&checks)[4]>
constexpr Bits AnyLine(Bits mask) {
    return AnyLine<checks>(mask, std::make_index_sequence<4>());
}

}  // namespace

// What the line checks read of the board, as masks over the cells: which hold a matchable gem, which
// of those a dazuzuz azuri, and each colour's matchable gems. The cells from which a plain gem of a
// colour could complete a line, swap permissions aside, are found once per look for the colours
// asked about.
struct MoveFinder::PairMasks {
    static constexpr int kColorSlots = 16;

    Bits matchable = 0;
    Bits wild = 0;
    std::array<Bits, kColorSlots> colorCells{};
    // Each colour's gems, whether or not they may match.
    std::array<Bits, kColorSlots> gemColorCells{};
    std::array<Bits, kColorSlots> colorLines{};
    uint32_t colorLinesKnown = 0;

    // A board's own cells the masks were last read from (null when they were read from bare cells)
    // and, per column, the count of its match view they were read at: every change of what the
    // masks hold of a column (its cells' gems, a gem's colour, kind and whatever decides whether it
    // may match) moves that count on, so a column whose count stands is read again only if asked.
    const Cells* keptCells = nullptr;
    std::array<uint64_t, 8> columnAt{};

    void Fill(const Cells& board) {
        matchable = wild = 0;
        colorCells.fill(0);
        gemColorCells.fill(0);
        colorLinesKnown = 0;
        keptCells = nullptr;
        for (int i = 0; i < 64; ++i) ReadCell(board, i);
    }

    // Fill for a board's own cells (every change of which the counts see): only the columns whose
    // count moved since the last look at the same cells are read again.
    void Refresh(const Cells& board) {
        if (keptCells != &board) {
            Fill(board);
            for (int column = 0; column < 8; ++column) {
                columnAt[static_cast<size_t>(column)] = Gem::ColumnMatchViewChanges(column);
            }
            keptCells = &board;
            return;
        }
        for (int column = 0; column < 8; ++column) {
            const uint64_t at = Gem::ColumnMatchViewChanges(column);
            if (columnAt[static_cast<size_t>(column)] == at) continue;
            const Bits keep = ~(Bits{0x0101010101010101} << column);
            for (Bits& cells : colorCells) cells &= keep;
            for (Bits& cells : gemColorCells) cells &= keep;
            Bits columnMatchable = 0;
            Bits columnWild = 0;
            ReadColumn(board.data() + column, Bit(column), columnMatchable, columnWild, std::make_index_sequence<8>());
            matchable = (matchable & keep) | columnMatchable;
            wild = (wild & keep) | columnWild;
            columnAt[static_cast<size_t>(column)] = at;
            colorLinesKnown = 0;
        }
    }

    // ReadCell for the eight cells of one column (cell columnBit << 8 x row for each row), without
    // a loop: each row's bit is a constant shift, and the column's matchable and dazuzuz azuri bits
    // are gathered apart from the board's.
    template <size_t... rows>
    void ReadColumn(Gem* const* column, Bits columnBit, Bits& columnMatchable, Bits& columnWild,
                    std::index_sequence<rows...>) {
        (ReadGem(column[rows * 8], columnBit << (8 * rows), columnMatchable, columnWild), ...);
    }
    // The gem of the cell whose bit is given (null for an empty cell), its matchable and dazuzuz
    // azuri bits put in the masks given.
    void ReadGem(const Gem* gem, Bits bit, Bits& matchableCells, Bits& wildCells) {
        if (gem == nullptr) return;
        const int color = gem->GetColor();
        const bool colorSlot = color >= 0 && color < kColorSlots;
        if (colorSlot) gemColorCells[static_cast<size_t>(color)] |= bit;
        if (!gem->IsMatchable()) return;
        matchableCells |= bit;
        if (gem->GetKind() == kGemDazuzuzAzuri) wildCells |= bit;
        if (colorSlot) colorCells[static_cast<size_t>(color)] |= bit;
    }

    void ReadCell(const Cells& board, int i) { ReadGem(board[static_cast<size_t>(i)], Bit(i), matchable, wild); }

    // The cells whose gem of the colour stands on a line cell of that colour (what MayMove asks of a
    // gem in its own cell that forces no direction).
    Bits LineCells(size_t slot) {
        if (gemColorCells[slot] == 0) return 0;
        return ColorLines(static_cast<int>(slot)) & gemColorCells[slot];
    }

    // The masks are read afresh at the next look (the cells may have been given up).
    void Forget() { keptCells = nullptr; }

    // The cells that pair with g (CanPair(h, g) for the gem h in the cell).
    Bits PairsFor(const Cells& board, const Gem* g) const {
        if (g->GetKind() == kGemDazuzuzAzuri) return matchable;
        const int color = g->GetColor();
        if (color >= 0 && color < kColorSlots) return matchable & (colorCells[static_cast<size_t>(color)] | wild);
        Bits out = wild;
        for (int i = 0; i < 64; ++i) {
            if ((matchable & Bit(i)) != 0 && board[static_cast<size_t>(i)]->GetColor() == color) out |= Bit(i);
        }
        return out;
    }

    Bits ColorLines(int color) {
        const size_t slot = static_cast<size_t>(color);
        if ((colorLinesKnown & (1u << slot)) == 0) FindColorLines(slot);
        return colorLines[slot];
    }
    __attribute__((noinline)) void FindColorLines(size_t slot) {
        const Bits pairs = matchable & (colorCells[slot] | wild);
        colorLines[slot] = AnyLine<kLinesUp>(pairs) | AnyLine<kLinesRight>(pairs) | AnyLine<kLinesDown>(pairs) |
                           AnyLine<kLinesLeft>(pairs);
        colorLinesKnown |= 1u << slot;
    }

    // Whether gem g at (r, c) on the board may have a move: false only where the listing would list
    // nothing for it (it is not forced as a whole, or it forces no direction and no line through
    // any neighbour's cell has both partners pairing with it).
    bool MayMove(const Gem* g, int r, int c) {
        const MovePolicy& policy = *g->GetMovePolicy();
        if (!policy.GetForce(MovePolicy::kWhole)) return false;
        if (policy.GetForce(MovePolicy::kDown) || policy.GetForce(MovePolicy::kRight) ||
            policy.GetForce(MovePolicy::kUp) || policy.GetForce(MovePolicy::kLeft)) {
            return true;
        }
        const int color = g->GetColor();
        if (g->GetKind() == kGemDazuzuzAzuri || color < 0 || color >= kColorSlots) return true;
        return (ColorLines(color) & Bit(r * 8 + c)) != 0;
    }
};

// What both line walks ask about a gem's surroundings: the gem a step away on the board (null
// off it) and whether the gem a step away pairs with the gem (CanPair).
struct MoveFinder::Surroundings {
    Surroundings(const Cells& board, const PairMasks& masks, const Gem* g, int row, int column)
        : cells(board),
          pairs(masks.PairsFor(board, g)),
          r(row),
          c(column),
          wild(g->GetKind() == kGemDazuzuzAzuri) {}

    Gem* At(int dr, int dc) const {
        const int row = r + dr;
        const int column = c + dc;
        if (row < 0 || row > 7 || column < 0 || column > 7) return nullptr;
        return cells[static_cast<size_t>(row * 8 + column)];
    }
    bool Pairs(int dr, int dc) const {
        const int row = r + dr;
        const int column = c + dc;
        if (row < 0 || row > 7 || column < 0 || column > 7) return false;
        return (pairs & Bit(row * 8 + column)) != 0;
    }

    const Cells& cells;
    Bits pairs;
    int r;
    int c;
    bool wild;
};

MoveFinder::~MoveFinder() = default;

MoveFinder::PairMasks& MoveFinder::FillPairMasks(const Cells& cells) const {
    if (m_pairMasks == nullptr) m_pairMasks = std::make_unique<PairMasks>();
    m_pairMasks->Fill(cells);
    return *m_pairMasks;
}

MoveFinder::PairMasks& MoveFinder::FillPairMasks(const Board& board) const {
    if (m_pairMasks == nullptr) m_pairMasks = std::make_unique<PairMasks>();
    m_pairMasks->Refresh(board.GetCellArray());
    return *m_pairMasks;
}

void MoveFinder::Reset() {
    if (m_pairMasks != nullptr) m_pairMasks->Forget();
}

static Gem* CellAt(const MoveFinder::Cells& cells, int index) {
    if (index < 0 || index >= 64) return nullptr;
    return cells[static_cast<size_t>(index)];
}

// Whether the line through cells n + a and n + b counts for g (MarkLine without the marks).
static bool LineCounts(const MoveFinder::Cells& cells, const Gem* g, int n, int a, int b) {
    const Gem* first = CellAt(cells, n + a);
    const Gem* second = CellAt(cells, n + b);
    if (first == nullptr || second == nullptr) return false;
    return g->GetKind() != kGemDazuzuzAzuri || first->GetColor() == second->GetColor();
}

bool MoveFinder::MarkLine(const Cells& cells, Gem* g, int n, int a, int b) {
    if (!LineCounts(cells, g, n, a, b)) return false;
    Gem* first = CellAt(cells, n + a);
    Gem* second = CellAt(cells, n + b);
    g->SetHintMove(true);
    first->SetHintPartner(true);
    second->SetHintPartner(true);
    return true;
}

void MoveFinder::AddMove(Gem* g, Gem* other, std::vector<MoveData*>& out) {
    MovePool* pool = Pool();
    if (pool == nullptr || g == nullptr) return;
    MoveData* move = pool->AcquireTyped();
    move->gem = g;
    move->position.Set(static_cast<float>(g->GetColumn()), static_cast<float>(g->GetRow()));
    move->wholeGemAllowed = g->GetMovePolicy()->GetAllow(MovePolicy::kWhole);
    move->other = other;
    if (other != nullptr) {
        move->delta.Set(static_cast<float>(other->GetColumn() - g->GetColumn()),
                        static_cast<float>(other->GetRow() - g->GetRow()));
        move->target.Set(static_cast<float>(other->GetColumn()),
                         static_cast<float>(other->GetRow()));
    } else {
        move->target.Set(-1.0f, -1.0f);
    }
    // A board rarely offers more moves than this: one allocation instead of the doublings.
    constexpr size_t kUsualMoves = 16;
    if (out.capacity() < kUsualMoves) out.reserve(kUsualMoves);
    out.push_back(move);
}

void MoveFinder::FindMoves(const Board& board, std::vector<MoveData*>& out) {
    ClearHints(board.GetCellArray());
    ListMoves(board.GetCellArray(), FillPairMasks(board), out);
}

void MoveFinder::FindMovesForGem(const Board& board, Gem* g, std::vector<MoveData*>& out) {
    if (g == nullptr) return;
    FillPairMasks(board);
    ListMovesForGem(board.GetCellArray(), g, out);
}

void MoveFinder::FindMoves(const Cells& cells, std::vector<MoveData*>& out) {
    ClearHints(cells);
    ListMoves(cells, FillPairMasks(cells), out);
}

void MoveFinder::ClearHints(const Cells& cells) {
    for (Gem* gem : cells) {
        if (gem != nullptr) {
            gem->SetHintMove(false);
            gem->SetHintPartner(false);
        }
    }
}

void MoveFinder::ListMoves(const Cells& cells, PairMasks& masks, std::vector<MoveData*>& out) {
    out.clear();
    // Marking and listing change nothing the line checks read, so one look at the board serves
    // every gem; it passes by the gems it shows to have no move.
    for (Gem* gem : cells) {
        if (gem == nullptr) continue;
        const int r = gem->GetRow();
        const int c = gem->GetColumn();
        if (r < 0 || r > 7 || c < 0 || c > 7) continue;
        if (masks.MayMove(gem, r, c)) ListMovesForGem(cells, gem, out);
    }
}

bool MoveFinder::HasMove(const Cells& cells) const { return HasMove(cells, FillPairMasks(cells)); }

bool MoveFinder::HasMove(const Board& board) const { return HasMove(board.GetCellArray(), FillPairMasks(board)); }

bool MoveFinder::HasMove(const Cells& cells, PairMasks& masks) const {
    // Whether some gem has a move does not hang on the order the gems are asked in: first the gems
    // standing on a line cell of their colour, colour by colour (on most boards one of the first
    // colour's has a move), then every gem as the listing meets it.
    for (size_t slot = 0; slot < PairMasks::kColorSlots; ++slot) {
        for (Bits lineCells = masks.LineCells(slot); lineCells != 0; lineCells &= lineCells - 1) {
            const int i = std::countr_zero(lineCells);
            const Gem* gem = cells[static_cast<size_t>(i)];
            if (gem->GetRow() == i / 8 && gem->GetColumn() == i % 8 && GemHasMove(cells, gem)) return true;
        }
    }
    for (const Gem* gem : cells) {
        if (gem == nullptr) continue;
        const int r = gem->GetRow();
        const int c = gem->GetColumn();
        if (r < 0 || r > 7 || c < 0 || c > 7) continue;
        if (masks.MayMove(gem, r, c) && GemHasMove(cells, gem)) return true;
    }
    return false;
}

// The listing below, asked only whether it would list anything for g.
bool MoveFinder::GemHasMove(const Cells& cells, const Gem* g) const {
    const int r = g->GetRow();
    const int c = g->GetColumn();
    if (r < 0 || r > 7 || c < 0 || c > 7) return false;
    const int n = r * 8 + c;
    const MovePolicy& policy = *g->GetMovePolicy();
    if (!policy.GetForce(MovePolicy::kWhole)) return false;

    const Surroundings around(cells, *m_pairMasks, g, r, c);
    auto cell = [&](int dr, int dc) { return around.At(dr, dc); };
    const bool gWild = around.wild;

    const Gem* up = r >= 1 ? cell(-1, 0) : nullptr;
    const Gem* right = c <= 6 ? cell(0, 1) : nullptr;
    const Gem* down = r <= 6 ? cell(1, 0) : nullptr;
    const Gem* left = c >= 1 ? cell(0, -1) : nullptr;
    const bool upOk = up != nullptr && up->GetMovePolicy()->GetAllow(MovePolicy::kUp);
    const bool rightOk = right != nullptr && right->GetMovePolicy()->GetAllow(MovePolicy::kLeft);
    const bool downOk = down != nullptr && down->GetMovePolicy()->GetAllow(MovePolicy::kDown);
    const bool leftOk = left != nullptr && left->GetMovePolicy()->GetAllow(MovePolicy::kRight);
    if ((upOk && policy.GetForce(MovePolicy::kDown)) || (rightOk && policy.GetForce(MovePolicy::kRight)) ||
        (downOk && policy.GetForce(MovePolicy::kUp)) || (leftOk && policy.GetForce(MovePolicy::kLeft))) {
        return true;
    }
    // As in the listing, the last of a direction's lines whose partners pair decides it.
    auto lines = [&](bool ok, const LineCheck (&checks)[4]) {
        if (!ok) return false;
        bool result = false;
        for (const LineCheck& check : checks) {
            if (around.Pairs(check.dr1, check.dc1) && around.Pairs(check.dr2, check.dc2)) {
                result = LineCounts(cells, g, n, check.a, check.b);
                // Only a dazuzuz azuri has lines that do not count: for any other gem the first
                // pairing line settles it.
                if (!gWild) return true;
            }
        }
        return result;
    };
    return lines(upOk, kLinesUp) || lines(rightOk, kLinesRight) || lines(downOk, kLinesDown) ||
           lines(leftOk, kLinesLeft);
}

void MoveFinder::FindMovesForGem(const Cells& cells, Gem* g, std::vector<MoveData*>& out) {
    if (g == nullptr) return;
    FillPairMasks(cells);
    ListMovesForGem(cells, g, out);
}

void MoveFinder::ListMovesForGem(const Cells& board, Gem* g, std::vector<MoveData*>& out) {
    // Recording a move changes no cell, so the cells are read in place.
    const Cells& cells = board;
    const int r = g->GetRow();
    const int c = g->GetColumn();
    if (r < 0 || r > 7 || c < 0 || c > 7) return;
    const int n = r * 8 + c;
    const MovePolicy& policy = *g->GetMovePolicy();
    if (!policy.GetForce(MovePolicy::kWhole)) return;

    const Surroundings around(cells, *m_pairMasks, g, r, c);
    auto cell = [&](int dr, int dc) { return around.At(dr, dc); };

    Gem* up = r >= 1 ? cell(-1, 0) : nullptr;
    Gem* right = c <= 6 ? cell(0, 1) : nullptr;
    Gem* down = r <= 6 ? cell(1, 0) : nullptr;
    Gem* left = c >= 1 ? cell(0, -1) : nullptr;
    // The vertical neighbours are asked for the direction g travels, the horizontal ones for the
    // direction they travel themselves.
    const bool upOk = up != nullptr && up->GetMovePolicy()->GetAllow(MovePolicy::kUp);
    const bool rightOk = right != nullptr && right->GetMovePolicy()->GetAllow(MovePolicy::kLeft);
    const bool downOk = down != nullptr && down->GetMovePolicy()->GetAllow(MovePolicy::kDown);
    const bool leftOk = left != nullptr && left->GetMovePolicy()->GetAllow(MovePolicy::kRight);

    auto forced = [&](bool ok, int forceIndex, Gem* neighbour) {
        if (!ok || !policy.GetForce(forceIndex)) return;
        g->SetHintMove(true);
        neighbour->SetHintPartner(true);
        AddMove(g, neighbour, out);
    };
    forced(upOk, MovePolicy::kDown, up);
    forced(rightOk, MovePolicy::kRight, right);
    forced(downOk, MovePolicy::kUp, down);
    forced(leftOk, MovePolicy::kLeft, left);

    auto lines = [&](bool ok, Gem* neighbour, const LineCheck (&checks)[4]) {
        if (!ok) return;
        bool result = false;
        for (const LineCheck& check : checks) {
            if (around.Pairs(check.dr1, check.dc1) && around.Pairs(check.dr2, check.dc2)) {
                result = MarkLine(cells, g, n, check.a, check.b);
            }
        }
        if (result) AddMove(g, neighbour, out);
    };
    lines(upOk, up, kLinesUp);
    lines(rightOk, right, kLinesRight);
    lines(downOk, down, kLinesDown);
    lines(leftOk, left, kLinesLeft);
}

}  // namespace KruspCore
