/*
 * Binds the nodes of one store cell, fills them from the product the cell owns, and turns taps
 * into popups or messages. LoadMembers must run before anything shows: Refresh returns until both
 * the nodes and a product are there, so SetProduct and AttachToScene may come in either order.
 * Refresh writes the texts and pictures, then derives a display mode from the product, which
 * drives the animation, the price button and the text layout. For ad products UpdateAdState
 * repeats that last part on its own, so it can run on a tick without a full refresh. Taps on the
 * panel and on the button end in the same two handlers.
 */
#include "game/features/store/screens/StoreDialogElement.h"

#include <cctype>
#include <cstdio>

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/RewardElement.h"
#include "game/features/store/StoreController.h"
#include "game/features/store/StoreHost.h"
#include "game/features/store/screens/ProductBuyButton.h"
#include "game/features/store/screens/StoreItemPurchasePopup.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

// Gives null for a null parent, an absent name or a node of another type, which is why the members
// bound through it are tested before use.
template <class T>
T* CellChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

// Height as drawn, with the Y scale applied. An absent node counts as 0, so it takes no room in
// the layout sums.
float CellScaledHeight(const cocos2d::Node* node)
{
    return node ? node->getContentSize().height * node->getScaleY() : 0.0f;
}

// Replaces the first match and leaves later ones alone; text without a match comes back unchanged.
std::string CellReplaceFirst(std::string text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

}  // namespace

StoreDialogElement::StoreDialogElement() = default;

// Releases the timeline here as well as in OnViewUnloaded, so a cell destroyed without being
// unloaded still gives up its reference.
StoreDialogElement::~StoreDialogElement()
{
    ReleaseTimeline(m_timeline);
}

// Drops the timeline held so far before taking the new one, so loading the members twice does not
// leak a retained timeline.
void StoreDialogElement::CreateTimelineOf(const std::string& layout)
{
    ReleaseTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(layout);
}

void StoreDialogElement::CreateTimeline()
{
    CreateTimelineOf("Scene_Store/Layer_Item.csb");
}

void StoreDialogFeaturedElement::CreateTimeline()
{
    CreateTimelineOf("Scene_Store/Layer_Feature_Item.csb");
}

void LTOStoreDialogElement::CreateTimeline()
{
    CreateTimelineOf("Scene_Store/Layer_LTO_Item.csb");
}

// Reports each message as handled without acting on it; the cell sends messages but takes none.
bool StoreDialogElement::HandleMessage(int32_t, void*)
{
    return true;
}

// Looks up the nodes by name among the cell's direct children. A layout may lack some of them; the
// matching member is then null and the rest of the cell works without it.
void StoreDialogElement::LoadMembers()
{
    m_itemPanel = CellChild<cocos2d::ui::Layout>(this, "Panel_Item");
    m_title = CellChild<cocos2d::ui::Text>(this, "ProductTitle");
    m_description = CellChild<cocos2d::ui::Text>(this, "ProductDescription");
    m_offerText = CellChild<cocos2d::ui::Text>(this, "OfferText");
    m_offerContainer = CellChild<cocos2d::ui::Layout>(this, "OfferTextContainer");
    m_watchAdDescription = CellChild<cocos2d::ui::Text>(this, "WatchAdDescription");
    m_buyButton = CellChild<ProductBuyButton>(this, "BuyButtonPanel");
    m_labelPanel = CellChild<cocos2d::ui::Layout>(this, "ProductLabelPanel");
    m_labelText = CellChild<cocos2d::ui::Text>(this, "ProductLabelText");
    m_infoButton = CellChild<cocos2d::ui::Button>(this, "Button_i");
    if (auto* image = CellChild<cocos2d::ui::ImageView>(this, "ProductImage"))
        m_productImage = std::make_unique<KruspImageView>(image);
    if (auto* background = CellChild<cocos2d::ui::ImageView>(this, "Image_Offer_PatternBG"))
        m_offerBackground = std::make_unique<KruspImageView>(background);
    // Hidden until Refresh finds a product that has an offer text.
    if (m_offerContainer) m_offerContainer->setVisible(false);
    // This is a virtual call, so the featured and limited-time cells load the timeline of their
    // own layout. From the base constructor it would reach the base version instead.
    CreateTimeline();
    // Lets touches travel on to the parent, so a drag that starts on a cell can still move the
    // list around it.
    setPropagateTouchEvents(true);
    if (m_buyButton) {
        m_buyButton->AddBuyListener(this, [this](ProductInfo* p) { OnBuyTapped(p); });
        m_buyButton->AddWatchAdListener(this, [this](ProductInfo* p) { OnWatchAdTapped(p); });
    }
    if (m_itemPanel) {
        // A cocos2d Layout ignores touches by default, so without this the click listener below
        // would not fire.
        m_itemPanel->setTouchEnabled(true);
        m_itemPanel->addClickEventListener([this](cocos2d::Ref*) { OnItemTapped(); });
    }
    // Opens the gate that Refresh and UpdateAdState test; it is set last, when the nodes and the
    // timeline are in place.
    m_membersLoaded = true;
}

