#pragma once

#include <vector>

#include "game/core/api/EngineRulesContext.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"
#include "game/core/random/KruspRandom.h"

namespace KruspCore {

class IAutoHintLogicHandler;
class MoveData;

// Points at one possible move when the player has made none for a while: counts the round
// clock's ticks since the last swap and marks the gem of a randomly chosen possible move.
//
// Its stream is private and seeded once, so hints never draw from the round's streams and leave
// a replay unchanged.
class AutoHintLogic : public ITimerLogicTimeChangeHandler {
public:
    explicit AutoHintLogic(RulesContextRef context);
    AutoHintLogic(const AutoHintLogic&) = delete;
    AutoHintLogic& operator=(const AutoHintLogic&) = delete;
    ~AutoHintLogic() override;

    void OnTimeChange(int remaining) override;
    // Every handler allows it (the first refusal stops the asking); true without handlers.
    virtual bool AllHandlersAllow();
    virtual void ShowHint();
    virtual bool IsHintAllowed() { return AllHandlersAllow(); }
    // Once per engine: Reset and listen to the round clock.
    virtual void Init();
    // A new round: the full delay, counted from the clock's round length.
    virtual void Reset();
    virtual void AddHandler(IAutoHintLogicHandler* handler);
    virtual void RemoveHandler(IAutoHintLogicHandler* handler);

    int GetCountdown() const { return m_countdown; }
    int GetLastRemaining() const { return m_lastRemaining; }
    KruspRandom& GetStream() { return m_stream; }

private:
    RulesContextRef m_context;
    std::vector<MoveData*> m_moves;
    std::vector<IAutoHintLogicHandler*> m_handlers;
    int m_countdown = 0;
    int m_lastRemaining = 0;
    KruspRandom m_stream;
};

}  // namespace KruspCore
