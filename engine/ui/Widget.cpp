/*
 * Turns raw touches into highlight changes, touch callbacks and clicks, and manages a widget's
 * size, cloning and renderer nodes. A listener held by the widget feeds the four touch handlers;
 * they share the highlight flag, which decides at release between a click and a cancel, and pass
 * events up the chain of widget parents. Protected children live in a list of their own, so
 * entering, leaving, cleanup, tinting and drawing each have to walk that list beside the normal
 * children.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/base/EventDispatcher.h"
#include "engine/ui/Layout.h"

namespace cocos2d {
namespace ui {

Widget::Widget() = default;

Widget::~Widget()
{
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
    // Renderers are released while the list still holds them; clearing the list drops its
    // references afterwards.
    for (Node* child : _protectedChildren) releaseRenderer(child);
    _protectedChildren.clear();
}

Widget* Widget::create()
{
    return InitAndAutorelease(new Widget());
}

bool Widget::init()
{
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// --- touch state

void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        registerTouchListener();
    } else if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

// Does nothing when a listener exists, so enabling touch and entering the scene can both call it
// without registering twice.
void Widget::registerTouchListener()
{
    if (_touchListener) return;
    {
        _touchListener = EventListenerTouchOneByOne::create();
        // Keeps the listener alive beyond its autorelease, as the widget goes on using the
        // pointer; each path that drops it pairs this with a release.
        _touchListener->retain();
        _touchListener->setSwallowTouches(_swallowTouches);
        // The callbacks capture a bare pointer to the widget, which is why the destructor takes
        // the listener off the dispatcher.
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    }
}

void Widget::setSwallowTouches(bool swallow)
{
    _swallowTouches = swallow;
    // The listener got its own copy of the flag when it was created, so a later change must be
    // handed to it too.
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled)
{
    _enabled = enabled;
    updateBrightState();
}

void Widget::setBright(bool bright)
{
    _bright = bright;
    updateBrightState();
}

void Widget::setHighlighted(bool highlighted)
{
    // Moves set the highlight again and again; this return keeps the press-state hooks from
    // running unless the state changes.
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    updateBrightState();
}

// Disabled or not bright wins over highlighted: an enabled widget with bright off shows the
// disabled look even while pressed. Bright affects the look only, since the check when a touch
// begins reads the enabled flag.
void Widget::updateBrightState()
{
    if (!_enabled || !_bright)
        onPressStateChangedToDisabled();
    else if (_highlighted)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

Vec2 Widget::getWorldPosition() const
{
    // The position is in the parent's space, so the parent does the conversion; without a parent
    // it is returned as it stands.
    return _parent ? _parent->convertToWorldSpace(_position) : _position;
}

Widget* Widget::getWidgetParent() const
{
    return dynamic_cast<Widget*>(_parent);
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    // Testing in local space takes scale and rotation into account: on an unrotated widget 100
    // wide at scale 2, a point 150 world units from its left edge becomes 75 and is inside.
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const
{
    // Walks all ancestors, not just widgets, so a clipping layout above a plain node still counts.
    for (Node* node = _parent; node; node = node->getParent()) {
        auto* layout = dynamic_cast<Layout*>(node);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    _hitted = false;
    // Recorded before the checks, so it changes even for a touch that is refused.
    _touchBeganPosition = touch->getLocation();
    if (!isAncestorsVisible() || !_enabled || !hitTest(_touchBeganPosition) ||
        !isClippingParentContainsPoint(_touchBeganPosition))
        return false;
    _hitted = true;
    // Retained for the callbacks: a listener may remove this widget from its parent.
    RefPtr<Widget> self(this);
    setHighlighted(true);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    if (_touchCallback) _touchCallback(this, TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    RefPtr<Widget> self(this);
    _touchMovePosition = touch->getLocation();
    // Set before the event goes up, so an ancestor that takes over the drag can clear the
    // highlight afterwards. The next move inside the widget sets it again.
    setHighlighted(hitTest(_touchMovePosition));
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    if (_touchCallback) _touchCallback(this, TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    RefPtr<Widget> self(this);
    _touchEndPosition = touch->getLocation();
    // Ancestors hear of the end first, so a scroll view that took over the drag has already
    // removed the highlight when the release is judged.
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Read after the ancestors have answered and before the next line clears it.
    bool inside = _highlighted;
    setHighlighted(false);
    if (inside)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    RefPtr<Widget> self(this);
    setHighlighted(false);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    cancelUpEvent();
}

void Widget::releaseUpEvent()
{
    // The touch callback hears the end before the click callback runs; a cancel reaches the touch
    // callback alone.
    if (_touchCallback) _touchCallback(this, TouchEventType::ENDED);
    if (_clickCallback) _clickCallback(this);
}

void Widget::cancelUpEvent()
{
    if (_touchCallback) _touchCallback(this, TouchEventType::CANCELED);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    // Starts at the parent, so a widget never intercepts its own touch. The chain stops at the
    // first parent that isn't a widget, and the sender stays the widget that was touched.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

// --- cloning

Widget* Widget::clone()
{
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance()
{
    return Widget::create();
}

// Children that aren't widgets are skipped, and a widget whose clone is null is left out together
// with its subtree.
void Widget::copyClonedWidgetChildren(Widget* model)
{
    for (Node* child : model->getChildren())
        if (auto* widget = dynamic_cast<Widget*>(child))
            if (Widget* copy = widget->clone()) addChild(copy, widget->getLocalZOrder(), widget->getName());
}

void Widget::copyProperties(Widget* model)
{
    setName(model->getName());
    setTag(model->getTag());
    setAnchorPoint(model->getAnchorPoint());
    setIgnoreAnchorPointForPosition(model->_ignoreAnchorPointForPosition);
    // The mode comes first because setContentSize chooses by it between the given size and the
    // renderer's.
    ignoreContentAdaptWithSize(model->_ignoreSize);
    setContentSize(model->_ignoreSize ? model->getContentSize() : model->_customSize);
    setPosition(model->getPosition());
    setPositionZ(model->getPositionZ());
    setLocalZOrder(model->getLocalZOrder());
    setScale(model->getScaleX(), model->getScaleY());
    setRotation(model->getRotation());
    setVisible(model->isVisible());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setOpacity(model->getOpacity());
    setColor(model->getColor());
    setRenderPass(model->getRenderPass());
    setSwallowTouches(model->_swallowTouches);
    setTouchEnabled(model->_touchEnabled);
    setPropagateTouchEvents(model->_propagateTouchEvents);
    setEnabled(model->_enabled);
    setBright(model->_bright);
    setFlippedX(model->_flippedX);
    setFlippedY(model->_flippedY);
    _touchCallback = model->_touchCallback;
    _clickCallback = model->_clickCallback;
    _eventCallback = model->_eventCallback;
    _callbackName = model->_callbackName;
    _callbackType = model->_callbackType;
    // Runs last, so an override finds the common properties already in place.
    copySpecialProperties(model);
}

// --- size

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    // The custom size is kept while ignored: with 200x50 custom and a 64x64 renderer the content
    // is 64x64, and turning the mode off brings back 200x50.
    _ignoreSize = ignore;
    Node::setContentSize(ignore ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

void Widget::setContentSize(const Size& size)
{
    _customSize = size;
    Node::setContentSize(_ignoreSize ? getVirtualRendererSize() : size);
    onSizeChanged();
}

void Widget::onSizeChanged() {}

// --- protected children

void Widget::addProtectedChild(Node* child, int localZOrder)
{
    // A node that already has a parent is refused, so it can't end up owned twice.
    if (!child || child->getParent()) return;
    _protectedChildren.pushBack(child);
    child->setLocalZOrder(localZOrder);
    adoptRenderer(child);
    _protectedReorderDirty = true;
    // A child added late missed earlier opacity, color and enter calls, so it is brought up to
    // date here.
    child->updateDisplayedOpacity(_displayedOpacity);
    child->updateDisplayedColor(_displayedColor);
    if (_running) child->onEnter();
}

void Widget::removeProtectedChild(Node* child)
{
    long index = _protectedChildren.getIndex(child);
    if (index < 0) return;
    if (_running) child->onExit();
    child->cleanup();
    releaseRenderer(child);
    // Erased last, because the list may hold the final reference and the steps above still use the
    // child.
    _protectedChildren.erase(static_cast<size_t>(index));
}

void Widget::sortProtectedChildren()
{
    if (!_protectedReorderDirty) return;
    // Stable, so children with equal z keep the order they were added in.
    std::stable_sort(_protectedChildren.raw().begin(), _protectedChildren.raw().end(),
                     [](const Node* l, const Node* r) { return l->getLocalZOrder() < r->getLocalZOrder(); });
    _protectedReorderDirty = false;
}

void Widget::visitChildren(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    // Renderers with negative z, then the widget's own renderers, then its children.
    sortProtectedChildren();
    // Both loops share the index: with z values -2, -1, 0 and 3 the first stops at 2, the widget
    // draws, and the second goes on from there.
    size_t i = 0;
    for (; i < _protectedChildren.size() && _protectedChildren.at(i)->getLocalZOrder() < 0; ++i)
        _protectedChildren.at(i)->visit(renderer, transform, flags);
    // The pass check covers only the widget's own drawing; children are visited regardless.
    if (shouldDrawInCurrentPass(renderer)) draw(renderer, transform, flags);
    for (; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->visit(renderer, transform, flags);
    sortAllChildren();
    for (Node* child : _children) child->visit(renderer, transform, flags);
}

void Widget::onEnter()
{
    // Needed when the widget is added again, since cleanup gave up the listener but left touch
    // enabled.
    if (_touchEnabled) registerTouchListener();
    Node::onEnter();
    for (Node* child : _protectedChildren)
        if (!child->isRunning()) child->onEnter();
}

void Widget::onExit()
{
    // The running checks here and in onEnter keep a child from getting the same call twice.
    for (Node* child : _protectedChildren)
        if (child->isRunning()) child->onExit();
    Node::onExit();
}

void Widget::cleanup()
{
    Node::cleanup();
    for (Node* child : _protectedChildren) child->cleanup();
    // The dispatcher dropped the touch listener with the node's other listeners; a widget that
    // is added again gets a new one when it enters.
    if (_touchListener) {
        _touchListener->release();
        _touchListener = nullptr;
    }
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // The base call comes first, as it updates the displayed value handed to the protected
    // children; color works the same way.
    Node::updateDisplayedOpacity(parentOpacity);
    for (Node* child : _protectedChildren) child->updateDisplayedOpacity(_displayedOpacity);
}

void Widget::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    for (Node* child : _protectedChildren) child->updateDisplayedColor(_displayedColor);
}

} // namespace ui
} // namespace cocos2d