// Undoes LoadMembers and drops the product. m_membersLoaded stays true, so it is the null product
// that makes later calls to Refresh, UpdateAdState and the two tap handlers return early.
void StoreDialogElement::OnViewUnloaded()
{
    m_productImage.reset();
    m_offerBackground.reset();
    m_product.reset();
    // The button's listeners capture this cell, so they have to go before the cell does.
    if (m_buyButton) m_buyButton->RemoveListeners(this);
    stopAllActions();
    ReleaseTimeline(m_timeline);
}

// Fills the cell if its product arrived before the nodes were bound. The listener looks at
// m_product when tapped, not now, so it follows later product changes and does nothing once the
// cell is unloaded.
void StoreDialogElement::AttachToScene()
{
    Refresh();
    if (m_infoButton)
        m_infoButton->addClickEventListener([this](cocos2d::Ref*) {
            // The popup gets its own copy: the cell may go while the popup is up.
            if (m_product)
                CocosSceneManager::GetInstance()->ShowPopup("DropRateInfo",
                                                            std::make_shared<ProductViewData>(m_product->Clone()));
        });
}

// Takes ownership of the product. Before LoadMembers this merely stores it, and a null product
// leaves the old texts on screen, because Refresh returns at once.
void StoreDialogElement::SetProduct(std::unique_ptr<ProductInfo> product)
{
    m_product = std::move(product);
    Refresh();
}

// A free product that is not an ad product has no way to be claimed from the cell and counts as
// unavailable. For an ad product availability wins over the ad: one that is ready opens directly
// even if an ad could also be watched.
int32_t StoreDialogElement::DisplayModeFor(ProductInfo& product)
{
    if (!product.IsFree()) return kPurchasable;
    auto* ad = dynamic_cast<AdPurchasableProductInfo*>(&product);
    if (!ad) return kFreeUnavailable;
    if (ad->IsAvailable()) return kFreeOpen;
    return ad->CanWatchAd() ? kFreeWatchAd : kFreeUnavailable;
}

// Loads the local picture of the product type first, so the view has something to show if the
// product names no image of its own.
void StoreDialogElement::ShowProductPicture(KruspImageView& view, const ProductInfo& product)
{
    // In the picture's own colours: a popup's layout tints the view it keeps for the picture, and a
    // tinted fetched picture would no longer look like the one the store's page shows.
    if (cocos2d::ui::ImageView* image = view.GetImageView())
        image->setColor(cocos2d::Color3B(255, 255, 255));
    const std::string type = product.GetProductType();
    view.LoadTexture("Scene_Store/" + type + ".png", 1);
    if (!product.GetImage().empty())
        view.SetImage(KruspImageCache::GetImageEntry(ImageGroupFor(type), product.GetImage(), false, true));
}

// Product types not listed here share group 4.
int StoreDialogElement::ImageGroupFor(const std::string& productType)
{
    if (productType == "chest") return 5;
    if (productType == "currency1") return 6;
    if (productType == "coins") return 7;
    if (productType == "spins") return 8;
    return 4;
}

