/*
 * Keeps the 64 cells of the field and moves dudu through them: Collapse takes shattered dudu out
 * and lets the rest sink, FillEmptyCells makes new ones above each column, and AssignRandomColors
 * and ConvertNewDuduToFlame then work on what was made. Random picks go through the host's
 * numbered streams, so a change in the number or order of draws changes what a replay yields. Each
 * write to the cells must raise s_cellWrites and tell Gem of the change, because the kept answers
 * for idle, settled, full top row and collapsed columns are trusted until those counts move.
 */
#include "game/core/board/Board.h"

#include <algorithm>
#include <string>

#include "game/core/board/MoveFinder.h"
#include "game/core/matching/MatchGenerator.h"
#include "game/core/support/GemColors.h"

namespace KruspCore {

namespace {
// The flame roll draws from stream 2 and AssignRandomColors from stream 1; moving a draw from one
// to the other changes the sequence a replay has to repeat.
constexpr int kBoardStream = 2;
constexpr int kSpawnStream = 1;
constexpr int kModeLogAndApply = -102;
}  // namespace

// Init comes last because Reset already calls into the move finder and the match generator.
// m_logic stays null here, so FillColumnsFromTop gives the dudu no shared age clock.
Board::Board(IBoardHost* host, MatchPool* matchPool, MatchSetPool* matchSetPool,
             MovePool* movePool)
    : m_host(host),
      m_moveFinder(std::make_unique<MoveFinder>(movePool)),
      m_matchGenerator(std::make_unique<MatchGenerator>(matchPool, matchSetPool)) {
    Init();
}

// Defined here, where MoveFinder and MatchGenerator are complete types; the header only declares
// them, and unique_ptr needs the full type to delete them.
Board::~Board() = default;

void Board::Init() {
    // The table gets its size only here, one slot per colour; Reset merely zeroes the slots that
    // exist.
    m_removedPerColor.assign(AllGemColors().size(), 0);
    Reset();
}

// Gives an index from 0 to count - 1. On false, out is left untouched, and with a count of 0 or
// less nothing is drawn, so callers must check the result before using the index.
bool Board::Draw(int streamId, int count, int& out) {
    if (m_host == nullptr || count <= 0) return false;
    int value = 0;
    if (!m_host->DrawIntInRange(streamId, 0.0f, static_cast<float>(count), value)) return false;
    // The streams already keep a draw of exactly 1.0 inside the range; this only guards the
    // cell and candidate arrays against any other stream a host might hand in.
    out = std::clamp(value, 0, count - 1);
    return true;
}

void Board::SetCells(const std::vector<Gem*>& cells) {
    // The dudu put in may carry start flags the engine has not seen.
    Gem::NoteStartMarkRaised();
    // Raising both counts makes the kept idle and settled answers, the collapse check and the
    // full-top-row check look at the new cells instead of answering for the old ones.
    Gem::NoteStateChanged();
    ++s_cellWrites;
    for (int i = 0; i < kCellCount; ++i) {
        // A short list leaves the remaining cells empty, and entries past the 64th are ignored.
        // Entry 10 lands in row 1, column 2 (10 / 8 and 10 % 8).
        Gem* gem = static_cast<size_t>(i) < cells.size() ? cells[static_cast<size_t>(i)] : nullptr;
        m_cells[static_cast<size_t>(i)] = gem;
        if (gem != nullptr) gem->SetCell(i / kColumns, i % kColumns);
    }
}

std::vector<Gem*> Board::GetCells() const { return std::vector<Gem*>(m_cells.begin(), m_cells.end()); }

int Board::GetRandomColor(int streamId) {
    if (m_colorsInPlay.empty()) return 0;
    int index = 0;
    if (!Draw(streamId, static_cast<int>(m_colorsInPlay.size()), index)) return 0;
    const int color = m_colorsInPlay[static_cast<size_t>(index)];
    // The host is asked first so that the text is built only when a log is kept.
    if (m_host != nullptr && m_host->KeepsReplayLog()) {
        m_host->LogReplay("\nREPLAY : RandomColor : " + std::to_string(color));
    }
    return color;
}

void Board::Reset() {
    // Without a host the colours of the previous round stay in play.
    if (m_host != nullptr) m_colorsInPlay = m_host->GetColorsInPlay();
    // The gems stay for the next round: the refill hands them out again in creation order.
    m_gemPool.ReleaseAll(false);
    m_moveFinder->Reset();
    m_stamp = 0;
    m_removedCount = 0;
    // Ids start again at 0, so m_duduById has to be emptied in the same reset; otherwise old
    // entries would answer for ids not yet handed out.
    m_nextGemId = 0;
    m_newDudu.clear();
    m_cells.fill(nullptr);
    // Moves the count past m_topRowFullAt, so the next FillEmptyCells sees the emptied top row.
    ++s_cellWrites;
    Gem::NoteStateChanged();
    std::fill(m_removedPerColor.begin(), m_removedPerColor.end(), 0);
    m_matchGenerator->Reset();
    m_duduById.clear();
    m_scrambleScratch.clear();
}

void Board::CopyCellsTo(std::vector<Gem*>& out) const {
    out.assign(m_cells.begin(), m_cells.end());
}

void Board::ScrambleDudu(int streamId) {
    for (int row = 0; row < kRows; ++row) {
        m_scrambleScratch.clear();
        for (int column = 0; column < kColumns; ++column) {
            // Holes, corner kinds and busy dudu stay out of the list, so the swaps only exchange
            // places among the idle dudu of this row.
            Gem* gem = m_cells[static_cast<size_t>(CellIndex(row, column))];
            if (gem == nullptr) continue;
            if (gem->GetKind() == kGemCornerLeft || gem->GetKind() == kGemCornerRight) continue;
            if (!gem->IsIdle()) continue;
            m_scrambleScratch.push_back(gem);
        }
        const size_t size = m_scrambleScratch.size();
        if (size < 2) continue;
        if (size == 2) SwapDudu(m_scrambleScratch[0], m_scrambleScratch[1]);
        for (size_t j = 1; j < size; ++j) {
            int k = 0;
            if (m_host == nullptr ||
                !m_host->DrawIntInRange(streamId, 0.0f, static_cast<float>(j - 1), k)) {
                return;  // no such stream: leave the rest of the board as it is
            }
            // k lies in [0, j - 1]; every such index is inside the row list.
            k = std::clamp(k, 0, static_cast<int>(j) - 1);
            m_host->LogReplay("\nREPLAY : ScrambleDudu");
            SwapDudu(m_scrambleScratch[j], m_scrambleScratch[static_cast<size_t>(k)]);
        }
    }
}

Gem* Board::GetRandomGem(int streamId) {
    // The draw loop is written for a board with dudu; on an empty one it would never end.
    if (std::none_of(m_cells.begin(), m_cells.end(), [](Gem* gem) { return gem != nullptr; })) {
        return nullptr;
    }
    // Draws over all 64 cells and tries again on a hole, which gives each occupied cell the same
    // chance. Each miss still uses up a draw and writes a log line, so the number of draws depends
    // on how many holes the board has.
    for (;;) {
        int index = 0;
        if (!Draw(streamId, kCellCount, index)) return nullptr;
        Gem* gem = m_cells[static_cast<size_t>(index)];
        m_host->LogReplay("\nREPLAY : GetRandomGem");
        if (gem != nullptr) return gem;
    }
}

Gem* Board::GetNonCornerRandomGem(int streamId) {
    // Written for a full board; an empty cell is drawn again like a corner, and a board without
    // any gem off the corners gives none instead of drawing for ever.
    if (std::none_of(m_cells.begin(), m_cells.end(),
                     [](Gem* gem) { return gem != nullptr && !gem->IsBottomCorner(); })) {
        return nullptr;
    }
    for (;;) {
        int index = 0;
        if (!Draw(streamId, kCellCount, index)) return nullptr;
        Gem* gem = m_cells[static_cast<size_t>(index)];
        m_host->LogReplay("\nREPLAY : GetNonCornerRandomGem");
        // Rejected cells have already cost a draw and a log line; picking from a filtered list
        // instead would change the draws a replay expects.
        if (gem != nullptr && !gem->IsBottomCorner()) return gem;
    }
}

// Collects the candidates in cell order, then draws without putting back: with five candidates and
// a count of 3, the ranges are 5, 4 and 3. If the count exceeds the candidates, all of them come
// back in drawn order; if a draw fails, those drawn so far are returned.
std::vector<Gem*> Board::PickDudu(int kind, int color, int streamId, int count, int excludedColor,
                                  bool excludeScored, bool idleOnly) {
    std::vector<Gem*> candidates;
    for (Gem* gem : m_cells) {
        if (gem == nullptr || gem->IsShattered()) continue;
        if (idleOnly && gem->IsFalling()) continue;
        if (kind != -1 && gem->GetKind() != kind) continue;
        if (color != GemColors::kWildcard && gem->GetColor() != color) continue;
        if (gem->GetColor() == excludedColor) continue;
        if (gem->HasTags()) continue;
        if (idleOnly && !gem->IsIdle()) continue;
        if (excludeScored && m_host != nullptr && m_host->HasScoreEntry(gem)) {
            continue;
        }
        candidates.push_back(gem);
    }
    if (count == -1) return candidates;

    std::vector<Gem*> result;
    for (int drawn = 0; drawn < count && !candidates.empty(); ++drawn) {
        int index = 0;
        if (!Draw(streamId, static_cast<int>(candidates.size()), index)) break;
        m_host->LogReplay("\nREPLAY : GetRandomGemOfTypeAndColor");
        result.push_back(candidates[static_cast<size_t>(index)]);
        // erase keeps the remaining candidates in cell order. Swapping in the last one would be
        // quicker but would make later indices name other dudu.
        candidates.erase(candidates.begin() + index);
    }
    return result;
}

std::vector<Gem*> Board::GetRandomDuduOfTypeAndColor(int kind, int color, int streamId, int count,
                                                     int excludedColor, bool excludeScored) {
    return PickDudu(kind, color, streamId, count, excludedColor, excludeScored, false);
}

std::vector<Gem*> Board::GetRandomIdleDuduOfTypeAndColor(int kind, int color, int streamId,
                                                         int count, int excludedColor,
                                                         bool excludeScored) {
    return PickDudu(kind, color, streamId, count, excludedColor, excludeScored, true);
}

// A hole counts as not idle, so the answer can be true only on a full board. Only columns whose
// own count has moved need to be walked again.
bool Board::FindAllDuduIdle() const {
    // The answer holds while no gem or cell changes, and a column's part of it while nothing in
    // that column changes.
    const uint64_t at = Gem::StateChanges();
    return m_idle.Keep(at, !m_idleColumns.AnyColumn(false, Gem::ColumnStateChanges, [this](int column) {
        return AllInColumn(column, [](const Gem* gem) { return gem != nullptr && gem->IsIdle(); });
    }));
}

// Works like FindAllDuduIdle with its own kept answers; here too a hole makes the answer false.
bool Board::FindAllDuduSettled() const {
    const uint64_t at = Gem::StateChanges();
    return m_settled.Keep(at, !m_settledColumns.AnyColumn(false, Gem::ColumnStateChanges, [this](int column) {
        return AllInColumn(column, [](const Gem* gem) { return gem != nullptr && gem->IsSettled(); });
    }));
}

bool Board::IsMostlyIdle() const {
    const auto idle = std::count_if(m_cells.begin(), m_cells.end(),
                                    [](Gem* gem) { return gem != nullptr && gem->IsIdle(); });
    // Holes do not count as idle, and half of the board is enough: 32 idle dudu pass, 31 do not.
    return idle > 31;
}

// The id is the index into the table the refill fills. Collapse does not clear entries, so a gem
// already taken off the board can still be found here until Reset.
Gem* Board::GetGemById(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= m_duduById.size()) return nullptr;
    return m_duduById[static_cast<size_t>(id)];
}

