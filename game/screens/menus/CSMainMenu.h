#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "TavoAppFramework/widgets/debug/MainMenuCheater.h"
#endif

namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
class PageView;
class Text;
} // namespace cocos2d::ui
class CLNotificationAlert;

// The hub screen ("MainMenu", game state 6): Play, the item box, daily spin, daily challenge and
// events buttons with their lock look and badges, the two play-mode pages (weekly leaderboard,
// tournament), and, while attached, a check every 0.2 s that refreshes the buttons and lets
// pending prompts, popups, offers and purchase rewards surface when nothing else is in front.
class CSMainMenu : public cocos2d::ui::Widget,
                   public cocostudio::WidgetCallBackHandlerProtocol,
                   public ICocosViewLifeCycle,
                   public QZ::Messaging::IHandler {
public:
    static constexpr float kPeriodicSeconds = 0.2f;
    static constexpr const char* kPeriodicKey = "MainMenuPeriodicUpdate";
    // Messages the menu sends, posts or hears.
    static constexpr int kMsgConfigReceived = 30;
    static constexpr int kMsgUpdatePackage = 32;
    static constexpr int kMsgFirstActivationUpdated = 34;
    static constexpr int kMsgFirstActivation = 35;
    static constexpr int kMsgTutorialFlowDone = 69;
    static constexpr int kMsgMenuEntered = 70;
    static constexpr int kMsgRetractCurrency = 79;
    // The currency panel's state changed (its payload the new state: 2 expanded).
    static constexpr int kMsgCurrencyPanelState = 80;
    static constexpr int32_t kCurrencyPanelExpanded = 2;
    static constexpr int kMsgRefreshBalances = 84;
    static constexpr int kMsgDownloadState = 98;
    // Message 98's states of a check in progress: its lists fetched, then its files.
    static constexpr int32_t kDownloadFetchingLists = 3;
    static constexpr int32_t kDownloadFetchingFiles = 4;
    static constexpr int kMsgMenuAttached = 99;
    static constexpr int kMsgHubLeft = 100;
    static constexpr int kMsgTournamentsUnlocked = 129;
    static constexpr int kMsgLeaderboardPage = 130;
    static constexpr int kMsgTournamentPage = 132;
    static constexpr int kPrivacyEvent = 4300;

    static CSMainMenu* create() { return CreateScreenNode<CSMainMenu>(); }

    static std::string GetTutorialElementName(int index);
    cocos2d::ui::Widget* GetTutorialElement(int id) const;
    cocos2d::Node* GetTutorialLayer(int id) const;
    void ScrollToPage(int mode);
    void ScrollToLeaderboardPage(int mode);
    static int GetSavedPlayModePage();
    // The page the menu opens on next (1 the tournaments, else the leaderboard), as a link asks.
    static void SetSavedPlayModePage(int page);
    // Process-wide state back to its start (tests).
    static void ResetProcessState();

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void PostAttachToScene() override;
    bool OnBackKey() override { return true; }

    void SetPlayModePage(int page, bool force, intptr_t payload);
    // The page the page view stands on now is the menu's page (once per change).
    void OnPageSettled();
    bool IsMenuBlocked() const;
    bool IsMenuFree() const;
    void PeriodicUpdate(float dt);
    void CheckForcedUpdate();
    void UpdateInHouseInterstitial();
    void CheckSocialConnectPrompt();
    void CheckContentDownloadSuccess();
    void CheckOffers();
    bool TryOpenFreeSpin();
    void ReportPrivacyStatus();
    void UpdateItemBoxAndSpinButtons();
    void UpdateEventsButton();
    void UpdateDailyChallengeButton();
    void UpdateContentDownloaderFocus();
    bool IsAttached() const { return m_attached; }

private:
    friend CSMainMenu* CreateScreenNode<CSMainMenu>();
    CSMainMenu() = default;
    void AddButtonClickListeners();
    void TrackingConsentBookkeeping();
    void SetFeatureLook(cocos2d::ui::Button* button, bool bright);

    cocos2d::Node* m_leaderboardNode = nullptr;
    cocos2d::ui::Button* m_play = nullptr;
    cocos2d::ui::Button* m_itemBox = nullptr;
    cocos2d::ui::Button* m_dailySpin = nullptr;
    cocos2d::ui::Layout* m_dailySpinPanel = nullptr;
    cocos2d::ui::Button* m_dailyChallenge = nullptr;
    cocos2d::ui::Button* m_events = nullptr;
    cocos2d::ui::Text* m_eventsTitle = nullptr;
    cocos2d::ui::Layout* m_freePanel = nullptr;
    CLNotificationAlert* m_eventsAlert = nullptr;
    CLNotificationAlert* m_dailySpinAlert = nullptr;
    CLNotificationAlert* m_dailyChallengeAlert = nullptr;
    CLNotificationAlert* m_itemBoxAlert = nullptr;
    cocos2d::ui::ImageView* m_glow = nullptr;
    cocos2d::Node* m_downloadIndicator = nullptr;
    int m_lastPage = 0;
    cocos2d::ui::PageView* m_pages = nullptr;
    cocos2d::Node* m_tournamentLayer = nullptr;
    // The game-mode chooser ("Node_PlayMode"): its buttons turn the play-mode pages.
    cocos2d::Node* m_playMode = nullptr;
    bool m_attached = false;
    bool m_offerwallCheckPending = true;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // Listed in the cheat panel while the menu is on the scene.
    std::unique_ptr<Tavo::MainMenuCheater> m_cheater;

public:
    ~CSMainMenu() override;
    const Tavo::MainMenuCheater* GetCheater() const { return m_cheater.get(); }
#endif
};

using CSMainMenuReader = CocosScreenReader<CSMainMenu>;