// Brings the whole cell in line with m_product. The order matters: general texts first, then the
// mode, then the button, and last the ad state, which overrides some of the texts written here.
void StoreDialogElement::Refresh()
{
    if (!m_membersLoaded || !m_product) return;
    if (m_infoButton && !m_product->ShowsInfoIcon()) m_infoButton->setVisible(false);
    if (m_title) m_title->setString(m_product->GetTitle());
    if (m_description) m_description->setString(m_product->GetDescription());
    if (m_watchAdDescription && !m_product->GetDisclaimer().empty()) {
        m_watchAdDescription->setVisible(true);
        m_watchAdDescription->setString(m_product->GetDisclaimer());
    }
    const std::string offer = m_product->GetOfferText();
    if (m_offerContainer) m_offerContainer->setVisible(!offer.empty());
    if (m_offerText && !offer.empty()) m_offerText->setString(offer);
    std::string label = m_product->GetLabelText();
    // The comparison with "free" is case-sensitive and has to come before the loop below turns the
    // label into capitals; after it, "FREE" would no longer match and the panel would show.
    if (m_labelPanel) m_labelPanel->setVisible(!label.empty() && label != "free");
    // The cast to unsigned char is required: toupper is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (m_labelText) m_labelText->setString(label);
    if (m_productImage)
        ShowProductPicture(*m_productImage, *m_product);
    if (m_offerBackground && !m_product->GetBgImage().empty())
        if (auto entry = KruspImageCache::GetImageEntry(ImageGroupFor(""), m_product->GetBgImage(), false, true)) {
            m_offerBackground->SetImage(entry);
            if (m_offerBackground->GetImageView()) m_offerBackground->GetImageView()->setVisible(true);
        }
    SetDisplayMode(DisplayModeFor(*m_product));
    // The button gets its own copy, so the cell and the button never share a product. Because this
    // follows SetDisplayMode, and an unchanged mode makes ApplyModeLook return early, the button
    // states have to be set once more below.
    if (m_buyButton) m_buyButton->SetProduct(m_product->Clone());
    // The price button's own look comes first; the cell's mode then overrides a free look.
    if (m_buyButton && m_displayMode == kFreeOpen) m_buyButton->SetState(BUY_OPEN);
    if (m_buyButton && m_displayMode == kFreeWatchAd) m_buyButton->SetState(BUY_WATCH_AD);
    if (m_buyButton && m_displayMode == kFreeUnavailable) m_buyButton->SetState(BUY_HIDDEN);
    // For an ad product this hides the offer container shown above and puts the text with the
    // remaining time in its place.
    UpdateAdState();
}

// Switches animation and button to the given mode and tells the caller whether anything changed,
// so that it can decide about the layout.
bool StoreDialogElement::ApplyModeLook(int32_t mode)
{
    // UpdateAdState comes through here on each tick of the page. Without this return the looping
    // animation would start over every time.
    if (mode == m_displayMode) return false;
    const int32_t previous = m_displayMode;
    m_displayMode = mode;
    if (mode == kPurchasable) {
        m_animation = "animation_PurchasableProduct";
        PlayTimelineAnimation(m_timeline, this, m_animation, true);
        if (m_buyButton) m_buyButton->setVisible(true);
        if (m_watchAdDescription) m_watchAdDescription->setVisible(false);
    } else {
        m_animation = "animation_FreeProduct";
        PlayTimelineAnimation(m_timeline, this, m_animation, true);
        // The button follows the mode, also when the page's tick changes it: a free product
        // whose wait runs out while the store is open is opened from its cell again.
        if (m_buyButton)
            m_buyButton->SetState(mode == kFreeOpen ? BUY_OPEN : mode == kFreeWatchAd ? BUY_WATCH_AD : BUY_HIDDEN);
        // The first mode a cell takes comes from kUnset and is not logged, so the line appears
        // when a shown product becomes open, not when the cell is first filled.
        if (mode == kFreeOpen && previous != kUnset && m_product)
            ScreenServiceCalls::Log("store: " + m_product->GetSku() + " can be opened again");
    }
    return true;
}

