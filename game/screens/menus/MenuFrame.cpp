/*
 * Drives the scene background, the top bar and the currency panel that frame the menu screens.
 * Each finds its nodes in LoadMembers and then reacts to numbered messages in HandleMessage. The
 * background and the top bar listen between attach and detach, the currency panel from load to
 * unload. The top bar also polls the feature services once a second and shows or hides its entries
 * from the answers. The panel announces its state changes by message 80, which makes the top bar
 * play its intro or outro, so the two stay in step without knowing each other.
 */
#include "game/screens/menus/MenuFrame.h"

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "engine/2d/Action.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/screens/common/CLToolTip.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/ToasterManager.h"
#include "game/screens/common/UIFormat.h"
#include "engine/2d/SpriteFrameCache.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MainMenuServices.h"
#include "game/screens/menus/MenuSupport.h"
#include "game/screens/menus/TopHUDAnimatedCurrency.h"
#include "game/screens/framework/CocosAssetPaths.h"

namespace {

// Ids of the messages the three classes exchange with the rest of the game. An id has to stand
// both in a class's subscribe and unsubscribe lists and in its HandleMessage switch to have any
// effect.
constexpr int kMsgProfileChanged = 16;
// This message and kMsgTournamentPage carry an int payload: nonzero jumps to the end of the
// background's transition, zero plays it.
constexpr int kMsgLeaderboardPage = 130;
constexpr int kMsgDailyChallengeChanged = 131;
constexpr int kMsgTournamentPage = 132;
constexpr int kMsgAdEvent = 15;
constexpr int kFreeCoinsRewardType = 0;
// Sent by CLCurrencyPanel::SetPanelState with a pointer to the new state as an int32_t, and
// received by CLTopHUD.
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
constexpr const char* kTopHudPeriodicKey = "TopHUD_Periodic";
// The store tab of the limited-time offer (its own store view).
constexpr const char* kOfferStoreTab = "LTO";
// The image cache's group of the sale banners' web pictures.
constexpr int kSaleImageGroup = 10;

// Plays an animation of the view's timeline once on `node`; false when the timeline lacks it.
bool PlayTimelineOnce(cocos2d::Node* node, cocostudio::timeline::ActionTimeline* timeline, const std::string& name)
{
    // The name is checked before anything is stopped, so a missing animation leaves the running
    // one untouched. The timeline has to run as an action on the node for play() to advance, and
    // stopAllActions first keeps it from being started twice. It also ends every other action on
    // that node.
    if (!timeline || timeline->getAnimationInfoCount() == 0 || !timeline->IsAnimationInfoExists(name)) return false;
    node->stopAllActions();
    node->runAction(timeline);
    timeline->play(name, false);
    return true;
}

cocostudio::timeline::ActionTimeline* OwnerTimeline(const ICocosViewLifeCycle* screen)
{
    // Null when the screen has no owner view; PlayTimelineOnce takes that as nothing to play.
    return screen->GetOwnerView() ? screen->GetOwnerView()->timeline : nullptr;
}

} // namespace

// --- background --------------------------------------------------------------------------------

int CSSceneBackground::OverlayOpacity()
{
    // The profile's opacity counts in the game state alone; elsewhere the overlay is fully
    // transparent. The overlay is the complement of the setting: 0.75 gives 0.25 * 255 = 63.75,
    // cut to 63, while 1.0 or more gives 0.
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
    // The timeline belongs to the owner view, so it is dropped here without a release, after the
    // actions that may still be running it have stopped.
    stopAllActions();
    m_timeline = nullptr;
}

void CSSceneBackground::AttachToScene()
{
    // The same four ids are listed in DetachFromScene; an id added to one list belongs in the
    // other too.
    for (int id : {kMsgProfileChanged, kMsgLeaderboardPage, kMsgTournamentPage, kMsgDailyChallengeChanged})
        MenuSupport::SubscribeOnce(this, id);
    // A flag of true in the view's user data hides the top bar panel. A view without such data
    // shows it.
    const auto* hide = GetOwnerView() ? CocosViewDataAs<CocosFlagData>(GetOwnerView()->userData) : nullptr;
    if (m_topBarPanel) m_topBarPanel->setVisible(!(hide && hide->value));
    // The look starts at 0 before the refresh, which raises it to 1 when a tournament is on.
    // SetTournamentLook compares against this value to decide whether a transition is due.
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
    // During a daily challenge just the backdrop picture and the overlay change: no look animation
    // is played and m_tournamentLook keeps its value.
    const bool dailyChallenge = services.isDailyChallengeActive();
    if (m_backdrop) {
        // The backdrop pictures are sprite-sheet frames where the bundle has them; the layout's
        // own plain backdrop stays otherwise.
        const std::string frame = dailyChallenge ? "Common/bg_dailychallenges.png" : "Common/MainMenu_BG.png";
        if (cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame) &&
            m_backdrop->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST))
            m_backdrop->setVisible(true);
    }
    if (!dailyChallenge) {
        const bool tournament = FeatureCalls::InTournamentMode();
        PlayOnce(tournament ? "animation_Tournament_BG" : "animation_Leaderboard_BG");
        if (tournament)
            m_tournamentLook = 1;
        // Logged with the screen it is shown behind: the look is held from its first frame, and
        // a scripted run waits for that moment. (The leaderboard look is the weekly page's.)
        const CocosSceneManager* manager = CocosSceneManager::GetInstance();
        ScreenServiceCalls::Log(std::string("scene background: the ") + (tournament ? "tournament" : "weekly") +
                                " look behind " + (manager ? manager->GetTopViewName() : std::string()));
    }
    UpdateOverlay();
}

