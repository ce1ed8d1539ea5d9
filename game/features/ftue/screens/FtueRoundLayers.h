#pragma once

// The tutorial's layers in a round. The round's board is drawn by the game screen over the
// engine's scene, so in the engine's regular pass the overlay of the view "ftue" would lie beneath
// it. While a round is shown the overlay leaves that pass for one of its own, which the round
// draws over its game screen, as the overlay lies over every screen of the menus. The game
// screen's tip arrow and the tutorial hand stay over the overlay.

#include <functional>

namespace Tavo {

class Graphics;
class Widget;

class FtueRoundLayers {
public:
    static constexpr int kOverlayPass = 5;

    // The overlay joins its pass (when the view is loaded) and goes back to the regular one with
    // the object.
    FtueRoundLayers();
    ~FtueRoundLayers();
    FtueRoundLayers(const FtueRoundLayers&) = delete;
    FtueRoundLayers& operator=(const FtueRoundLayers&) = delete;

    // One frame of the round, after the engine's regular pass: `drawScreen` draws the game screen
    // with its board (its `tipArrow`, may be null, held back), then the overlay's pass, the tip
    // arrow and the hand's pass (`drawEngineLayer` draws the engine's nodes of one pass over what
    // is drawn so far).
    void Draw(Graphics* g, Widget* tipArrow, const std::function<void()>& drawScreen,
              const std::function<void(int pass)>& drawEngineLayer);
};

} // namespace Tavo
