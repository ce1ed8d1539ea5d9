#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/api/ILastHurrahLogicHandler.h"
#include "game/core/support/TellListeners.h"
#include "game/core/support/KeptResult.h"

namespace KruspCore {

// Everything the engine holds is reached through forward declarations here so
// that the sub-logics can include this header without cycles. The typed pools
// are declared as classes: define each as a class deriving from its pool
// template (class MovePool : public TypedObjectPool<MoveData> {...}), not as a
// type alias, or this header stops compiling next to it.
class ActionQueue;
class AutoHintLogic;
class BlazingSpeedLogic;
class Board;
class BoostV2Logic;
class ColorChangeRGLogic;
class ColumnData;
class ComplimentLogic;
class Config;
class ConvertNonCascadingDuduEventPool;
class CoinTokenLogic;
class DailyChallengeLogicConfig;
class DazuzuzAzuriLogic;
class FinisherIndicatorLogic;
class FlameGemLogic;
class Gem;
class GemGrid;
class GenericBlockingEventPool;
class HypercubeLogic;
class IDeletable;
class IDeletionHelper;
class IErrorLogger;
class IKruspEvent;
class IKruspLogicDelegate;
class IKruspLogicEventHandler;
class IKruspLogicHandler;
class IKruspLogicSpawnHandler;
class IKruspLogicUpdateHandler;
class IKruspReplayHandler;
class IKruspScoreKeeperHandler;
class InfiniteTimeLogic;
class KruspRandom;
class KruspRNGManager;
class KruspScoreKeeper;
class KruspSpeedBonus;
class LastHurrahLogic;
class Match;
class MatchEventPool;
class MatchPool;
class MatchSet;
class MatchSetPool;
class MoveData;
class MovePool;
class MultiplierGemLogic;
class Point2DPool;
class PoolManager;
class RareDuduLogic;
class RareGemTokenLogic;
class ReplayData;
class ReplayDataPool;
class ScoreValue;
class ScrambleEventPool;
class ShatterEventPool;
class StarGemLogic;
class SwapData;
class SwapDataPool;
class TimerLogic;
class UnScrambleEventPool;

// The rules engine of one round. It owns the board, the pools, the clock, the
// score keepers, the random streams, the replay log and the sub-logics, and is
// advanced one tick per Update by its host. Everything that reaches the board
// from outside (swaps, boosts, tokens, time bonuses) passes through the replay
// log so that a recorded round replays draw for draw.
//
// One engine lives per process (GetInstance); tests may build their own.
class KruspLogic : public ILastHurrahLogicHandler {
public:
    // Replay recording modes.
    static constexpr int kModeLogAndApply = -102; // logged and applied at the next apply point
    static constexpr int kModeApplyOnly = -101;   // applied, not logged
    static constexpr int kModeLogOnly = -100;     // logged only: the caller has acted already

    // Replay entry codes.
    static constexpr int kCodeStartTime = -8;
    static constexpr int kCodeCoinToken = -7;
    static constexpr int kCodeMultiplierGem = -6;
    static constexpr int kCodeRareGemToken = -5;
    static constexpr int kCodeRozazi = -4;
    static constexpr int kCodeSeed = -1;
    static constexpr int kCodeSpecialGem = 0;
    static constexpr int kCodeGemColor = 1;
    static constexpr int kCodeBoost = 2;
    static constexpr int kCodeMarker = 3;
    static constexpr int kCodeTimeBonus = 4;
    static constexpr int kCodeBoostEvent = 5;
    static constexpr int kCodeSwap = 1001;
    static constexpr int kCodeBoostCommand = 1002;

    static constexpr int kColumns = 8;
    static constexpr int kRows = 8;
    // A refill that keeps drawing colours until the board has a move and no
    // match could, on a board no colouring can fix, draw for ever; it gives up
    // after this many rounds of colours (far beyond what a real board needs).
    static constexpr int kMaxRecolorAttempts = 1000;
    // The moments of a tick (see GetReplayMoment): the points in Update at which a
    // replay takes up the entries recorded since the one before.
    static constexpr int kMomentsPerTick = 10;

    explicit KruspLogic(IErrorLogger* errorLogger);
    KruspLogic(const KruspLogic&) = delete;
    KruspLogic& operator=(const KruspLogic&) = delete;

    // The process-wide engine, made on first use with the host's silent logger.
    static KruspLogic& GetInstance();

    // ---- Operations, in the engine's order ----------------------------------
    ~KruspLogic() override;

