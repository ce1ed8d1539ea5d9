#pragma once

#include <vector>

#include "game/core/api/IKruspLogicHandler.h"
#include "game/core/clock/ITimerLogicTimePhaseEndHandler.h"
#include "game/core/raregems/rules/RGLogic.h"

namespace KruspCore {

class IVozevorRGLogicHandler;

// The Voz'e Vor: a power that acts once, at the very end of the round. When the last hurrah has
// no special gem left to set off, it scales the score multiplier and then fires a series of
// lasers, one at a time, each at an ordinary gem of a row that moves down the board with every
// shot, alternating between the left and the right half. Each hit turns its gem into a flame gem
// that goes off at once. The last hurrah cannot end before the last hit has landed.
//
// Tuning is read from the rule set at the moment of use: vozevorValue1 the multiplier factor
// (3.0), vozevorValue2 the lasers per round (14), vozevorValue3 the base countdown between lasers
// (20), vozevorValue4 the countdown added per laser already fired (0.0), vozevorValue5 the timer
// steps from a shot to its hit (10), vozevorValue6 the countdown from the start to the first
// laser (250). Every duration counts round-timer steps.
//
// The last-hurrah hooks under the engine's names: OnLastHurrahSettled is the moment no special
// gem is left to go off (the power starts there), CanFinishLastHurrah holds the phase while the
// lasers fire.
class VozevorRGLogic final : public RGLogic, public IKruspLogicHandler, public ITimerLogicTimePhaseEndHandler {
public:
    static constexpr const char* kId = "vozevor";
    enum State : int { kIdle = 0, kArmed = 1, kFiring = 2, kDone = 3 };
    // Cells drawn at most for one laser before it is given up (see FireLaser).
    static constexpr int kLaserDrawLimit = 4096;

    explicit VozevorRGLogic(KruspLogic* logic);
    ~VozevorRGLogic() override;

    void OnLastHurrahSettled() override;
    bool CanFinishLastHurrah() override;
    // With the engine as a round observer, with the last hurrah, and with the round timer's phase
    // ends (no flame or clock-change handler: the base's flame bonus and patterns never run).
    void RegisterHandlers() override;
    void ResetForNewGame() override;
    // Arms the power; none of the base's start work (patterns, drops, tokens) runs.
    void OnStartGame() override;

    // Lands every hit whose delay has run out, oldest first.
    virtual void AdvancePendingHits();
    // Fires the next laser at an ordinary gem of the target row half. When that half holds no
    // ordinary gem (all cells empty or special), or the draws run out, the laser is spent without
    // a target: no hit is queued and the handlers are not told, but the countdown to the next
    // laser runs as usual. The test for a target draws nothing, so a replay spends the same lasers.
    virtual void FireLaser();
    // Turns the gem of the cell into a flame gem that goes off on its next step.
    virtual void HitCell(int row, int column);
    virtual void NotifyIntro();
    virtual void NotifyFinished();
    virtual void NotifyLaserShot(int row, int column, int hitDelay, int countdown);
    virtual void AddHandler(IVozevorRGLogicHandler* handler);
    // Removes the first registration; nothing when absent.
    virtual void RemoveHandler(IVozevorRGLogicHandler* handler);

    // IKruspLogicHandler: the round clock stopped (the round finished or was quit) resets the power.
    void OnGameFinished() override { ResetForNewGame(); }
    void OnGameQuit() override { ResetForNewGame(); }

    // One round-timer step: drives the firing.
    void OnTimePhaseEnd() override;

    struct PendingHit {
        int row;
        int column;
        int delay;
    };

    int GetState() const { return m_state; }
    int GetShotsLeft() const { return m_shotsLeft; }
    int GetCountdown() const { return m_countdown; }
    const std::vector<PendingHit>& GetPendingHits() const { return m_pendingHits; }
    // Lasers spent without a target this round.
    int GetMissedShots() const { return m_missedShots; }

private:
    void SetState(int state);

    int m_state = kIdle;
    int m_shotsLeft = 0;
    int m_countdown = 0;
    int m_missedShots = 0;
    // Fired but not yet landed, oldest first.
    std::vector<PendingHit> m_pendingHits;
    std::vector<IVozevorRGLogicHandler*> m_handlers;
};

}  // namespace KruspCore
