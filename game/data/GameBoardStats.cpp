/*
 * Answers questions about a game's results by reading them from the board and its engine at the
 * moment of the call. Most figures come from the engine's separate logic objects, and a few from
 * the board itself. Nothing is stored here, so two calls during play may give different answers.
 * Figures that may not fit the record's counters pass through StatsCount, and the rare gem's own
 * figures come through a filler object.
 */
#include "game/data/GameBoardStats.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/matching/MoveData.h"
#include "game/core/raregems/rules/IRareGemGameStatsFiller.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/HypercubeLogic.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/specials/StarGemLogic.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/raregems/ZirorOvorRareGemLogic.h"

namespace Tavo {

namespace {

// The record's counters are 32-bit; a larger figure is held at the largest one.
int32_t StatsCount(int64_t value)
{
    // Negative values become 0 as well: 3000000000 gives 2147483647 and -5 gives 0. The clamp is
    // done in 64 bits, before the cast, so the cast cannot change the value.
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t GameBoardStats::GetTimePlayed() const
{
    return mBoard.GetClockPlayed();
}

// Stays 64-bit and is not clamped, unlike the coin and shard figures. The score keeper is used
// without a null check, so the engine must have one when this is called; the other logic objects
// read here carry the same condition.
int64_t GameBoardStats::GetScore() const
{
    return mBoard.GetEngine().GetScoreKeeper()->GetTotal();
}

int32_t GameBoardStats::GetDuduCleared() const
{
    return mBoard.GetEngine().GetBoard()->GetRemovedCount();
}

int32_t GameBoardStats::GetFlameDuduCreated() const
{
    return mBoard.GetEngine().GetFlameGemLogic()->GetCreatedCount();
}

int32_t GameBoardStats::GetStarDuduCreated() const
{
    return mBoard.GetEngine().GetStarGemLogic()->GetCreatedCount();
}

int32_t GameBoardStats::GetHypercubesCreated() const
{
    return mBoard.GetEngine().GetHypercubeLogic()->GetCreatedCount();
}

// Null moves are skipped, so a mark's position can differ from the move's position in the engine's
// list. The second flag is true only for a swap that matched: a move that is no swap gives false
// for both, even if its madeMatch is set.
std::vector<IGameStatsBoard::MoveMark> GameBoardStats::GetMoves() const
{
    std::vector<MoveMark> marks;
    for (const KruspCore::MoveData* move : mBoard.GetEngine().GetMoves())
        if (move != nullptr)
            marks.push_back({move->isSwap, move->isSwap && move->madeMatch});
    return marks;
}

int32_t GameBoardStats::GetMatches() const
{
    return mBoard.GetEngine().GetMatchCount();
}

// The figure returned is the board's count of bad moves.
int32_t GameBoardStats::GetRulesCounter() const
{
    return mBoard.GetBadMoves();
}

// The multiplier at the time of the call; GetMaxMultiplier gives the highest one, from the
// multiplier gem logic.
int32_t GameBoardStats::GetMultiplier() const
{
    return mBoard.GetEngine().GetMultiplier();
}

int32_t GameBoardStats::GetSpeedPoints() const
{
    return mBoard.GetEngine().GetSpeedBonus()->GetSpeedPoints();
}

int32_t GameBoardStats::GetHighestSpeedLevel() const
{
    return mBoard.GetEngine().GetSpeedBonus()->GetTopLevel();
}

int64_t GameBoardStats::GetLastHurrahPoints() const
{
    return mBoard.GetEngine().GetScoreKeeper()->GetLastHurrahTotal();
}

int32_t GameBoardStats::GetCoinCounter(int32_t kind) const
{
    const KruspCore::CoinTokenLogic* coins = mBoard.GetEngine().GetCoinTokenLogic();
    // The kind is reduced to a yes or no: 0 asks for one total, and any other number, 1 or 2
    // alike, asks for the other.
    return StatsCount(coins->GetCollectedValue(kind != 0));
}

bool GameBoardStats::HasRareGemWidget() const
{
    return mBoard.GetRareGemWidget() != nullptr;
}

// Reads the rare gem's logic and not its widget, so the result does not depend on
// HasRareGemWidget. A game without a rare gem logic gives 0.
int32_t GameBoardStats::GetWidgetShards() const
{
    IRareGemLogic* logic = mBoard.GetRareGemLogic();
    return logic != nullptr ? StatsCount(logic->GetEndGameShards()) : 0;
}

bool GameBoardStats::FillRareGemFigures(RareGemFigures& figures) const
{
    // Only the Ziror Ovor keeps figures of its own; every other gem leaves the record's.
    std::unique_ptr<IRareGemGameStatsFiller> filler = CreateRareGemGameStatsFiller(&mBoard);
    // The cast also gives null when no filler was created, so that case returns false too.
    // `figures` is not touched before this point, and the caller's values stay as they were.
    if (dynamic_cast<ZirorOvorGameStatsFiller*>(filler.get()) == nullptr)
        return false;
    RareGemGameStats stats;
    filler->Fill(stats);
    figures.mRareGem = stats.rareGem;
    // The three numbered fields have no meaning of their own; this order gives it to them:
    // attacks, ruby total, board pattern index. Whatever reads the record must use the same order.
    figures.mVar1 = stats.zirorOvorAttackCount;
    figures.mVar2 = stats.zirorOvorRubyTotal;
    figures.mVar3 = stats.zirorOvorBoardPatternIndex;
    return true;
}

int32_t GameBoardStats::GetFlameGemBursts() const
{
    // Flame dudu of the rare gem's own colour are its figure, not the player's bursts.
    const KruspCore::FlameGemLogic* flames = mBoard.GetEngine().GetFlameGemLogic();
    // With 7 exploded and 2 of the rare colour the result is 5. The two counts are kept
    // separately, and the lower bound stops a larger rare count from giving a negative figure.
    return std::max(0, flames->GetExplodedCount() - flames->GetRareColorCount());
}

int32_t GameBoardStats::GetRareDuduDestroyed() const
{
    return mBoard.GetEngine().GetRareDuduMatchedDestroyed();
}

int32_t GameBoardStats::GetStarGemBursts() const
{
    return mBoard.GetEngine().GetStarGemLogic()->GetExplodedCount();
}

// This count comes from the board, while the number of hypercubes created comes from the engine's
// hypercube logic.
int32_t GameBoardStats::GetHypercubeBursts() const
{
    return mBoard.GetHypercubeBursts();
}

// Copies the board's counts in their order, one element for each colour the board reports, so an
// element's position is what identifies its colour.
std::vector<int32_t> GameBoardStats::GetColorClears() const
{
    const std::vector<int> counts = mBoard.GetEngine().GetBoard()->GetRemovedCountsPerColor();
    return std::vector<int32_t>(counts.begin(), counts.end());
}

int32_t GameBoardStats::GetBlazingSpeedTriggers() const
{
    return mBoard.GetEngine().GetBlazingSpeedLogic()->GetStartCount();
}

int32_t GameBoardStats::GetMaxMultiplier() const
{
    return mBoard.GetEngine().GetMultiplierGemLogic()->GetMaxMultiplier();
}

}  // namespace Tavo
