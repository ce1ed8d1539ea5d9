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

// The questions the clock's logics ask of their round on every tick, asked of the engine in place:
// for a rules context that is the engine context of their own, which only passes the engine's
// answers on.
class EngineQuestions {
public:
    EngineQuestions(KruspLogic& engine, IRulesContext& context) : m_engine(engine), m_context(context) {}

    IRulesContext& Context() const { return m_context; }
    const Config& GetConfig() const { return *m_engine.GetConfig(); }
    Board* GetBoard() const { return m_engine.GetBoard(); }
    KruspSpeedBonus* GetSpeedBonus() const { return m_engine.GetSpeedBonus(); }
    BlazingSpeedLogic* GetBlazingSpeedLogic() const { return m_engine.GetBlazingSpeedLogic(); }
    LastHurrahLogic* GetLastHurrahLogic() const { return m_engine.GetLastHurrahLogic(); }
    const std::vector<MoveData*>& GetMoves() const { return m_engine.GetMoves(); }
    const std::vector<Match*>& GetMatchesThisTick() const { return m_engine.GetMatchesThisTick(); }
    const std::vector<SwapData*>& GetPendingSwaps() const { return m_engine.GetPendingSwaps(); }
    bool HasBlockingEvents() const { return m_engine.HasBlockingEvents(); }
    bool IsRunning() const { return m_engine.IsRunning(); }
    bool IsGameOver() const { return IsRoundOver(*m_engine.GetTimerLogic(), *m_engine.GetLastHurrahLogic()); }
    void SetFactor(float base) const { m_engine.SetFactor(base); }

private:
    KruspLogic& m_engine;
    IRulesContext& m_context;
};

// The same questions asked of any other rules context.
class ContextQuestions {
public:
    explicit ContextQuestions(IRulesContext& context) : m_context(context) {}

    IRulesContext& Context() const { return m_context; }
    const Config& GetConfig() const { return m_context.GetConfig(); }
    Board* GetBoard() const { return m_context.GetBoard(); }
    KruspSpeedBonus* GetSpeedBonus() const { return m_context.GetSpeedBonus(); }
    BlazingSpeedLogic* GetBlazingSpeedLogic() const { return m_context.GetBlazingSpeedLogic(); }
    LastHurrahLogic* GetLastHurrahLogic() const { return m_context.GetLastHurrahLogic(); }
    const std::vector<MoveData*>& GetMoves() const { return m_context.GetMoves(); }
    const std::vector<Match*>& GetMatchesThisTick() const { return m_context.GetMatchesThisTick(); }
    const std::vector<SwapData*>& GetPendingSwaps() const { return m_context.GetPendingSwaps(); }
    bool HasBlockingEvents() const { return m_context.HasBlockingEvents(); }
    bool IsRunning() const { return m_context.IsRunning(); }
    bool IsGameOver() const { return m_context.IsGameOver(); }
    void SetFactor(float base) const { m_context.SetFactor(base); }

private:
    IRulesContext& m_context;
};

// Runs ask(questions) with the questions of the round of this rules context: asked of the engine
// in place where the context is the engine's own, so that a tick makes no call through the
// context for them (ask is made for both kinds, and chosen between once).
template <typename Ask>
void AskRound(const RulesContextRef& context, Ask ask) {
    if (KruspLogic* engine = context.GetEngine()) {
        ask(EngineQuestions(*engine, *context));
    } else {
        ask(ContextQuestions(*context));
    }
}

}  // namespace KruspCore