    // ILastHurrahLogicHandler
    void OnLastHurrahStarted() override;
    void OnLastHurrahFinished() override;
    void OnLastHurrahSettled() override;
    bool CanFinishLastHurrah() override;

    void ResetSubLogics();
    void DetonateSpecialDudu(const std::string& name, float firstDelay);
    void MakeSpecialGem(MoveData* move, int kind);
    void SetGemColor(MoveData* move, int color);
    void NotifyGameStarted();
    void NotifyGameFinished();
    void NotifyGameQuit();
    void NotifyGamePaused();
    void NotifyGameResumed();
    void NotifyBlockingEventAdded();
    void NotifyUpdateFinished();
    void NotifyUpdateStarted();
    void NotifyBoardUpdated();
    void NotifyBeforeSpawn();
    void NotifyAfterSpawn();
    void NotifyAfterLiveSpawn();
    void NotifySwapStarted(SwapData* swap);
    void NotifyBadMove(SwapData* swap);
    void NotifySwapCompleted(SwapData* swap);
    void NotifySwapsResolved(SwapData* swap);
    void NotifySwapCancelled(SwapData* swap);
    void NotifySpecialGemTriggered(Gem* gem);
    void CancelPendingSwaps();
    void TickClock();
    void RefillBoard(bool skipMatchCheck, bool keepColors);
    void SpawnDudu(bool skipMatchCheck, bool keepColors);
    // SpawnDudu's colouring of the dudu the fill has just made (fresh is not empty).
    void ColorNewDudu(const std::vector<Gem*>& fresh, bool skipMatchCheck, bool keepColors);
    bool IsBoardPlayable(bool skipMatchCheck);
    void ScoreQueuedValues();
    void NotifyPointsScored(ScoreValue* value);
    void CreateGemEvents();
    int GetCellIndex(const Gem* gem) const;
    Gem* GetGemAtIndex(int index) const;
    void UpdateDudu();
    // The parts of UpdateDudu, RebuildGemGrid, UpdateColumnData and UpdateFallingDudu past their
    // quick looks (nothing changed since the walk that left everything at rest), apart so that a
    // quiet tick does not set up their walks.
    void TickChangedColumns();
    void RebuildGemGrid();
    void LayOutGemGrid();
    void UpdateSwaps();
    void FindMatches();
    // FindMatches' scan, once the tick's quick look has not answered it.
    void ScanForMatches(bool plainColors);
    void UpdateColumnData();
    void CreditChangedColumns();
    void StartPendingEvents();
    void UpdateEvents();
    void UpdateBlockingEvents();
    void UpdateEarlyEvents();
    void UpdateLateEvents();
    void ApplyQueuedReplayEntries();
    void AdvanceReplay(bool force);
    void IndexReplayGemEntries();
    bool ApplyReplayGemEntry(Gem* gem);
    // An applied entry is no longer the gem's to apply early.
    void ForgetReplayGemEntry(int gemId, const ReplayData* entry);
    void UpdateFallingDudu(float speed);
    void FallChangedColumns(float speed);
    // One column's fall walk, from the bottom or (resume) from above the rows the last walk left
    // settled; sets or clears the column's bit in settled (as fallSettledColumns_ keeps it) and
    // answers whether a gem fell freely and whether one landed hard (the bits kFallWalkMoving and
    // kFallWalkHardLanding).
    unsigned FallColumnWalk(int column, bool resume, float acceleration, bool restHolds, unsigned& settled);
    // One bit per column from first on whose change count moved since its last fall walk.
    unsigned FallColumnsChanged(int first) const;
    void UpdateLastHurrah();
    void ApplyReplayEntry(ReplayData* entry);
    bool StartSwap(MoveData* move);
    void ClearUpwardVelocities();
    void ProcessMatchStarts();
    void ProcessHitStarts();
    void ProcessDetonationStarts();
    void TellMatchStarts();
    void TellHitStarts();
    void TellDetonationStarts();
    // CreateGemEvents' walk over the board, once the tick has started dudu or the last hurrah runs.
    void CreateEventsOnBoard(bool lastHurrah);
    // The last hurrah's part of that walk on a tick without started dudu: only the given cells
    // (each holding a multiplier gem) are looked at, in index order.
    void BlastSpentMultiplierDudu(uint64_t cells);
    void UpdateMultiplierDudu();
    // UpdateMultiplierDudu past its quick look (no multiplier gem, and no gem changed since).
    void RefreshMultiplierDudu();
    // Asked twice a tick; the queue is empty on nearly every tick, so only a waiting entry costs a call.
    void ApplyPendingGemReplayEntries() {
        if (!gemEventQueue_.empty()) ApplyQueuedGemEntries();
    }
    void ApplyQueuedGemEntries();
    int CountBoardSpecials();
    int GetMatchCount() const;
    bool IsGameOver() const;
    KruspScoreKeeper* GetScoreKeeper() const {
        return dailyChallengeSelected_ ? challengeScoreKeeper_.get() : mainScoreKeeper_.get();
    }
    void AddScoreKeeperHandler(IKruspScoreKeeperHandler* handler);
    void AddGameTime(int ticks);
    void RemoveScoreKeeperHandler(IKruspScoreKeeperHandler* handler);
    void AddFactorBonus(float delta);
    void SetFactorBonus(float value);
    void SetFactor(float base);
    void SelectConfig(int kind);
    bool IsDailyChallengeConfig() const;
    void AddHandler(IKruspLogicHandler* handler);
    void RemoveHandler(IKruspLogicHandler* handler);
    void AddUpdateHandler(IKruspLogicUpdateHandler* handler);
    void RemoveUpdateHandler(IKruspLogicUpdateHandler* handler);
    void AddSpawnHandler(IKruspLogicSpawnHandler* handler);
    void RemoveSpawnHandler(IKruspLogicSpawnHandler* handler);
    void AddEventHandler(IKruspLogicEventHandler* handler);
    void RemoveEventHandler(IKruspLogicEventHandler* handler);
    void AddDelegate(IKruspLogicDelegate* delegate);
    void RemoveDelegate(IKruspLogicDelegate* delegate);
    ScoreValue* QueueScoreValue(int points);
    void RequestBoost(const std::string& name, float value);
    void RequestBoostCommand(const std::string& name, const std::string& trigger);
    // In a replay, takes the recorded firing of that boost by that trigger when it is the log's
    // next entry and was recorded at this very moment, so that the boost fires at the point of the
    // tick it fired live (a time-tick firing inside the clock's update, before the last hurrah
    // looks at the board). False when there is no such entry; the log moves on as before.
    bool TakeDueBoostCommand(const std::string& name, const std::string& trigger);
    void RecordSpecialGemCreated(Gem* gem, int kind, int moveIndex, int mode);
    void RecordBoostEvent(const std::string& name, int a, int b, int c, int d, int e);
    void PlaceRareGemToken(Gem* gem);
    void PlaceMultiplierGem(Gem* gem);
    void PlaceCoinToken(Gem* gem);
    bool IsAnyDelegateBusy() const;
    void Pause();
    void Resume();
    void QuitGame();
    void NewGame(int32_t seed, bool recordAlways, bool replaying, int32_t startTime);
    void ResetBoardAndBoosts();
    void AddBlockingEvent(IKruspEvent* event);
    void AddEarlyEvent(IKruspEvent* event);
    void AddEvent(IKruspEvent* event);
    // An event that runs alongside play (a star's blast): advanced every tick
    // until it finishes, it holds neither the clock, the refill nor the player.
    void AddRunningEvent(IKruspEvent* event);
    void Update();
    void RecordGemColorChanged(Gem* gem, int color, int moveIndex, int mode);
    void RecordReplayMarker(int mode);
    void RecordTimeBonus(int ticks, int mode);
    void ApplyRareGemFlameOnSpawn(float score);
    // Whether ApplyRareGemFlameOnSpawn would drop anything now.
    bool RareGemDropsFlamesOnSpawn() const;
    void MakeGemExplode(Gem* gem);
    // The round's replay clock: it moves on at fixed points of every tick (before and after
    // the host is told the tick started, after the events, the swaps, the match passes, the
    // special-gem passes, the refill, the clock step, the last hurrah and at the end) and when
    // the board is refilled. Every entry of code 0 or more, and every token or multiplier
    // placement, carries the moment at which it was recorded; a replay takes each entry up at
    // the next moment, so that it acts on exactly the tick and at the point it did live.
    int GetReplayMoment() const { return replayMoment_; }
    void RecordReplayEntry(int code, ReplayData* entry, int mode);
    bool CanSwap(Gem* gem, int row, int column) const;
    bool RequestSwap(Gem* gem, int row, int column);
    void PushDuduAway(float x, float y, float strength);
    void AddMove(MoveData* move);
    void DestroyObject(IDeletable* object);
    void SetReplayHandler(IKruspReplayHandler* handler);
    // The player's answer to a finisher offer, with the moment it was given: a replay gives the
    // same answer at the same moment, since the offer holds the board until it is answered.
    void RecordRozazi(const std::string& name, bool accepted);
    void ResumeReplay();
    // In a replay, whether the recorded answer to the finisher offer shown now is due: its moment
    // has been reached (a recorded answer without a moment is due at once). Always true live.
    bool IsReplayAnswerDue() const
    {
        return !replaying_ || replayAnswerMoment_ < 0 || replayMoment_ >= replayAnswerMoment_;
    }
    int GetRareDuduMatchedDestroyed();
    // ChangeRandomGemTypes and CollectSpecialGemFeedback return new records
    // that the caller owns (and deletes). The dudu change only when the caller
    // applies the records through recorded replay entries.
    std::vector<ActionQueue*> ChangeRandomGemTypes(const std::string& fromType, int count,
                                                   const std::string& toType, const std::string& tag,
                                                   int streamId, int rareColor, bool keepBonusUnmultiplied,
                                                   float ignoredFloat, float bonus);
    // Scrambling and unscrambling are defined with the scramble events.
    void ScrambleBoard(const std::string& name);
    // Hands the records to the feedback listeners of the boost of that name and lets go of them;
    // nobody is told when no boost has that name.
    void SendBoostFeedback(const std::string& name, const std::vector<ActionQueue*>& records);
    std::vector<ActionQueue*> CollectSpecialGemFeedback();
    void UnScrambleBoard(const std::string& name);
    void AddSpeedBonus(float amount, bool flag);
    void SetMultiplier(int value);
    int GetMultiplier() const;
    int GetLastMatchedColor() const;
    int GetScoreDelta() const;
    void SetScoreDelta(int value);
    void SetScoreDeltaEnabled(bool enabled);
    int GetScoreDeltaDuringGame() const;
    int GetScoreBonusMultiplier() const;
    void AddScoreDeltaDuringGame(int value);
    void SubtractScoreDeltaDuringGame(int value);
    void SetScoreBonusMultiplier(int value);
    bool IsMultiplierGemForced() const;
    void StartGame();
    int32_t GetGameSeed() const;
    void RefillStep();
    void LogReplay(const std::string& text);
    // A fixed line is turned into text only when a logger keeps it.
    void LogReplay(const char* text);
    // Whether LogReplay keeps what it is given (it drops it without an error logger), so that a
    // caller may spare building the text.
    bool KeepsReplayLog() const { return errorLogger_ != nullptr; }

