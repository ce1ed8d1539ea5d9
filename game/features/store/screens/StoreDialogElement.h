#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class Layout;
class Text;
}  // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class KruspImageView;
class ProductBuyButton;
class ProductInfo;

// Spin totals above this are refused: the spin board holds no more.
constexpr int32_t kMaxSpinsHeld = 265;

// One cell of a store list ("Scene_Store/Layer_Item.csb"): one product's title, texts, label
// and price button. It buys nothing itself: a tap sends message 75 (or 74 for an ad) with a
// copy of its product, and the store scene starts the purchase.
class StoreDialogElement : public cocos2d::ui::Widget,
                           public cocostudio::WidgetCallBackHandlerProtocol,
                           public ICocosViewLifeCycle,
                           public QZ::Messaging::IHandler {
public:
    // Display modes: 0 bought, 1 free and open now, 2 free behind an ad, 3 free and not offered,
    // 4 not decided yet.
    enum DisplayMode : int32_t { kPurchasable = 0, kFreeOpen = 1, kFreeWatchAd = 2, kFreeUnavailable = 3, kUnset = 4 };

    static StoreDialogElement* create() { return CreateScreenNode<StoreDialogElement>(); }
    ~StoreDialogElement() override;

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;

    void SetProduct(std::unique_ptr<ProductInfo> product);
    ProductInfo* GetProduct() const { return m_product.get(); }
    ProductBuyButton* GetBuyButton() const { return m_buyButton; }
    cocos2d::ui::Layout* GetItemPanel() const { return m_itemPanel; }
    int32_t GetDisplayMode() const { return m_displayMode; }
    const std::string& GetAnimation() const { return m_animation; }
    void Refresh();
    void UpdateAdState();
    // A change of mode changes the look (animation, price button) and lays the texts out again.
    virtual void SetDisplayMode(int32_t mode);
    void OnItemTapped();
    void OnBuyTapped(ProductInfo* product);
    void OnWatchAdTapped(ProductInfo* product);
    // The display mode a product asks for.
    static int32_t DisplayModeFor(ProductInfo& product);
    // The web-image group of a product type's pictures.
    static int ImageGroupFor(const std::string& productType);
    // A product's picture on a view, in the picture's own colours: its type's own picture, replaced
    // by the product's downloaded one once that is ready.
    static void ShowProductPicture(KruspImageView& view, const ProductInfo& product);
    KruspImageView* GetProductImage() const { return m_productImage.get(); }

protected:
    StoreDialogElement();
    // The timeline of the cell's own layout, retained; the variants name their layouts.
    virtual void CreateTimeline();
    void CreateTimelineOf(const std::string& layout);
    // The look of a mode; false when the mode is the one shown already.
    bool ApplyModeLook(int32_t mode);
    void LayOutTexts();

private:
    friend StoreDialogElement* CreateScreenNode<StoreDialogElement>();
    void ShowSpinsMaxedOut();

    cocos2d::ui::Layout* m_itemPanel = nullptr;
    cocos2d::ui::Text* m_title = nullptr;
    cocos2d::ui::Text* m_description = nullptr;
    cocos2d::ui::Text* m_offerText = nullptr;
    cocos2d::ui::Layout* m_offerContainer = nullptr;
    cocos2d::ui::Text* m_watchAdDescription = nullptr;
    ProductBuyButton* m_buyButton = nullptr;
    cocos2d::ui::Layout* m_labelPanel = nullptr;
    cocos2d::ui::Text* m_labelText = nullptr;
    cocos2d::ui::Button* m_infoButton = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    std::unique_ptr<KruspImageView> m_productImage;
    std::unique_ptr<KruspImageView> m_offerBackground;
    std::string m_animation;
    bool m_membersLoaded = false;
    int32_t m_displayMode = kUnset;
    std::unique_ptr<ProductInfo> m_product;
};

}  // namespace Tavo

namespace Tavo {

// The cell of the products that share the label of a tab's first product
// ("Scene_Store/Layer_Feature_Item.csb"): the ordinary cell in the featured layout.
class StoreDialogFeaturedElement : public StoreDialogElement {
public:
    static StoreDialogFeaturedElement* create() { return CreateScreenNode<StoreDialogFeaturedElement>(); }

protected:
    void CreateTimeline() override;

private:
    friend StoreDialogFeaturedElement* CreateScreenNode<StoreDialogFeaturedElement>();
    StoreDialogFeaturedElement() = default;
};

// The cell of the limited-time store ("Scene_Store/Layer_LTO_Item.csb"): its texts stay where
// its layout puts them when the mode changes.
class LTOStoreDialogElement : public StoreDialogElement {
public:
    static LTOStoreDialogElement* create() { return CreateScreenNode<LTOStoreDialogElement>(); }
    void SetDisplayMode(int32_t mode) override;

protected:
    void CreateTimeline() override;

private:
    friend LTOStoreDialogElement* CreateScreenNode<LTOStoreDialogElement>();
    LTOStoreDialogElement() = default;
};

}  // namespace Tavo

using StoreDialogElementReader = CocosScreenReader<Tavo::StoreDialogElement>;
using StoreDialogFeaturedElementReader = CocosScreenReader<Tavo::StoreDialogFeaturedElement>;
using LTOStoreDialogElementReader = CocosScreenReader<Tavo::LTOStoreDialogElement>;