// Positions are worked out again on a real change of mode, not on each tick.
void StoreDialogElement::SetDisplayMode(int32_t mode)
{
    if (ApplyModeLook(mode)) LayOutTexts();
}

// Leaves LayOutTexts out, so just the animation and the button follow the mode. LayOutTexts is
// also what hides a chest's description, so that does not happen in this cell either.
void LTOStoreDialogElement::SetDisplayMode(int32_t mode)
{
    ApplyModeLook(mode);
}

// Stacks title, description and offer with equal gaps g between them and to the cell's edges. Y
// runs upwards from the bottom, and the sums treat each position as the node's centre, hence the
// half heights.
void StoreDialogElement::LayOutTexts()
{
    if (!m_product || !m_title) return;
    const float h = getContentSize().height;
    const float title = CellScaledHeight(m_title);
    const float description = CellScaledHeight(m_description);
    const float offerHeight = CellScaledHeight(m_offerContainer);
    // Includes the null test for m_description, so the two branches that rely on it use the node
    // without testing again.
    const bool hasDescription = !m_product->GetDescription().empty() && m_description;
    const bool hasOffer = !m_product->GetOfferText().empty();
    // The offer container and the watch-ad text share one slot, since UpdateAdState shows the
    // second in place of the first. Both therefore get the same position.
    const auto placeOffer = [this](float y) {
        if (m_offerContainer) m_offerContainer->setPositionY(y);
        if (m_watchAdDescription) {
            m_watchAdDescription->setPositionY(y);
            if (m_offerContainer) m_watchAdDescription->setPositionX(m_offerContainer->getPositionX());
        }
    };
    // A chest shows its title at mid-height and centres the offer in the space below. With h 200,
    // title 40 and offer 20, the title sits at 100 with its lower edge at 80, and the offer at 10
    // + 60 / 2 = 40, leaving 30 above and below it.
    if (m_product->GetProductType() == "chest") {
        if (m_description) m_description->setVisible(false);
        m_title->setPositionY(h / 2);
        placeOffer(offerHeight / 2 + (h / 2 - title / 2 - offerHeight) / 2);
    } else if (hasDescription && !hasOffer) {
        m_description->setVisible(true);
        // Two blocks make three gaps. With h 190, title 40 and description 60, g is 30, the
        // title's centre is at 140 and the description's at 60, whose lower edge is again 30 from
        // the bottom.
        const float g = (h - title - description) / 3;
        m_title->setPositionY(h - g - title / 2);
        m_description->setPositionY(m_title->getPositionY() - title / 2 - g - description / 2);
        placeOffer(0);
    } else if (hasDescription) {
        m_description->setVisible(true);
        // Three blocks make four gaps. With h 200, title 40, description 60 and offer 20, g is 20
        // and the centres fall at 160, 90 and 30.
        const float g = (h - title - description - offerHeight) / 4;
        m_title->setPositionY(h - g - title / 2);
        m_description->setPositionY(m_title->getPositionY() - title / 2 - g - description / 2);
        placeOffer(m_description->getPositionY() - description / 2 - g - offerHeight / 2);
    } else {
        if (m_description) {
            m_description->setVisible(false);
            m_description->setPositionY(0);
        }
        // Also used when there is neither description nor offer: the container's height counts
        // even while it is hidden, so the title keeps its place above the slot.
        const float g = (h - title - offerHeight) / 3;
        m_title->setPositionY(h - g - title / 2);
        placeOffer(m_title->getPositionY() - title / 2 - g - offerHeight / 2);
    }
}

