/*
 * Checks the HUD's layout and timer arithmetic with plain numbers, so it needs no screen or
 * engine. The board tests build an input with Panel, fit a square into the height left between
 * header and footer, and turn its side into a pixel rectangle. The timer tests feed times counted
 * in hundredths of a second to the text, glow and bar formulas. Nothing is shared between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/ingame/hud/HudFormulas.h"

namespace hud_formulas_test {

// The "GameUI" board panel: 620 x 620 at y 470, a 120-point header and a 140-point footer.
Tavo::BoardSquareInput Panel(float visibleWidth, float visibleHeight)
{
    Tavo::BoardSquareInput in;
    in.visibleWidth = visibleWidth;
    in.visibleHeight = visibleHeight;
    in.panelWidth = 620;
    in.panelHeight = 620;
    in.panelY = 470;
    in.headerHeight = 120;
    in.footerHeight = 140;
    return in;
}

TEST(HudFormulasTest, BoardSquareAndRectangleForThreeVisibleSizes)
{
    // The room is the height less 260 for header and footer, so 960 leaves 700. In the cases that
    // move the panel, its top edge stays at 780: at height 960 the centre rises to about 505.4 and
    // half the side is about 274.6.
    struct Case {
        float height;
        float scale;
        float side;
        float panelY;
        Tavo::TRect<int> rect;
    } cases[] = {
        // 700 points of room: scaled by 620 / 700, and moved up (the screen is shorter than 1.61 : 1).
        {960, 620.0f / 700.0f, 620.0f * 620.0f / 700.0f, 470 + (1 - 620.0f / 700.0f) * 310, {45, 215, 549, 549}},
        // A tall screen keeps the panel where it is.
        {1136, 620.0f / 876.0f, 620.0f * 620.0f / 876.0f, 470, {100, 446, 438, 438}},
        // Less room than the panel: the square is the room itself.
        {700, 440.0f / 620.0f, 440, 470 + (1 - 440.0f / 620.0f) * 310, {100, 10, 440, 440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const Tavo::BoardSquare square = Tavo::FitBoardSquare(Panel(640, c.height));
        EXPECT_NEAR(square.scaleY, c.scale, 1e-4);
        EXPECT_NEAR(square.scaleX, c.scale, 1e-4);
        EXPECT_NEAR(square.side, c.side, 1e-3);
        EXPECT_NEAR(square.panelY, c.panelY, 1e-3);
        // The rectangle takes the unmoved centre 470, not square.panelY, and counts y from the
        // top. At 1136 the side is about 438.8, giving x = 320 - 219.4 and y = 1136 - 470 - 219.4,
        // cut to 100 and 446. Halving an already cut side would give x = 101.
        const Tavo::TRect<int> rect = Tavo::BoardRectangle(320, 470, c.height, square.side, 640, 0, 0);
        EXPECT_EQ(rect.mX, c.rect.mX);
        EXPECT_EQ(rect.mY, c.rect.mY);
        EXPECT_EQ(rect.mWidth, c.rect.mWidth);
        EXPECT_EQ(rect.mHeight, c.rect.mHeight);
    }
}

TEST(HudFormulasTest, BoardRectangleIsCappedByTheScreenWidthAndShiftedByTheOffset)
{
    // A centre of 500 is the middle of the 1000 height, so flipping y leaves it at 500.
    const Tavo::TRect<int> rect = Tavo::BoardRectangle(400, 500, 1000, 700, 600, 10, 20);
    EXPECT_EQ(rect.mWidth, 600);
    EXPECT_EQ(rect.mX, 400 - 300 - 10);
    EXPECT_EQ(rect.mY, 500 - 300 - 20);
}

TEST(HudFormulasTest, ANarrowPanelKeepsItsWidthAsTheSide)
{
    Tavo::BoardSquareInput in = Panel(640, 1400);
    in.panelWidth = 300;
    in.panelScaleX = 1.0f;
    in.headerHeight = 0;
    in.footerHeight = 0;
    in.visibleHeight = 500;  // 500 / 620 of the height would exceed the width
    const Tavo::BoardSquare square = Tavo::FitBoardSquare(in);
    EXPECT_FLOAT_EQ(square.side, 300);
    EXPECT_FLOAT_EQ(square.scaleY, 300.0f / 620.0f);
    EXPECT_FLOAT_EQ(square.scaleX, 1.0f);
}

TEST(HudFormulasTest, TimerText)
{
    // Times are cut to whole seconds: 12345 is 123.45 seconds, shown as 2:03.
    struct Case {
        const char* name;
        Tavo::HudClock clock;
        const char* text;
    } cases[] = {
        {"capped by the round length", {false, false, false, false, false, 6000, 12345}, "1:00"},
        {"just under a minute", {false, false, false, false, false, 6000, 5999}, "0:59"},
        {"zero", {false, false, false, false, false, 6000, 0}, "0:00"},
        {"minutes", {false, false, false, false, false, 30000, 12345}, "2:03"},
        {"round over beats blazing speed", {true, false, false, false, true, 6000, 100}, "Game Over"},
        {"last hurrah ran out and may finish", {false, true, true, true, false, 6000, 0}, "Game Over"},
        {"last hurrah running", {false, true, true, false, true, 6000, 0}, "Last Hurrah"},
        {"blazing speed", {false, false, false, false, true, 6000, 4200}, "BLAZING SPEED!"},
        {"negative time", {false, false, false, false, false, 6000, -250}, "0:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tavo::HudTimerText(c.clock), c.text) << c.name;
}

TEST(HudFormulasTest, LowTimeGlowPulsesOnceASecond)
{
    // Opacity rises for 50 ticks and falls for 50: 1025 gives 25 / 50 * 255 = 127.5, cut to 127. A
    // negative time must give 0, although its C++ remainder is negative.
    struct Case {
        int32_t timeLeft;
        int32_t opacity;
    } cases[] = {{1000, 0}, {1025, 127}, {1050, 255}, {1075, 127}, {1099, 5}, {-30, 0}};
    for (const Case& c : cases) EXPECT_EQ(Tavo::LowTimeGlowOpacity(c.timeLeft), c.opacity) << c.timeLeft;
}

TEST(HudFormulasTest, TimerBarPercent)
{
    EXPECT_FLOAT_EQ(Tavo::TimerBarPercent(3000, 6000), 50.0f);
    EXPECT_FLOAT_EQ(Tavo::TimerBarPercent(9000, 6000), 100.0f);
    EXPECT_FLOAT_EQ(Tavo::TimerBarPercent(0, 0), 100.0f);  // 0 / 0 is not a number
}

} // namespace hud_formulas_test
