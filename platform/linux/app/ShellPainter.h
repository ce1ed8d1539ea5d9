#pragma once

#include <cstdint>

namespace Tavo {

class GameView;

// Solid rectangles on the game view: through the render device when it
// started, else as scissored clears with no shader at all.
class ShellPainter {
public:
    explicit ShellPainter(GameView* view) : mView(view) {}
    // The view's size in pixels; false when there is nothing to draw on.
    bool Begin(int32_t& width, int32_t& height);
    void Clear(uint8_t r, uint8_t g, uint8_t b);
    void Fill(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b);

private:
    GameView* mView;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

} // namespace Tavo
