#pragma once

#include "game/core/board/BoardPattern.h"

namespace KruspCore {

class Board;

// Lays a pattern's colours on a filled board, silently: no draw, no event, no match search.
class BoardPatternUsurper {
public:
    BoardPatternUsurper() = default;
    virtual ~BoardPatternUsurper() = default;

    // Every normal, multiplier, flame and star gem takes the pattern's colour for its cell;
    // hypercubes, dazuzuz azuris and the corner kinds keep theirs. A cell the pattern does not
    // colour (a short row, or an entry that is not one of the seven colours) keeps its colour too.
    // The cells are handed back to the board, which puts every gem in its cell's row and column.
    virtual void Apply(const BoardPattern& pattern, Board* board) const;
};

}  // namespace KruspCore
