/*
 * Runs two tutorial pointers, a hand that loops one of five gestures and an arrow that follows a
 * target widget. Each holds its own retained timeline from LoadMembers until the view unloads or
 * the object dies. PointAt only stores the target and side, turns the arrow and starts its loop;
 * placing and showing it is left to UpdatePosition, which runs while the arrow is attached to the
 * scene. Hide clears the target, so later updates keep the arrow hidden.
 */
#include "game/screens/common/TutorialPointers.h"

#include "engine/base/Director.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Layout.h"

namespace {

struct HandAnimation {
    const char* animation;
    const char* panel;
};
// Each animation moves the hand in its own panel, so the two names of a row must stay together.
const HandAnimation kHandAnimations[] = {{"animation_LeftToRight", "Panel_LeftToRight"},
                                         {"animation_RightToLeft", "Panel_RightToLeft"},
                                         {"animation_TopToBottom", "Panel_TopToBottom"},
                                         {"animation_BottomToTop", "Panel_BottomToTop"},
                                         {"animation_Tap", "Panel_Tap"}};

cocostudio::timeline::ActionTimeline* LoadPointerTimeline(const char* layout)
{
    cocostudio::timeline::ActionTimeline* timeline = cocos2d::CSLoader::createTimeline(layout);
    // Keeps the timeline alive between runs, because the node holds it only while it is running as
    // an action.
    if (timeline) timeline->retain();
    return timeline;
}

void ReleasePointerTimeline(cocostudio::timeline::ActionTimeline*& timeline)
{
    // The pointer comes in by reference and ends as null, so the destructor can follow
    // OnViewUnloaded without a second release.
    if (!timeline) return;
    timeline->stop();
    timeline->release();
    timeline = nullptr;
}

// Loops a named animation of the layer's own timeline; nothing when the timeline lacks it.
void LoopAnimation(cocos2d::Node* layer, cocostudio::timeline::ActionTimeline* timeline, const std::string& name)
{
    // Returns before anything is stopped, so an unknown name leaves the current loop running.
    if (!timeline || timeline->getAnimationInfoCount() == 0 || !timeline->IsAnimationInfoExists(name)) return;
    layer->stopAllActions();
    layer->runAction(timeline);
    timeline->play(name, true);
}

} // namespace

// --- the hand ----------------------------------------------------------------------------------

CLTipHand::~CLTipHand()
{
    ReleasePointerTimeline(m_timeline);
}

void CLTipHand::LoadMembers()
{
    // Loading again would otherwise leak the timeline retained the last time.
    ReleasePointerTimeline(m_timeline);
    m_timeline = LoadPointerTimeline(kLayout);
    if (cocos2d::Node* panel = getChildByName("Panel_6")) panel->setVisible(false);
}

void CLTipHand::OnViewUnloaded()
{
    ReleasePointerTimeline(m_timeline);
}

void CLTipHand::PlayAnimation(const std::string& name)
{
    // Shows the matching panel and hides the other four: "animation_Tap" leaves only Panel_Tap
    // visible. A name outside the table hides all five.
    for (const HandAnimation& row : kHandAnimations)
        if (cocos2d::Node* panel = getChildByName(row.panel)) panel->setVisible(name == row.animation);
    LoopAnimation(this, m_timeline, name);
}

// --- the arrow ---------------------------------------------------------------------------------

CLArrow::~CLArrow()
{
    ReleasePointerTimeline(m_timeline);
}

void CLArrow::LoadMembers()
{
    m_panel = dynamic_cast<cocos2d::ui::Layout*>(getChildByName("Panel_Arrow"));
    ReleasePointerTimeline(m_timeline);
    m_timeline = LoadPointerTimeline(kLayout);
    m_target = nullptr;
    m_side = kNone;
}

void CLArrow::OnViewUnloaded()
{
    ReleasePointerTimeline(m_timeline);
}

void CLArrow::AttachToScene()
{
    // No interval is given, so it runs every frame and keeps up with a target that moves.
    schedule([this](float) { UpdatePosition(); }, kUpdateKey);
}

void CLArrow::DetachFromScene()
{
    unschedule(kUpdateKey);
}

