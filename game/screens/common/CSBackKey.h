#pragma once

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Layout.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

// The on-screen back key ("SoftwareBackKey"): its button "Button_Back" calls the application's
// back-button operation, silently; the result is ignored.
class CSBackKey : public cocos2d::ui::Layout,
                  public cocostudio::WidgetCallBackHandlerProtocol,
                  public ICocosViewLifeCycle,
                  public QZ::Messaging::IHandler {
public:
    static CSBackKey* create() { return CreateScreenNode<CSBackKey>(); }
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;

private:
    friend CSBackKey* CreateScreenNode<CSBackKey>();
    CSBackKey() = default;
};

// The scrim under the framework's modal dialogs ("DoveravoziScrim"): it swallows the touches
// that land on it so the engine screens beneath never see them.
class CLDoveravoziScrim : public cocos2d::ui::Layout,
                          public cocostudio::WidgetCallBackHandlerProtocol,
                          public ICocosViewLifeCycle,
                          public QZ::Messaging::IHandler {
public:
    static CLDoveravoziScrim* create() { return CreateScreenNode<CLDoveravoziScrim>(); }
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override { setSwallowTouches(true); }

private:
    friend CLDoveravoziScrim* CreateScreenNode<CLDoveravoziScrim>();
    CLDoveravoziScrim() = default;
};

// Counts the framework's open modal dialogs and shows the scrim view while any is open
// (never below 0). The application object calls it from its dialog hooks.
class ModalDialogScrimCounter {
public:
    // keepCurrencyPanel is handed to the scrim view as its flag data.
    void OnModalDialogAdded(bool wantsScrim, bool keepCurrencyPanel = false);
    void OnModalDialogRemoved();
    int GetOpenCount() const { return m_open; }

private:
    int m_open = 0;
};
