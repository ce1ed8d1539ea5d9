#pragma once

// A clipping container that shows a window onto one larger child (the client)
// and lets the finger drag it, with momentum, an elastic return at the ends,
// optional snapping to whole pages and a fading scroll indicator. It takes
// every touch on it and decides per touch whether it is a tap for a widget in
// the client (forwarded) or the start of a drag (the forwarded touch is cancelled).

#include <vector>

#include "TavoAppFramework/widgets/ProxyWidget.h"
#include "TavoAppFramework/widgets/Widget.h"

namespace Tavo {

class ScrollWidget;

class IScrollListener {
public:
    virtual ~IScrollListener() = default;
    virtual void OnSnapFinished(ScrollWidget* scroll) = 0;
    virtual void OnSnapInterrupted(ScrollWidget* scroll) = 0;
};

// A widget that shows which page is current (page dots).
class IScrollPageIndicator {
public:
    virtual ~IScrollPageIndicator() = default;
    virtual void SetIndicatorPage(int page) = 0;
};

struct ScrollPair {
    float x = 0.0f;
    float y = 0.0f;
};

class ScrollWidget : public Widget, public ProxyWidgetListener {
public:
    // Ticks the indicator stays up after the finger leaves.
    static constexpr int kIndicatorHoldTicks = 100;
    // Moves up to this many pixels are still a tap.
    static constexpr int kTapSlop = 4;

    ScrollWidget();
    ~ScrollWidget() override;

    void AddWidget(Widget* w) override;
    void RemoveWidget(Widget* w) override;
    void Resize(int x, int y, int w, int h) override;
    void SetScrollAxes(int axes);
    void RefreshScrollLimits();
    void SetOverlayImage(Image* image);
    void ScrollToStart(bool animated);

    void TouchBegan(TouchRecord* touch) override;
    void TouchMoved(TouchRecord* touch) override;
    void TouchEnded(TouchRecord* touch) override;
    void TouchesCancelled() override;
    void Update() override;
    void Draw(Graphics* g) override;
    // The indicator bars and decorations, drawn above the client.
    using Widget::DrawOverlay;
    void DrawOverlay(Graphics* g) override;
    // The proxy child, last in the drawing order, draws the indicator over the client.
    void DrawOverlay(Graphics* g, ProxyWidget* from) override;

    struct Decoration {
        Image* image;
        int x;
        int y;
    };
    struct Insets {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    Widget* client = nullptr;
    Widget* touchTarget = nullptr;
    IScrollListener* listener = nullptr;
    IScrollPageIndicator* pageIndicator = nullptr;
    Image* overlayImage = nullptr;
    bool hasOverlay = false;
    // Exists, as a child above the client, only while an indicator image is set.
    ProxyWidget* proxy = nullptr;
    Image* backgroundImage = nullptr;
    bool fillBackground = false;
    std::vector<Decoration> decorations;
    bool drawDecorations = false;
    int enabledAxes = 2;  // bit 0 horizontal, bit 1 vertical
    Insets insets;
    Insets indicatorInsets;
    ScrollPair offset;
    ScrollPair velocity;  // pixels per second
    ScrollPair target;
    ScrollPair touchStart;
    ScrollPair offsetAtTouchStart;
    double lastTouchTime = 0.0;
    bool elastic = true;
    bool paging = false;
    bool snapping = false;
    bool dragging = false;
    ScrollPair minScroll;
    ScrollPair maxScroll;
    int scrollableAxes = 0;
    ScrollPair pageSize;
    int pageCount[2] = {0, 0};
    int currentPage[2] = {0, 0};
    int indicatorCountdown = 0;
    float indicatorAlpha = 0.0f;
    // The application's image scale for the indicator.
    float imageScale = 1.0f;

private:
    void ComputeScrollLimits();
    Widget* FindTouchTarget(TouchRecord* touch);
    void DragTo(const TouchRecord* touch);
    void SnapToPage();
    void MoveClientToOffset();
    void ShiftTouchIntoTarget(TouchRecord* touch) const;
    void ReleaseTarget(bool cancel);
};

}  // namespace Tavo