void CSSceneBackground::UpdateOverlay()
{
    if (m_overlay) m_overlay->setOpacity(static_cast<uint8_t>(OverlayOpacity()));
}

void CSSceneBackground::SetTournamentLook(int look, bool jump)
{
    // A page message that repeats the current look stops here, so the transition does not replay.
    if (look == m_tournamentLook) return;
    m_tournamentLook = look;
    // Look 1 plays the intro into the tournament look; 0 plays the outro back to the leaderboard
    // look.
    const std::string animation = look == 1 ? "animation_Tournament_BG_Intro" : "animation_Tournament_BG_Outro";
    if (!jump) {
        PlayOnce(animation);
        return;
    }
    // A jump shows the transition's last frame at once, the same picture that playing it through
    // would end on. The animation must exist, because its endIndex is read below.
    if (!m_timeline || !m_timeline->IsAnimationInfoExists(animation)) return;
    stopAllActions();
    runAction(m_timeline);
    m_timeline->gotoFrameAndPause(m_timeline->getAnimationInfo(animation).endIndex);
}

bool CSSceneBackground::HandleMessage(int32_t messageId, void* payload)
{
    // Page messages pick the look and pass their payload on as the jump flag. The result is true
    // for unknown ids as well.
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

CLTopHUD::CLTopHUD() = default;
// Defined here, where KruspImageView is a complete type, which destroying the image held by
// m_saleImage requires.
CLTopHUD::~CLTopHUD() = default;

void CLTopHUD::LoadMembers()
{
    using MenuSupport::Child;
    // Lets the offer, message and free-coins entries show. Message 100 clears it and message 99
    // sets it again.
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
        m_store->setVisible(GetFeatureServices().openStore.Wired());
        // With the free-chest banner up (and no tutorial flow leading elsewhere) the store opens
        // at the free chest, as the banner does.
        m_store->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            FeatureServices& services = GetFeatureServices();
            // The banner's visibility and m_saleTab are read at the tap, not when the listener is
            // attached, so the store opens according to the latest UpdateStoreBanners.
            if (services.isTutorialFlowRunning() || !m_freeChestBanner || !m_freeChestBanner->isVisible())
                services.openStore(m_saleTab, "STORE_BUTTON");
            else
                services.openStoreAtFreeProduct("chest", "STORE_BUTTON");
        });
    }
    m_saleBanner = Child<cocos2d::ui::Button>(this, "Btn_SaleBanner");
    m_saleTitle = Child<cocos2d::ui::Text>(m_saleBanner, "SaleBannerTitleText");
    m_saleTimer = Child<cocos2d::ui::Text>(m_saleBanner, "SaleBannerTimerText");
    auto* saleBackground = Child<cocos2d::ui::ImageView>(m_saleBanner, "SaleBannerBG");
    // The image view is rebuilt with each load, so the remembered URL is cleared with it.
    // Otherwise UpdateStoreBanners would take the picture as already set and leave the new view
    // without it.
    m_saleImage = saleBackground ? std::make_unique<Tavo::KruspImageView>(saleBackground) : nullptr;
    m_saleImageUrl.clear();
    if (m_saleBanner)
        m_saleBanner->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            GetFeatureServices().openStore(m_saleTab, "SALE_BANNER");
        });
    m_freeChestBanner = Child<cocos2d::ui::Button>(this, "FreeChestBanner");
    if (m_freeChestBanner)
        m_freeChestBanner->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            GetFeatureServices().openStoreAtFreeProduct("chest", "FREE_CHEST_BANNER");
        });
    m_offer = Child<cocos2d::ui::Button>(this, "Btn_LTO");
    m_offerTimer = Child<cocos2d::ui::Text>(m_offer, "LTOTimerText");
    m_offerAlert = Child<cocos2d::Node>(m_offer, "Alert_LTO");
    if (m_offer)
        m_offer->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            GetFeatureServices().openStore(kOfferStoreTab, "LTO_BUTTON");
        });
    m_saleTab.clear();
    m_freeCoins = Child<cocos2d::ui::Button>(this, "Btn_FreeCoins");
    if (m_freeCoins)
        m_freeCoins->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            GetFeatureServices().openFreeCoinsOffer();
        });
    m_messages = Child<cocos2d::ui::Button>(this, "Btn_Msg");
    m_messageAlert = Child<CLNotificationAlert>(m_messages, "Alert_Msg");
    if (m_messages)
        m_messages->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            GetMainMenuServices().openMessageCenter();
        });
    // Both banners stay hidden until UpdateStoreBanners has an answer from the store that calls
    // for one of them.
    for (cocos2d::Node* banner : {static_cast<cocos2d::Node*>(m_saleBanner), static_cast<cocos2d::Node*>(m_freeChestBanner)})
        if (banner) banner->setVisible(false);
    HideFeatureEntries();
    PlayOnce("animation_Idle");
}

