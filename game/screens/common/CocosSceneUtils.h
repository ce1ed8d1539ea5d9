#pragma once

#include <functional>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "engine/base/Types.h"

namespace cocos2d {
class CallFunc;
class Director;
class Node;
namespace ui {
class LoadingBar;
class Text;
}
} // namespace cocos2d

class CocosView;

// Helpers every engine-based screen leans on. Screens are laid out for a 640 x 960 design.
class CocosSceneUtils {
public:
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 960.0f;

    // Builds a layout so that the owning view sees every created node (its particle systems and
    // screen classes); null without a view or when the layout cannot be built.
    static cocos2d::Node* CreateNode(const std::string& layout, CocosView* view);
    // The same, then sizes the root and refreshes the layout rules of its direct children.
    static cocos2d::Node* CreateNodeSized(const std::string& layout, CocosView* view, const cocos2d::Size& size);
    static void RefreshLayout(cocos2d::Node* node);
    // For a frame: max(640 / frame width, 960 / frame height) and min(frame width / 640, frame
    // height / 960).
    static float ContentScaleFactorFor(const cocos2d::Size& frame);
    static float DesignFitScaleFor(const cocos2d::Size& frame);
    // The same for the director's view's frame (1 without a view).
    static float GetContentScaleFactor();
    static float GetDesignFitScale();
    // The application's engine set-up: the frame interval the screens' animations are made for,
    // the content scale factor, and the fit scale and design size the screens may ask for.
    static void SetUpDirector(cocos2d::Director* director);
    static constexpr float kFrameSeconds = 1.0f / 30.0f;
    // Moves a bar to a percentage, at once or as delay -> linear move -> delay -> completion
    // (negative delays count as 0). The step callback sees every value the bar takes.
    static void UpdateProgressBarProgress(cocos2d::ui::LoadingBar* bar, float percent, bool animate, float delayBefore,
                                          float duration, float delayAfter, cocos2d::CallFunc* completion = nullptr,
                                          const std::function<void(float)>& step = nullptr);
};

namespace Tavo {

// The node's own box (its content size from its origin) in the window.
cocos2d::Rect OwnWorldBox(const cocos2d::Node* node);
// The box a text's words need (its measured text about the widget's middle) in the window.
cocos2d::Rect NeededWorldBox(const cocos2d::ui::Text& text);
// The smallest box that holds both.
cocos2d::Rect BoxHolding(const cocos2d::Rect& a, const cocos2d::Rect& b);

// A framework point: whole pixels, origin at the top left of the framework screen, y down.
struct FrameworkPoint {
    int x = 0;
    int y = 0;
    bool operator==(const FrameworkPoint& other) const { return x == other.x && y == other.y; }
};

// Converts between engine points (y up, origin bottom left of the window) and framework
// points. Reads, at every call, the origin of the framework screen inside the view (kept by
// the widget manager the program installs as the provider) and the director's window height.
class CoordinateConverter {
public:
    static CoordinateConverter& GetInstance();
    void SetScreenOriginProvider(std::function<FrameworkPoint()> provider) { m_origin = std::move(provider); }

    FrameworkPoint ToFramework(const cocos2d::Vec2& point) const;
    cocos2d::Vec2 ToCocos(const FrameworkPoint& point) const;

private:
    CoordinateConverter() = default;
    FrameworkPoint Origin() const { return m_origin(); }
    // Unset, a conversion reports it and takes the view's own origin.
    Seam<FrameworkPoint()> m_origin{"CoordinateConverter::screenOrigin"};
};

} // namespace Tavo