    // ---- Helpers for the special-gem logics -----------------------------------
    // The gem of a match that becomes its flame gem or hypercube: the one nearest
    // the centre of the match's box, except that the gem that moved last (the
    // one the player swapped in) wins. Dudu whose kind is above maxKind are
    // passed over; null when none qualifies.
    Gem* PickSpecialGem(const Match* match, int maxKind) const;

    // ---- Accessors -----------------------------------------------------------
    KruspRandom* GetRandom(int id) const;
    KruspRandom* GetSpawnRandom() const;
    KruspRandom* GetBoardRandom() const;

    Config* GetConfig() const { return currentConfig_; }
    Config* GetDefaultConfig() const { return defaultConfig_.get(); }
    Config* GetTournamentConfig() const { return tournamentConfig_.get(); }
    DailyChallengeLogicConfig* GetDailyChallengeConfig() const { return dailyChallengeConfig_.get(); }
    KruspRNGManager* GetRNGManager() const { return rngManager_.get(); }
    IErrorLogger* GetErrorLogger() const { return errorLogger_; }

    PoolManager* GetPoolManager() const { return poolManager_.get(); }
    MovePool* GetMovePool() const { return movePool_.get(); }
    MatchPool* GetMatchPool() const { return matchPool_.get(); }
    MatchSetPool* GetMatchSetPool() const { return matchSetPool_.get(); }
    Point2DPool* GetPoint2DPool() const { return point2DPool_.get(); }
    ScrambleEventPool* GetScrambleEventPool() const { return scrambleEventPool_.get(); }
    UnScrambleEventPool* GetUnScrambleEventPool() const { return unScrambleEventPool_.get(); }
    ConvertNonCascadingDuduEventPool* GetConvertNonCascadingDuduEventPool() const { return convertEventPool_.get(); }
    GenericBlockingEventPool* GetGenericBlockingEventPool() const { return genericBlockingEventPool_.get(); }
    ShatterEventPool* GetShatterEventPool() const { return shatterEventPool_.get(); }
    MatchEventPool* GetMatchEventPool() const { return matchEventPool_.get(); }
    SwapDataPool* GetSwapDataPool() const { return swapDataPool_.get(); }
    ReplayDataPool* GetReplayDataPool() const { return replayDataPool_.get(); }

