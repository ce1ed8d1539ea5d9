/*
 * Stateless arithmetic behind the in-game display: it fits the board square, turns y-up points
 * into whole y-down pixels, and derives clock text, glow opacity and bar percent from the time
 * left.
 */
#include "game/ingame/hud/HudFormulas.h"

#include <algorithm>
#include <cmath>

#include "game/screens/common/ScreenTexts.h"

namespace Tavo {

BoardSquare FitBoardSquare(const BoardSquareInput& in)
{
    BoardSquare out;
    out.scaleX = in.panelScaleX;
    out.panelY = in.panelY;
    if (in.panelWidth <= 0 || in.panelHeight <= 0) return out;
    const float available = in.visibleHeight - in.headerHeight - in.footerHeight;
    out.scaleY = available > in.panelHeight ? in.panelHeight / available : available / in.panelHeight;
    out.side = out.scaleY * in.panelHeight;
    if (out.side > in.panelWidth) {
        out.scaleY = in.panelWidth * in.panelScaleX / in.panelHeight;
        out.side = in.panelWidth * in.panelScaleX;
    } else {
        out.scaleX = out.side / in.panelWidth;
    }
    // For a view 640 wide and 960 high, a 640 x 600 panel and 540 of free height, scaleY is 0.9
    // and the side 540; 960 / 640 = 1.5, so the panel moves by 0.1 * 0.5 * 600 = 30.
    if (in.visibleWidth > 0 && in.visibleHeight / in.visibleWidth < 1.61f && out.scaleY < 1.0f)
        out.panelY += (1.0f - out.scaleY) * 0.5f * in.panelHeight;
    return out;
}

TRect<int> BoardRectangle(float centreX, float centreY, float visibleHeight, float side, int32_t screenWidth,
                          int32_t offsetX, int32_t offsetY)
{
    const float topDownY = visibleHeight - centreY;
    // The cap comes before centring, so a cut square stays centred: side 700 on a 640 screen
    // around x 320 starts at 0 without an offset.
    const float s = std::min(side, static_cast<float>(screenWidth));
    return TRect<int>(static_cast<int>(centreX - s / 2 - static_cast<float>(offsetX)),
                      static_cast<int>(topDownY - s / 2 - static_cast<float>(offsetY)), static_cast<int>(s),
                      static_cast<int>(s));
}

void WorldToBoardPoint(float worldX, float worldY, float visibleHeight, int32_t offsetX, int32_t offsetY,
                       const TRect<int>& board, int32_t& boardX, int32_t& boardY)
{
    const int32_t frameworkX = static_cast<int32_t>(worldX - static_cast<float>(offsetX));
    const int32_t frameworkY = static_cast<int32_t>(visibleHeight - worldY - static_cast<float>(offsetY));
    boardX = frameworkX - board.mX;
    boardY = frameworkY - board.mY;
}

std::string HudTimerText(const HudClock& clock)
{
    if (clock.roundOver)
        return ScreenTexts::kClockGameOver;
    // Must precede the plain last hurrah test, which would otherwise match first.
    if (clock.lastHurrahRunning && clock.lastHurrahExhausted && clock.canLastHurrahFinish)
        return ScreenTexts::kClockGameOver;
    if (clock.lastHurrahRunning)
        return ScreenTexts::kClockLastHurrah;
    if (clock.blazingSpeed)
        return ScreenTexts::kClockBlazingSpeed;
    const double left = std::isfinite(clock.timeLeft) ? std::max(0.0, std::trunc(clock.timeLeft / 100.0)) : 0.0;
    const int32_t cap = std::max<int32_t>(0, clock.roundLength / 100);
    // The minimum is taken in double, so a huge time is cut before the cast to int. With a round
    // of 6000, a time of 6150 gives 61 and shows 60.
    const int32_t seconds = static_cast<int32_t>(std::min<double>(cap, left));
    return ScreenTexts::ClockTime(seconds);
}

int32_t LowTimeGlowOpacity(int32_t timeLeft)
{
    // A triangle wave over each 100 hundredths: 25 and 75 both give 127, 50 gives 255 and 0 gives
    // 0.
    const int32_t m = timeLeft % 100;
    const int32_t p = m > 50 ? 100 - m : m;
    // A negative time (the clock's remainder keeps its sign) would give a negative opacity.
    return std::clamp(static_cast<int32_t>(static_cast<float>(p) * 0.02f * 255.0f), 0, 255);
}

float TimerBarPercent(float timeLeft, int32_t roundLength)
{
    const float fraction = timeLeft / static_cast<float>(roundLength);
    // 0 / 0 lands here; std::min would pass the not-a-number on to the bar.
    if (std::isnan(fraction)) return 100.0f;
    return std::min(fraction, 1.0f) * 100.0f;
}

} // namespace Tavo
