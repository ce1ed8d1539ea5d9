/*
 * Builds node trees for views, sets the director's scales from the window frame, animates progress
 * bars and converts boxes and points between coordinate systems. The scale getters share one check
 * of the director's view and fall back to 1 without a usable frame. The box helpers all answer in
 * window coordinates, so their results can be compared or joined directly.
 */
#include "game/screens/common/CocosSceneUtils.h"

#include <algorithm>

#include "engine/2d/Action.h"
#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/platform/GLView.h"
#include "engine/ui/Controls.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Text.h"
#include "game/screens/framework/CocosView.h"

cocos2d::Node* CocosSceneUtils::CreateNode(const std::string& layout, CocosView* view)
{
    if (!view) return nullptr;
    // The two calls bracket the load, during which the loader's callback hands created nodes to
    // the view.
    view->BeginTreeBuild();
    cocos2d::Node* root = cocos2d::CSLoader::createNode(layout, [view](cocos2d::Ref* node) { view->OnNodeCreated(node); });
    view->EndTreeBuild();
    return root;
}

cocos2d::Node* CocosSceneUtils::CreateNodeSized(const std::string& layout, CocosView* view, const cocos2d::Size& size)
{
    cocos2d::Node* root = CreateNode(layout, view);
    if (!root) return nullptr;
    // The size must be set before the layout pass, which places the children by it.
    root->setContentSize(size);
    cocos2d::ui::Helper::doLayout(root);
    return root;
}

void CocosSceneUtils::RefreshLayout(cocos2d::Node* node)
{
    if (!node) return;
    cocos2d::ui::LayoutComponent::bindLayoutComponent(node)->refreshLayout();
}

float CocosSceneUtils::ContentScaleFactorFor(const cocos2d::Size& frame)
{
    // The larger ratio wins, making this the reciprocal of DesignFitScaleFor. A frame twice the
    // design width and three times its height gives max(1/2, 1/3) = 0.5 here and min(2, 3) = 2
    // there.
    return std::max(kDesignWidth / frame.width, kDesignHeight / frame.height);
}

float CocosSceneUtils::DesignFitScaleFor(const cocos2d::Size& frame)
{
    return std::min(frame.width / kDesignWidth, frame.height / kDesignHeight);
}

namespace {

const cocos2d::GLView* DirectorView()
{
    const cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    // A frame with a zero side counts as no view, which keeps ContentScaleFactorFor from dividing
    // by zero.
    return view && view->getFrameSize().width > 0.0f && view->getFrameSize().height > 0.0f ? view : nullptr;
}

}  // namespace

float CocosSceneUtils::GetContentScaleFactor()
{
    const cocos2d::GLView* view = DirectorView();
    return view ? ContentScaleFactorFor(view->getFrameSize()) : 1.0f;
}

float CocosSceneUtils::GetDesignFitScale()
{
    const cocos2d::GLView* view = DirectorView();
    return view ? DesignFitScaleFor(view->getFrameSize()) : 1.0f;
}

void CocosSceneUtils::SetUpDirector(cocos2d::Director* director)
{
    director->setAnimationInterval(kFrameSeconds);
    // Both scales are read from the shared Director's view, so that view has to exist by now or
    // they become 1.
    director->setContentScaleFactor(GetContentScaleFactor());
    director->setDesignFitScale(GetDesignFitScale());
    director->setDesignReferenceSize(cocos2d::Size(kDesignWidth, kDesignHeight));
}

