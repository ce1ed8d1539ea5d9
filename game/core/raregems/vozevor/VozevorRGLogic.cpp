/*
 * Drives one end-of-round power through four states: idle, armed, firing and done. OnStartGame
 * arms it, OnLastHurrahSettled moves it to firing, and from then on each OnTimePhaseEnd first
 * lands the hits that are due, then counts down to the next laser. FireLaser queues a cell in
 * m_pendingHits, and AdvancePendingHits later hands that cell to HitCell. The power is done once
 * no shots are left, the queue is empty and the countdown has run out. ResetForNewGame must run
 * between rounds, because OnStartGame does not clear the queue or the missed count.
 */
#include "game/core/raregems/vozevor/VozevorRGLogic.h"

#include <algorithm>
#include <cmath>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/random/KruspRNGManager.h"
#include "game/core/raregems/vozevor/IVozevorRGLogicHandler.h"
#include "game/core/specials/MultiplierGemLogic.h"

namespace KruspCore {

namespace {

constexpr int kHalfWidth = 4;

// The position is read from the gem itself. FireLaser uses this same test for its scan and for its
// draws, so a scan that finds a target guarantees that some draw can succeed.
bool IsTarget(const Gem* gem, int row, int firstColumn) {
    return gem != nullptr && gem->GetKind() == kGemNormal && gem->GetRow() == row && gem->GetColumn() >= firstColumn &&
           gem->GetColumn() < firstColumn + kHalfWidth;
}

// A move record naming the gem and its cell, added to the engine's move list.
MoveData* AddMoveFor(KruspLogic* logic, Gem* gem) {
    MoveData* move = logic->GetMovePool()->AcquireTyped();
    move->gem = gem;
    move->position.Set(static_cast<float>(gem->GetColumn()), static_cast<float>(gem->GetRow()));
    logic->AddMove(move);
    return move;
}

}  // namespace

VozevorRGLogic::VozevorRGLogic(KruspLogic* logic) {
    Init(logic, kId);
    SetState(kIdle);
}

// Every change of state goes through here: the round timer's steps are heard while it fires.
void VozevorRGLogic::SetState(int state) {
    m_state = state;
    SetHearsPhaseEnd(m_state == kFiring);
}

VozevorRGLogic::~VozevorRGLogic() = default;

// ---- Round ---------------------------------------------------------------------------------

void VozevorRGLogic::RegisterHandlers() {
    if (m_logic == nullptr) return;
    m_logic->AddHandler(this);
    m_logic->GetLastHurrahLogic()->AddHandler(this);
    m_logic->GetTimerLogic()->AddPhaseEndHandler(this);
}

// Also reached from OnGameFinished and OnGameQuit. Queued hits are dropped without landing;
// registered handlers stay.
void VozevorRGLogic::ResetForNewGame() {
    SetState(kIdle);
    m_shotsLeft = 0;
    m_countdown = 0;
    m_missedShots = 0;
    m_pendingHits.clear();
}

void VozevorRGLogic::OnStartGame() {
    if (m_logic == nullptr) return;
    const Config& config = *m_logic->GetConfig();
    SetState(kArmed);
    m_shotsLeft = config.vozevorValue2;
    m_countdown = config.vozevorValue6;
}

// Armed counts as unfinished too, so the last hurrah cannot end before OnLastHurrahSettled has had
// its chance to start the firing.
bool VozevorRGLogic::CanFinishLastHurrah() { return m_state == kIdle || m_state == kDone; }

void VozevorRGLogic::OnLastHurrahSettled() {
    // Only the armed state passes, so a settled board reported again while firing or afterwards
    // does not scale the multiplier twice.
    if (m_state != kArmed || m_logic == nullptr) return;
    SetState(kFiring);

    // The top-left gem is recorded as a move of its own; the gem itself is not changed.
    if (Gem* corner = m_logic->GetBoard()->GetGem(0, 0)) AddMoveFor(m_logic, corner);

    if (MultiplierGemLogic* multiplier = m_logic->GetMultiplierGemLogic()) {
        multiplier->ScaleMultiplier(m_logic->GetConfig()->vozevorValue1);
    }
    m_logic->GetLastHurrahLogic()->Start();
    NotifyIntro();
}

void VozevorRGLogic::OnTimePhaseEnd() {
    if (m_state != kFiring) return;
    // Runs before FireLaser so that a new hit is not aged in the step that queued it: with a delay
    // of 10 it lands on the tenth step after its shot.
    AdvancePendingHits();
    --m_countdown;
    if (m_countdown > 0) return;
    FireLaser();
    // Reached only when the countdown has run out. After the last laser FireLaser returns early
    // and the countdown stays at or below zero, so this is tested on every step until the queue is
    // empty.
    if (m_shotsLeft <= 0 && m_pendingHits.empty()) {
        SetState(kDone);
        NotifyFinished();
    }
}

// ---- Lasers --------------------------------------------------------------------------------

void VozevorRGLogic::FireLaser() {
    if (m_shotsLeft < 1 || m_logic == nullptr) return;
    const Config& config = *m_logic->GetConfig();
    const int total = config.vozevorValue2;
    const int fired = total - m_shotsLeft;
    // Rows move down the board in equal steps over the round's lasers, in single precision.
    const float rowF = total > 0 ? std::floor(static_cast<float>(fired) * 8.0f / static_cast<float>(total)) : 0.0f;
    // With 14 lasers the rows are 0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7: the third laser has
    // fired = 2, and 2 * 8 / 14 = 1.14 gives row 1.
    const int row = static_cast<int>(rowF);
    // The parity of the shots left picks the half: with 14 lasers the first (14 left) takes
    // columns 0-3, the second (13 left) columns 4-7.
    const int firstColumn = (m_shotsLeft % 2 == 0) ? 0 : kHalfWidth;

    Board* board = m_logic->GetBoard();
    Gem* target = nullptr;
    bool anyTarget = false;
    if (row >= 0 && row < Board::kRows) {
        for (int column = firstColumn; column < firstColumn + kHalfWidth; ++column) {
            if (IsTarget(board->GetGem(row, column), row, firstColumn)) anyTarget = true;
        }
    }
    // The draws below end only on a target; without one in the row half they would never end.
    for (int draws = 0; anyTarget && draws < kLaserDrawLimit; ++draws) {
        Gem* gem = board->GetRandomGem(KruspRNGManager::kSpawnStream);
        if (gem == nullptr) break;
        if (IsTarget(gem, row, firstColumn)) {
            target = gem;
            break;
        }
    }

    const int hitDelay = config.vozevorValue5;
    // The cell is stored, not the gem, so the hit changes whatever gem stands there when it lands.
    if (target != nullptr) m_pendingHits.push_back({target->GetRow(), target->GetColumn(), hitDelay});
    // Lowered before the countdown is computed, so the laser just fired is counted: a base of 20
    // and 0.5 per laser give 21.5 after the third, cut to 21.
    --m_shotsLeft;
    const float next = static_cast<float>(config.vozevorValue3) +
                       static_cast<float>(total - m_shotsLeft) * config.vozevorValue4;
    m_countdown = static_cast<int>(next);
    if (target == nullptr) {
        ++m_missedShots;
        return;
    }
    NotifyLaserShot(target->GetRow(), target->GetColumn(), hitDelay, m_countdown);
}

void VozevorRGLogic::AdvancePendingHits() {
    for (PendingHit& hit : m_pendingHits) --hit.delay;
    // The size is taken once and emptiness is tested again each time round, so the loop stays
    // valid if HitCell, which is virtual, changes the queue. For the same reason each hit is
    // copied and erased before it is applied.
    const size_t pending = m_pendingHits.size();
    for (size_t i = 0; i < pending && !m_pendingHits.empty(); ++i) {
        // Stopping at the first hit not yet due relies on the queue being in landing order, which
        // holds while each shot is queued with the same delay.
        if (m_pendingHits.front().delay > 0) break;
        const PendingHit hit = m_pendingHits.front();
        m_pendingHits.erase(m_pendingHits.begin());
        HitCell(hit.row, hit.column);
    }
}

void VozevorRGLogic::HitCell(int row, int column) {
    if (m_logic == nullptr) return;
    Gem* gem = m_logic->GetBoard()->GetGem(row, column);
    if (gem == nullptr) return;
    gem->SetKind(kGemFlame, true);
    // A gem with protect ticks left counts as still being made, and a timer above zero marks a
    // pending detonation.
    gem->SetProtectTicks(0);
    gem->StartTimer(1.0f);
    MoveData* move = AddMoveFor(m_logic, gem);
    gem->SetMoveId(move->moveId);
    gem->SetDestroyerColor(gem->GetColor());
    // Read after SetKind above; moved before it, this would record the kind the gem had before the
    // hit.
    gem->SetDestroyerKind(gem->GetKind());
}

// ---- Handlers ------------------------------------------------------------------------------

void VozevorRGLogic::AddHandler(IVozevorRGLogicHandler* handler) {
    // The pointer is kept but not owned. A handler added twice is told twice and needs two
    // removals.
    if (handler != nullptr) m_handlers.push_back(handler);
}

void VozevorRGLogic::RemoveHandler(IVozevorRGLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

// A handler may leave while it is told; the others are still told.
void VozevorRGLogic::NotifyIntro() {
    // The loop runs over a copy, so a handler removed by an earlier one is still called in this
    // pass and must stay alive until it ends.
    const auto handlers = m_handlers;
    for (IVozevorRGLogicHandler* handler : handlers) handler->OnVozevorIntro();
}

void VozevorRGLogic::NotifyFinished() {
    const auto handlers = m_handlers;
    for (IVozevorRGLogicHandler* handler : handlers) handler->OnVozevorFinished();
}

void VozevorRGLogic::NotifyLaserShot(int row, int column, int hitDelay, int countdown) {
    const auto handlers = m_handlers;
    for (IVozevorRGLogicHandler* handler : handlers) handler->OnLaserShot(row, column, hitDelay, countdown);
}

}  // namespace KruspCore
