#pragma once

namespace KruspCore {

class Gem;

// The board as other parts see it: cells addressed by row and column (row 0 at the top, gravity
// towards row 7).
class IBoard {
public:
    virtual ~IBoard() = default;
    // Null outside the board or for an empty cell.
    virtual Gem* GetGem(int row, int column) const = 0;
};

}  // namespace KruspCore
