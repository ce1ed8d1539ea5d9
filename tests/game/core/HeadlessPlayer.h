#pragma once

// A deterministic player for headless rounds: whenever the board is at rest it
// swaps the next of the moves the move finder lists. Shared by the round tests
// and the round benchmark.

#include <cstddef>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/matching/MoveData.h"

namespace KruspCore {

// Asks for the swap of the turn-th of the moves the move finder lists (cycling
// through them). Returns true when it asked for a swap.
inline bool SwapListedMove(KruspLogic& engine, int turn) {
    std::vector<MoveData*> moves;
    engine.GetBoard()->GetMoveFinder()->FindMoves(*engine.GetBoard(), moves);
    bool requested = false;
    if (!moves.empty()) {
        const MoveData* move = moves[static_cast<std::size_t>(turn) % moves.size()];
        requested = engine.RequestSwap(move->gem, static_cast<int>(move->target.GetY()),
                                       static_cast<int>(move->target.GetX()));
    }
    engine.GetMovePool()->ReleaseList(moves);
    return requested;
}

// Like the screen, the player waits until the first dudu have landed and
// never swaps while an effect runs. Returns true when it asked for a swap.
inline bool TryHeadlessMove(KruspLogic& engine, int turn) {
    if (!engine.IsBoardReady() || engine.HasBlockingEvents() || !engine.GetPendingSwaps().empty()) return false;
    if (!engine.GetBoard()->AreAllDuduIdle() || engine.GetTimerLogic()->GetRemaining() <= 0) return false;
    return SwapListedMove(engine, turn);
}

}  // namespace KruspCore
