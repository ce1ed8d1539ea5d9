/*
 * Connects the store's popups with the rest of the game through dispatcher messages, the reader
 * registry and the hooks in the feature services. The message senders pass the address of a record
 * that lives just for the call, so a receiver must copy what it wants to keep. No state is held
 * here: dispatcher, scene manager and controller are fetched at each use, and a missing one skips
 * its step.
 */
#include "game/features/store/screens/StoreScreens.h"

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/ProductInfoGroup.h"
#include "game/features/store/StoreController.h"
#include "game/features/store/screens/CSDropRateInfo.h"
#include "game/features/store/screens/CSFreeCoinsPopup.h"
#include "game/features/store/screens/CSHarvestViewPopup.h"
#include "game/features/store/screens/CSOfferwallRewardsReceived.h"
#include "game/features/store/screens/CSOutOfCurrencyPopup.h"
#include "game/features/store/screens/LTOStoreScene.h"
#include "game/features/store/screens/ProductBuyButton.h"
#include "game/features/store/screens/RewardItems.h"
#include "game/features/store/screens/StoreDialogElement.h"
#include "game/features/store/screens/StoreItemChestPurchasePopup.h"
#include "game/features/store/screens/StoreItemPurchasePopup.h"
#include "game/features/store/screens/StoreScene.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/menus/MenuFrame.h"

namespace Tavo {

void AnnounceCurrencyDisplay(int32_t currency, int64_t shown, bool animate)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (!dispatcher) return;
    CLCurrencyPanel::BalanceChange change;
    change.currency = currency;
    change.total = shown;
    change.animate = animate;
    dispatcher->Send(StoreMessages::kCurrencyDisplayChanged, &change);
}

std::string SaleBannerText(const ProductInfoGroup& group)
{
    // The text is edited in a copy, so the group keeps its marker for the next refresh.
    std::string text = group.GetDescription();
    // The 7 is the length of "[TIMER]" and must change with it. In "Ends in [TIMER]!" the marker
    // starts at 8, so characters 8 to 14 give way to the time and the "!" stays. Without a marker
    // the description comes back unchanged.
    if (const size_t at = text.find("[TIMER]"); at != std::string::npos)
        text.replace(at, 7, UIFormat::FormatTimeRemaining(group.GetEndTime(), 0));
    return text;
}

void SendProductMessage(int32_t messageId, const ProductInfo& product)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (!dispatcher) return;
    // The receiver gets a clone, so nothing it does to the payload reaches the caller's product.
    // The clone is destroyed when this function returns.
    std::unique_ptr<ProductInfo> copy = product.Clone();
    dispatcher->Send(messageId, copy.get());
}

void HandProductToStore(cocos2d::Node* popup, int32_t messageId, const ProductInfo& product, const std::string& view)
{
    // Closing may unload the popup inside the tap.
    if (popup) popup->retain();
    // Sent before the close, because the product reference may belong to the popup being closed.
    SendProductMessage(messageId, product);
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ClosePopup(view);
    // Balances the retain above, but only when the autorelease pool is next emptied, so the tap
    // handler still running has a live node.
    if (popup) popup->autorelease();
}

void RegisterStoreScreenReaders()
{
    // Each string repeats its class name exactly. The compiler checks only the template argument,
    // so a renamed class needs its string changed by hand.
    RegisterScreenReader<StoreScene>("StoreScene");
    RegisterScreenReader<StoreDialogElement>("StoreDialogElement");
    RegisterScreenReader<StoreDialogFeaturedElement>("StoreDialogFeaturedElement");
    RegisterScreenReader<LTOStoreDialogElement>("LTOStoreDialogElement");
    RegisterScreenReader<LTOStoreScene>("LTOStoreScene");
    RegisterScreenReader<ProductBuyButton>("ProductBuyButton");
    RegisterScreenReader<CSFreeCoinsPopup>("CSFreeCoinsPopup");
    RegisterScreenReader<CSOutOfCurrencyPopup>("CSOutOfCurrencyPopup");
    RegisterScreenReader<CurrencyRewardUIItem>("CurrencyRewardUIItem");
    RegisterScreenReader<CurrencyRewardSmallUIItem>("CurrencyRewardSmallUIItem");
    RegisterScreenReader<GemRewardUIItem>("GemRewardUIItem");
    RegisterScreenReader<StoreItemPurchasePopup>("StoreItemPurchasePopup");
    RegisterScreenReader<StoreItemChestPurchasePopup>("StoreItemChestPurchasePopup");
    RegisterScreenReader<CLLootBoxUIItem>("CLLootBoxUIItem");
    RegisterScreenReader<CLLootBoxTable>("CLLootBoxTable");
    RegisterScreenReader<CSDropRateInfo>("CSDropRateInfo");
    RegisterScreenReader<CSOfferwallRewardsReceived>("CSOfferwallRewardsReceived");
    RegisterScreenReader<CSHarvestViewPopup>("CSHarvestViewPopup");
}

std::string StoreTabForCurrency(const std::string& currencyKey)
{
    // These two currency keys are tab ids as well, so they are returned as they are.
    if (currencyKey == "coins" || currencyKey == "currency1") return currencyKey;
    return StoreScene::GetTabId(0);
}

void InstallStoreEntryPoints(StoreController* controller)
{
    FeatureServices& services = GetFeatureServices();
    // The pointer is only tested for null and never stored; the hooks capture nothing.
    if (!controller) {
        services.openStore = nullptr;
        services.openStoreAtFreeProduct = nullptr;
        return;
    }
    // Looked up at every tap: the application may replace its controller.
    services.openStore = [](const std::string& tab, const std::string& source) {
        if (StoreController* store = StoreController::GetInstance()) store->OpenStore(tab, source, false);
    };
    services.openStoreAtFreeProduct = [](const std::string& tab, const std::string& source) {
        if (StoreController* store = StoreController::GetInstance()) store->OpenStore(tab, source, true);
    };
}

}  // namespace Tavo
