#include "game/screens/menus/MenuFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/screens/common/FeatureServices.h"
#include "engine/2d/SpriteFrameCache.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MenuSupport.h"

namespace {

constexpr int kMsgProfileChanged = 16;
constexpr int kMsgLeaderboardPage = 130;
constexpr int kMsgDailyChallengeChanged = 131;
constexpr int kMsgTournamentPage = 132;
constexpr int kMsgAdEvent = 15;
constexpr int kMsgCurrencyChanged = 80;
constexpr int kMsgMenuAttached = 99;
constexpr int kMsgHubLeft = 100;
constexpr int kMsgBalanceChanged = 36;
constexpr int kMsgExpand = 78;
constexpr int kMsgRetract = 79;
constexpr int kMsgFocus = 81;
constexpr int kMsgUnfocus = 82;
constexpr int kMsgReleased = 83;
constexpr int kMsgRefresh = 84;
constexpr int kGameStateGame = 8;

// Plays an animation of the view's timeline once on `node`; false when the timeline lacks it.
bool PlayTimelineOnce(cocos2d::Node* node, cocostudio::timeline::ActionTimeline* timeline, const std::string& name)
{
    if (!timeline || timeline->getAnimationInfoCount() == 0 || !timeline->IsAnimationInfoExists(name)) return false;
    node->stopAllActions();
    node->runAction(timeline);
    timeline->play(name, false);
    return true;
}

cocostudio::timeline::ActionTimeline* OwnerTimeline(const ICocosViewLifeCycle* screen)
{
    return screen->GetOwnerView() ? screen->GetOwnerView()->timeline : nullptr;
}

} // namespace

// --- background --------------------------------------------------------------------------------

int CSSceneBackground::OverlayOpacity()
{
    const double v = FeatureCalls::GameState() == kGameStateGame ? FeatureCalls::ProfileNumber("opacity", 1.0) : 1.0;
    return static_cast<int>(std::trunc(std::max(0.0, 1.0 - v) * 255.0));
}

void CSSceneBackground::LoadMembers()
{
    using MenuSupport::Child;
    m_topBarPanel = Child<cocos2d::ui::Layout>(this, "Panel_TopHud");
    m_backdrop = Child<cocos2d::ui::ImageView>(this, "Image_BG");
    m_tournamentPanel = Child<cocos2d::ui::Layout>(this, "Panel_Tournament_BG");
    m_overlay = Child<cocos2d::ui::ImageView>(this, "Image_OpacityControl");
    m_timeline = OwnerTimeline(this);
}

void CSSceneBackground::OnViewUnloaded()
{
    stopAllActions();
    m_timeline = nullptr;
}

void CSSceneBackground::AttachToScene()
{
    for (int id : {kMsgProfileChanged, kMsgLeaderboardPage, kMsgTournamentPage, kMsgDailyChallengeChanged})
        MenuSupport::SubscribeOnce(this, id);
    const auto* hide = GetOwnerView() ? CocosViewDataAs<CocosFlagData>(GetOwnerView()->userData) : nullptr;
    if (m_topBarPanel) m_topBarPanel->setVisible(!(hide && hide->value));
    m_tournamentLook = 0;
    RefreshBackground();
}

void CSSceneBackground::DetachFromScene()
{
    for (int id : {kMsgProfileChanged, kMsgLeaderboardPage, kMsgTournamentPage, kMsgDailyChallengeChanged})
        MenuSupport::UnsubscribeIfAny(this, id);
}

bool CSSceneBackground::PlayOnce(const std::string& animation)
{
    return PlayTimelineOnce(this, m_timeline, animation);
}

void CSSceneBackground::RefreshBackground()
{
    const FeatureServices& services = GetFeatureServices();
    const bool dailyChallenge = services.isDailyChallengeActive && services.isDailyChallengeActive();
    if (m_backdrop) {
        // The backdrop pictures are sprite-sheet frames where the bundle has them; the layout's
        // own plain backdrop stays otherwise.
        const std::string frame = dailyChallenge ? "Common/bg_dailychallenges.png" : "Common/MainMenu_BG.png";
        if (cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame) &&
            m_backdrop->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST))
            m_backdrop->setVisible(true);
    }
    if (!dailyChallenge) {
        if (FeatureCalls::InTournamentMode()) {
            PlayOnce("animation_Tournament_BG");
            m_tournamentLook = 1;
        } else {
            PlayOnce("animation_Leaderboard_BG");
        }
    }
    UpdateOverlay();
}

