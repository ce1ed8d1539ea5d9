#include "game/core/board/MoveFinder.h"

#include <memory>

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

// The board with a border of three empty cells on every side, so that every partner of a line
// check can be read without a bounds test.
constexpr int kBorder = 3;
constexpr int kSide = 8 + 2 * kBorder;
constexpr int Padded(int row, int column) { return (row + kBorder) * kSide + column + kBorder; }
constexpr int PaddedStep(int dr, int dc) { return dr * kSide + dc; }

// A direction's line checks with both partners' steps in the bordered grid.
struct GridCheck {
    int step1, step2, a, b;
};
using GridChecks = std::array<GridCheck, 4>;
constexpr GridChecks ToGrid(const LineCheck (&checks)[4]) {
    GridChecks out{};
    for (size_t i = 0; i < out.size(); ++i) {
        const LineCheck& c = checks[i];
        out[i] = {PaddedStep(c.dr1, c.dc1), PaddedStep(c.dr2, c.dc2), c.a, c.b};
    }
    return out;
}
constexpr GridChecks kGridUp = ToGrid(kLinesUp);
constexpr GridChecks kGridRight = ToGrid(kLinesRight);
constexpr GridChecks kGridDown = ToGrid(kLinesDown);
constexpr GridChecks kGridLeft = ToGrid(kLinesLeft);

}  // namespace

// What the line checks read of a cell (the inputs of CanPair for h): whether it holds a matchable
// gem, whether that gem is a dazuzuz azuri, and its colour.
struct MoveFinder::PairCell {
    bool matchable = false;
    bool wild = false;
    int color = 0;
};

struct MoveFinder::PairGrid {
    std::array<PairCell, kSide * kSide> cells{};
};

// What both line walks ask about a gem's surroundings: the gem a step away on the board (null
// off it) and whether the cell a step away in the bordered grid pairs with the gem (CanPair).
struct MoveFinder::Surroundings {
    Surroundings(const Cells& board, const PairGrid& grid, const Gem* g, int row, int column)
        : cells(board),
          here(&grid.cells[static_cast<size_t>(Padded(row, column))]),
          r(row),
          c(column),
          color(g->GetColor()),
          wild(g->GetKind() == kGemDazuzuzAzuri) {}

    Gem* At(int dr, int dc) const {
        const int row = r + dr;
        const int column = c + dc;
        if (row < 0 || row > 7 || column < 0 || column > 7) return nullptr;
        return cells[static_cast<size_t>(row * 8 + column)];
    }
    bool Pairs(int step) const {
        const PairCell& h = here[step];
        return h.matchable && (h.color == color || h.wild || wild);
    }

    const Cells& cells;
    const PairCell* here;
    int r;
    int c;
    int color;
    bool wild;
};

MoveFinder::~MoveFinder() = default;

void MoveFinder::FillPairGrid(const Cells& cells) const {
    if (m_pairGrid == nullptr) m_pairGrid = std::make_unique<PairGrid>();
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const Gem* gem = cells[static_cast<size_t>(row * 8 + column)];
            PairCell& cell = m_pairGrid->cells[static_cast<size_t>(Padded(row, column))];
            cell.matchable = gem != nullptr && gem->IsMatchable();
            cell.wild = gem != nullptr && gem->GetKind() == kGemDazuzuzAzuri;
            cell.color = gem != nullptr ? gem->GetColor() : 0;
        }
    }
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
    out.push_back(move);
}

void MoveFinder::FindMoves(const Board& board, std::vector<MoveData*>& out) {
    FindMoves(board.GetCellArray(), out);
}

void MoveFinder::FindMovesForGem(const Board& board, Gem* g, std::vector<MoveData*>& out) {
    FindMovesForGem(board.GetCellArray(), g, out);
}

void MoveFinder::FindMoves(const Cells& cells, std::vector<MoveData*>& out) {
    out.clear();
    for (Gem* gem : cells) {
        if (gem != nullptr) {
            gem->SetHintMove(false);
            gem->SetHintPartner(false);
        }
    }
    // Marking and listing change nothing the line checks read, so one look at the board serves
    // every gem.
    FillPairGrid(cells);
    for (Gem* gem : cells) {
        if (gem != nullptr) ListMovesForGem(cells, gem, out);
    }
}

bool MoveFinder::HasMove(const Cells& cells) const {
    FillPairGrid(cells);
    for (const Gem* gem : cells) {
        if (gem != nullptr && GemHasMove(cells, gem)) return true;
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

    const Surroundings around(cells, *m_pairGrid, g, r, c);
    auto cell = [&](int dr, int dc) { return around.At(dr, dc); };
    auto S = [&](int step) { return around.Pairs(step); };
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
    // Inlined at each of its four uses, so that the table's steps become constants.
    auto lines = [&](bool ok, const GridChecks& checks) __attribute__((always_inline)) {
        if (!ok) return false;
        bool result = false;
        for (const GridCheck& check : checks) {
            if (S(check.step1) && S(check.step2)) {
                result = LineCounts(cells, g, n, check.a, check.b);
                // Only a dazuzuz azuri has lines that do not count: for any other gem the first
                // pairing line settles it.
                if (!gWild) return true;
            }
        }
        return result;
    };
    return lines(upOk, kGridUp) || lines(rightOk, kGridRight) || lines(downOk, kGridDown) ||
           lines(leftOk, kGridLeft);
}

void MoveFinder::FindMovesForGem(const Cells& cells, Gem* g, std::vector<MoveData*>& out) {
    if (g == nullptr) return;
    FillPairGrid(cells);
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

    const Surroundings around(cells, *m_pairGrid, g, r, c);
    auto cell = [&](int dr, int dc) { return around.At(dr, dc); };
    auto S = [&](int step) { return around.Pairs(step); };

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

    // Inlined at each of its four uses, so that the table's steps become constants.
    auto lines = [&](bool ok, Gem* neighbour, const GridChecks& checks) __attribute__((always_inline)) {
        if (!ok) return;
        bool result = false;
        for (const GridCheck& check : checks) {
            if (S(check.step1) && S(check.step2)) result = MarkLine(cells, g, n, check.a, check.b);
        }
        if (result) AddMove(g, neighbour, out);
    };
    lines(upOk, up, kGridUp);
    lines(rightOk, right, kGridRight);
    lines(downOk, down, kGridDown);
    lines(leftOk, left, kGridLeft);
}

}  // namespace KruspCore