void CLTopHUD::UpdateFreeCoinsButton()
{
    // The pending state is reported from the service's answer alone, even when the layout has no
    // button to show for it.
    const FeatureServices& services = GetFeatureServices();
    const bool ready = services.isFreeCoinsOfferReady();
    if (m_freeCoins)
        m_freeCoins->setVisible(m_active && ready);
    services.setAdOfferPending(kFreeCoinsRewardType, ready);
}

void CLTopHUD::UpdateOffers()
{
    // Without the store's answer nothing runs: the entries stay hidden.
    const StoreBarOffers offers = GetFeatureServices().storeBarOffers();
    // The banners follow the store whether or not the bar is active. The other entries are skipped
    // while m_active is false, or the next one-second update could bring back what
    // HideFeatureEntries has just hidden.
    UpdateStoreBanners(offers);
    if (m_active) {
        UpdateFreeCoinsButton();
        UpdateOfferButton(offers);
        UpdateMessageCenterButton();
    }
}

void CLTopHUD::UpdateMessageCenterButton()
{
    const MainMenuServices& services = GetMainMenuServices();
    const bool available = services.isMessageCenterAvailable();
    // Visibility is touched only where it differs from availability, and an inactive bar never
    // shows the button.
    if (m_messages && m_messages->isVisible() != available) m_messages->setVisible(available && m_active);
    // An unavailable message center counts as 0 unread, which also hides the alert below. The
    // alert's text is rewritten for counts above 0 alone, so a hidden alert keeps its old number.
    const int unread = available ? services.messageCenterUnreadCount() : 0;
    if (!m_messageAlert) return;
    if (unread > 0) m_messageAlert->SetText(std::to_string(unread));
    m_messageAlert->setVisible(unread > 0);
}

namespace {

// A countdown to `end` while the clock lies strictly inside the window; false leaves it hidden.
bool ShowCountdown(cocos2d::ui::Text* timer, int64_t start, int64_t end)
{
    // Both ends are exclusive. With a window from 100 to 200, a clock at 100 or 200 gives false
    // and one at 150 gives true; an end of 0 means no window. The result does not depend on the
    // label, which may be null.
    const double now = Tavo::UIFormat::Now();
    const bool running = end != 0 && now > static_cast<double>(start) && now < static_cast<double>(end);
    if (timer && running) timer->setString(Tavo::UIFormat::FormatTimeRemaining(end, 0));
    return running;
}

}  // namespace

void CLTopHUD::UpdateStoreBanners(const StoreBarOffers& offers)
{
    // An end time of 0 stands for no sale. The tab is emptied then, so a later tap on the store
    // button does not carry the tab of a sale that is over.
    const bool sale = offers.saleEnd != 0;
    m_saleTab = sale ? offers.saleTab : std::string();
    if (m_saleBanner) m_saleBanner->setVisible(sale && offers.storeReady);
    if (sale) {
        // This runs every second, so the picture is requested again only when its URL has changed
        // since the last request.
        if (m_saleImage && !offers.saleImageUrl.empty() && offers.saleImageUrl != m_saleImageUrl) {
            // The plate's tint would colour the picture: it shows as it came.
            if (cocos2d::ui::ImageView* view = m_saleImage->GetImageView()) view->setColor(cocos2d::Color3B(255, 255, 255));
            m_saleImage->SetImage(Tavo::KruspImageCache::GetImageEntry(kSaleImageGroup, offers.saleImageUrl, false, false));
            m_saleImageUrl = offers.saleImageUrl;
        }
        // Without a served picture the sale shows on the banner's own plate: the picture's place
        // would draw nothing.
        if (m_saleImage)
            if (cocos2d::ui::ImageView* view = m_saleImage->GetImageView()) view->setVisible(!offers.saleImageUrl.empty());
        if (m_saleTitle) m_saleTitle->setString(offers.saleTitle);
        // A forced sale has no countdown: the test stops before ShowCountdown, and the timer label
        // is hidden.
        const bool countdown = !offers.saleForced && ShowCountdown(m_saleTimer, offers.saleStart, offers.saleEnd);
        if (m_saleTimer) m_saleTimer->setVisible(countdown);
    }
    // A sale takes precedence over the free chest, so the two banners are never visible together.
    // While the store is not ready neither shows.
    if (m_freeChestBanner) m_freeChestBanner->setVisible(!sale && offers.storeReady && offers.freeChest);
}

