#pragma once

#include <list>
#include <utility>
#include <vector>

#include "TavoAppFramework/widgets/Widget.h"

namespace Tavo {

class Image;

struct ModalLayer {
    Widget* widget = nullptr;
    Widget* previousBaseModal = nullptr;
    Widget* previousFocus = nullptr;
    FlagChange previousBelowModalChange;
};

// The root of the widget tree and its only link to the application: it runs the update and
// draw walks, turns device input into widget events in design coordinates (the design area
// lies centred on the device screen), tracks the hovered and the pressed widget and the
// keyboard and gamepad focus, keeps the modal-layer stack and draws deferred overlays.
//
// Only one press is tracked: the widget a touch began on receives that touch until it ends,
// wherever it ends, and decides from its `hovered` flag whether the release was a click.
class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(WidgetAppServices* app = nullptr);
    ~WidgetManager() override;

    void DisableWidget(Widget* w) override;
    void SetFocus(Widget* w) override;

    // dest: where the design area lies on the device screen; source: the device screen.
    void SetScreenRects(const TRect<int>& dest, const TRect<int>& source);
    // A top-level widget kept at the size of the screen (null: only the old one leaves).
    void SetScreenWidget(Widget* w);
    // One fixed update tick: every widget's Update at most once; answers whether anything in
    // the tree was marked dirty.
    bool UpdateFrame();
    // The per-frame update with the fraction of a step the frame lies past the last tick:
    // UpdateF of every widget whose Update runs, with no once-per-tick check.
    bool UpdateFrameF(float frac);
    // Draws into a context made on screenImage; false without one. A screen image that offers
    // pixel access is locked while the tree draws into it.
    bool DrawScreen();
    // True when at least one top-level widget was drawn.
    bool DrawScreen(Graphics* g);

    // Positions are device pixels on entry and are rewritten in place.
    void TouchBegan(TouchRecord* touch);
    void TouchMoved(TouchRecord* touch);
    void TouchEnded(TouchRecord* touch);
    void CancelTouchCapture();
    // Gestures: `at` is device pixels on entry and is rewritten in design coordinates, which the
    // enabled widget under it is handed (not its local ones). Direction 0 up, 1 down, 2 left, 3 right.
    void SwipeGesture(int direction, WidgetPoint* at);
    void PinchGesture(WidgetPoint* at, int touchDistanceSquared, float scaleChange);
    // The same at a device point the caller keeps.
    void SwipeGesture(int direction, int x, int y)
    {
        WidgetPoint at{x, y};
        SwipeGesture(direction, &at);
    }
    void PinchGesture(int x, int y, int touchDistanceSquared, float scaleChange)
    {
        WidgetPoint at{x, y};
        PinchGesture(&at, touchDistanceSquared, scaleChange);
    }
    bool KeyDown(int key);
    // Releases the key in the table IsKeyDown reads (shift and control held over other keys).
    bool KeyUp(int key);
    bool KeyChar(wchar_t ch);
    void GamepadButtonDown(int button, int controller, int flags);
    void GamepadButtonUp(int button, int controller, int flags);
    void GamepadEvent(int code, int controller);
    int GetWidgetFlags() const { return mWidgetFlags; }

    void PushModalLayer(Widget* w, const FlagChange& change);
    void PushModalLayer(Widget* w) { PushModalLayer(w, mDefaultBelowModalChange); }
    void PopModalLayer(Widget* w);
    void SetBaseModal(Widget* w, const FlagChange& change);
    void MouseMove(int x, int y);
    void RefreshMouseOver();
    void SetGamepadFocus(Widget* w, int direction);
    Widget* GetGamepadFocus() const { return mGamepadFocus; }
    void AddDeferredOverlay(Widget* w, int priority);
    void FlushDeferredOverlays(int maxPriority);
    // Every modal record forgets w (it is leaving the tree).
    void ForgetInModalLayers(const Widget* w);
    bool IsKeyDown(int key) const { return key >= 0 && key < kKeyCount && mKeyDown[key]; }
    WidgetPoint DeviceToDesign(int x, int y) const;
    WidgetAppServices* GetApp() const { return mApp; }
    // The platform behind the widgets (null: none, the toolkit's stand-in that does nothing).
    void SetApp(WidgetAppServices* app) { mApp = app != nullptr ? app : WidgetAppServices::Null(); }
    // The widget under a design point; disabled widgets count as none.
    Widget* GetWidgetAt(int x, int y, int* localX, int* localY);

    static constexpr int kKeyCount = 255;

    Graphics* mCurrentGraphics = nullptr;
    std::vector<std::pair<Widget*, int>> mDeferredOverlays;
    int mMinOverlayPriority = 2147483647;
    int mWidgetFlags = 0x3D;
    int mDownCount = 0;
    int mDownButtons = 0;
    int mLastInputTick = 0;
    bool mMouseIn = false;
    Widget* mFocusWidget = nullptr;
    Widget* mPressedWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mGamepadFocus = nullptr;
    Widget* mScreenWidget = nullptr;
    WidgetAppServices* mApp = nullptr;
    Image* mScreenImage = nullptr;
    bool mAppHasFocus = true;
    Widget* mBaseModal = nullptr;
    FlagChange mBelowModalChange;
    FlagChange mDefaultBelowModalChange{0, WidgetFlag::AllowMouse | WidgetFlag::AllowFocus};
    std::list<ModalLayer> mModalLayers;
    bool mKeyDown[kKeyCount] = {};
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    TRect<int> mSourceRect;
    TRect<int> mDestRect;

private:
    ModalFlagSet BuildFlagSet() const;
    void LeaveHover(Widget* w);
    void EnterHover(Widget* w);
    void ReleaseButtons(Widget* w, int buttons);
    void ConvertTouch(TouchRecord* touch) const;
    bool TakeController(int controller);
};

} // namespace Tavo
