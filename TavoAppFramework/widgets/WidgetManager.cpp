/*
 * Acts as the root of the widget tree: it routes device input to widgets and drives the update and
 * draw walks. Touches are converted to design coordinates, hit-tested, then made local to the
 * receiving widget, while keys and gamepad buttons go to the widget holding the matching focus.
 * The pointers to the hovered, pressed and focused widgets own nothing, so a widget that leaves
 * must pass through DisableWidget and ForgetInModalLayers. Handlers can call back into the
 * manager, which is why the order of storing state and notifying matters throughout.
 */
#include "TavoAppFramework/widgets/WidgetManager.h"

#include <memory>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/SurfaceLockable.h"
#include "TavoAppFramework/graphics/RenderDevice.h"

namespace Tavo {

WidgetManager::WidgetManager(WidgetAppServices* app)
    : mApp(app != nullptr ? app : WidgetAppServices::Null()) {
    // The manager is its own manager, because the tree walks it inherits do their work only when
    // mManager is set.
    mManager = this;
}

WidgetManager::~WidgetManager() = default;

// Without a base modal, reachedModal starts out true and the whole tree counts as past it.
// Otherwise widgets met before the modal get the flags run through mBelowModalChange.
ModalFlagSet WidgetManager::BuildFlagSet() const {
    ModalFlagSet set;
    set.aboveModal = mWidgetFlags;
    set.belowModal = mBelowModalChange.Apply(mWidgetFlags);
    set.reachedModal = mBaseModal == nullptr;
    return set;
}

void WidgetManager::SetScreenRects(const TRect<int>& dest, const TRect<int>& source) {
    mDestRect = dest;
    mSourceRect = source;
    // The source size becomes the root's size, which MarkDirtyFullChild uses for clipping.
    mWidth = source.mWidth;
    mHeight = source.mHeight;
    if (mScreenWidget != nullptr)
        mScreenWidget->ResizeRect(source);
}

// Neither deletes the old widget nor fits the new one to the source rectangle; SetScreenRects does
// the fitting.
void WidgetManager::SetScreenWidget(Widget* w)
{
    if (w == mScreenWidget)
        return;
    // The old one leaves with its manager still set, so the detach drops every hover, press,
    // focus and modal reference to it and its children (detached first, they would outlive it).
    if (Widget* old = mScreenWidget) {
        mScreenWidget = nullptr;
        RemoveWidget(old);
        old->mManager = nullptr;
    }
    if (w == nullptr)
        return;
    mScreenWidget = w;
    w->mManager = this;
    AddWidget(w);
}

// Shifts by half the size difference and does not scale: with a source 1000 wide at 0 and a
// destination 800 wide, device x 150 becomes 50. The cast drops the fraction towards zero.
WidgetPoint WidgetManager::DeviceToDesign(int x, int y) const {
    const float dx = static_cast<float>(mSourceRect.mX + x) -
                     static_cast<float>(mSourceRect.mWidth - mDestRect.mWidth) * 0.5f;
    const float dy = static_cast<float>(mSourceRect.mY + y) -
                     static_cast<float>(mSourceRect.mHeight - mDestRect.mHeight) * 0.5f;
    return {static_cast<int>(dx), static_cast<int>(dy)};
}

// Rewrites the record in place, so it must run once per event. The previous point is converted as
// well, which keeps the distance moved meaningful.
void WidgetManager::ConvertTouch(TouchRecord* touch) const {
    WidgetPoint p = DeviceToDesign(touch->x, touch->y);
    WidgetPoint q = DeviceToDesign(touch->previousX, touch->previousY);
    touch->x = p.x;
    touch->y = p.y;
    touch->previousX = q.x;
    touch->previousY = q.y;
}

// A disabled widget that is hit yields null rather than the widget behind it, so it still blocks
// the pointer. The local point may have been written even then.
Widget* WidgetManager::GetWidgetAt(int x, int y, int* localX, int* localY) {
    bool found = false;
    Widget* w = FindWidgetAt(x, y, mWidgetFlags, &found, localX, localY);
    if (w != nullptr && w->IsDisabled())
        return nullptr;
    return w;
}

void WidgetManager::LeaveHover(Widget* w) {
    w->mHovered = false;
    w->MouseLeave();
    if (w->mFingerCursor)
        w->ShowFinger(false);
}

void WidgetManager::EnterHover(Widget* w) {
    w->mHovered = true;
    w->MouseEnter();
    if (w->mFingerCursor)
        w->ShowFinger(true);
}

// Enters and leaves hover as the widget under the pointer changes. A newly entered widget also
// gets a MouseMove, while one already hovered gets it only if the position changed, so replaying
// the same position is harmless.
void WidgetManager::MouseMove(int x, int y) {
    const int oldX = mLastMouseX;
    const int oldY = mLastMouseY;
    // Stored before any handler runs, since a handler may trigger RefreshMouseOver, which reads
    // these.
    mLastMouseX = x;
    mLastMouseY = y;
    int lx = 0;
    int ly = 0;
    Widget* w = GetWidgetAt(x, y, &lx, &ly);
    if (w != mOverWidget) {
        if (Widget* old = mOverWidget)
            LeaveHover(old);
        mOverWidget = w;
        if (w != nullptr) {
            EnterHover(w);
            w->MouseMove(lx, ly);
        }
    } else if (w != nullptr && (oldX != x || oldY != y)) {
        w->MouseMove(lx, ly);
    }
}

// Called when widgets appear, vanish, move or resize under a resting pointer. During a press hover
// can only be taken away here, so no other widget is entered until the release.
void WidgetManager::RefreshMouseOver() {
    if (mPressedWidget != nullptr) {
        if (mOverWidget != nullptr &&
            GetWidgetAt(mLastMouseX, mLastMouseY, nullptr, nullptr) != mPressedWidget) {
            Widget* old = mOverWidget;
            // Cleared first, so that a refresh caused by MouseLeave does not send a second leave.
            mOverWidget = nullptr;
            LeaveHover(old);
        }
        return;
    }
    if (mMouseIn)
        MouseMove(mLastMouseX, mLastMouseY);
}

// Hover is updated before the press, so the widget sees MouseEnter before TouchBegan. The hit test
// is then repeated, because the hover handlers may have changed the tree.
void WidgetManager::TouchBegan(TouchRecord* touch) {
    ConvertTouch(touch);
    mLastInputTick = mUpdateCount;
    MouseMove(touch->x, touch->y);
    Widget* w = GetWidgetAt(touch->x, touch->y, nullptr, nullptr);
    if (w != nullptr) {
        WidgetPoint abs = w->GetAbsPos();
        touch->x -= abs.x;
        touch->y -= abs.y;
        touch->previousX -= abs.x;
        touch->previousY -= abs.y;
    }
    // Counted even when nothing was hit, because TouchEnded lowers the count for each touch.
    ++mDownCount;
    mDownButtons |= 1;
    // Set before focus and touch handlers run, so that DisableWidget can end the press if one of
    // them disables the widget.
    mPressedWidget = w;
    if (w != nullptr) {
        if (w->WantsFocus())
            SetFocus(w);
        w->mPressed = true;
        w->TouchBegan(touch);
    }
}

// The pressed widget receives the moves even when the finger is outside it; only its hover follows
// whether the finger is over it.
void WidgetManager::TouchMoved(TouchRecord* touch) {
    ConvertTouch(touch);
    mLastInputTick = mUpdateCount;
    mMouseIn = true;
    mLastMouseX = touch->x;
    mLastMouseY = touch->y;
    Widget* pressed = mPressedWidget;
    if (pressed == nullptr)
        return;
    // Must come before the subtraction below, which turns the point from design coordinates into
    // local ones.
    Widget* w = GetWidgetAt(touch->x, touch->y, nullptr, nullptr);
    WidgetPoint abs = pressed->GetAbsPos();
    touch->x -= abs.x;
    touch->y -= abs.y;
    touch->previousX -= abs.x;
    touch->previousY -= abs.y;
    pressed->TouchMoved(touch);
    // The handler may have dropped the press (disabled or removed the widget).
    if (mPressedWidget != pressed)
        return;
    if (w == pressed) {
        if (mOverWidget == nullptr) {
            mOverWidget = pressed;
            EnterHover(pressed);
        }
    } else if (mOverWidget != nullptr) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveHover(old);
    }
}