void CLTopHUD::UpdateOfferButton(const StoreBarOffers& offers)
{
    // The end is inclusive here but exclusive in ShowCountdown. For an offer from 100 to 200, the
    // button shows at 50 with its text unchanged, counts down at 150, still shows at 200 with the
    // last text, and is hidden at 201.
    const bool running = offers.offerEnd != 0 && Tavo::UIFormat::Now() <= static_cast<double>(offers.offerEnd);
    if (m_offer) m_offer->setVisible(m_active && running);
    if (!running) return;
    // Past its start only: before, the time left is the window's whole and the text stays.
    ShowCountdown(m_offerTimer, offers.offerStart, offers.offerEnd);
    if (m_offerAlert) m_offerAlert->setVisible(!offers.offerSeen);
}

void CLTopHUD::HideFeatureEntries()
{
    // The sale and free-chest banners are not in this list, so they keep their state when the hub
    // is left.
    for (const char* name : {"Btn_LTO", "Btn_Msg", "Btn_FreeCoins"})
        if (cocos2d::Node* node = getChildByName(name)) node->setVisible(false);
}

void CLTopHUD::PlayOnce(const std::string& animation)
{
    PlayTimelineOnce(this, m_timeline, animation);
}

void CLTopHUD::OnViewUnloaded()
{
    // The actions stop before the timeline pointer is dropped, and the sale image goes too because
    // it was built over a node of this view.
    stopAllActions();
    m_timeline = nullptr;
    m_saleImage.reset();
}

void CLTopHUD::AttachToScene()
{
    for (int id : {kMsgAdEvent, kMsgMenuAttached, kMsgHubLeft, kMsgCurrencyChanged}) MenuSupport::SubscribeOnce(this, id);
    // The key guards against a second timer when the bar is attached twice. The first update comes
    // about a second later, unless message 99 asks for one sooner.
    if (!isScheduled(kTopHudPeriodicKey))
        schedule([this](float) { UpdateOffers(); }, 1.0f, kTopHudPeriodicKey);
    m_saleTab.clear();
    // With the remembered URL gone, the first update during a sale sets the picture again.
    m_saleImageUrl.clear();
    // Every screen that brings the top bar brings its free-coins offer with it.
    GetFeatureServices().countAdOfferShown(kFreeCoinsRewardType);
}

void CLTopHUD::DetachFromScene()
{
    for (int id : {kMsgAdEvent, kMsgMenuAttached, kMsgHubLeft, kMsgCurrencyChanged}) MenuSupport::UnsubscribeIfAny(this, id);
    // The periodic update is tied to the scene: without this it would stay scheduled after the
    // detach.
    if (isScheduled(kTopHudPeriodicKey)) unschedule(kTopHudPeriodicKey);
    m_saleImageUrl.clear();
}

bool CLTopHUD::HandleMessage(int32_t messageId, void* payload)
{
    switch (messageId) {
    case kMsgCurrencyChanged:
        // The payload is the panel's new state. An expanded panel sends the bar out; any other
        // state, or no payload, brings it in.
        PlayOnce(payload && *static_cast<const int32_t*>(payload) == CLCurrencyPanel::kExpanded ? "animation_Outro"
                                                                                                : "animation_Intro");
        break;
    case kMsgMenuAttached:
        // Set before the update, because UpdateOffers skips the feature entries of an inactive
        // bar.
        m_active = true;
        UpdateOffers();
        break;
    case kMsgAdEvent:
        GetFeatureServices().adWatched(kFreeCoinsRewardType, payload);
        break;
    case kMsgHubLeft:
        // Cleared along with hiding the entries, so that the periodic update does not show them
        // again before message 99.
        m_active = false;
        HideFeatureEntries();
        break;
    default: break;
    }
    return true;
}

