#pragma once

#include <deque>
#include <vector>

#include "game/core/api/EngineRulesContext.h"

namespace KruspCore {

class Config;
class IRulesContext;
class Match;

// Rewards quick play: three counted moves close together start a speed chain whose level, window
// and speed points grow with every further quick move; the score keeper adds the speed points to
// the first match of every move.
//
// Time here is the speed clock, which advances only in ticks in which no blocking effect runs and
// every gem of the board is settled, so time spent in effects never breaks a chain.
class KruspSpeedBonus final {
public:
    explicit KruspSpeedBonus(RulesContextRef context);
    KruspSpeedBonus(const KruspSpeedBonus&) = delete;
    KruspSpeedBonus& operator=(const KruspSpeedBonus&) = delete;
    virtual ~KruspSpeedBonus();

    virtual void CheckChain();
    virtual void ContinueChain();
    virtual void TryStart();
    virtual void Start();
    virtual void Stop();
    virtual void Reset();

    virtual int GetTopLevel() const { return m_topLevel; }
    virtual bool IsActive() const { return m_active; }
    virtual int GetLevel() const { return m_level; }
    virtual int GetSpeedPoints() const { return m_speedPoints; }
    virtual float GetWindowLeft() const { return m_windowLeft; }
    // Ticks of the speed clock since the last counted move; the configured limit before any move.
    virtual int GetGap() const { return m_stampCount == 0 ? GapLimit() : m_gap; }
    virtual bool HasNewActivity() const { return m_newMove || m_levelsAdded > 0.0f; }
    virtual void Update();
    // amount 0: a quick move during a chain. Otherwise speed granted by a boost: it starts a chain
    // when there is none (if it reaches the start award) and adds amount / per-level points levels;
    // pad fills the stamps so the chain counts as started by moves.
    virtual void AddSpeedPoints(float amount, bool pad);
    virtual float GetLevelsAdded() const { return m_levelsAdded; }
    virtual void ClearLevelsAdded() { m_levelsAdded = 0.0f; }
    virtual float GetWindow() const { return m_window; }
    // Sets the points and derives the level from them.
    virtual void SetSpeedPoints(int points);
    virtual void SetWindow(float window) { m_window = window; }
    // While above 0 the chain neither starts, grows nor ends by itself.
    virtual void SetBonusDuration(float ticks) { m_holdTime = ticks; }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    int GetSpeedClock() const { return m_speedClock; }
    int GetTicks() const { return m_ticks; }
    float GetHoldTime() const { return m_holdTime; }
    // Speed-clock stamps of the counted moves, newest first.
    const std::deque<int>& GetMoveStamps() const { return m_moveStamps; }

private:
    void StartChain();
    void UpdateWindowFor(const Config& config);
    void StampNow(bool pad);
    int GapLimit() const;
    // Update's look at the moves made since and the matches of the tick, on the ticks that have
    // any: out of line, so that a tick with neither stays short.
    [[gnu::noinline]] void CountNewMoves(IRulesContext& context, size_t moveCount, const std::vector<Match*>& matches);
    void PushStamp() {
        m_moveStamps.push_front(m_speedClock);
        ++m_stampCount;
    }

    RulesContextRef m_context;
    bool m_active = false;
    int m_level = 0;
    int m_speedPoints = 0;
    int m_speedClock = 0;
    int m_ticks = 0;
    std::vector<bool> m_movesSeen;
    std::deque<int> m_moveStamps;
    // The stamps' count, kept beside them: the deque counts its own on every tick's questions.
    int m_stampCount = 0;
    float m_window = 0.0f;
    float m_windowLeft = 0.0f;
    float m_anchor = 0.0f;
    int m_lastMoveClock = 0;
    int m_gap = 0;
    bool m_newMove = false;
    int m_topLevel = 0;
    float m_levelsAdded = 0.0f;
    float m_holdTime = 0.0f;
    bool m_enabled = true;
};

}  // namespace KruspCore
