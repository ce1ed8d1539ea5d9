/*
 * Supplies the hypercube's creation event, timed by its own config value, and a pool that binds
 * the gem and match before handing the event out.
 */
#pragma once

#include "game/core/Config.h"
#include "game/core/SpecialGemCreateEvent.h"

namespace KruspCore {

// A hypercube forming from a match of five or more.
class HypercubeCreateEvent : public SpecialGemCreateEvent {
public:
    using SpecialGemCreateEvent::SpecialGemCreateEvent;

    void Init(Gem* gem, Match* match) {
        m_gem = gem;
        m_firstMatch = match;
    }

protected:
    float GetCreationTime() const override { return m_context->GetConfig().hypercubeCreateTime; }
};

class HypercubeCreateEventPool : public EventObjectPool<HypercubeCreateEvent> {
public:
    explicit HypercubeCreateEventPool(KruspLogic* logic) : EventObjectPool(logic, 0) {}
    explicit HypercubeCreateEventPool(IEventContext* context) : EventObjectPool(context, 0) {}
    using EventObjectPool<HypercubeCreateEvent>::AcquireTyped;
    // Callers get an event with both pointers set. The inner call has no arguments, so it picks
    // the base pool's overload, which the using declaration keeps in scope.
    HypercubeCreateEvent* AcquireTyped(Gem* gem, Match* match) {
        HypercubeCreateEvent* event = AcquireTyped();
        event->Init(gem, match);
        return event;
    }
};

}  // namespace KruspCore
