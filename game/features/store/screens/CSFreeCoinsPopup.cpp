/*
 * Runs the popup in which a watched ad pays coins that the player then banks. WatchAd starts the
 * ad, OnAdFinished stores the amount and sends the reward-ready message, and HandleMessage answers
 * it by showing the amount and changing the look. Tapping the box plays the reveal, and the bank
 * button calls BankCoins, which credits the stored amount. That amount, m_earned, links the steps:
 * it is set when the ad pays and zeroed when it is banked or the popup is attached.
 */
#include "game/features/store/screens/CSFreeCoinsPopup.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/StoreController.h"
#include "game/features/store/StoreHost.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MenuSupport.h"

namespace {

constexpr int32_t kFreeCoinsEvent = 3730;

template <class T>
T* PopupChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

}  // namespace

// One shared instance, made on first use and returned by reference, so hooks set on it are seen by
// the popup's later calls.
FreeCoinsPopupServices& GetFreeCoinsPopupServices()
{
    static FreeCoinsPopupServices services;
    return services;
}

CSFreeCoinsPopup::~CSFreeCoinsPopup()
{
    Tavo::ReleaseTimeline(m_timeline);
}

// The payload must point to an int32_t amount and is read during the call only. Both messages set
// the text, but the reward-ready one also switches the animation.
bool CSFreeCoinsPopup::HandleMessage(int32_t messageId, void* payload)
{
    if ((messageId == kMsgRewardReady || messageId == kMsgRewardText) && payload)
        SetEarnedText(*static_cast<const int32_t*>(payload));
    // The earned reward waits to be tapped open.
    if (messageId == kMsgRewardReady && payload) PlayLook("animation_RewardTap");
    return true;
}

void CSFreeCoinsPopup::PlayLook(const char* animation)
{
    Tavo::PlayTimelineAnimation(m_timeline, this, animation, true);
}

void CSFreeCoinsPopup::SetEarnedText(int32_t amount)
{
    if (m_earnedText) m_earnedText->setString(MenuSupport::Grouped(amount));
}

std::string CSFreeCoinsPopup::GetEarnedText() const
{
    return m_earnedText ? m_earnedText->getString() : std::string();
}

void CSFreeCoinsPopup::LoadMembers()
{
    m_watchAd = PopupChild<cocos2d::ui::Button>(this, "Btn_WatchAd");
    m_cancel = PopupChild<cocos2d::ui::Button>(this, "Btn_Cancel");
    m_gachaBox = PopupChild<cocos2d::ui::ImageView>(this, "Btn_Gacha_Box_close");
    m_bankIt = PopupChild<cocos2d::ui::Button>(this, "Btn_BankIt");
    m_earnedText = PopupChild<cocos2d::ui::Text>(this, "Txt_CoinsEarned");
    if (m_watchAd) m_watchAd->addClickEventListener([this](cocos2d::Ref*) { WatchAd(); });
    if (m_cancel)
        m_cancel->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            CocosSceneManager::GetInstance()->CloseTopPopup();
        });
    if (m_gachaBox) {
        // An image view does not take touches by default, unlike a button, so without this the
        // click listener would not fire.
        m_gachaBox->setTouchEnabled(true);
        m_gachaBox->addClickEventListener([this](cocos2d::Ref*) {
            PlayLook("animation_RewardReveal");
            ScreenServiceCalls::PostSound("Play_generic_tap");
        });
    }
    if (m_bankIt)
        m_bankIt->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            // Banking comes before the flush, so that the new coins are part of the currency
            // change being sent.
            BankCoins();
            GetFreeCoinsPopupServices().flushUserReports();
            CocosSceneManager::GetInstance()->CloseTopPopup();
        });
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    // The check keeps a repeated load from subscribing twice, which would have each message
    // handled twice.
    for (int32_t id : {kMsgRewardReady, kMsgRewardText})
        if (dispatcher && !dispatcher->IsSubscribed(this, id)) dispatcher->Subscribe(this, id, 0);
    // Lets go of a timeline from an earlier load before the pointer is overwritten, as it holds a
    // reference of its own.
    Tavo::ReleaseTimeline(m_timeline);
    m_timeline = Tavo::CreateRetainedTimeline("Scene_Offerwall/Scene_Offerwall.csb");
    PlayLook("animation_Offer");
}

