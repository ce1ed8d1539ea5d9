/*
 * Tells the player which currency ran short and offers ways to get more. LoadMembers wires the
 * buttons and hides the offerwall option, then AttachToScene reads the currency and source from
 * the view's data and sets the title, icon and offerwall option to match. OpenStore and EarnNow
 * lead on from here, and both close the popup through Close.
 */
#include "game/features/store/screens/CSOutOfCurrencyPopup.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

void CSOutOfCurrencyPopup::LoadMembers()
{
    SetBackKeyEnabled(true);
    m_title = dynamic_cast<cocos2d::ui::Text*>(getChildByName("Text_Title"));
    m_or = dynamic_cast<cocos2d::ui::Text*>(getChildByName("Text_Or"));
    m_earnNow = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Btn_EarnNow"));
    m_item = dynamic_cast<cocos2d::ui::ImageView*>(getChildByName("Image_Item"));
    // The offerwall option stays hidden until AttachToScene knows the currency.
    if (m_or) m_or->setVisible(false);
    if (m_earnNow) {
        m_earnNow->setVisible(false);
        m_earnNow->addClickEventListener([this](cocos2d::Ref*) { EarnNow(); });
    }
    if (auto* store = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Btn_Store"))) {
        // OpenStore calls this service without checking it, so the button is shown only when the
        // service is wired.
        store->setVisible(GetFeatureServices().openStore.Wired());
        store->addClickEventListener([this](cocos2d::Ref*) { OpenStore(); });
    }
    if (auto* close = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Btn_Close")))
        close->addClickEventListener([this](cocos2d::Ref*) { Close(); });
}

void CSOutOfCurrencyPopup::AttachToScene()
{
    CocosView* view = GetOwnerView();
    const auto* data = view ? CocosViewDataAs<Tavo::OutOfCurrencyViewData>(view->userData) : nullptr;
    std::string name;
    if (data) {
        m_currency = data->currency;
        m_source = data->source;
        name = Tavo::CurrencyManager::GetCurrencyDisplayName(m_currency);
    }
    const FeatureServices& services = GetFeatureServices();
    // The offerwall is asked about only for "currency3"; for other currencies the option is hidden
    // without that call.
    const bool offerwall = m_currency == "currency3" && services.isOfferwallEnabled();
    if (m_or) m_or->setVisible(offerwall);
    if (m_earnNow) m_earnNow->setVisible(offerwall);
    if (m_title) m_title->setString("NOT ENOUGH " + name + "!");
    const std::string icon = Tavo::CocosAssetPaths::GetCurrencyIconPath(m_currency);
    // The frame is looked up first, so an icon missing from the cache leaves the layout's own
    // picture in place.
    if (m_item && cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(icon))
        m_item->loadTexture(icon, cocos2d::ui::Widget::TextureResType::PLIST);
}

bool CSOutOfCurrencyPopup::OnBackKey()
{
    Close();
    return true;
}

void CSOutOfCurrencyPopup::Close()
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ClosePopup("OutofCurrency");
}

void CSOutOfCurrencyPopup::EarnNow()
{
    const FeatureServices& services = GetFeatureServices();
    // The click is reported before the offerwall opens; the popup closes last, as that may release
    // it.
    services.sendAdMetric("outOfCurrency", "clicked", "shards", 0);
    services.showOfferwall();
    Close();
}

void CSOutOfCurrencyPopup::OpenStore()
{
    // Closing may release this popup: take what the store needs first.
    const std::string tab = Tavo::StoreTabForCurrency(m_currency);
    // A record without a source still gives the store a non-empty one. Both values are local
    // copies, so the call after Close reads no members.
    const std::string source = m_source.empty() ? "OUT_OF_CURRENCY" : m_source;
    Close();
    GetFeatureServices().openStore(tab, source);
}
