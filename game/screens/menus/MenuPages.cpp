#include "game/screens/menus/MenuPages.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MenuSupport.h"

// --- credits -----------------------------------------------------------------------------------

void CSCredits::LoadMembers()
{
    m_close = MenuSupport::Child<cocos2d::ui::Button>(this, "Button_Close");
    m_view = MenuSupport::Child<cocos2d::ui::ScrollView>(this, "ScrollView_Credits");
}

void CSCredits::AttachToScene()
{
    if (m_close)
        m_close->addClickEventListener([](cocos2d::Ref*) { CocosSceneManager::GetInstance()->ClosePopup("Credits"); });
    if (m_view)
        m_view->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            OnCreditsTouch(static_cast<int>(type));
        });
    schedule([this](float dt) { UpdateScroll(dt); }, kUpdateKey);
    m_endHold = 3.0f;
    m_resumeDelay = 1.0f;
    m_percent = 0.0f;
    m_speed = 4.0f;
    if (m_view) m_view->jumpToTop();
    if (m_state != kScrolling) StartScrolling();
}

void CSCredits::DetachFromScene()
{
    unschedule(kUpdateKey);
}

void CSCredits::ScrollTo(float percent)
{
    if (m_view) m_view->jumpToPercentVertical(percent);
}

void CSCredits::UpdateScroll(float dt)
{
    switch (m_state) {
    case kScrolling:
        m_percent += m_speed * dt;
        if (m_percent >= 100.0f) m_state = kHoldingAtEnd;
        ScrollTo(m_percent);
        break;
    case kHoldingAtEnd:
        m_endTimer += dt;
        if (m_endTimer >= m_endHold) {
            m_endTimer = 0.0f;
            m_percent = 0.0f;
            if (m_view) m_view->jumpToTop();
            StartScrolling();
        }
        break;
    case kResuming:
        m_resumeTimer += dt;
        if (m_resumeTimer >= m_resumeDelay) {
            m_resumeTimer = 0.0f;
            StartScrolling();
        }
        break;
    default:
        break;
    }
}

void CSCredits::StartScrolling()
{
    m_state = kScrolling;
    if (!m_view) return;
    m_view->setBounceEnabled(false);
    // Continues from where the text stands; content no taller than the view stays at the top.
    const float range = m_view->getContentSize().height - m_view->getInnerContainerSize().height;
    m_percent = range < 0.0f ? 100.0f - 100.0f * m_view->getInnerContainerPosition().y / range : 0.0f;
}

void CSCredits::OnCreditsTouch(int eventType)
{
    using Type = cocos2d::ui::Widget::TouchEventType;
    if (eventType == static_cast<int>(Type::BEGAN)) {
        if (m_state == kHeld) return;
        m_state = kHeld;
        if (m_view) m_view->setBounceEnabled(true);
    } else if (eventType == static_cast<int>(Type::ENDED)) {
        m_state = kResuming;
    }
}

// --- how to play and what's new ----------------------------------------------------------------

void CLHowToPlay::LoadMembers()
{
    m_pageCount = 0;
    while (getChildByName(("Panel_Page" + std::to_string(m_pageCount + 1)).c_str())) ++m_pageCount;
    auto bind = [this](const char* name, std::function<void()> action) {
        if (auto* button = MenuSupport::Child<cocos2d::ui::Button>(this, name))
            button->addClickEventListener([action = std::move(action)](cocos2d::Ref*) {
                ScreenServiceCalls::PostSound("Play_tabs_switch");
                action();
            });
    };
    bind("Btn_Next", [this] { ShowPage(m_page + 1 < m_pageCount ? m_page + 1 : m_page); });
    bind("Btn_Prev", [this] { ShowPage(m_page > 0 ? m_page - 1 : 0); });
    bind("Btn_Close", [this] { Finish(); });
}

void CLHowToPlay::ShowPage(int page)
{
    m_page = page;
    for (int i = 0; i < m_pageCount; ++i)
        if (cocos2d::Node* panel = getChildByName(("Panel_Page" + std::to_string(i + 1)).c_str()))
            panel->setVisible(i == page);
}

void CLHowToPlay::PlayIntro()
{
    setVisible(true);
    ShowPage(0);
}

void CLHowToPlay::Finish()
{
    setVisible(false);
    if (m_ownerNode) m_ownerNode->setVisible(true);
    retain();
    autorelease();
    if (auto* whatsNew = dynamic_cast<CSWhatsNew*>(m_ownerNode); whatsNew && m_whatsNew) whatsNew->Close();
    else CocosSceneManager::GetInstance()->ClosePopup("HowToPlay");
}

void CSHowToPlay::LoadMembers()
{
    m_layer = MenuSupport::Child<CLHowToPlay>(this, "FileNode_HowToPlay");
    if (m_layer) m_layer->SetOwnerNode(this);
}

void CSHowToPlay::AttachToScene()
{
    if (m_layer) m_layer->PlayIntro();
}

void CSWhatsNew::LoadMembers()
{
    m_layer = MenuSupport::Child<CLHowToPlay>(this, "FileNode_HowToPlay");
    if (!m_layer) return;
    m_layer->SetWhatsNew(true);
    m_layer->SetOwnerNode(this);
    m_layer->PlayIntro();
}

void CSWhatsNew::Close()
{
    MenuSupport::SendMessage(kMsgWhatsNewClosed);
    CocosSceneManager::GetInstance()->ClosePopup("whatsNew");
}

// --- social connect ----------------------------------------------------------------------------

void CSFacebookConnect::LoadMembers()
{
    if (auto* login = MenuSupport::Child<cocos2d::ui::Button>(this, "Button_Login"))
        login->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            if (GetFeatureServices().startSocialLogin) GetFeatureServices().startSocialLogin();
            CloseOwn();
        });
    if (auto* no = MenuSupport::Child<cocos2d::ui::Button>(this, "Button_NoThanks"))
        no->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            CloseOwn();
        });
}

void CSFacebookConnect::CloseOwn()
{
    retain();
    autorelease();
    CocosSceneManager::GetInstance()->ClosePopup(GetOwnerView() ? GetOwnerView()->name : std::string("FBConnect"));
}

void RegisterMenuPageReaders()
{
    RegisterScreenReader<CSCredits>("CSCredits");
    RegisterScreenReader<CLHowToPlay>("CLHowToPlay");
    RegisterScreenReader<CSHowToPlay>("CSHowToPlay");
    RegisterScreenReader<CSWhatsNew>("CSWhatsNew");
    RegisterScreenReader<CSFacebookConnect>("CSFacebookConnect");
}
