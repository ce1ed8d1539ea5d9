/*
 * Finds the move a gem is credited to. Ids below 1 or past the list give null, and only a
 * successful lookup reports the moves as changed.
 */
#include "game/core/CreditedMove.h"

#include <vector>

#include "game/core/Gem.h"
#include "game/core/KruspLogic.h"
#include "game/core/MoveData.h"

namespace KruspCore {

MoveData* CreditedMove(const KruspLogic* logic, const Gem* gem) {
    const int moveId = gem->GetMoveId();
    const std::vector<MoveData*>& moves = logic->GetMoves();
    if (moveId < 1 || moveId >= static_cast<int>(moves.size())) return nullptr;
    logic->NoteMovesChanged();
    return moves[static_cast<size_t>(moveId)];
}

}  // namespace KruspCore