void CSSceneBackground::UpdateOverlay()
{
    if (m_overlay) m_overlay->setOpacity(static_cast<uint8_t>(OverlayOpacity()));
}

void CSSceneBackground::SetTournamentLook(int look, bool jump)
{
    if (look == m_tournamentLook) return;
    m_tournamentLook = look;
    const std::string animation = look == 1 ? "animation_Tournament_BG_Intro" : "animation_Tournament_BG_Outro";
    if (!jump) {
        PlayOnce(animation);
        return;
    }
    if (!m_timeline || !m_timeline->IsAnimationInfoExists(animation)) return;
    stopAllActions();
    runAction(m_timeline);
    m_timeline->gotoFrameAndPause(m_timeline->getAnimationInfo(animation).endIndex);
}

bool CSSceneBackground::HandleMessage(int32_t messageId, void* payload)
{
    switch (messageId) {
    case kMsgProfileChanged: UpdateOverlay(); break;
    case kMsgLeaderboardPage: SetTournamentLook(0, MenuSupport::PayloadInt(payload) != 0); break;
    case kMsgTournamentPage: SetTournamentLook(1, MenuSupport::PayloadInt(payload) != 0); break;
    case kMsgDailyChallengeChanged: RefreshBackground(); break;
    default: break;
    }
    return true;
}

// --- top bar -----------------------------------------------------------------------------------

void CLTopHUD::LoadMembers()
{
    using MenuSupport::Child;
    m_active = true;
    m_timeline = OwnerTimeline(this);
    m_settings = Child<cocos2d::ui::Button>(this, "Btn_Settings");
    m_store = Child<cocos2d::ui::Button>(this, "Btn_Store");
    if (m_settings)
        m_settings->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            CocosSceneManager::GetInstance()->ShowPopup("SettingsMenu");
        });
    if (m_store) {
        // No store screen yet: its button shows only when the game offers one.
        m_store->setVisible(static_cast<bool>(GetFeatureServices().openStore));
        m_store->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            if (GetFeatureServices().openStore) GetFeatureServices().openStore("", "STORE_BUTTON");
        });
    }
    HideFeatureEntries();
    PlayOnce("animation_Idle");
}

void CLTopHUD::HideFeatureEntries()
{
    for (const char* name : {"Btn_LTO", "Btn_Msg", "Btn_FreeCoins", "Btn_SaleBanner", "FreeChestBanner"})
        if (cocos2d::Node* node = getChildByName(name)) node->setVisible(false);
}

void CLTopHUD::PlayOnce(const std::string& animation)
{
    PlayTimelineOnce(this, m_timeline, animation);
}

void CLTopHUD::OnViewUnloaded()
{
    stopAllActions();
    m_timeline = nullptr;
}

void CLTopHUD::AttachToScene()
{
    for (int id : {kMsgAdEvent, kMsgMenuAttached, kMsgHubLeft, kMsgCurrencyChanged}) MenuSupport::SubscribeOnce(this, id);
}

void CLTopHUD::DetachFromScene()
{
    for (int id : {kMsgAdEvent, kMsgMenuAttached, kMsgHubLeft, kMsgCurrencyChanged}) MenuSupport::UnsubscribeIfAny(this, id);
}

bool CLTopHUD::HandleMessage(int32_t messageId, void* payload)
{
    switch (messageId) {
    case kMsgCurrencyChanged:
        PlayOnce(payload && *static_cast<const int32_t*>(payload) == CLCurrencyPanel::kExpanded ? "animation_Outro"
                                                                                                : "animation_Intro");
        break;
    case kMsgMenuAttached: m_active = true; break;
    case kMsgHubLeft:
        m_active = false;
        HideFeatureEntries();
        break;
    default: break;
    }
    return true;
}

