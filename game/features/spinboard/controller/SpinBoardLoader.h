#pragma once

// What the spin board's network loader layer shows for a catalogue state, so that the layer
// (a screen class) only plays it: the loader state (0 loading, looping; 1 information, once;
// 2 no internet, once; 3 hidden) and its text. Asking also reports the unavailable board
// (telemetry), with the board kind of the page that shows.

#include <cstdint>
#include <string>

namespace Tavo {

class SpinBoardController;

struct SpinBoardLoaderContent {
    bool changes = false;  // false: leave the animation and the text as they are
    int32_t loaderState = 3;
    std::string text;
};

// State 3 (failed): information, with the server text when the network is reachable, else the
// offline text; state 1 (fetching): loading, with the download text; other states change
// nothing.
SpinBoardLoaderContent SpinBoardLoaderContentFor(SpinBoardController& controller, int32_t catalogueState);

} // namespace Tavo
