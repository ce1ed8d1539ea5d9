#pragma once

// The in-game board and its rules engine as the round-statistics compiler reads them at the end
// of a round: the engine's own counters (score, matches, specials made and set off, coins, the
// clock, the multiplier and the speed bonus), the board's per-colour clear counts, bad moves and
// hypercube bursts, and the rare gem's widget. What neither knows (whether the round ran to its
// end, the daily challenge, the rare gem the player equipped, the finisher, the tournament) the
// round's owner hands over in the context.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/GameStatsCompiler.h"

namespace Tavo {

class GameBoard;

struct GameBoardStatsContext {
    bool completed = false;
    bool dailyChallenge = false;
    std::string rareGem;
    std::string finisherName;
    std::string tournamentId;
};

class GameBoardStats final : public IGameStatsBoard {
public:
    // The board (and its engine) must outlive this object; nothing is changed on them.
    GameBoardStats(GameBoard& board, GameBoardStatsContext context) : mBoard(board), mContext(std::move(context)) {}

    int32_t GetTimePlayed() const override;
    bool IsDailyChallengeGame() const override { return mContext.dailyChallenge; }
    bool IsGameCompleted() const override { return mContext.completed; }
    int64_t GetScore() const override;
    int32_t GetDuduCleared() const override;
    int32_t GetFlameDuduCreated() const override;
    int32_t GetStarDuduCreated() const override;
    int32_t GetHypercubesCreated() const override;
    std::string GetActiveRareGem() const override { return mContext.rareGem; }
    // Every player's swap counts as made; one that made a match as good.
    std::vector<MoveMark> GetMoves() const override;
    int32_t GetMatches() const override;
    int32_t GetRulesCounter() const override;
    int32_t GetMultiplier() const override;
    int32_t GetSpeedPoints() const override;
    int32_t GetHighestSpeedLevel() const override;
    int64_t GetLastHurrahPoints() const override;
    // Kind 0: the coins the coin tokens brought on the board; kind 1: with the coins the rare
    // gem paid off the board.
    int32_t GetCoinCounter(int32_t kind) const override;
    bool HasRareGemWidget() const override;
    int32_t GetWidgetShards() const override;
    bool FillRareGemFigures(RareGemFigures& figures) const override;
    int32_t GetFlameGemBursts() const override;
    int32_t GetRareDuduDestroyed() const override;
    int32_t GetStarGemBursts() const override;
    int32_t GetHypercubeBursts() const override;
    std::vector<int32_t> GetColorClears() const override;
    int32_t GetBlazingSpeedTriggers() const override;
    int32_t GetMaxMultiplier() const override;
    std::string GetFinisherName() const override { return mContext.finisherName; }
    std::string GetTournamentId() const override { return mContext.tournamentId; }

private:
    GameBoard& mBoard;
    GameBoardStatsContext mContext;
};

}  // namespace Tavo
