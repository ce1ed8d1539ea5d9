#pragma once

#include <cstdint>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class Text;
} // namespace cocos2d::ui

// What every privacy-consent popup shares: On and Off buttons for one consent kind, showing the
// stored choice and storing a new one, and a close by view name. A screen class adds it as a
// base, binds the buttons and forwards its clicks (On: ShowStep 1, Off: ShowStep 2).
class IGDPRConsentPopup {
public:
    IGDPRConsentPopup() = default;
    virtual ~IGDPRConsentPopup() = default;
    virtual bool OnConsentChanged() = 0;

    // 0 shows the stored choice, 1 stores On, 2 stores Off; other steps are only remembered.
    void ShowStep(int step);
    void SetButtonsInitState();
    void OnButtonSelected();
    void OffButtonSelected();
    void OnCloseClicked();
    bool GetConsentState() const { return m_consent; }
    const std::string& GetLastTrace() const { return m_trace; }

protected:
    cocos2d::ui::Button* m_onButton = nullptr;
    cocos2d::ui::Button* m_offButton = nullptr;
    cocos2d::ui::Button* m_closeButton = nullptr;
    int m_kind = 0;
    std::string m_viewName;
    bool m_consent = false;
    // When set, On stores the consent as off and Off as on.
    bool m_inverted = true;
    int m_step = 0;

private:
    void Select(bool on, const char* trace);
    std::string m_trace;
};

// The popup view of one consent kind: On, Off and Close through the mix-in, the On button
// disabled while the kind cannot be changed here, and the back key ignored while it is shown.
class CSConsentPopupBase : public cocos2d::ui::Widget,
                           public cocostudio::WidgetCallBackHandlerProtocol,
                           public ICocosViewLifeCycle,
                           public IGDPRConsentPopup,
                           public QZ::Messaging::IHandler {
public:
    bool HandleMessage(int32_t, void*) override { return true; }
    bool OnBackKey() override { return true; }
    void AttachToScene() override;
    void LoadMembers() override;
    bool OnConsentChanged() override { return true; }
    cocos2d::ui::Button* GetOnButton() const { return m_onButton; }
    cocos2d::ui::Button* GetOffButton() const { return m_offButton; }

protected:
    CSConsentPopupBase(const char* viewName, int kind);
};

// Usage-data sharing ("UsageSharingConsentPopup"), with the link to the privacy and cookie policy.
class CSUsageSharingConsentPopup : public CSConsentPopupBase {
public:
    // The policy page, a path on the game's web site (the app's link setting adds the host).
    static constexpr const char* kPolicyPath = "/en/privacy-policy";
    static CSUsageSharingConsentPopup* create() { return CreateScreenNode<CSUsageSharingConsentPopup>(); }
    void LoadMembers() override;
    void OpenPolicy();

private:
    friend CSUsageSharingConsentPopup* CreateScreenNode<CSUsageSharingConsentPopup>();
    CSUsageSharingConsentPopup() : CSConsentPopupBase("UsageSharingConsentPopup", 0) {}
    cocos2d::ui::Button* m_policy = nullptr;
};

// The game's own targeted ads ("QZTargetedAdsConsentPopup").
class CSQZTargetedAdConsentPopup : public CSConsentPopupBase {
public:
    static CSQZTargetedAdConsentPopup* create() { return CreateScreenNode<CSQZTargetedAdConsentPopup>(); }

private:
    friend CSQZTargetedAdConsentPopup* CreateScreenNode<CSQZTargetedAdConsentPopup>();
    CSQZTargetedAdConsentPopup() : CSConsentPopupBase("QZTargetedAdsConsentPopup", 1) {}
};

// The question before the account is deleted ("DeleteMyAccountPopup").
class CSDeleteMyAccountPopup : public cocos2d::ui::Widget,
                               public cocostudio::WidgetCallBackHandlerProtocol,
                               public ICocosViewLifeCycle {
public:
    static CSDeleteMyAccountPopup* create() { return CreateScreenNode<CSDeleteMyAccountPopup>(); }
    void LoadMembers() override;

private:
    friend CSDeleteMyAccountPopup* CreateScreenNode<CSDeleteMyAccountPopup>();
    CSDeleteMyAccountPopup() = default;
    void CloseOwn();
};

// After the deletion sequence ("PostDeletionPopup"): the account is gone, the game must be
// restarted. Shown with a true flag as view data when the sequence was cancelled, it says that
// nothing was deleted instead.
class CSPostDeletionPopup : public cocos2d::ui::Widget,
                            public cocostudio::WidgetCallBackHandlerProtocol,
                            public ICocosViewLifeCycle {
public:
    static CSPostDeletionPopup* create() { return CreateScreenNode<CSPostDeletionPopup>(); }
    void LoadMembers() override;
    void AttachToScene() override;

private:
    friend CSPostDeletionPopup* CreateScreenNode<CSPostDeletionPopup>();
    CSPostDeletionPopup() = default;
    cocos2d::ui::Text* m_title = nullptr;
    cocos2d::ui::Text* m_description = nullptr;
};

void RegisterConsentPopupReaders();
