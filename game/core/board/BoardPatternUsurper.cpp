/*
 * Recolours a copy of the board's gem pointers in place, then hands the same list back through
 * SetCells, which also marks the board as changed.
 */
#include "game/core/board/BoardPatternUsurper.h"

#include <vector>

#include "game/core/board/Board.h"
#include "game/core/gems/Gem.h"
#include "game/core/support/GemColors.h"

namespace KruspCore {

void BoardPatternUsurper::Apply(const BoardPattern& pattern, Board* board) const {
    if (board == nullptr) return;
    std::vector<Gem*> cells = board->GetCells();
    for (Gem* gem : cells) {
        // Relies on the gem kinds being numbered so that those to recolour lie between kGemNormal
        // and kGemStar; a new kind inside that range would be recoloured too.
        if (gem == nullptr || gem->GetKind() > kGemStar || gem->GetKind() < kGemNormal) continue;
        const int row = gem->GetRow();
        const int column = gem->GetColumn();
        if (row < 0 || static_cast<size_t>(row) >= pattern.size()) continue;
        const std::vector<int>& colors = pattern[static_cast<size_t>(row)];
        if (column < 0 || static_cast<size_t>(column) >= colors.size()) continue;
        const int color = colors[static_cast<size_t>(column)];
        if (color < 1 || color > GemColors::kColorCount) continue;
        gem->SetColor(color);
    }
    board->SetCells(cells);
}

}  // namespace KruspCore