// --- currency panel ----------------------------------------------------------------------------

namespace {

// One currency slot of the panel. The layout's node names are older than the currencies they
// show (the "Shards" nodes show diamonds, the "LightSeeds" nodes shards).
struct CurrencySlot {
    // The first four fields are node names that CLCurrencyPanel::LoadMembers looks up under the
    // panel. The store fields are what the slot's add button passes to openStore.
    const char* icon;
    const char* text;
    const char* add;
    const char* tooltipArea;
    const char* tooltip;
    const char* storeTab;
    const char* storeSource;
};
// The index is the currency number used by balances, counters and messages. The order has to match
// kCurrencyKeys, and slots 2 and 3 have to stay the ones visible only in the expanded panel, since
// the tooltips and SetAmount test for those numbers.
const CurrencySlot kCurrencySlots[CLCurrencyPanel::kCurrencyCount] = {
    {"FileNode_Coins", "Text_Coin", "AddCoins", "Panel_CoinsToolTip", "Coins are used to buy Rare Dudu.", "coins",
     "coins_plus"},
    {"FileNode_Chips", "Text_Chips", "AddChips", "Panel_ChipsToolTip", "Use Gold Bars to buy Chests and more",
     "currency1", "goldbars_plus"},
    {"FileNode_Shards", "Text_Shards", "AddShards", "Panel_ShardsToolTip",
     "Diamonds are used for special upgrades to Boosts.", "chest", "diamonds_plus"},
    {"FileNode_LightSeeds", "Text_LightSeeds", "AddLightSeeds", "Panel_LightSeedsToolTip",
     "Shards are used to upgrade Boosts.", "chest", "shards_plus"},
};
// Marks the bump of a plain icon, so PlayCollect can tell that one is still playing.
constexpr int kCollectActionTag = 0x5e11;
// The store's currency keys of the panel's slots.
const char* const kCurrencyKeys[CLCurrencyPanel::kCurrencyCount] = {"coins", "currency1", "currency2", "currency3"};

cocos2d::Vec2 PercentOfParent(const cocos2d::Node* node, float x, float y)
{
    // Fractions of the parent's size as a position: in a parent of 400 by 100, (0.5, 0.5) gives
    // (200, 50). Without a parent the size is zero and so is the result.
    const cocos2d::Node* parent = node ? node->getParent() : nullptr;
    const cocos2d::Size size = parent ? parent->getContentSize() : cocos2d::Size();
    return {size.width * x, size.height * y};
}

} // namespace

float CLCurrencyPanel::AmountTextScale(int64_t amount)
{
    // Larger amounts get a smaller scale. The limits are exclusive: 99,999,999 still has 0.54,
    // while 100,000,000 has 0.52.
    if (amount < 100000000LL) return 0.54f;
    if (amount < 1000000000LL) return 0.52f;
    if (amount < 10000000000LL) return 0.45f;
    if (amount < 100000000000LL) return 0.41f;
    return 0.40f;
}

void CLCurrencyPanel::LoadMembers()
{
    using MenuSupport::Child;
    m_phoneMask = Child<cocos2d::ui::ImageView>(this, "Image_PhoneMask");
    m_arrow = getChildByName("Arrow");
    m_arrowTouch = Child<cocos2d::ui::Widget>(this, "Panel_ArrowTouch");
    m_topHud = getChildByName("Panel_TopHud");
    m_slider = Child<cocos2d::ui::Layout>(this, "CurrencyPanel");
    m_referenceExpanded = getChildByName("PositionReferenceExpanded");
    m_referenceRetracted = getChildByName("PositionReferenceRetracted");
    for (int i = 0; i < kCurrencyCount; ++i) {
        const CurrencySlot& slot = kCurrencySlots[i];
        m_adds[i] = Child<cocos2d::ui::Button>(this, slot.add);
        m_tooltipAreas[i] = Child<cocos2d::ui::Widget>(this, slot.tooltipArea);
        m_icons[i] = getChildByName(slot.icon);
        // An animated icon is told its currency and picture here; a plain node is left as the
        // layout made it, and PlayCollect handles the two kinds differently.
        if (auto* icon = dynamic_cast<CLTopHUDAnimatedCurrency*>(m_icons[i]))
            icon->SetCurrency(i, Tavo::CocosAssetPaths::GetCurrencyIconPath(kCurrencyKeys[i]));
        m_collects[i] = 0;
        // A counter that already exists is kept. OnViewUnloaded clears the map, so the labels are
        // looked up afresh after an unload.
        if (!m_counters.count(i))
            m_counters[i].text = Child<cocos2d::ui::Text>(this, slot.text);
    }
    AttachTouchHandlers();
    // The panel holds its own reference to the timeline, so one from an earlier load is released
    // first. Without the retain, the timeline could be destroyed once stopAllActions takes it off
    // the node.
    if (m_timeline) m_timeline->release();
    m_timeline = cocos2d::CSLoader::createTimeline("Common/Scene_Currency_Panel.csb");
    if (m_timeline) m_timeline->retain();
    setPropagateTouchEvents(true);
    // This platform has no top notch: the mask stays hidden.
    if (m_phoneMask) m_phoneMask->setVisible(false);
    // Subscribed at load rather than at attach, so balance changes reach the counters while the
    // panel is off the scene.
    for (int id : {kMsgBalanceChanged, kMsgExpand, kMsgRetract, kMsgFocus, kMsgUnfocus, kMsgReleased, kMsgRefresh})
        MenuSupport::SubscribeOnce(this, id);
}

