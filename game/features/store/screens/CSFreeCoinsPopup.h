#pragma once

#include <cstdint>
#include <functional>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class Text;
}  // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

// What the free-coins popup needs of the ads and the player data. Every hook may be empty: an
// empty ad hook ends the flow at once without a reward.
struct FreeCoinsPopupServices {
    // Shows a rewarded ad for the free-coins reward; `done` runs once with (rewarded, amount).
    Tavo::Seam<void(std::function<void(bool rewarded, int64_t amount)> done)> showRewardedAd{
        "FreeCoinsPopupServices::showRewardedAd"};
    // Tells the game server about the watched ad (placement "FREECOINS").
    Tavo::Seam<void()> reportAdWatched{"FreeCoinsPopupServices::reportAdWatched"};
    // Sends the unreported currency change to the server.
    Tavo::Seam<void()> flushUserReports{"FreeCoinsPopupServices::flushUserReports"};
};

FreeCoinsPopupServices& GetFreeCoinsPopupServices();

// The free-coins popup ("OfferWallPopup"): the player watches a rewarded ad, taps the gacha box
// open and banks the coins, which go to the coin account and are announced with message 36.
class CSFreeCoinsPopup : public cocos2d::ui::Widget,
                         public cocostudio::WidgetCallBackHandlerProtocol,
                         public ICocosViewLifeCycle,
                         public QZ::Messaging::IHandler {
public:
    static constexpr int32_t kMsgRewardReady = 13;
    static constexpr int32_t kMsgRewardText = 14;

    static CSFreeCoinsPopup* create() { return CreateScreenNode<CSFreeCoinsPopup>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;

    void WatchAd();
    void OnAdFinished(bool rewarded, int64_t amount);
    void BankCoins();
    int64_t GetEarnedCoins() const { return m_earned; }
    std::string GetEarnedText() const;
    // The popup's own timeline: the offer, reward-ready and reveal looks play on it in turn.
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return m_timeline; }

private:
    friend CSFreeCoinsPopup* CreateScreenNode<CSFreeCoinsPopup>();
    CSFreeCoinsPopup() = default;
    ~CSFreeCoinsPopup() override;
    void SetEarnedText(int32_t amount);
    void PlayLook(const char* animation);

    cocos2d::ui::Button* m_watchAd = nullptr;
    cocos2d::ui::Button* m_cancel = nullptr;
    cocos2d::ui::ImageView* m_gachaBox = nullptr;
    cocos2d::ui::Button* m_bankIt = nullptr;
    cocos2d::ui::Text* m_earnedText = nullptr;
    int64_t m_earned = 0;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;  // retained
};

using CSFreeCoinsPopupReader = CocosScreenReader<CSFreeCoinsPopup>;
