#include "game/screens/common/CLToolTip.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

namespace {

CLToolTip* g_currentToolTip = nullptr;
bool g_hideOnTouch = true;
const char* const kAutoHideKey = "CLToolTip.autoHide";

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
    const cocos2d::Size& size = m_background->getContentSize();
    const cocos2d::Rect box = cocos2d::RectApplyAffineTransform(cocos2d::Rect(0, 0, size.width, size.height),
                                                                m_background->getNodeToWorldTransform());
    const float width = cocos2d::Director::getInstance()->getWinSize().width;
    float shift = 0;
    if (box.size.width <= width) {
        if (box.getMinX() < 0)
            shift = -box.getMinX();
        else if (box.getMaxX() > width)
            shift = width - box.getMaxX();
    }
    const cocos2d::Node* parent = getParent();
    const float scale = parent ? parent->getNodeToWorldTransform().a : 1.0f;
    if (shift != 0 && scale != 0) setPositionX(getPositionX() + shift / scale);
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
