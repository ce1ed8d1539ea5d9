/*
 * Forwards each pick to the board with the finisher stream's id, and gives null without a board.
 */
#include "game/core/pickers/PatternGemPicker.h"

#include "game/core/board/Board.h"
#include "game/core/random/KruspRNGManager.h"

namespace KruspCore {

Gem* PatternGemPicker::Pick() {
    if (m_board == nullptr) return nullptr;
    return m_board->GetNonCornerRandomGem(KruspRNGManager::kFinisherStream);
}

}  // namespace KruspCore
