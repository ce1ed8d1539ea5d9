#include "game/core/clock/LastHurrahLogic.h"

#include <algorithm>

#include "game/core/api/ILastHurrahLogicHandler.h"
#include "game/core/board/Board.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"

namespace KruspCore {

LastHurrahLogic::LastHurrahLogic(RulesContextRef context) : m_context(std::move(context)) {}

LastHurrahLogic::~LastHurrahLogic() = default;

// The phase can start only once the clock has run out: until then its end-of-update step has
// nothing to do and the clock passes it by.
void LastHurrahLogic::OnTimeChange(int remaining) {
    m_remaining = remaining;
    SetHearsPhaseEnd(m_remaining <= 0);
}

void LastHurrahLogic::SetOffGem(Gem* gem, int delay) {
    if (gem == nullptr) return;
    if (MovePool* pool = m_context->GetMovePool()) {
        MoveData* move = pool->AcquireTyped();
        move->gem = gem;
        move->position.Set(static_cast<float>(gem->GetColumn()), static_cast<float>(gem->GetRow()));
        m_context->AddMove(move);
        gem->StartTimer(static_cast<float>(delay));
        gem->SetMoveId(move->moveId);
    } else {
        gem->StartTimer(static_cast<float>(delay));
    }
    gem->SetDestroyerColor(gem->GetColor());
    gem->SetDestroyerKind(gem->GetKind());
    if (gem->GetKind() == kGemCornerLeft || gem->GetKind() == kGemCornerRight) {
        gem->SetPoints(kCornerGemPoints);
    }
}

// Handlers may join while they are told; the list is indexed afresh at every step.
void LastHurrahLogic::NotifyLastHurrahStarted() {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnLastHurrahStarted();
}

void LastHurrahLogic::NotifyLastHurrahFinished() {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnLastHurrahFinished();
}

void LastHurrahLogic::NotifyLastHurrahSettled() {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnLastHurrahSettled();
}

bool LastHurrahLogic::CanFinish() {
    for (size_t i = 0; i < m_handlers.size(); ++i) {
        if (!m_handlers[i]->CanFinishLastHurrah()) return false;
    }
    return true;
}

void LastHurrahLogic::Init() {
    m_state = kIdle;
    m_startDelay = m_context->GetConfig().lastHurrahStartDelay;
    if (TimerLogic* clock = m_context->GetTimerLogic()) {
        clock->AddTimeChangeHandler(this);
        clock->AddPhaseEndHandler(this);
    }
}

void LastHurrahLogic::Reset() {
    m_settling = false;
    m_setOffEnabled = true;
    m_state = kIdle;
    // Every round waits the same before its last hurrah, not only an engine's first round.
    m_startDelay = m_context->GetConfig().lastHurrahStartDelay;
    m_interval = m_context->GetConfig().lastHurrahInterval;
    TimerLogic* clock = m_context->GetTimerLogic();
    m_remaining = clock != nullptr ? clock->GetRemaining() : 0;
    SetHearsPhaseEnd(m_remaining <= 0);
}

bool LastHurrahLogic::IsBoardIdle() const {
    const Board* board = m_context->GetBoard();
    return board == nullptr || board->AreAllDuduIdle();
}

void LastHurrahLogic::Finish() {
    m_state = kFinished;
    NotifyLastHurrahFinished();
}

void LastHurrahLogic::UpdateRunning() {
    if (!m_setOffEnabled) Finish();  // the rest of the update still runs

    if (m_startDelay > 0) {
        --m_startDelay;
        if (m_startDelay > 0) return;
        // Blazing speed ends quietly; its start count and the engine's speed factor stay.
        if (BlazingSpeedLogic* blazing = m_context->GetBlazingSpeedLogic()) blazing->Reset(false);
    }

    if (!IsBoardIdle()) return;

    const Board* board = m_context->GetBoard();
    float delay = static_cast<float>(m_interval);
    m_interval = m_context->GetConfig().lastHurrahInterval;
    int setOff = 0;
    if (board != nullptr) {
        // Asked once for the walk: setting a gem off changes no rare gem.
        const bool tokens = m_context->MayHaveRareGemTokens();
        // Row by row, left to right: the board's cells in their own order.
        for (Gem* gem : board->GetCellArray()) {
            if (gem == nullptr) continue;
            if (gem->GetKind() == kGemNormal && !(tokens && m_context->HasRareGemToken(gem))) continue;
            SetOffGem(gem, static_cast<int>(delay));
            delay += kSetOffStep;
            ++setOff;
        }
    }
    // New special dudu made by the cascades go off in a later pass, once the board is idle again.
    if (setOff > 0) return;

    if (m_context->IsAnyDelegateBusy()) return;
    m_settling = true;
    NotifyLastHurrahSettled();
    if (!CanFinish()) return;
    if (m_context->CollectCoinsTick()) {
        m_settling = false;
        // Finished already when set-offs were disabled: the end is reported once.
        if (m_state == kRunning) Finish();
    }
}

void LastHurrahLogic::AddHandler(ILastHurrahLogicHandler* handler) { m_handlers.push_back(handler); }

void LastHurrahLogic::RemoveHandler(ILastHurrahLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

void LastHurrahLogic::Start() {
    if (m_state == kRunning) return;
    m_state = kRunning;
    NotifyLastHurrahStarted();
}

void LastHurrahLogic::TryStart() {
    if (m_remaining > 0) return;
    if (m_context->IsAnyDelegateBusy()) return;
    if (IsBoardIdle()) Start();
}

}  // namespace KruspCore
