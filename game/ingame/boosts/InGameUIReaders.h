#pragma once

// The readers of the in-game display's layout: the display's own and the game view's
// (CSInGameUI::RegisterReaders), the boost console's and its slots', and how the display has the
// console bind its slots. A screen that shows "GameUI" calls it once before.
void RegisterInGameUIReaders();