void CLCurrencyPanel::AttachTouchHandlers()
{
    if (m_arrowTouch) {
        m_arrowTouch->setTouchEnabled(true);
        m_arrowTouch->addClickEventListener(
            [this](cocos2d::Ref*) { SetPanelState(m_state == kExpanded ? kRetracted : kExpanded); });
    }
    // Asked once, when the handlers are attached: a store wired later does not show the add
    // buttons until the next load.
    const bool storeOffered = GetFeatureServices().openStore.Wired();
    for (int i = 0; i < kCurrencyCount; ++i) {
        const CurrencySlot& slot = kCurrencySlots[i];
        if (cocos2d::ui::Widget* area = m_tooltipAreas[i]) {
            area->setTouchEnabled(true);
            area->addClickEventListener([this, i, area](cocos2d::Ref*) {
                // Diamonds and shards are only on screen while the panel is expanded.
                if (i >= 2 && m_state != kExpanded) return;
                ScreenServiceCalls::PostSound("Play_generic_tap");
                Tavo::CLToolTip::Show(area, kCurrencySlots[i].tooltip, false, false, 0.5f);
            });
        }
        if (cocos2d::ui::Button* add = m_adds[i]) {
            // Without a store in the game the "+" has nothing to open and stays hidden.
            add->setVisible(storeOffered);
            add->addClickEventListener([tab = std::string(slot.storeTab), source = std::string(slot.storeSource)](
                                           cocos2d::Ref*) {
                ScreenServiceCalls::PostSound("Play_generic_tap");
                GetFeatureServices().openStore(tab, source);
            });
        }
    }
}

void CLCurrencyPanel::OnViewUnloaded()
{
    // Messages are cut off first, so that none arrives while the timeline and the counters are
    // being torn down.
    for (int id : {kMsgBalanceChanged, kMsgExpand, kMsgRetract, kMsgFocus, kMsgUnfocus, kMsgReleased, kMsgRefresh})
        MenuSupport::UnsubscribeIfAny(this, id);
    if (m_timeline) {
        // The node may still be running the timeline, so its actions stop before the panel gives
        // up its own reference.
        stopAllActions();
        m_timeline->release();
        m_timeline = nullptr;
    }
    if (isScheduled(kTickKey)) unschedule(kTickKey);
    m_counting = false;
    // The counters hold pointers to labels of this view, so they do not outlive it.
    m_counters.clear();
}

void CLCurrencyPanel::AttachToScene()
{
    // The state to go back to after a count starts as the current one. The amounts are then set
    // without counting, which neither opens the panel nor starts the tick.
    m_rememberedState = m_state;
    RefreshAmounts(false);
}

void CLCurrencyPanel::DetachFromScene()
{
    m_counting = false;
}

std::string CLCurrencyPanel::GetBalanceText(int currency) const
{
    // Returns what the label shows at the moment, not the counter's target. A currency without a
    // counter or label gives an empty text.
    auto it = m_counters.find(currency);
    return it != m_counters.end() && it->second.text ? it->second.text->getString() : "";
}

cocos2d::Node* CLCurrencyPanel::GetIcon(int currency) const
{
    return currency >= 0 && currency < kCurrencyCount ? m_icons[currency] : nullptr;
}

int CLCurrencyPanel::GetCollectCount(int currency) const
{
    return currency >= 0 && currency < kCurrencyCount ? m_collects[currency] : 0;
}

