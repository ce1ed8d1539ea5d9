#pragma once

#include "game/core/config/Config.h"
#include "game/core/specials/SpecialGemCreateEvent.h"

namespace KruspCore {

// A star gem forming at the crossing of two matches; both matches' dudu are pulled in.
class StarGemCreateEvent : public SpecialGemCreateEvent {
public:
    using SpecialGemCreateEvent::SpecialGemCreateEvent;

    void Init(Gem* gem, Match* first, Match* second, bool flag) {
        m_gem = gem;
        m_firstMatch = first;
        m_secondMatch = second;
        m_flag = flag;
    }
    // Set by the creator; only the host reads it.
    bool GetFlag() const { return m_flag; }

protected:
    float GetCreationTime() const override { return m_context->GetConfig().starGemCreateTime; }
};

class StarGemCreateEventPool : public CreateEventPool<StarGemCreateEvent> {
public:
    using CreateEventPool::CreateEventPool;
};

}  // namespace KruspCore
