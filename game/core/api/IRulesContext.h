#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KruspCore {

class BlazingSpeedLogic;
class Board;
class Config;
class Gem;
class IErrorLogger;
class KruspScoreKeeper;
class KruspSpeedBonus;
class LastHurrahLogic;
class Match;
class MoveData;
class MovePool;
class PoolManager;
class SwapData;
class TimerLogic;

// What the round's clock, scoring, speed bonus, blazing speed, last hurrah, hint and compliment
// logics need from the rules engine that owns them.
//
// The engine answers through EngineRulesContext; a host of its own (a tool or a test) can give
// these sub-logics any other context. The last group reaches sub-logics that an engine may not
// have (multiplier dudu, coin and rare-gem tokens, flame dudu, hypercubes, rare-gem powers); each
// answer there is what a round without that sub-logic does.
class IRulesContext {
public:
    virtual ~IRulesContext() = default;

    // The current rule set.
    virtual const Config& GetConfig() const = 0;
    virtual IErrorLogger* GetErrorLogger() const = 0;

    // Sub-logics and records the engine owns.
    virtual TimerLogic* GetTimerLogic() const = 0;
    virtual KruspSpeedBonus* GetSpeedBonus() const = 0;
    virtual BlazingSpeedLogic* GetBlazingSpeedLogic() const = 0;
    virtual LastHurrahLogic* GetLastHurrahLogic() const = 0;
    // The active score keeper.
    virtual KruspScoreKeeper* GetScoreKeeper() const = 0;
    virtual Board* GetBoard() const = 0;
    virtual PoolManager* GetPoolManager() const = 0;
    virtual MovePool* GetMovePool() const = 0;

    // Round state.
    virtual const std::vector<MoveData*>& GetMoves() const = 0;
    // Every move before this index is over (its active flag is clear), so walks over the moves in
    // progress may start here; 0 when the context does not keep track.
    virtual size_t GetFirstActiveMove() const { return 0; }
    // A number that changes whenever a move is added, ended or credited (its counts written), so
    // that a figure computed from the moves can be kept while it stays the same; 0 when the
    // context does not keep one (the figure is then computed afresh every time).
    virtual uint64_t GetMovesStamp() const { return 0; }
    // Said by whoever is about to write a move's counts.
    virtual void NoteMovesChanged() {}
    virtual const std::vector<Match*>& GetMatchesThisTick() const = 0;
    virtual const std::vector<SwapData*>& GetPendingSwaps() const = 0;
    // Swaps that finished their animation this tick (their dudu may be in this tick's matches).
    virtual const std::vector<SwapData*>& GetCompletedSwaps() const = 0;
    virtual int GetMatchCount() const = 0;
    virtual bool HasBlockingEvents() const = 0;
    virtual bool IsRunning() const = 0;
    virtual bool IsGameOver() const = 0;
    virtual bool IsAnyDelegateBusy() = 0;
    // Gives the record the next move id and appends it to the round's moves.
    virtual void AddMove(MoveData* move) = 0;
    virtual void SetFactor(float base) = 0;

    // Score modifiers.
    virtual int GetMultiplier() const = 0;
    virtual int GetScoreDelta() const = 0;
    virtual int GetScoreDeltaDuringGame() const = 0;
    virtual int GetScoreBonusMultiplier() const = 0;

    // Sub-logics a round may run without.
    // The multiplier-gem level (1 without multiplier dudu).
    virtual int GetGemMultiplierLevel() const = 0;
    // Whether the move was made with a hypercube (such moves never count for the speed bonus).
    virtual bool IsHypercubeMove(int moveId) const = 0;
    // Pays out pending coin-token points through the active score keeper.
    virtual void AwardCoins() = 0;
    // One end-of-round coin collection step; true once the coin tokens are done.
    virtual bool CollectCoinsTick() = 0;
    virtual bool HasRareGemToken(Gem* gem) const = 0;
    // False only when HasRareGemToken is false for every gem, whatever happens to the board,
    // until the round's rare gem or its token kind changes (asked once before a walk over the
    // board).
    virtual bool MayHaveRareGemTokens() const { return true; }
    // The gem carries a token the equipped rare gem claims for itself ("gift").
    virtual bool RareGemTokenClaimsGem(Gem* gem) const = 0;
    // Asks the flame-gem logic to act when this gem's detonation starts.
    virtual void MarkPendingFlameGem(int gemId) = 0;
    // The id of the equipped rare gem's power, empty when none is equipped.
    virtual std::string GetCurrentRareGemId() const = 0;
    // Whether the equipped rare gem's power has this id; asked every tick, so without a copy of it.
    virtual bool IsCurrentRareGem(std::string_view id) const { return GetCurrentRareGemId() == id; }
    // The colour of the active rare gem, -1 when none is active (a round without rare gems).
    virtual int GetActiveRareGemColor() const { return -1; }
};

}  // namespace KruspCore
