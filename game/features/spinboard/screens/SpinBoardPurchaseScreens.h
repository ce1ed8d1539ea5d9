#pragma once

// What the spin board sells: the premium board's buy button (price in a game currency or real
// money, struck out when discounted, "FREE" for a free product) and its purchase popup
// ("PremiumBoardPurchasePopup", the product copy as view data), and the spin packs panel that
// slides in when the player has no spin left, with up to three packs (CLSpinPack) and the
// watch-an-ad offer. None of them buys anything itself: the spin-board purchase handler does.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/spinboard/screens/SpinBoardWidgets.h"

namespace Tavo {

class ProductBuyButton;
class ProductInfo;

class PremiumBoardBuyButton : public SpinBoardLayer {
public:
    using Listener = std::function<void(ProductInfo*)>;
    static constexpr const char* kLayer = "Scene_SpinBoard/Layer_PremiumBoard_Purchase.csb";

    static PremiumBoardBuyButton* create() { return CreateScreenNode<PremiumBoardBuyButton>(); }
    void LoadMembers() override;
    void OnViewUnloaded() override;

    // Takes the copy and refreshes the look.
    void SetProduct(std::unique_ptr<ProductInfo> product);
    ProductInfo* GetProduct() const { return m_product.get(); }
    void Refresh();
    void PlayAnimation(const std::string& name);
    // The buy event: listeners in order, each with the product; an owner removes its own.
    void AddBuyListener(const void* owner, Listener listener);
    void RemoveBuyListeners(const void* owner);
    void FireBuy();
    std::string GetPriceText() const;
    std::string GetStruckOutText() const;
    const std::string& GetLastAnimation() const { return m_timeline.LastStarted(); }

    // The price without the discount: the price for 0, twice it from 100, else price * 100 / (100 - D).
    static double UndiscountedPrice(double price, float discount);

private:
    friend PremiumBoardBuyButton* CreateScreenNode<PremiumBoardBuyButton>();
    PremiumBoardBuyButton();
    ~PremiumBoardBuyButton() override;

    cocos2d::ui::Text* m_priceText = nullptr;
    cocos2d::ui::Text* m_struckOutText = nullptr;
    cocos2d::ui::Button* m_buyButton = nullptr;
    cocos2d::ui::ImageView* m_currencyImage = nullptr;
    cocos2d::ui::Layout* m_struckOutPanel = nullptr;
    std::unique_ptr<ProductInfo> m_product;
    std::vector<std::pair<const void*, Listener>> m_buyListeners;
    SpinTimeline m_timeline;
};

class PremiumBoardPurchasePopup : public SpinBoardLayer {
public:
    static PremiumBoardPurchasePopup* create() { return CreateScreenNode<PremiumBoardPurchasePopup>(); }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void UpdateView();
    // Sends message 75 with a copy of the product, then closes.
    void OnBuyButtonPressed(ProductInfo* product);

private:
    friend PremiumBoardPurchasePopup* CreateScreenNode<PremiumBoardPurchasePopup>();
    PremiumBoardPurchasePopup();
    ~PremiumBoardPurchasePopup() override;

    std::unique_ptr<ProductInfo> m_product;
    cocos2d::ui::Text* m_durationText = nullptr;
    PremiumBoardBuyButton* m_buyButton = nullptr;
    cocos2d::ui::Button* m_closeButton = nullptr;
};

// The view data of "PremiumBoardPurchasePopup": the product on sale.
class PremiumBoardProductData : public CocosViewData {
public:
    explicit PremiumBoardProductData(std::shared_ptr<ProductInfo> product) : product(std::move(product)) {}
    std::shared_ptr<ProductInfo> product;
};

class CLSpinPack : public SpinBoardLayer {
public:
    static CLSpinPack* create() { return CreateScreenNode<CLSpinPack>(); }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    // "<n> SPINS" from the first reward element; the button gets a copy.
    void SetProduct(const ProductInfo& product);
    void OnBuy(ProductInfo* product);
    std::string GetAmountText() const;

private:
    friend CLSpinPack* CreateScreenNode<CLSpinPack>();
    CLSpinPack() = default;

