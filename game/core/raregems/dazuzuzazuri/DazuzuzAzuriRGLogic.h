#pragma once

#include <string>
#include <vector>

#include "game/core/api/EngineRulesContext.h"
#include "game/core/api/IKruspLogicHandler.h"
#include "game/core/api/IKruspLogicSpawnHandler.h"
#include "game/core/clock/ITimerLogicTimePhaseEndHandler.h"
#include "game/core/raregems/rules/RGLogic.h"

namespace KruspCore {

class DazuzuzAzuriHurrahExplodeEvent;
class Gem;
class IDazuzuzAzuriRGLogicHandler;
class MatchSet;

// The Dazuzuz Azuri rare gem: while it is the round's rare gem it drops dazuzuz azuris onto the
// board, one after every refill once armed (a new round starts armed; each drop disarms it and any
// dazuzuz azuri going off re-arms it with a pause of 4 to 8 seconds of round time drawn on the
// spawn stream), at most the rule set's limit per round. At the end of the round it fires a hurrah
// blast from the board centre to the four corners and then runs a bonus phase: a fixed number of
// points times the current score multiplier, credited while the board widget plays the phoenix's
// bonus presentation.
//
// The last-hurrah hooks under the engine's names: OnLastHurrahStarted is the start of the phase
// (the hurrah blast), OnLastHurrahSettled the moment no special gem is left to go off (the bonus
// phase starts there), CanFinishLastHurrah holds the phase until the bonus phase is over.
//
// The rule-set fields it reads: dazuzuzAzuriChargeThreshold (drops per round, 6),
// dazuzuzAzuriValue1 and dazuzuzAzuriValue2 (the span of the pause before the next drop, 400 to
// 800 timer steps), dazuzuzAzuriValue3 (steps of the bonus phase before the announcement, 200),
// dazuzuzAzuriValue4 (steps from the announcement to the crediting, 350) and
// dazuzuzAzuriBasePoints (the bonus before the multiplier, 5000).
class DazuzuzAzuriRGLogic final : public RGLogic,
                                  public IKruspLogicHandler,
                                  public IKruspLogicSpawnHandler,
                                  public ITimerLogicTimePhaseEndHandler {
public:
    enum State : int { kIdle = 0, kRunning = 1, kLastHurrah = 2, kBonus = 3, kDone = 4 };

    // A bonus phase whose handlers never report done (a widget that went away without telling)
    // still ends this many timer steps after the crediting was due, so the round ends.
    static constexpr int kBonusGraceSteps = 1000;

    explicit DazuzuzAzuriRGLogic(KruspLogic* logic);
    ~DazuzuzAzuriRGLogic() override;

    void OnLastHurrahStarted() override;
    void OnLastHurrahSettled() override;
    bool CanFinishLastHurrah() override;
    // Registers with the last hurrah, the round clock's phase ends, and the engine's spawn and
    // round notifications (no flame or clock-change handler).
    void RegisterHandlers() override;
    void OnTimeChange(int remaining) override;
    void ResetForNewGame() override;
    // Only starts the gem (no board pattern, flame drop or tokens).
    void OnStartGame() override;

    virtual void NotifyHurrahExplode(DazuzuzAzuriHurrahExplodeEvent* event);
    virtual void NotifyLastHurrahStart();
    virtual void NotifyBonusStart();
    virtual void NotifyBonusEnd();
    // Every handler reports done (true without handlers); asks in order, stopping at the first no.
    virtual bool AreHandlersDone();
    virtual void NotifyBonusAward(int points, int multiplier);
    // Armed, below the drop limit, and either the pause is over or the last hurrah runs.
    virtual bool ShouldSpawnPrism() const;
    virtual void SpawnPrism();
    // The plain dudu of the last refill off the two side columns and the bottom row, shuffled on
    // the spawn stream.
    virtual void CollectSpawnCandidates(const std::vector<Gem*>& newDudu, std::vector<Gem*>& out);
    // The first candidate that, read as a wildcard, is not part of the first match set it would
    // form; null when there is none.
    virtual Gem* PickSpawnGem(const std::vector<Gem*>& candidates);
    virtual void ArmNextSpawn();
    virtual void AddHandler(IDazuzuzAzuriRGLogicHandler* handler);
    // Removes the first registration; nothing when absent.
    virtual void RemoveHandler(IDazuzuzAzuriRGLogicHandler* handler);
    // The bonus phase's step.
    void OnTimePhaseEnd() override;

    // IKruspLogicHandler: the end of a round (finished or quit) resets the gem.
    void OnGameFinished() override { ResetForNewGame(); }
    void OnGameQuit() override { ResetForNewGame(); }
    // IKruspLogicSpawnHandler: after every refill, a drop when this is the round's rare gem.
    void OnAfterSpawn() override { OnDuduSpawned(); }
    // Only the round's rare gem acts after a refill: the others are passed by.
    void OnActiveRareGemChanged() override { SetHearsSpawn(IsActiveRareGem()); }
    virtual void OnDuduSpawned();

    int GetState() const { return m_state; }
    int GetSpawnedCount() const { return m_spawnedCount; }
    bool IsArmed() const { return m_armed; }
    int GetNextSpawnTime() const { return m_nextSpawnTime; }
    int GetBonusCountdown() const { return m_bonusCountdown; }
    int GetAwardCountdown() const { return m_awardCountdown; }
    const std::vector<Gem*>& GetCandidates() const { return m_candidates; }

private:
    bool IsActiveRareGem() const;
    void CreditBonus();
    void SetState(int state);

    RulesContextRef m_context;
    int m_spawnedCount = 0;
    bool m_armed = true;
    int m_nextSpawnTime = 0;
    int m_bonusCountdown = -1;
    int m_awardCountdown = -1;
    int m_bonusSteps = 0;
    std::vector<int> m_overlayGrid;
    std::vector<MatchSet*> m_matchScratch;
    std::vector<Gem*> m_candidates;
    std::vector<IDazuzuzAzuriRGLogicHandler*> m_handlers;
    int m_state = kIdle;
};

}  // namespace KruspCore
