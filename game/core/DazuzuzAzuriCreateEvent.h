/*
 * Supplies the creation event whose duration comes from the config, and a pool that hands it out
 * already bound to its gem and match.
 */
#pragma once

#include "game/core/Config.h"
#include "game/core/SpecialGemCreateEvent.h"

namespace KruspCore {

// A dazuzuz azuri forming.
class DazuzuzAzuriCreateEvent : public SpecialGemCreateEvent {
public:
    using SpecialGemCreateEvent::SpecialGemCreateEvent;

    void Init(Gem* gem, Match* match) {
        m_gem = gem;
        m_firstMatch = match;
    }

protected:
    float GetCreationTime() const override {
        return m_context->GetConfig().dazuzuzAzuriCreateTime;
    }
};

class DazuzuzAzuriCreateEventPool : public EventObjectPool<DazuzuzAzuriCreateEvent> {
public:
    explicit DazuzuzAzuriCreateEventPool(KruspLogic* logic) : EventObjectPool(logic, 0) {}
    explicit DazuzuzAzuriCreateEventPool(IEventContext* context) : EventObjectPool(context, 0) {}
    using EventObjectPool<DazuzuzAzuriCreateEvent>::AcquireTyped;
    // The using declaration keeps the inherited overload without arguments visible; this overload
    // would otherwise hide it and the call below would not compile.
    DazuzuzAzuriCreateEvent* AcquireTyped(Gem* gem, Match* match) {
        DazuzuzAzuriCreateEvent* event = AcquireTyped();
        event->Init(gem, match);
        return event;
    }
};

}  // namespace KruspCore
