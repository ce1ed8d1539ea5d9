// The engine's board steps: swaps, matches, gem events, score, cascade
// credit, refilling and falling.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "game/core/api/IKruspLogicSpawnHandler.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/board/SwapData.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/events/MatchEvent.h"
#include "game/core/events/ShatterEvent.h"
#include "game/core/finisher/FinisherIndicatorLogic.h"
#include "game/core/gems/ColumnData.h"
#include "game/core/gems/Gem.h"
#include "game/core/gems/GemGrid.h"
#include "game/core/gems/MovePolicy.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/matching/MoveData.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/colorchange/ColorChangeRGLogic.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/scoring/ScoreValue.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/HypercubeLogic.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/specials/StarGemLogic.h"

namespace KruspCore {

namespace {

bool IsHypercube(const Gem* gem) { return gem->GetKind() == 4; }
bool IsCornerKind(const Gem* gem) { return gem->GetKind() == 6 || gem->GetKind() == 7; }

// Whether any cell holds a gem the test picks. The start passes below look first: on most ticks no
// gem has started anything, and the snapshot of the board they would take is then spared.
template <typename Test>
bool CascadesAnyGem(const Board::Cells& cells, Test test) {
    for (Gem* gem : cells) {
        if (gem != nullptr && test(gem)) return true;
    }
    return false;
}

} // namespace

// ---- Cells ----------------------------------------------------------------------

int KruspLogic::GetCellIndex(const Gem* gem) const {
    if (gem == nullptr) return -1;
    return gem->GetRow() * kColumns + gem->GetColumn();
}

Gem* KruspLogic::GetGemAtIndex(int index) const {
    if (index < 0) return nullptr;
    return board_->GetGem(index / kColumns, index % kColumns);
}

void KruspLogic::AddMove(MoveData* move) {
    move->moveId = static_cast<int>(moves_.size());
    moves_.push_back(move);
    NoteMovesChanged();
    move->creditedAt = movesStamp_;
}

MoveData* KruspLogic::MoveAt(int index) const {
    if (index < 0 || index >= static_cast<int>(moves_.size())) return nullptr;
    // The caller may credit the move.
    NoteMovesChanged();
    MoveData* move = moves_[static_cast<size_t>(index)];
    move->creditedAt = movesStamp_;
    return move;
}

bool KruspLogic::AllCellsIdle() const { return board_->AreAllDuduIdle(); }

// ---- Swaps ------------------------------------------------------------------------

bool KruspLogic::RequestSwap(Gem* gem, int row, int column) {
    if (replaying_) return false;
    // With no time left the swap is swallowed.
    if (timerLogic_->GetRemaining() <= 0) return true;
    if (!blockingEvents_.empty()) return false;
    if (!CanSwap(gem, row, column)) return false;
    Gem* other = board_->GetGem(row, column);
    ReplayData* entry = AcquireReplayData();
    entry->AppendInt(gem->GetId());
    entry->AppendInt(other->GetId());
    RecordReplayEntry(kCodeSwap, entry, kModeLogAndApply);
    return true;
}

bool KruspLogic::CanSwap(Gem* gem, int row, int column) const {
    if (gem == nullptr || !gem->IsIdle()) return false;
    if (static_cast<unsigned>(row) >= static_cast<unsigned>(kRows) ||
        static_cast<unsigned>(column) >= static_cast<unsigned>(kColumns)) {
        return false;
    }
    Gem* target = board_->GetGem(row, column);
    if (target == nullptr || !target->IsIdle()) return false;
    const int dRow = row - gem->GetRow();
    const int dColumn = column - gem->GetColumn();
    if (std::abs(dRow) + std::abs(dColumn) != 1) return false;
    if (!gem->GetMovePolicy()->IsMoveAllowed(dColumn, dRow)) return false;
    if (!target->GetMovePolicy()->IsMoveAllowed(-dColumn, -dRow)) return false;
    return true;
}

bool KruspLogic::StartSwap(MoveData* move) {
    Gem* g1 = move->gem;
    Gem* g2 = move->other;
    const int targetRow = static_cast<int>(move->target.GetY());
    const int targetColumn = static_cast<int>(move->target.GetX());
    if (!CanSwap(g1, targetRow, targetColumn)) return false;
    g1->SetAuxFlag1(false);
    if (g2 == nullptr || g2->IsSwapping() || g1->IsSwapping()) return false;

    // A hypercube swapped with a gem goes off at once in that gem's colour,
    // without a swap animation.
    auto detonate = [&](Gem* hypercube, int color) {
        g1->SetMoveId(move->moveId);
        g2->SetMoveId(move->moveId);
        move->madeMatch = true;
        hypercube->SetColor(color);
        hypercube->SetDestroyerColor(color);
        hypercube->SetHitState(true);
    };
    // Two hypercubes swapped with each other count as one more use.
    if (IsHypercube(g1) && IsHypercube(g2)) hypercubeLogic_->CountUse();
    if (IsHypercube(g1)) {
        if (IsHypercube(g2) || g2->GetKind() == 5) {
            g1->SetColor(0);
            detonate(g1, 0);
            return true;
        }
        if (!IsCornerKind(g2)) {
            detonate(g1, g2->GetColor());
            return true;
        }
    } else if (IsHypercube(g2)) {
        if (g1->GetKind() == 5) {
            g1->SetColor(0);
            detonate(g2, 0);
            return true;
        }
        if (!IsCornerKind(g1)) {
            detonate(g2, g1->GetColor());
            return true;
        }
    }

    g1->SetMoveId(move->moveId);
    g2->SetMoveId(move->moveId);
    g1->SetSwapping(true);
    g2->SetSwapping(true);
    swapMade_ = true;
    SwapData* swap = swapDataPool_->AcquireTyped(speedFactor_, move);
    pendingSwaps_.push_back(swap);
    NotifySwapStarted(swap);
    return true;
}

void KruspLogic::UpdateSwaps() {
    completedSwaps_.clear();
    successfulSwaps_.clear();
    bool allDone = true;
    for (size_t i = 0; i < pendingSwaps_.size(); ++i) {
        SwapData* swap = pendingSwaps_[i];
        const bool wasRefused = swap->IsRefused();
        swap->Update();
        // The update in which the swap found no line and turned back.
        if (!wasRefused && swap->IsRefused())
            NotifyBadMove(swap);
        if (allDone) allDone = swap->IsFinished();
        freeSwapMade_ = freeSwapMade_ || swap->IsFreeSwap();
        if (!swap->IsFinished()) continue;
        completedSwaps_.push_back(swap);
        MoveData* move = swap->GetMove();
        if (move != nullptr && move->madeMatch) {
            Gem* g1 = move->gem;
            Gem* g2 = move->other;
            if (g1 != nullptr && g1->IsInMatch()) {
                lastMatchedColor_ = g1->GetColor();
            } else if (g2 != nullptr) {
                lastMatchedColor_ = g2->GetColor();
            }
            successfulSwaps_.push_back(swap);
        }
        NotifySwapCompleted(swap);
    }
    if (!successfulSwaps_.empty() && allDone) {
        LogReplay("\nREPLAY : sucessfullyCompletedSwaps");
        SwapData* last = successfulSwaps_.back();
        successfulSwaps_.pop_back();
        NotifySwapsResolved(last);
        successfulSwaps_.clear();
    }
    // Swap records stay with their pool until the next game.
    if (allDone) pendingSwaps_.clear();
}

void KruspLogic::CancelPendingSwaps() {
    for (SwapData* swap : pendingSwaps_) {
        MoveData* move = swap->GetMove();
        for (Gem* gem : {move != nullptr ? move->gem : nullptr, move != nullptr ? move->other : nullptr}) {
            if (gem == nullptr) continue;
            gem->SetSwapping(false);
            gem->SetSwappingBack(false);
        }
        NotifySwapCancelled(swap);
    }
    pendingSwaps_.clear();
}

// ---- Matches ----------------------------------------------------------------------

void KruspLogic::FindMatches() {
    // A scan that started no match leaves nothing behind but the in-match marks it set; while no
    // gem or cell has changed since, the next scan would find the same and start nothing either.
    // Colour overrides can change without any gem changing, so with overrides the scan always runs.
    const bool plainColors = board_->GetColorOverrides().empty();
    if (plainColors && quietMatchScanValid_ && Gem::StateChanges() == quietMatchScanAt_) return;
    ScanForMatches(plainColors);
}

void KruspLogic::ScanForMatches(bool plainColors) {
    const size_t matchesBefore = matchesThisTick_.size();
    // A list kept from tick to tick: a set found again every tick while its dudu fall costs no
    // allocation.
    std::vector<MatchSet*>& sets = foundMatchSets_;
    board_->FindMatches(sets);
    for (MatchSet* set : sets) {
        if (set->HasUnsettledGem()) {
            // Not yet: a gem of the set is falling or swapping back.
            matchSetPool_->ReleaseTyped(set, true);
            continue;
        }
        for (Match* match : set->GetMatches()) {
            match->SetNumber(matchCount_);
            matchesThisTick_.push_back(match);
            ++matchCount_;
            int moveId = -1;
            for (Gem* gem : match->GetDudu()) {
                gem->SetMatched(match->GetNumber());
                moveId = std::max(moveId, gem->GetMoveId());
            }
            for (Gem* gem : match->GetDudu()) gem->SetMoveId(moveId);
        }
        matchSetPool_->ReleaseTyped(set, false);
    }
    sets.clear();
    quietMatchScanValid_ = plainColors && matchesThisTick_.size() == matchesBefore;
    quietMatchScanAt_ = Gem::StateChanges();
}

Gem* KruspLogic::PickSpecialGem(const Match* match, int maxKind) const {
    const int centerColumn = match->GetMinColumn() +
                             static_cast<int>(std::floor((match->GetMaxColumn() - match->GetMinColumn()) * 0.5));
    const int centerRow =
        match->GetMinRow() + static_cast<int>(std::floor((match->GetMaxRow() - match->GetMinRow()) * 0.5));
    Gem* pick = nullptr;
    for (Gem* s : match->GetDudu()) {
        if (s->GetKind() > maxKind) continue;
        // A gift-token gem was locked by the token logic when its match started;
        // the pick itself does not pass over it.
        const int row = s->GetRow();
        const int column = s->GetColumn();
        Gem* p = (pick == nullptr || (centerColumn <= column && column < pick->GetColumn())) ? s : pick;
        if (column <= centerColumn && p->GetColumn() < column) p = s;
        if (centerRow <= row && row < p->GetRow()) p = s;
        if (row <= centerRow && p->GetRow() < row) p = s;
        // The gem that moved last (normally the one the player swapped in) wins.
        pick = (p->GetStamp() < s->GetStamp()) ? s : p;
    }
    return pick;
}

// The colour-change, prism, star, flame, hypercube, multiplier and rare-gem-token
// logics are told, in that order (all seven are part of the engine).
void KruspLogic::TellSpecialLogicsMatchStarted(Gem* gem) {
    colorChangeRGLogic_->OnGemMatched(gem);
    dazuzuzAzuriLogic_->OnGemMatched(gem);
    starGemLogic_->OnGemMatched(gem);
    flameGemLogic_->OnGemMatched(gem);
    hypercubeLogic_->OnGemMatchStarted(gem);
    multiplierGemLogic_->OnGemMatched(gem);
    rareGemTokenLogic_->OnGemMatched(gem);
}

void KruspLogic::TellSpecialLogicsHitStarted(Gem* gem) {
    colorChangeRGLogic_->OnGemShattered(gem);
    dazuzuzAzuriLogic_->OnGemShattered(gem);
    starGemLogic_->OnGemShattered(gem);
    flameGemLogic_->OnGemShattered(gem);
    hypercubeLogic_->OnGemHitStarted(gem);
    multiplierGemLogic_->OnGemShattered(gem);
    rareGemTokenLogic_->OnGemShattered(gem);
}

void KruspLogic::TellSpecialLogicsDetonationStarted(Gem* gem) {
    colorChangeRGLogic_->OnGemDestroyed(gem);
    dazuzuzAzuriLogic_->OnGemDestroyed(gem);
    starGemLogic_->OnGemDestroyed(gem);
    flameGemLogic_->OnGemDestroyed(gem);
    hypercubeLogic_->OnGemDetonationStarted(gem);
    multiplierGemLogic_->OnGemDestroyed(gem);
    rareGemTokenLogic_->OnGemDestroyed(gem);
}

bool KruspLogic::AnyStartMarks() {
    const uint64_t raised = Gem::StartMarksRaised();
    if (raised == quietStartMarks_) return false;
    const uint64_t changes = Gem::StateChanges();
    if (startMarksSeen_ && startMarksSeenRaised_ == raised && startMarksSeenChanges_ == changes) return true;
    // The three start flags are read as one word of the tick flags: one load and test a cell.
    const bool any = CascadesAnyGem(board_->GetCellArray(), [](const Gem* gem) {
        return (gem->TickWord() & GemTick::kStartFlags) != 0 || gem->IsDetonateRequested();
    });
    // Flags are raised only where the count moves on, and dudu come into cells either fresh from
    // the refill (without flags) or with the count moved on: the board stays quiet until it moves.
    if (!any) quietStartMarks_ = raised;
    startMarksSeen_ = any;
    startMarksSeenRaised_ = raised;
    startMarksSeenChanges_ = changes;
    return any;
}

// The three passes over started dudu answer most ticks from AnyStartMarks alone: their walks
// (each with its own snapshot of the cells) are apart, so that a quiet tick sets up none of them.
void KruspLogic::ProcessMatchStarts() {
    if (AnyStartMarks()) TellMatchStarts();
}

void KruspLogic::TellMatchStarts() {
    if (!CascadesAnyGem(board_->GetCellArray(), [](const Gem* gem) { return gem->HasMatchStarted(); })) return;
    // A snapshot: the passes may move dudu between cells.
    const Board::Cells cells = board_->GetCellArray();
    for (Gem* gem : cells) {
        if (gem == nullptr || !gem->HasMatchStarted()) continue;
        if (gem->HasTags()) NotifySpecialGemTriggered(gem);
        if (replaying_ && ApplyReplayGemEntry(gem)) gem->SetMatchState(true);
        TellSpecialLogicsMatchStarted(gem);
    }
}

void KruspLogic::ProcessHitStarts() {
    if (AnyStartMarks()) TellHitStarts();
}

void KruspLogic::TellHitStarts() {
    if (!CascadesAnyGem(board_->GetCellArray(), [](const Gem* gem) { return gem->HasHitStarted(); })) return;
    // A snapshot: the passes may move dudu between cells.
    const Board::Cells cells = board_->GetCellArray();
    for (Gem* gem : cells) {
        if (gem == nullptr || !gem->HasHitStarted()) continue;
        if (replaying_ && ApplyReplayGemEntry(gem)) gem->SetHitState(true);
        TellSpecialLogicsHitStarted(gem);
    }
}

void KruspLogic::ProcessDetonationStarts() {
    if (AnyStartMarks()) TellDetonationStarts();
}

void KruspLogic::TellDetonationStarts() {
    // The pass runs twice a tick, and on most ticks with marks they are of matches, not of
    // detonations: a walk that found none holds while no mark has been raised and no gem changed.
    const uint64_t raised = Gem::StartMarksRaised();
    const uint64_t changes = Gem::StateChanges();
    if (detonationMarksQuiet_ && detonationQuietRaised_ == raised && detonationQuietChanges_ == changes) return;
    const auto started = [](const Gem* gem) { return gem->IsDetonateRequested() || gem->HasDetonationStarted(); };
    if (!CascadesAnyGem(board_->GetCellArray(), started)) {
        detonationMarksQuiet_ = true;
        detonationQuietRaised_ = raised;
        detonationQuietChanges_ = changes;
        return;
    }
    // A snapshot: the passes may move dudu between cells.
    const Board::Cells cells = board_->GetCellArray();
    for (Gem* gem : cells) {
        if (gem == nullptr) continue;
        if (!gem->IsDetonateRequested() && !gem->HasDetonationStarted()) continue;
        const int kind = gem->GetKind();
        if (kind >= 2 && kind <= 5) NotifySpecialGemTriggered(gem);
        gem->SetDetonateRequested(false);
        if (!gem->HasDetonationStarted()) continue;
        if (replaying_ && ApplyReplayGemEntry(gem)) gem->SetDetonationState(true);
        TellSpecialLogicsDetonationStarted(gem);
        gem->ClearStartFlags();
    }
}

void KruspLogic::UpdateMultiplierDudu() {
    // Only multiplier dudu have a value to refresh. Which cells hold one changes only with the gem
    // state count, so the cells are looked for again only when it has moved, and then only in the
    // columns whose own count has moved (a cell write or a gem's kind moves its column's count).
    if (multiplierCellMask_ == 0 && multiplierCellsValid_ && multiplierCellsAt_ == Gem::StateChanges()) return;
    RefreshMultiplierDudu();
}

void KruspLogic::RefreshMultiplierDudu() {
    const Board::Cells& cells = board_->GetCellArray();
    const uint64_t state = Gem::StateChanges();
    if (!multiplierCellsValid_ || multiplierCellsAt_ != state) {
        for (int column = 0; column < kColumns; ++column) {
            // A column's bits change only with its cells' gems and their kinds, which its match-view
            // count follows (not the flags the state count moves with as well).
            const uint64_t at = Gem::ColumnMatchViewChanges(column);
            if (multiplierCellsValid_ && multiplierColumnAt_[static_cast<size_t>(column)] == at) continue;
            for (int row = 0; row < kRows; ++row) {
                const int i = row * kColumns + column;
                const uint64_t bit = uint64_t{1} << i;
                const Gem* gem = cells[static_cast<size_t>(i)];
                if (gem != nullptr && gem->GetKind() == kGemMultiplier) {
                    multiplierCellMask_ |= bit;
                } else {
                    multiplierCellMask_ &= ~bit;
                }
            }
            multiplierColumnAt_[static_cast<size_t>(column)] = at;
        }
        multiplierCellsAt_ = state;
        multiplierCellsValid_ = true;
    }
    // In index order, as a walk over the cells would meet them.
    for (uint64_t mask = multiplierCellMask_; mask != 0; mask &= mask - 1) {
        size_t i = static_cast<size_t>(std::countr_zero(mask));
        multiplierGemLogic_->RefreshGemValue(cells[i]);
        if (Gem::StateChanges() == state) continue;
        // The refresh changed the board: the rest of the cells are walked as they are now.
        multiplierCellsValid_ = false;
        for (++i; i < cells.size(); ++i) {
            Gem* gem = cells[i];
            if (gem != nullptr && gem->GetKind() == kGemMultiplier) multiplierGemLogic_->RefreshGemValue(gem);
        }
        return;
    }
}

// ---- Gem events -------------------------------------------------------------------

void KruspLogic::CreateGemEvents() {
    // Creating events does not start or end the last hurrah.
    const bool lastHurrah = IsLastHurrahRunning();
    // Outside the last hurrah only started dudu get events.
    if (AnyStartMarks()) {
        CreateEventsOnBoard(lastHurrah);
    } else if (lastHurrah) {
        // Without started dudu the walk only blasts spent multiplier gems, each on its own: while
        // the multiplier cells found this tick still hold (no gem or cell changed since), only
        // those cells need a look.
        if (multiplierCellsValid_ && multiplierCellsAt_ == Gem::StateChanges()) {
            BlastSpentMultiplierDudu(multiplierCellMask_);
        } else {
            CreateEventsOnBoard(true);
        }
    }
}

void KruspLogic::BlastSpentMultiplierDudu(uint64_t cells) {
    const Board::Cells& board = board_->GetCellArray();
    for (; cells != 0; cells &= cells - 1) {
        Gem* gem = board[static_cast<size_t>(std::countr_zero(cells))];
        if (gem->GetTimer() == 0.0f && gem->IsTimerRunning()) {
            gem->Blast(true);
            if (gem->HasHitStarted()) {
                lateEvents_.push_back(shatterEventPool_->AcquireTyped(gem));
                eventsCreated_ = true;
            }
        }
    }
}

void KruspLogic::CreateEventsOnBoard(bool lastHurrah) {
    for (Gem* gem : board_->GetCellArray()) {
        if (gem == nullptr) continue;
        // Locked dudu (a gift token holds them until its collection ends) get no
        // event: the token logic gives them back to play.
        if (!gem->IsLocked() && gem->HasHitStarted()) {
            lateEvents_.push_back(shatterEventPool_->AcquireTyped(gem));
            eventsCreated_ = true;
        } else if (!gem->IsLocked() && gem->HasMatchStarted()) {
            lateEvents_.push_back(matchEventPool_->AcquireTyped(gem));
            eventsCreated_ = true;
        }
        if (lastHurrah && gem->GetKind() == 1 && gem->GetTimer() == 0.0f && gem->IsTimerRunning()) {
            gem->Blast(true);
            if (gem->HasHitStarted()) {
                lateEvents_.push_back(shatterEventPool_->AcquireTyped(gem));
                eventsCreated_ = true;
            }
        }
    }
}

// ---- Score ------------------------------------------------------------------------

ScoreValue* KruspLogic::QueueScoreValue(int points) {
    ScoreValue* value = GetScoreKeeper()->GetScoreValuePool().AcquireTyped(points, tickCount_);
    queuedValues_.push_back(value);
    return value;
}

void KruspLogic::ScoreQueuedValues() {
    for (ScoreValue* value : queuedValues_) {
        NotifyPointsScored(value);
        scoredTotal_ += value->GetPoints();
        scoredValues_.push_back(value);
    }
    queuedValues_.clear();
    KruspScoreKeeper* keeper = GetScoreKeeper();
    speedBonus_->Update();
    keeper->SetSpeedPoints(speedBonus_->GetSpeedPoints());
    keeper->Update(blockingEvents_.empty() && AllCellsIdle());
    blazingSpeedLogic_->Update(matchesThisTick_);
    finisherIndicatorLogic_->Update();
}

// ---- Cascade credit ---------------------------------------------------------------

void KruspLogic::UpdateColumnData() {
    // The column credit is written only here and by the new-game reset, which starts the walk over.
    if (creditAllRest_.valid && creditAllRest_.at == Gem::AnyColumnStateChanges()) return;
    CreditChangedColumns();
}

void KruspLogic::CreditChangedColumns() {
    const uint64_t anyBefore = Gem::AnyColumnStateChanges();
    bool allRest = true;
    const Board::Cells& board = board_->GetCellArray();
    for (int column = 0; column < kColumns; ++column) {
        // A column whose last pass changed nothing, with nothing changed in it since, would change
        // nothing again. Of the positions only whether a gem is still above the board is read. The
        // column's credit is as that pass left it (only the new-game reset writes it besides, and it
        // drops every column's rest), so the walk to it is not made for a column at rest.
        PassRest& rest = creditRest_[static_cast<size_t>(column)];
        const uint64_t before = Gem::ColumnStateChanges(column);
        if (rest.valid && rest.at == before) continue;
        ColumnData* data = columnData_[static_cast<size_t>(column)].get();
        // The column's credit is kept in locals while its dudu are walked and stored once after.
        int columnMatch = data->matchNumber;
        int columnMove = data->moveId;
        int runMove = -1;
        int runMatch = -1;
        for (int row = kRows - 1; row >= 0; --row) {
            Gem* gem = board[static_cast<size_t>(row * kColumns + column)];
            if (gem == nullptr) continue;
            if (gem->IsInMotion()) {
                runMatch = std::max(runMatch, gem->GetMatchNumber());
                runMove = std::max(runMove, gem->GetMoveId());
                columnMatch = std::max(columnMatch, runMatch);
                columnMove = std::max(columnMove, runMove);
            }
            if (gem->GetMatchNumber() < runMatch) gem->SetMatchNumber(runMatch);
            if (gem->GetMoveId() < runMove) gem->SetMoveId(runMove);
            // A new gem that has not entered the board yet takes the column's credit.
            if (gem->GetY() < -1.0f) {
                gem->SetMoveId(columnMove);
                gem->SetMatchNumber(columnMatch);
            }
        }
        rest.valid = Gem::ColumnStateChanges(column) == before && data->matchNumber == columnMatch && data->moveId == columnMove;
        allRest = allRest && rest.valid;
        rest.at = before;
        data->matchNumber = columnMatch;
        data->moveId = columnMove;
    }
    creditAllRest_.valid = allRest && Gem::AnyColumnStateChanges() == anyBefore;
    creditAllRest_.at = anyBefore;
}

// ---- Refilling --------------------------------------------------------------------

bool KruspLogic::AnyTimerOrDetonationRunning() const {
    // A timer counting down changes the answer only when it runs out, which the count sees.
    // A shattered gem's timer never counts down again (the gem has gone off and waits only to be
    // taken away), so it holds nothing: a gem set off by the last hurrah and blown up by another
    // blast before its own timer ran out would otherwise keep the board from refilling for ever.
    // Kept per column as well: a column nothing in which has changed gives the same answer.
    if (timersRunning_.HoldsAt(Gem::StateChanges())) return timersRunning_.value;
    return FindTimerOrDetonationRunning();
}

bool KruspLogic::FindTimerOrDetonationRunning() const {
    const uint64_t at = Gem::StateChanges();
    const auto holds = [](const Gem* gem) {
        return gem != nullptr &&
               ((gem->IsTimerRunning() && gem->GetTimer() > 0.0f && !gem->IsShattered()) || gem->HasDetonationStarted());
    };
    // A column's answer is read of its cells' gems, their timers (running, and whether one has run
    // out), shattered and detonation states, all of which its tick count follows: not its colours,
    // credit, falling or match marks, which move its state count as well.
    return timersRunning_.Keep(at, timersRunningColumns_.AnyColumn(true, Gem::ColumnTickChanges, [&](int column) {
        return !board_->AllInColumn(column, [&](const Gem* gem) { return !holds(gem); });
    }));
}

void KruspLogic::RefillBoard(bool skipMatchCheck, bool keepColors) {
    if (AnyTimerOrDetonationRunning()) return;
    // Passed by in line while no listener acts on it (the usual round).
    if ((spawnHooksHeard_ & IKruspLogicSpawnHandler::kHookBeforeSpawn) != 0) NotifyBeforeSpawn();
    board_->Collapse();
    SpawnDudu(skipMatchCheck, keepColors);
    // The score total is summed only when a rare gem will drop flame dudu by it; without a rare gem
    // in the round none will, which is seen here in line.
    if (!keepColors && rareDuduLogic_->GetActive() != nullptr && RareGemDropsFlamesOnSpawn()) {
        ApplyRareGemFlameOnSpawn(static_cast<float>(GetScoreKeeper()->GetTotal()));
    }
    // Passed by in line while the kept handlers that act are none.
    if (!afterSpawnHeard_.NoneHear()) NotifyAfterSpawn();
    if (!replaying_ && running_ && !afterLiveSpawnHeard_.NoneHear()) NotifyAfterLiveSpawn();
    // Tokens and coins dropped on the new dudu are taken up here in a replay.
    ReachReplayMoment();
}

void KruspLogic::SpawnDudu(bool skipMatchCheck, bool keepColors) {
    // The board's own list: nothing below asks the board for new dudu again.
    const std::vector<Gem*>& fresh = board_->FillEmptyCells();
    if (fresh.empty()) return;
    ColorNewDudu(fresh, skipMatchCheck, keepColors);
}

void KruspLogic::ColorNewDudu(const std::vector<Gem*>& fresh, bool skipMatchCheck, bool keepColors) {
    if (fresh.size() == 1) {
        // One new gem: try the colours in a shuffled order and keep the first
        // that leaves a playable board.
        spawnOptions_ = currentConfig_->colors;
        const int n = static_cast<int>(spawnOptions_.size());
        KruspRandom* stream = GetSpawnRandom();
        for (int i = 0; i < n; ++i) {
            int k = stream->NextIntInRange(0.0f, static_cast<float>(n));
            // A draw of exactly 1.0 would pick one past the end.
            k = std::clamp(k, 0, n - 1);
            if (KeepsReplayLog()) LogReplay("\nREPLAY : SpawnDudu optionIndex");
            std::swap(spawnOptions_[static_cast<size_t>(i)], spawnOptions_[static_cast<size_t>(k)]);
        }
        for (int option : spawnOptions_) {
            fresh.front()->SetColor(option);
            if (IsBoardPlayable(skipMatchCheck)) break;
        }
        return;
    }

    if (keepColors) {
        // Nothing changes between two asks: one is enough.
        IsBoardPlayable(skipMatchCheck);
        return;
    }
    for (int attempt = 0; attempt < kMaxRecolorAttempts; ++attempt) {
        board_->AssignRandomColors(fresh);
        if (IsBoardPlayable(skipMatchCheck)) break;
    }
}

bool KruspLogic::IsBoardPlayable(bool skipMatchCheck) {
    if (!skipMatchCheck) {
        std::vector<MatchSet*>& sets = playableMatchSets_;
        board_->FindMatches(sets);
        const bool anyMatch = !sets.empty();
        matchSetPool_->ReleaseList(sets, true);
        if (anyMatch) return false;
    }
    // Only whether there is a move counts: the finder stops at the first and lists nothing.
    return board_->GetMoveFinder()->HasMove(*board_);
}

// ---- Falling ------------------------------------------------------------------------

void KruspLogic::UpdateFallingDudu(float speed) {
    duduLanded_ = false;
    // Without a positive threshold a gem at rest would count as a hard landing every tick.
    if (currentConfig_->landingSpeedThreshold > 0.0f && fallAllRest_.valid && fallAllRest_.at == Gem::AnyColumnChanges()) {
        // Every column would be passed over: nothing moves and nothing lands.
        boardReady_ = true;
        return;
    }
    FallChangedColumns(speed);
}

namespace {
// What a fall walk answers of its column (see FallColumnWalk), in the bits its own word keeps them in.
constexpr unsigned kFallWalkMoving = 1u << 10;       // a gem fell freely
constexpr unsigned kFallWalkHardLanding = 1u << 11;  // a gem landed at the threshold's speed or faster
}  // namespace

void KruspLogic::FallChangedColumns(float speed) {
    // Laid out once for each answer of whether rest holds (a positive landing threshold), so that
    // no walk asks it again.
    const auto pass = [this, speed](auto restHoldsAnswer) {
        constexpr bool restHolds = decltype(restHoldsAnswer)::value;
        const float acceleration = currentConfig_->gravity * speed;
        // What the walks answered, together.
        unsigned seen = 0;
        // Nothing changed in a column since the last pass but by that pass: the rows it left settled
        // at the bottom would be walked to the same floor and speed, changing nothing. The columns
        // whose counts moved are found at once (none while no count has moved since a pass that left
        // every column's count as it kept it); a walk that counts a step in another column moves that
        // column's count, so the columns after it are looked at again.
        unsigned changed = kAllFallColumns;
        if (restHolds) {
            changed = fallCountsKept_ && fallAllRest_.at == Gem::AnyColumnChanges() ? 0u : FallColumnsChanged(0);
        }
        bool countsKept = restHolds;
        // Kept at hand through the walks, and stored once after them.
        unsigned settled = fallSettledColumns_;
        unsigned walk = changed | (kAllFallColumns & ~settled);
        while (walk != 0) {
            const int column = std::countr_zero(walk);
            walk &= walk - 1;
            const unsigned bit = 1u << column;
            const bool resume = restHolds && fallColumns_[static_cast<size_t>(column)].valid && (changed & bit) == 0;
            seen |= FallColumnWalk(column, resume, acceleration, restHolds, settled);
            if (restHolds && !fallColumns_[static_cast<size_t>(column)].valid) {
                countsKept = false;
                changed = FallColumnsChanged(column + 1);
                walk = changed | (kAllFallColumns & ~settled & (kAllFallColumns << (column + 1)));
            }
        }
        fallSettledColumns_ = settled;
        // Every column left settled: the next pass passes over all of them while no count moves.
        fallAllRest_.valid = restHolds && fallSettledColumns_ == kAllFallColumns;
        fallAllRest_.at = Gem::AnyColumnChanges();
        fallCountsKept_ = countsKept;
        // The host plays a landing sound at most once per 9 ticks.
        if ((seen & kFallWalkHardLanding) != 0 && std::abs(landingMark_ - tickCount_) >= 9) {
            landingMark_ = tickCount_;
            duduLanded_ = true;
        }
        if ((seen & kFallWalkMoving) == 0) boardReady_ = true;
    };
    if (currentConfig_->landingSpeedThreshold > 0.0f) {
        pass(std::true_type{});
    } else {
        pass(std::false_type{});
    }
}

unsigned KruspLogic::FallColumnsChanged(int first) const {
    unsigned changed = 0;
    for (int column = 0; column < kColumns; ++column) {
        const bool moved = fallColumns_[static_cast<size_t>(column)].at != Gem::ColumnChanges(column);
        changed |= static_cast<unsigned>(moved) << column;
    }
    return changed & (kAllFallColumns << first);
}

namespace {
// Rare (a gem standing in one column while counted in another) and kept out of the walk's loop, so
// that the loop does not set up the change counts for it on every walk.
[[gnu::noinline, gnu::cold]] void NoteFallStepsElsewhere(int column, unsigned changes) {
    Gem::NoteFallSteps(column, changes);
}
}  // namespace

// In line in the pass's loop: most walks step only a few gems, and a call's setup would cost as much.
[[gnu::always_inline]] inline unsigned KruspLogic::FallColumnWalk(int column, bool resume, float acceleration,
                                                                  bool restHolds, unsigned& settled) {
    FallColumn& kept = fallColumns_[static_cast<size_t>(column)];
    const Board::Cells& board = board_->GetCellArray();
    // A walk from the bottom starts from what a column with no row settled would keep; the walk
    // writes all three again before it ends. Either walk then reads its start from the kept state,
    // without a branch between them.
    if (!resume) [[unlikely]] {
        kept.settledRows = 0;
        kept.floorRow = 8.0f;
        kept.below = 0.0f;
    }
    const int row = kRows - 1 - kept.settledRows;
    float floorRow = kept.floorRow;
    float below = kept.below;
    // The rows below the first gem still falling; the floor and speed above them go to the kept
    // state at once (they are read above only at the walk's start).
    // The FallChange bits of the column's own steps and, above them, what the walk saw, all in one
    // word that the loop keeps at hand.
    constexpr unsigned kElsewhere = 1u << 8;   // a gem counted in another column was stepped
    constexpr unsigned kStepped = 1u << 9;     // a step changed its gem (landing always does)
    constexpr unsigned kMoving = kFallWalkMoving;
    constexpr unsigned kHardLanding = kFallWalkHardLanding;
    constexpr unsigned kFoundFalling = 1u << 12;  // the rows below the first gem still falling are kept
    constexpr unsigned kStepChanges = kElsewhere - 1u;
    unsigned marks = 0;
    // The speed of a gem at rest, for the look below; with no rest holding, a speed no gem's
    // equals (a NaN compares unequal to everything), so that the look need not ask for every gem.
    const float restSpeed = restHolds ? 0.0f : std::numeric_limits<float>::quiet_NaN();
    // Walked by cell index alone (row = index / kColumns), up the column.
    for (int index = row * kColumns + column; index >= 0; index -= kColumns) {
        Gem* gem = board[static_cast<size_t>(index)];
        if (gem == nullptr) continue;
        if (gem->IsSwapping() || (gem->IsMatched() && !gem->IsLocked())) {
            floorRow = static_cast<float>(index / kColumns);
            continue;
        }
        const float v = gem->GetFallSpeed();
        const float rowY = static_cast<float>(gem->GetRow());
        // A gem at rest in its row lands again without a change (and, with a positive
        // threshold, softly): only the floor moves up to it.
        if (v == restSpeed && gem->GetY() == rowY && !gem->IsFalling()) {
            below = 0.0f;
            floorRow = rowY;
            continue;
        }
        // Set once per gem: a gem that lands this tick never counts as having started to fall.
        bool falling = true;
        float y = gem->GetY() + v;
        float fallSpeed = below;
        if (y >= rowY) {
            // Landed: at rest in its row for the next pass.
            y = rowY;
            fallSpeed = 0.0f;
            falling = false;
            if (v >= currentConfig_->landingSpeedThreshold) marks |= kHardLanding;
            below = 0.0f;
            floorRow = rowY;
            marks |= kStepped;
        } else {
            if ((marks & kFoundFalling) == 0) [[unlikely]] {
                marks |= kFoundFalling;
                kept.settledRows = kRows - 1 - index / kColumns;
                kept.floorRow = floorRow;
                kept.below = below;
            }
            if (y >= floorRow - 1.0f) {
                // Caught up with the gem below.
                y = floorRow - 1.0f;
                floorRow = floorRow - 1.0f;
                // NaN never compares equal, so a NaN position always counts as a change.
                if ((marks & kStepped) == 0 && !(y == gem->GetY() && fallSpeed == v && gem->IsFalling())) marks |= kStepped;
            } else {
                below = acceleration + v;
                fallSpeed = below;
                marks |= kMoving;
                floorRow = y;
            }
        }
        const unsigned stepChanges = gem->StepFall(y, fallSpeed, falling);
        // The walk's column, as index % kColumns: one register fewer in the loop.
        static_assert((kColumns & (kColumns - 1)) == 0);
        if (gem->GetColumn() == (index & (kColumns - 1))) {
            marks |= stepChanges;
        } else {
            // A gem counted in another column is counted there at once.
            NoteFallStepsElsewhere(gem->GetColumn(), stepChanges);
            marks |= kElsewhere;
        }
    }
    if ((marks & kStepChanges) != 0) Gem::NoteFallSteps(column, marks & kStepChanges);
    if ((marks & kFoundFalling) == 0) {
        kept.floorRow = 0.0f;
        kept.below = 0.0f;
    }
    // A column with no gem left falling is settled all through; so is one whose walk changed
    // nothing, as the next walk would change nothing either.
    // (A gem found falling leaves fewer rows than kRows settled, so this alone says whether the
    // column is settled all through.)
    const bool allSettled =
        (marks & kFoundFalling) == 0 || (marks & (kElsewhere | kMoving | kHardLanding | kStepped)) == 0;
    if (allSettled) kept.settledRows = kRows;
    kept.at = Gem::ColumnChanges(column);
    const bool valid = restHolds && (marks & kElsewhere) == 0;
    kept.valid = valid;
    settled = (settled & ~(1u << column)) | (static_cast<unsigned>(valid && allSettled) << column);
    return marks & (kMoving | kHardLanding);
}

void KruspLogic::ClearUpwardVelocities() {
    for (Gem* gem : board_->GetCellArray()) {
        if (gem != nullptr && gem->GetFallSpeed() < 0.0f) gem->SetFallSpeed(0.0f);
    }
}

void KruspLogic::PushDuduAway(float x, float y, float strength) {
    for (int column = 0; column < kColumns; ++column) {
        float push = 0.0f;
        for (int row = kRows - 1; row >= 0; --row) {
            Gem* gem = board_->GetGem(row, column);
            if (gem == nullptr || !(gem->GetY() < y)) continue;
            const float dx = gem->GetX() - x;
            const float dy = gem->GetY() - y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            const float p = strength / (std::max(distance - 1.0f, 0.0f) + 1.0f) *
                            std::fabs(std::sin(std::atan2(dy, dx))) * -0.0390625f;
            // The first gem above the point sets the push of the whole column.
            if (push == 0.0f) push = p;
            gem->SetFallSpeed(std::min(push, gem->GetFallSpeed()));
        }
    }
}

void KruspLogic::RebuildGemGrid() {
    const uint64_t writes = gemGrid_->GetOutsideWrites();
    // Unchanged cells and drawn cells give the same grid, unless someone else wrote to it: a gem
    // falling within its row changes nothing here.
    if (gemGridValid_ && Gem::StateChanges() == gemGridStateAt_ && Gem::DrawnChanges() == gemGridDrawnAt_ &&
        writes == gemGridWritesAt_) {
        return;
    }
    // The grid holds only which gem each cell holds and the cell each gem is drawn in: while no
    // cell was written, no gem came into another drawn cell and no position was set but by the fall
    // pass's steps (which count the drawn cells they change), the flags that moved the count above
    // leave it as it is.
    if (gemGridValid_ && Board::CellWrites() == gemGridCellWritesAt_ && Gem::DrawnChanges() == gemGridDrawnAt_ &&
        Gem::PositionChanges() == gemGridPositionsAt_ && writes == gemGridWritesAt_) {
        return;
    }
    LayOutGemGrid();
}

void KruspLogic::LayOutGemGrid() {
    const uint64_t writes = gemGrid_->GetOutsideWrites();
    // The engine's own grid: filled without the virtual calls, its size read once. Each gem goes
    // to the cell its display position rounds to; of two gems in one cell the later cell's wins.
    void** grid = gemGrid_->CellData();
    const unsigned rows = static_cast<unsigned>(gemGrid_->RowCount());
    const unsigned columns = static_cast<unsigned>(gemGrid_->ColumnCount());
    const auto drawnColumn = [](const Gem* gem) {
        // A negative column wraps to a large unsigned one and is left out with the rest.
        return static_cast<unsigned>(gem->GetDrawnColumn());
    };
    const auto put = [&](Gem* gem) {
        if (gem == nullptr) return;
        const auto row = static_cast<unsigned>(gem->GetDrawnRow());
        const unsigned column = drawnColumn(gem);
        if (row < rows && column < columns) grid[static_cast<size_t>(row) * columns + column] = gem;
    };
    const Board::Cells& board = board_->GetCellArray();

    // While every gem is drawn in its own column, each column of the grid holds only the gems of
    // that column of the board, and a column in which nothing has changed keeps its part. A changed
    // column is laid out in one walk; should a gem turn out to be drawn in another column, the whole
    // grid is laid out afresh below, over whatever columns were written before.
    bool byColumn = gemGridValid_ && gemGridAligned_ && writes == gemGridWritesAt_ && rows == kRows &&
                    columns == kColumns;
    for (int column = 0; byColumn && column < kColumns; ++column) {
        if (Gem::ColumnDrawnChanges(column) == gemGridColumnAt_[static_cast<size_t>(column)]) continue;
        // Written in place: a gem drawn in another column has the whole grid laid out below.
        for (int row = 0; row < kRows; ++row) grid[static_cast<size_t>(row * kColumns + column)] = nullptr;
        for (int row = 0; row < kRows; ++row) {
            Gem* gem = board[static_cast<size_t>(row * kColumns + column)];
            if (gem == nullptr) continue;
            if (drawnColumn(gem) != static_cast<unsigned>(column)) {
                byColumn = false;
                break;
            }
            // Of two gems drawn in one cell the later row's wins, as in put.
            const auto drawnRow = static_cast<unsigned>(gem->GetDrawnRow());
            if (drawnRow < static_cast<unsigned>(kRows)) grid[static_cast<size_t>(drawnRow) * kColumns + column] = gem;
        }
    }
    if (!byColumn) {
        std::fill_n(grid, static_cast<size_t>(rows) * columns, nullptr);
        bool aligned = true;
        for (size_t index = 0; index < board.size(); ++index) {
            Gem* gem = board[index];
            if (gem == nullptr) continue;
            put(gem);
            aligned = aligned && drawnColumn(gem) == static_cast<unsigned>(index % kColumns);
        }
        gemGridAligned_ = aligned;
    }
    gemGridValid_ = true;
    gemGridStateAt_ = Gem::StateChanges();
    gemGridDrawnAt_ = Gem::DrawnChanges();
    gemGridWritesAt_ = writes;
    gemGridCellWritesAt_ = Board::CellWrites();
    gemGridPositionsAt_ = Gem::PositionChanges();
    for (int column = 0; column < kColumns; ++column) {
        gemGridColumnAt_[static_cast<size_t>(column)] = Gem::ColumnDrawnChanges(column);
    }
}

void KruspLogic::UpdateDudu() {
    // Every gem the board made ages by one with its clock, whether or not its tick runs below.
    board_->AdvanceAgeClock();
    // A gem's own tick touches only that gem (never the board), so the cells are walked in place,
    // in any order. A column whose dudu last had nothing to do beyond ageing, with nothing changed
    // in it since, still has nothing to do.
    if (tickAllRest_.valid && tickAllRest_.at == Gem::AnyColumnTickChanges()) return;
    TickChangedColumns();
}

void KruspLogic::TickChangedColumns() {
    const uint64_t anyBefore = Gem::AnyColumnTickChanges();
    bool allRest = true;
    const Board::Cells& cells = board_->GetCellArray();
    for (int column = 0; column < kColumns; ++column) {
        PassRest& rest = tickRest_[static_cast<size_t>(column)];
        const uint64_t at = Gem::ColumnTickChanges(column);
        if (rest.valid && rest.at == at) continue;
        // Nothing changed in the column since its last walk but by that walk: the dudu it left with
        // nothing more to do than age still have nothing to do, and only the others are ticked.
        unsigned rows = rest.at == at ? tickBusyRows_[static_cast<size_t>(column)] : (1u << kRows) - 1u;
        unsigned busy = 0;
        for (; rows != 0; rows &= rows - 1) {
            const int row = std::countr_zero(rows);
            Gem* gem = cells[static_cast<size_t>(row * kColumns + column)];
            if (gem == nullptr) continue;
            if (!gem->UpdateToQuiet()) busy |= 1u << row;
        }
        const bool quiet = busy == 0;
        rest.valid = quiet;
        rest.at = Gem::ColumnTickChanges(column);
        tickBusyRows_[static_cast<size_t>(column)] = static_cast<uint8_t>(busy);
        allRest = allRest && quiet;
    }
    tickAllRest_.valid = allRest && Gem::AnyColumnTickChanges() == anyBefore;
    tickAllRest_.at = anyBefore;
}

} // namespace KruspCore
