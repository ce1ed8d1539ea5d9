/*
 * Moves an inner container, which holds the caller's children, behind the clipped rectangle of the
 * view. Its position runs from minInnerPosition() (top and right edges showing) up to 0 (bottom
 * and left edges showing). Touches reach the press, move and release handlers either directly or
 * through interceptTouchEvent() when they began on a child. Release may leave inertia or an
 * automatic scroll behind, which update() advances frame by frame. Listeners are told through
 * dispatchEvent().
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/EventDispatcher.h"

namespace cocos2d {
namespace ui {

ScrollView* ScrollView::create()
{
    return InitAndAutorelease(new ScrollView());
}

bool ScrollView::init()
{
    if (!Layout::init()) return false;
    _innerContainer = Layout::create();
    _innerContainer->setName("InnerContainer");
    // Calls the Layout version on purpose: this class's own addChild() puts nodes into the inner
    // container and ignores the container itself.
    Layout::addChild(_innerContainer, 1, _innerContainer->getName());
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

Widget* ScrollView::createCloneInstance()
{
    return ScrollView::create();
}

void ScrollView::copySpecialProperties(Widget* model)
{
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<ScrollView*>(model);
    if (!view) return;
    setDirection(view->_direction);
    setBounceEnabled(view->_bounceEnabled);
    setInertiaScrollEnabled(view->_inertiaEnabled);
    setScrollBarEnabled(view->_scrollBarEnabled);
    // The size precedes the position, which is clamped against it. The callback comes last, so
    // copying the position does not notify the model's listener.
    setInnerContainerSize(view->getInnerContainerSize());
    setInnerContainerPosition(view->getInnerContainerPosition());
    _eventCallback = view->_eventCallback;
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    // Inertia and automatic scrolls advance in update(), so without this they would never move.
    scheduleUpdate();
}

// --- inner container

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    // A size change can arrive before init() has made the container. Afterwards, setting the same
    // size again widens it to the new view if needed and clamps its position.
    if (!_innerContainer) return;
    setInnerContainerSize(_innerContainer->getContentSize());
}

// The container is at least as large as the view. In a view 100 high, growing from 160 to 200 at y
// -60 keeps the top edge at 100 and so moves y to -100. No event is sent.
void ScrollView::setInnerContainerSize(const Size& size)
{
    Size inner(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    // Growing keeps the top edge where it was, so a vertical list stays scrolled to the same row.
    float oldTop = _innerContainer->getPositionY() + _innerContainer->getContentSize().height;
    // A container without height has no old top edge to keep, so its top is aligned with the
    // view's.
    bool hadSize = _innerContainer->getContentSize().height > 0;
    _innerContainer->setContentSize(inner);
    Vec2 position = _innerContainer->getPosition();
    position.y = hadSize ? oldTop - inner.height : _contentSize.height - inner.height;
    _innerContainer->setPosition(clampInnerPosition(position));
}

const Size& ScrollView::getInnerContainerSize() const
{
    return _innerContainer->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    _innerContainer->setPosition(clampInnerPosition(position));
    dispatchEvent(EventType::CONTAINER_MOVED);
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return _innerContainer->getPosition();
}

// The lowest position allowed. A view 100 high over a container 160 high gives y -60, where the
// top shows; at 0 the bottom shows.
Vec2 ScrollView::minInnerPosition() const
{
    const Size& inner = _innerContainer->getContentSize();
    return Vec2(std::min(0.0f, _contentSize.width - inner.width), std::min(0.0f, _contentSize.height - inner.height));
}

Vec2 ScrollView::clampInnerPosition(const Vec2& position) const
{
    Vec2 lo = minInnerPosition();
    return Vec2(clampf(position.x, lo.x, 0.0f), clampf(position.y, lo.y, 0.0f));
}

void ScrollView::moveInnerContainer(const Vec2& delta)
{
    Vec2 before = _innerContainer->getPosition();
    Vec2 after = clampInnerPosition(before + delta);
    // Pushing against an edge moves nothing and sends no events.
    if (after == before) return;
    _innerContainer->setPosition(after);
    dispatchEvent(EventType::CONTAINER_MOVED);
    dispatchEvent(EventType::SCROLLING);
    Vec2 lo = minInnerPosition();
    // Edge events fire on arrival, not while resting there. Exact comparison works because the
    // clamp returns the bound itself.
    if (after.y == lo.y && before.y != lo.y) dispatchEvent(EventType::SCROLL_TO_TOP);
    if (after.y == 0.0f && before.y != 0.0f) dispatchEvent(EventType::SCROLL_TO_BOTTOM);
    if (after.x == 0.0f && before.x != 0.0f) dispatchEvent(EventType::SCROLL_TO_LEFT);
    if (after.x == lo.x && before.x != lo.x) dispatchEvent(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::dispatchEvent(EventType type)
{
    if (type == EventType::CONTAINER_MOVED) onInnerContainerMoved();
    if (!_eventCallback) return;
    // Calls a copy, so a listener that replaces the callback does not destroy the function while
    // it runs.
    auto callback = _eventCallback;
    callback(this, type);
}

// --- jumps and automatic scrolls

void ScrollView::jumpToTop()
{
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, minInnerPosition().y));
}

void ScrollView::jumpToBottom()
{
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, 0.0f));
}

// 0 is the top and 100 the bottom. With lo at -60, 25 percent gives -60 + 15 = -45.
void ScrollView::jumpToPercentVertical(float percent)
{
    float lo = minInnerPosition().y;
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, lo - lo * clampf(percent, 0, 100) / 100.0f));
}

// The target is clamped, so passing a position beyond an edge scrolls to the nearest one in range.
// The bounce back depends on this.
void ScrollView::startAutoScrollTo(const Vec2& position, float seconds, bool attenuated)
{
    _inertiaScrolling = false;
    Vec2 target = clampInnerPosition(position);
    // Written as a negation so that NaN also jumps at once instead of reaching the division in
    // update().
    if (!(seconds > 0.0f)) {
        setInnerContainerPosition(target);
        _autoScrolling = false;
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollFinished();
        return;
    }
    _autoScrollStart = _innerContainer->getPosition();
    // When the start lies past an edge, update() must not clamp the steps, or the content would
    // snap to the edge on the first frame instead of gliding back.
    _autoScrollFromOutside = clampInnerPosition(_autoScrollStart) != _autoScrollStart;
    _autoScrollTarget = target;
    _autoScrollDuration = seconds;
    _autoScrollElapsed = 0.0f;
    _autoScrollAttenuated = attenuated;
    _autoScrolling = true;
}

void ScrollView::scrollToTop(float seconds, bool attenuated)
{
    startAutoScrollTo(Vec2(getInnerContainerPosition().x, minInnerPosition().y), seconds, attenuated);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated)
{
    startAutoScrollTo(Vec2(getInnerContainerPosition().x, 0.0f), seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated)
{
    float lo = minInnerPosition().y;
    startAutoScrollTo(Vec2(getInnerContainerPosition().x, lo - lo * clampf(percent, 0, 100) / 100.0f), seconds,
                      attenuated);
}

void ScrollView::stopAutoScroll()
{
    _autoScrolling = false;
    _inertiaScrolling = false;
}

void ScrollView::update(float dt)
{
    // The drag speed divides by dt, so zero is refused along with negative and non-finite times.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    if (_scrolling) {
        // The drag's speed, smoothed over its last frames so one jittery move does not fling.
        _dragVelocity = _dragVelocity * 0.5f + (_dragSinceUpdate / dt) * 0.5f;
        // Each frame counts only its own movement. A finger held still therefore halves the speed
        // every frame (800, 400, 200), and letting go after a pause does not fling.
        _dragSinceUpdate = Vec2::ZERO;
    }
    if (_inertiaScrolling && !_autoScrolling) {
        Vec2 before = _innerContainer->getPosition();
        moveInnerContainer(_inertiaVelocity * dt);
        // Raising to the power dt makes the slowdown independent of the frame rate: two short
        // frames slow it as much as one of their combined length.
        _inertiaVelocity = _inertiaVelocity * std::pow(1.0f - kInertiaDecay, dt);
        // An unchanged position means that an edge stopped the movement.
        if (_innerContainer->getPosition() == before || _inertiaVelocity.length() < kInertiaMinSpeed) {
            _inertiaScrolling = false;
            dispatchEvent(EventType::AUTOSCROLL_ENDED);
        }
        return;
    }
    if (!_autoScrolling) return;
    _autoScrollElapsed += dt;
    float t = std::min(1.0f, _autoScrollElapsed / _autoScrollDuration);
    // The attenuated curve starts fast and slows down: at half the time it has covered 1 - 0.125 =
    // 0.875 of the way.
    float eased = _autoScrollAttenuated ? 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t) : t;
    Vec2 step = _autoScrollStart + (_autoScrollTarget - _autoScrollStart) * eased;
    _innerContainer->setPosition(_autoScrollFromOutside ? step : clampInnerPosition(step));
    dispatchEvent(EventType::CONTAINER_MOVED);
    if (t >= 1.0f) {
        // Cleared before the notifications, so a listener can start a new scroll that stays
        // active.
        _autoScrolling = false;
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollFinished();
    }
}

// --- children live in the inner container

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (child == _innerContainer) return;
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    _innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

// Callers see the nodes they added, not the inner container that holds them.
Vector<Node*>& ScrollView::getChildren()
{
    return _innerContainer->getChildren();
}

const Vector<Node*>& ScrollView::getChildren() const
{
    return _innerContainer->getChildren();
}

size_t ScrollView::getChildrenCount() const
{
    return _innerContainer->getChildrenCount();
}

Node* ScrollView::getChildByName(const std::string& name) const
{
    return _innerContainer->getChildByName(name);
}

Node* ScrollView::getChildByTag(int tag) const
{
    return _innerContainer->getChildByTag(tag);
}

// --- touches

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    bool claimed = Layout::onTouchBegan(touch, event);
    // A press that misses the view leaves a running scroll alone.
    if (_hitted) {
        _touchStart = touch->getLocation();
        handlePressLogic(touch);
    }
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch ends the drag like a lifted finger, so content pulled past an edge still
    // returns.
    handleReleaseLogic(touch);
}

// Handles touches that began on a widget inside the view. Small movements stay with that widget;
// once the finger is more than kClickCancelDistance from its start, the view takes over the drag
// and keeps it until release, even if the finger comes back. A view with touch disabled passes
// everything on instead.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    switch (event) {
    case TouchEventType::BEGAN:
        _touchStart = touch->getLocation();
        _dragTakenOver = false;
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED:
        if (!_dragTakenOver && touch->getLocation().distance(_touchStart) > kClickCancelDistance) _dragTakenOver = true;
        if (_dragTakenOver) {
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        if (_dragTakenOver) sender->setHighlighted(false);
        // Also called without a takeover; the release handler does nothing then, as no drag has
        // set _scrolling.
        handleReleaseLogic(touch);
        _dragTakenOver = false;
        break;
    }
    // A view that hands its own touches on to its parents hands on its children's too: a
    // vertical list inside a page view still turns the page when the drag starts on a row.
    if (_propagateTouchEvents)
        Layout::interceptTouchEvent(event, sender, touch);
}

// A press halts any movement at once and forgets the previous drag's speed. _scrolling stays false
// until the first move, so a plain tap sends no scrolling events.
void ScrollView::handlePressLogic(Touch*)
{
    stopAutoScroll();
    _scrolling = false;
    _dragSinceUpdate = Vec2::ZERO;
    _dragVelocity = Vec2::ZERO;
}

void ScrollView::handleMoveLogic(Touch* touch)
{
    Vec2 delta = touch->getDelta();
    if (_direction == Direction::VERTICAL) delta.x = 0;
    if (_direction == Direction::HORIZONTAL) delta.y = 0;
    // Returning before _scrolling is set means that the release has no drag to finish either.
    if (_direction == Direction::NONE) return;
    if (!_scrolling) {
        _scrolling = true;
        dispatchEvent(EventType::SCROLLING_BEGAN);
    }
    // Several moves can arrive between two frames, so they are summed until update() turns them
    // into a speed.
    _dragSinceUpdate = _dragSinceUpdate + delta;
    if (_bounceEnabled) {
        pullPastEdges(delta);
        return;
    }
    moveInnerContainer(delta);
}

void ScrollView::pullPastEdges(const Vec2& delta)
{
    // Within the range the content follows the finger; past an edge it follows at half speed,
    // up to the bounce limit.
    const Vec2 before = _innerContainer->getPosition();
    const Vec2 lo = minInnerPosition();
    auto pull = [](float from, float by, float low, float limit) {
        float to = from + by;
        // Only the part beyond the edge is halved. From -10, a move of 30 reaches 20 and is shown
        // at 10; a further 20 gives 10 + 10 = 20. Moving back is halved as well while still
        // outside: from 10, a move of -4 gives 8.
        if (to > 0.0f) to = std::min(limit, std::max(from, 0.0f) + (to - std::max(from, 0.0f)) * 0.5f);
        if (to < low) to = std::max(low - limit, std::min(from, low) + (to - std::min(from, low)) * 0.5f);
        return to;
    };
    const Vec2 after(pull(before.x, delta.x, lo.x, _contentSize.width * kBounceMaxShare),
                     pull(before.y, delta.y, lo.y, _contentSize.height * kBounceMaxShare));
    if (after == before) return;
    _innerContainer->setPosition(after);
    dispatchEvent(EventType::CONTAINER_MOVED);
    dispatchEvent(EventType::SCROLLING);
}

void ScrollView::handleReleaseLogic(Touch*)
{
    if (_scrolling) {
        _scrolling = false;
        dispatchEvent(EventType::SCROLLING_ENDED);
        const Vec2 position = _innerContainer->getPosition();
        // Returning from past an edge takes precedence over inertia. Otherwise a drag slower than
        // kInertiaMinSpeed leaves the content where it is.
        if (clampInnerPosition(position) != position) {
            startAutoScrollTo(position, kBounceBackSeconds, true);
        } else if (_inertiaEnabled && _dragVelocity.length() >= kInertiaMinSpeed) {
            _inertiaScrolling = true;
            _inertiaVelocity = _dragVelocity;
        }
    }
}

} // namespace ui
} // namespace cocos2d