void CLArrow::PlayAnimation(const std::string& name)
{
    LoopAnimation(this, m_timeline, name);
}

void CLArrow::PointAt(int side, cocos2d::ui::Widget* target)
{
    // kNone is ignored and leaves the current target in place; Hide is the way to stop pointing.
    if (side == kNone) return;
    m_side = side;
    m_target = target;
    // The anchor at the top centre is the arrow's tip, so turning pivots on it and the position
    // set later is the point touched.
    setAnchorPoint(cocos2d::Vec2(0.5f, 1.0f));
    TurnTo(side);
    PlayAnimation("animation_BottomToTop");
}

void CLArrow::TurnTo(int side)
{
    m_shownSide = side;
    // Unturned, the arrow points up, which suits a place below the target. Rotation is clockwise:
    // 90 points right from the left side, 270 left from the right side and 180 down from above.
    setRotation(side == kLeft ? 90.0f : side == kRight ? 270.0f : side == kAbove ? 180.0f : 0.0f);
}

void CLArrow::UpdatePosition()
{
    // Looks at the target's own flag, not at its parents'. The arrow returns by itself once the
    // target is visible again.
    if (!m_target || !m_target->isVisible()) {
        setVisible(false);
        return;
    }
    const cocos2d::Vec2 p = m_target->getWorldPosition();
    const float w = m_target->getContentSize().width * m_target->getScaleX();
    const float h = m_target->getContentSize().height * m_target->getScaleY();
    const cocos2d::Vec2 anchor = m_target->getAnchorPoint();
    // The world position is that of the anchor, so the offset to the centre depends on it: with
    // p.x 100, anchor 0 and width 200 the middle is at 200. Only the target's own scale enters the
    // size.
    const cocos2d::Vec2 middle(p.x + (0.5f - anchor.x) * w, p.y + (0.5f - anchor.y) * h);
    const auto pointFrom = [&](int side) {
        cocos2d::Vec2 point = middle;
        switch (side) {
        case kLeft:
            point.x -= w * 0.5f;
            break;
        case kRight:
            point.x += w * 0.5f;
            break;
        case kAbove:
            point.y += h * 0.5f;
            break;
        case kBelow:
            point.y -= h * 0.5f;
            break;
        default:
            break;
        }
        return point;
    };
    // The arrow reaches its length away from the target's edge, and its bob further: on a side
    // where that runs out of the window (under a button at the window's bottom) it points from
    // the opposite side.
    const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
    // The height serves for all four sides, because the arrow is turned to lie along the direction
    // it points.
    const float reach = getContentSize().height * getScaleY() + kBobReach;
    const auto leaves = [&](int side) {
        const cocos2d::Vec2 point = pointFrom(side);
        switch (side) {
        case kLeft:
            return point.x - reach < 0.0f;
        case kRight:
            return point.x + reach > window.width;
        case kAbove:
            return point.y + reach > window.height;
        case kBelow:
            return point.y - reach < 0.0f;
        default:
            return false;
        }
    };
    const int opposite = m_side == kLeft ? kRight : m_side == kRight ? kLeft : m_side == kAbove ? kBelow : kAbove;
    // Flips only when the opposite side has room, else the requested side stays. Below a button
    // whose lower edge is at 60, a reach of 150 ends at -90, so the arrow goes above if it fits
    // there. Starting from m_side each time lets it return once there is room.
    const int side = leaves(m_side) && !leaves(opposite) ? opposite : m_side;
    if (side != m_shownSide)
        TurnTo(side);
    setPosition(pointFrom(side));
    setVisible(true);
}

void CLArrow::Hide()
{
    m_target = nullptr;
    m_side = kNone;
    m_shownSide = kNone;
    if (m_panel) m_panel->setRotation(0.0f);
    setVisible(false);
    // Stopped but not released, so a later PointAt can play it again.
    if (m_timeline) m_timeline->stop();
}

void RegisterTutorialPointerReaders()
{
    RegisterScreenReader<CLTipHand>("CLTipHand");
    RegisterScreenReader<CLArrow>("CLArrow");
}
