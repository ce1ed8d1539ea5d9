#pragma once

#include <vector>

namespace KruspCore {

class IFinisherIndicator;
class KruspLogic;

// The engine's finisher countdown. While it runs, every registered indicator shows that a finisher
// is under way; when it runs out (or is stopped) they hide it. The finisher confirmation sets the
// duration and starts it; the finisher's play stops it.
class FinisherIndicatorLogic {
public:
    explicit FinisherIndicatorLogic(KruspLogic* logic) : m_logic(logic) {}
    FinisherIndicatorLogic(const FinisherIndicatorLogic&) = delete;
    FinisherIndicatorLogic& operator=(const FinisherIndicatorLogic&) = delete;

    virtual void NotifyIndicatorsStarted();
    virtual void NotifyIndicatorsEnded();
    virtual ~FinisherIndicatorLogic() = default;
    virtual void RegisterIndicator(IFinisherIndicator* indicator);
    // Removes the first registration of it; nothing when it is not registered.
    virtual void UnregisterIndicator(IFinisherIndicator* indicator);
    // One engine tick: counts down while running and ends once the count has gone below 0.
    virtual void Update();
    // Duration and remaining both become ticks.
    virtual void SetDuration(float ticks);
    virtual float GetDuration() const { return m_duration; }
    virtual float GetRemaining() const { return m_remaining; }
    // The engine reset its sub-logics: nothing to do.
    virtual void OnSubLogicsReset() {}
    // A new game: stops without telling the indicators and rewinds to the duration.
    virtual void Reset();
    // Shows the indicators unless already running (the countdown is not restarted).
    virtual void Start();
    // Hides the indicators when running.
    virtual void Stop();

    bool IsRunning() const { return m_running; }
    KruspLogic* GetLogic() const { return m_logic; }
    const std::vector<IFinisherIndicator*>& GetIndicators() const { return m_indicators; }

private:
    std::vector<IFinisherIndicator*> m_indicators;
    float m_remaining = 0.0f;
    bool m_running = false;
    KruspLogic* m_logic;
    float m_duration = 0.0f;
};

}  // namespace KruspCore