void CLCurrencyPanel::SetPanelState(int state)
{
    // Setting the current state again does nothing: no sound, no animation, no message.
    if (state == m_state) return;
    m_state = state;
    std::string animation = m_retractAnimation;
    cocos2d::Vec2 expanded, retracted;
    if (m_referenceExpanded) {
        // The reference nodes are placed anew from their parent's present size, so the targets
        // follow a resized layout. In a parent of 1000 by 120 the expanded spot is (500, 0) and
        // the retracted one (500, 60).
        m_referenceExpanded->setPosition(PercentOfParent(m_referenceExpanded, 0.5f, 0.0f));
        expanded = m_referenceExpanded->getPosition();
    }
    if (m_referenceRetracted) {
        m_referenceRetracted->setPosition(PercentOfParent(m_referenceRetracted, 0.5f, 0.5f));
        retracted = m_referenceRetracted->getPosition();
    }
    // State 0 is treated as retracted. Any other unknown value would skip the slide and the sound,
    // but still play the retract animation and be announced.
    if (state == 0 || state == kRetracted || state == kExpanded) {
        const bool expanding = state == kExpanded;
        if (expanding) animation = m_expandAnimation;
        if (m_slider) {
            // While amounts are counting, the slider is put in its place at once; otherwise it
            // glides there over kSlideSeconds.
            if (m_counting) {
                m_slider->stopAllActions();
                m_slider->setPosition(PercentOfParent(m_slider, 0.5f, expanding ? 0.0f : 0.5f));
            } else {
                m_slider->stopAllActions();
                m_slider->runAction(cocos2d::MoveTo::create(kSlideSeconds, expanding ? expanded : retracted));
            }
        }
        ScreenServiceCalls::PostSound(expanding ? "Play_generic_open" : "Play_generic_close");
    }
    // A state set during a count is not remembered, so TickCounters can apply the last one set
    // outside it.
    if (!m_counting) m_rememberedState = m_state;
    // This stops the actions of the panel node itself, not those of the slider, so the slide begun
    // above goes on.
    PlayTimelineOnce(this, m_timeline, animation);
    // The payload points at this local variable, so a receiver has to read it during the call and
    // must not keep the pointer.
    int32_t announced = m_state;
    MenuSupport::SendMessage(kMsgCurrencyChanged, &announced);
}

void CLCurrencyPanel::SetFocus(int state, bool focused)
{
    // The state changes first and regardless of focus. The early returns below skip just the
    // render pass and depth work when the panel is already in the wanted pass.
    SetPanelState(state);
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    cocos2d::Node* sceneRoot = manager ? manager->GetSceneRoot() : nullptr;
    if (focused) {
        if (getRenderPass() == kFocusedPass) return;
        setRenderPass(kFocusedPass);
        setPositionZ(0.0f);
        // The local order ranks siblings, so the scene's depth values are applied only when the
        // panel hangs directly under the scene root.
        if (sceneRoot && getParent() == sceneRoot) setLocalZOrder(CocosSceneManager::GetDepthValue("Nearer"));
        // Comes after the panel's own raise, so the toaster view is lifted last.
        Tavo::ToasterManager::RaiseToasterView();
    } else {
        if (getRenderPass() == cocos2d::Node::RENDER_PASS_REGULAR) return;
        setRenderPass(cocos2d::Node::RENDER_PASS_REGULAR);
        setPositionZ(-1000.0f);
        if (sceneRoot && getParent() == sceneRoot) setLocalZOrder(CocosSceneManager::GetDepthValue("Far"));
    }
}

void CLCurrencyPanel::RefreshFromViews()
{
    // Decides who governs the panel: first the popup at the front of the queue, then a visible
    // scrim that shows the panel, then the top view. A popup with neither currency flag set is
    // passed over, so the views below it decide.
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (!manager) return;
    const std::vector<std::string> popups = manager->GetPopupQueueNames();
    CocosView* popup = popups.empty() ? nullptr : manager->GetView(popups.front());
    CocosView* top = manager->GetView(manager->GetTopViewName());
    if (!(popup && popup->showCurrencyPanel) && !(top && top->showCurrencyPanel)) manager->HideView("CurrencyPanel");
    if (popup && (popup->showCurrencyPanel || popup->focusCurrencyPanel)) {
        // A popup or top view changes the focus and keeps the panel's state, whereas the scrim
        // below also retracts it.
        SetFocus(m_state, popup->focusCurrencyPanel);
        return;
    }
    CocosView* scrim = manager->GetView("DoveravoziScrim");
    if (scrim && scrim->root && scrim->root->isVisible() && scrim->showCurrencyPanel) {
        SetFocus(kRetracted, scrim->focusCurrencyPanel);
        return;
    }
    if (top && top->showCurrencyPanel) SetFocus(m_state, top->focusCurrencyPanel);
}

