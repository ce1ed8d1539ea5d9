#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/zirorovor/AttackPattern.h"
#include "game/core/raregems/zirorovor/IZirorOvorRGLogic.h"

namespace KruspCore {

class Gem;
class IZirorOvorRGLogicHandler;
class ZirorOvorAttackPatterns;
class ZirorOvorGemExplodeEvent;
class ZirorOvorGemExplodeEventPool;

// Attack states of the Ziror Ovor (the value 4 is not used).
enum ZirorOvorAttackState : int {
    kZirorOvorIdle = 0,
    kZirorOvorIntro = 1,
    kZirorOvorCharging = 2,
    kZirorOvorWarning = 3,
    kZirorOvorPrestige = 5,
    kZirorOvorPrestigeDone = 6,
};

// The Ziror Ovor: a kangaroo that attacks the board every 8 to 20 seconds of round time, punching
// one of the variant's attack patterns; every gem hit is destroyed. Red dudu destroyed in the
// round are its rubies, and each ruby collected since the last attack brings the next one
// forward. When the last hurrah has no special gem left to set off, the kangaroo performs one
// prestige attack, a series of punches over its prestige frames, and the last hurrah ends only
// once that attack is over.
//
// The board side plays the attacks: it is told of each through IZirorOvorRGLogicHandler and
// answers through IZirorOvorRGLogic (EndAttack once the intro or an attack has played, ApplyAttack
// at an attack's impact, ApplyPrestigeFrame for each prestige punch). The attack cycle runs only
// while the board side ends the intro.
//
// Three variants differ only in their board patterns and attack patterns ("zirorOvor",
// "zirorOvor2", "zirorOvor3"). Times are the round clock's elapsed time in timer steps. Draws are
// made on the rare-gem stream (5); the board pattern is drawn on the spawn stream (1).
//
// The last-hurrah hooks under the engine's names: OnLastHurrahStarted (start of the phase),
// OnLastHurrahFinished (end of the phase; the rubies are counted), OnLastHurrahSettled (no
// special gem left: the prestige attack starts), CanFinishLastHurrah (only once the prestige
// attack is over, or when the gem is not in play).
class ZirorOvorRGLogic : public RGLogic, public IZirorOvorRGLogic {
public:
    // Attack clock (timer steps): the charge lasts kChargeDelay plus a draw below kChargeSpread,
    // the warning kWarningLength less kRubyBonus per ruby gained (at most kRubyBonusCap); the
    // meter fills over kMeterSpan less the same bonus.
    static constexpr int kChargeDelay = 800;
    static constexpr int kChargeSpread = 200;
    static constexpr int kWarningLength = 1000;
    static constexpr int kRubyBonus = 65;
    static constexpr int kRubyBonusCap = 1000;
    static constexpr int kMeterSpan = 1900;
    static constexpr int kRubyColor = 1;
    // A prestige attack that nobody ends stops holding the last hurrah after this many settled
    // last-hurrah steps, so the round still ends (the board side's finale takes far fewer).
    static constexpr int kPrestigeWaitLimit = 3000;

    static constexpr const char* kIntroAttack = "intro_attack";
    static constexpr const char* kSmallAttack = "small_attack";
    static constexpr const char* kBigAttack = "big_attack";
    static constexpr const char* kPrestigeAttack = "prestige_attack";

    ~ZirorOvorRGLogic() override;

    // The base Init, then no handlers.
    void Init(KruspLogic* logic, const std::string& id) override;
    // With the last hurrah and the round clock's changes only (no flame handler).
    void RegisterHandlers() override;
    void ResetForNewGame() override;
    // Lays a random board pattern of the variant and announces the intro; none of the base's
    // start work runs.
    void OnStartGame() override;
    void OnLastHurrahStarted() override;
    void OnLastHurrahFinished() override;
    // Starts the prestige attack once (not from Idle or after it). Its event is marked finished as
    // soon as the handlers are told, as an ordinary attack's is, so the board keeps refilling
    // between the punches; with no handler to play it the attack is over at once.
    void OnLastHurrahSettled() override;
    bool CanFinishLastHurrah() override;
    int GetBoardPatternIndex() const override;
    // The attack clock, once per round-clock step.
    void OnTimeChange(int remaining) override;
    // Whether the clock's steps are heard: not while idle and not the active gem.
    void OnActiveRareGemChanged() override;

