#pragma once

#include <cstdint>

#include <functional>

#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "app/application/parts/AppGameSeams.h"

namespace Tavo {

// A framework screen of the program that shows one page of framework widgets: a widget manager of
// its own whose screen and clip are the view's pixels, drawn on a plain background that covers the
// view (the engine's scene behind it is visited but not drawn), and given the view's touches.
class ProgramWidgetScreen : public IFrameworkScreen {
public:
    ProgramWidgetScreen(const ProgramWidgetScreen&) = delete;
    ProgramWidgetScreen& operator=(const ProgramWidgetScreen&) = delete;

    void Update() override;
    void UpdateF(float frac) override;
    void Draw() override;
    // Its opaque background fills the view whenever the page is shown.
    bool CoversView() const override;
    void TouchBegan(const TouchRecord& touch) override;
    void TouchMoved(const TouchRecord& touch) override;
    void TouchEnded(const TouchRecord& touch) override;
    void Swipe(int32_t direction, int32_t x, int32_t y) override;
    void Pinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange) override;
    void CancelTouches() override;
    // The page's widget with the keyboard focus takes the typed keys while the page takes touches.
    void KeyDown(int32_t keyCode) override;
    void KeyChar(int32_t character) override;
    const WidgetManager* GetWidgets() const override { return &mWidgets; }

protected:
    ProgramWidgetScreen(int32_t width, int32_t height, Color background);
    // False while the page steps aside (neither drawn nor touched).
    virtual bool IsShown() const { return true; }
    // False while something over the page takes the touches.
    virtual bool TakesTouches() const { return IsShown(); }

    WidgetManager mWidgets;

private:
    int32_t mWidth;
    int32_t mHeight;
    Color mBackground;
};

// Gives the engine-to-framework point conversions the place of the framework's screen in the
// view: the origin of the widget tree of the framework screen shown (`shown`), or of `fallback`
// (the dialogs' tree, which spans the view) while no framework screen with a tree is shown.
void InstallScreenOrigin(std::function<const IFrameworkScreen*()> shown, const WidgetManager& fallback);

} // namespace Tavo
