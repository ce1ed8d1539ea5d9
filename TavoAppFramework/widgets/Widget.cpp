/*
 * Supplies the default widget behaviour: it breaks coarse input such as touches, packed click
 * counts and gamepad buttons down into finer virtual calls, and holds the state that hit testing
 * and drawing read. A change of visibility, size or disabled state is first stored, then reported
 * through the inherited dirty marking and to the manager, so that repainting and hover follow it.
 * A widget outside a manager tree has a null mManager, so the code here tests it before use.
 */
#include "TavoAppFramework/widgets/Widget.h"

#include <algorithm>
#include <cstdlib>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace Tavo {

namespace {
// GetColor hands this out by reference, so it has to be an object that outlives the call.
const Color kWidgetDefaultColor(0, 0, 0, 255);
} // namespace

Widget::Widget() = default;

Widget::~Widget() = default;

// Hiding needs the full mark because whatever lies beneath the widget must be repainted; showing
// only needs the widget and what overlaps it.
void Widget::SetVisible(bool visible) {
    if (mVisible == visible)
        return;
    mVisible = visible;
    if (visible)
        MarkDirty();
    else
        MarkDirtyFull();
    // Hit testing skips invisible widgets, so this has to follow the change of mVisible; another
    // widget may now be under the pointer.
    if (mManager != nullptr)
        mManager->RefreshMouseOver();
}

void Widget::SetColors(const int rgb[][3], int count) {
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(rgb[i][0], rgb[i][1], rgb[i][2], 255));
    // SetColor already marks for each entry; this also covers a count of 0, which just empties the
    // table.
    MarkDirty();
}

void Widget::SetColors(const int rgba[][4], int count) {
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(rgba[i][0], rgba[i][1], rgba[i][2], rgba[i][3]));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color) {
    if (index < 0)
        return;
    // With two entries, setting index 5 grows the table to six, and entries 2 to 4 become opaque
    // black.
    if (static_cast<std::size_t>(index) >= mColors.size())
        mColors.resize(static_cast<std::size_t>(index) + 1, kWidgetDefaultColor);
    mColors[static_cast<std::size_t>(index)] = color;
    MarkDirty();
}

// The reference points into mColors, so a later SetColor that grows the table, or SetColors, can
// leave it dangling. Copy the colour to keep it.
const Color& Widget::GetColor(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mColors.size())
        return kWidgetDefaultColor;
    return mColors[static_cast<std::size_t>(index)];
}

Color Widget::GetColor(int index, const Color& fallback) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mColors.size())
        return fallback;
    return mColors[static_cast<std::size_t>(index)];
}

// The flag is stored before the manager is told, so a hit test run by a handler already treats the
// widget as disabled. DisableWidget then ends its hover, press and keyboard focus.
void Widget::SetDisabled(bool disabled) {
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    if (disabled) {
        if (mManager != nullptr)
            mManager->DisableWidget(this);
        MarkDirty();
        return;
    }
    MarkDirty();
    // Replays the last mouse position, so a widget enabled under a resting pointer can gain hover
    // without any mouse movement.
    if (mManager != nullptr && Contains(mManager->mLastMouseX, mManager->mLastMouseY))
        mManager->MouseMove(mManager->mLastMouseX, mManager->mLastMouseY);
}

void Widget::ShowFinger(bool on) {
    if (mManager != nullptr)
        mManager->GetApp()->SetCursorShape(on ? 1 : 0);
}

void Widget::Resize(int x, int y, int w, int h) {
    if (x == mX && y == mY && w == mWidth && h == mHeight)
        return;
    // Must run while the old rectangle is still stored: the root finds the siblings to repaint by
    // that rectangle, and these are the ones being uncovered.
    MarkDirtyFull();
    mX = x;
    mY = y;
    mWidth = w;
    mHeight = h;
    MarkDirty();
    if (mManager != nullptr)
        mManager->RefreshMouseOver();
}

