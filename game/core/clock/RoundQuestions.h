#pragma once

#include <vector>

#include "game/core/api/EngineRulesContext.h"
#include "game/core/api/IRulesContext.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"

namespace KruspCore {

// The round is over once its clock has run out and the last hurrah has finished.
inline bool IsRoundOver(const TimerLogic& clock, const LastHurrahLogic& lastHurrah) {
    return !clock.IsRunning() && lastHurrah.IsFinished();
}

// The questions the clock's logics ask of their round on every tick. Where the rules context is
// the engine context of their own, which only passes the engine's answers on, they are asked of
// the engine in place, without a call through the context; of the context otherwise.
class RoundQuestions {
public:
    explicit RoundQuestions(const RulesContextRef& context) : m_context(*context), m_engine(context.GetEngine()) {}

    IRulesContext& Context() const { return m_context; }
    const Config& GetConfig() const { return m_engine != nullptr ? *m_engine->GetConfig() : m_context.GetConfig(); }
    Board* GetBoard() const { return m_engine != nullptr ? m_engine->GetBoard() : m_context.GetBoard(); }
    KruspSpeedBonus* GetSpeedBonus() const {
        return m_engine != nullptr ? m_engine->GetSpeedBonus() : m_context.GetSpeedBonus();
    }
    BlazingSpeedLogic* GetBlazingSpeedLogic() const {
        return m_engine != nullptr ? m_engine->GetBlazingSpeedLogic() : m_context.GetBlazingSpeedLogic();
    }
    LastHurrahLogic* GetLastHurrahLogic() const {
        return m_engine != nullptr ? m_engine->GetLastHurrahLogic() : m_context.GetLastHurrahLogic();
    }
    const std::vector<MoveData*>& GetMoves() const {
        return m_engine != nullptr ? m_engine->GetMoves() : m_context.GetMoves();
    }
    const std::vector<Match*>& GetMatchesThisTick() const {
        return m_engine != nullptr ? m_engine->GetMatchesThisTick() : m_context.GetMatchesThisTick();
    }
    const std::vector<SwapData*>& GetPendingSwaps() const {
        return m_engine != nullptr ? m_engine->GetPendingSwaps() : m_context.GetPendingSwaps();
    }
    bool HasBlockingEvents() const {
        return m_engine != nullptr ? m_engine->HasBlockingEvents() : m_context.HasBlockingEvents();
    }
    bool IsRunning() const { return m_engine != nullptr ? m_engine->IsRunning() : m_context.IsRunning(); }
    bool IsGameOver() const {
        return m_engine != nullptr ? IsRoundOver(*m_engine->GetTimerLogic(), *m_engine->GetLastHurrahLogic())
                                   : m_context.IsGameOver();
    }
    void SetFactor(float base) const {
        if (m_engine != nullptr) {
            m_engine->SetFactor(base);
        } else {
            m_context.SetFactor(base);
        }
    }

private:
    IRulesContext& m_context;
    KruspLogic* m_engine;
};

}  // namespace KruspCore
