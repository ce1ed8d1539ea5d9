#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Node.h"

namespace cocos2d {

class EventListenerTouchOneByOne;
class Event;
class Touch;

namespace ui {

// The base of the UI: a node that can take touches.
//
// Touch rules: a touch-enabled widget claims a touch that begins inside it (hit test in world
// space against its content rectangle) while it and every ancestor are visible, it is enabled
// and every clipping ancestor contains the point. Swallowing (on by default) keeps the touch
// from widgets behind. While pressed the widget is highlighted as long as the finger stays
// inside; releasing inside is a click, releasing outside a cancel. With propagation on, the
// widget also passes its touches up to its widget ancestors (interceptTouchEvent), which is how
// a scroll or page view learns of a drag that began on a button inside it; a drag beyond a few
// points there takes the highlight away, so the release becomes a cancel and not a click.
//
// Renderer nodes that belong to a widget (images, labels) are protected children: drawn with
// the widget but not among its children and never found by name.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle { NONE = -1, NORMAL, HIGHLIGHT };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;
    using ccWidgetEventCallback = std::function<void(Ref*, int)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    virtual void setFlippedX(bool flipped) { _flippedX = flipped; }
    virtual void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    // The world position of the anchor point.
    Vec2 getWorldPosition() const;

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickCallback = callback; }
    void addCCSEventListener(const ccWidgetEventCallback& callback) { _eventCallback = callback; }
    // The touch callback given (empty when none), for a stand-in that passes its touches on.
    const ccWidgetTouchCallback& getTouchEventListener() const { return _touchCallback; }
    const ccWidgetClickCallback& getClickEventListener() const { return _clickCallback; }
    // Name and kind ("Touch", "Click", "Event") of the layout callback bound at load.
    void setCallbackName(const std::string& name) { _callbackName = name; }
    const std::string& getCallbackName() const { return _callbackName; }
    void setCallbackType(const std::string& type) { _callbackType = type; }
    const std::string& getCallbackType() const { return _callbackType; }

    virtual bool hitTest(const Vec2& worldPoint) const;
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A descendant's touch passed up; the default passes it on to this widget's widget parent.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    Widget* getWidgetParent() const;

    // A copy of this widget and its widget children, with the same properties and listeners.
    Widget* clone();

    // With "ignore" on (the default for images and text) the content size follows the renderer.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setContentSize(const Size& size) override;
    const Size& getCustomSize() const { return _customSize; }
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    virtual Node* getVirtualRenderer() { return this; }

    void addProtectedChild(Node* child, int localZOrder = 0);
    void removeProtectedChild(Node* child);
    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

protected:
    Widget();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model) {}
    virtual void copyClonedWidgetChildren(Widget* model);
    void copyProperties(Widget* model);
    virtual void onSizeChanged();
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    void updateBrightState();
    void registerTouchListener();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    void visitChildren(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    void sortProtectedChildren();
    bool isAncestorsVisible() const { return isVisibleInTree(); }

    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _flippedX = false, _flippedY = false;
    bool _ignoreSize = false;
    bool _hitted = false;
    Size _customSize;
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
    ccWidgetTouchCallback _touchCallback;
    ccWidgetClickCallback _clickCallback;
    ccWidgetEventCallback _eventCallback;
    std::string _callbackName, _callbackType;
    EventListenerTouchOneByOne* _touchListener = nullptr;  // retained
    Vector<Node*> _protectedChildren;
    bool _protectedReorderDirty = false;
};

} // namespace ui
} // namespace cocos2d
