#pragma once

#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/widgets/WidgetContainer.h"

namespace Tavo {

class Font;
class Image;
struct TouchRecord;

struct WidgetInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Every framework widget. Positions are int design pixels relative to the parent; all input a
// widget receives and all its own drawing use its local coordinates, (0, 0) at its top-left.
// Subclasses override the input and drawing operations by name; the defaults below decode
// mouse buttons, move keyboard focus with tab and gamepad focus along the neighbour links.
class Widget : public WidgetContainer, public ISafeDeletable {
public:
    Widget();
    ~Widget() override;

    virtual void OrderChanged() {}
    virtual void SetVisible(bool visible);
    virtual bool IsNullObject() const { return false; }
    virtual void SetColors(const int rgb[][3], int count);
    virtual void SetColors(const int rgba[][4], int count);
    // Grows the table to index + 1 when needed; a negative index is ignored.
    virtual void SetColor(int index, const Color& color);
    // Entries beyond the table read as opaque black.
    virtual const Color& GetColor(int index) const;
    virtual Color GetColor(int index, const Color& fallback) const;
    virtual void SetDisabled(bool disabled);
    virtual bool IsDisabled() const { return mDisabled; }
    virtual void ShowFinger(bool on);
    virtual void Resize(int x, int y, int w, int h);
    virtual void ResizeRect(const TRect<int>& r) { Resize(r.mX, r.mY, r.mWidth, r.mHeight); }
    virtual void Move(int x, int y) { Resize(x, y, mWidth, mHeight); }
    virtual bool WantsFocus() { return mWantsFocus; }
    virtual void DrawOverlay(Graphics* g) { (void)g; }
    virtual void DrawOverlay(Graphics* g, int priority) { (void)priority; DrawOverlay(g); }
    virtual void GotFocus() { mHasFocus = true; }
    virtual void LostFocus() { mHasFocus = false; }
    virtual void KeyChar(wchar_t ch) { (void)ch; }
    virtual void KeyDown(int key);
    virtual void KeyUp(int key) { (void)key; }
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(int x, int y) { (void)x; (void)y; }
    // clickCount 3 means button 2, a negative count button 1, otherwise button 0.
    virtual void MouseDown(int x, int y, int clickCount);
    virtual void MouseDown(int x, int y, int button, int clickCount) { (void)x; (void)y; (void)button; (void)clickCount; }
    virtual void MouseUp(int x, int y) { (void)x; (void)y; }
    virtual void MouseUp(int x, int y, int clickCount);
    virtual void MouseUp(int x, int y, int button, int clickCount) { (void)x; (void)y; (void)button; (void)clickCount; }
    virtual void MouseDrag(int x, int y) { (void)x; (void)y; }
    virtual void MouseWheel(int delta) { (void)delta; }
    virtual bool IsPointVisible(int x, int y) { (void)x; (void)y; return true; }
    virtual void TouchBegan(TouchRecord* touch);
    virtual void TouchMoved(TouchRecord* touch);
    virtual void TouchEnded(TouchRecord* touch);
    virtual void TouchesCancelled() {}
    // Direction 0 up, 1 down, 2 left, 3 right; `at` in design coordinates.
    virtual void Swipe(int direction, const WidgetPoint& at) { (void)direction; (void)at; }
    virtual void Pinch(const WidgetPoint& at, int touchDistanceSquared, float scaleChange) { (void)at; (void)touchDistanceSquared; (void)scaleChange; }
    virtual void SetGamepadParent(Widget* p) { mGamepadParent = p; }
    virtual void GotGamepadFocus(int direction) { (void)direction; mHasGamepadFocus = true; }
    virtual void LostGamepadFocus() { mHasGamepadFocus = false; }
    virtual void GamepadButtonDown(int button, int controller, int flags);
    virtual void GamepadButtonUp(int button, int controller, int flags);
    virtual void GamepadEvent(int code, int controller);
    virtual TRect<int> WriteCenteredLine(Graphics* g, int y, const std::wstring& text);
    virtual TRect<int> WriteCenteredLine(Graphics* g, int y, const std::wstring& text, Color color,
                                         Color shadowColor, WidgetPoint shadowOffset);
    virtual int WriteString(Graphics* g, const std::wstring& text, int x, int y, int width,
                            int justification, bool draw, int offset, int length);
    virtual int WriteWordWrapped(Graphics* g, const TRect<int>& rect, const std::wstring& text,
                                 int lineSpacing, int justification);
    virtual int GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing);
    virtual int GetNumDigits(int n) const;
    // In the parent's coordinates.
    virtual bool Contains(int x, int y) const;
    virtual TRect<int> GetInsetRect() const;
    virtual void WillBeRemoved() {}

    void HideAndDisable();
    void ShowAndEnable();
    void DeferOverlay(int priority);

    bool mVisible = true;
    bool mHitTestable = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mPressed = false;
    bool mHovered = false;
    bool mTranslucent = false;
    std::vector<Color> mColors;
    WidgetInsets mHitInsets;
    bool mFingerCursor = false;
    bool mWantsFocus = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;
    bool mHasGamepadFocus = false;
    Widget* mGamepadParent = nullptr;
    Widget* mNeighbours[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Widens byte by byte / narrows keeping the low byte, as the toolkit's texts are handled.
std::wstring WidenWidgetText(const std::string& text);
std::string NarrowWidgetText(const std::wstring& text);

} // namespace Tavo