    GemGrid* GetGemGrid() const { return gemGrid_.get(); }
    Board* GetBoard() const { return board_.get(); }
    TimerLogic* GetTimerLogic() const { return timerLogic_.get(); }
    InfiniteTimeLogic* GetInfiniteTimeLogic() const { return infiniteTimeLogic_.get(); }
    KruspScoreKeeper* GetMainScoreKeeper() const { return mainScoreKeeper_.get(); }
    KruspScoreKeeper* GetChallengeScoreKeeper() const { return challengeScoreKeeper_.get(); }
    KruspSpeedBonus* GetSpeedBonus() const { return speedBonus_.get(); }
    BlazingSpeedLogic* GetBlazingSpeedLogic() const { return blazingSpeedLogic_.get(); }
    LastHurrahLogic* GetLastHurrahLogic() const { return lastHurrahLogic_.get(); }
    // Whether the round's last hurrah runs (the clock is out and its show goes on).
    bool IsLastHurrahRunning() const;
    AutoHintLogic* GetAutoHintLogic() const { return autoHintLogic_.get(); }
    ComplimentLogic* GetComplimentLogic() const { return complimentLogic_.get(); }
    const ColumnData* GetColumnData(int column) const;

    // The sub-logics of the special dudu, the rare gems, the tokens and the boosts:
    // the engine builds every one of them and they are never null.
    MultiplierGemLogic* GetMultiplierGemLogic() const { return multiplierGemLogic_.get(); }
    FinisherIndicatorLogic* GetFinisherIndicatorLogic() const { return finisherIndicatorLogic_.get(); }
    ColorChangeRGLogic* GetColorChangeRGLogic() const { return colorChangeRGLogic_.get(); }
    StarGemLogic* GetStarGemLogic() const { return starGemLogic_.get(); }
    HypercubeLogic* GetHypercubeLogic() const { return hypercubeLogic_.get(); }
    FlameGemLogic* GetFlameGemLogic() const { return flameGemLogic_.get(); }
    DazuzuzAzuriLogic* GetDazuzuzAzuriLogic() const { return dazuzuzAzuriLogic_.get(); }
    CoinTokenLogic* GetCoinTokenLogic() const { return coinTokenLogic_.get(); }
    RareGemTokenLogic* GetRareGemTokenLogic() const { return rareGemTokenLogic_.get(); }
    BoostV2Logic* GetBoostLogic() const { return boostLogic_.get(); }
    RareDuduLogic* GetRareDuduLogic() const { return rareDuduLogic_.get(); }

