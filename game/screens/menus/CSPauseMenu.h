#pragma once

#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "game/screens/menus/MenuSupport.h"

namespace cocos2d::ui {
class Button;
class Layout;
class Text;
} // namespace cocos2d::ui

// The popup over a round in progress ("PauseMenu"): resume, restart and main menu (both behind
// a confirmation), how to play, the volumes, auto hints and boost renewal, and the version.
// The round's own screen raises and lowers the paused flag; this screen only closes itself.
class CSPauseMenu : public cocos2d::ui::Widget,
                    public cocostudio::WidgetCallBackHandlerProtocol,
                    public ICocosViewLifeCycle,
                    public QZ::Messaging::IHandler {
public:
    static CSPauseMenu* create() { return CreateScreenNode<CSPauseMenu>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    bool OnBackKey() override;

    void OnMusicSliderEvent(cocos2d::Ref* sender, cocos2d::ui::Slider::EventType type)
    {
        m_volumes.OnMusicSliderEvent(sender, type);
    }
    void OnSfxSliderEvent(cocos2d::Ref* sender, cocos2d::ui::Slider::EventType type)
    {
        m_volumes.OnSfxSliderEvent(sender, type);
    }
    void ShowMainMenuConfirmation();
    void ShowRestartConfirmation();
    void OnConfirmPopupResult(const std::string& buttonName);
    // 1 the main-menu button, 0 the restart button.
    cocos2d::ui::Button* GetButton(int which) const;
    int GetPendingMusicSwitch() const { return m_volumes.GetPendingMusicSwitch(); }

private:
    friend CSPauseMenu* CreateScreenNode<CSPauseMenu>();
    CSPauseMenu() = default;
    void InitializeUI();
    std::string ConfirmationMessage() const;

    cocos2d::ui::Layout* m_panel = nullptr;
    cocos2d::ui::Button* m_mainMenu = nullptr;
    cocos2d::ui::Button* m_restart = nullptr;
    cocos2d::ui::Button* m_resume = nullptr;
    cocos2d::ui::Button* m_howToPlay = nullptr;
    cocos2d::ui::CheckBox* m_autoHints = nullptr;
    cocos2d::ui::CheckBox* m_renewBoosts = nullptr;
    cocos2d::ui::Text* m_version = nullptr;
    MenuSupport::VolumeControls m_volumes;
};

using CSPauseMenuReader = CocosScreenReader<CSPauseMenu>;
