#pragma once

#include "game/core/api/EngineRulesContext.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"

namespace KruspCore {

// Holds the round clock still while enabled: from the first tick after it is enabled, every tick
// the clock counts down is put back.
class InfiniteTimeLogic final : public ITimerLogicTimeChangeHandler {
public:
    explicit InfiniteTimeLogic(RulesContextRef context);
    ~InfiniteTimeLogic() override;

    void OnTimeChange(int remaining) override;
    // Listens to the engine's round clock.
    virtual void Register();
    // Disabled, no anchor.
    virtual void Reset();

    // While disabled the clock's ticks pass it by.
    void SetEnabled(bool enabled) {
        m_enabled = enabled;
        SetHearsTimeChange(enabled);
    }
    bool IsEnabled() const { return m_enabled; }
    int GetAnchor() const { return m_anchor; }

private:
    RulesContextRef m_context;
    int m_anchor = -1;
    bool m_enabled = false;
};

}  // namespace KruspCore
