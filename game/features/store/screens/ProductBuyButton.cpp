/*
 * Turns the held product into what the control shows, and passes taps on with that product.
 * ComputeProductPriceLook decides the state and texts without touching a node; ApplyLook writes
 * them and hands over to LayOutPrice for the two price states or ApplyFreeLook for the rest, and
 * both of these branch on m_state. The child pointers are null until LoadMembers has bound them,
 * so node uses check for null and a layout lacking a child loses just that part.
 */
#include "game/features/store/screens/ProductBuyButton.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/ProductInfo.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/common/UIFormat.h"

namespace Tavo {

namespace {

// Null when the parent is null, no child has the name, or the child is of another type.
template <class T>
T* BuyButtonChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

// Trailing zeros are not printed: 4.99 gives "4.99" and 5.0 gives "5". The six digits also hide
// the tail of a float widened to double: 9.99f is about 9.98999977 and still prints "9.99".
std::string StreamPriceNumber(double value)
{
    std::ostringstream out;
    out << value;  // six significant digits, default notation
    return out.str();
}

// Both separators count as part of the number, so a scan steps over all of "1.234,56" whichever of
// them marks the decimals.
bool IsPriceDigit(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == ',';
}

// Applies the node's own scale only, not that of its parents. A missing node measures 0 by 0,
// which lets the layout arithmetic run without further checks.
cocos2d::Size BuyButtonScaledSize(const cocos2d::Node* node)
{
    if (!node) return cocos2d::Size(0, 0);
    const cocos2d::Size size = node->getContentSize();
    return cocos2d::Size(size.width * node->getScaleX(), size.height * node->getScaleY());
}

// The height of the middle of the plate the player taps, in the button's own points: the price
// stands there, under the struck-out price's row when there is one, and the glint runs along the
// plate's top edge above it. Without a plate, the button's middle.
float PlateMiddle(const cocos2d::Node* button, const cocos2d::Node* plate)
{
    return plate ? plate->getBoundingBox().getMidY() : BuyButtonScaledSize(button).height / 2;
}

}  // namespace

// A text that ends in anything but a digit or separator, such as "4.99 USD", has no prefix by this
// rule and gives an empty string. So does a bare "499", where the scan runs back to the start.
std::string PriceTextPrefix(const std::string& text)
{
    if (text.empty() || !IsPriceDigit(text.back())) return std::string();
    size_t end = text.size();
    while (end > 0 && IsPriceDigit(text[end - 1])) --end;
    return text.substr(0, end);
}

// Free products are settled first and return with no struck-out text and discounted left false. Of
// the others, the currency type "iap" means real money, and any other value is taken as the key of
// a game currency.
ProductPriceLook ComputeProductPriceLook(const ProductInfo& product)
{
    ProductPriceLook look;
    if (product.IsFree()) {
        // A free product is opened when available, earned with an ad when one may be watched,
        // and otherwise not offered at all.
        auto* ad = dynamic_cast<AdPurchasableProductInfo*>(const_cast<ProductInfo*>(&product));
        // Availability is tested before the ad, so a product that is already available opens
        // without one. A free product of another class leaves the pointer null and ends hidden.
        if (ad && ad->IsAvailable()) look.state = BUY_OPEN;
        else if (ad && ad->CanWatchAd()) look.state = BUY_WATCH_AD;
        else look.state = BUY_HIDDEN;
        // The button does not read this text: ApplyFreeLook writes the same word itself, so a
        // change has to be made in both places.
        if (look.state == BUY_OPEN) look.price = "OPEN";
        return look;
    }
    look.discounted = product.GetDiscount() > 0.0f;
    const std::string currency = product.GetCurrencyType();
    const std::string prefix = PriceTextPrefix(product.GetLocalizedPrice());
    if (currency != "iap") {
        look.state = BUY_CURRENCY;
        look.currencyKey = currency;
        // The cast drops any fraction, so 99.9 is formatted as 99.
        look.price = UIFormat::FormatSoftPrice(static_cast<int64_t>(product.GetPrice()));
        // Filled in whether or not there is a discount; showing the strike panel is left to
        // LayOutPrice.
        look.struckOut = UIFormat::FindCurrencySymbol(prefix) + UIFormat::FormatSoftPrice(static_cast<int64_t>(product.GetFullPrice()));
        return look;
    }
    const std::string symbol = UIFormat::FindCurrencySymbol(prefix);
    look.state = BUY_REAL_MONEY;
    // Only the symbol comes from the localized text; the digits come from GetPrice. For "US$4.99"
    // the prefix handed to FindCurrencySymbol is "US$".
    look.price = symbol + StreamPriceNumber(product.GetPrice());
    look.struckOut = symbol + StreamPriceNumber(static_cast<double>(product.GetFullPrice()));
    return look;
}

// Released here as well, so that dropping the retained timeline does not depend on OnViewUnloaded
// having run.
ProductBuyButton::~ProductBuyButton()
{
    ReleaseTimeline(m_timeline);
}

bool ProductBuyButton::HandleMessage(int32_t, void*)
{
    return true;
}

void ProductBuyButton::LoadMembers()
{
    m_buy = BuyButtonChild<cocos2d::ui::Button>(this, "BuyButton");
    m_watchAd = BuyButtonChild<cocos2d::ui::Button>(this, "WatchAdButton");
    m_priceText = BuyButtonChild<cocos2d::ui::Text>(this, "PriceText");
    m_struckOutText = BuyButtonChild<cocos2d::ui::Text>(this, "StruckOutPriceText");
    m_struckOutPanel = BuyButtonChild<cocos2d::ui::Layout>(this, "StruckOutPanel");
    m_buyPanel = BuyButtonChild<cocos2d::ui::Layout>(this, "Panel_BuyButton");
    m_strikePanel = BuyButtonChild<cocos2d::ui::Layout>(this, "Panel_StrikeOut");
    m_currencyImage = BuyButtonChild<cocos2d::ui::ImageView>(this, "CurrencyImage");
    m_struckOutCurrencyImage = BuyButtonChild<cocos2d::ui::ImageView>(this, "StruckOutCurrencyImage");
    if (m_buy) m_buy->addClickEventListener([this](cocos2d::Ref*) { FireBuy(); });
    if (m_watchAd) m_watchAd->addClickEventListener([this](cocos2d::Ref*) { FireWatchAd(); });
    // Any timeline from an earlier load is released before the pointer is overwritten, or its
    // reference would be lost.
    ReleaseTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(kLayout);
    setVisible(true);
    m_state = BUY_REAL_MONEY;
    // Without a product this starts the default animation and returns before placing anything.
    LayOutPrice();
}

// Destroys the product, so pointers obtained from GetProduct end here. A later tap finds no
// product and fires nothing.
void ProductBuyButton::OnViewUnloaded()
{
    m_product.reset();
    m_buyListeners.clear();
    m_watchAdListeners.clear();
    // The timeline runs as an action on this node, so it is stopped before the button gives up its
    // own reference.
    stopAllActions();
    ReleaseTimeline(m_timeline);
}

void ProductBuyButton::AttachToScene()
{
    Refresh();
}

// The previous product is destroyed, and pointers to it with it. Passing null leaves the last look
// on screen, because Refresh returns early.
void ProductBuyButton::SetProduct(std::unique_ptr<ProductInfo> product)
{
    m_product = std::move(product);
    Refresh();
}

// Computes the look afresh from the product, which also replaces a look forced through SetState.
void ProductBuyButton::Refresh()
{
    if (!m_product) return;
    ApplyLook(ComputeProductPriceLook(*m_product));
}

void ProductBuyButton::ApplyLook(const ProductPriceLook& look)
{
    // An earlier hidden look may have turned the whole control off.
    setVisible(true);
    m_state = look.state;
    if (look.state == BUY_CURRENCY) {
        const std::string icon = CocosAssetPaths::GetCurrencyIconPath(look.currencyKey);
        const auto plist = cocos2d::ui::Widget::TextureResType::PLIST;
        if (m_currencyImage) m_currencyImage->loadTexture(icon, plist);
        if (m_struckOutCurrencyImage) m_struckOutCurrencyImage->loadTexture(icon, plist);
    }
    if (look.state == BUY_CURRENCY || look.state == BUY_REAL_MONEY) {
        if (m_priceText) m_priceText->setString(look.price);
        // Runs after the price text is set, because the placement measures that text's width.
        LayOutPrice();
        if (!look.struckOut.empty() && m_struckOutText) {
            m_struckOutText->setString(look.struckOut);
            if (m_struckOutPanel) {
                // The panel takes the text's scaled width and keeps its own height: a text 80 wide
                // at scale 0.5 makes it 40 wide.
                m_struckOutPanel->setContentSize(
                    cocos2d::Size(BuyButtonScaledSize(m_struckOutText).width, m_struckOutPanel->getContentSize().height));
                CocosSceneUtils::RefreshLayout(m_struckOutPanel);
            }
        }
        return;
    }
    ApplyFreeLook();
}

// For the two price states this only lays the nodes out again; texts and currency icons stay as
// the last refresh left them.
void ProductBuyButton::SetState(int state)
{
    setVisible(true);
    m_state = state;
    if (state == BUY_OPEN || state == BUY_WATCH_AD || state == BUY_HIDDEN) ApplyFreeLook();
    else if (state == BUY_REAL_MONEY || state == BUY_CURRENCY) LayOutPrice();
    else setVisible(false);
}

void ProductBuyButton::PlayLooping(const std::string& animation)
{
    // The looks differ in the layout's animations: which of the two buttons is shown (and so
    // takes the tap) and the shine that runs across it.
    PlayTimelineAnimation(m_timeline, this, animation, true);
}

void ProductBuyButton::LayOutPrice()
{
    PlayLooping("animation_PurchaseDefault");
    const cocos2d::Size strike = BuyButtonScaledSize(m_strikePanel);
    const cocos2d::Size buyPanel = BuyButtonScaledSize(m_buyPanel);
    if (!m_product) return;
    // Read from the product and not from a computed look, since SetState and LoadMembers get here
    // without one.
    const bool discounted = m_product->GetDiscount() > 0.0f;
    if (m_strikePanel) m_strikePanel->setVisible(discounted);
    if (m_buyPanel)
        m_buyPanel->setPositionY(PlateMiddle(this, m_buy));
    // Sets the icon directly left of the text with a third of the free width before the pair. With
    // centred anchors, width 100, icon 20 and text 50, the gap is 10, the text's centre 55 and the
    // icon's 20, so they cover 10 to 30 and 30 to 80. If the pair is too wide the gap is 0 and it
    // runs over on the right.
    const auto placeSideBySide = [](cocos2d::Node* icon, cocos2d::Node* text, float width) {
        if (!icon || !text) return;
        const float w = BuyButtonScaledSize(icon).width, p = BuyButtonScaledSize(text).width;
        const float gap = std::max(width - (w + p), 0.0f) / 3.0f;
        text->setPositionX(w + gap + p / 2);
        icon->setPositionX(text->getPositionX() - w / 2 - p / 2);
    };
    if (m_state == BUY_CURRENCY) {
        // Shown explicitly, because a real-money or "OPEN" look hides the same icon.
        if (m_currencyImage) m_currencyImage->setVisible(true);
        placeSideBySide(m_currencyImage, m_priceText, buyPanel.width);
        if (discounted) {
            if (m_struckOutCurrencyImage) m_struckOutCurrencyImage->setVisible(true);
            placeSideBySide(m_struckOutCurrencyImage, m_struckOutText, strike.width);
        }
    } else if (m_state == BUY_REAL_MONEY) {
        if (m_currencyImage) m_currencyImage->setVisible(false);
        if (m_struckOutCurrencyImage) m_struckOutCurrencyImage->setVisible(false);
        if (m_priceText) m_priceText->setPositionX(buyPanel.width / 2);
        if (discounted && m_struckOutText) m_struckOutText->setPositionX(strike.width / 2);
    }
}

// Expects m_state to be set already. Any state other than watch-ad and open hides the whole
// control.
void ProductBuyButton::ApplyFreeLook()
{
    if (m_state == BUY_WATCH_AD) {
        PlayLooping("animation_WatchAD");
        return;
    }
    if (m_state != BUY_OPEN) {
        setVisible(false);
        return;
    }
    PlayLooping("animation_PurchaseDefault");
    // SetState can force this look onto a discounted product whose strike panel LayOutPrice has
    // shown.
    if (m_strikePanel) m_strikePanel->setVisible(false);
    if (m_buyPanel)
        m_buyPanel->setPositionY(PlateMiddle(this, m_buy));
    if (m_currencyImage) m_currencyImage->setVisible(false);
    if (m_priceText) {
        m_priceText->setPositionX(BuyButtonScaledSize(m_buyPanel).width / 2);
        m_priceText->setString("OPEN");
    }
}

// Ids 0 and 1 also give null until LoadMembers has found the child.
cocos2d::Node* ProductBuyButton::GetTutorialElement(int id) const
{
    if (id == 0) return m_buy;
    if (id == 1) return m_priceText;
    return nullptr;
}

// Reads the text node itself, which a watch-ad or hidden look leaves with its earlier string.
std::string ProductBuyButton::GetPriceText() const
{
    return m_priceText ? m_priceText->getString() : std::string();
}

std::string ProductBuyButton::GetStruckOutText() const
{
    return m_struckOutText ? m_struckOutText->getString() : std::string();
}

// The owner is only a key compared by address. Duplicates are kept, so a listener added twice is
// called twice per tap.
void ProductBuyButton::AddBuyListener(const void* owner, Listener listener)
{
    m_buyListeners.emplace_back(owner, std::move(listener));
}

void ProductBuyButton::AddWatchAdListener(const void* owner, Listener listener)
{
    m_watchAdListeners.emplace_back(owner, std::move(listener));
}

// A removal made while an event is firing counts from the next one, as the running pass goes over
// its copy.
void ProductBuyButton::RemoveListeners(const void* owner)
{
    for (auto* list : {&m_buyListeners, &m_watchAdListeners})
        std::erase_if(*list, [owner](const auto& entry) { return entry.first == owner; });
}

void ProductBuyButton::FireBuy()
{
    if (!m_product) return;
    // A listener may start a purchase that replaces the product; fire on a copy of the list.
    const auto listeners = m_buyListeners;
    // The product pointer is read anew for each listener: if one replaces the product, the next
    // receives the new one, or null if it was dropped.
    for (const auto& entry : listeners) entry.second(m_product.get());
}

void ProductBuyButton::FireWatchAd()
{
    if (!m_product) return;
    const auto listeners = m_watchAdListeners;
    for (const auto& entry : listeners) entry.second(m_product.get());
}

}  // namespace Tavo
