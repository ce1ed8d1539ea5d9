/*
 * Carries one gem through the event list as a notice of its blast and changes nothing on the board
 * itself. The pool hands the event out with its gem already set, so the logic only has to add it
 * and tell the handlers.
 */
#pragma once

#include "game/core/specials/SpecialGemCreateEvent.h"

namespace KruspCore {

class Gem;

// Marks the moment a flame gem goes off; the blast itself is the flame-gem logic's. It finishes on
// its first update.
class FlameGemExplodeEvent : public IKruspEvent {
public:
    explicit FlameGemExplodeEvent(IEventContext* context) : m_context(context) {}

    // The context stays, because a pooled event is used again with the same one.
    void Reset() override {
        m_gem = nullptr;
        m_finished = false;
    }
    void Start() override {}
    void Update(float) override { m_finished = true; }
    bool IsFinished() const override { return m_finished; }

    Gem* GetGem() const { return m_gem; }
    void SetGem(Gem* gem) { m_gem = gem; }
    IEventContext* GetContext() const { return m_context; }

private:
    IEventContext* m_context;
    Gem* m_gem = nullptr;
    bool m_finished = false;
};

class FlameGemExplodeEventPool : public EventObjectPool<FlameGemExplodeEvent> {
public:
    explicit FlameGemExplodeEventPool(KruspLogic* logic) : EventObjectPool(logic, 0) {}
    explicit FlameGemExplodeEventPool(IEventContext* context) : EventObjectPool(context, 0) {}
    using EventObjectPool<FlameGemExplodeEvent>::AcquireTyped;
    // The using line above keeps the base overload visible; without it this one would hide the
    // AcquireTyped() it calls.
    FlameGemExplodeEvent* AcquireTyped(Gem* gem) {
        FlameGemExplodeEvent* event = AcquireTyped();
        event->SetGem(gem);
        return event;
    }
};

}  // namespace KruspCore
