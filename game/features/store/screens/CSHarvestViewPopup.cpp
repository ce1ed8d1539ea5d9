/*
 * Presents one gem offer before a round and carries the player's answer to the offer controller.
 * LoadMembers binds widgets and buttons; AttachToScene then takes the controller from the view's
 * data, loads the offer and fills the view. The setup methods use m_offer and m_controller
 * unchecked, so they may run only once both are set. SetupPrices leaves the price in m_price,
 * which ActivateNow later compares with the balance and hands to EquipGem. Detaching drops the
 * offer, while the controller is held until the view is unloaded.
 */
#include "game/features/store/screens/CSHarvestViewPopup.h"
#include "game/screens/common/UIFormat.h"

#include <algorithm>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "engine/2d/VexAnimNode.h"
#include "engine/base/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

// A null parent, an absent child and a child of another type all give null, so lookups can be
// chained and callers need to check just the final pointer.
template <class T>
T* HarvestChild(const cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

std::string HarvestPriceText(int32_t price)
{
    return UIFormat::FormatSoftPrice(price);
}

constexpr const char* kGodraysLayout = "Common/Layer_Godrays.csb";
constexpr const char* kGodraysLoop = "animation_godrays_loop";

}  // namespace

int32_t HarvestOfferInfo::StreakPrice() const
{
    // Besides supplying a price, this return keeps size() - 1 below from wrapping around on an
    // empty table.
    if (streakPrices.empty()) return baseCost;
    // The count is raised to 0 before the cast, since a negative one would turn into a huge index
    // and pick the last step. With prices 100, 80, 60, a count of -1 or 0 gives 100, 1 gives 80,
    // and 2 or 7 gives 60.
    const size_t step = std::min(static_cast<size_t>(std::max(streakCount, 0)), streakPrices.size() - 1);
    return streakPrices[step];
}

float HarvestOfferInfo::StreakProgress() const
{
    if (streakPrices.empty()) return 0.0f;
    // Worked out in float, so no fraction is lost: 1 of 3 steps gives about 33.3, and 4 of 3 gives
    // 133.3, which the clamp brings down to 100.
    const float percent = static_cast<float>(streakCount) * 100.0f / static_cast<float>(streakPrices.size());
    return std::clamp(percent, 0.0f, 100.0f);
}

CSHarvestViewPopup::CSHarvestViewPopup() = default;

CSHarvestViewPopup::~CSHarvestViewPopup()
{
    // Balances the retain in PlayAnimation when the popup is destroyed while m_animation is still
    // set; StopAnimation clears the pointer, so nothing is released twice.
    if (m_animation)
        m_animation->release();
    ReleaseTimeline(m_timeline);
}

void CSHarvestViewPopup::LoadMembers()
{
    m_activate = HarvestChild<cocos2d::ui::Button>(this, "Btn_ActivateNow");
    m_noThanks = HarvestChild<cocos2d::ui::Button>(this, "Btn_NoThanks");
    m_close = HarvestChild<cocos2d::ui::Button>(this, "Btn_Close");
    m_gemName = HarvestChild<cocos2d::ui::Text>(this, "Text_GemName");
    m_gemInfo = HarvestChild<cocos2d::ui::Text>(this, "Text_GemInfo");
    m_basePanel = HarvestChild<cocos2d::ui::Layout>(this, "Panel_Base_Price");
    // The three price panels name their text alike, so each text has to be looked up under its own
    // panel rather than under the popup.
    m_basePrice = HarvestChild<cocos2d::ui::Text>(m_basePanel, "Text_Coin");
    m_currentPanel = HarvestChild<cocos2d::ui::Layout>(this, "Panel_Current_Price");
    m_currentPrice = HarvestChild<cocos2d::ui::Text>(m_currentPanel, "Text_Coin");
    m_streakPanel = HarvestChild<cocos2d::ui::Layout>(this, "Panel_Streak_Price");
    m_streakPrice = HarvestChild<cocos2d::ui::Text>(m_streakPanel, "Text_Coin");
    m_limitedTimeImage = HarvestChild<cocos2d::ui::ImageView>(this, "LTO_Image");
    m_progress = HarvestChild<cocos2d::ui::LoadingBar>(this, "Progress_Bar");
    m_godrays = getChildByName("FileNode_Godrays");
    // Lets go of a timeline from an earlier load before the pointer is overwritten; otherwise that
    // retained object would leak.
    ReleaseTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(kGodraysLayout);
    if (m_activate) m_activate->addClickEventListener([this](cocos2d::Ref*) { ActivateNow(); });
    if (m_noThanks) m_noThanks->addClickEventListener([this](cocos2d::Ref*) { DeclineOffer(true); });
    if (m_close) m_close->addClickEventListener([this](cocos2d::Ref*) { DeclineOffer(false); });
    SetBackKeyEnabled(true);
}