    // Round state.
    float GetSpeedFactor() const { return speedFactor_; }
    float GetFactorBonus() const { return speedFactorBonus_; }
    int GetTickCount() const { return tickCount_; }
    bool IsReplaying() const { return replaying_; }
    bool IsRecordAlways() const { return recordAlways_; }
    bool IsReplayPaused() const { return replayPaused_; }
    bool IsRunning() const { return running_; }
    bool IsBoardReady() const { return boardReady_; }
    bool IsMatchingEnabled() const { return matchingEnabled_; }
    void SetMatchingEnabled(bool enabled) { matchingEnabled_ = enabled; }
    bool HaveDuduLanded() const { return duduLanded_; }
    bool AreEventsCreated() const { return eventsCreated_; }
    void SetEventsCreated(bool created) { eventsCreated_ = created; }
    bool WasSwapMade() const { return swapMade_; }
    bool WasFreeSwapMade() const { return freeSwapMade_; }
    bool HasBlockingEvents() const { return !blockingEvents_.empty(); }
    int64_t GetScoredTotal() const { return scoredTotal_; }

    const std::vector<MoveData*>& GetMoves() const { return moves_; }
    // The moves before this index are over: the board has been idle since they were made.
    size_t GetFirstActiveMove() const { return firstActiveMove_; }
    // Changes whenever a move is added or ended, or handed out to be credited (see
    // IRulesContext::GetMovesStamp). Handing out is a read, hence const.
    uint64_t GetMovesStamp() const { return movesStamp_; }
    void NoteMovesChanged() const { ++movesStamp_; }
    std::vector<MoveData*>& GetPossibleMoves() { return possibleMoves_; }
    const std::vector<Match*>& GetMatchesThisTick() const { return matchesThisTick_; }
    const std::vector<SwapData*>& GetPendingSwaps() const { return pendingSwaps_; }
    // The swaps that finished in this tick.
    const std::vector<SwapData*>& GetCompletedSwaps() const { return completedSwaps_; }
    const std::vector<ScoreValue*>& GetScoredValues() const { return scoredValues_; }
    const std::vector<IKruspEvent*>& GetEarlyEvents() const { return earlyEvents_; }
    const std::vector<IKruspEvent*>& GetBlockingEvents() const { return blockingEvents_; }
    const std::vector<IKruspEvent*>& GetLateEvents() const { return lateEvents_; }

