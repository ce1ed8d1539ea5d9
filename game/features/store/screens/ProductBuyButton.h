#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
}  // namespace cocos2d::ui

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class ProductInfo;

// Display states of the price-and-buy control.
enum ProductBuyButtonState : int {
    BUY_REAL_MONEY = 0,
    BUY_CURRENCY = 1,
    BUY_OPEN = 2,
    BUY_WATCH_AD = 3,
    BUY_HIDDEN = 4,
};

// What the button shows for a product: its state and the two price texts.
struct ProductPriceLook {
    int state = BUY_HIDDEN;
    std::string price;
    std::string struckOut;  // the full price, shown struck out when discounted
    bool discounted = false;
    std::string currencyKey;  // the icon beside a game-currency price
};

// The look of a product, as the button computes it on every refresh.
ProductPriceLook ComputeProductPriceLook(const ProductInfo& product);
// The platform price text up to its trailing run of digits, "." and ",": "US$4.99" -> "US$".
std::string PriceTextPrefix(const std::string& storePriceText);

// The price-and-buy control inside store cells and product popups. It buys nothing itself: a
// tap fires the buy or watch-ad event with the product it holds, and the embedding screen
// starts the purchase, the claim or the ad.
class ProductBuyButton : public cocos2d::ui::Widget,
                         public cocostudio::WidgetCallBackHandlerProtocol,
                         public ICocosViewLifeCycle,
                         public QZ::Messaging::IHandler {
public:
    using Listener = std::function<void(ProductInfo*)>;

    static ProductBuyButton* create() { return CreateScreenNode<ProductBuyButton>(); }
    ~ProductBuyButton() override;

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;

    // Takes the copy; refreshes the look.
    void SetProduct(std::unique_ptr<ProductInfo> product);
    ProductInfo* GetProduct() const { return m_product.get(); }
    void Refresh();
    // Forces a look after a refresh; unknown states hide the button.
    void SetState(int state);
    int GetState() const { return m_state; }
    // 0 the buy button, 1 the price text, anything else null.
    cocos2d::Node* GetTutorialElement(int id) const;
    std::string GetPriceText() const;
    std::string GetStruckOutText() const;

    // Listeners belong to the button; the owner's id lets it remove its own again.
    void AddBuyListener(const void* owner, Listener listener);
    void AddWatchAdListener(const void* owner, Listener listener);
    void RemoveListeners(const void* owner);
    void FireBuy();
    void FireWatchAd();
    // The timeline of the button's own layout file, run on the button (null when the file cannot
    // be read).
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return m_timeline; }

    static constexpr const char* kLayout = "Scene_Store/Layer_PurchaseButton.csb";

private:
    friend ProductBuyButton* CreateScreenNode<ProductBuyButton>();
    ProductBuyButton() = default;
    void ApplyLook(const ProductPriceLook& look);
    void LayOutPrice();
    void ApplyFreeLook();
    void PlayLooping(const std::string& animation);

    cocos2d::ui::Button* m_buy = nullptr;
    cocos2d::ui::Button* m_watchAd = nullptr;
    cocos2d::ui::Text* m_priceText = nullptr;
    cocos2d::ui::Text* m_struckOutText = nullptr;
    cocos2d::ui::Layout* m_struckOutPanel = nullptr;
    cocos2d::ui::Layout* m_buyPanel = nullptr;
    cocos2d::ui::Layout* m_strikePanel = nullptr;
    cocos2d::ui::ImageView* m_currencyImage = nullptr;
    cocos2d::ui::ImageView* m_struckOutCurrencyImage = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;  // retained
    int m_state = BUY_REAL_MONEY;
    std::unique_ptr<ProductInfo> m_product;
    std::vector<std::pair<const void*, Listener>> m_buyListeners;
    std::vector<std::pair<const void*, Listener>> m_watchAdListeners;
};

}  // namespace Tavo

using ProductBuyButtonReader = CocosScreenReader<Tavo::ProductBuyButton>;