void Widget::KeyDown(int key) {
    if (key != 9 || mManager == nullptr)
        return;
    // Key 16 held down selects the backward link. A null link leaves the focus where it is.
    Widget* next = mManager->IsKeyDown(16) ? mTabPrev : mTabNext;
    if (next != nullptr)
        mManager->SetFocus(next);
}

// A count of 2 becomes button 0 with two clicks, -2 becomes button 1 with two clicks, and 3
// becomes button 2 with one click, so a triple click on button 0 cannot be expressed.
void Widget::MouseDown(int x, int y, int clickCount) {
    if (clickCount == 3)
        MouseDown(x, y, 2, 1);
    else if (clickCount >= 0)
        MouseDown(x, y, 0, clickCount);
    else
        MouseDown(x, y, 1, -clickCount);
}

// The plain two-argument form runs first for every release, whatever the button; the form with a
// button follows.
void Widget::MouseUp(int x, int y, int clickCount) {
    MouseUp(x, y);
    if (clickCount == 3)
        MouseUp(x, y, 2, 1);
    else if (clickCount >= 0)
        MouseUp(x, y, 0, clickCount);
    else
        MouseUp(x, y, 1, -clickCount);
}

// The manager has already made the touch local to this widget. A touch counts as a single click of
// button 0.
void Widget::TouchBegan(TouchRecord* touch) { MouseDown(touch->x, touch->y, 1); }
void Widget::TouchMoved(TouchRecord* touch) { MouseDrag(touch->x, touch->y); }
void Widget::TouchEnded(TouchRecord* touch) { MouseUp(touch->x, touch->y, 1); }

// Buttons 0 to 3 index the neighbour links, and hidden neighbours are stepped over. The press then
// also climbs the gamepad parents, whether or not focus moved, so that chain must not form a loop.
void Widget::GamepadButtonDown(int button, int controller, int flags) {
    if (button >= 0 && button <= 3) {
        // Bounded: a cycle of hidden neighbours must not loop forever.
        Widget* found = mNeighbours[button];
        for (int guard = 0; found != nullptr && !found->mVisible && guard < 1024; ++guard)
            found = found->mNeighbours[button];
        // The guard can stop the walk on a widget that is still hidden; focus then stays put.
        if (found != nullptr && !found->mVisible)
            found = nullptr;
        if (found != nullptr && mManager != nullptr)
            mManager->SetGamepadFocus(found, button + 1);
    }
    if (mGamepadParent != nullptr)
        mGamepadParent->GamepadButtonDown(button, controller, flags);
}

void Widget::GamepadButtonUp(int button, int controller, int flags) {
    if (mGamepadParent != nullptr)
        mGamepadParent->GamepadButtonUp(button, controller, flags);
}

void Widget::GamepadEvent(int code, int controller) {
    if (mGamepadParent != nullptr)
        mGamepadParent->GamepadEvent(code, controller);
}

// Returns the box of the text, treating y as its baseline. In a widget 200 wide, text 80 wide
// starts at x 60; with y 30 and ascent 12 the box starts at 18. Text wider than the widget gets a
// negative x.
TRect<int> Widget::WriteCenteredLine(Graphics* g, int y, const std::wstring& text) {
    Font* font = g->GetFont();
    const int w = g->StringWidth(text);
    const int x = (mWidth - w) / 2;
    g->DrawString(text, x, y);
    const int ascent = font != nullptr ? font->GetAscent() : 0;
    const int height = font != nullptr ? font->GetHeight() : 0;
    return TRect<int>(x, y - ascent, w, height);
}

