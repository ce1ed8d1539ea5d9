#include "game/screens/common/CLToolTip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

namespace {

CLToolTip* g_currentToolTip = nullptr;
bool g_hideOnTouch = true;
const char* const kAutoHideKey = "CLToolTip.autoHide";

bool HoldsTheWindow(const cocos2d::Rect& box, const cocos2d::Size& window)
{
    return box.getMinX() <= 0 && box.getMinY() <= 0 && box.getMaxX() >= window.width && box.getMaxY() >= window.height;
}

// Whether a node paints or dims the whole window: what was drawn before it is a screen under a
// page or a popup's scrim, out of the player's reach while it stands.
bool HidesWhatIsUnder(const cocos2d::Node* node, const cocos2d::Size& window)
{
    bool paints = false;
    if (const auto* panel = dynamic_cast<const cocos2d::ui::Layout*>(node))
        paints = !panel->getBackGroundImageFile().empty() ||
                 (panel->getBackGroundColorType() != cocos2d::ui::Layout::BackGroundColorType::NONE &&
                  panel->getBackGroundColorOpacity() > 0);
    else if (const auto* image = dynamic_cast<const cocos2d::ui::ImageView*>(node))
        paints = !image->getTextureFile().empty();
    return paints && HoldsTheWindow(OwnWorldBox(node), window);
}

// The boxes a bubble must leave in sight, in the window: every shown text (the box its words
// need) and every shown button the player may tap, of what is drawn on top (what a full-window
// page or scrim stands over is left out). `anchor`'s own box counts, less the depth a bubble
// shown at one of its edges overlaps it; the bubble itself does not.
void CollectWhatMustShow(const cocos2d::Node* node, const cocos2d::Node* tip, const cocos2d::Node* anchor,
                         const cocos2d::Size& window, std::vector<cocos2d::Rect>& boxes)
{
    if (!node || node == tip || !node->isVisible() || node->getOpacity() == 0)
        return;
    if (const auto* text = dynamic_cast<const cocos2d::ui::Text*>(node)) {
        if (!text->getString().empty())
            boxes.push_back(NeededWorldBox(*text));
        return;
    }
    const cocos2d::Size& size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        if (HidesWhatIsUnder(node, window))
            boxes.clear();
        else if (node == anchor) {
            cocos2d::Rect box = OwnWorldBox(node);
            const float insetX = std::min(CLToolTip::kAboveOverlap, box.size.width / 2);
            const float insetY = std::min(CLToolTip::kAboveOverlap, box.size.height / 2);
            boxes.push_back(cocos2d::Rect(box.origin.x + insetX, box.origin.y + insetY, box.size.width - 2 * insetX,
                                          box.size.height - 2 * insetY));
        } else if (dynamic_cast<const cocos2d::ui::Button*>(node))
            boxes.push_back(OwnWorldBox(node));
    }
    // In drawing order: by z order, then as added.
    std::vector<const cocos2d::Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(), [](const cocos2d::Node* a, const cocos2d::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    for (const cocos2d::Node* child : children)
        CollectWhatMustShow(child, tip, anchor, window, boxes);
}

// The box of what must show that stands on the control's box (its label, drawn on it or over
// it), less the control's own; false for none.
bool LabelBox(const cocos2d::Rect& control, const std::vector<cocos2d::Rect>& boxes, cocos2d::Rect& label)
{
    const float insetX = std::min(CLToolTip::kAboveOverlap, control.size.width / 2);
    const float insetY = std::min(CLToolTip::kAboveOverlap, control.size.height / 2);
    const cocos2d::Rect own(control.origin.x + insetX, control.origin.y + insetY, control.size.width - 2 * insetX,
                            control.size.height - 2 * insetY);
    bool found = false;
    for (const cocos2d::Rect& box : boxes) {
        if (box.equals(own) ||
            std::min(box.getMaxX(), control.getMaxX()) <= std::max(box.getMinX(), control.getMinX()) ||
            std::min(box.getMaxY(), control.getMaxY()) <= std::max(box.getMinY(), control.getMinY()))
            continue;
        label = found ? BoxHolding(label, box) : box;
        found = true;
    }
    return found;
}

// How much of what must show a bubble in this box covers.
float CoveredArea(const cocos2d::Rect& bubble, const std::vector<cocos2d::Rect>& boxes)
{
    float area = 0;
    for (const cocos2d::Rect& box : boxes) {
        const float width = std::min(bubble.getMaxX(), box.getMaxX()) - std::max(bubble.getMinX(), box.getMinX());
        const float height = std::min(bubble.getMaxY(), box.getMaxY()) - std::max(bubble.getMinY(), box.getMinY());
        if (width > 0 && height > 0)
            area += width * height;
    }
    return area;
}

// The box moved sideways until all of its width shows, as a bubble beside a control at the
// window's edge is.
cocos2d::Rect KeptInsideSideways(cocos2d::Rect box, float windowWidth)
{
    if (box.size.width <= windowWidth) {
        if (box.getMinX() < 0)
            box.origin.x = 0;
        else if (box.getMaxX() > windowWidth)
            box.origin.x = windowWidth - box.size.width;
    }
    return box;
}

} // namespace

