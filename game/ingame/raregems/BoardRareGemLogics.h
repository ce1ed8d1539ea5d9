#pragma once

namespace Tavo {

class GemBoard;
class RareGemLogicFactory;

// Registers with the factory the board-side logics that bring a widget and so need the board:
// the Voz'e Vor, the Rodudez Iziru, the Ziror Ovor and the Dazuzuz Azuri.
void RegisterBoardRareGemLogics(RareGemLogicFactory& factory, GemBoard& board);

}  // namespace Tavo
