/*
 * Finds a gem's move record by id and stamps it before returning it.
 */
#include "game/core/matching/CreditedMove.h"

#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"

namespace KruspCore {

MoveData* CreditedMove(const KruspLogic* logic, const Gem* gem) {
    const int moveId = gem->GetMoveId();
    const std::vector<MoveData*>& moves = logic->GetMoves();
    // With 3 moves, ids 1 and 2 pass; 0 and 3 give null.
    if (moveId < 1 || moveId >= static_cast<int>(moves.size())) return nullptr;
    // Noted before the stamp is read below.
    logic->NoteMovesChanged();
    MoveData* move = moves[static_cast<size_t>(moveId)];
    move->creditedAt = logic->GetMovesStamp();
    return move;
}

}  // namespace KruspCore
