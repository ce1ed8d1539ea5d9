#pragma once

#include <string>

#include "game/core/pickers/IGemPicker.h"
#include "game/core/support/IDeletable.h"

namespace KruspCore {

class Board;

// Picks any gem away from the two bottom corners, drawn by the board on the finisher stream; it
// has no mask, so the rows it is given are ignored.
class PatternGemPicker : public IDeletable, public IGemPicker {
public:
    explicit PatternGemPicker(Board* board) : m_board(board) {}

    void AddRow(const Row&) override {}
    Gem* Pick() override;
    std::string GetName() const override { return "PatternGemPicker"; }
    void Prepare() override {}

private:
    Board* m_board;
};

}  // namespace KruspCore