void WidgetManager::TouchEnded(TouchRecord* touch) {
    ConvertTouch(touch);
    mLastInputTick = mUpdateCount;
    // A touch whose capture was cancelled ends here, since CancelTouchCapture set the count to 0.
    if (mDownCount == 0)
        return;
    --mDownCount;
    if (mPressedWidget != nullptr && (mDownButtons & 1)) {
        Widget* w = mPressedWidget;
        // With two fingers down, the first release lowers the count to 1 and keeps the capture;
        // the second reaches 0 and drops it. The widget gets TouchEnded both times.
        if (mDownCount == 0) {
            mDownButtons &= ~1;
            if (mDownButtons == 0)
                mPressedWidget = nullptr;
        }
        WidgetPoint abs = w->GetAbsPos();
        touch->x -= abs.x;
        touch->y -= abs.y;
        touch->previousX -= abs.x;
        touch->previousY -= abs.y;
        w->mPressed = false;
        w->TouchEnded(touch);
    } else {
        mDownButtons &= ~1;
    }
    // A lifted finger hovers over nothing, so the pointer is moved to a point outside the screen
    // area.
    MouseMove(-1, -1);
}

void WidgetManager::CancelTouchCapture() {
    mDownCount = 0;
    // No end of this touch will come: the widget must not go on looking, and acting, held (a
    // scroll widget held stands still, pulled past its end, until the next touch).
    mDownButtons &= ~1;
    if (Widget* w = mPressedWidget) {
        // If another button bit is still set, the press capture remains.
        if (mDownButtons == 0)
            mPressedWidget = nullptr;
        w->mPressed = false;
        // Sent in place of TouchEnded, so the default handlers do not turn the cancelled touch
        // into a mouse release.
        w->TouchesCancelled();
    }
}

