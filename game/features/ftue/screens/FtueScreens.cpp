#include "game/features/ftue/screens/FtueScreens.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace Tavo {

namespace {

template <class T>
T* FtueChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

// The widget's scale in the world: its own times its widget ancestors'.
cocos2d::Vec2 WorldScale(const cocos2d::ui::Widget* widget)
{
    cocos2d::Vec2 scale(widget->getScaleX(), widget->getScaleY());
    for (const cocos2d::Node* parent = widget->getParent(); dynamic_cast<const cocos2d::ui::Widget*>(parent);
         parent = parent->getParent()) {
        scale.x *= parent->getScaleX();
        scale.y *= parent->getScaleY();
    }
    return scale;
}

void FollowWidget(cocos2d::ui::Widget* copy, const cocos2d::ui::Widget* original)
{
    const cocos2d::Vec2 scale = WorldScale(original);
    copy->setPosition(original->getWorldPosition());
    copy->setAnchorPoint(original->getAnchorPoint());
    copy->setScale(scale.x, scale.y);
    copy->setVisible(original->isVisible());
}

TutorialWelcomeActions& WelcomeActions()
{
    static TutorialWelcomeActions actions;
    return actions;
}

void RunAction(const std::function<void()>& action)
{
    if (action) action();
}

constexpr const char* kBoxButtons[4] = {"Button_Play", "Button_Check", "Button_Next", "Button_Claim"};

} // namespace

// ---- the overlay --------------------------------------------------------------------------------

void CSFTUEScene::LoadMembers()
{
    m_container = FtueChild<cocos2d::ui::Widget>(this, "Panel_WidgetContainer");
    m_scrim = FtueChild<cocos2d::ui::Widget>(this, "Image_Scrim");
    m_postScrim = FtueChild<cocos2d::ui::Widget>(this, "Image_Post_Scrim");
    m_info = FtueChild<cocos2d::ui::Widget>(this, "Panel_Info");
    m_messageBox = FtueChild<cocos2d::ui::Widget>(this, "Panel_MessageBox");
    m_message = FtueChild<cocos2d::ui::Text>(this, "Text_FTUEMessage");
    // The message wraps within the box as laid out.
    if (m_message && m_messageBox)
        m_message->setTextAreaSize(cocos2d::Size(m_messageBox->getContentSize().width - 40.0f, 0.0f));
    m_skip = FtueChild<cocos2d::ui::Button>(this, "Skip_FTUE");
    for (int i = 0; i < 4; ++i) {
        m_boxButtons[i] = FtueChild<cocos2d::ui::Button>(this, kBoxButtons[i]);
        if (m_boxButtons[i]) m_boxButtons[i]->addClickEventListener([this](cocos2d::Ref*) { Tap(); });
    }
    setVisible(false);
    if (m_scrim) {
        m_scrim->setOpacity(0);
        m_scrim->setVisible(true);
        m_scrim->setTouchEnabled(true);
        m_scrim->addTouchEventListener([this](cocos2d::Ref* s, TouchEventType t) { OnTouch(s, t); });
    }
    if (m_postScrim) m_postScrim->setVisible(false);
    if (m_info) {
        m_info->setVisible(false);
        m_info->setTouchEnabled(true);
        m_info->addTouchEventListener([this](cocos2d::Ref* s, TouchEventType t) { OnTouch(s, t); });
    }
    if (m_skip) {
        m_skip->setVisible(false);
        m_skip->addClickEventListener([this](cocos2d::Ref*) {
            FTUEFlowController* controller = m_controller;
            if (controller) controller->EndFlow(true);
            RunAction(m_skipAction);
        });
    }
    if (m_messageBox) m_messageBox->setVisible(false);
    m_scrimTarget = m_fadeDuration = m_fadeElapsed = 0;
}

void CSFTUEScene::AttachToScene()
{
    HideStep();
    if (!isScheduled(kUpdateKey)) schedule([this](float dt) { UpdateOverlay(dt); }, kUpdateKey);
}

