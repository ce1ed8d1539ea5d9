#pragma once

#include "game/core/events/IKruspEvent.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;
class KruspLogic;

// A matched gem dissolving: it shrinks over the rule set's match dissolve time and is then
// shattered. It ends at once for a locked gem, and without shattering again when something else
// hit or shattered the gem first.
class MatchEvent : public IKruspEvent {
public:
    explicit MatchEvent(KruspLogic* logic) : m_logic(logic) { Reset(); }

    void Reset() override;
    void Start() override {}
    void Update(float step) override;
    bool IsFinished() const override { return m_finished; }

    void SetGem(Gem* gem) { m_gem = gem; }
    Gem* GetGem() const { return m_gem; }
    float GetRemainingTime() const { return m_remaining; }

private:
    float DissolveTime() const;

    KruspLogic* m_logic;
    Gem* m_gem = nullptr;
    float m_remaining = 0.0f;
    bool m_finished = false;
};

class MatchEventPool : public ContextObjectPool<MatchEvent, KruspLogic> {
public:
    explicit MatchEventPool(KruspLogic* logic)
        : ContextObjectPool<MatchEvent, KruspLogic>(logic, 150) {}
    using ContextObjectPool<MatchEvent, KruspLogic>::AcquireTyped;
    MatchEvent* AcquireTyped(Gem* gem) {
        MatchEvent* event = AcquireTyped();
        event->SetGem(gem);
        return event;
    }
};

}  // namespace KruspCore
