#pragma once

// The arithmetic of the in-game display, kept apart from the nodes so that it can be checked on
// its own: the board square fitted between the header and the footer, the board rectangle handed
// to the game screen, the clock text and the low-time glow.

#include <cstdint>
#include <string>

#include "TavoAppFramework/graphics/Rect.h"

namespace Tavo {

struct BoardSquareInput {
    float visibleWidth = 0;
    float visibleHeight = 0;
    float panelWidth = 0;   // the board panel's content size
    float panelHeight = 0;
    float panelScaleX = 1;
    float panelY = 0;
    float headerHeight = 0;  // content height x vertical scale of the header and footer images
    float footerHeight = 0;
};

struct BoardSquare {
    float scaleX = 1;
    float scaleY = 1;
    float side = 0;
    float panelY = 0;  // the panel's new vertical position
};

// The board panel is scaled to the room left between header and footer (never above scale 1)
// and kept square; on screens shorter than 1.61 times their width a shrunk panel moves up by
// half the height it lost.
BoardSquare FitBoardSquare(const BoardSquareInput& in);

// Where the board's reward flights go, in board pixels (y down, origin at the board's top left):
// coins land at the coin counter and rise in an arc as high as five counter icons; coins without
// a gem start at the multiplier; time tokens fly to the timer text.
struct HudBoardPoints {
    float coinTargetX = 0;
    float coinTargetY = 0;
    float coinArcHeight = 0;
    float coinSourceX = 0;
    float coinSourceY = 0;
    int32_t timerX = 0;
    int32_t timerY = 0;
};

// A world point of the display (y up) in the board's pixels: first a framework point (whole
// pixels, y down, less the widget manager's offset), then relative to the board rectangle.
void WorldToBoardPoint(float worldX, float worldY, float visibleHeight, int32_t offsetX, int32_t offsetY,
                       const TRect<int>& board, int32_t& boardX, int32_t& boardY);

// The board widget's rectangle from the checkered box's world centre (y up), the visible height,
// the square's side, the framework screen width and the widget manager's offset.
TRect<int> BoardRectangle(float centreX, float centreY, float visibleHeight, float side, int32_t screenWidth,
                          int32_t offsetX, int32_t offsetY);

struct HudClock {
    bool roundOver = false;
    bool lastHurrahRunning = false;
    bool lastHurrahExhausted = false;
    bool canLastHurrahFinish = false;
    bool blazingSpeed = false;
    int32_t roundLength = 0;  // hundredths of a second
    float timeLeft = 0;       // hundredths of a second, as the board shows it
};

// "Game Over", "Last Hurrah", "BLAZING SPEED!" or minutes and seconds ("1:00"); the seconds never
// exceed the round length.
std::string HudTimerText(const HudClock& clock);

// Opacity (0..255) of the low-time glow for the clock's time left in hundredths: it pulses once a
// second.
int32_t LowTimeGlowOpacity(int32_t timeLeft);

// The timer bar's percent: the fraction of the round left, at most 100; not-a-number gives 100.
float TimerBarPercent(float timeLeft, int32_t roundLength);

} // namespace Tavo
