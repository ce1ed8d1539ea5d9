/*
 * Stands in for the engine when one sub-logic is tested alone: the test fills in public fields,
 * the sub-logic reads them through the interface, and its requests land in counters and lists the
 * test can inspect. The fields are independent of each other, so nothing is derived and a test
 * must set all values that belong together. Pointers are borrowed and remain the test's to delete.
 */
#pragma once

#include <string>
#include <vector>

#include "game/core/api/IRulesContext.h"
#include "game/core/config/Config.h"
#include "game/core/matching/MoveData.h"

namespace KruspCore::Testing {

// A rules context whose every answer a test sets directly; the sub-logics under test are plugged
// in by pointer. Counts the calls that stand for other sub-logics' work.
class FakeRulesContext : public IRulesContext {
public:
    Config config;
    // The sub-logic pointers start as null and are returned unchecked, so a test must plug in the
    // ones its subject will dereference.
    IErrorLogger* errorLogger = nullptr;
    TimerLogic* timer = nullptr;
    KruspSpeedBonus* speedBonus = nullptr;
    BlazingSpeedLogic* blazingSpeed = nullptr;
    LastHurrahLogic* lastHurrah = nullptr;
    KruspScoreKeeper* scoreKeeper = nullptr;
    Board* board = nullptr;
    PoolManager* poolManager = nullptr;
    MovePool* movePool = nullptr;
    std::vector<MoveData*> moves;
    std::vector<Match*> matchesThisTick;
    std::vector<SwapData*> pendingSwaps;
    std::vector<SwapData*> completedSwaps;
    // Not tied to matchesThisTick; adding matches there leaves this count as it is.
    int matchCount = 0;
    bool blockingEvents = false;
    bool running = false;
    bool gameOver = false;
    bool delegateBusy = false;
    int delegateBusyAsked = 0;
    int multiplier = 0;
    int scoreDelta = 0;
    int scoreDeltaDuringGame = 0;
    int scoreBonusMultiplier = 0;
    // Starts at 1, while the other multipliers and score values start at 0.
    int gemMultiplierLevel = 1;
    std::vector<int> hypercubeMoves;
    int awardCoinsCalls = 0;
    int collectCoinsCalls = 0;
    int collectCoinsTicksUntilDone = 0;  // CollectCoinsTick answers done once this reaches 0
    std::vector<Gem*> tokenGems;
    std::vector<Gem*> claimedGems;
    std::vector<int> pendingFlameGems;
    std::string rareGemId;
    std::vector<float> factors;  // every SetFactor call

    const Config& GetConfig() const override { return config; }
    IErrorLogger* GetErrorLogger() const override { return errorLogger; }
    TimerLogic* GetTimerLogic() const override { return timer; }
    KruspSpeedBonus* GetSpeedBonus() const override { return speedBonus; }
    BlazingSpeedLogic* GetBlazingSpeedLogic() const override { return blazingSpeed; }
    LastHurrahLogic* GetLastHurrahLogic() const override { return lastHurrah; }
    KruspScoreKeeper* GetScoreKeeper() const override { return scoreKeeper; }
    Board* GetBoard() const override { return board; }
    PoolManager* GetPoolManager() const override { return poolManager; }
    MovePool* GetMovePool() const override { return movePool; }
    // The lists are returned by reference, so later changes by the test are seen by a caller that
    // kept the reference.
    const std::vector<MoveData*>& GetMoves() const override { return moves; }
    const std::vector<Match*>& GetMatchesThisTick() const override { return matchesThisTick; }
    const std::vector<SwapData*>& GetPendingSwaps() const override { return pendingSwaps; }
    const std::vector<SwapData*>& GetCompletedSwaps() const override { return completedSwaps; }
    int GetMatchCount() const override { return matchCount; }
    bool HasBlockingEvents() const override { return blockingEvents; }
    bool IsRunning() const override { return running; }
    bool IsGameOver() const override { return gameOver; }
    bool IsAnyDelegateBusy() override {
        // Counts the question itself, so a test can prove that the subject asked, or did not ask,
        // about busy delegates.
        ++delegateBusyAsked;
        return delegateBusy;
    }
    void AddMove(MoveData* move) override {
        // The id is the list size before the push, so the first move gets 0 and the third gets 2.
        // An id set earlier is overwritten; moves that a test puts into the list directly keep
        // theirs.
        move->moveId = static_cast<int>(moves.size());
        moves.push_back(move);
    }
    // Only records the value; GetMultiplier does not react to it.
    void SetFactor(float base) override { factors.push_back(base); }
    int GetMultiplier() const override { return multiplier; }
    int GetScoreDelta() const override { return scoreDelta; }
    int GetScoreDeltaDuringGame() const override { return scoreDeltaDuringGame; }
    int GetScoreBonusMultiplier() const override { return scoreBonusMultiplier; }
    int GetGemMultiplierLevel() const override { return gemMultiplierLevel; }
    // Looks in hypercubeMoves alone, so an id can count as a hypercube move without a matching
    // entry in moves.
    bool IsHypercubeMove(int moveId) const override {
        for (int id : hypercubeMoves) {
            if (id == moveId) return true;
        }
        return false;
    }
    void AwardCoins() override { ++awardCoinsCalls; }
    bool CollectCoinsTick() override {
        ++collectCoinsCalls;
        // Lowered before the test below: from 2, the first call gives false and the second true,
        // and later calls stay true. From 0 or 1 the first call is already true.
        if (collectCoinsTicksUntilDone > 0) --collectCoinsTicksUntilDone;
        return collectCoinsTicksUntilDone == 0;
    }
    bool HasRareGemToken(Gem* gem) const override { return Contains(tokenGems, gem); }
    bool RareGemTokenClaimsGem(Gem* gem) const override { return Contains(claimedGems, gem); }
    void MarkPendingFlameGem(int gemId) override { pendingFlameGems.push_back(gemId); }
    std::string GetCurrentRareGemId() const override { return rareGemId; }

private:
    // Compares addresses, so another gem with the same colour or id does not match.
    static bool Contains(const std::vector<Gem*>& list, Gem* gem) {
        for (Gem* g : list) {
            if (g == gem) return true;
        }
        return false;
    }
};

}  // namespace KruspCore::Testing