void Board::SwapDudu(Gem* a, Gem* b) {
    if (a == nullptr || b == nullptr) return;
    // All four coordinates are read before anything is written, since SetCell below overwrites
    // them.
    const int rowA = a->GetRow();
    const int columnA = a->GetColumn();
    const int rowB = b->GetRow();
    const int columnB = b->GetColumn();
    auto inBoard = [](int row, int column) {
        return row >= 0 && row < kRows && column >= 0 && column < kColumns;
    };
    Gem::NoteCellChanged(columnA);
    Gem::NoteCellChanged(columnB);
    ++s_cellWrites;
    // A gem whose position lies off the board has no cell to write, but the two still exchange
    // their coordinates.
    if (inBoard(rowA, columnA)) m_cells[static_cast<size_t>(CellIndex(rowA, columnA))] = b;
    if (inBoard(rowB, columnB)) m_cells[static_cast<size_t>(CellIndex(rowB, columnB))] = a;
    a->SetCell(rowB, columnB);
    b->SetCell(rowA, columnA);
    // The order decides which gem counts as the later one: from a stamp of 10, b gets 11 and a
    // gets 12.
    b->SetStamp(NextStamp());
    a->SetStamp(NextStamp());
}

// Only sets the flag. The dudu keep their cells until the next Collapse, which removes and counts
// them.
void Board::ShatterDudu(const std::vector<Gem*>& dudu) {
    for (Gem* gem : dudu) {
        if (gem != nullptr) gem->SetShattered(true);
    }
}

