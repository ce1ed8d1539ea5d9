#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/common/CountingNumberLabel.h"
#include "game/screens/common/FeatureServices.h"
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
class CLNotificationAlert;
namespace Tavo {
class KruspImageView;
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

// The top bar of the menu screens: settings and store, the sale and free-chest banners that lead
// into the store, and the buttons that only the main menu shows between messages 99 and 100 (the
// limited-time offer with its countdown, free coins). Once a second it asks the store what runs.
// The main menu's own INBOX button leads to the message center, so the bar's stays hidden.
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
    CLTopHUD();
    ~CLTopHUD() override;
    void PlayOnce(const std::string& animation);
    void HideFeatureEntries();
    // Shows the free-coins button exactly while the offer is ready (checked once a second while
    // the bar is active).
    void UpdateFreeCoinsButton();
    // The sale banner (title, countdown, the tab it opens) or, with no sale, the free-chest banner.
    void UpdateStoreBanners(const StoreBarOffers& offers);
    // The limited-time offer's button, its countdown and its alert until its store is visited.
    void UpdateOfferButton(const StoreBarOffers& offers);
    // The message center's button while the message center is available, its alert counting the
    // unread messages.
    void UpdateMessageCenterButton();
    void UpdateOffers();

    cocos2d::ui::Button* m_settings = nullptr;
    cocos2d::ui::Button* m_saleBanner = nullptr;
    // The sale's web picture over the banner's background, and the address it was asked for
    // since the bar attached ("" none yet): the same sale asks once.
    std::unique_ptr<Tavo::KruspImageView> m_saleImage;
    std::string m_saleImageUrl;
    cocos2d::ui::Text* m_saleTitle = nullptr;
    cocos2d::ui::Text* m_saleTimer = nullptr;
    cocos2d::ui::Button* m_freeChestBanner = nullptr;
    cocos2d::ui::Button* m_offer = nullptr;
    cocos2d::ui::Text* m_offerTimer = nullptr;
    cocos2d::Node* m_offerAlert = nullptr;
    // The store tab the sale banner and the store button open ("" the store's first).
    std::string m_saleTab;
    cocos2d::ui::Button* m_store = nullptr;
    cocos2d::ui::Button* m_freeCoins = nullptr;
    cocos2d::ui::Button* m_messages = nullptr;
    CLNotificationAlert* m_messageAlert = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    bool m_active = false;
};

// The bar of the four balances ("CurrencyPanel"): retracted it shows coins and gold bars,
// expanded also diamonds and shards. Other screens drive it only by messages: 36 a balance
// changed, 78 expand, 79 retract, 81 focus, 82 unfocus, 83 re-evaluate against the top popup and
// view, 84 refresh all four; each state change is announced with message 80. A counted change
// counts the amount up over a second, during which state changes are placed at once and the
// panel returns to the state it had before when the count ends.
class CLCurrencyPanel : public cocos2d::ui::Widget,
                        public cocostudio::WidgetCallBackHandlerProtocol,
                        public ICocosViewLifeCycle,
                        public QZ::Messaging::IHandler {
public:
    static constexpr int kRetracted = 1;
    static constexpr int kExpanded = 2;
    static constexpr int kCurrencyCount = 4;
    static constexpr float kSlideSeconds = 0.25f;
    // The record of message 36 (currency type, the balance plus its pending amount, counted).
    // The sender makes it; the panel only reads it.
    struct BalanceChange {
        int currency = 0;
        int64_t total = 0;
        bool animate = false;
    };

    static CLCurrencyPanel* create() { return CreateScreenNode<CLCurrencyPanel>(); }
    // The scale of an amount's text by its number of digits.
    static float AmountTextScale(int64_t amount);

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    void SetPanelState(int state);
    void SetFocus(int state, bool focused);
    void RefreshFromViews();
    void SetAmount(int currency, int64_t amount, bool counted);
    void RefreshAmounts(bool counted);
    void TickCounters(float dt);
    // The bump of a currency's icon as a trail's particle arrives.
    void PlayCollect(int currency);

    int GetState() const { return m_state; }
    int GetRememberedState() const { return m_rememberedState; }
    bool IsCounting() const { return m_counting; }
    bool IsFocused() const { return getRenderPass() == kFocusedPass; }
    std::string GetBalanceText(int currency) const;
    cocos2d::Node* GetIcon(int currency) const;
    int GetCollectCount(int currency) const;

private:
    friend CLCurrencyPanel* CreateScreenNode<CLCurrencyPanel>();
    CLCurrencyPanel() = default;
    static constexpr int kFocusedPass = 2;
    static constexpr const char* kTickKey = "CLCurrencyPanel::TickCounters";
    void AttachTouchHandlers();

    cocos2d::ui::ImageView* m_phoneMask = nullptr;
    cocos2d::Node* m_arrow = nullptr;
    cocos2d::ui::Widget* m_arrowTouch = nullptr;
    cocos2d::Node* m_topHud = nullptr;
    cocos2d::ui::Layout* m_slider = nullptr;
    cocos2d::Node* m_referenceExpanded = nullptr;
    cocos2d::Node* m_referenceRetracted = nullptr;
    cocos2d::ui::Button* m_adds[kCurrencyCount] = {};
    cocos2d::ui::Widget* m_tooltipAreas[kCurrencyCount] = {};
    cocos2d::Node* m_icons[kCurrencyCount] = {};
    int m_collects[kCurrencyCount] = {};
    std::map<int32_t, Tavo::CountingNumberLabel> m_counters;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    int m_state = 0;
    int m_rememberedState = 0;
    std::string m_expandAnimation = "animation_CurrencyExpand";
    std::string m_retractAnimation = "animation_CurrencyRetract";
    bool m_counting = false;
};

using CSSceneBackgroundReader = CocosScreenReader<CSSceneBackground>;
using CLTopHUDReader = CocosScreenReader<CLTopHUD>;
using CLCurrencyPanelReader = CocosScreenReader<CLCurrencyPanel>;
