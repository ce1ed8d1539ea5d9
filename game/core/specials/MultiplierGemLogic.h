#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/api/IKruspLogicHandler.h"
#include "game/core/api/IKruspLogicSpawnHandler.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"
#include "game/core/scoring/MultiplierUseData.h"

namespace KruspCore {

class Board;
class Config;
class Gem;
class IMultiplierGemLogicHandler;
class KruspLogic;
class KruspRandom;
class ScoreValue;

// The multiplier gem (kind 1) and the round's score multiplier.
//
// After a large cascade a freshly refilled gem becomes a multiplier gem; clearing it pays
// PointValue x (multiplier + 1) and raises the multiplier by one. Every score value the engine pays
// out passes through OnPointsScored and is multiplied there, unless it carries "NotMultiplied".
// Its random stream is its own, seeded with the round's seed, so its draws never shift the
// engine's streams; the gems it makes reach the replay log through the engine.
//
// The engine calls the three per-gem hooks for the dudu whose match, hit or detonation started
// this tick (OnGemMatched, OnGemShattered, OnGemDestroyed) and RefreshGemValue for every gem
// each tick. The multiplier is read and written with GetMultiplier and SetMultiplier (boost
// scripts that raise it for good call SetMultiplier with the current value plus theirs).
class MultiplierGemLogic final : public ITimerLogicTimeChangeHandler,
                                 public IKruspLogicHandler,
                                 public IKruspLogicSpawnHandler {
public:
    // Entries of the use log made in advance (levels 0 to 8).
    static constexpr int kUseLogSize = 9;
    // An award filed under a level beyond this is not logged (a script can set any multiplier).
    static constexpr int kMaxLoggedLevel = 10000;

    explicit MultiplierGemLogic(KruspLogic* logic);
    MultiplierGemLogic(const MultiplierGemLogic&) = delete;
    MultiplierGemLogic& operator=(const MultiplierGemLogic&) = delete;
    ~MultiplierGemLogic() override;

    // One clock step told by hand: the threshold's decay counter runs down (it may pass below 0),
    // as it does on every step of the clock without being told.
    void OnTimeChange(int timeLeft) override;
    virtual void NotifyMultiplierGemCreated(Gem* gem);
    virtual void NotifyMultiplierChanged();
    // Pays a multiplier gem once: points, one more multiplier step, a use record.
    virtual void AwardMultiplierGem(Gem* gem);
    virtual void IncreaseMultiplier(int moveIndex);
    // The refilled dudu that may become the next multiplier gem.
    virtual void CollectCandidates();
    virtual void AddHandler(IMultiplierGemLogicHandler* handler);
    virtual void RemoveHandler(IMultiplierGemLogicHandler* handler);
    // Refused (false, nothing changes) while the last hurrah runs.
    virtual bool SetMultiplier(int value);
    virtual int GetMaxMultiplier() const { return m_maxMultiplier; }
    // A new round.
    virtual void Reset();
    // The gem's match started.
    virtual void OnGemMatched(Gem* gem);
    // The gem was hit.
    virtual void OnGemShattered(Gem* gem);
    // The gem's detonation started.
    virtual void OnGemDestroyed(Gem* gem);
    // A multiplier gem shows the level it would give: multiplier + 1.
    virtual void RefreshGemValue(Gem* gem);
    virtual bool CanBecomeMultiplier(Gem* gem);
    virtual void MakeMultiplierGem(Gem* gem);
    // multiplier x factor, truncated; the maximum follows; nobody is told.
    virtual void ScaleMultiplier(float factor);

    // IKruspLogicHandler: listens to refills only while a round runs.
    void OnGameStarted() override;
    void OnGameFinished() override;
    void OnGameQuit() override;
    void OnPointsScored(ScoreValue* value) override;

    // IKruspLogicSpawnHandler: after every live refill the logic may make its gem.
    void OnAfterLiveSpawn() override;

    virtual void DetonateMultiplierGem(Gem* gem);

    int GetMultiplier() const { return m_multiplier; }
    int GetThreshold() const { return m_threshold; }
    void SetThreshold(int threshold) { m_threshold = threshold; }
    // The difference wraps as the step count does; the counter itself stays well inside an int.
    int GetDecayCounter() const { return static_cast<int>(m_decayDue - *m_stepsTold); }
    void SetDecayCounter(int counter) { m_decayDue = *m_stepsTold + static_cast<uint32_t>(counter); }
    int GetMadeCount() const { return m_madeCount; }
    void SetMadeCount(int count) { m_madeCount = count; }
    // Multiplier dudu still allowed this round; the engine lifts it once a random conversion
    // makes multiplier dudu.
    int GetRemaining() const { return m_remaining; }
    void SetRemaining(int remaining) { m_remaining = remaining; }
    bool IsFirstPhase() const { return m_firstPhase; }
    bool IsPending() const { return m_pending; }
    bool IsDisarmed() const { return m_disarmed; }
    void SetDisarmed(bool disarmed) { m_disarmed = disarmed; }
    bool IsMadeThisRefill() const { return m_madeThisRefill; }
    void SetMadeThisRefill(bool made) { m_madeThisRefill = made; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsAwarded(const Gem* gem) const;
    // The value a multiplier gem shows (0 for a gem never refreshed).
    int GetGemValue(const Gem* gem) const;
    const std::vector<Gem*>& GetCandidates() const { return m_candidates; }
    const std::vector<MultiplierUseData*>& GetUseLog() const { return m_useLog; }
    KruspRandom* GetRandom() const { return m_random.get(); }

private:
    int NextIntInRange(int lo, int hi);
    bool IsLastHurrahRunning() const;
    [[gnu::noinline]] void DrawThresholdDecay(const Config& config);
    [[gnu::noinline]] void PlacePendingGem();

    KruspLogic* m_logic;
    Board* m_board;
    std::vector<bool> m_awardedIds;
    bool m_firstPhase = true;
    std::vector<Gem*> m_candidates;
    std::vector<Gem*> m_fallback;
    std::unique_ptr<MultiplierUseDataPool> m_useDataPool;
    std::vector<IMultiplierGemLogicHandler*> m_handlers;
    std::unique_ptr<KruspRandom> m_random;
    // The stream is seeded with the round's seed before its first draw of a round: the seed
    // entry is applied only after the new-game reset, which would otherwise seed the stream with
    // the previous round's seed.
    bool m_streamSeeded = false;
    int m_multiplier = 1;
    int m_maxMultiplier = 1;
    int m_threshold = 0;
    // The clock step at which the decay counter reaches 0, against the clock's count of told steps
    // (see TimerLogic::GetStepsTold; a count that stays 0 without a clock).
    uint32_t m_decayDue = 0;
    const uint32_t* m_stepsTold = nullptr;
    int m_madeCount = 0;
    int m_remaining = 0;
    bool m_pending = false;
    bool m_disarmed = false;
    bool m_madeThisRefill = false;
    bool m_enabled = true;
    std::vector<MultiplierUseData*> m_useLog;
    // Shown values by gem id.
    std::vector<int> m_gemValues;
};

}  // namespace KruspCore