void Board::CollectDudu(int color, std::vector<Gem*>& out) const {
    out.clear();
    for (Gem* gem : m_cells) {
        if (gem == nullptr) continue;
        if (color == 0 || (gem->GetColor() == color && gem->GetKind() != kGemHypercube)) {
            out.push_back(gem);
        }
    }
}

void Board::GetDuduInBox(std::vector<Gem*>& out, float x, float y, float halfSize) const {
    const float minX = std::max(x - halfSize, 0.0f);
    const float maxX = std::min(x + halfSize, 7.0f);
    // The upper limit is -2, not 0, so a box near the top can also reach the lowest new gem of a
    // column, which starts at height -2. Both edges of the box are inclusive.
    const float minY = std::max(y - halfSize, -2.0f);
    const float maxY = std::min(y + halfSize, 7.0f);
    for (Gem* gem : m_cells) {
        if (gem == nullptr) continue;
        if (gem->GetX() >= minX && gem->GetX() <= maxX && gem->GetY() >= minY &&
            gem->GetY() <= maxY) {
            out.push_back(gem);
        }
    }
}

void Board::FindMatches(std::vector<MatchSet*>& out) {
    m_matchGenerator->FindMatches(m_cells, m_colorOverrides, out);
}

const std::vector<Gem*>& Board::FillBelowOpenTopRow() {
    // A column gets new dudu only above its topmost gem, so only when its top cell is empty; on
    // most ticks every top cell holds a gem and there is nothing to do.
    bool topRowFull = true;
    for (int column = 0; column < kColumns; ++column) topRowFull &= m_cells[static_cast<size_t>(column)] != nullptr;
    if (topRowFull) {
        // Lets FillEmptyCells return at once until a cell is written again. The count is shared by
        // the boards of a thread, so a write to another board costs just one more look.
        m_topRowFullAt = s_cellWrites;
        m_topRowFullValid = true;
        return m_newDudu;
    }
    FillColumnsFromTop();
    return m_newDudu;
}

