#include "game/features/store/screens/CSOutOfCurrencyPopup.h"

#include <cctype>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

void CSOutOfCurrencyPopup::LoadMembers()
{
    SetBackKeyEnabled(true);
    m_title = dynamic_cast<cocos2d::ui::Text*>(getChildByName("Text_Title"));
    if (auto* store = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Btn_Store"))) {
        store->setVisible(static_cast<bool>(GetFeatureServices().openStore));
        store->addClickEventListener([this](cocos2d::Ref*) { OpenStore(); });
    }
    if (auto* close = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Btn_Close")))
        close->addClickEventListener([this](cocos2d::Ref*) { Close(); });
}

void CSOutOfCurrencyPopup::AttachToScene()
{
    CocosView* view = GetOwnerView();
    const auto* data = view ? CocosViewDataAs<Tavo::OutOfCurrencyViewData>(view->userData) : nullptr;
    m_currency = data ? data->currency : "coins";
    m_source = data ? data->source : "";
    std::string name = Tavo::CurrencyManager::GetCurrencyDisplayName(m_currency);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (m_title) m_title->setString("NOT ENOUGH " + name);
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

void CSOutOfCurrencyPopup::OpenStore()
{
    // Closing may release this popup: take what the store needs first.
    const std::string tab = Tavo::StoreTabForCurrency(m_currency);
    const std::string source = m_source.empty() ? "OUT_OF_CURRENCY" : m_source;
    Close();
    if (GetFeatureServices().openStore) GetFeatureServices().openStore(tab, source);
}
