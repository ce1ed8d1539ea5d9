#pragma once

#include "game/core/events/IKruspEvent.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class KruspLogic;

// Holds the board for a scripted effect: the effect adds it as a blocking event, does its work over
// later ticks and then calls Finish.
class GenericBlockingEvent : public IKruspEvent {
public:
    GenericBlockingEvent() = default;
    explicit GenericBlockingEvent(KruspLogic*) {}

    void Reset() override { m_finished = false; }
    void Start() override {}
    void Update(float) override {}
    bool IsFinished() const override { return m_finished; }
    void Finish() { m_finished = true; }

private:
    bool m_finished = false;
};

class GenericBlockingEventPool : public TypedObjectPool<GenericBlockingEvent> {
public:
    GenericBlockingEventPool() : TypedObjectPool<GenericBlockingEvent>(20) {}
    explicit GenericBlockingEventPool(KruspLogic* logic)
        : TypedObjectPool<GenericBlockingEvent>(20), m_logic(logic) {}

    // Acquires an event and starts it.
    GenericBlockingEvent* AcquireTyped() {
        GenericBlockingEvent* event = TypedObjectPool<GenericBlockingEvent>::AcquireTyped();
        event->Start();
        return event;
    }

    KruspLogic* GetLogic() const { return m_logic; }

private:
    KruspLogic* m_logic = nullptr;
};

}  // namespace KruspCore
