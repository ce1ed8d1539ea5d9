#pragma once

#include <vector>

#include "game/core/api/EngineRulesContext.h"

namespace KruspCore {

class Gem;
class IBlazingSpeedLogicHandler;
class Match;

// A meter that fills while the speed chain is at its top levels and the moves keep coming. When
// full, blazing speed runs for a fixed time: the dudu fall faster and the dudu of every new swap
// that matches detonate.
class BlazingSpeedLogic final {
public:
    // The rare gem whose power keeps blazing speed going through the end of the round.
    static constexpr const char* kSteedRareGemId = "rodudezIziru";

    explicit BlazingSpeedLogic(RulesContextRef context);
    BlazingSpeedLogic(const BlazingSpeedLogic&) = delete;
    BlazingSpeedLogic& operator=(const BlazingSpeedLogic&) = delete;
    virtual ~BlazingSpeedLogic();

    // Sets a gem of this tick's matches off (locked instead when the equipped rare gem claims it).
    virtual void BurnGem(Gem* gem);
    virtual void NotifyStarted();
    virtual void NotifyEnded();
    virtual void NotifyRefreshed();
    virtual void NotifyProgress();
    virtual void Init() {}
    // full also clears the count of periods started.
    virtual void Reset(bool full);
    virtual void SetLength(int ticks) { m_length = ticks; }
    virtual float GetProgress() const { return m_progress; }
    virtual int GetTimeLeft() const { return m_timeLeft; }
    virtual int GetLength() const { return m_length; }
    virtual float GetSpeedFactor() const { return m_speedFactor; }
    virtual int GetBurnedCount() const { return m_burnedCount; }
    virtual void Start();
    // One tick of the meter or of a running period.
    virtual void Update(const std::vector<Match*>& matches);
    // Burns the dudu of every current swap, at most once per move.
    // Only while active; the check stays in line so that the usual tick makes no call.
    virtual void BurnSwappedDudu() {
        if (m_active) BurnActiveSwappedDudu();
    }
    virtual void AddHandler(IBlazingSpeedLogicHandler* handler);
    virtual void RemoveHandler(IBlazingSpeedLogicHandler* handler);
    virtual bool IsActive() const { return m_active; }
    // Several holders may stand it still at once (each open finisher offer, a taken finisher's
    // announcement): it runs again only once every one of them has resumed it. A resume without a
    // suspension left is nothing.
    virtual bool IsSuspended() const { return m_suspensions > 0; }
    virtual void Suspend() { ++m_suspensions; }
    virtual void Resume()
    {
        if (m_suspensions > 0)
            --m_suspensions;
    }
    virtual int GetStartCount() const { return m_startCount; }

    void SetProgress(float progress);
    void SetTimeLeft(int ticks) { m_timeLeft = ticks; }
    bool IsMeterEnabled() const { return m_meterEnabled; }
    void SetMeterEnabled(bool enabled) { m_meterEnabled = enabled; }

private:
    void End();
    void BurnActiveSwappedDudu();

    RulesContextRef m_context;
    float m_progress = 0.0f;
    float m_speedFactor = 1.0f;
    bool m_active = false;
    int m_timeLeft = 0;
    int m_length = 0;
    std::vector<int> m_burnedMoves;
    int m_burnedCount = 0;
    std::vector<IBlazingSpeedLogicHandler*> m_handlers;
    // The hooks some handler acts on.
    unsigned m_hooksHeard = 0;
    int m_suspensions = 0;
    int m_startCount = 0;
    bool m_meterEnabled = true;
};

}  // namespace KruspCore
