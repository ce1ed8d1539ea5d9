#pragma once

#include "game/core/config/Config.h"
#include "game/core/specials/SpecialGemCreateEvent.h"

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

class HypercubeCreateEventPool : public CreateEventPool<HypercubeCreateEvent> {
public:
    using CreateEventPool::CreateEventPool;
};

}  // namespace KruspCore
