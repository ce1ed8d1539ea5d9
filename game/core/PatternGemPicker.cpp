/*
 * Asks the board for a random non-corner gem on the finisher stream; no board gives null.
 */
#include "game/core/PatternGemPicker.h"

#include "game/core/Board.h"
#include "game/core/KruspRNGManager.h"

namespace KruspCore {

Gem* PatternGemPicker::Pick() {
    if (m_board == nullptr) return nullptr;
    return m_board->GetNonCornerRandomGem(KruspRNGManager::kFinisherStream);
}

}  // namespace KruspCore
