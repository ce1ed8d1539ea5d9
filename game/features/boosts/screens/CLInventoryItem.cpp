/*
 * Shows one inventory item as a gem card and passes a click on to the item. SetItem takes
 * ownership of the item, then picks the animation, labels and picture from its use state, kind and
 * count. LoadMembers must run first, because it finds the nodes, creates the timeline and binds
 * the card's touch handling. Cards are refilled in place, so what one item set stays until the
 * next fill changes it.
 */
#include "game/features/boosts/screens/CLInventoryItem.h"
#include "game/screens/common/UIFormat.h"

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/InventoryItems.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/ingame/hud/HudSupport.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosSceneManager.h"

CLInventoryItem::~CLInventoryItem()
{
    Tavo::ReleaseTimeline(mTimeline);
    delete mItem;
}

void CLInventoryItem::LoadMembers()
{
    mItem = nullptr;
    InitializeMembers();
}

void CLInventoryItem::InitializeMembers()
{
    mCoinAmount = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_CoinAmount");
    mUseCount = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_UseCount");
    mIcon = Tavo::BoostScreenChild<cocos2d::ui::ImageView>(this, "Image_GemIcon");
    // Searched for under the icon, not under the card, so mIcon has to be found first.
    mUseNow = Tavo::BoostScreenChild<cocos2d::ui::Text>(mIcon, "Text_UseNow");
    mCard = Tavo::BoostScreenChild<cocos2d::ui::Layout>(this, "Panel_GemCard");
    mMail = Tavo::BoostScreenChild<cocos2d::ui::ImageView>(this, "Image_MailItem");
    mCountBackground = Tavo::BoostScreenChild<cocos2d::ui::ImageView>(this, "Image_CountBG");
    // Created only when none is held, so calling this again keeps the running timeline.
    if (!mTimeline)
        mTimeline = Tavo::CreateRetainedTimeline(kLayout);
    // The flag keeps a repeated call from binding the listeners a second time.
    if (mCard && !mBound) {
        mBound = true;
        mCard->setTouchEnabled(true);
        mCard->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type == cocos2d::ui::Widget::TouchEventType::BEGAN)
                mCard->setScale(0.8f);
            else if (type != cocos2d::ui::Widget::TouchEventType::CANCELED)
                mCard->setScale(1.0f);
        });
        mCard->addClickEventListener([this](cocos2d::Ref*) { OnCardClicked(); });
    }
}

void CLInventoryItem::DetachFromScene()
{
    mItem = nullptr;
}

void CLInventoryItem::OnViewUnloaded()
{
    // The timeline is stopped before its reference is released, and the icon binding is dropped
    // because it points at this view's image node. Clearing mItem after the delete keeps the
    // destructor from deleting it again.
    if (mTimeline)
        stopAction(mTimeline);
    Tavo::ReleaseTimeline(mTimeline);
    mIconView.reset();
    delete mItem;
    mItem = nullptr;
}

// mPlaying changes only when the animation could be started, so it names the last one that really
// began.
void CLInventoryItem::Play(const std::string& name)
{
    if (Tavo::PlayTimelineAnimation(mTimeline, this, name, true))
        mPlaying = name;
}

void CLInventoryItem::SetItem(Tavo::InventoryItem* item, const std::string& iconKey)
{
    // Refilling the card with the item it already holds must not delete that item, which is read
    // again below. A different item, or null, ends the life of the old one.
    if (item != mItem)
        delete mItem;
    mItem = item;
    // The gem's picture is named by the key.
    mIconKey = item ? iconKey : std::string();
    // A null item does not hide the card: the count falls to 0, and the animation and picture stay
    // as they were.
    if (item)
        setVisible(true);
    ShowGemIcon();
    int32_t count = 0;
    if (item) {
        count = item->GetCount();
        const int32_t kind = item->GetKind();
        // Being in use wins over the kind, so a shared or granted gem that is in use shows the
        // in-use look.
        if (item->IsInUse()) {
            Play("animation_GemInUse");
            if (mUseNow)
                mUseNow->setString("IN USE");
            if (mMail && kind != Tavo::InventoryItem::kKindShare)
                mMail->setVisible(false);
        } else if (kind == Tavo::InventoryItem::kKindBase || kind == Tavo::InventoryItem::kKindUnavailable) {
            Play("animation_GemUnavailable");
        } else if (kind == Tavo::InventoryItem::kKindVaulted) {
            Play("animation_GemVaulted");
        } else if ((kind == Tavo::InventoryItem::kKindFeaturedShare || kind == Tavo::InventoryItem::kKindShare) &&
                   item->IsShareable()) {
            // Both share kinds use this look and show a price, with a price of 0 written as
            // "Free". The featured kind also hides the mail image and the count background.
            Play("animation_GemShares");
            if (mCoinAmount)
                mCoinAmount->setString(item->GetPrice() != 0
                                           ? Tavo::UIFormat::FormatSoftPrice(item->GetPrice())
                                           : std::string("Free"));
            if (kind == Tavo::InventoryItem::kKindFeaturedShare) {
                if (mMail)
                    mMail->setVisible(false);
                if (mCountBackground)
                    mCountBackground->setVisible(false);
            }
        } else if (kind == Tavo::InventoryItem::kKindGrant) {
            Play("animation_GemGrant");
            if (mUseNow)
                mUseNow->setString("USE NOW");
        }
    }
    if (!mUseCount)
        return;
    // A maximum of -1 means there is no limit. With count 3 and maximum 3 the label reads "MAX";
    // with count 3 and maximum -1 it reads "3". Both branches set the scale, because the label is
    // reused and would keep the size of the earlier text.
    if (item && item->GetMaxCount() != -1 && count == item->GetMaxCount()) {
        mUseCount->setScale(0.3f);
        mUseCount->setString("MAX");
    } else {
        mUseCount->setScale(0.6f);
        mUseCount->setString(std::to_string(count));
    }
}

void CLInventoryItem::ShowGemIcon()
{
    // An empty key loads nothing and leaves the current picture in place.
    if (!mIcon || mIconKey.empty())
        return;
    // One binding for the card's life: a downloaded picture arriving after the card was refilled
    // must land on the gem the card shows now, which the binding follows.
    if (!mIconView || mIconView->GetImageView() != mIcon)
        mIconView = std::make_unique<Tavo::KruspImageView>(mIcon);
    Tavo::ShowRareGemPicture(*mIconView, mIconKey);
}

void CLInventoryItem::OnCardClicked()
{
    if (!mItem)
        return;
    // An unavailable item explains itself in a popup and is never told of the click. A kKindBase
    // item shares the unavailable animation, yet its click still reaches OnSelected.
    if (mItem->GetKind() == Tavo::InventoryItem::kKindUnavailable) {
        auto info = CocosGenericPopUpInfo::Create();
        info->SetTitle("Not Available");
        info->SetMessage("Item not available yet. Please wait till it is downloaded.");
        CocosGenericPopUpButtonInfo* buttons = CocosGenericPopUpButtonInfo::Create();
        buttons->SetPositiveButton("OK", "");
        buttons->SetNegativeButton("", "");
        info->SetButtonInfo(buttons);
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
            manager->ShowPopup("GenericPopup", info);
        return;
    }
    mItem->OnSelected();
}
