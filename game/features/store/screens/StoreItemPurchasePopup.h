#pragma once

#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class Text;
}  // namespace cocos2d::ui

namespace Tavo {

class ProductBuyButton;
class ProductInfo;

// The data of the product popups: the popup's own copy of the product.
class ProductViewData : public CocosViewData {
public:
    explicit ProductViewData(std::unique_ptr<ProductInfo> product);
    ~ProductViewData() override;
    std::unique_ptr<ProductInfo> product;
};

// The product popup ("StandaloneProductInfo", and "ChestInfo" for chests): title, description
// and the price button of one product. A buy or watch-ad tap goes to the store as message 75 or
// 74 and closes the popup; the store scene does the purchase.
class StoreItemPurchasePopup : public cocos2d::ui::Widget,
                               public cocostudio::WidgetCallBackHandlerProtocol,
                               public ICocosViewLifeCycle,
                               public QZ::Messaging::IHandler {
public:
    static StoreItemPurchasePopup* create() { return CreateScreenNode<StoreItemPurchasePopup>(); }
    ~StoreItemPurchasePopup() override;

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    bool OnBackKey() override;

    ProductInfo* GetProduct() const { return m_product.get(); }
    ProductBuyButton* GetBuyButton() const { return m_buyButton; }
    // Sends message 75 (or 74) with the product, then closes.
    void HandToStore(int32_t messageId, ProductInfo* product);
    void Close();
    // Shows the held product: price button, title, and the second description when it has one.
    virtual void Refresh();

protected:
    StoreItemPurchasePopup();

private:
    friend StoreItemPurchasePopup* CreateScreenNode<StoreItemPurchasePopup>();
    std::string ViewName() const;

    std::unique_ptr<ProductInfo> m_product;
    ProductBuyButton* m_buyButton = nullptr;
    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::Text* m_title = nullptr;
    cocos2d::ui::Text* m_description = nullptr;
    // The product's picture ("ProductImage").
    std::unique_ptr<KruspImageView> m_picture;
};

}  // namespace Tavo

using StoreItemPurchasePopupReader = CocosScreenReader<Tavo::StoreItemPurchasePopup>;