CLToolTip* CLToolTip::GetCurrent()
{
    return g_currentToolTip;
}

void CLToolTip::SetHideOnTouch(bool hide)
{
    g_hideOnTouch = hide;
}

CLToolTip* CLToolTip::CreateCurrent()
{
    Hide();
    cocos2d::Node* node = cocos2d::CSLoader::createNode(CocosAssetPaths::GetInstance().Path(CocosAsset::kToolTip));
    auto* tip = dynamic_cast<CLToolTip*>(node);
    g_currentToolTip = tip;
    return tip;
}

bool CLToolTip::Show(cocos2d::Node* anchor, const std::string& text, bool flip, bool above, float xFactor)
{
    CLToolTip* tip = CreateCurrent();
    cocos2d::Scene* root = CocosSceneManager::GetInstance()->GetSceneRoot();
    if (!tip || !anchor || !root) {
        g_currentToolTip = nullptr;
        return true;
    }
    // A flipped bubble opens upwards from the point it is placed at, the other hangs down from it:
    // one shown above its control stands over it, its lower edge kAboveOverlap into the control's
    // top, and leaves the control's label and its neighbours' in sight.
    tip->setAnchorPoint(cocos2d::Vec2(0.5f, flip ? 0.0f : 1.0f));
    tip->setPosition(cocos2d::Vec2(0, 0));
    tip->m_anchorBox = OwnWorldBox(anchor);
    tip->m_anchorName = anchor->getName();
    tip->retain();
    anchor->addChild(tip);
    const cocos2d::Vec2 corner = tip->getWorldPosition();
    anchor->removeChild(tip, false);
    root->addChild(tip, CocosSceneManager::GetDepthValue("Nearest"));
    tip->release();
    tip->setPosition(corner);
    tip->setPositionZ(0.0f);
    tip->setPositionX(corner.x + anchor->getContentSize().width * anchor->getScaleX() * xFactor);
    tip->SetText(text, flip);
    if (flip) tip->setFlippedY(true);
    if (above) tip->setPositionY(tip->getPositionY() + anchor->getContentSize().height * anchor->getScaleY() - kAboveOverlap);
    tip->KeepInsideTheWindow();
    // One hanging from a place of a row (the currency panel's) stays under or over it: beside it,
    // it would stand over the row's other places.
    tip->StandClear(anchor, root, flip, flip || above);
    tip->ScheduleAutoHide();
    return true;
}

