#include "game/core/clock/AutoHintLogic.h"

#include <algorithm>
#include <cmath>

#include "game/core/board/Board.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/clock/IAutoHintLogicHandler.h"
#include "game/core/clock/RoundQuestions.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"

namespace KruspCore {

AutoHintLogic::AutoHintLogic(RulesContextRef context)
    : m_context(std::move(context)), m_stream(m_context->GetErrorLogger()) {
    m_stream.Seed(0);
    // Room for every move the finder can list (eight per cell), so that a hint shown on a quiet
    // tick never has to grow the list.
    m_moves.reserve(64 * 8);
}

AutoHintLogic::~AutoHintLogic() = default;

void AutoHintLogic::OnTimeChange(int remaining) {
    // Time added to the clock delays the hint by as much.
    m_countdown += remaining - m_lastRemaining;
    m_lastRemaining = remaining;
    int delay = 0;
    AskRound(m_context, [this, &delay](const auto& round) {
        if (!round.GetPendingSwaps().empty()) m_countdown = round.GetConfig().autoHintDelay;
        // While the countdown runs nothing is due, whatever the handlers would say: they are asked
        // only once it has run out.
        if (m_countdown <= 0) delay = round.GetConfig().autoHintDelay;
    });
    if (m_countdown > 0) return;
    if (IsHintAllowed()) {
        if (m_countdown <= 0) {
            ShowHint();
            m_countdown = delay;
        }
    } else if (m_countdown < 0) {
        m_countdown = 0;  // comes on the first tick the handlers allow it
    }
}

bool AutoHintLogic::AllHandlersAllow() {
    for (size_t i = 0; i < m_handlers.size(); ++i) {
        if (!m_handlers[i]->CanShowHint()) return false;
    }
    return true;
}

void AutoHintLogic::ShowHint() {
    Board* board = m_context->GetBoard();
    if (board == nullptr || board->GetMoveFinder() == nullptr) return;
    board->GetMoveFinder()->FindMoves(*board, m_moves);
    if (m_moves.empty()) return;
    // The draw spans [0, count - 1): the last move is picked only on a draw of exactly 1.0, which
    // is still a valid index.
    const int count = static_cast<int>(m_moves.size());
    const float drawn = std::floor(m_stream.NextFloatInRange(0.0f, static_cast<float>(count - 1)));
    const int index = std::clamp(static_cast<int>(drawn), 0, count - 1);
    if (Gem* gem = m_moves[static_cast<size_t>(index)]->gem) {
        gem->SetLanded(true);
        // The landed mark is also every fallen gem's: the handlers are told which gem is hinted.
        for (IAutoHintLogicHandler* handler : m_handlers)
            handler->OnAutoHintShown(*gem);
    }
    if (MovePool* pool = m_context->GetMovePool()) {
        pool->ReleaseList(m_moves);
    } else {
        m_moves.clear();
    }
}

void AutoHintLogic::Init() {
    Reset();
    if (TimerLogic* clock = m_context->GetTimerLogic()) clock->AddTimeChangeHandler(this);
}

void AutoHintLogic::Reset() {
    m_moves.clear();
    m_countdown = m_context->GetConfig().autoHintDelay;
    TimerLogic* clock = m_context->GetTimerLogic();
    m_lastRemaining = clock != nullptr ? clock->GetDuration() : 0;
}

void AutoHintLogic::AddHandler(IAutoHintLogicHandler* handler) { m_handlers.push_back(handler); }

void AutoHintLogic::RemoveHandler(IAutoHintLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

}  // namespace KruspCore
