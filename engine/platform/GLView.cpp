/*
 * Maps between frame pixels and design points and turns raw touches into dispatched events. Both
 * size setters end in updateDesignResolution, which derives the scales and viewport that
 * frameToPoints and the visible-area getters read. The three touch entry points differ only in the
 * code they hand to handleTouches, which keeps one Touch per live platform id from its begin to
 * its end.
 */
#include "engine/platform/GLView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"

namespace cocos2d {

GLView* GLView::create(const std::string& name)
{
    auto* view = new GLView();
    view->_name = name;
    // The caller must retain the view to keep it past the current pool.
    view->autorelease();
    return view;
}

GLView* GLView::createWithRect(const std::string& name, const Rect& rect)
{
    GLView* view = create(name);
    view->setFrameSize(rect.size.width, rect.size.height);
    return view;
}

GLView::~GLView()
{
    for (auto& entry : _touches) entry.second->release();
}

void GLView::setFrameSize(float width, float height)
{
    _frameSize = Size(std::max(0.0f, width), std::max(0.0f, height));
    // Until a design size is set, the first non-empty frame size serves as one, and later frame
    // changes then scale against it.
    if (_designSize.width <= 0.0f || _designSize.height <= 0.0f) _designSize = _frameSize;
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    // Written as negated comparisons so that NaN is refused too; the former design size and policy
    // stay.
    if (!(width > 0.0f) || !(height > 0.0f)) return;
    _designSize = Size(width, height);
    _policy = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution()
{
    if (_designSize.width <= 0.0f || _designSize.height <= 0.0f || _frameSize.width <= 0.0f ||
        _frameSize.height <= 0.0f) {
        // Without two non-empty areas there is no ratio, and unit scales keep the divisions
        // elsewhere valid.
        _scaleX = _scaleY = 1.0f;
        _viewPort = Rect(0, 0, _frameSize.width, _frameSize.height);
        return;
    }
    _scaleX = _frameSize.width / _designSize.width;
    _scaleY = _frameSize.height / _designSize.height;
    switch (_policy) {
    case ResolutionPolicy::EXACT_FIT:
        break;
    case ResolutionPolicy::NO_BORDER:
        // A 500x500 design in a 1000x500 frame has scales 2 and 1. The larger gives a 1000x1000
        // viewport at y -250, cropped above and below; SHOW_ALL takes 1 and gets 500x500 at x 250.
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::SHOW_ALL:
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        // Replaces the stored design width; the height is untouched, so running this again gives
        // the same scale. Rounding up keeps the frame covered: 1001 pixels at scale 2 become 501
        // points, and the viewport starts at -0.5.
        _designSize.width = std::ceil(_frameSize.width / _scaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designSize.height = std::ceil(_frameSize.height / _scaleY);
        break;
    }
    float w = _designSize.width * _scaleX, h = _designSize.height * _scaleY;
    _viewPort = Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
}

Size GLView::getVisibleSize() const
{
    if (_policy == ResolutionPolicy::NO_BORDER)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designSize;
}

Vec2 GLView::getVisibleOrigin() const
{
    // In the cropped example above, the visible size is 500x250 and its origin is (0, 125).
    if (_policy == ResolutionPolicy::NO_BORDER)
        return Vec2((_designSize.width - _frameSize.width / _scaleX) / 2,
                    (_designSize.height - _frameSize.height / _scaleY) / 2);
    return Vec2::ZERO;
}

// The result is not clamped: with the viewport at x 250 and scale 1, a touch at pixel 100 in the
// left bar gives -150.
Vec2 GLView::frameToPoints(float x, float y) const
{
    // Frame y runs down from the top; points run up from the bottom of the viewport.
    return Vec2((x - _viewPort.origin.x) / _scaleX, (_frameSize.height - y - _viewPort.origin.y) / _scaleY);
}

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[])
{
    handleTouches(0, num, ids, xs, ys);
}

void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[])
{
    handleTouches(1, num, ids, xs, ys);
}

void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[])
{
    handleTouches(2, num, ids, xs, ys);
}

// The code indexes kCodes below, so it must lie between 0 and 3.
void GLView::handleTouches(int code, int num, const intptr_t ids[], const float xs[], const float ys[])
{
    if (num <= 0 || !ids || !xs || !ys) return;
    num = std::min(num, kMaxTouches);
    std::vector<Touch*> touches;
    std::vector<Touch*> finished;
    for (int i = 0; i < num; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) continue;
        Vec2 point = frameToPoints(xs[i], ys[i]);
        auto it = _touches.find(ids[i]);
        if (code == 0) {
            // A begin ignored here leaves no entry, so later moves and ends with that id are
            // dropped as well.
            if (it != _touches.end() || static_cast<int>(_touches.size()) >= kMaxTouches) continue;
            // The lowest id no live touch uses, so ids stay small and never repeat at once.
            int freeId = 0;
            // With ids 0 and 2 live, 0 is taken and 1 is not; the break skips the increment,
            // leaving 1.
            for (bool taken = true; taken; ++freeId) {
                taken = false;
                for (const auto& entry : _touches) taken = taken || entry.second->getId() == freeId;
                if (!taken) break;
            }
            auto* touch = new Touch();
            touch->setTouchInfo(freeId, point.x, point.y);
            _touches.emplace(ids[i], touch);
            touches.push_back(touch);
        } else {
            if (it == _touches.end()) continue;  // a move or end of a touch we never began
            it->second->setTouchInfo(it->second->getId(), point.x, point.y);
            touches.push_back(it->second);
            if (code >= 2) {
                finished.push_back(it->second);
                // The entry goes before dispatch, which frees the platform id, while the finished
                // list keeps the reference until listeners have run.
                _touches.erase(it);
            }
        }
    }
    if (!touches.empty()) {
        EventTouch event;
        // The event lives on the stack, so an extra reference keeps a release during dispatch from
        // deleting it.
        event.retain();
        static const EventTouch::EventCode kCodes[] = {EventTouch::EventCode::BEGAN, EventTouch::EventCode::MOVED,
                                                       EventTouch::EventCode::ENDED, EventTouch::EventCode::CANCELLED};
        event.setEventCode(kCodes[code]);
        event.setTouches(touches);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
    // Must follow the dispatch, since the event's list still points at these touches.
    for (Touch* touch : finished) touch->release();
}

} // namespace cocos2d