TRect<int> Widget::WriteCenteredLine(Graphics* g, int y, const std::wstring& text, Color color,
                                     Color shadowColor, WidgetPoint shadowOffset) {
    Font* font = g->GetFont();
    const int w = g->StringWidth(text);
    const int x = (mWidth - w) / 2;
    // The shadow goes first so that the text covers it.
    g->SetColor(shadowColor);
    g->DrawString(text, x + shadowOffset.x, y + shadowOffset.y);
    g->SetColor(color);
    g->DrawString(text, x, y);
    const int ascent = font != nullptr ? font->GetAscent() : 0;
    const int height = font != nullptr ? font->GetHeight() : 0;
    // The box covers text and shadow together. An offset of (-2, 3) moves the left edge 2 to the
    // left, leaves the top alone, and adds 2 to the width and 3 to the height.
    return TRect<int>(x + std::min(shadowOffset.x, 0), y - ascent + std::min(shadowOffset.y, 0),
                      w + std::abs(shadowOffset.x), height + std::abs(shadowOffset.y));
}

int Widget::WriteString(Graphics* g, const std::wstring& text, int x, int y, int width,
                        int justification, bool draw, int offset, int length) {
    // The saved state keeps the colour escape switch from leaking into the caller's later drawing.
    g->PushState();
    g->SetTextColorEscapes(true);
    const int r = g->WriteString(text, x, y, width, justification, draw, offset, length, -1);
    g->PopState();
    return r;
}

int Widget::WriteWordWrapped(Graphics* g, const TRect<int>& rect, const std::wstring& text,
                             int lineSpacing, int justification) {
    g->PushState();
    g->SetTextColorEscapes(true);
    const int r = g->WriteWordWrapped(rect, text, lineSpacing, justification, nullptr, -1, nullptr,
                                      nullptr, true, nullptr);
    g->PopState();
    return r;
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing) {
    return g->GetWordWrappedHeight(width, text, lineSpacing);
}

// Negative numbers count as one digit, like 0 to 9. For 1234, p passes 10, 100 and 1000 and stops
// at 10000, giving 4.
int Widget::GetNumDigits(int n) const {
    if (n < 10)
        return 1;
    int count = 1;
    // Wider than int because for n = 2147483647 p has to reach 10000000000 before the loop ends.
    long long p = 10;
    while (p <= n) {
        ++count;
        p *= 10;
    }
    return count;
}

// The right and bottom edges are outside: mX 10 with width 5 covers 10 to 14, and an empty
// rectangle contains nothing.
bool Widget::Contains(int x, int y) const {
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
}

// The area FindWidgetAt tests, in the parent's coordinates. Positive insets shrink it and negative
// ones enlarge it: width 100 with left 10 and right 5 leaves 85.
TRect<int> Widget::GetInsetRect() const {
    return TRect<int>(mX + mHitInsets.left, mY + mHitInsets.top,
                      mWidth - mHitInsets.left - mHitInsets.right,
                      mHeight - mHitInsets.top - mHitInsets.bottom);
}

void Widget::HideAndDisable() {
    SetVisible(false);
    SetDisabled(true);
}

void Widget::ShowAndEnable() {
    // Shown first, so that the mouse replay in SetDisabled can find the widget.
    SetVisible(true);
    SetDisabled(false);
}

// Call this while the screen is being drawn: DrawScreen empties the queue when it starts, so an
// earlier request is lost.
void Widget::DeferOverlay(int priority) {
    if (mManager != nullptr)
        mManager->AddDeferredOverlay(this, priority);
}

std::wstring WidenWidgetText(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    // Going through unsigned char stops high bytes from sign-extending: 0xE9 becomes 233.
    // Multi-byte sequences are not decoded.
    for (char c : text)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

// Undoes WidenWidgetText exactly, but loses the high bits of other characters: 0x0141 becomes
// 0x41.
std::string NarrowWidgetText(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out.push_back(static_cast<char>(static_cast<unsigned>(c) & 0xFF));
    return out;
}

// One shared instance, built on the first call. It stands in for a null app in the manager, and
// callers must not delete it.
WidgetAppServices* WidgetAppServices::Null() {
    static WidgetAppServices instance;
    return &instance;
}

} // namespace Tavo
