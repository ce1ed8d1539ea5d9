/*
 * Shows one product and passes a buy or watch-ad tap on to the store instead of purchasing itself.
 * LoadMembers binds the widgets and listeners, AttachToScene takes a copy of the product from the
 * view's data, and Refresh writes it into whichever widgets were found. The held product also
 * decides the name the popup closes under.
 */
#include "game/features/store/screens/StoreItemPurchasePopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/screens/ProductBuyButton.h"
#include "game/features/store/screens/StoreDialogElement.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

// Defined here because ProductInfo is only forward-declared in the header, and destroying a
// unique_ptr to it needs the full type.
ProductViewData::ProductViewData(std::unique_ptr<ProductInfo> product) : product(std::move(product)) {}
ProductViewData::~ProductViewData() = default;

StoreItemPurchasePopup::StoreItemPurchasePopup() = default;
StoreItemPurchasePopup::~StoreItemPurchasePopup() = default;

bool StoreItemPurchasePopup::HandleMessage(int32_t, void*)
{
    return true;
}

void StoreItemPurchasePopup::LoadMembers()
{
    SetBackKeyEnabled(true);
    m_buyButton = dynamic_cast<ProductBuyButton*>(getChildByName("BuyButtonPanel"));
    m_close = dynamic_cast<cocos2d::ui::Button*>(getChildByName("ButtonClose"));
    m_title = dynamic_cast<cocos2d::ui::Text*>(getChildByName("ProductTitle"));
    m_description = dynamic_cast<cocos2d::ui::Text*>(getChildByName("ProductDescription"));
    auto* picture = dynamic_cast<cocos2d::ui::ImageView*>(getChildByName("ProductImage"));
    // The wrapper is kept while the layout still has the same image widget, and is rebuilt or
    // dropped when the widget changed or is gone.
    if (!m_picture || m_picture->GetImageView() != picture)
        m_picture = picture ? std::make_unique<KruspImageView>(picture) : nullptr;
    if (m_buyButton) {
        m_buyButton->AddBuyListener(this, [this](ProductInfo* p) { HandToStore(StoreMessages::kBuyProduct, p); });
        m_buyButton->AddWatchAdListener(this,
                                        [this](ProductInfo* p) { HandToStore(StoreMessages::kWatchAdForProduct, p); });
    }
    if (m_close)
        m_close->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            Close();
        });
}

void StoreItemPurchasePopup::OnViewUnloaded()
{
    // The listeners capture this popup and were added under it as key, so they have to go before
    // it does.
    if (m_buyButton) m_buyButton->RemoveListeners(this);
    m_product.reset();
}

void StoreItemPurchasePopup::AttachToScene()
{
    CocosView* view = GetOwnerView();
    const auto* data = view ? CocosViewDataAs<ProductViewData>(view->userData) : nullptr;
    // A clone, so the popup's product does not depend on how long the view's data lives. Without
    // data it is null and the Refresh below shows nothing.
    m_product = data && data->product ? data->product->Clone() : nullptr;
    Refresh();
}

void StoreItemPurchasePopup::Refresh()
{
    if (!m_product) return;
    if (m_buyButton) m_buyButton->SetProduct(m_product->Clone());
    if (m_title) m_title->setString(m_product->GetTitle());
    if (m_picture)
        StoreDialogElement::ShowProductPicture(*m_picture, *m_product);
    const std::string second = m_product->GetDescription2();
    if (m_description) m_description->setString(second.empty() ? m_product->GetDescription() : second);
}

bool StoreItemPurchasePopup::OnBackKey()
{
    Close();
    return true;
}

std::string StoreItemPurchasePopup::ViewName() const
{
    // Without a product this gives "StandaloneProductInfo", so a chest popup must be closed while
    // it still holds its product.
    return m_product && m_product->GetProductType() == "chest" ? "ChestInfo" : "StandaloneProductInfo";
}

void StoreItemPurchasePopup::Close()
{
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ClosePopup(ViewName());
}

void StoreItemPurchasePopup::HandToStore(int32_t messageId, ProductInfo* product)
{
    if (product) HandProductToStore(this, messageId, *product, ViewName());
}

}  // namespace Tavo