// Overwrites the caller's point with design coordinates, and the widget receives that same point,
// not a local one.
void WidgetManager::SwipeGesture(int direction, WidgetPoint* at)
{
    *at = DeviceToDesign(at->x, at->y);
    mLastInputTick = mUpdateCount;
    if (Widget* w = GetWidgetAt(at->x, at->y, nullptr, nullptr))
        w->Swipe(direction, *at);
}

void WidgetManager::PinchGesture(WidgetPoint* at, int touchDistanceSquared, float scaleChange)
{
    *at = DeviceToDesign(at->x, at->y);
    mLastInputTick = mUpdateCount;
    if (Widget* w = GetWidgetAt(at->x, at->y, nullptr, nullptr))
        w->Pinch(*at, touchDistanceSquared, scaleChange);
}

// The key is recorded before it is passed on, so handlers that ask about held keys see the current
// state. Codes outside the table are not recorded but still reach the focused widget.
bool WidgetManager::KeyDown(int key) {
    mLastInputTick = mUpdateCount;
    if (key >= 0 && key < kKeyCount)
        mKeyDown[key] = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyDown(key);
    return true;
}

bool WidgetManager::KeyUp(int key) {
    mLastInputTick = mUpdateCount;
    if (key >= 0 && key < kKeyCount)
        mKeyDown[key] = false;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyUp(key);
    return true;
}

