#pragma once

namespace KruspCore {

// Told at the end of every clock update that is not paused, also after the clock has run out.
//
// A handler with nothing to do on the coming updates may say so (SetHearsPhaseEnd(false)); the
// clock passes it by, keeping its place in the list, until it says otherwise. It must say
// otherwise before anything that would give OnTimePhaseEnd work takes effect.
class ITimerLogicTimePhaseEndHandler {
public:
    virtual ~ITimerLogicTimePhaseEndHandler() = default;
    virtual void OnTimePhaseEnd() = 0;

    bool HearsPhaseEnd() const { return m_hearsPhaseEnd; }

protected:
    ITimerLogicTimePhaseEndHandler() = default;
    ITimerLogicTimePhaseEndHandler(const ITimerLogicTimePhaseEndHandler&) = default;
    ITimerLogicTimePhaseEndHandler& operator=(const ITimerLogicTimePhaseEndHandler&) = default;
    void SetHearsPhaseEnd(bool hears) { m_hearsPhaseEnd = hears; }

private:
    bool m_hearsPhaseEnd = true;
};

}  // namespace KruspCore
