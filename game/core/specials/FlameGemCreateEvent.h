#pragma once

#include "game/core/config/Config.h"
#include "game/core/specials/SpecialGemCreateEvent.h"

namespace KruspCore {

// A flame gem forming from a match of four. Made without a match (by a power or a boost), it
// consumes nothing and completes on its first update.
class FlameGemCreateEvent : public SpecialGemCreateEvent {
public:
    using SpecialGemCreateEvent::SpecialGemCreateEvent;

    // Set by the creator; only the host reads it.
    bool GetFlag() const { return m_flag; }
    void Init(Gem* gem, Match* match, bool flag) {
        m_gem = gem;
        m_firstMatch = match;
        m_flag = flag;
    }

    void Start() override {
        if (m_started) return;
        m_consumed.clear();
        if (m_firstMatch == nullptr) {
            m_elapsed = GetCreationTime();
            return;
        }
        SpecialGemCreateEvent::Start();
    }

protected:
    float GetCreationTime() const override { return m_context->GetConfig().flameGemCreateTime; }
};

class FlameGemCreateEventPool : public CreateEventPool<FlameGemCreateEvent> {
public:
    using CreateEventPool::CreateEventPool;
};

}  // namespace KruspCore