void CLCurrencyPanel::SetAmount(int currency, int64_t amount, bool counted)
{
    // Unknown currencies are ignored, as is every currency once an unload has cleared the
    // counters.
    auto it = m_counters.find(currency);
    if (it == m_counters.end()) return;
    it->second.SetTarget(amount, counted);
    // The scale follows the final amount, not the running number, so the text keeps one size
    // throughout the count.
    if (cocos2d::ui::Text* label = it->second.text) label->setScale(AmountTextScale(amount));
    if (!counted) return;
    // Slots 2 and 3 are out of sight in the retracted panel, so it opens for their count to be
    // seen.
    if (currency == 2 || currency == 3) SetPanelState(kExpanded);
    // One tick serves all counters: a second amount that arrives during a count joins the running
    // tick.
    if (!isScheduled(kTickKey)) {
        schedule([this](float dt) { TickCounters(dt); }, kTickKey);
        m_counting = true;
    }
}

void CLCurrencyPanel::TickCounters(float dt)
{
    // Tells whether any counter moved in this tick. The tick ends on the first pass in which none
    // did: if the last counter finishes in frame 14, the tick is removed in frame 15.
    bool advanced = false;
    for (auto& entry : m_counters) {
        if (!entry.second.IsCounting()) continue;
        entry.second.Update(dt);
        advanced = true;
        // Said so a scripted run can read an amount once it stands still.
        if (!entry.second.IsCounting() && entry.first >= 0 && entry.first < kCurrencyCount)
            Tavo::ConnectionLog::LogInfo(__LINE__, "Currency",
                                         std::string("the currency panel counted ") + kCurrencyKeys[entry.first] +
                                             " up to " + std::to_string(entry.second.target));
    }
    if (advanced || !isScheduled(kTickKey)) return;
    unschedule(kTickKey);
    // With m_counting still set, the change of state places the slider directly instead of sliding
    // it.
    SetPanelState(m_rememberedState);
    m_counting = false;
}

void CLCurrencyPanel::RefreshAmounts(bool counted)
{
    const FeatureServices& services = GetFeatureServices();
    // With counted true the panel also opens, through slots 2 and 3, even if no balance has
    // changed.
    for (int i = 0; i < kCurrencyCount; ++i) SetAmount(i, services.currencyBalance(i), counted);
}

void CLCurrencyPanel::PlayCollect(int currency)
{
    // GetIcon gives null for a currency out of range, so a non-null icon below also proves that
    // the index into m_collects is valid.
    cocos2d::Node* icon = GetIcon(currency);
    // An animated icon plays its own collect; one still collecting ignores the request.
    if (auto* animated = dynamic_cast<CLTopHUDAnimatedCurrency*>(icon)) {
        if (!animated->IsReady()) return;
        ++m_collects[currency];
        animated->PlayCollect();
        // Told once per collect the icon plays (it is busy until the collect ends).
        if (!animated->IsReady()) ScreenServiceCalls::Log("currency panel: the icon of currency " + std::to_string(currency) + " collects");
        return;
    }
    // A plain icon bumps, and ignores the request while its bump plays.
    if (!icon || icon->getActionByTag(kCollectActionTag)) return;
    ++m_collects[currency];
    // Read only while no bump is playing; a scale taken in mid-bump would become the new resting
    // size. An icon at 0.5 grows to 0.6 and is back at 0.5 after 0.16 seconds.
    const float scale = icon->getScale();
    cocos2d::Action* bump =
        cocos2d::Sequence::createWithTwoActions(cocos2d::ScaleTo::create(0.08f, scale * 1.2f), cocos2d::ScaleTo::create(0.08f, scale));
    bump->setTag(kCollectActionTag);
    icon->runAction(bump);
}

bool CLCurrencyPanel::HandleMessage(int32_t messageId, void* payload)
{
    switch (messageId) {
    case kMsgBalanceChanged:
        // A message without a payload changes nothing. Otherwise the new total is set, and animate
        // decides whether the label counts up to it.
        if (const auto* change = static_cast<const BalanceChange*>(payload))
            SetAmount(change->currency, change->total, change->animate);
        break;
    case kMsgExpand: SetPanelState(kExpanded); break;
    case kMsgRetract: SetPanelState(kRetracted); break;
    // A payload of true focuses the panel expanded; false or no payload focuses it retracted.
    case kMsgFocus: SetFocus(payload && *static_cast<const bool*>(payload) ? kExpanded : kRetracted, true); break;
    case kMsgUnfocus: SetFocus(m_state, false); break;
    case kMsgReleased: RefreshFromViews(); break;
    // Just the presence of a payload counts here, not its value: any non-null pointer makes the
    // amounts count up.
    case kMsgRefresh: RefreshAmounts(payload != nullptr); break;
    default: break;
    }
    return true;
}
