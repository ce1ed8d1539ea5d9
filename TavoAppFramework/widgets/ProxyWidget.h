#pragma once

// Two invisible helpers: a proxy that lets its owner paint above the owner's own children,
// and a click overlay that catches every press over its parent and hands it to the parent.

#include "TavoAppFramework/widgets/Widget.h"

namespace Tavo {

class ProxyWidget;

class ProxyWidgetListener {
public:
    virtual ~ProxyWidgetListener() = default;
    virtual void DrawOverlay(Graphics* g, ProxyWidget* proxy) { (void)g; (void)proxy; }
};

// Draws nothing itself; its listener draws in its place. Placed as the owner's last child
// at the owner's full size, it paints over the owner's other children.
class ProxyWidget : public Widget {
public:
    explicit ProxyWidget(ProxyWidgetListener* listener) : mListener(listener) {}

    void Draw(Graphics* g) override;

    ProxyWidgetListener* mListener;
};

// Forwards presses, unchanged, to the parent widget; it sits at (0, 0) of its parent so the
// positions agree. Releases and drags end here. A parent that is only a container gets nothing.
class ClickOverlay : public Widget {
public:
    ClickOverlay() = default;

    void MouseDown(int x, int y, int clickCount) override;
};

}  // namespace Tavo
