#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace cocos2d {

class Touch;

enum class ResolutionPolicy {
    EXACT_FIT,     // stretch the design area over the frame
    NO_BORDER,     // fill the frame, cropping one axis
    SHOW_ALL,      // fit the whole design area, letterboxed
    FIXED_HEIGHT,  // keep the design height; the width follows the frame
    FIXED_WIDTH,   // keep the design width; the height follows the frame
};

// The drawing surface as the engine layer sees it: the frame size in pixels, the design
// resolution in points and the mapping between them. Touches arrive here in frame pixels (origin
// at the top left, y down) and are dispatched in points (origin at the bottom left, y up).
// There is no window here: the platform shell owns the surface and reports its size.
class GLView : public Ref {
public:
    static GLView* create(const std::string& name);
    static GLView* createWithRect(const std::string& name, const Rect& rect);

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The viewport inside the frame, in pixels (origin bottom left).
    const Rect& getViewPortRect() const { return _viewPort; }
    const std::string& getViewName() const { return _name; }

    // Frame pixels to design points.
    Vec2 frameToPoints(float x, float y) const;

    void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);

    // At most this many fingers are tracked at once; further touches are ignored.
    static constexpr int kMaxTouches = 10;

    ~GLView() override;

private:
    GLView() = default;
    void updateDesignResolution();
    void handleTouches(int code, int num, const intptr_t ids[], const float xs[], const float ys[]);

    std::string _name;
    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    Rect _viewPort;
    std::map<intptr_t, Touch*> _touches;  // retained
};

} // namespace cocos2d