void CLToolTip::ShowAt(const std::pair<float, float>& position, const std::string& text)
{
    CLToolTip* tip = CreateCurrent();
    cocos2d::Scene* root = CocosSceneManager::GetInstance()->GetSceneRoot();
    if (!tip || !root) {
        g_currentToolTip = nullptr;
        return;
    }
    tip->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    root->addChild(tip, CocosSceneManager::GetDepthValue("Nearest"));
    tip->setPositionZ(0.0f);
    tip->setPosition(cocos2d::Vec2(root->getContentSize().width * root->getScaleX() * position.first,
                                   root->getContentSize().height * root->getScaleY() * position.second));
    tip->SetText(text, false);
    tip->KeepInsideTheWindow();
    tip->ScheduleAutoHide();
}

void CLToolTip::KeepInsideTheWindow()
{
    // A bubble beside a control at the window's edge (the main menu's outer feature buttons) is
    // moved along the edge until all of it shows.
    if (!m_background) return;
    const cocos2d::Rect box = OwnWorldBox(m_background);
    const float shift =
        KeptInsideSideways(box, cocos2d::Director::getInstance()->getWinSize().width).origin.x - box.origin.x;
    if (shift != 0)
        MoveInTheWindow(cocos2d::Vec2(shift, 0));
}

void CLToolTip::MoveInTheWindow(const cocos2d::Vec2& shift)
{
    // In the parent's points: its scale along x serves both axes, as the scene root is scaled alike.
    const cocos2d::Node* parent = getParent();
    const float scale = parent ? parent->getNodeToWorldTransform().a : 1.0f;
    if (scale != 0)
        setPosition(getPosition() + shift / scale);
}

void CLToolTip::StandClear(const cocos2d::Node* anchor, const cocos2d::Node* root, bool above, bool sideways)
{
    // Where it was put, above its control or hanging below it (the currency panel's) or over it
    // (a round's boost slot), a bubble may stand over a text or a button the player needs (the
    // main menu's title over its chooser, a banner over the quest icon, the control's own label).
    // The bubble has no tail: standing at its control is what tells the player what it speaks
    // of, so it never leaves it. It takes the first place by the control that covers none of
    // them: where it was put, on the side it was put at (above, or below for one hanging down),
    // then the other, left and right of it (when `sideways`), each overlapping the control's edge
    // by kAboveOverlap or less, so as to leave the control's own texts whole; where each covers
    // some, the one that covers least.
    if (!m_background || !anchor || !root)
        return;
    const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
    std::vector<cocos2d::Rect> boxes;
    CollectWhatMustShow(root, this, anchor, window, boxes);
    const cocos2d::Rect put = OwnWorldBox(m_background);
    const cocos2d::Rect& control = m_anchorBox;
    cocos2d::Rect texts;
    const bool labelled = LabelBox(control, boxes, texts);
    const auto overlap = [labelled](float room) {
        return labelled ? std::clamp(room, 0.0f, kAboveOverlap) : kAboveOverlap;
    };
    const float width = put.size.width, height = put.size.height;
    const float middleY = control.getMidY() - height / 2;
    const cocos2d::Rect over = KeptInsideSideways(
        cocos2d::Rect(put.origin.x, control.getMaxY() - overlap(control.getMaxY() - texts.getMaxY()), width, height),
        window.width);
    const cocos2d::Rect under = KeptInsideSideways(
        cocos2d::Rect(put.origin.x, control.getMinY() + overlap(texts.getMinY() - control.getMinY()) - height, width,
                      height),
        window.width);
    const cocos2d::Rect places[] = {
        put,
        above ? over : under,
        above ? under : over,
        KeptInsideSideways(cocos2d::Rect(control.getMinX() + overlap(texts.getMinX() - control.getMinX()) - width,
                                         middleY, width, height),
                           window.width),
        KeptInsideSideways(
            cocos2d::Rect(control.getMaxX() - overlap(control.getMaxX() - texts.getMaxX()), middleY, width, height),
            window.width),
    };
    const cocos2d::Rect* best = nullptr;
    float bestCovered = 0;
    for (const cocos2d::Rect& place : places) {
        // Out of the window at the top or the bottom, a bubble would show in part.
        if (place.getMinY() < 0 || place.getMaxY() > window.height)
            continue;
        if (!sideways && &place > &places[2])
            break;
        const float covered = CoveredArea(place, boxes);
        if (!best || covered < bestCovered) {
            best = &place;
            bestCovered = covered;
        }
        if (covered == 0)
            break;
    }
    if (best && best != &places[0])
        MoveInTheWindow(best->origin - put.origin);
}