bool WidgetManager::KeyChar(wchar_t ch) {
    mLastInputTick = mUpdateCount;
    // This character is swallowed while key 17 is held, and the focused widget does not see it.
    if (ch == 9 && mKeyDown[17])
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyChar(ch);
    return true;
}

// The pointer is cleared before LostFocus, so a handler that drops the focus again finds nothing
// left to lose. A widget belonging to another manager, or to none, just clears the focus.
void WidgetManager::SetFocus(Widget* w) {
    if (w == mFocusWidget)
        return;
    if (Widget* old = mFocusWidget) {
        mFocusWidget = nullptr;
        old->LostFocus();
    }
    if (w != nullptr && w->mManager == this) {
        mFocusWidget = w;
        // While the application lacks focus the widget is remembered but not told.
        if (mAppHasFocus)
            w->GotFocus();
    } else {
        mFocusWidget = nullptr;
    }
}

void WidgetManager::ReleaseButtons(Widget* w, int buttons) {
    // These are the packed counts that Widget::MouseUp decodes: bit 0 gives button 0, bit 1 button
    // 1 and bit 2 button 2. A mask of 5 therefore releases buttons 0 and 2.
    static const int kClickCodes[3] = {1, -1, 3};
    for (int bit = 0; bit < 3; ++bit) {
        if (buttons & (1 << bit)) {
            w->mPressed = false;
            w->MouseUp(mLastMouseX - w->mX, mLastMouseY - w->mY, kClickCodes[bit]);
        }
    }
}

// Drops the references to w, ending its hover, press and focus with the usual notifications.
// Gamepad focus and the saved modal layers are left to ReleaseFromManager, which clears them
// separately.
void WidgetManager::DisableWidget(Widget* w) {
    if (w == mOverWidget) {
        mOverWidget = nullptr;
        LeaveHover(w);
    }
    if (w == mPressedWidget) {
        mPressedWidget = nullptr;
        // Copied and zeroed before the release, so a MouseUp handler that gets back here finds no
        // button left to release.
        const int buttons = mDownButtons;
        mDownButtons = 0;
        ReleaseButtons(w, buttons);
    }
    if (w == mFocusWidget) {
        mFocusWidget = nullptr;
        w->LostFocus();
    }
    if (w == mBaseModal)
        mBaseModal = nullptr;
    if (w == mScreenWidget)
        mScreenWidget = nullptr;
}

// The saved layers hold plain pointers; without this, PopModalLayer could bring back a widget that
// has since been deleted.
void WidgetManager::ForgetInModalLayers(const Widget* w) {
    for (ModalLayer& layer : mModalLayers) {
        if (layer.previousBaseModal == w)
            layer.previousBaseModal = nullptr;
        if (layer.previousFocus == w)
            layer.previousFocus = nullptr;
    }
}

// Widgets below the new modal lose their hover and press at once if the change removes AllowMouse,
// and their focus if it removes AllowFocus. Otherwise a captured press would go on receiving moves
// behind the modal.
void WidgetManager::SetBaseModal(Widget* w, const FlagChange& change) {
    mBaseModal = w;
    mBelowModalChange = change;
    const bool dropsMouse = (change.remove & WidgetFlag::AllowMouse) != 0;
    const bool dropsFocus = (change.remove & WidgetFlag::AllowFocus) != 0;
    if (mOverWidget != nullptr && dropsMouse && IsBelow(mOverWidget, w)) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveHover(old);
    }
    if (mPressedWidget != nullptr && dropsMouse && IsBelow(mPressedWidget, w)) {
        Widget* pressed = mPressedWidget;
        const int buttons = mDownButtons;
        mDownButtons = 0;
        mPressedWidget = nullptr;
        ReleaseButtons(pressed, buttons);
    }
    if (mFocusWidget != nullptr && dropsFocus && IsBelow(mFocusWidget, w)) {
        Widget* old = mFocusWidget;
        mFocusWidget = nullptr;
        old->LostFocus();
    }
}