    SpinTimeline m_timeline;
    cocos2d::ui::Text* m_amountText = nullptr;
    ProductBuyButton* m_purchaseButton = nullptr;
};

// What the spin packs panel asks of the store and the ads. Each seam left unset reports itself once
// in the log and answers none (no packs, no ad); the catalogue check is a plain hook (unset: loaded).
struct SpinPackServices {
    // The product catalogue is loaded.
    Tavo::Seam<bool()> catalogueLoaded{"SpinPackServices::catalogueLoaded"};
    // The cross-currency products of the spin packs group, in display order.
    Tavo::Seam<std::vector<ProductInfo*>()> spinPackProducts{"SpinPackServices::spinPackProducts"};
    // A rewarded ad for spins may be offered now (frequency switch, availability, daily limit).
    Tavo::Seam<bool()> rewardedAdAvailable{"SpinPackServices::rewardedAdAvailable"};
    // Shows the ad; the callback gets whether it was watched and the spins it earns.
    Tavo::Seam<void(std::function<void(bool success, int32_t amount)>)>
        showRewardedAd{"SpinPackServices::showRewardedAd"};
    // Reports an earned ad reward to the server.
    Tavo::Seam<void()> reportAdReward{"SpinPackServices::reportAdReward"};
    // Sends again the earned ad rewards the server has not answered (their reports failed).
    Tavo::Seam<void()> resendAdRewards{"SpinPackServices::resendAdRewards"};
    // The daily spin's rewarded-ad watch tracker: the offer was displayed (one count a panel's
    // visit), whether it is offered now, and an ad result (message 15's record).
    Tavo::Seam<void()> adOfferDisplayed{"SpinPackServices::adOfferDisplayed"};
    Tavo::Seam<void(bool offered)> setAdOfferPending{"SpinPackServices::setAdOfferPending"};
    Tavo::Seam<void(void* adEvent)> adWatched{"SpinPackServices::adWatched"};
    // The pending ad reward of the common data (one ad spin, kept across a restart): set before
    // the ad shows; dropped and saved when it ends, watched or not.
    Tavo::Seam<void()> setPendingAdReward{"SpinPackServices::setPendingAdReward"};
    Tavo::Seam<void()> dropPendingAdReward{"SpinPackServices::dropPendingAdReward"};
};
SpinPackServices& GetSpinPackServices();

class CLSpinPacksPanel : public SpinBoardLayer {
public:
    static constexpr int32_t kPackCount = 3;
    static constexpr float kPackGap = 20.0f;

    static CLSpinPacksPanel* create() { return CreateScreenNode<CLSpinPacksPanel>(); }
    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void PostAttachToScene() override;
    void DetachFromScene() override;

    void OnSpinBoardStateChanged(int32_t page);
    void PlayPacksAnimation(int mode);
    void ShowPacks(bool catalogueLoaded);
    void LayoutPacks();
    void UpdateWatchAdButton();
    bool ShouldOfferAd();
    void CheckFreeSpin();
    void UpdateTimerText();
    void OnWatchAdClicked();
    void OnAdFinished(bool success, int32_t amount);
    const std::vector<CLSpinPack*>& GetPacks() const { return m_packs; }
    size_t GetProductCount() const { return m_products.size(); }

private:
    friend CLSpinPacksPanel* CreateScreenNode<CLSpinPacksPanel>();
    CLSpinPacksPanel() = default;
    ~CLSpinPacksPanel() override;
    void OnPacksAnimationFinished(const std::string& name);

    int32_t m_packsLoaded = 0;
    SpinTimeline m_timeline;
    std::vector<ProductInfo*> m_products;
    cocos2d::ui::Layout* m_purchasePanel = nullptr;
    cocos2d::ui::Layout* m_packsPanel = nullptr;
    std::vector<CLSpinPack*> m_packs;
    cocos2d::ui::Button* m_watchAdButton = nullptr;
    cocos2d::ui::Text* m_nextFreeSpinText = nullptr;
    cocos2d::ui::Text* m_nextFreeSpinTimerText = nullptr;
    cocos2d::ui::Layout* m_watchAdPanel = nullptr;
    cocos2d::ui::Layout* m_noAdPanel = nullptr;
    bool m_loaderShown = false;
};

}  // namespace Tavo