void CSFTUEScene::DetachFromScene()
{
    if (isScheduled(kUpdateKey)) unschedule(kUpdateKey);
}

void CSFTUEScene::OnViewUnloaded()
{
    HideStep();
    m_controller = nullptr;
}

int32_t CSFTUEScene::GetScrimOpacity() const
{
    return m_scrim ? m_scrim->getOpacity() : 0;
}

void CSFTUEScene::SetScrimVisible(bool visible)
{
    if (m_scrim) m_scrim->setVisible(visible);
}

void CSFTUEScene::ShowClearScrim()
{
    if (!m_scrim) return;
    m_scrim->setOpacity(0);
    m_scrim->setVisible(true);
}

void CSFTUEScene::SetOverlayVisible(bool visible)
{
    setVisible(visible);
}

void CSFTUEScene::ShowMessage(const std::string& text, int32_t boxType, bool hasPostScrim, bool /*hasIntro*/,
                              float posY, float targetOpacity, float targetDuration)
{
    m_boxType = boxType;
    if (boxType != 4 && m_scrim) m_scrim->setVisible(true);
    if (m_scrim && m_scrim->isVisible()) {
        m_scrimTarget = std::clamp(targetOpacity, 0.0f, 1.0f);
        m_fadeDuration = targetDuration;
        m_fadeElapsed = 0;
        m_scrim->setOpacity(0);
    }
    if (hasPostScrim && m_postScrim) m_postScrim->setVisible(true);
    for (int i = 0; i < 4; ++i)
        if (m_boxButtons[i]) m_boxButtons[i]->setVisible(i == boxType);
    if (!m_messageBox) return;
    if (text.empty()) {
        m_messageBox->setVisible(false);
        return;
    }
    m_messageBox->setVisible(true);
    const float height = cocos2d::Director::getInstance()->getWinSize().height;
    m_messageBox->setPositionY(height * posY * 0.01f);
    if (m_message) m_message->setString(text);
}

void CSFTUEScene::CloneWidget(cocos2d::ui::Widget* widget, FTUE_ARROW /*arrow*/,
                              const std::shared_ptr<FTUEAnimData>& /*anim*/)
{
    if (!widget || !m_container) return;
    cocos2d::ui::Widget* copy = widget->clone();
    if (!copy) return;
    widget->retain();
    FollowWidget(copy, widget);
    copy->setEnabled(true);
    copy->setTouchEnabled(true);
    copy->addTouchEventListener([this](cocos2d::Ref* s, TouchEventType t) { OnTouch(s, t); });
    m_container->addChild(copy);
    m_clones[copy] = widget;
}

bool CSFTUEScene::ShowExtraPanel(int32_t panel)
{
    if (panel == 0 && m_skip) {
        m_skip->setVisible(true);
        return true;
    }
    if (panel == 1 && m_info) {
        m_info->setVisible(true);
        return true;
    }
    return false;
}

void CSFTUEScene::HideStep()
{
    if (m_scrim) m_scrim->setOpacity(0);
    if (m_postScrim) m_postScrim->setVisible(false);
    m_scrimTarget = m_fadeDuration = m_fadeElapsed = 0;
    m_boxType = 4;
    for (auto& [copy, original] : m_clones) {
        original->setEnabled(true);
        copy->removeFromParent();
        original->release();
    }
    m_clones.clear();
    if (m_info) m_info->setVisible(false);
    if (m_skip) m_skip->setVisible(false);
}

void CSFTUEScene::UpdateOverlay(float seconds)
{
    for (auto& [copy, original] : m_clones) {
        FollowWidget(copy, original);
        original->setEnabled(false);
    }
    if (m_scrim && m_fadeElapsed < m_fadeDuration && m_fadeDuration > 0.01f) {
        m_fadeElapsed = std::min(m_fadeElapsed + seconds, m_fadeDuration);
        const float opacity = m_fadeElapsed * (m_scrimTarget * 255.0f) / m_fadeDuration;
        m_scrim->setOpacity(static_cast<uint8_t>(std::clamp(static_cast<int>(opacity), 0, 255)));
    }
}