    // Destroys the gem unless it is missing, of a corner kind, still being made, gone, held, or
    // already going off.
    virtual void HitGem(Gem* gem);
    // Red dudu (not hypercubes) destroyed this round, and how many of them since the last attack.
    virtual void CountRubies();
    // Picks the next attack (the prestige attack when prestige is set), takes an event for it and
    // adds it to the engine as a blocking event.
    virtual void ChooseAttack(bool prestige);
    virtual void NotifyAttack(const std::string& attackName, int patternIndex);
    // 0 top left, 1 top right, 2 bottom left, 3 bottom right (halves at row 4 and column 4).
    virtual int GetQuadrant(int row, int column) const;
    // The first small (for "small_attack") or big pattern covering the cell; -1 when none does.
    virtual int FindPatternIndex(int row, int column, const std::string& attackName) const;
    virtual void ScheduleNextAttack();
    // A handler added twice is told twice.
    virtual void AddHandler(IZirorOvorRGLogicHandler* handler);
    // Removes the first registration; nothing when absent.
    virtual void RemoveHandler(IZirorOvorRGLogicHandler* handler);
    virtual bool IsAttackBusy() const;

    // IZirorOvorRGLogic.
    // Hits the current small or big attack's cells; nothing without one.
    void ApplyAttack() override;
    // Hits the cells of that frame of the current prestige attack and counts the rubies; nothing
    // for a frame the attack does not have.
    void ApplyPrestigeFrame(int frameIndex) override;
    // Prestige becomes PrestigeDone; Intro and Warning become Charging. A gem not in play (Idle)
    // and a prestige already over stay as they are.
    void EndAttack() override;
    int GetRubyCount() const override { return m_rubyCount; }
    int GetAttackCount() const override { return m_attackCount; }
    float GetMeterProgress() const override { return m_meterProgress; }

    // Rewrites the rows of one of the variant's small (isSmall) or big attack patterns, as the
    // pattern set takes them; later attacks of that index hit the new cells.
    virtual void SetAttackPattern(bool isSmall, const AttackPattern& pattern, int index);
    virtual void SetPrestigeFrames(const std::vector<AttackPattern>& frames);

    // Which gem the player has selected: the board side installs the test (the screen's touch
    // handling knows the selection). Without one no gem counts as selected.
    using SelectionTest = std::function<bool(const Gem*)>;
    void SetSelectionTest(SelectionTest test) { m_isSelected = std::move(test); }

    int GetState() const { return m_state; }
    int GetRubyBaseline() const { return m_rubyBaseline; }
    int GetRubiesGained() const { return m_rubiesGained; }
    int GetNow() const { return m_now; }
    int GetNextAttackTime() const { return m_nextAttackTime; }
    int GetCycleStart() const { return m_cycleStart; }
    ZirorOvorGemExplodeEvent* GetCurrentEvent() const { return m_currentEvent; }
    ZirorOvorAttackPatterns* GetAttackPatterns() const { return m_attackPatterns.get(); }
    ZirorOvorGemExplodeEventPool* GetEventPool() const { return m_eventPool.get(); }
    size_t GetHandlerCount() const { return m_handlers.size(); }

protected:
    // A variant: its id, its board patterns (64 letters each) and its attack patterns.
    ZirorOvorRGLogic(KruspLogic* logic, const std::string& id, const std::vector<std::string>& boardPatterns,
                     std::unique_ptr<ZirorOvorAttackPatterns> attackPatterns);

    // One draw in 0..hi - 1 on the rare-gem stream, with its trace line; 0 without a stream.
    virtual int DrawRareGemInt(int hi, const char* trace);

private:
    void Hit(const AttackPattern& pattern);
    // Every change of state after construction goes through here.
    void SetState(int state);

    int m_state = kZirorOvorIdle;
    int m_rubyCount = 0;
    int m_rubyBaseline = 0;
    int m_rubiesGained = 0;
    ZirorOvorGemExplodeEvent* m_currentEvent = nullptr;
    std::vector<IZirorOvorRGLogicHandler*> m_handlers;
    int m_now = 0;
    int m_nextAttackTime = -1;
    int m_cycleStart = 0;
    int m_attackCount = 0;
    float m_meterProgress = 0.0f;
    std::unique_ptr<ZirorOvorGemExplodeEventPool> m_eventPool;
    std::unique_ptr<ZirorOvorAttackPatterns> m_attackPatterns;
    SelectionTest m_isSelected;
    // Settled last-hurrah steps the prestige attack has waited so far.
    int m_prestigeWait = 0;
};

// "zirorOvor": the variant the board shows with its kangaroo.
class ZirorOvorFirstRGLogic : public ZirorOvorRGLogic {
public:
    static constexpr const char* kId = "zirorOvor";
    explicit ZirorOvorFirstRGLogic(KruspLogic* logic);
};

class ZirorOvorSecondRGLogic : public ZirorOvorRGLogic {
public:
    static constexpr const char* kId = "zirorOvor2";
    explicit ZirorOvorSecondRGLogic(KruspLogic* logic);
};

class ZirorOvorThirdRGLogic : public ZirorOvorRGLogic {
public:
    static constexpr const char* kId = "zirorOvor3";
    explicit ZirorOvorThirdRGLogic(KruspLogic* logic);
};

}  // namespace KruspCore