void WidgetManager::PushModalLayer(Widget* w, const FlagChange& change) {
    ModalLayer layer;
    layer.widget = w;
    layer.previousBaseModal = mBaseModal;
    layer.previousFocus = mFocusWidget;
    layer.previousBelowModalChange = mBelowModalChange;
    mModalLayers.push_back(layer);
    // Comes after the saving because it may drop the focus, which the layer has to remember.
    SetBaseModal(w, change);
}

// Only the top layer can be popped; any other widget is ignored.
void WidgetManager::PopModalLayer(Widget* w) {
    if (mModalLayers.empty() || mModalLayers.back().widget != w)
        return;
    while (!mModalLayers.empty()) {
        // A copy, because the handlers called below may push a layer and reallocate the vector.
        const ModalLayer top = mModalLayers.back();
        // A null previous modal means there was none or it has been removed, so unwinding goes on.
        // If A is removed while B is open above it, popping B finds null with two layers left and
        // pops A's layer as well.
        const bool last = top.previousBaseModal != nullptr || mModalLayers.size() == 1;
        SetBaseModal(top.previousBaseModal, top.previousBelowModalChange);
        // Focus already held, or restored by a higher layer, wins over the older saved one.
        if (mFocusWidget == nullptr) {
            mFocusWidget = top.previousFocus;
            if (mFocusWidget != nullptr)
                mFocusWidget->GotFocus();
        }
        mModalLayers.pop_back();
        if (last)
            break;
    }
}

// An active index of -1 accepts any controller. With 1 active, input from controller 0 is refused
// and does not count as recent input.
bool WidgetManager::TakeController(int controller) {
    const int active = mApp->GetActiveControllerIndex();
    if (active != -1 && active != controller)
        return false;
    mLastInputTick = mUpdateCount;
    return true;
}

void WidgetManager::GamepadButtonDown(int button, int controller, int flags) {
    if (!TakeController(controller))
        return;
    if (mGamepadFocus != nullptr)
        mGamepadFocus->GamepadButtonDown(button, controller, flags);
}

void WidgetManager::GamepadButtonUp(int button, int controller, int flags) {
    if (!TakeController(controller))
        return;
    if (mGamepadFocus != nullptr)
        mGamepadFocus->GamepadButtonUp(button, controller, flags);
}

void WidgetManager::GamepadEvent(int code, int controller) {
    if (!TakeController(controller))
        return;
    if (mGamepadFocus != nullptr)
        mGamepadFocus->GamepadEvent(code, controller);
}

// Works like SetFocus, but does not ask whether the application has focus. The direction is handed
// to the widget gaining focus and is unused when w is null.
void WidgetManager::SetGamepadFocus(Widget* w, int direction) {
    if (w == mGamepadFocus)
        return;
    if (Widget* old = mGamepadFocus) {
        mGamepadFocus = nullptr;
        old->LostGamepadFocus();
    }
    if (w != nullptr && w->mManager == this) {
        mGamepadFocus = w;
        w->GotGamepadFocus(direction);
    } else {
        mGamepadFocus = nullptr;
    }
}

bool WidgetManager::UpdateFrame() {
    ModalFlagSet set = BuildFlagSet();
    ++mUpdateCount;
    // Makes the tick test in UpdateAll skip the manager's own Update. The default Update would
    // raise mUpdateCount, the very tick the walk compares against.
    mLastUpdatedTick = mUpdateCount;
    UpdateAll(&set);
    // Marks climb to the root's flag, so this tells whether something in the tree asked for a
    // redraw.
    return mDirty;
}

bool WidgetManager::UpdateFrameF(float frac)
{
    // Built anew, not kept from the frame's update steps: a step may open or close a modal layer
    // (a widget's update, or the application's own step that shows a dialog), which moves the
    // base modal and the flags below it, and a frame may have run no step at all. The set is
    // three fields, and the walk changes its copy as it passes the base modal.
    ModalFlagSet set = BuildFlagSet();
    UpdateFAll(&set, frac);
    return mDirty;
}

