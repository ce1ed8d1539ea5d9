#pragma once

#include <functional>

#include "engine/ui/Layout.h"

namespace cocos2d {
namespace ui {

// A clipped view over a larger inner container that the player drags. Children added to the
// scroll view go into the inner container (and are found there by name).
//
// A drag that begins on a child (a button) reaches the scroll view through touch propagation;
// once it has moved more than kClickCancelDistance points the scroll view takes it over: the
// child loses its highlight, so lifting the finger cancels instead of clicking.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static constexpr float kClickCancelDistance = 10.0f;
    // Inertia: a release faster than kInertiaMinSpeed (points a second) keeps the content
    // moving, slowing by kInertiaDecay of its speed each second, until it is slower than that
    // speed or reaches an edge.
    static constexpr float kInertiaMinSpeed = 30.0f;
    static constexpr float kInertiaDecay = 0.95f;
    // Bounce: a drag may pull the content past its edges at half speed, at most this share of
    // the view's size, and it springs back over kBounceBackSeconds when released.
    static constexpr float kBounceMaxShare = 0.25f;
    static constexpr float kBounceBackSeconds = 0.3f;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _innerContainer; }
    // Never smaller than the view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void jumpToTop();
    void jumpToBottom();
    // 0 is the top (or left), 100 the bottom (or right).
    void jumpToPercentVertical(float percent);
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const { return _autoScrolling; }
    bool isScrolling() const { return _scrolling; }

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaEnabled; }
    bool isInertiaScrolling() const { return _inertiaScrolling; }
    void setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void addEventListener(const ccScrollViewCallback& callback) { _eventCallback = callback; }

    // Children live in the inner container.
    using Layout::addChild;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    size_t getChildrenCount() const override;
    Node* getChildByName(const std::string& name) const override;
    Node* getChildByTag(int tag) const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void onEnter() override;

protected:
    ScrollView() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;

    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    virtual void onAutoScrollFinished() {}
    // Called whenever the inner container has moved (drag, jump or automatic scroll).
    virtual void onInnerContainerMoved() {}
    void moveInnerContainer(const Vec2& delta);
    // A drag step with bounce on: may pull the content past its edges.
    void pullPastEdges(const Vec2& delta);
    Vec2 clampInnerPosition(const Vec2& position) const;
    void startAutoScrollTo(const Vec2& position, float seconds, bool attenuated);
    void dispatchEvent(EventType type);
    Vec2 minInnerPosition() const;

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaEnabled = true;
    bool _scrollBarEnabled = true;
    bool _scrolling = false;
    bool _dragTakenOver = false;
    Vec2 _touchStart;
    bool _autoScrolling = false;
    Vec2 _autoScrollStart, _autoScrollTarget;
    float _autoScrollDuration = 0.0f, _autoScrollElapsed = 0.0f;
    bool _autoScrollAttenuated = false;
    bool _autoScrollFromOutside = false;  // began past an edge (a bounce back): steps are not clamped
    Vec2 _dragSinceUpdate;  // drag moves since the last update
    Vec2 _dragVelocity;     // points a second, measured over the frames of the drag
    bool _inertiaScrolling = false;
    Vec2 _inertiaVelocity;
    ccScrollViewCallback _eventCallback;
};

} // namespace ui
} // namespace cocos2d