    // The replay log: the round's entries in recording order. The replay loader
    // fills it (after ReleaseAll on the replay-data pool) before NewGame with
    // replaying set.
    std::vector<ReplayData*>& GetReplayLog() { return replayLog_; }
    const std::vector<ReplayData*>& GetReplayLog() const { return replayLog_; }
    int GetReplayCursor() const { return replayCursor_; }
    size_t GetApplyQueueSize() const { return applyQueue_.size(); }
    size_t GetGemEventQueueSize() const { return gemEventQueue_.size(); }
    size_t GetDeferredCount() const { return deferred_.size(); }
    bool IsReplayDamaged() const { return replayDamaged_; }

private:
    template <typename T>
    static void RemoveFirst(std::vector<T*>& list, T* item);
    void UpdateEventList(std::vector<IKruspEvent*>& list);
    ReplayData* AcquireReplayData();
    bool IsClockStarted() const;
    int64_t CurrentScore() const;
    bool AnyTimerOrDetonationRunning() const;
    // AnyTimerOrDetonationRunning once its kept answer no longer holds.
    bool FindTimerOrDetonationRunning() const;
    // Whether a board gem may have a start flag or a detonation request up (false only when none has).
    bool AnyStartMarks();
    bool AllCellsIdle() const;
    MoveData* MoveAt(int index) const;
    void TellSpecialLogicsMatchStarted(Gem* gem);
    void TellSpecialLogicsHitStarted(Gem* gem);
    void TellSpecialLogicsDetonationStarted(Gem* gem);
    // Reached many times a tick: counted in place, the replay stepped only while replaying.
    void ReachReplayMoment() {
        ++replayMoment_;
        if (replaying_) AdvanceReplay(false);
    }
    // A damaged log's entries that the rest of the round can never reach are skipped.
    void SkipUnreachableReplayEntries();
    // Colours the freshly filled board from a 64-letter rule-set pattern.
    void LayBoardSeed(const std::string& text);

    IErrorLogger* errorLogger_ = nullptr;

    // Owned, in construction order.
    std::unique_ptr<PoolManager> poolManager_;
    std::unique_ptr<DailyChallengeLogicConfig> dailyChallengeConfig_;
    std::unique_ptr<Config> defaultConfig_;
    std::unique_ptr<Config> tournamentConfig_;
    Config* currentConfig_ = nullptr;
    std::unique_ptr<KruspRNGManager> rngManager_;
    std::unique_ptr<MovePool> movePool_;
    std::unique_ptr<MatchPool> matchPool_;
    std::unique_ptr<MatchSetPool> matchSetPool_;
    std::unique_ptr<Point2DPool> point2DPool_;
    std::unique_ptr<ScrambleEventPool> scrambleEventPool_;
    std::unique_ptr<UnScrambleEventPool> unScrambleEventPool_;
    std::unique_ptr<ConvertNonCascadingDuduEventPool> convertEventPool_;
    std::unique_ptr<GenericBlockingEventPool> genericBlockingEventPool_;
    std::unique_ptr<ShatterEventPool> shatterEventPool_;
    std::unique_ptr<MatchEventPool> matchEventPool_;
    std::unique_ptr<SwapDataPool> swapDataPool_;
    std::unique_ptr<ReplayDataPool> replayDataPool_;
    std::unique_ptr<GemGrid> gemGrid_;
    std::unique_ptr<Board> board_;
    std::unique_ptr<TimerLogic> timerLogic_;
    std::unique_ptr<InfiniteTimeLogic> infiniteTimeLogic_;
    std::unique_ptr<KruspScoreKeeper> mainScoreKeeper_;
    std::unique_ptr<KruspScoreKeeper> challengeScoreKeeper_;
    std::unique_ptr<KruspSpeedBonus> speedBonus_;
    std::unique_ptr<MultiplierGemLogic> multiplierGemLogic_;
    std::unique_ptr<BlazingSpeedLogic> blazingSpeedLogic_;
    std::unique_ptr<FinisherIndicatorLogic> finisherIndicatorLogic_;
    std::unique_ptr<LastHurrahLogic> lastHurrahLogic_;
    std::unique_ptr<ColorChangeRGLogic> colorChangeRGLogic_;
    std::unique_ptr<StarGemLogic> starGemLogic_;
    std::unique_ptr<HypercubeLogic> hypercubeLogic_;
    std::unique_ptr<FlameGemLogic> flameGemLogic_;
    std::unique_ptr<DazuzuzAzuriLogic> dazuzuzAzuriLogic_;
    std::unique_ptr<CoinTokenLogic> coinTokenLogic_;
    std::unique_ptr<RareGemTokenLogic> rareGemTokenLogic_;
    std::unique_ptr<BoostV2Logic> boostLogic_;
    std::unique_ptr<RareDuduLogic> rareDuduLogic_;
    std::unique_ptr<AutoHintLogic> autoHintLogic_;
    std::unique_ptr<ComplimentLogic> complimentLogic_;
    std::vector<std::unique_ptr<ColumnData>> columnData_;