void Board::FillColumnsFromTop() {
    for (int column = 0; column < kColumns; ++column) {
        int top = -1;
        for (int row = 0; row < kRows; ++row) {
            if (m_cells[static_cast<size_t>(CellIndex(row, column))] != nullptr) {
                top = row;
                break;
            }
        }
        // With the topmost gem in row 3, rows 2, 1 and 0 are filled; in an empty column, rows 7 to
        // 0. A gem in row 0 gives -1 and the loop below does not run. Holes under the topmost gem
        // are left for Collapse to close.
        const int lowest = top >= 0 ? top - 1 : kRows - 1;
        float height = -2.0f;
        // Goes from the bottom up, so the lowest new gem gets the lowest id and stamp and starts
        // nearest the field: three dudu start at heights -2, -4 and -6.
        for (int row = lowest; row >= 0; --row) {
            Gem* gem = m_gemPool.AcquireTyped();  // reset by the pool as it hands it out
            const int id = m_nextGemId++;
            gem->SetId(id);
            gem->ClearKeptState();  // a gem of an earlier round starts this one as a new one would
            gem->FollowAgeClock(m_logic != nullptr ? &m_ageClock : nullptr);
            gem->SetCell(row, column);
            gem->SetPosition(static_cast<float>(column), height);
            gem->SetStamp(NextStamp());
            gem->SetFallSpeed(0.0f);
            if (static_cast<size_t>(id) >= m_duduById.size()) {
                m_duduById.resize(static_cast<size_t>(id) + 1, nullptr);
            }
            m_duduById[static_cast<size_t>(id)] = gem;
            m_cells[static_cast<size_t>(CellIndex(row, column))] = gem;
            ++s_cellWrites;
            Gem::NoteCellChanged(column);
            // FillEmptyCells clears this list at the start of its next call, so callers must use
            // it before then.
            m_newDudu.push_back(gem);
            height -= 2.0f;
        }
    }
}