// Refreshes what changes with time on an ad product: mode, remaining time and title. Other
// products, and a cell without a product, fail the cast and return.
void StoreDialogElement::UpdateAdState()
{
    if (!m_membersLoaded) return;
    auto* ad = dynamic_cast<AdPurchasableProductInfo*>(m_product.get());
    if (!ad) return;
    // Has to come before the title below, which depends on m_displayMode.
    SetDisplayMode(DisplayModeFor(*ad));
    const bool available = ad->IsAvailable();
    if (m_watchAdDescription) {
        // The offer text is read from the product each time, so its "[TIMER]" mark is still there
        // to be replaced on the next tick.
        m_watchAdDescription->setVisible(!available);
        m_watchAdDescription->setString(CellReplaceFirst(
            ad->GetOfferText(), "[TIMER]", UIFormat::FormatTimeRemaining(ad->GetNextAvailableTime(), 0)));
    }
    if (m_offerContainer) m_offerContainer->setVisible(false);
    if (m_title) {
        const std::string title = ad->GetTitle();
        // While an ad is needed, a title such as "Free Chest" reads "Open Chest". The product's
        // own title is not changed, so the word returns with the mode.
        m_title->setString(m_displayMode == kFreeWatchAd ? CellReplaceFirst(title, "Free", "Open") : title);
    }
}

// Makes the whole panel act like the price button. A hidden button means the product is not on
// offer, so the tap is dropped without a sound; a cell with no button at all takes the buy path.
void StoreDialogElement::OnItemTapped()
{
    if (m_buyButton && m_buyButton->GetState() == BUY_HIDDEN) return;
    if (m_buyButton && m_buyButton->GetState() == BUY_WATCH_AD) OnWatchAdTapped(m_product.get());
    else OnBuyTapped(m_product.get());
    ScreenServiceCalls::PostSound("Play_generic_tap");
}

void StoreDialogElement::ShowSpinsMaxedOut()
{
    auto popup = CocosGenericPopUpInfo::Create();
    popup->SetTitle("SPINS MAXED OUT");
    char text[96];
    // With the current limit the text needs 54 bytes including its terminator, well within the
    // buffer; snprintf would cut a longer one short.
    std::snprintf(text, sizeof text, "Number of spins in your possession cannot exceed %d.", kMaxSpinsHeld);
    popup->SetMessage(text);
    CocosSceneManager::GetInstance()->ShowPopup("GenericPopup", std::move(popup));
}

// Takes the button's copy or the cell's own product. Decisions are made on m_product, while popups
// and messages get the product passed in.
void StoreDialogElement::OnBuyTapped(ProductInfo* product)
{
    if (!product || !m_product) return;
    if (m_product->GetProductType() == "spins") {
        // A spins product without rewards grants nothing and is never capped.
        const auto rewards = m_product->GetRewardElements();
        StoreController* store = StoreController::GetInstance();
        const int64_t held = store ? store->GetHost().GetSpinCount() : 0;
        const int64_t granted = rewards.empty() || !rewards[0] ? 0 : static_cast<int64_t>(rewards[0]->GetMaxAmount());
        // Reaching the limit exactly is allowed: 260 held plus 5 makes 265 and goes through, while
        // 260 plus 6 is refused. Just the first reward's maximum is counted.
        if (held + granted > kMaxSpinsHeld) {
            ShowSpinsMaxedOut();
            return;
        }
    }
    // Comes before the currency test, so a chest opens its info popup whatever it is paid with.
    if (m_product->GetProductType() == "chest") {
        CocosSceneManager::GetInstance()->ShowPopup("ChestInfo", std::make_shared<ProductViewData>(product->Clone()));
        return;
    }
    if (m_product->GetCurrencyType() == "iap") {
        SendProductMessage(StoreMessages::kBuyProduct, *product);
        return;
    }
    if (StoreController* store = StoreController::GetInstance()) store->ShowStandaloneProductInfo(*product);
}

// Follows the same routes as OnBuyTapped, but without the spin limit and with the ad message in
// place of the buy message.
void StoreDialogElement::OnWatchAdTapped(ProductInfo* product)
{
    if (!product || !m_product) return;
    if (m_product->GetProductType() == "chest") {
        CocosSceneManager::GetInstance()->ShowPopup("ChestInfo", std::make_shared<ProductViewData>(product->Clone()));
        return;
    }
    if (m_product->GetCurrencyType() == "iap") {
        SendProductMessage(StoreMessages::kWatchAdForProduct, *product);
        return;
    }
    if (StoreController* store = StoreController::GetInstance()) store->ShowStandaloneProductInfo(*product);
}

}  // namespace Tavo
