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
class ImageView;
class Layout;
class Text;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

// What the scene manager puts around the screen on top: the shared background, the top bar and
// the currency panel.

// The shared background ("BG"): the menu or daily-challenge backdrop, the leaderboard and
// tournament looks the main menu's pages switch between (messages 130 and 132), the top bar's
// area, and an overlay that darkens by the player's "opacity" during a round.
class CSSceneBackground : public cocos2d::ui::Widget,
                          public cocostudio::WidgetCallBackHandlerProtocol,
                          public ICocosViewLifeCycle,
                          public QZ::Messaging::IHandler {
public:
    static CSSceneBackground* create() { return CreateScreenNode<CSSceneBackground>(); }
    // trunc(max(0, 1 - v) x 255) with v the profile's "opacity" during a round, 1 otherwise.
    static int OverlayOpacity();

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void RefreshBackground();
    void SetTournamentLook(int look, bool jump);
    int GetTournamentLook() const { return m_tournamentLook; }
    cocos2d::ui::ImageView* GetOverlay() const { return m_overlay; }

private:
    friend CSSceneBackground* CreateScreenNode<CSSceneBackground>();
    CSSceneBackground() = default;
    void UpdateOverlay();
    bool PlayOnce(const std::string& animation);

    int m_tournamentLook = 0;
    cocos2d::ui::Layout* m_topBarPanel = nullptr;
    cocos2d::ui::ImageView* m_backdrop = nullptr;
    cocos2d::ui::Layout* m_tournamentPanel = nullptr;
    cocos2d::ui::ImageView* m_overlay = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

// The top bar of the menu screens: settings and store, and the buttons that only the main menu
// shows between messages 99 and 100. The sale, free-chest, limited-offer, message-center and
// free-coins entries belong to features not built yet and stay hidden.
class CLTopHUD : public cocos2d::ui::Widget,
                 public cocostudio::WidgetCallBackHandlerProtocol,
                 public ICocosViewLifeCycle,
                 public QZ::Messaging::IHandler {
public:
    static CLTopHUD* create() { return CreateScreenNode<CLTopHUD>(); }
    static std::string GetTutorialElementName(int index) { return index == 0 ? "Btn_Store" : ""; }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    bool IsActive() const { return m_active; }

private:
    friend CLTopHUD* CreateScreenNode<CLTopHUD>();
    CLTopHUD() = default;
    void PlayOnce(const std::string& animation);
    void HideFeatureEntries();

    cocos2d::ui::Button* m_settings = nullptr;
    cocos2d::ui::Button* m_store = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    bool m_active = false;
};

// The strip of the four balances ("CurrencyPanel"), retracted (coins only) or expanded. Each
// change announces the new state with message 80 (2 expanded) and the open or close sound.
class CLCurrencyPanel : public cocos2d::ui::Widget,
                        public cocostudio::WidgetCallBackHandlerProtocol,
                        public ICocosViewLifeCycle,
                        public QZ::Messaging::IHandler {
public:
    static constexpr int kRetracted = 1;
    static constexpr int kExpanded = 2;
    static constexpr int kCurrencyCount = 4;
    // The payload of message 36.
    struct BalanceChange {
        int currency = 0;
        int64_t total = 0;
        bool animate = false;
    };

    static CLCurrencyPanel* create() { return CreateScreenNode<CLCurrencyPanel>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void SetState(int state);
    int GetState() const { return m_state; }
    // Balances shown: the account less its amount still pending.
    void RefreshBalances();
    std::string GetBalanceText(int currency) const;

private:
    friend CLCurrencyPanel* CreateScreenNode<CLCurrencyPanel>();
    CLCurrencyPanel() = default;

    cocos2d::ui::Text* m_texts[kCurrencyCount] = {};
    cocos2d::Node* m_arrow = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    int m_state = kRetracted;
};

using CSSceneBackgroundReader = CocosScreenReader<CSSceneBackground>;
using CLTopHUDReader = CocosScreenReader<CLTopHUD>;
using CLCurrencyPanelReader = CocosScreenReader<CLCurrencyPanel>;