void Board::CollapseChangedColumns() {
    for (int column = 0; column < kColumns; ++column) {
        const size_t slot = static_cast<size_t>(column);
        if (m_columnCollapsedValid[slot] && Gem::ColumnMatchViewChanges(column) == m_columnCollapsedAt[slot]) continue;
        // target is the row of the last gem that has found its place, or 8 for the floor. With row
        // 7 shattered and dudu in rows 6 and 5, target stays 8, row 6 moves to 7, then row 5 moves
        // to 6.
        int target = kRows;
        for (int row = kRows - 1; row >= 0; --row) {
            Gem*& cell = m_cells[static_cast<size_t>(CellIndex(row, column))];
            Gem* gem = cell;
            if (gem == nullptr) continue;
            if (gem->IsShattered()) {
                const int color = gem->GetColor();
                // Colour 1 is counted in slot 0. A gem whose colour has no slot, such as colour 0,
                // adds only to the total below.
                if (color >= 1 && static_cast<size_t>(color) <= m_removedPerColor.size()) {
                    ++m_removedPerColor[static_cast<size_t>(color - 1)];
                }
                ++m_removedCount;
                cell = nullptr;
                ++s_cellWrites;
                Gem::NoteCellChanged(column);
                continue;
            }
            if (gem->GetRow() == target - 1) {
                target = gem->GetRow();
            } else if (gem->IsSwapping()) {
                // A swap in progress keeps its gem where it is.
                target = gem->GetRow();
            } else {
                cell = nullptr;
                ++s_cellWrites;
                Gem::NoteCellChanged(column);
                gem->SetRow(target - 1);
                gem->SetStamp(NextStamp());
                m_cells[static_cast<size_t>(CellIndex(target - 1, column))] = gem;
                target = target - 1;
            }
        }
        // Read after the moves, because they raise the count themselves; a value taken before them
        // would make the next collapse walk this column again.
        m_columnCollapsedAt[slot] = Gem::ColumnMatchViewChanges(column);
        m_columnCollapsedValid[slot] = true;
    }
    m_collapsedAt = Gem::StateChanges();
    m_collapsedValid = true;
}

// Works on the list of the last refill, so it must run after the new dudu have their colours and
// before the next FillEmptyCells clears the list.
void Board::ConvertNewDuduToFlame(int color, float chance) {
    if (m_host == nullptr) return;
    // A replay rolls exactly as the live round did, so that every later draw from the board stream
    // (the boosts' activation and upgrade scripts draw from it too) stays in step; the flame dudu
    // themselves come from the replay's log, so a replay converts nothing here.
    const bool replaying = m_host->IsReplaying();
    for (Gem* gem : m_newDudu) {
        if (gem->GetKind() != kGemNormal) continue;
        int roll = 0;
        // Rolls before looking at colour or corner, so the number of draws depends only on how
        // many new dudu are normal.
        if (!m_host->DrawIntInRange(kBoardStream, 0.0f, 100.0f, roll)) return;
        if (!replaying && gem->GetColor() == color && static_cast<float>(roll) <= chance &&
            !gem->IsBottomCorner()) {
            m_host->RecordSpecialGemCreated(gem, kGemFlame, -1, kModeLogAndApply);
        }
    }
}

void Board::AssignRandomColors(const std::vector<Gem*>& dudu) {
    for (Gem* gem : dudu) {
        // A null entry uses no draw. When no colour can be drawn, the gem gets colour 0.
        if (gem != nullptr) gem->SetColor(GetRandomColor(kSpawnStream));
    }
}

int Board::CountDuduOfColor(int color, bool all) const {
    int count = 0;
    for (Gem* gem : m_cells) {
        // Shattered dudu still count here until Collapse takes them out of their cells.
        if (gem == nullptr || gem->GetColor() != color) continue;
        if (!all && gem->GetAge() == 0) continue;
        ++count;
    }
    return count;
}

}  // namespace KruspCore
