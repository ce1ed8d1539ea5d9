/*
 * Shows and stores the player's privacy choices, and runs the popups before and after an account
 * deletion. In a consent popup, LoadMembers binds the buttons and has to run before AttachToScene,
 * which shows the stored choice through ShowStep(0). Clicks come back through ShowStep(1) or
 * ShowStep(2) into Select, which writes to FeatureServices and relights the buttons from the
 * outcome. The deletion popups keep no choice of their own: one starts the deletion through the
 * same services, the other picks its text from the view data.
 */
#include "game/screens/menus/ConsentPopups.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MenuSupport.h"

namespace {

// A button is lit or unlit only while it is enabled: a disabled one keeps its look. The lit one
// is shown pressed in, darker: the buttons' plates are their children, which the pressed look of
// a button without images of its own leaves as they are, so the tint reaches them from the button.
void LightConsentButton(cocos2d::ui::Button* button, bool lit)
{
    if (!button || !button->isEnabled())
        return;
    button->setHighlighted(lit);
    button->setCascadeColorEnabled(true);
    // The tint multiplies the children's colours, so a white plate is drawn at 150/255, about 59 %
    // brightness; white gives it back its own colours.
    button->setColor(lit ? cocos2d::Color3B(150, 150, 150) : cocos2d::Color3B::WHITE);
}

} // namespace

// --- the consent mix-in ------------------------------------------------------------------------

void IGDPRConsentPopup::ShowStep(int step)
{
    // The step is stored before the handler runs because Select works out the consent from m_step,
    // not from its argument. Step 1 gives true, or false when m_inverted is set.
    m_step = step;
    if (step == 0) SetButtonsInitState();
    else if (step == 1) OnButtonSelected();
    else if (step == 2) OffButtonSelected();
}

void IGDPRConsentPopup::SetButtonsInitState()
{
    // Both buttons are needed: with either one null nothing is lit, m_consent keeps its old value
    // and only the trace tells why.
    if (!m_onButton || !m_offButton) {
        m_trace = "IGDPRConsentPopup SetButtonsInitState On or Off button is not set";
        return;
    }
    const FeatureServices& services = GetFeatureServices();
    const bool enabled = services.isConsentEnabled(m_kind);
    m_consent = enabled;
    // Exactly one button is asked to light. A stored consent of true lights On, or Off when
    // m_inverted is set.
    LightConsentButton(m_onButton, m_inverted ? !enabled : enabled);
    LightConsentButton(m_offButton, m_inverted ? enabled : !enabled);
}

void IGDPRConsentPopup::OnButtonSelected()
{
    Select(true, "IGDPRConsentPopup OnButtonSelected On or Off button is not set");
}

void IGDPRConsentPopup::OffButtonSelected()
{
    Select(false, "IGDPRConsentPopup OffButtonSelected On or Off button is not set");
}

void IGDPRConsentPopup::Select(bool on, const char* trace)
{
    // This check comes before any service call, so a popup without both buttons stores nothing.
    if (!m_onButton || !m_offButton) {
        m_trace = trace;
        return;
    }
    ScreenServiceCalls::PostSound("Play_generic_tap");
    const FeatureServices& services = GetFeatureServices();
    if (!on) services.markOptedOutFromTargeting();
    // Consent given again lifts the opt-out that refusing it set.
    if (on) services.clearOptedOutFromTargeting();
    // A choice the consent hook could not take is not shown as made: the buttons keep the state.
    const bool consent = m_inverted ? m_step == 2 : m_step == 1;
    if (!services.setConsentEnabled(m_kind, consent)) {
        // Reads the stored value again, which also resets m_consent; OnConsentChanged is not
        // called for a refused choice.
        SetButtonsInitState();
        return;
    }
    LightConsentButton(m_onButton, on);
    LightConsentButton(m_offButton, !on);
    // Set before the hook, so that an override of OnConsentChanged reads the new choice from
    // GetConsentState.
    m_consent = consent;
    OnConsentChanged();
}

void IGDPRConsentPopup::OnCloseClicked()
{
    if (m_viewName.empty()) {
        m_trace = "IGDPRConsentPopup OnCloseClicked viewName is not set";
        return;
    }
    ScreenServiceCalls::PostSound("Play_generic_tap");
    CocosSceneManager::GetInstance()->ClosePopup(m_viewName);
}

// --- the consent popups ------------------------------------------------------------------------

CSConsentPopupBase::CSConsentPopupBase(const char* viewName, int kind)
{
    m_viewName = viewName;
    m_kind = kind;
    // The mix-in starts out inverted; these popups clear that, so On stores true and Off stores
    // false.
    m_inverted = false;
}

void CSConsentPopupBase::LoadMembers()
{
    using MenuSupport::Child;
    // The back key reaches the popup, which ignores it: only Close dismisses it.
    SetBackKeyEnabled(true);
    m_onButton = Child<cocos2d::ui::Button>(this, "Button_On");
    m_offButton = Child<cocos2d::ui::Button>(this, "Button_Off");
    m_closeButton = Child<cocos2d::ui::Button>(this, "Button_Close");
    if (m_offButton) m_offButton->addClickEventListener([this](cocos2d::Ref*) { ShowStep(2); });
    if (m_onButton) m_onButton->addClickEventListener([this](cocos2d::Ref*) { ShowStep(1); });
    if (m_closeButton) m_closeButton->addClickEventListener([this](cocos2d::Ref*) {
        // Closing may release the popup inside its own click.
        retain();
        // Balances the retain above, but only when the autorelease pool is next drained, so `this`
        // stays valid for the rest of the handler.
        autorelease();
        OnCloseClicked();
    });
}