void CLToolTip::LoadMembers()
{
    m_background = dynamic_cast<cocos2d::ui::Layout*>(getChildByName("Panel_ToolTip_BG"));
    m_text = dynamic_cast<cocos2d::ui::Text*>(getChildByName("Text_Tips"));
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        if (!dispatcher->IsSubscribed(this, ScreenMessage::kTouchBegan)) dispatcher->Subscribe(this, ScreenMessage::kTouchBegan, 0);
}

void CLToolTip::SetText(const std::string& text, bool flip)
{
    LoadMembers();
    if (text.size() >= kLongTextBytes && m_background) {
        m_background->setScaleX(m_background->getScaleX() * kWideningFactor);
        // The bubble grows about its anchor with its background, and the text stands in its middle.
        const float width = getContentSize().width * kWideningFactor;
        setContentSize(cocos2d::Size(width, getContentSize().height));
        if (m_text) m_text->setPositionX(width / 2);
        if (m_text) {
            const float width = m_background->getContentSize().width * m_background->getScaleX() * kTextAreaFraction /
                                m_text->getScaleX();
            m_text->setTextAreaSize(cocos2d::Size(width, m_text->getContentSize().height));
        }
    }
    if (m_text) {
        m_text->setString(text);
        if (flip) m_text->setFlippedY(true);
    }
    FitToTheText();
}

void CLToolTip::FitToTheText()
{
    // The bubble is as tall as its lines and a margin: a line or two leaves no empty band that
    // would cover what stands beside its control.
    if (!m_text || !m_background)
        return;
    const cocos2d::Size area = m_text->getTextAreaSize();
    const float lines = std::ceil(m_text->getAutoRenderSize().height * m_text->getScaleY());
    const float height = lines + 2 * kTextMargin;
    const cocos2d::Size& size = m_background->getContentSize();
    if (area.width <= 0 || height >= size.height * m_background->getScaleY())
        return;
    m_background->setContentSize(cocos2d::Size(size.width, height / m_background->getScaleY()));
    setContentSize(cocos2d::Size(getContentSize().width, height));
    m_text->setTextAreaSize(cocos2d::Size(area.width, lines / m_text->getScaleY()));
    m_text->setPositionY(height / 2);
}

void CLToolTip::ScheduleAutoHide()
{
    cocos2d::Director::getInstance()->getScheduler()->schedule([this](float dt) { OnAutoHide(dt); }, this,
                                                               kAutoHideSeconds, false, kAutoHideKey);
}

void CLToolTip::OnAutoHide(float)
{
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kAutoHideKey, this);
    Hide();
}

void CLToolTip::Hide()
{
    CLToolTip* tip = g_currentToolTip;
    if (!tip) return;
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kAutoHideKey, tip);
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        if (dispatcher->IsSubscribed(tip, ScreenMessage::kTouchBegan))
            dispatcher->Unsubscribe(tip, ScreenMessage::kTouchBegan, QZ::Messaging::Dispatcher::kAnyPriority);
    g_currentToolTip = nullptr;
    // Hide may run inside the delivery of a touch to the tooltip itself: the node is freed with
    // the frame's autorelease pool, not in the middle of that delivery.
    tip->retain();
    tip->removeFromParent();
    tip->autorelease();
    SendScreenMessage(ScreenMessage::kTooltipHidden);
}

bool CLToolTip::HandleMessage(int32_t messageId, void*)
{
    if (messageId == ScreenMessage::kTouchBegan && g_hideOnTouch) Hide();
    return true;
}

} // namespace Tavo