// --- currency panel ----------------------------------------------------------------------------

void CLCurrencyPanel::LoadMembers()
{
    using MenuSupport::Child;
    static const char* const texts[kCurrencyCount] = {"Text_Coin", "Text_Chips", "Text_Shards", "Text_LightSeeds"};
    for (int i = 0; i < kCurrencyCount; ++i) m_texts[i] = Child<cocos2d::ui::Text>(this, texts[i]);
    if (cocos2d::Node* mask = getChildByName("Image_PhoneMask")) mask->setVisible(false);
    // The "+" of coins and gold bars opens the store on the tab that sells them; like the top
    // bar's store button, they show only when the game offers a store.
    static const char* const adds[][2] = {{"AddCoins", "coins"}, {"AddChips", "currency1"}};
    for (const auto& add : adds)
        if (auto* button = Child<cocos2d::ui::Button>(this, add[0])) {
            button->setVisible(static_cast<bool>(GetFeatureServices().openStore));
            const std::string tab = add[1];
            button->addClickEventListener([tab](cocos2d::Ref*) {
                ScreenServiceCalls::PostSound("Play_generic_tap");
                if (GetFeatureServices().openStore) GetFeatureServices().openStore(tab, "CURRENCY_PANEL");
            });
        }
    m_arrow = getChildByName("Panel_Arrow");
    if (auto* arrow = dynamic_cast<cocos2d::ui::Widget*>(m_arrow)) {
        arrow->setTouchEnabled(true);
        arrow->addClickEventListener([this](cocos2d::Ref*) { SetState(m_state == kExpanded ? kRetracted : kExpanded); });
    }
    m_timeline = OwnerTimeline(this);
    setPropagateTouchEvents(true);
    for (int id : {kMsgExpand, kMsgRetract, kMsgBalanceChanged, kMsgRefresh, kMsgFocus, kMsgUnfocus, kMsgReleased})
        MenuSupport::SubscribeOnce(this, id);
    RefreshBalances();
}

void CLCurrencyPanel::OnViewUnloaded()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->UnsubscribeAll(this);
    stopAllActions();
    m_timeline = nullptr;
}

std::string CLCurrencyPanel::GetBalanceText(int currency) const
{
    return currency >= 0 && currency < kCurrencyCount && m_texts[currency] ? m_texts[currency]->getString() : "";
}

void CLCurrencyPanel::RefreshBalances()
{
    const FeatureServices& services = GetFeatureServices();
    for (int i = 0; i < kCurrencyCount; ++i)
        if (m_texts[i])
            m_texts[i]->setString(MenuSupport::Grouped(services.currencyBalance ? services.currencyBalance(i) : 0));
}

void CLCurrencyPanel::SetState(int state)
{
    if (state == m_state) return;
    m_state = state;
    PlayTimelineOnce(this, m_timeline, state == kExpanded ? "animation_CurrencyExpand" : "animation_CurrencyRetract");
    int32_t announced = state;
    MenuSupport::SendMessage(kMsgCurrencyChanged, &announced);
    ScreenServiceCalls::PostSound(state == kExpanded ? "Play_generic_open" : "Play_generic_close");
}

bool CLCurrencyPanel::HandleMessage(int32_t messageId, void* payload)
{
    switch (messageId) {
    case kMsgExpand: SetState(kExpanded); break;
    case kMsgRetract: SetState(kRetracted); break;
    case kMsgFocus:
        SetState(payload && *static_cast<const bool*>(payload) ? kExpanded : kRetracted);
        if (CocosView* view = GetOwnerView(); view && view->root)
            view->root->setLocalZOrder(CocosSceneManager::GetDepthValue("Nearer"));
        break;
    case kMsgUnfocus:
        if (CocosView* view = GetOwnerView(); view && view->root)
            view->root->setLocalZOrder(CocosSceneManager::GetDepthValue("Far"));
        break;
    case kMsgBalanceChanged:
    case kMsgRefresh: RefreshBalances(); break;
    default: break;
    }
    return true;
}
