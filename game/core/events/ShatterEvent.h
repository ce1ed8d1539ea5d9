/*
 * A pooled event that shatters the gem it was given, and the pool that hands it out with the gem
 * already set.
 */
#pragma once

#include "game/core/events/IKruspEvent.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;

// A gem shattering at once: it takes one tick.
class ShatterEvent : public IKruspEvent {
public:
    // A reset event holds no gem, so SetGem has to come after it; without a gem the event finishes
    // and shatters nothing.
    void Reset() override {
        m_gem = nullptr;
        m_finished = false;
    }
    void Start() override {}
    void Update(float step) override;
    bool IsFinished() const override { return m_finished; }

    void SetGem(Gem* gem) { m_gem = gem; }
    Gem* GetGem() const { return m_gem; }

private:
    Gem* m_gem = nullptr;
    bool m_finished = false;
};

class ShatterEventPool : public TypedObjectPool<ShatterEvent> {
public:
    ShatterEventPool() : TypedObjectPool<ShatterEvent>(75) {}
    using TypedObjectPool<ShatterEvent>::AcquireTyped;
    ShatterEvent* AcquireTyped(Gem* gem) {
        ShatterEvent* event = AcquireTyped();
        event->SetGem(gem);
        return event;
    }
};

}  // namespace KruspCore
