#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Layout.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ListView;
class Text;
} // namespace cocos2d::ui

// One server environment the developer screen offers: the row's label, the environment the URL
// manager switches to, and whether it is the plain-http variant.
struct ServerEnvironmentChoice {
    std::string label;
    std::string environment;  // "TEST", "IntegrationSecured", ..., "LIVE", "LOCAL"
    bool unsecured = false;
};

// The thirteen rows, in the order the screen lists them.
const std::vector<ServerEnvironmentChoice>& ServerEnvironmentChoices();

// Where a chosen environment goes: the network layer's URL manager installs this (it records the
// environment's name under its option "Environment"). Developer builds only.
void SetServerEnvironmentSwitch(std::function<void(const ServerEnvironmentChoice&)> switcher);
// Switches to the row of that environment name as a tap on it would; false for an unknown name
// or while nothing is installed.
bool SwitchServerEnvironment(const std::string& environment);

// A row of the server list: a name text and a panel that takes the tap and lets a drag that
// starts on it scroll the list.
class CLServerSelectElement : public cocos2d::ui::Layout,
                              public cocostudio::WidgetCallBackHandlerProtocol,
                              public ICocosViewLifeCycle,
                              public QZ::Messaging::IHandler {
public:
    static CLServerSelectElement* create() { return CreateScreenNode<CLServerSelectElement>(); }
    void LoadMembers() override;
    bool HandleMessage(int32_t, void*) override { return true; }
    void SetServer(const std::string& label, const std::function<void()>& onClick);
    cocos2d::ui::Layout* GetMainPanel() const { return m_mainPanel; }

private:
    friend CLServerSelectElement* CreateScreenNode<CLServerSelectElement>();
    CLServerSelectElement() = default;
    cocos2d::ui::Text* m_serverNameText = nullptr;
    cocos2d::ui::Layout* m_mainPanel = nullptr;
};

// The developer screen that picks the server environment before the first sync: a tap on a
// row switches at once and enables OK; OK closes the popup. Leaving the screen posts message
// 133, on which the application goes on with its start-up.
class CSServerSelect : public cocos2d::ui::Layout,
                       public cocostudio::WidgetCallBackHandlerProtocol,
                       public ICocosViewLifeCycle,
                       public QZ::Messaging::IHandler {
public:
    static CSServerSelect* create() { return CreateScreenNode<CSServerSelect>(); }
    void LoadMembers() override;
    void AttachToScene() override { LoadScrollView(); }
    void DetachFromScene() override;
    bool HandleMessage(int32_t, void*) override { return true; }

    void LoadScrollView();
    void AddServerElement(const std::string& label, const std::function<void()>& onClick);
    cocos2d::ui::ListView* GetListView() const { return m_listView; }
    cocos2d::ui::Text* GetSelectedServerName() const { return m_selectedServerName; }
    cocos2d::ui::Button* GetOkButton() const { return m_okButton; }

private:
    friend CSServerSelect* CreateScreenNode<CSServerSelect>();
    CSServerSelect() = default;
    CLServerSelectElement* CreateElementNode();

    cocos2d::ui::ListView* m_listView = nullptr;
    CLServerSelectElement* m_dummyElement = nullptr;
    cocos2d::ui::Text* m_selectedServerName = nullptr;
    cocos2d::ui::Button* m_okButton = nullptr;
};

using CSServerSelectReader = CocosScreenReader<CSServerSelect>;
using CLServerSelectElementReader = CocosScreenReader<CLServerSelectElement>;
