#pragma once

// The nickname popup ("NameEntry"): the player types a nickname (15 characters at most), the
// device checks its length, the server registers it and answers with a result code (message
// 135), whose message is shown; success stores the name in the player's record and closes. A
// player whose age allows it may log in with the social network instead (message 42 closes).

#include <cstdint>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class Text;
class TextField;
}  // namespace cocos2d::ui

namespace Tavo {

class CSNameEntryPopup : public cocos2d::ui::Widget,
                         public cocostudio::WidgetCallBackHandlerProtocol,
                         public ICocosViewLifeCycle,
                         public QZ::Messaging::IHandler {
public:
    static constexpr const char* kViewName = "NameEntry";
    static CSNameEntryPopup* create() { return CreateScreenNode<CSNameEntryPopup>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override {}
    void AttachToScene() override;
    void DetachFromScene() override;

    void OnConfirmClicked();
    void OnCloseClicked();
    void OnSocialLoginClicked();
    void OnNameResult(int32_t code);
    void UpdateConfirmButton();

    cocos2d::ui::TextField* GetNameField() const { return m_field; }
    cocos2d::ui::Button* GetConfirmButton() const { return m_confirm; }
    cocos2d::ui::Text* GetErrorText() const { return m_error; }
    cocos2d::Node* GetBlock() const { return m_block; }

private:
    friend CSNameEntryPopup* CreateScreenNode<CSNameEntryPopup>();
    CSNameEntryPopup() = default;
    void Close();

    cocos2d::Node* m_block = nullptr;
    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::Button* m_confirm = nullptr;
    cocos2d::ui::Text* m_error = nullptr;
    cocos2d::ui::TextField* m_field = nullptr;
};

}  // namespace Tavo
