/*
 * Adapts the shared special-gem create event to the dazuzuz azuri: Init hands over the gem and its
 * match, and the rule set gives the creation time.
 */
#pragma once

#include "game/core/config/Config.h"
#include "game/core/specials/SpecialGemCreateEvent.h"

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
    // Looked up through m_context on each call, so the context must be set by then.
    float GetCreationTime() const override {
        return m_context->GetConfig().dazuzuzAzuriCreateTime;
    }
};

class DazuzuzAzuriCreateEventPool : public CreateEventPool<DazuzuzAzuriCreateEvent> {
public:
    using CreateEventPool::CreateEventPool;
};

}  // namespace KruspCore