void CSFreeCoinsPopup::OnViewUnloaded()
{
    // Actions are stopped before the timeline is released, so the node is no longer running it.
    stopAllActions();
    Tavo::ReleaseTimeline(m_timeline);
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        for (int32_t id : {kMsgRewardReady, kMsgRewardText})
            dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
}

void CSFreeCoinsPopup::AttachToScene()
{
    m_earned = 0;
}

void CSFreeCoinsPopup::WatchAd()
{
    const FreeCoinsPopupServices& services = GetFreeCoinsPopupServices();
    if (services.showRewardedAd) {
        // The popup may be gone when the ad ends: the callback holds a retained reference.
        retain();
        // The reference is taken before this call because the callback may run at once. It relies
        // on the callback running exactly once: without it the popup would stay in memory, and a
        // second run would release too much.
        services.showRewardedAd([this](bool rewarded, int64_t amount) {
            OnAdFinished(rewarded, amount);
            // Has to come last, as it may delete the popup.
            release();
        });
    }
    ScreenServiceCalls::PostSound("Play_generic_tap");
}

void CSFreeCoinsPopup::OnAdFinished(bool rewarded, int64_t amount)
{
    // An ad that was broken off or paid nothing leaves the stored amount, the text and the look
    // unchanged.
    if (!rewarded || amount < 1) return;
    m_earned = amount;
    ScreenServiceCalls::Log("free coins popup: the ad paid " + std::to_string(amount) + " coins");
    // The message carries 32 bits, so only the shown number is capped: 3,000,000,000 coins display
    // as 2,147,483,647, while m_earned keeps the full amount for banking.
    int32_t shown = static_cast<int32_t>(amount > INT32_MAX ? INT32_MAX : amount);
    // The payload is the address of a local, so a handler must copy the number and not keep the
    // pointer.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(kMsgRewardReady, &shown);
    GetFreeCoinsPopupServices().reportAdWatched();
}

void CSFreeCoinsPopup::BankCoins()
{
    Tavo::CurrencyManager& currencies = Tavo::CurrencyManager::GetInstance();
    const int64_t earned = m_earned;
    // Cleared first: a second tap banks nothing.
    m_earned = 0;
    // Announced only when the account accepted the coins. The displayed figure includes pending
    // amounts: a balance of 1000 with 200 pending is announced as 1200.
    if (earned >= 1 && currencies.Earn(0, earned, "QZ2", "FreeCoin", "", "", false))
        Tavo::AnnounceCurrencyDisplay(0, currencies.GetBalance(0) + currencies.GetPendingAmount(0), true);
    Tavo::StoreController* store = Tavo::StoreController::GetInstance();
    if (!store) return;
    Tavo::IStoreHost& host = store->GetHost();
    // The coins are already credited by now, so refused tracking or a missing store costs just the
    // event.
    if (!host.IsTrackingAllowed()) return;
    // Large enough for every 64-bit number, which needs at most 20 characters and the ending zero.
    char amount[32];
    std::snprintf(amount, sizeof amount, "%lld", static_cast<long long>(earned));
    char spend[64];
    // Written with six decimals, so 4.99 becomes 4.990000. A longer text is cut to fit the buffer.
    std::snprintf(spend, sizeof spend, "%lf", host.GetLifetimeSpend());
    host.TrackCustomEvent(kFreeCoinsEvent, {"FreeCoins", "", "Coins", amount, "Video Completed", spend,
                                            "DefaultRewardedVideo", host.GetDeviceId(), host.GetUserId(),
                                            host.GetSessionId()});
}
