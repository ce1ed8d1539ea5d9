/*
 * Fills the message box from the owner view's data and reports which button was pressed.
 * LoadMembers finds the nodes and size limits first, then SetupFromInfo writes the texts, fits the
 * description and picks the button animation. A press or the back key runs the stored callback
 * before the popup is closed. ShowGenericNotice is the short way in, building the data for a plain
 * one-button notice.
 */
#include "game/screens/common/CocosGenericPopup.h"

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace {

// A function-local static is built on first use, so a provider can be installed at any point of
// start-up. It stays empty until then.
std::function<std::string()>& CountryProvider()
{
    static std::function<std::string()> provider;
    return provider;
}

bool IsGermanConsentCountry()
{
    // Calling an empty std::function throws, so it is tested first; without a provider the answer
    // is false.
    return CountryProvider() && CountryProvider()() == "DE";
}

template <class T>
T* FindChildAs(cocos2d::Node* under, const char* name)
{
    // A null parent gives null, which lets the GDPR labels be looked up under buttons that the
    // layout may lack.
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

} // namespace

void CocosSceneGenericPopup::SetDeviceCountryProvider(std::function<std::string()> provider)
{
    CountryProvider() = std::move(provider);
}

const CocosGenericPopUpInfo* CocosSceneGenericPopup::Info() const
{
    return GetOwnerView() ? CocosViewDataAs<CocosGenericPopUpInfo>(GetOwnerView()->userData) : nullptr;
}

void CocosSceneGenericPopup::LoadMembers()
{
    using cocos2d::ui::Button;
    using cocos2d::ui::Text;
    m_panel = FindChildAs<cocos2d::ui::Layout>(this, "Panel_Notify");
    m_header = FindChildAs<Text>(this, "Text_Notify_Header");
    m_desc = FindChildAs<Text>(this, "Text_Notify_Desc");
    m_yes = FindChildAs<Button>(this, "Btn_Yes");
    m_yesLabel = FindChildAs<Text>(this, "Text_YES_Button");
    m_no = FindChildAs<Button>(this, "Btn_No");
    m_noLabel = FindChildAs<Text>(this, "Text_No_Button");
    m_yesGdpr = FindChildAs<Button>(this, "Btn_Yes_GDPR");
    m_yesGdprLabel = FindChildAs<Text>(m_yesGdpr, "Text_YES_Button");
    m_noGdpr = FindChildAs<Button>(this, "Btn_No_GDPR");
    m_noGdprLabel = FindChildAs<Text>(m_noGdpr, "Text_NO_Button");
    m_callback = nullptr;
    m_timeline = GetOwnerView() ? GetOwnerView()->timeline : nullptr;
    if (m_panel) {
        // The text may take 90% of the panel's width and 40% of its height: a 600 x 400 panel
        // gives 540 and 160.
        m_maxTextWidth = static_cast<int>(m_panel->getContentSize().width * 0.9f);
        m_maxTextHeight = static_cast<int>(m_panel->getContentSize().height * 0.4f);
    }
    if (m_yes) m_yes->addClickEventListener([this](cocos2d::Ref*) { OnButton(true); });
    if (m_yesGdpr) m_yesGdpr->addClickEventListener([this](cocos2d::Ref*) { OnButton(true); });
    if (m_no) m_no->addClickEventListener([this](cocos2d::Ref*) { OnButton(false); });
    if (m_noGdpr) m_noGdpr->addClickEventListener([this](cocos2d::Ref*) { OnButton(false); });
    if (m_desc) m_desc->setOverflow(cocos2d::Label::Overflow::RESIZE_HEIGHT);
    // Comes last because it uses the nodes, the timeline and the limits gathered above.
    SetupFromInfo();
}

void CocosSceneGenericPopup::SetupFromInfo()
{
    const CocosGenericPopUpInfo* info = Info();
    if (!info) return;
    const bool german = info->gdpr && IsGermanConsentCountry();
    if (german)
        for (cocos2d::ui::Text* text : {m_header, m_desc, m_yesGdprLabel, m_noGdprLabel})
            if (text) text->setFontName(info->fontName);
    if (!info->title.empty() && m_header) m_header->setString(info->title);
    if (!info->message.empty() && m_desc) {
        // The width is fixed and the height left open (0), so the text wraps and its content
        // height shows FitDescription how much room it takes.
        m_desc->setTextAreaSize(cocos2d::Size(static_cast<float>(m_maxTextWidth), 0.0f));
        m_desc->setString(info->message);
        FitDescription();
    }
    if (m_panel) m_panel->forceDoLayout();
    int variant = 1;
    const CocosGenericPopUpButtonInfo* buttons = info->buttonInfo.get();
    if (buttons) {
        if (!buttons->negativeLabel.empty()) {
            if (m_yesLabel) m_yesLabel->setString(buttons->positiveLabel);
            if (m_noLabel) m_noLabel->setString(buttons->negativeLabel);
            variant = 2;
        } else if (m_yesLabel) {
            m_yesLabel->setString(buttons->positiveLabel);
        }
    }
    m_animation = "animation_" + std::to_string(variant) + "_button";
    if (buttons && german) {
        // Replaces the one- or two-button choice above; it takes button info, the info's gdpr flag
        // and the country DE together.
        m_animation = "animation_3_GDPR";
        if (m_yesGdprLabel) m_yesGdprLabel->setString(buttons->positiveLabel);
        if (m_noGdprLabel) m_noGdprLabel->setString(buttons->negativeLabel);
    }
    if (m_timeline && m_timeline->getAnimationInfoCount() > 0 && m_timeline->IsAnimationInfoExists(m_animation)) {
        // Clears the node's running actions first, so the timeline is not added while it is still
        // running here.
        stopAllActions();
        runAction(m_timeline);
        m_timeline->play(m_animation, false);
    }
    m_callback = info->clickCallback;
}

// Halves the font once if the text is too tall, then grows the panel if that was not enough. With
// a limit of 160, text still 200 high gives a panel height of 200 / 0.4 = 500, where it again
// fills 40%.
void CocosSceneGenericPopup::FitDescription()
{
    if (!m_desc || !m_panel) return;
    if (m_desc->getContentSize().height > static_cast<float>(m_maxTextHeight)) {
        m_desc->setFontSize(m_desc->getFontSize() * 0.5f);
        m_desc->setScale(1.0f);
    }
    const float height = m_desc->getContentSize().height;
    if (height > static_cast<float>(m_maxTextHeight))
        m_panel->setContentSize(cocos2d::Size(m_panel->getContentSize().width, height / 0.4f));
}

void CocosSceneGenericPopup::OnButton(bool positive)
{
    // The callback or the close may unload this screen while its button is still delivering
    // the touch: keep the node until the frame ends, and what is needed afterwards on the stack.
    retain();
    autorelease();
    const std::string viewName = GetOwnerView() ? GetOwnerView()->name : std::string("GenericPopup");
    if (m_callback) {
        const CocosGenericPopUpInfo* info = Info();
        std::string buttonName;
        if (info && info->buttonInfo) buttonName = positive ? info->buttonInfo->positiveName : info->buttonInfo->negativeName;
        // Calls a copy, so the function object outlives the call even if m_callback is reset
        // meanwhile, as LoadMembers does.
        std::function<void(std::string)> callback = m_callback;
        callback(buttonName);
    }
    ScreenServiceCalls::PostSound("Play_generic_tap");
    CocosSceneManager::GetInstance()->ClosePopup(viewName);
}

// Without button info the callback gets an empty name; without a callback the popup just closes.
// The result is true either way.
bool CocosSceneGenericPopup::OnBackKey()
{
    if (m_callback) {
        const CocosGenericPopUpInfo* info = Info();
        std::function<void(std::string)> callback = m_callback;
        callback(info && info->buttonInfo ? info->buttonInfo->negativeName : std::string());
    }
    CocosSceneManager::GetInstance()->CloseTopPopup();
    return true;
}

void ShowGenericNotice(const std::string& title, const std::string& message)
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    // Tested before the buttons are allocated, since until SetButtonInfo nothing owns that raw
    // pointer.
    if (manager == nullptr) return;
    CocosGenericPopUpButtonInfo* buttons = CocosGenericPopUpButtonInfo::Create();
    buttons->SetPositiveButton("OK", "");
    // The empty negative label is what selects the one-button animation.
    buttons->SetNegativeButton("", "");
    auto popup = CocosGenericPopUpInfo::Create();
    popup->SetTitle(title);
    popup->SetMessage(message);
    popup->SetButtonInfo(buttons);
    manager->ShowPopup("GenericPopup", std::move(popup));
}