bool WidgetManager::DrawScreen() {
    if (mScreenImage == nullptr)
        return false;
    auto g = std::make_unique<Graphics>(mScreenImage);
    return DrawScreen(g.get());
}

// Draws the visible children whether dirty or not, and returns true if there was at least one.
// Deferred overlays belong to a single pass, so the queue starts out empty.
bool WidgetManager::DrawScreen(Graphics* g) {
    if (RenderDevice* device = g->GetRenderDevice())
        device->PrepareVertexStreams();
    ModalFlagSet set = BuildFlagSet();
    mMinOverlayPriority = 2147483647;
    mDeferredOverlays.clear();
    // FlushDeferredOverlays does nothing without this, so overlays can be drawn only during the
    // pass.
    mCurrentGraphics = g;
    ISurfaceLockable* lockable = mScreenImage != nullptr ? mScreenImage->ToSurfaceLockable() : nullptr;
    const bool locked = lockable != nullptr && lockable->Lock();
    g->Translate(mDestRect.mX, mDestRect.mY);
    bool drewAny = false;
    for (Widget* w : mChildren) {
        // Tested before visibility, so a hidden modal still switches the flags for the children
        // after it.
        if (w == mBaseModal)
            set.reachedModal = true;
        if (!w->mVisible)
            continue;
        g->PushState();
        g->SetFastStretch(false);  // image-draw switch off
        g->SetLinearBlend(true);
        g->Translate(w->mX, w->mY);
        w->DrawAll(&set, g);
        w->mDirty = false;
        g->PopState();
        drewAny = true;
    }
    // Draws the overlays above every threshold met so far, on top of everything, and must come
    // before the unlock.
    FlushDeferredOverlays(2147483647);
    if (locked)
        lockable->Unlock();
    mCurrentGraphics = nullptr;
    return drewAny;
}

void WidgetManager::AddDeferredOverlay(Widget* w, int priority) {
    mDeferredOverlays.emplace_back(w, priority);
    // Tracking the lowest priority lets a flush return at once when nothing is due.
    if (priority < mMinOverlayPriority)
        mMinOverlayPriority = priority;
}

// Draws queued overlays in ascending priority up to the limit, one priority per pass. For
// priorities 5, 2, 5 and a limit of 3, the first pass draws the 2 and finds 5 as the next, so both
// 5s wait for a later flush.
void WidgetManager::FlushDeferredOverlays(int maxPriority) {
    Graphics* g = mCurrentGraphics;
    if (g == nullptr)
        return;
    for (;;) {
        if (mMinOverlayPriority > maxPriority)
            return;
        const int current = mMinOverlayPriority;
        int next = 2147483647;
        // Indexed, with the size read again each time, because DrawOverlay may queue more entries
        // and reallocate the vector; these are picked up in the same pass.
        for (std::size_t i = 0; i < mDeferredOverlays.size(); ++i) {
            Widget* w = mDeferredOverlays[i].first;
            const int priority = mDeferredOverlays[i].second;
            if (w == nullptr)
                continue;
            if (priority != current) {
                if (priority < next)
                    next = priority;
                continue;
            }
            // Cleared before drawing, so a flush started from within DrawOverlay cannot draw this
            // entry twice.
            mDeferredOverlays[i].first = nullptr;
            g->PushState();
            g->Translate(w->mX, w->mY);
            g->SetFastStretch(!g->HasDriverDevice());
            g->SetLinearBlend(g->HasDriverDevice());
            w->DrawOverlay(g, priority);
            g->PopState();
        }
        mMinOverlayPriority = next;
        // No other priority was found, so only cleared entries remain and the list can be emptied.
        if (next == 2147483647) {
            mDeferredOverlays.clear();
            return;
        }
    }
}

} // namespace Tavo
