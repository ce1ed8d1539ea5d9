#pragma once

#include <string>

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
