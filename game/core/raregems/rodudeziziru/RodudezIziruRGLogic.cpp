/*
 * Runs one rare gem as a small state machine: idle, armed by OnStartGame, stampeding once the last
 * hurrah settles, then done. SetState is the one path between states, because it also switches the
 * round timer's phase-end calls on and off. While stampeding, OnTimePhaseEnd first counts down the
 * delay and then turns the remaining steps into a column, setting that column's pattern gem on
 * fire. Flame blasts and blazing speed are altered in every state but idle.
 */
#include "game/core/raregems/rodudeziziru/RodudezIziruRGLogic.h"

#include <algorithm>
#include <cmath>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/rodudeziziru/IRodudezIziruRGLogicHandler.h"
#include "game/core/specials/FlameGemLogic.h"

namespace KruspCore {

RodudezIziruRGLogic::RodudezIziruRGLogic(KruspLogic* logic)
    : IBlazingSpeedLogicHandler(kHookBlazingSpeedEnded | kHookBlazingSpeedRefreshed) {
    Init(logic, kId);
    // Clock changes never concern this gem; the round timer's steps only while it stampedes.
    SetHearsTimeChange(false);
    // The state is still idle here, so phase ends stay unheard until SetState enters the stampede.
    SetHearsPhaseEnd(m_state == kStampeding);
    if (logic != nullptr) {
        m_delay = logic->GetConfig()->rodudezIziruValue3;
        m_stepsLeft = logic->GetConfig()->rodudezIziruValue4;
    }
    // Row 5 at columns 0, 3, 6; row 6 at 1, 4, 7; row 7 at 2, 5: one cell per column.
    for (int column = 0; column < 8; ++column) m_pattern[static_cast<size_t>(5 + column % 3)][static_cast<size_t>(column)] = true;
}

RodudezIziruRGLogic::~RodudezIziruRGLogic() = default;

bool RodudezIziruRGLogic::IsPatternCell(int row, int column) const {
    // Cells off the board answer false, so callers need no range check before the array is
    // indexed.
    if (row < 0 || row > 7 || column < 0 || column > 7) return false;
    return m_pattern[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// ---- Round ---------------------------------------------------------------------------------

void RodudezIziruRGLogic::RegisterHandlers() {
    if (m_logic == nullptr) return;
    RGLogic::RegisterHandlers();
    m_logic->GetTimerLogic()->AddPhaseEndHandler(this);
    m_logic->GetBlazingSpeedLogic()->AddHandler(this);
}

void RodudezIziruRGLogic::OnTimeChange(int) {}

void RodudezIziruRGLogic::OnFlameGemExploded(FlameGemExplodeEvent*) {}

void RodudezIziruRGLogic::ResetForNewGame() {
    if (m_logic != nullptr) {
        m_delay = m_logic->GetConfig()->rodudezIziruValue3;
        m_stepsLeft = m_logic->GetConfig()->rodudezIziruValue4;
    }
    // No column equals -1, so the first sweeping step of a round always counts as a new stage.
    m_lastStage = -1;
    SetState(kIdle);
}

void RodudezIziruRGLogic::OnStartGame() {
    if (m_logic == nullptr) return;
    SetState(kArmed);
    BlazingSpeedLogic* blazing = m_logic->GetBlazingSpeedLogic();
    // This length is for the opening period; the ended and refreshed hooks below put
    // rodudezIziruValue2 in its place.
    blazing->SetLength(m_logic->GetConfig()->rodudezIziruValue1);
    blazing->Start();
}

void RodudezIziruRGLogic::SetState(int state) {
    m_state = state;
    SetHearsPhaseEnd(m_state == kStampeding);
}

// Armed holds the phase as well as stampeding: the last hurrah could otherwise end before
// OnLastHurrahSettled had begun the stampede.
bool RodudezIziruRGLogic::CanFinishLastHurrah() { return m_state == kIdle || m_state == kDone; }

bool RodudezIziruRGLogic::IsStampeding() const { return m_state == kStampeding; }

void RodudezIziruRGLogic::OnLastHurrahSettled() {
    // Leaving the armed state makes later settled calls do nothing, so a round has one stampede.
    if (m_state != kArmed) return;
    // The state changes before the handlers are told, so one that asks IsStampeding during the
    // call gets true.
    SetState(kStampeding);
    NotifyStampedeStart();
}

void RodudezIziruRGLogic::OnFlameGemBlast(Gem* gem, std::vector<Gem*>& dudu) {
    if (gem == nullptr || m_state == kIdle || m_logic == nullptr) return;
    const Board* board = m_logic->GetBoard();
    const int row = gem->GetRow();
    const int column = gem->GetColumn();
    const auto take = [&](bool inside, int r, int c) {
        if (!inside) return;
        if (Gem* other = board->GetGem(r, c)) dudu.push_back(other);
    };
    // Each test keeps the target on the 8 by 8 board: row 2 still reaches row 0, and row 5 still
    // reaches row 7. Empty cells are skipped.
    take(row >= 2, row - 2, column);
    take(row <= 5, row + 2, column);
    take(column >= 2, row, column - 2);
    take(column <= 5, row, column + 2);
}

void RodudezIziruRGLogic::OnTimePhaseEnd() {
    if (m_state != kStampeding || m_logic == nullptr) return;
    // Delay steps use up none of the sweep: with a delay of 100, the 101st step is the first to
    // lower m_stepsLeft.
    if (m_delay >= 1) {
        --m_delay;
        return;
    }
    if (m_stepsLeft < 1) {
        // Nothing left to sweep (a rule set with no stampede steps): the stampede is over.
        SetState(kDone);
        return;
    }
    --m_stepsLeft;

    const int length = m_logic->GetConfig()->rodudezIziruValue4;
    int stage = 7;
    if (length > 0) {
        const float left = static_cast<float>(std::min(m_stepsLeft, length));
        // With a length of 130 the first step leaves 129, and 1/130 of 7 rounds down to column 0.
        // Step 19 is the first to give column 1 (19/130 of 7 is about 1.02), and column 7 comes
        // only when no steps are left.
        const float progress = 1.0f - left / static_cast<float>(length);
        stage = std::clamp(static_cast<int>(std::floor(progress * 7.0f)), 0, 7);
    }
    // Many steps fall in the same column, so its gem is lit only on the step that enters it.
    if (stage != m_lastStage) {
        m_lastStage = stage;
        Board* board = m_logic->GetBoard();
        FlameGemLogic* flames = m_logic->GetFlameGemLogic();
        for (int row = 0; row < 8; ++row) {
            if (!IsPatternCell(row, stage)) continue;
            Gem* gem = board->GetGem(row, stage);
            if (gem == nullptr || flames == nullptr) continue;
            flames->CreateFlameGem(gem, nullptr, true);
            gem->SetProtectTicks(0);
            // The fuse grows with the row: 205 steps in row 5 and 207 in row 7.
            gem->StartTimer(static_cast<float>(row + kFuseBase));
        }
    }
    // Comes after the lighting, so the final step still handles its column before SetState stops
    // the phase-end calls.
    if (m_stepsLeft <= 0) SetState(kDone);
}

// ---- Blazing speed -------------------------------------------------------------------------

void RodudezIziruRGLogic::UseStandardBlazingSpeed() {
    // The blazing-speed hooks are registered whether or not this gem is in play; the idle state
    // keeps it from changing another gem's round.
    if (m_state == kIdle || m_logic == nullptr) return;
    m_logic->GetBlazingSpeedLogic()->SetLength(m_logic->GetConfig()->rodudezIziruValue2);
}

void RodudezIziruRGLogic::OnBlazingSpeedEnded() { UseStandardBlazingSpeed(); }

void RodudezIziruRGLogic::OnBlazingSpeedRefreshed() { UseStandardBlazingSpeed(); }

// ---- Handlers ------------------------------------------------------------------------------

void RodudezIziruRGLogic::NotifyStampedeStart() {
    const int value = m_logic != nullptr ? m_logic->GetConfig()->rodudezIziruValue5 : 0;
    // The copy lets a handler add or remove registrations during its call without upsetting the
    // loop.
    const auto handlers = m_handlers;
    for (IRodudezIziruRGLogicHandler* handler : handlers) handler->OnStampedeStart(0, value);
}

void RodudezIziruRGLogic::AddHandler(IRodudezIziruRGLogicHandler* handler) {
    if (handler != nullptr) m_handlers.push_back(handler);
}

void RodudezIziruRGLogic::RemoveHandler(IRodudezIziruRGLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

}  // namespace KruspCore