void CSFTUEScene::Tap()
{
    if (m_controller) m_controller->OnTap();
}

void CSFTUEScene::OnTouch(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type)
{
    if (type != TouchEventType::ENDED) return;
    if (m_info && m_info->isVisible()) {
        Tap();
        return;
    }
    if (!sender) return;
    // The step may end here and clear the copies while the engine still delivers this touch
    // (the copy's own click listener runs after this callback): keep the sender alive until then.
    sender->retain();
    sender->autorelease();
    if (m_skip && m_skip->isVisible() && sender != m_skip) {
        Tap();
        return;
    }
    if (m_clones.count(static_cast<cocos2d::ui::Widget*>(sender)) != 0) Tap();
}

// ---- the welcome screen -------------------------------------------------------------------------

void SetTutorialWelcomeActions(TutorialWelcomeActions actions)
{
    WelcomeActions() = std::move(actions);
}

std::string TutorialWelcome::GetTutorialElementName(int32_t index)
{
    return index == 0 ? "btn_tutorial" : index == 1 ? "btn_skip" : "";
}

void TutorialWelcome::LoadMembers()
{
    const std::pair<const char*, std::function<void()> TutorialWelcomeActions::*> buttons[] = {
        {"btn_skip", &TutorialWelcomeActions::skip},
        {"btn_tutorial", &TutorialWelcomeActions::tutorial},
        {"btn_continue", &TutorialWelcomeActions::proceed},
        {"btn_replay", &TutorialWelcomeActions::replay},
    };
    for (const auto& entry : buttons) {
        auto member = entry.second;
        if (auto* button = FtueChild<cocos2d::ui::Button>(this, entry.first))
            button->addClickEventListener([member](cocos2d::Ref*) { RunAction(WelcomeActions().*member); });
    }
}

void TutorialWelcome::AttachToScene()
{
    SetBackKeyEnabled(true);
}

bool TutorialWelcome::OnBackKey()
{
    RunAction(WelcomeActions().skip);
    return true;
}

// ---- the controller's views ---------------------------------------------------------------------

CSFTUEScene* FtueSceneViews::FindOverlay()
{
    CocosView* view = CocosSceneManager::GetInstance()->GetView("ftue");
    return view ? dynamic_cast<CSFTUEScene*>(view->root) : nullptr;
}

IFtueOverlay* FtueSceneViews::ShowOverlay(FTUEFlowController& controller)
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (!manager->HasView("ftue")) return nullptr;
    if (!manager->IsViewVisible("ftue")) manager->ShowView("ftue", std::make_shared<FtueControllerData>(&controller));
    CSFTUEScene* overlay = FindOverlay();
    if (overlay) {
        overlay->SetController(&controller);
        overlay->SetSkipAction(m_skipAction);
    }
    return overlay;
}

void FtueSceneViews::HideOverlay()
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (manager->IsViewVisible("ftue")) manager->HideView("ftue");
}

cocos2d::ui::Widget* FtueSceneViews::FindWidget(const std::string& viewName, const std::string& widgetName)
{
    CocosView* view = CocosSceneManager::GetInstance()->GetView(viewName);
    if (!view || !view->root) return nullptr;
    return dynamic_cast<cocos2d::ui::Widget*>(view->root->getChildByName(widgetName));
}

void FtueSceneViews::RestoreWidget(cocos2d::ui::Widget* widget)
{
    if (!widget) return;
    widget->setVisible(true);
    widget->setEnabled(true);
}

void RegisterFtueScreenReaders()
{
    RegisterScreenReader<CSFTUEScene>("CSFTUEScene");
    RegisterScreenReader<TutorialWelcome>("TutorialWelcome");
}

} // namespace Tavo