void CocosSceneUtils::UpdateProgressBarProgress(cocos2d::ui::LoadingBar* bar, float percent, bool animate,
                                                float delayBefore, float duration, float delayAfter,
                                                cocos2d::CallFunc* completion, const std::function<void(float)>& step)
{
    if (!bar) return;
    const float current = bar->getPercent();
    if (!animate) {
        bar->setPercent(percent);
        if (step) step(percent);
        if (completion) completion->execute();
        return;
    }
    // Already at the target: completion runs at once, with no delays and no step call.
    if (current == percent) {
        if (completion) completion->execute();
        return;
    }
    cocos2d::Vector<cocos2d::FiniteTimeAction*> actions;
    if (delayBefore > 0.0f) actions.pushBack(cocos2d::DelayTime::create(delayBefore));
    // The action outlives this call, so the lambda needs its own copy of step rather than the
    // caller's reference.
    std::function<void(float)> stepCopy = step;
    actions.pushBack(cocos2d::ActionFloat::create(duration, current, percent, [bar, stepCopy](float value) {
        bar->setPercent(value);
        if (stepCopy) stepCopy(value);
    }));
    if (delayAfter > 0.0f) actions.pushBack(cocos2d::DelayTime::create(delayAfter));
    // Completion runs last: delays of 0.5 and 0.25 around a duration of 1 put it at 1.75 seconds.
    if (completion) actions.pushBack(completion);
    bar->runAction(cocos2d::Sequence::create(actions));
}

namespace Tavo {

namespace {

// A box in the node's own points, in the window's.
cocos2d::Rect WorldBox(const cocos2d::Node* node, const cocos2d::Rect& local)
{
    // The result is an upright box, so for a rotated node it is the larger box enclosing the
    // turned corners.
    return cocos2d::RectApplyAffineTransform(local, node->getNodeToWorldTransform());
}

}  // namespace

cocos2d::Rect OwnWorldBox(const cocos2d::Node* node)
{
    const cocos2d::Size& size = node->getContentSize();
    return WorldBox(node, cocos2d::Rect(0, 0, size.width, size.height));
}

// The smallest box around both, including any gap between them: spans 0 to 10 and 15 to 20 give 0
// to 20. An empty box still counts by its position.
cocos2d::Rect BoxHolding(const cocos2d::Rect& a, const cocos2d::Rect& b)
{
    const float left = std::min(a.getMinX(), b.getMinX()), bottom = std::min(a.getMinY(), b.getMinY());
    return cocos2d::Rect(left, bottom, std::max(a.getMaxX(), b.getMaxX()) - left,
                         std::max(a.getMaxY(), b.getMaxY()) - bottom);
}

// Centres the needed size on the text's own box. An own width of 100 and a needed width of 140
// start at -20, overhanging by 20 on each side.
cocos2d::Rect NeededWorldBox(const cocos2d::ui::Text& text)
{
    const cocos2d::Size& own = text.getContentSize();
    const cocos2d::Size needed = text.getAutoRenderSize();
    return WorldBox(&text, cocos2d::Rect((own.width - needed.width) / 2, (own.height - needed.height) / 2, needed.width,
                                         needed.height));
}

CoordinateConverter& CoordinateConverter::GetInstance()
{
    // Never deleted, so it remains usable while other statics are being destroyed.
    static CoordinateConverter* instance = new CoordinateConverter();
    return *instance;
}

// Flips y, which runs up in cocos and down in the framework, then takes off the origin. With
// height 768 and origin (10, 20), point (110, 700) becomes (100, 48). The casts drop fractions
// towards zero.
FrameworkPoint CoordinateConverter::ToFramework(const cocos2d::Vec2& point) const
{
    const FrameworkPoint origin = Origin();
    const float height = cocos2d::Director::getInstance()->getWinSize().height;
    FrameworkPoint out;
    out.x = static_cast<int>(point.x - static_cast<float>(origin.x));
    out.y = static_cast<int>((height - point.y) - static_cast<float>(origin.y));
    return out;
}

// Reverses ToFramework: (100, 48) in the same setting gives (110, 700) again. Fractions dropped
// there do not come back.
cocos2d::Vec2 CoordinateConverter::ToCocos(const FrameworkPoint& point) const
{
    const FrameworkPoint origin = Origin();
    const float height = cocos2d::Director::getInstance()->getWinSize().height;
    return cocos2d::Vec2(static_cast<float>(point.x + origin.x), height - static_cast<float>(point.y + origin.y));
}

} // namespace Tavo
