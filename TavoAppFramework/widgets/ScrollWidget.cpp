#include "TavoAppFramework/widgets/ScrollWidget.h"

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace Tavo {

namespace {
float& ScrollAxis(ScrollPair& p, int axis) { return axis == 0 ? p.x : p.y; }
}  // namespace

ScrollWidget::ScrollWidget() { mClips = true; }

ScrollWidget::~ScrollWidget() { RemoveAllWidgets(true, true); }

void ScrollWidget::AddWidget(Widget* w) {
    if (client != nullptr || w == nullptr)
        return;
    client = w;
    // Hit testing never descends into the client: touches over it reach the scroll widget.
    client->mFlags.remove |= WidgetFlag::AllowMouse;
    client->Move(static_cast<int>(offset.x), static_cast<int>(offset.y));
    Widget::AddWidget(w);
    ComputeScrollLimits();
}

void ScrollWidget::RemoveWidget(Widget* w) {
    if (w == proxy)
        proxy = nullptr;
    if (w == client)
        client = nullptr;
    if (w == touchTarget)
        touchTarget = nullptr;
    Widget::RemoveWidget(w);
}

void ScrollWidget::Resize(int x, int y, int w, int h) {
    Widget::Resize(x, y, w, h);
    if (proxy != nullptr)
        proxy->Resize(0, 0, w, h);
    ComputeScrollLimits();
}

void ScrollWidget::SetScrollAxes(int axes) {
    enabledAxes = axes;
    ComputeScrollLimits();
}

void ScrollWidget::RefreshScrollLimits() {
    if (client != nullptr)
        ComputeScrollLimits();
}

void ScrollWidget::SetOverlayImage(Image* image) {
    overlayImage = image;
    hasOverlay = image != nullptr;
    if (image != nullptr && proxy == nullptr) {
        auto* created = new ProxyWidget(this);
        created->mHitTestable = false;
        created->mFlags.remove |= WidgetFlag::AllowMouse;
        created->mPriority = 2147483647;
        created->Resize(0, 0, mWidth, mHeight);
        Widget::AddWidget(created);  // the ordinary add: the proxy is never the client
        proxy = created;
    } else if (image == nullptr && proxy != nullptr) {
        ProxyWidget* gone = proxy;
        RemoveWidget(gone);
        delete gone;
    }
}

void ScrollWidget::ScrollToStart(bool animated) {
    const ScrollPair start{static_cast<float>(insets.left), static_cast<float>(insets.top)};
    if (animated) {
        target = start;
        snapping = true;
        return;
    }
    offset = start;
    velocity = ScrollPair();
    MoveClientToOffset();
}

void ScrollWidget::ComputeScrollLimits() {
    if (client != nullptr) {
        minScroll = {static_cast<float>(mWidth - (client->mWidth + insets.right)),
                     static_cast<float>(mHeight - (client->mHeight + insets.bottom))};
        maxScroll = {static_cast<float>(insets.left), static_cast<float>(insets.top)};
        scrollableAxes = ((minScroll.x < maxScroll.x) ? 1 : 0) | ((minScroll.y < maxScroll.y) ? 2 : 0);
        scrollableAxes &= enabledAxes;
    } else {
        minScroll = maxScroll = ScrollPair();
        scrollableAxes = 0;
    }
    if (paging) {
        pageSize = {static_cast<float>(mWidth - insets.left - insets.right),
                    static_cast<float>(mHeight - insets.top - insets.bottom)};
        for (int axis = 0; axis < 2; ++axis) {
            const float size = ScrollAxis(pageSize, axis);
            const int clientSize = client == nullptr ? 0 : (axis == 0 ? client->mWidth : client->mHeight);
            pageCount[axis] = size > 0.0f ? static_cast<int>(std::floor(static_cast<float>(clientSize) / size)) : 0;
        }
    }
}

void ScrollWidget::MoveClientToOffset() {
    if (client != nullptr)
        client->Move(static_cast<int>(offset.x), static_cast<int>(offset.y));
}

Widget* ScrollWidget::FindTouchTarget(TouchRecord* touch) {
    int localX = touch->x - client->mX;
    int localY = touch->y - client->mY;
    Widget* found = nullptr;
    if (touchTarget != nullptr) {
        const WidgetPoint mine = GetAbsPos();
        const WidgetPoint theirs = touchTarget->GetAbsPos();
        found = touchTarget;
        localX = touch->x + mine.x - theirs.x;
        localY = touch->y + mine.y - theirs.y;
        if (found->IsDisabled()) {
            found = client;
            localX = touch->x - client->mX;
            localY = touch->y - client->mY;
        }
    } else {
        const int flags = (mManager != nullptr ? mManager->GetWidgetFlags() : 0x3D) | WidgetFlag::AllowMouse;
        client->mFlags.remove &= ~WidgetFlag::AllowMouse;
        bool hit = false;
        int hx = 0;
        int hy = 0;
        Widget* w = client->FindWidgetAt(localX, localY, flags, &hit, &hx, &hy);
        client->mFlags.remove |= WidgetFlag::AllowMouse;
        if (w != nullptr && !w->IsDisabled()) {
            found = w;
            localX = hx;
            localY = hy;
        } else {
            found = client;
        }
    }
    const int dx = localX - touch->x;
    const int dy = localY - touch->y;
    touch->previousX += dx;
    touch->previousY += dy;
    touch->x = localX;
    touch->y = localY;
    return found;
}

void ScrollWidget::TouchBegan(TouchRecord* touch) {
    if (client == nullptr) {
        MarkDirty();
        return;
    }
    if (snapping) {
        if (listener != nullptr)
            listener->OnSnapInterrupted(this);
        if (paging && pageIndicator != nullptr)
            pageIndicator->SetIndicatorPage(currentPage[0]);
    }
    touchStart = {static_cast<float>(touch->x), static_cast<float>(touch->y)};
    offset = {static_cast<float>(client->mX), static_cast<float>(client->mY)};
    offsetAtTouchStart = offset;
    lastTouchTime = touch->timestamp;
    snapping = dragging = false;
    touchTarget = FindTouchTarget(touch);
    if (touchTarget->WantsFocus() && mManager != nullptr)
        mManager->SetFocus(touchTarget);
    touchTarget->mPressed = true;
    touchTarget->mHovered = true;
    touchTarget->TouchBegan(touch);
    MarkDirty();
}

void ScrollWidget::ReleaseTarget(bool cancel) {
    if (touchTarget == nullptr)
        return;
    Widget* t = touchTarget;
    touchTarget = nullptr;
    if (cancel)
        t->TouchesCancelled();
    t->mPressed = false;
}

void ScrollWidget::ShiftTouchIntoTarget(TouchRecord* touch) const {
    const WidgetPoint mine = GetAbsPos();
    const WidgetPoint theirs = touchTarget->GetAbsPos();
    const int dx = mine.x - theirs.x;
    const int dy = mine.y - theirs.y;
    touch->x += dx;
    touch->y += dy;
    touch->previousX += dx;
    touch->previousY += dy;
}

void ScrollWidget::TouchMoved(TouchRecord* touch) {
    if (client != nullptr && !dragging) {
        if (((scrollableAxes & 1) != 0 && std::fabs(static_cast<float>(touch->x) - touchStart.x) > kTapSlop) ||
            ((scrollableAxes & 2) != 0 && std::fabs(static_cast<float>(touch->y) - touchStart.y) > kTapSlop)) {
            dragging = true;
            ReleaseTarget(true);
        }
    } else if (dragging && touchTarget != nullptr) {
        ReleaseTarget(true);
    }
    if (dragging) {
        DragTo(touch);
    } else if (touchTarget != nullptr) {
        const WidgetPoint mine = GetAbsPos();
        const WidgetPoint theirs = touchTarget->GetAbsPos();
        const int px = touch->x + mine.x - theirs.x + touchTarget->mX;
        const int py = touch->y + mine.y - theirs.y + touchTarget->mY;
        const Rect inset = touchTarget->GetInsetRect();
        const bool inside = inset.Contains(px, py);
        if (inside && !touchTarget->mHovered) {
            touchTarget->mHovered = true;
            touchTarget->MouseEnter();
        } else if (!inside && touchTarget->mHovered) {
            touchTarget->MouseLeave();
            touchTarget->mHovered = false;
        }
        ShiftTouchIntoTarget(touch);
        touchTarget->TouchMoved(touch);
    }
    MarkDirty();
}

void ScrollWidget::DragTo(const TouchRecord* touch) {
    const float pos[2] = {static_cast<float>(touch->x), static_cast<float>(touch->y)};
    for (int axis = 0; axis < 2; ++axis) {
        if ((scrollableAxes & (1 << axis)) == 0)
            continue;
        float p = ScrollAxis(offsetAtTouchStart, axis) + (pos[axis] - ScrollAxis(touchStart, axis));
        const float lo = ScrollAxis(minScroll, axis);
        const float hi = ScrollAxis(maxScroll, axis);
        if (p < lo || p > hi) {
            const float limit = p < lo ? lo : hi;
            p = elastic ? p + (limit - p) * 0.5f : limit;
            ScrollAxis(velocity, axis) = 0.0f;
        } else {
            const double dt = touch->timestamp - lastTouchTime;
            if (dt > 0.0) {
                const float v = static_cast<float>((p - ScrollAxis(offset, axis)) / dt);
                const float w = static_cast<float>(std::min(dt / 0.1, 1.0));
                ScrollAxis(velocity, axis) = w * v + (1.0f - w) * ScrollAxis(velocity, axis);
            }
        }
        ScrollAxis(offset, axis) = p;
    }
    lastTouchTime = touch->timestamp;
    MoveClientToOffset();
}

void ScrollWidget::TouchEnded(TouchRecord* touch) {
    if (dragging) {
        DragTo(touch);
        dragging = false;
        if (paging)
            SnapToPage();
    } else if (touchTarget != nullptr) {
        ShiftTouchIntoTarget(touch);
        Widget* t = touchTarget;
        t->TouchEnded(touch);
        // The target may have gone away from inside its own handler.
        if (touchTarget == t)
            ReleaseTarget(false);
    }
    MarkDirty();
}

void ScrollWidget::TouchesCancelled() {
    if (client != nullptr && touchTarget != nullptr && !dragging)
        ReleaseTarget(true);
    dragging = false;
    MarkDirty();
}

void ScrollWidget::SnapToPage() {
    if (!paging)
        return;
    const int inset[2] = {insets.left, insets.top};
    for (int axis = 0; axis < 2; ++axis) {
        const float size = ScrollAxis(pageSize, axis);
        const int last = pageCount[axis] - 1;
        const float off = ScrollAxis(offset, axis);
        int page = 0;
        if (size > 0.0f)
            page = static_cast<int>(std::floor((size * 0.5f + static_cast<float>(inset[axis]) - off) / size));
        page = std::clamp(page, 0, std::max(last, 0));
        const float pagePos = static_cast<float>(inset[axis]) - static_cast<float>(page) * size;
        const float v = ScrollAxis(velocity, axis);
        if (v > 40.0f && off > pagePos)
            --page;
        else if (v < -40.0f && off < pagePos)
            ++page;
        page = std::clamp(page, 0, std::max(last, 0));
        currentPage[axis] = page;
        ScrollAxis(target, axis) = static_cast<float>(inset[axis]) - static_cast<float>(page) * size;
    }
    snapping = true;
}

void ScrollWidget::Update() {
    Widget::Update();
    if (!mVisible || IsDisabled()) {
        MarkDirty();
        return;
    }
    bool fadeIn = false;
    bool fadeOut = false;
    if (mPressed) {
        indicatorCountdown = kIndicatorHoldTicks;
        fadeIn = true;
    } else {
        ScrollPair lower{std::min(minScroll.x, 0.0f), std::min(minScroll.y, 0.0f)};
        ScrollPair upper = maxScroll;
        if (snapping) {
            const float dx = target.x - offset.x;
            const float dy = target.y - offset.y;
            if (dx * dx + dy * dy < 0.01f) {
                offset = target;
                snapping = false;
                if (listener != nullptr)
                    listener->OnSnapFinished(this);
                if (paging && pageIndicator != nullptr)
                    pageIndicator->SetIndicatorPage(currentPage[0]);
            } else {
                lower = upper = target;
            }
        }
        if (velocity.x * velocity.x + velocity.y * velocity.y < 0.0001f) {
            velocity = ScrollPair();
        } else {
            for (int axis = 0; axis < 2; ++axis) {
                float& off = ScrollAxis(offset, axis);
                float& v = ScrollAxis(velocity, axis);
                const float factor =
                    (off >= ScrollAxis(upper, axis) || off < ScrollAxis(lower, axis)) ? 0.85f : 0.975f;
                off += v * 0.01f;
                v *= factor;
            }
        }
        for (int axis = 0; axis < 2; ++axis) {
            float& off = ScrollAxis(offset, axis);
            const float lo = ScrollAxis(lower, axis);
            const float hi = ScrollAxis(upper, axis);
            if (off < lo) {
                if (elastic || snapping) {
                    off += (lo - off) * 0.1f;
                } else {
                    off = lo;
                    ScrollAxis(velocity, axis) = 0.0f;
                }
            } else if (off > hi) {
                if (elastic || snapping) {
                    off += (hi - off) * 0.1f;
                } else {
                    off = hi;
                    ScrollAxis(velocity, axis) = 0.0f;
                }
            }
        }
        MoveClientToOffset();
        if (indicatorCountdown > 0) {
            --indicatorCountdown;
            if (indicatorCountdown > 0)
                fadeIn = true;
            else
                fadeOut = true;
        } else if (indicatorCountdown == 0) {
            fadeOut = true;
        }
    }
    if (fadeIn && indicatorAlpha < 1.0f)
        indicatorAlpha = std::min(indicatorAlpha + 0.05f, 1.0f);
    if (fadeOut && indicatorAlpha > 0.0f)
        indicatorAlpha = std::max(indicatorAlpha - 0.02f, 0.0f);
    MarkDirty();
}

void ScrollWidget::Draw(Graphics* g) {
    Widget::Draw(g);
    if (backgroundImage != nullptr) {
        g->DrawImage(backgroundImage, 0, 0);
    } else if (fillBackground) {
        g->SetColor(GetColor(0));
        g->FillRect(0, 0, mWidth, mHeight);
    }
}

void ScrollWidget::DrawOverlay(Graphics* g, ProxyWidget* from) {
    (void)from;
    DrawOverlay(g);
}

void ScrollWidget::DrawOverlay(Graphics* g) {
    const Color color(255, 255, 255, static_cast<int>(indicatorAlpha * 255.0f));
    if (color.mAlpha != 0 && overlayImage != nullptr && client != nullptr && client->mWidth > 0 &&
        client->mHeight > 0) {
        const int iw = overlayImage->GetWidth();
        const int ih = overlayImage->GetHeight();
        const int sw = static_cast<int>(imageScale * static_cast<float>(iw));
        const int sh = static_cast<int>(imageScale * static_cast<float>(ih));
        g->SetColor(color);
        g->SetColorizeImages(true);
        const int cap = static_cast<int>((imageScale * static_cast<float>(ih) - 1.0f) * 0.5f);
        if ((scrollableAxes & 1) != 0) {
            const int track = mWidth - indicatorInsets.left - indicatorInsets.right - ((enabledAxes & 2) != 0 ? sw : 0);
            const int bar = static_cast<int>(static_cast<float>(mWidth) / static_cast<float>(client->mWidth) * track);
            const int lo = std::min(mWidth - insets.right - client->mWidth, 0);
            const int hi = insets.left;
            const int pos = hi != lo ? static_cast<int>((1.0f - (offset.x - lo) / static_cast<float>(hi - lo)) *
                                                        static_cast<float>(track - bar))
                                     : 0;
            const int start = std::min(track - sw, std::max(pos, 0));
            const int end = std::min(track, std::max(pos + bar, sw));
            const int y = mHeight - indicatorInsets.bottom - sh;
            const int half = (iw - 1) / 2;
            g->DrawImage(overlayImage, Rect(indicatorInsets.left + start, y, cap, sh), Rect(0, 0, half, ih));
            g->DrawImage(overlayImage, Rect(indicatorInsets.left + start + cap, y, end - start - 2 * cap, sh),
                         Rect(half, 0, 1, ih));
            g->DrawImage(overlayImage, Rect(indicatorInsets.left + end - cap, y, cap, sh),
                         Rect(half + 1, 0, iw - half - 1, ih));
        }
        if ((scrollableAxes & 2) != 0) {
            const int track = mHeight - indicatorInsets.top - indicatorInsets.bottom - ((enabledAxes & 1) != 0 ? sh : 0);
            const int bar = static_cast<int>(static_cast<float>(mHeight) / static_cast<float>(client->mHeight) * track);
            const int lo = std::min(mHeight - insets.bottom - client->mHeight, 0);
            const int hi = insets.top;
            const int pos = hi != lo ? static_cast<int>((1.0f - (offset.y - lo) / static_cast<float>(hi - lo)) *
                                                        static_cast<float>(track - bar))
                                     : 0;
            const int start = std::min(track - sh, std::max(pos, 0));
            const int end = std::min(track, std::max(pos + bar, sh));
            const int x = mWidth - indicatorInsets.right - sw;
            const int half = (ih - 1) / 2;
            g->DrawImage(overlayImage, Rect(x, indicatorInsets.top + start, sw, cap), Rect(0, 0, iw, half));
            g->DrawImage(overlayImage, Rect(x, indicatorInsets.top + start + cap, sw, end - start - 2 * cap),
                         Rect(0, half, iw, 1));
            g->DrawImage(overlayImage, Rect(x, indicatorInsets.top + end - cap, sw, cap),
                         Rect(0, half + 1, iw, ih - half - 1));
        }
    }
    if (drawDecorations) {
        g->SetColorizeImages(false);
        for (const Decoration& d : decorations)
            g->DrawImage(d.image, d.x, d.y);
    }
}

}  // namespace Tavo
