#pragma once

namespace Tavo {

class GameBoard;
class RareGemLogicFactory;

// Registers with the factory the board-side logics that bring a widget and so need the board:
// the Voz'e Vor and the Rodudez Iziru.
void RegisterBoardRareGemLogics(RareGemLogicFactory& factory, GameBoard& board);

}  // namespace Tavo
