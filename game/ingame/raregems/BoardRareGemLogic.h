#pragma once

#include "game/core/raregems/boardside/NullRareGemLogic.h"

namespace Tavo {

class GemBoard;

// The base of the board-side logics that bring a widget: they know the board they show on, and
// draw a gem with the board's normal image of its colour.
class BoardRareGemLogic : public NullRareGemLogic {
public:
    BoardRareGemLogic(IRareGemLogicHost* host, GemBoard* board) : NullRareGemLogic(host), mBoard(board) {}

    Image* GetGemImage(KruspCore::Gem* gem) override;

protected:
    GemBoard* mBoard;
};

}  // namespace Tavo
