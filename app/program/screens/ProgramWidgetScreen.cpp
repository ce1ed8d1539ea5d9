/*
 * Passes frames, drawing and input from the application to the page's widget manager, with two
 * virtual checks as gates. IsShown decides whether the page draws and covers the view, and
 * TakesTouches whether touches, gestures and keys get through. Updates and the cancelling of
 * touches pass ungated. InstallScreenOrigin stands apart: it tells the shared coordinate converter
 * which widget tree's origin to use.
 */
#include "app/program/screens/ProgramWidgetScreen.h"

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "game/screens/common/CocosSceneUtils.h"

namespace Tavo {

ProgramWidgetScreen::ProgramWidgetScreen(int32_t width, int32_t height, Color background)
    : mWidth(width), mHeight(height), mBackground(background)
{
    // Without its screen and clip rectangles the manager draws nothing.
    mWidgets.SetScreenRects({0, 0, width, height}, {0, 0, width, height});
}

void ProgramWidgetScreen::Update()
{
    mWidgets.UpdateFrame();
}

void ProgramWidgetScreen::UpdateF(float frac) { mWidgets.UpdateFrameF(frac); }

void ProgramWidgetScreen::Draw()
{
    // The cast gives null when there is no image host or it is another kind of driver; the frame
    // is then skipped.
    auto* driver = dynamic_cast<iPhoneOSGraphicsDriver*>(ImageHost::GetInstance());
    if (!driver || !driver->GetRenderDevice3DES() || !IsShown())
        return;
    Graphics g(driver->GetScreenImage());
    // The background is filled first because the widgets are painted over it.
    g.SetColor(mBackground);
    g.FillRect(0, 0, mWidth, mHeight);
    mWidgets.DrawScreen(&g);
}

// Any alpha below 255, even 254, reports the view as not covered, as what lies behind would show
// through.
bool ProgramWidgetScreen::CoversView() const { return IsShown() && mBackground.mAlpha == 255; }

void ProgramWidgetScreen::TouchBegan(const TouchRecord& touch)
{
    if (!TakesTouches())
        return;
    // The manager takes a pointer to a non-const record, so it gets a copy and the caller's stays
    // unchanged.
    TouchRecord copy = touch;
    mWidgets.TouchBegan(&copy);
}

void ProgramWidgetScreen::TouchMoved(const TouchRecord& touch)
{
    if (!TakesTouches())
        return;
    TouchRecord copy = touch;
    mWidgets.TouchMoved(&copy);
}

void ProgramWidgetScreen::TouchEnded(const TouchRecord& touch)
{
    if (!TakesTouches())
        return;
    TouchRecord copy = touch;
    mWidgets.TouchEnded(&copy);
}

void ProgramWidgetScreen::Swipe(int32_t direction, int32_t x, int32_t y)
{
    if (TakesTouches())
        mWidgets.SwipeGesture(direction, x, y);
}

void ProgramWidgetScreen::Pinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange)
{
    if (TakesTouches())
        mWidgets.PinchGesture(x, y, distanceSquared, scaleChange);
}

void ProgramWidgetScreen::CancelTouches()
{
    // Not gated by TakesTouches, so a page that has stopped taking touches can still let go of a
    // capture it began earlier.
    mWidgets.CancelTouchCapture();
}

void ProgramWidgetScreen::KeyDown(int32_t keyCode)
{
    if (!TakesTouches())
        return;
    // A typed character is a press and release at once: no key stays held.
    mWidgets.KeyDown(keyCode);
    mWidgets.KeyUp(keyCode);
}

void ProgramWidgetScreen::KeyChar(int32_t character)
{
    if (TakesTouches())
        mWidgets.KeyChar(static_cast<wchar_t>(character));
}

void InstallScreenOrigin(std::function<const IFrameworkScreen*()> shown, const WidgetManager& fallback)
{
    // The provider keeps a reference to the fallback, which must therefore outlive it:
    // ShellScreens clears the provider before it destroys the dialogs. The shown screen is asked
    // for anew at each call, so a change of screen needs no new installation.
    CoordinateConverter::GetInstance().SetScreenOriginProvider([shown = std::move(shown), &fallback] {
        const IFrameworkScreen* screen = shown ? shown() : nullptr;
        const WidgetManager* widgets = screen ? screen->GetWidgets() : nullptr;
        const WidgetManager& tree = widgets ? *widgets : fallback;
        return FrameworkPoint{tree.mDestRect.mX, tree.mDestRect.mY};
    });
}

} // namespace Tavo