void CSHarvestViewPopup::OnViewUnloaded()
{
    // The rays' node runs the timeline's action, so it is stopped before the popup gives up its
    // hold on the timeline.
    if (m_godrays)
        m_godrays->stopAllActions();
    ReleaseTimeline(m_timeline);
    m_offer.reset();
    // The controller has to free its resources before the pointer is reset, as this may be the
    // last reference to it.
    if (m_controller) m_controller->UnloadResources();
    m_controller.reset();
}

void CSHarvestViewPopup::AttachToScene()
{
    CocosView* view = GetOwnerView();
    const auto* data = view ? CocosViewDataAs<HarvestViewData>(view->userData) : nullptr;
    m_controller = data ? data->controller : nullptr;
    // Without a view, matching data or a controller, the popup stays as LoadMembers left it, and
    // both ActivateNow and DeclineOffer return at once.
    if (!m_controller) return;
    // Kept for the popup's later calls: the animation's picture names, EquipGem and DeclineGem all
    // use this name.
    m_gem = m_controller->GetGemName();
    m_offer = std::make_unique<HarvestOfferInfo>(m_controller->LoadOffer(m_gem));
    SetupOfferView();
    PostSound(m_offer->offerSound);
}

void CSHarvestViewPopup::DetachFromScene()
{
    StopAnimation();
    // With the offer gone ActivateNow does nothing, but the controller remains, so DeclineOffer
    // still works, without its sound.
    m_offer.reset();
}

bool CSHarvestViewPopup::OnBackKey()
{
    DeclineOffer(false);
    return true;
}

void CSHarvestViewPopup::PostSound(const std::string& name)
{
    // An empty name stands for no sound, so an offer may leave any of its three sounds unset.
    if (!name.empty()) ScreenServiceCalls::PostSound(name);
}

void CSHarvestViewPopup::SetupOfferView()
{
    if (m_gemName) m_gemName->setString(m_offer->displayName);
    // The rays turn behind the gem for as long as the offer shows.
    if (PlayTimelineAnimation(m_timeline, m_godrays, kGodraysLoop, true))
        ConnectionLog::LogInfo(__LINE__, "HarvestView", "the god rays turn behind the gem");
    SetupPrices();
    SetupPicture();
    // Every harvest offer is a limited-time one.
    if (m_limitedTimeImage) m_limitedTimeImage->setVisible(true);
    if (m_progress) m_progress->setPercent(m_offer->StreakProgress());
}

void CSHarvestViewPopup::SetupPrices()
{
    // Set before the streak branch below, which replaces this description with its own message.
    if (m_gemInfo) m_gemInfo->setString(m_offer->description);
    // A free offer overrides the streak table. From here on 0 means free, so a price of 0 from the
    // table is also shown as "Free!".
    m_price = m_controller->IsFreeOffer() ? 0 : m_offer->StreakPrice();
    // Hides every panel first, so that a repeated setup can't leave the panels of the other case
    // visible.
    for (cocos2d::ui::Layout* panel : {m_basePanel, m_streakPanel, m_currentPanel})
        if (panel) panel->setVisible(false);
    // With a base cost of 9000, prices 9000, 7000, 5000 and a count of 2, the base panel shows
    // 9000 and the streak panel 5000. A count of 0 or a free offer falls through to the single
    // current-price panel.
    if (m_price != 0 && m_offer->streakCount >= 1) {
        if (m_basePrice) m_basePrice->setString(HarvestPriceText(m_offer->baseCost));
        if (m_streakPrice) m_streakPrice->setString(HarvestPriceText(m_price));
        if (m_basePanel) m_basePanel->setVisible(true);
        if (m_streakPanel) m_streakPanel->setVisible(true);
        if (m_gemInfo)
            m_gemInfo->setString("You're on a streak! Continue using this Rare Gem at a special discounted price!");
        return;
    }
    if (m_currentPrice) m_currentPrice->setString(m_price == 0 ? std::string("Free!") : HarvestPriceText(m_price));
    if (m_currentPanel) m_currentPanel->setVisible(true);
}

void CSHarvestViewPopup::SetupPicture()
{
    auto* holder = HarvestChild<cocos2d::ui::Layout>(this, "Panel_GemHolder");
    auto* image = HarvestChild<cocos2d::ui::ImageView>(holder, "Gem_Image");
    // Hidden up front, so each early return below leaves no earlier picture or layout placeholder
    // on view.
    if (image)
        image->setVisible(false);
    const std::string& path = m_offer->picturePath;
    if (path.empty()) return;
    if (m_offer->pictureIsAnimation) {
        PlayAnimation(holder);
        return;
    }
    if (!image)
        return;
    if (m_offer->pictureIsFrame) {
        image->loadTexture(path, cocos2d::ui::Widget::TextureResType::PLIST);
    } else {
        // A plain file only when the resources hold it.
        if (!m_controller->ResourceExists(path)) return;
        image->loadTexture(path, cocos2d::ui::Widget::TextureResType::LOCAL);
    }
    // Reached only after one of the two loads above, so the image never appears without a texture
    // having been requested for it.
    image->setVisible(true);
}