void CSConsentPopupBase::AttachToScene()
{
    // Lighting comes before the enabling below: LightConsentButton skips a disabled button, so an
    // On button disabled first would not get the look of the stored choice.
    ShowStep(0);
    const FeatureServices& services = GetFeatureServices();
    // Kind 0 can always be changed here and the service is not asked; for another kind its answer
    // decides.
    const bool interactable = m_kind == 0 || services.isConsentInteractable(m_kind);
    if (m_onButton) m_onButton->setEnabled(interactable);
}

void CSUsageSharingConsentPopup::LoadMembers()
{
    CSConsentPopupBase::LoadMembers();
    m_policy = MenuSupport::Child<cocos2d::ui::Button>(this, "Button_PrivacyCookiePolicy");
    // Without the policy button the popup still works, since the base has already bound On, Off
    // and Close.
    if (!m_policy) return;
    m_policy->addClickEventListener([this](cocos2d::Ref*) { OpenPolicy(); });
    m_policy->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        const bool pressed = type == cocos2d::ui::Widget::TouchEventType::BEGAN;
        const uint8_t tint = pressed ? 166 : 255;
        // BEGAN darkens the button to 166/255, about 65 %. MOVED leaves the tint alone, so a drag
        // does not flicker; ENDED and CANCELED both restore 255.
        if (type != cocos2d::ui::Widget::TouchEventType::MOVED) m_policy->setColor(cocos2d::Color3B(tint, tint, tint));
    });
}

void CSUsageSharingConsentPopup::OpenPolicy()
{
    const FeatureServices& services = GetFeatureServices();
    // Offline, the player gets a message and neither the opening sound nor the link.
    if (!services.isNetworkReachable()) {
        MenuSupport::ShowConfirmation("NO NETWORK CONNECTION", "Please connect to a network in order to access Legal.",
                                      "OK", "OK", "", "", nullptr);
        return;
    }
    ScreenServiceCalls::PostSound("Play_generic_open");
    services.openLink(kPolicyPath);
}

// --- account deletion --------------------------------------------------------------------------

void CSDeleteMyAccountPopup::CloseOwn()
{
    // Called from click handlers of the popup's own buttons, so the object must outlive
    // ClosePopup.
    retain();
    autorelease();
    // The owner view's name is preferred; the fixed name serves only when no owner view is set.
    CocosSceneManager::GetInstance()->ClosePopup(GetOwnerView() ? GetOwnerView()->name : std::string("DeleteMyAccountPopup"));
}

void CSDeleteMyAccountPopup::LoadMembers()
{
    using MenuSupport::Child;
    if (auto* cancel = Child<cocos2d::ui::Button>(this, "Button_Cancel"))
        cancel->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            CloseOwn();
        });
    if (auto* erase = Child<cocos2d::ui::Button>(this, "Button_Delete"))
        erase->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            // The popup closes only for a deletion that started.
            if (GetFeatureServices().startDeleteAccount()) CloseOwn();
        });
    if (auto* details = Child<cocos2d::ui::Button>(this, "Button_MoreDetails"))
        details->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            GetFeatureServices().openLink("/en-gb/help/account/close-qz-account/");
        });
}

void CSPostDeletionPopup::LoadMembers()
{
    using MenuSupport::Child;
    // Either text may be null, so AttachToScene checks each one before writing.
    m_title = Child<cocos2d::ui::Text>(this, "TitleText");
    m_description = Child<cocos2d::ui::Text>(this, "DescriptionText");
    if (auto* ok = Child<cocos2d::ui::Button>(this, "Btn_OK")) ok->setVisible(false);
}

void CSPostDeletionPopup::AttachToScene()
{
    SetBackKeyEnabled(false);
    // No owner view, a null result or a false flag all lead to the text for a completed deletion.
    const auto* cancelled = GetOwnerView() ? CocosViewDataAs<CocosFlagData>(GetOwnerView()->userData) : nullptr;
    if (cancelled && cancelled->value) {
        if (m_title) m_title->setString("Deletion stopped");
        if (m_description) m_description->setString("Your account has not been deleted.");
        return;
    }
    if (m_title) m_title->setString("We will miss you!");
    if (m_description)
        m_description->setString("Your account has been successfully deleted. Kindly revoke access to your apple id by "
                                 "going to your device settings -> apps using apple id. Please quit and relaunch the "
                                 "game to start playing again.");
}

void RegisterConsentPopupReaders()
{
    // These are class names, not the view names that ClosePopup takes: CSQZTargetedAdConsentPopup
    // closes as "QZTargetedAdsConsentPopup".
    RegisterScreenReader<CSDeleteMyAccountPopup>("CSDeleteMyAccountPopup");
    RegisterScreenReader<CSUsageSharingConsentPopup>("CSUsageSharingConsentPopup");
    RegisterScreenReader<CSQZTargetedAdConsentPopup>("CSQZTargetedAdConsentPopup");
    RegisterScreenReader<CSPostDeletionPopup>("CSPostDeletionPopup");
}