    // Observers (not owned), in registration order.
    std::vector<IKruspLogicHandler*> handlers_;
    std::vector<IKruspLogicUpdateHandler*> updateHandlers_;
    std::vector<IKruspLogicSpawnHandler*> spawnHandlers_;
    // The hooks some registered update or spawn handler acts on (see the handlers' interfaces).
    unsigned updateHooksHeard_ = 0;
    unsigned spawnHooksHeard_ = 0;
    // The spawn handlers that act on the after-spawn and after-live-spawn calls, with their places,
    // kept while ListenerHearing (which every change of the list moves) stands still: the refill
    // tells them without asking every handler for its hooks.
    HeardListeners<IKruspLogicSpawnHandler> afterSpawnHeard_;
    HeardListeners<IKruspLogicSpawnHandler> afterLiveSpawnHeard_;
    std::vector<IKruspLogicEventHandler*> eventHandlers_;
    std::vector<IKruspLogicDelegate*> delegates_;
    IKruspReplayHandler* replayHandler_ = nullptr;

    // Event lists (entries belong to their pools).
    std::vector<IKruspEvent*> startQueue_;
    std::vector<IKruspEvent*> earlyEvents_;
    std::vector<IKruspEvent*> blockingEvents_;
    std::vector<IKruspEvent*> lateEvents_;

    // Moves and per-tick lists (entries belong to their pools).
    std::vector<MoveData*> moves_;
    size_t firstActiveMove_ = 0;
    // Scratch lists of the match scan in FindMatches and IsBoardPlayable.
    std::vector<MatchSet*> foundMatchSets_;
    std::vector<MatchSet*> playableMatchSets_;
    // The gem state count after the last match scan that started no match (see Gem::StateChanges).
    uint64_t quietMatchScanAt_ = 0;
    bool quietMatchScanValid_ = false;
    // The counts the gem grid was last filled at.
    uint64_t gemGridStateAt_ = 0;
    uint64_t gemGridDrawnAt_ = 0;
    uint64_t gemGridWritesAt_ = 0;
    bool gemGridValid_ = false;
    // The board's cell writes and the gems' position count the gem grid was last filled at.
    uint64_t gemGridCellWritesAt_ = 0;
    uint64_t gemGridPositionsAt_ = 0;
    // The last answer of AnyTimerOrDetonationRunning.
    mutable KeptResult<bool> timersRunning_;
    mutable ColumnKeptAnswers<kColumns> timersRunningColumns_;
    // Whether every gem was drawn in its own column when the grid was last filled, and each
    // column's change count then.
    bool gemGridAligned_ = false;
    std::array<uint64_t, kColumns> gemGridColumnAt_{};
    // Per column, the column's state count (see Gem::ColumnStateChanges) after the last credit
    // pass over it, and whether that pass changed nothing.
    struct PassRest {
        uint64_t at = 0;
        bool valid = false;
    };
    // Per column, what the last fall pass over it left: the column's change count after it (see
    // Gem::ColumnChanges, which the pass's own steps leave alone), how many rows from the bottom
    // hold no gem that moves (at rest, landed, held by a swap or match, or empty), and the floor
    // and speed the walk carried above them. While the count stands still, every gem is as that
    // pass left it, and the next pass starts above those rows.
    struct FallColumn {
        uint64_t at = 0;
        int settledRows = 0;
        float floorRow = 0.0f;
        float below = 0.0f;
        bool valid = false;
    };
    std::array<FallColumn, kColumns> fallColumns_{};
    // One bit per column whose last fall walk left it valid and settled all through.
    static constexpr unsigned kAllFallColumns = (1u << kColumns) - 1u;
    unsigned fallSettledColumns_ = 0;
    // Whether the last fall pass left every column's change count as its walk kept it (no step
    // counted in another column).
    bool fallCountsKept_ = false;
    std::array<PassRest, kColumns> creditRest_{};
    // Per column, the column's tick count (see Gem::ColumnTickChanges) after the last walk of the
    // dudu's own ticks, and whether that walk left no gem with more to do than age.
    std::array<PassRest, kColumns> tickRest_{};
    // Per column, the rows whose gem the last such walk left with more to do than age (all of them
    // before the first walk).
    std::array<uint8_t, kColumns> tickBusyRows_ = [] {
        std::array<uint8_t, kColumns> rows{};
        rows.fill(0xff);
        return rows;
    }();
    // Per pass, whether its last walk found every column at rest with nothing changed during the
    // walk, and the any-column count (see Gem::AnyColumnChanges) it started from: while that count
    // stands still, the whole walk would skip every column again.
    struct AllColumnsRest {
        uint64_t at = 0;
        bool valid = false;
    };
    AllColumnsRest fallAllRest_{};
    AllColumnsRest creditAllRest_{};
    AllColumnsRest tickAllRest_{};
    // The cells that held a multiplier gem (one bit per cell index) at the gem state count
    // multiplierCellsAt_; each column's bits as they were at that column's match-view count.
    uint64_t multiplierCellMask_ = 0;
    std::array<uint64_t, kColumns> multiplierColumnAt_{};
    uint64_t multiplierCellsAt_ = 0;
    bool multiplierCellsValid_ = false;
    mutable uint64_t movesStamp_ = 1;
    std::vector<MoveData*> possibleMoves_;
    std::vector<Match*> matchesThisTick_;
    std::vector<SwapData*> pendingSwaps_;
    std::vector<SwapData*> completedSwaps_;
    std::vector<SwapData*> successfulSwaps_;
    std::vector<ScoreValue*> queuedValues_;
    std::vector<ScoreValue*> scoredValues_;
    std::vector<int> spawnOptions_;