void CSHarvestViewPopup::PlayAnimation(cocos2d::ui::Layout* holder)
{
    // Ends a previous animation first; overwriting m_animation would otherwise lose a retained
    // node.
    StopAnimation();
    if (!holder)
        return;
    // The file names its pictures as every gem's animation does; this gem's are those names
    // after its own name.
    const std::string gem = m_gem;
    // The callback captures a copy of the gem's name instead of the popup, so it doesn't depend on
    // the popup's lifetime. For a gem "Ruby", the name "idle" becomes "Ruby_idle".
    cocos2d::VexAnimNode* animation =
        cocos2d::VexAnimNode::create(m_offer->picturePath, [gem](const std::string& name) { return gem + "_" + name; });
    // Without the animation nothing is shown.
    if (!animation)
        return;
    // The negative order draws the animation behind the holder's children of order 0 and above.
    holder->addChild(animation, -1);
    CocosSceneUtils::RefreshLayout(holder);
    // Its origin, the middle of the gem, on the middle of the holder.
    animation->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    // Dividing by the content scale factor keeps the size on screen steady across texture
    // resolutions: a factor of 1 gives 0.75, a factor of 2 gives 0.375.
    const float scale = 0.75f / cocos2d::Director::getInstance()->getContentScaleFactor();
    animation->setScaleX(scale);
    animation->setScaleY(scale);
    const cocos2d::Size& size = holder->getContentSize();
    animation->setPosition(cocos2d::Vec2(size.width / 2.0f, size.height / 2.0f));
    animation->setLooped(true);
    // The sounds its frames name are the game's sound events.
    animation->setSoundHook([](const std::string& sample, double) { PostSound(sample); });
    animation->start();
    // This own reference keeps m_animation valid even if the holder drops its child; StopAnimation
    // or the destructor gives it back.
    animation->retain();
    m_animation = animation;
    ConnectionLog::LogInfo(__LINE__, "HarvestView", "the gem's animated picture plays: " + m_offer->picturePath);
}

void CSHarvestViewPopup::StopAnimation()
{
    cocos2d::VexAnimNode* animation = m_animation;
    if (!animation)
        return;
    // Cleared before the calls below, so a nested StopAnimation would find nothing to do. The
    // release comes last because removal from the parent may drop the only other reference.
    m_animation = nullptr;
    animation->stop();
    animation->removeFromParent();
    animation->release();
}

void CSHarvestViewPopup::ActivateNow()
{
    if (!m_controller || !m_offer) return;
    // A free offer has a price of 0, so a balance of 0 is enough to pass.
    if (CurrencyManager::GetInstance().GetBalance(0) < m_price) {
        // The harvest view stays open under the out-of-coins popup; nothing is charged.
        CocosSceneManager::GetInstance()->ShowPopup("OutofCurrency",
                                                    std::make_shared<OutOfCurrencyViewData>("coins", "HARVEST"));
        return;
    }
    PostSound(m_offer->acceptSound);
    // Going on to the boost loadout may end this popup's view: it stays alive to the end.
    retain();
    // Unloading the view resets m_controller, so a local reference keeps the controller alive
    // through the calls below.
    const std::shared_ptr<IHarvestOfferController> controller = m_controller;
    // Hands over the price that SetupPrices showed instead of working it out again.
    controller->EquipGem(m_gem, m_price);
    ContinueToBoostLoadout();
    CocosSceneManager::GetInstance()->CloseTopPopup();
    // Pairs with the retain above. The release is deferred to the autorelease pool, so the popup
    // outlives the button callback that is still running.
    autorelease();
}

void CSHarvestViewPopup::DeclineOffer(bool goOn)
{
    const std::shared_ptr<IHarvestOfferController> controller = m_controller;
    if (!controller) return;
    // Leaving the offer may end this popup's view: it stays alive to the end.
    retain();
    if (m_offer) PostSound(m_offer->declineSound);
    // The decline is reported before either way out, since leaving may unload the view.
    controller->DeclineGem(m_gem);
    if (goOn) ContinueToBoostLoadout();
    else controller->ReturnToMainMenu();
    autorelease();
}

void CSHarvestViewPopup::ContinueToBoostLoadout()
{
    // A local hold: the call may unload this popup's view, which lets go of the controller.
    const std::shared_ptr<IHarvestOfferController> controller = m_controller;
    if (!controller) return;
    // The live-ops flag is tested first, so an offer with both flags set enters as "Mossel".
    controller->ShowBoostLoadout(controller->FromLiveOps()         ? "Mossel"
                                 : controller->FromInventoryGrant() ? "Items"
                                                                    : "HarvestScreen");
}

}  // namespace Tavo
