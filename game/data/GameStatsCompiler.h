#pragma once

// Turns the state of the rules core and the board at the end of a round into
// the flat round record. The board answers through IGameStatsBoard.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/GameRoundStats.h"

namespace Tavo {

class PlayerDataCache;

class IGameStatsBoard {
public:
    struct MoveMark {
        bool mMade = false;
        bool mGood = false;
    };
    // The rare-gem figures of rare gems that keep their own statistics.
    struct RareGemFigures {
        std::string mRareGem;
        int32_t mVar1 = 0;
        int32_t mVar2 = 0;
        int32_t mVar3 = 0;
    };

    virtual ~IGameStatsBoard() = default;
    virtual int32_t GetTimePlayed() const = 0;
    virtual bool IsDailyChallengeGame() const = 0;
    virtual bool IsGameCompleted() const = 0;
    virtual int64_t GetScore() const = 0;
    virtual int64_t GetAuxValue() const { return 0; }
    virtual int32_t GetDuduCleared() const = 0;
    virtual int32_t GetFlameDuduCreated() const = 0;
    virtual int32_t GetStarDuduCreated() const = 0;
    virtual int32_t GetHypercubesCreated() const = 0;
    virtual std::string GetActiveRareGem() const = 0;
    virtual std::vector<MoveMark> GetMoves() const = 0;
    virtual int32_t GetMatches() const = 0;
    virtual int32_t GetRulesCounter() const { return 0; }
    virtual int32_t GetMultiplier() const = 0;
    virtual int32_t GetSpeedPoints() const = 0;
    virtual int32_t GetHighestSpeedLevel() const = 0;
    virtual int64_t GetLastHurrahPoints() const = 0;
    // Coin counters: kind 0 earned, kind 1 collected.
    virtual int32_t GetCoinCounter(int32_t kind) const = 0;
    virtual bool HasRareGemWidget() const = 0;
    // The widget's bonus coins when they count (a token widget outside its special state), else 0.
    virtual int32_t GetWidgetBonusCoins() const { return 0; }
    virtual int32_t GetWidgetShards() const { return 0; }
    // True when the active rare gem keeps its own figures (it fills them in).
    virtual bool FillRareGemFigures(RareGemFigures& figures) const { (void)figures; return false; }
    virtual int32_t GetFlameGemBursts() const = 0;
    virtual int32_t GetRareDuduDestroyed() const = 0;
    virtual int32_t GetStarGemBursts() const = 0;
    virtual int32_t GetHypercubeBursts() const = 0;
    // Per-colour clear counts, one per gem colour of the game.
    virtual std::vector<int32_t> GetColorClears() const = 0;
    virtual int32_t GetBlazingSpeedTriggers() const = 0;
    virtual int32_t GetMaxMultiplier() const = 0;
    virtual std::string GetFinisherName() const { return {}; }
    virtual std::string GetTournamentId() const { return {}; }
};

class GameStatsCompiler {
public:
    // The player data tells whether the round was a tutorial game (may be null: not one).
    GameStatsCompiler(const IGameStatsBoard& board, const PlayerDataCache* data) : mBoard(board), mData(data) {}

    // Overwrites what the board knows; other fields keep their values.
    void CompileGameStats(GameRoundStats& stats) const;

private:
    const IGameStatsBoard& mBoard;
    const PlayerDataCache* mData;
};

}  // namespace Tavo
