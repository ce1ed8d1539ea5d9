#pragma once

#include <vector>

#include "game/core/api/EngineRulesContext.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"
#include "game/core/clock/ITimerLogicTimePhaseEndHandler.h"

namespace KruspCore {

class Gem;
class ILastHurrahLogicHandler;

// The end-of-round phase: once the clock has run out, every special gem left on the board goes
// off, one after another; the cascades settle, whatever new special dudu they made go off in turn,
// and so on until none is left. Then the coin tokens are collected, and only then is the round
// reported over.
class LastHurrahLogic final : public ITimerLogicTimeChangeHandler, public ITimerLogicTimePhaseEndHandler {
public:
    enum State : int { kIdle = 0, kRunning = 1, kFinished = 2 };
    // Delay step between the dudu of one set-off pass.
    static constexpr float kSetOffStep = 25.0f;
    // Points of a corner gem that goes off.
    static constexpr int kCornerGemPoints = 1500;

    explicit LastHurrahLogic(RulesContextRef context);
    LastHurrahLogic(const LastHurrahLogic&) = delete;
    LastHurrahLogic& operator=(const LastHurrahLogic&) = delete;
    ~LastHurrahLogic() override;

    void OnTimeChange(int remaining) override;
    // Arms the gem's timer under a move record of its own, so its blast is credited apart.
    virtual void SetOffGem(Gem* gem, int delay);
    virtual void NotifyLastHurrahStarted();
    virtual void NotifyLastHurrahFinished();
    virtual void NotifyLastHurrahSettled();
    // Every handler agrees (the first refusal stops the asking); true without handlers.
    virtual bool CanFinish();
    // Once per engine: loads the start delay and listens to the round clock.
    virtual void Init();
    // A new round; the start delay loaded by Init is kept.
    virtual void Reset();
    // Only while running; the check stays in line so that the usual tick makes no call.
    virtual void Update() {
        if (m_state == kRunning) UpdateRunning();
    }
    virtual bool IsSettling() const { return m_settling; }
    virtual void AddHandler(ILastHurrahLogicHandler* handler);
    virtual void RemoveHandler(ILastHurrahLogicHandler* handler);
    virtual void Start();
    virtual bool IsRunning() const { return m_state == kRunning; }
    virtual bool IsFinished() const { return m_state == kFinished; }
    // Starts once the clock has run out, no delegate is busy and every cell holds an idle gem.
    virtual void TryStart();
    void OnTimePhaseEnd() override { TryStart(); }

    int GetState() const { return m_state; }
    int GetStartDelay() const { return m_startDelay; }
    int GetRemaining() const { return m_remaining; }
    bool IsSetOffEnabled() const { return m_setOffEnabled; }
    // When cleared, a running last hurrah finishes on its next update (the tutorial board).
    void SetSetOffEnabled(bool enabled) { m_setOffEnabled = enabled; }

private:
    void UpdateRunning();
    bool IsBoardIdle() const;
    void Finish();

    RulesContextRef m_context;
    std::vector<ILastHurrahLogicHandler*> m_handlers;
    int m_state = kIdle;
    int m_interval = 0;
    int m_startDelay = 0;
    int m_remaining = 0;
    bool m_settling = false;
    bool m_setOffEnabled = true;
};

}  // namespace KruspCore
