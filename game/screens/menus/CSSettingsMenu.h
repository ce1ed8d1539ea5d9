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
class PageView;
class Text;
} // namespace cocos2d::ui

// The settings popup ("SettingsMenu"): three pages (Settings, Help, Legal) under a row of tabs.
// Settings: the volumes, auto hints, boost renewal, toasters and notifications, how to play and
// the version. Help: the player ID, support, tutorial replay, review, fan page and credits.
// Legal: the legal links, the three consent entries, the legal notice and account deletion.
// The Settings page offers the social login or, to a logged-in player, the log-out (confirmed
// first). Entries of features this system has nothing behind (Sign in with Apple, Game Center,
// brightness, web links without a browser) are hidden. What changed is saved when the popup
// closes.
class CSSettingsMenu : public cocos2d::ui::Widget,
                       public cocostudio::WidgetCallBackHandlerProtocol,
                       public ICocosViewLifeCycle,
                       public QZ::Messaging::IHandler {
public:
    static constexpr int kMsgToastersSwitched = 161;
    static constexpr const char* kDefaultDeletionTime = "1270425600";

    static CSSettingsMenu* create() { return CreateScreenNode<CSSettingsMenu>(); }
    // "P" and the identity id and the first 16 characters of the timestamp, each cut in three,
    // every piece reversed and the six interleaved; empty without an identity id.
    static std::string MakeSupportPlayerId(const std::string& identityId, const std::string& timestamp);

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    bool OnBackKey() override;

    void UpdateTabs(int page);
    void OnMusicSliderEvent(cocos2d::Ref* sender, cocos2d::ui::Slider::EventType type)
    {
        m_volumes.OnMusicSliderEvent(sender, type);
    }
    void OnSfxSliderEvent(cocos2d::Ref* sender, cocos2d::ui::Slider::EventType type)
    {
        m_volumes.OnSfxSliderEvent(sender, type);
    }
    // "LOGOUT" logs the player out, "TUTORIAL_EXIT" replays the tutorial; any other answer
    // changes nothing.
    void OnConfirmPopupResult(const std::string& buttonName);
    void ShowLogoutConfirmation();
    void RefreshConsentMarks(int kind);
    int GetCurrentTab() const { return m_currentTab; }
    int GetPendingMusicSwitch() const { return m_volumes.GetPendingMusicSwitch(); }
    const std::string& GetPlayerIdText() const { return m_playerId; }

private:
    friend CSSettingsMenu* CreateScreenNode<CSSettingsMenu>();
    CSSettingsMenu() = default;
    void InitializeSettings();
    void InitializeButtonActions();
    void PlaceConsentEntries();
    void UpdateLoginAnimation();
    void OpenLink(const std::string& link, const std::string& offlineMessage);
    void ScrollToPage(int page);
    void SetPagesVisible(bool visible);

    cocos2d::ui::PageView* m_pager = nullptr;
    cocos2d::ui::Layout* m_tabBar = nullptr;
    cocos2d::ui::Button* m_tabs[3] = {};
    cocos2d::ui::Widget* m_pages[3] = {};
    cocos2d::ui::Layout* m_settingsPanel = nullptr;
    cocos2d::ui::CheckBox* m_autoHints = nullptr;
    cocos2d::ui::CheckBox* m_renewBoosts = nullptr;
    cocos2d::ui::CheckBox* m_toasters = nullptr;
    cocos2d::ui::CheckBox* m_notifications = nullptr;
    cocos2d::ui::Text* m_version = nullptr;
    cocos2d::ui::Button* m_login = nullptr;
    cocos2d::ui::Button* m_logout = nullptr;
    cocos2d::ui::Button* m_loginCopy = nullptr;
    cocos2d::ui::Button* m_logoutCopy = nullptr;
    cocos2d::ui::Button* m_appleSignIn = nullptr;
    cocos2d::ui::Button* m_gameCenter = nullptr;
    cocos2d::ui::Text* m_playerIdLabel = nullptr;
    cocos2d::ui::Text* m_footer = nullptr;
    std::string m_footerBase, m_playerId;
    // The consent and account entries of the Legal page, with their layout positions.
    cocos2d::ui::Button* m_consent[3] = {};
    cocos2d::ui::Button* m_impressum = nullptr;
    cocos2d::ui::Button* m_deleteAccount = nullptr;
    float m_entryY[5] = {};
    int m_currentTab = 0;
    float m_pagePositions[3] = {};
    float m_pageWidth = 0.0f;
    MenuSupport::VolumeControls m_volumes;
};

using CSSettingsMenuReader = CocosScreenReader<CSSettingsMenu>;