    // Replay state (entries belong to the replay-data pool).
    std::vector<ReplayData*> replayLog_;
    std::deque<ReplayData*> applyQueue_;
    std::deque<ReplayData*> gemEventQueue_;
    std::vector<ReplayData*> deferred_;
    int replayCursor_ = 0;
    // The gem entries of the log by gem id, each gem's in log order.
    std::map<int, std::vector<ReplayData*>> gemEntries_;
    bool replaying_ = false;
    bool recordAlways_ = false;
    bool replayPaused_ = false;
    int32_t gameSeed_ = 0;
    int replayMoment_ = 0;
    // The moment of the finisher answer a replay waits to give (-1: none, or due at once).
    int replayAnswerMoment_ = -1;
    bool advancingReplay_ = false;
    // Whether the replay was found damaged (entries that can never become due).
    bool replayDamaged_ = false;

    // Scalars.
    float speedFactor_ = 0.0f;
    float speedFactorBonus_ = 0.0f;
    int tickCount_ = 0;
    int landingMark_ = 0;
    int matchCount_ = 0;
    bool matchingEnabled_ = true;
    bool duduLanded_ = false;
    bool boardReady_ = false;
    bool eventsCreated_ = false;
    bool swapMade_ = false;
    bool freeSwapMade_ = false;
    int lastMatchedColor_ = 0;
    int gameMultiplier_ = 0;
    int scoreDelta_ = 0;
    bool scoreDeltaEnabled_ = false;
    int scoreDeltaDuringGame_ = 0;
    int scoreBonusMultiplier_ = 0;
    bool multiplierGemForced_ = false;
    bool running_ = false;
    bool dailyChallengeSelected_ = false;
    int64_t scoredTotal_ = 0;
    // The count of raised start flags (Gem::StartMarksRaised) at which the board was last seen
    // without any.
    uint64_t quietStartMarks_ = ~uint64_t{0};
    // The mark and state counts at the last walk that found a start mark: while neither has moved
    // on, no gem has changed and the marks are still there.
    bool startMarksSeen_ = false;
    uint64_t startMarksSeenRaised_ = 0;
    uint64_t startMarksSeenChanges_ = 0;
    // The mark and state counts at the last walk that found no detonation mark: while neither has
    // moved on, the detonation pass still has nothing to do.
    bool detonationMarksQuiet_ = false;
    uint64_t detonationQuietRaised_ = 0;
    uint64_t detonationQuietChanges_ = 0;
    std::array<int, 8> counters_{};
};

} // namespace KruspCore
